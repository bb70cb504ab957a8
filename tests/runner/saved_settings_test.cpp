// The kept settings: their text read back as written, each kind of bad line refused with its
// line number and nothing taken from the file, and the file's place, reading and writing.
#include "runner/saved_settings.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "runner/settings_file.h"
#include "tests/support/files.h"

namespace scr {
namespace {

struct Presentation {
  Phosphor phosphor;
  Scaling scaling;
  std::optional<int> scale;
  bool fullscreen;
  bool operator==(const Presentation&) const = default;
};

Presentation presentation(const Options& o) {
  return {o.phosphor, o.scaling, o.scale, o.fullscreen};
}

Options with(Presentation p) {
  Options o;
  o.phosphor = p.phosphor;
  o.scaling = p.scaling;
  o.scale = p.scale;
  o.fullscreen = p.fullscreen;
  return o;
}

TEST(SavedSettings, TheTextReadsBackAsWritten) {
  for (const Presentation& p : {
           Presentation{Phosphor::White, Scaling::Integer, std::nullopt, false},
           Presentation{Phosphor::Amber, Scaling::Fit, 3, true},
           Presentation{Phosphor::Green, Scaling::Integer, 8, false},
       }) {
    Options read;
    read.speed = 4;  // not a setting: reading leaves it
    EXPECT_EQ(read_settings_text(settings_text(with(p)), read), std::nullopt);
    EXPECT_EQ(presentation(read), p) << settings_text(with(p));
    EXPECT_EQ(read.speed, 4);
  }
}

TEST(SavedSettings, CommentsBlanksAndOtherLineEndsAreTaken) {
  Options o;
  const auto fault = read_settings_text(
      "# mine\n\n  phosphor\t=  green  \r\n# scale = 1\nscale=5\nfullscreen = "
      "true\nfullscreen = false\nscaling = fit",
      o);
  EXPECT_EQ(fault, std::nullopt) << fault->what;
  EXPECT_EQ(presentation(o), (Presentation{Phosphor::Green, Scaling::Fit, 5, false}));
  EXPECT_FALSE(o.muted);
  EXPECT_EQ(read_settings_text("mute = true\n", o), std::nullopt);
  EXPECT_TRUE(o.muted);
  EXPECT_EQ(read_settings_text("mute=false", o), std::nullopt);
  EXPECT_FALSE(o.muted);
}

TEST(SavedSettings, ABadLineIsNamedAndNothingIsTaken) {
  struct Case {
    std::string text;
    int line;
    std::string says;
  };
  const Case cases[] = {
      {"phosphor = green\ncolour = amber\n", 2, "unknown setting 'colour'"},
      {"speed = 4\n", 1, "unknown setting 'speed'"},  // an option, but not a presentation one
      {"phosphor = green\n\nphosphor = pink\n", 3,
       "phosphor needs white, amber or green, not 'pink'"},
      {"scaling = stretch\n", 1, "scaling needs integer or fit, not 'stretch'"},
      {"scale = 9\n", 1, "scale needs a whole number from 1 to 8, not '9'"},
      {"scale =\n", 1, "scale needs a whole number from 1 to 8, not ''"},
      {"fullscreen = yes\n", 1, "fullscreen needs true or false, not 'yes'"},
      {"mute = on\n", 1, "mute needs true or false, not 'on'"},
      {"phosphor green\n", 1, "not a setting (key = value): 'phosphor green'"},
      {"[settings]\n", 1, "not a setting"},
      {"phosphor = green\n# " + std::string(kMaxSettingsLineBytes, 'x') + "\n", 2,
       "line longer than 1024 bytes"},
      {"scale = 2\n" + std::string(kMaxSettingsBytes, '\n'), 0, "larger than 64 KiB"},
      {"phosphor = \x1b[31mred\n", 1, "not '\\x1b[31mred'"},  // no escape reaches the terminal
  };
  for (const Case& c : cases) {
    Options o = with({Phosphor::Amber, Scaling::Integer, 2, true});
    const std::optional<SettingsFault> fault = read_settings_text(c.text, o);
    ASSERT_TRUE(fault.has_value()) << c.says;
    EXPECT_EQ(fault->line, c.line) << c.says;
    EXPECT_NE(fault->what.find(c.says), std::string::npos) << fault->what;
    EXPECT_EQ(presentation(o), (Presentation{Phosphor::Amber, Scaling::Integer, 2, true}))
        << c.says;
  }
  // A line of exactly the limit is still a line.
  Options o;
  EXPECT_EQ(read_settings_text("#" + std::string(kMaxSettingsLineBytes - 1, 'x') + "\r\n", o),
            std::nullopt);
}

TEST(SettingsFile, LivesUnderXdgConfigHomeElseHomesConfig) {
  struct Case {
    const char* xdg;
    const char* home;
    std::optional<std::string> path;
  };
  const Case cases[] = {
      {"/x/config", "/home/u", "/x/config/flight-displays/settings.ini"},
      {nullptr, "/home/u", "/home/u/.config/flight-displays/settings.ini"},
      {"", "/home/u", "/home/u/.config/flight-displays/settings.ini"},
      // A relative XDG_CONFIG_HOME would depend on the current folder: the XDG rules ignore it.
      {"config", "/home/u", "/home/u/.config/flight-displays/settings.ini"},
      {nullptr, nullptr, std::nullopt},
      {"", "relative", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(settings_path(c.xdg, c.home), c.path)
        << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
  }
}

TEST(SettingsFile, WrittenWholeInPrivateFoldersAndReadBack) {
  const testing_support::TempFolder folder("settings");
  const std::string path = folder.file("a/b/flight-displays/settings.ini");
  save_settings_file(path, with({Phosphor::Green, Scaling::Fit, 2, true}));
  save_settings_file(path, with({Phosphor::Amber, Scaling::Fit, 3, false}));  // replaced
  for (const char* made : {"a", "a/b", "a/b/flight-displays"}) {
    struct stat status {};
    ASSERT_EQ(stat(folder.file(made).c_str(), &status), 0) << made;
    EXPECT_EQ(status.st_mode & 0777, 0700u) << made;
  }
  // Nothing beside it: the temporary file took the name.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.file("a/b/flight-displays")))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"settings.ini"});

  Options read;
  EXPECT_EQ(load_settings_file(path, read), std::nullopt);
  EXPECT_EQ(presentation(read), (Presentation{Phosphor::Amber, Scaling::Fit, 3, false}));

  // Where a file cannot be, the reason.
  testing_support::write_file(folder.file("plain"), "");
  EXPECT_THROW(save_settings_file(folder.file("plain/flight-displays/settings.ini"), read),
               std::runtime_error);
}

TEST(SettingsFile, NoFileIsNoFaultAndWhatIsNoFileIsOne) {
  const testing_support::TempFolder folder("settings");
  Options o = with({Phosphor::Green, Scaling::Fit, 2, true});
  EXPECT_EQ(load_settings_file(folder.file("missing.ini"), o), std::nullopt);
  EXPECT_EQ(presentation(o), (Presentation{Phosphor::Green, Scaling::Fit, 2, true}));

  // A FIFO in its place is refused at once, not waited on; so is a folder.
  ASSERT_EQ(mkfifo(folder.file("fifo.ini").c_str(), 0600), 0);
  for (const char* name : {"fifo.ini", "."}) {
    const std::optional<SettingsFault> fault = load_settings_file(folder.file(name), o);
    ASSERT_TRUE(fault.has_value()) << name;
    EXPECT_EQ(fault->line, 0);
    EXPECT_EQ(fault->what, "not a regular file");
  }
  // A huge file is refused as too large (and only its start is read).
  const std::string big = folder.file("big.ini");
  testing_support::write_file(big, "");
  std::filesystem::resize_file(big, std::uintmax_t{1} << 30);
  const std::optional<SettingsFault> fault = load_settings_file(big, o);
  ASSERT_TRUE(fault.has_value());
  EXPECT_EQ(fault->what, "larger than 64 KiB");
  EXPECT_EQ(presentation(o), (Presentation{Phosphor::Green, Scaling::Fit, 2, true}));
}

}  // namespace
}  // namespace scr

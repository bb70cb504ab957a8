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
  TerminalGraphics graphics = TerminalGraphics::Auto;
  bool operator==(const Presentation&) const = default;
};

Presentation presentation(const Options& o) {
  return {o.phosphor, o.scaling, o.scale, o.fullscreen, o.terminal_graphics};
}

Options with(Presentation p) {
  Options o;
  o.phosphor = p.phosphor;
  o.scaling = p.scaling;
  o.scale = p.scale;
  o.fullscreen = p.fullscreen;
  o.terminal_graphics = p.graphics;
  return o;
}

TEST(SavedSettings, TheTextReadsBackAsWritten) {
  for (const Presentation& p : {
           Presentation{Phosphor::White, Scaling::Integer, std::nullopt, false},
           Presentation{Phosphor::Amber, Scaling::Fit, 3, true, TerminalGraphics::Kitty},
           Presentation{Phosphor::Green, Scaling::Integer, 8, false, TerminalGraphics::Text},
           Presentation{Phosphor::White, Scaling::Fit, 1, false, TerminalGraphics::Sixel},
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

// What editors leave: a byte-order mark before the first line, a comment after a setting.
TEST(SavedSettings, AByteOrderMarkAndTrailingCommentsAreTaken) {
  struct Case {
    std::string text;
    Presentation read;
  };
  const Case cases[] = {
      {"\xEF\xBB\xBFphosphor = green\n", {Phosphor::Green, Scaling::Integer, std::nullopt, false}},
      {"\xEF\xBB\xBF\r\nscale = 4\r\n", {Phosphor::White, Scaling::Integer, 4, false}},
      {"phosphor = amber # easier at night\nscale = 3\t#three\nfullscreen = true #\n",
       {Phosphor::Amber, Scaling::Integer, 3, true}},
      {"\xEF\xBB\xBF# mine\nscaling=fit  # a comment # and more\n",
       {Phosphor::White, Scaling::Fit, std::nullopt, false}},
  };
  for (const Case& c : cases) {
    Options o;
    const std::optional<SettingsFault> fault = read_settings_text(c.text, o);
    EXPECT_EQ(fault, std::nullopt) << c.text << ": " << fault->what;
    EXPECT_EQ(presentation(o), c.read) << c.text;
  }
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
      // Only one mark, and only before the first line; shown as the bytes it is.
      {"\xEF\xBB\xBF\xEF\xBB\xBFphosphor = green\n", 1,
       "unknown setting '\\xef\\xbb\\xbfphosphor'"},
      {"scale = 2\n\xEF\xBB\xBFphosphor = green\n", 2, "unknown setting '\\xef\\xbb\\xbfphosphor'"},
      // A comment starts after a blank, as in a script.
      {"phosphor = green#mine\n", 1, "not 'green#mine'"},
      {"# mine = x\nscale # = 2\n", 2, "not a setting (key = value): 'scale'"},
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

// A file that cannot be read as settings is not saved over: its good lines, or whatever it is,
// would be lost.
TEST(SettingsFile, NeverSavedOverAFileItCannotRead) {
  const testing_support::TempFolder folder("settings");
  const Options kept = with({Phosphor::Green, Scaling::Fit, 2, true});
  struct Case {
    std::string text;
    std::string says;
  };
  const Case cases[] = {
      {"phosphor = amber\nscale = 3\nscaling = strech\n", "(line 3: scaling needs integer or fit"},
      {"phosphor = amber\n" + std::string(kMaxSettingsBytes, '#'), "(larger than 64 KiB)"},
  };
  const std::string path = folder.file("settings.ini");
  for (const Case& c : cases) {
    testing_support::write_file(path, c.text);
    try {
      save_settings_file(path, kept);
      ADD_FAILURE() << "saved over " << c.says;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("mend or remove it"), std::string::npos) << e.what();
    }
    EXPECT_EQ(testing_support::read_file(path), c.text) << c.says;
  }
  // Nor a FIFO in its place.
  std::filesystem::remove(path);
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  EXPECT_THROW(save_settings_file(path, kept), std::runtime_error);
  EXPECT_TRUE(std::filesystem::is_fifo(path));
  // Once mended, it is saved over.
  std::filesystem::remove(path);
  testing_support::write_file(path, "scaling = integer # mended\n");
  save_settings_file(path, kept);
  Options read;
  EXPECT_EQ(load_settings_file(path, read), std::nullopt);
  EXPECT_EQ(presentation(read), presentation(kept));
}

// A settings file kept elsewhere and linked into place stays where it is kept: the save writes
// through the links (relative or absolute, one after another, or to a file not made yet).
TEST(SettingsFile, ASymbolicLinkIsWrittenThrough) {
  const testing_support::TempFolder folder("settings");
  std::filesystem::create_directories(folder.file("config/flight-displays"));
  std::filesystem::create_directories(folder.file("dotfiles"));
  const std::string path = folder.file("config/flight-displays/settings.ini");
  const std::string kept_at = folder.file("dotfiles/flight-displays.ini");
  struct Case {
    std::vector<std::pair<std::string, std::string>> links;  // link, where it leads
    bool target_there;
  };
  const Case cases[] = {
      {{{path, "../../dotfiles/flight-displays.ini"}}, true},
      {{{path, kept_at}}, false},
      {{{path, folder.file("dotfiles/hop")}, {folder.file("dotfiles/hop"), "flight-displays.ini"}},
       true},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(kept_at);
    if (c.target_there) testing_support::write_file(kept_at, "phosphor = white\n");
    for (const auto& [link, target] : c.links) {
      std::filesystem::remove(link);
      std::filesystem::create_symlink(target, link);
    }
    save_settings_file(path, with({Phosphor::Amber, Scaling::Fit, 3, false}));
    for (const auto& [link, target] : c.links) {
      EXPECT_TRUE(std::filesystem::is_symlink(link)) << link;
      EXPECT_EQ(std::filesystem::read_symlink(link), target) << link;
    }
    Options read;
    EXPECT_EQ(load_settings_file(kept_at, read), std::nullopt);
    EXPECT_EQ(presentation(read), (Presentation{Phosphor::Amber, Scaling::Fit, 3, false}));
  }
  // A link into a folder that is not there says where it leads, and makes nothing.
  std::filesystem::remove(path);
  std::filesystem::create_symlink("../nowhere/settings.ini", path);
  try {
    save_settings_file(path, with({Phosphor::Amber, Scaling::Fit, 3, false}));
    ADD_FAILURE() << "saved through a link to a missing folder";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "cannot write " + folder.file("config/flight-displays") +
                                         "/../nowhere/settings.ini, where it leads: No such file "
                                         "or directory");
  }
  EXPECT_FALSE(std::filesystem::exists(folder.file("config/nowhere")));
  // A link that leads round in a circle is refused.
  std::filesystem::remove(path);
  std::filesystem::create_symlink("settings.ini", path);
  EXPECT_THROW(save_settings_file(path, with({Phosphor::Amber, Scaling::Fit, 3, false})),
               std::runtime_error);
  EXPECT_TRUE(std::filesystem::is_symlink(path));
}

}  // namespace
}  // namespace scr

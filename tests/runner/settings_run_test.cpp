// The kept settings from outside: the probe run with --save-settings leaves the file with that
// run's presentation; a window run starts from the file with the command line over it; headless
// runs and scripts never read it; a bad file is one warning naming its line.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/runner/probe_process.h"
#include "tests/support/files.h"

namespace scr {
namespace {

using testing_support::ProbeResult;
using testing_support::run_probe;

class SettingsRun : public ::testing::Test {
 protected:
  void SetUp() override {
    // The window (on SDL's offscreen driver) without the system's GL libraries: they leak on
    // unloading, which the leak checker reports.
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
  }

  // Where the probe, started in `dir`, keeps its settings (the child's XDG_CONFIG_HOME).
  std::string settings_path() const { return dir + "/config/flight-displays/settings.ini"; }

  void keep(const std::string& text) const {
    std::filesystem::create_directories(dir + "/config/flight-displays");
    testing_support::write_file(settings_path(), text);
  }

  // The file's "key = value" lines, comments and blank lines left out.
  std::vector<std::string> kept() const {
    std::vector<std::string> lines;
    std::istringstream in(testing_support::read_file(settings_path()));
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line[0] != '#') lines.push_back(line);
    }
    return lines;
  }

  ProbeResult run(std::vector<std::string> args) const {
    args.insert(args.end(), {"--max-time", "0"});
    return run_probe(args, dir);
  }

  testing_support::TempFolder folder{"settings"};
  const std::string& dir = folder.path();
};

TEST_F(SettingsRun, SaveSettingsLeavesTheRunsPresentation) {
  const ProbeResult r = run({"--headless", "--save-settings", "--phosphor", "amber", "--scaling",
                             "fit", "--scale=3", "--fullscreen", "--speed", "4", "--mute"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(kept(), (std::vector<std::string>{"phosphor = amber", "scaling = fit", "scale = 3",
                                              "fullscreen = true", "mute = true"}));
  // Without --save-settings nothing is kept.
  std::filesystem::remove(settings_path());
  EXPECT_EQ(run({"--headless", "--phosphor", "green"}).status, 0);
  EXPECT_FALSE(std::filesystem::exists(settings_path()));
}

// The window takes the file's scale unless the command line gives one: 8 is too large for the
// offscreen driver's desktop, which the window says.
TEST_F(SettingsRun, TheWindowStartsFromTheFileAndTheCommandLineWins) {
  keep("phosphor = green\nscaling = fit\nscale = 8\n");
  const ProbeResult from_file = run({});
  EXPECT_EQ(from_file.status, 0) << from_file.err;
  EXPECT_NE(from_file.err.find("scale 8 does not fit the desktop"), std::string::npos)
      << from_file.err;

  const ProbeResult over = run({"--save-settings", "--scale", "1", "--phosphor", "white"});
  EXPECT_EQ(over.status, 0) << over.err;
  EXPECT_EQ(over.err, "");
  EXPECT_EQ(kept(), (std::vector<std::string>{"phosphor = white", "scaling = fit", "scale = 1",
                                              "fullscreen = false", "mute = false"}));
}

TEST_F(SettingsRun, HeadlessRunsAndScriptsNeverReadIt) {
  keep("scale = 8\nphosphor = pink\n");  // read, it would be a warning
  testing_support::write_file(dir + "/script.txt", "wait 10\nquit\n");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--headless", "--max-time", "0"},
        {"--script", "script.txt"},
        {"--headless", "--script", "script.txt"}}) {
    const ProbeResult r = run_probe(args, dir);
    EXPECT_EQ(r.status, 0) << args.at(0);
    EXPECT_EQ(r.err, "") << args.at(0);
  }
  // Nor does a headless run keep anything of a file it could read: it saves its own
  // presentation only. (A bad file it leaves alone: saving would lose its good lines.)
  keep("scale = 8\nphosphor = green\n");
  EXPECT_EQ(run({"--headless", "--save-settings", "--scaling=fit"}).status, 0);
  EXPECT_EQ(kept(), (std::vector<std::string>{"phosphor = white", "scaling = fit",
                                              "fullscreen = false", "mute = false"}));
}

TEST_F(SettingsRun, ABadFileIsOneWarningNamingItsLineAndIsIgnored) {
  keep("# mine\nscale = 8\nphosphor = pink\n");
  const ProbeResult r = run({});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "runner_probe: warning: " + settings_path() +
                       ":3: phosphor needs white, amber or green, not 'pink'; the settings in it "
                       "are not used\n");
}

// A path past the length other texts are cut at is named whole; the byte-order mark an editor
// put first is taken, as is a comment after a setting.
TEST_F(SettingsRun, AWarningNamesALongPathWhole) {
  const std::string deep = dir + "/" + std::string(120, 'd');
  const std::string path = deep + "/config/flight-displays/settings.ini";
  std::filesystem::create_directories(deep + "/config/flight-displays");
  testing_support::write_file(path, "\xEF\xBB\xBFscale = 1 # small\nphosphor = pink\n");
  ProbeResult r = run_probe({"--max-time", "0"}, deep);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "runner_probe: warning: " + path +
                       ":2: phosphor needs white, amber or green, not 'pink'; the settings in it "
                       "are not used\n");
  testing_support::write_file(path, "\xEF\xBB\xBFscale = 1 # small\nphosphor = amber\n");
  r = run_probe({"--max-time", "0"}, deep);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
}

// --save-settings over a file with a bad line would lose its good ones: it is left as it is,
// and the run says so.
TEST_F(SettingsRun, SavingOverABadFileIsRefusedAndSaid) {
  const std::string mistyped = "phosphor = green\nscale = 9\n# mine\n";
  keep(mistyped);
  const ProbeResult r = run({"--headless", "--save-settings", "--phosphor", "amber"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "runner_probe: warning: the settings are not saved in " + settings_path() +
                       ": the file there cannot be read as settings (line 2: scale needs a whole "
                       "number from 1 to 8, not '9'), and saving would lose what it holds; mend "
                       "or remove it\n");
  EXPECT_EQ(testing_support::read_file(settings_path()), mistyped);
}

}  // namespace
}  // namespace scr

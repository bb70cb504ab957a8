#include "platform/files/save_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "tests/support/files.h"

namespace scr {
namespace {

namespace fs = std::filesystem;

// The default folder follows the pictures folder that user-dirs.dirs names, in
// XDG_CONFIG_HOME or else ~/.config; ~/Pictures where it names none (or the home folder itself);
// the working folder with no home; --save-dir over all of them.
TEST(SaveFolder, ThePicturesFolderAsXdgUserDirNamesIt) {
  const testing_support::TempFolder temp("save_folder");
  const std::string root = fs::path(temp.path()).lexically_normal().string();
  const std::string home = root + "/home";
  const std::string elsewhere = root + "/config";
  struct Case {
    const char* what;
    std::optional<std::string> dirs;  // ~/.config/user-dirs.dirs; none: no file
    bool in_xdg_config_home = false;  // the file in XDG_CONFIG_HOME instead
    std::optional<std::string> asked;
    std::string folder;
  };
  const Case cases[] = {
      {"no file", std::nullopt, false, std::nullopt, home + "/Pictures/flight-displays"},
      {"as the desktop writes it",
       "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
       "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
       false, std::nullopt, home + "/Bilder/flight-displays"},
      {"absolute, escaped", "XDG_PICTURES_DIR=\"/srv/my \\\"pics\\\"\"\n", false, std::nullopt,
       "/srv/my \"pics\"/flight-displays"},
      {"in XDG_CONFIG_HOME", "XDG_PICTURES_DIR=\"$HOME/Fotos\"\n", true, std::nullopt,
       home + "/Fotos/flight-displays"},
      {"the last line wins", "XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"\n", false,
       std::nullopt, home + "/B/flight-displays"},
      {"the home folder itself means none", "XDG_PICTURES_DIR=\"$HOME/\"\n", false, std::nullopt,
       home + "/Pictures/flight-displays"},
      {"relative is no such path", "XDG_PICTURES_DIR=\"Pictures2\"\n", false, std::nullopt,
       home + "/Pictures/flight-displays"},
      {"$HOMEX is not $HOME", "XDG_PICTURES_DIR=\"$HOMEX/p\"\n", false, std::nullopt,
       home + "/Pictures/flight-displays"},
      {"unclosed quote", "XDG_PICTURES_DIR=\"$HOME/P\n", false, std::nullopt,
       home + "/Pictures/flight-displays"},
      {"--save-dir wins", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", false, "/tmp/shots/",
       "/tmp/shots"},
  };
  for (const Case& c : cases) {
    fs::remove_all(temp.path());
    fs::create_directories(home + "/.config");
    fs::create_directories(elsewhere);
    if (c.dirs) {
      testing_support::write_file(
          (c.in_xdg_config_home ? elsewhere : home + "/.config") + "/user-dirs.dirs", *c.dirs);
    }
    const SaveFolderEnvironment environment{home.c_str(),
                                            c.in_xdg_config_home ? elsewhere.c_str() : nullptr};
    EXPECT_EQ(save_folder(c.asked, environment), c.folder) << c.what;
  }
  // No home: the working folder, in full.
  EXPECT_EQ(save_folder(std::nullopt, {nullptr, nullptr}),
            fs::current_path().lexically_normal().string());
  EXPECT_EQ(save_folder(std::nullopt, {"", nullptr}),
            fs::current_path().lexically_normal().string());
  // A relative --save-dir is the working folder's, said in full.
  EXPECT_EQ(save_folder("shots", {home.c_str(), nullptr}),
            (fs::current_path() / "shots").lexically_normal().string());
}

// The folder is made with its parents when a file is about to be written, and a folder that
// cannot be made is said by name.
TEST(SaveFolder, MadeWhenNeededAndAFailureNamesIt) {
  const testing_support::TempFolder temp("save_folder_made");
  const std::string root = fs::path(temp.path()).lexically_normal().string();
  const std::string deep = root + "/a/b/c";
  EXPECT_EQ(ready_save_folder(deep), deep);
  EXPECT_TRUE(fs::is_directory(deep));
  EXPECT_EQ(ready_save_folder(deep), deep);  // already there
  testing_support::write_file(root + "/plain", "x");
  try {
    ready_save_folder(root + "/plain/sub");
    ADD_FAILURE() << "a folder under a file was made";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find(root + "/plain/sub"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace scr

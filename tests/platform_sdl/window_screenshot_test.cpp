#include "platform/sdl/window_screenshot.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/files.h"

namespace scr {
namespace {

TEST(Screenshot, NamedAfterTheCommandAndTheTime) {
  std::tm t{};
  t.tm_year = 2024 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 5;
  t.tm_hour = 7;
  t.tm_min = 8;
  t.tm_sec = 9;
  EXPECT_EQ(screenshot_name("flyboard", t), "flyboard-20240305-070809.png");
  EXPECT_EQ(screenshot_name("glidevue", t, 2), "glidevue-20240305-070809-2.png");
}

// Two shots within a second must not overwrite each other.
TEST(Screenshot, WritesIntoTheCurrentFolderWithoutOverwriting) {
  namespace fs = std::filesystem;
  const testing_support::TempFolder temp("window_screenshot");
  const fs::path folder = temp.path();
  Display::PageBits page{};
  page[0] = 0xFF;
  std::string first, second;
  {
    const testing_support::CurrentFolder in_folder(folder);
    first = save_screenshot(page, "probe");
    second = save_screenshot(page, "probe");
  }
  EXPECT_NE(first, second);
  EXPECT_EQ(first.rfind("probe-", 0), 0u);
  for (const std::string& name : {first, second}) {
    ASSERT_TRUE(fs::exists(folder / name)) << name;
    EXPECT_GT(fs::file_size(folder / name), 8u);
  }
}

}  // namespace
}  // namespace scr

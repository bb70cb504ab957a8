/*
 * Checks how a page of screen bits becomes a PNG file, from the name it gets to the colour of its
 * pixels. The first two tests call the naming and saving functions directly. The last goes the
 * whole way: a scripted run draws, keeps a copy of the visible page, presses F12 and closes the
 * window, and the file is then read back and compared with that copy pixel by pixel. Tests that
 * write files do so in a scratch folder, where the files can be counted.
 */
#include "platform/sdl/window_screenshot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/platform_settings.h"
#include "tests/platform_sdl/window_run.h"
#include "tests/support/files.h"
#include "tests/support/png_image.h"

namespace scr {
namespace {

namespace fs = std::filesystem;

// A fresh folder made the current one for the test's lifetime: screenshots land there.
class InScratchFolder {
 public:
  explicit InScratchFolder(std::string_view name) : folder_(name), in_folder_(folder_.path()) {}

  std::vector<fs::path> files() const {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(folder_.path())) out.push_back(entry.path());
    return out;
  }

 private:
  // Declaration order matters: in_folder_ is built from folder_'s path and, as the later member,
  // is destroyed first.
  testing_support::TempFolder folder_;
  testing_support::CurrentFolder in_folder_;
};

// Eight pixels share a byte, the leftmost in the highest bit. For x = 10, y = 2 this reads byte 2
// * kBytesPerRow + 1 and shifts it right by 7 - 2 = 5.
bool lit(const Display::PageBits& page, int x, int y) {
  return (page[static_cast<std::size_t>(y * Display::kBytesPerRow + x / 8)] >> (7 - x % 8)) & 1;
}

TEST(Screenshot, NamedAfterTheCommandAndTheTime) {
  std::tm t{};
  // std::tm counts years from 1900 and months from 0, so month 2 is March and prints as 03.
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
TEST(Screenshot, WritesIntoTheFolderGivenWithoutOverwriting) {
  const InScratchFolder folder("window_screenshot");
  const std::string here = fs::current_path().string();
  Display::PageBits page{};
  page[0] = 0xFF;
  const std::string first = save_screenshot(page, "probe", FilePixels::Window, kDarkColour, here);
  const std::string second = save_screenshot(page, "probe", FilePixels::Window, kDarkColour, here);
  EXPECT_NE(first, second);
  EXPECT_EQ(first.rfind(here + "/probe-", 0), 0u) << first;
  for (const std::string& name : {first, second}) {
    ASSERT_TRUE(fs::exists(name)) << name;
    // The PNG signature alone takes 8 bytes, so a larger file holds something after it.
    EXPECT_GT(fs::file_size(name), 8u);
  }
}

using WindowScreenshot = testing_support::WindowTest;

// F12 saves the picture as the default window shows it (or the screen's own pixels when asked),
// in the phosphor's colour, whatever size and scaling the window has.
TEST_F(WindowScreenshot, F12SavesThePageAsShown) {
  struct Case {
    int scale;
    Scaling scaling;
    Phosphor phosphor;
    bool screen_pixels;
    int across, down;  // file pixels a screen pixel
  };
  const Case cases[] = {
      {1, Scaling::Fit, Phosphor::Amber, false, 2, 3},
      {3, Scaling::Integer, Phosphor::Green, false, 2, 3},
      {2, Scaling::Integer, Phosphor::White, true, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "scale " << c.scale << ", screen pixels " << c.screen_pixels);
    const InScratchFolder folder("window_f12_test");
    Options options;
    options.scale = c.scale;
    options.scaling = c.scaling;
    options.phosphor = c.phosphor;
    options.screenshot_screen_pixels = c.screen_pixels;
    options.save_dir = fs::current_path().string();
    Display::PageBits shown{};
    Script script;
    script.commands.push_back(ScriptCommand::wait_ms(50));
    script.commands.push_back(ScriptCommand::call([&](Services& s) {
      // Copied before F12 is queued. The wait above gives the body time to finish drawing, and
      // after that it just pauses, so the copy and the file show the same page.
      shown = s.display().bits(s.display().visible_page());
      testing_support::push_key(SDLK_F12);
    }));
    script.commands.push_back(ScriptCommand::wait_ms(50));
    script.commands.push_back(ScriptCommand::call([](Services&) {
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      SDL_PushEvent(&quit);
    }));
    ::testing::internal::CaptureStderr();
    const int status = run(options, std::move(script), [](Services& s) {
      s.set_screen(3, std::nullopt, 0, 0);
      s.draw_circle(pt(360, 174), 100, kForeground);
      s.draw_line(pt(0, 0), pt(719, 347), kForeground, kLine);
      s.print_text("SHOT", LineEnd::NewLine);
      for (;;) s.pause(10);
    });
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 0);
    const std::vector<fs::path> files = folder.files();
    ASSERT_EQ(files.size(), 1u);
    const testing_support::RgbImage image = testing_support::read_png_rgb(files[0].string());
    ASSERT_EQ(image.width, kWidth * c.across);
    ASSERT_EQ(image.height, kHeight * c.down);
    const uint32_t lit_rgb = phosphor_colour(c.phosphor) & 0xFFFFFFu;
    int lit_pixels = 0, wrong = 0;
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        // Integer division takes a file pixel back to its screen pixel: at 2 by 3, file pixel (5,
        // 7) belongs to screen pixel (2, 2).
        const bool on = lit(shown, x / c.across, y / c.down);
        lit_pixels += on;
        wrong += image.at(x, y) != (on ? lit_rgb : 0u);
      }
    }
    // Keeps a blank page from passing, as it would match a blank file with no wrong pixels.
    EXPECT_GT(lit_pixels, 1000);
    EXPECT_EQ(wrong, 0);
  }
}

}  // namespace
}  // namespace scr

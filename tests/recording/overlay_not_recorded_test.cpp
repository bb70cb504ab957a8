// What the window draws over its picture (the run's state, a message) is on the window only:
// the screenshot and the recording taken meanwhile hold the program's page and nothing else.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/common/picture_layout.h"
#include "platform/common/picture_painter.h"
#include "platform/files/shortcut_recording.h"
#include "platform/sdl/window.h"
#include "recording/observed_platform.h"
#include "runner/runner.h"
#include "services/services.h"
#include "tests/platform_sdl/window_run.h"
#include "tests/support/files.h"
#include "tests/support/gif_image.h"
#include "tests/support/png_image.h"

namespace scr::recording_test {
namespace {

namespace fs = std::filesystem;
using testing_support::push_key;

bool lit(const Display::PageBits& page, int x, int y) {
  return (page[static_cast<std::size_t>(y) * Display::kBytesPerRow + x / 8] & (0x80 >> (x % 8))) !=
         0;
}

// The window's surface as ARGB8888.
std::vector<uint32_t> window_pixels(PixelSize& size) {
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(SDL_GetWindowSurface(testing_support::the_window()),
                                               SDL_PIXELFORMAT_ARGB8888, 0);
  if (argb == nullptr) return {};
  size = {argb->w, argb->h};
  std::vector<uint32_t> pixels(static_cast<std::size_t>(argb->w) * argb->h);
  for (int y = 0; y < argb->h; ++y) {
    const auto* row = static_cast<const uint32_t*>(argb->pixels) + y * (argb->pitch / 4);
    std::copy(row, row + argb->w, pixels.begin() + static_cast<std::ptrdiff_t>(y) * argb->w);
  }
  SDL_FreeSurface(argb);
  return pixels;
}

class OverlayNotRecorded : public testing_support::WindowTest {};

TEST_F(OverlayNotRecorded, TheScreenshotAndTheRecordingHoldThePageOnly) {
  const testing_support::TempFolder temp("overlay_not_recorded");
  const std::string folder = fs::path(temp.path()).lexically_normal().string();
  Options options;
  options.save_dir = folder;
  options.max_time_s = 0.5;
  Display::PageBits page{};
  PixelSize size;
  std::vector<uint32_t> on_window;
  Script script;
  const auto at = [&script](double ms, std::function<void(Services&)> what) {
    script.commands.push_back(ScriptCommand::wait_ms(ms));
    script.commands.push_back(ScriptCommand::call(std::move(what)));
  };
  at(50, [](Services&) { push_key(SDLK_F12, KMOD_LSHIFT); });  // recording from here
  at(50, [&page](Services& s) {
    page = s.display().bits(s.display().visible_page());
    push_key(SDLK_UP, KMOD_LCTRL);  // "speed x2" while it holds
    push_key(SDLK_F12);             // "screenshot written to ..." for two seconds
  });
  at(100, [&](Services&) { on_window = window_pixels(size); });
  at(50, [](Services&) { push_key(SDLK_F12, KMOD_RSHIFT); });  // and the recording ends
  ShortcutRecording shortcut("probe", {GifPixels::Screen, 0xFFFFFFFFu}, folder);
  std::ostringstream said;
  shortcut.say_to(said);
  int status = -1;
  {
    auto window = testing_support::open_window(options, std::move(script), &shortcut);
    ObservedPlatform platform(*window);
    platform.add(shortcut);
    Services services(platform);
    std::ostringstream err;
    status = run_body(
        services,
        [](Services& s) {
          // Lit all over the bottom rows, where the band goes, and a pattern above.
          s.set_screen(3, std::nullopt, 0, 0);
          s.draw_line(pt(0, 300), pt(719, 347), kForeground, kFilledBox);
          for (int16_t x = 0; x < 720; x += 7) s.draw_line(pt(x, 0), pt(719 - x, 299), kForeground);
          for (;;) s.pause(10);
        },
        err);
    platform.end_run(services);
  }
  EXPECT_EQ(status, 0);
  std::vector<fs::path> pngs, gifs;
  for (const auto& entry : fs::directory_iterator(folder)) {
    (entry.path().extension() == ".png" ? pngs : gifs).push_back(entry.path());
  }
  ASSERT_EQ(pngs.size(), 1u) << said.str();
  ASSERT_EQ(gifs.size(), 1u) << said.str();

  // The window showed the band over the picture: its rows differ from the picture, darkened
  // but for the letters in the phosphor's colour; the rows above are the picture's.
  ASSERT_FALSE(on_window.empty());
  const uint32_t lit_argb = phosphor_colour(options.phosphor);
  const PixelRect rect = picture_rect(size, options.scaling);
  const PicturePainter painter(rect, lit_argb, kDarkColour);
  std::vector<uint32_t> picture(on_window.size(), kDarkColour);
  painter.paint(page, 0, kHeight, 0, kWidth, picture.data(), size.width * 4);
  int first_changed_row = size.height, changed = 0;
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * size.width + x;
      if (on_window[i] == picture[i]) continue;
      first_changed_row = std::min(first_changed_row, y);
      ++changed;
    }
  }
  EXPECT_GT(changed, 1000);
  EXPECT_GT(first_changed_row, size.height * 3 / 4) << "the band is along the bottom";
  int letters = 0, lit_under = 0;
  for (std::size_t i = static_cast<std::size_t>(first_changed_row) * size.width;
       i < on_window.size(); ++i) {
    letters += on_window[i] == lit_argb;
    lit_under += picture[i] == lit_argb;
  }
  EXPECT_GT(letters, 50);
  EXPECT_LT(letters, lit_under / 4);

  // The screenshot and every frame of the recording are the page, pixel for pixel.
  const testing_support::RgbImage image = testing_support::read_png_rgb(pngs[0].string());
  ASSERT_EQ(image.width, 2 * kWidth);
  int wrong = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      wrong += image.at(x, y) != (lit(page, x / 2, y / 3) ? (lit_argb & 0xFFFFFFu) : 0u);
    }
  }
  EXPECT_EQ(wrong, 0);
  const testing_support::GifPlayback gif = testing_support::read_gif(gifs[0].string());
  ASSERT_FALSE(gif.frames.empty());
  for (const auto& frame : gif.frames) {
    ASSERT_EQ(frame.screen, std::vector<uint8_t>(page.begin(), page.end()));
  }
  EXPECT_NE(said.str().find("probe: recording written to " + gifs[0].string()), std::string::npos)
      << said.str();
}

}  // namespace
}  // namespace scr::recording_test

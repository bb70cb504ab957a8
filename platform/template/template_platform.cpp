// A template for a new backend: copy this folder to platform/<name>/, rename, and fill in each
// function with the platform's own calls. As it stands it is a working backend with nothing to
// show and nothing to type on: program time on the real clock, as a window would pace it.
//   Platform:     any; here none (no display, no input, no sound).
//   Depends on:   the shared real-time loop (platform/common/paced_loop.h) and the C++ library.
//   Cannot:       show the picture, take keys, sound a tone; a real backend replaces each.
//   Tested by:    tests/platform_common (it runs a program on the real clock to its time limit);
//                 a real backend adds tests of its own pictures and keys.
//
// Then add a row to the runner's table of backends (runner/runner.cpp) with the option that
// picks it, and a CMake library like platform/template/CMakeLists.txt.
#include "platform/template/template_platform.h"

#include <chrono>
#include <thread>

#include "platform/common/front_end.h"
#include "platform/common/paced_loop.h"
#include "platform/common/real_time_map.h"

namespace scr {
namespace {

class TemplateFrontEnd final : public FrontEnd {
 public:
  explicit TemplateFrontEnd(const PlatformSettings& settings) {
    // Open the window, the device or the connection here, from the settings (phosphor, scale,
    // full screen); throw BackendUnavailable with a one-line reason when it cannot be had.
    (void)settings;
  }

  int64_t now_us() override { return real_now_us(); }

  // Read every event that has arrived, without waiting: keys for the program go to
  // input.key(), what the person asks of the run (pause, speed, fast-forward, quit) to
  // input.control(), and anything that spoiled what is shown (exposed, resized) to
  // input.picture_lost().
  void look(const Display&, InputSink&) override {}

  // Show display.bits(display.visible_page()): whole when shown.whole(), else only the boxes of
  // shown.changes(display, rows); then shown.take(display). Return false while the last
  // picture has not gone out yet.
  bool present(const Display& display, PictureTracker& shown) override {
    shown.take(display);
    return true;
  }

  // Wait for input or until wake_us, whichever comes first; waking early is always fine.
  void sleep_until(int64_t wake_us) override {
    const int timeout_ms = wait_timeout_ms(now_us(), wake_us);
    std::this_thread::sleep_for(std::chrono::milliseconds(timeout_ms));
  }

  void start_tone(double, double) override {}
  void hold_tone(bool) override {}
  // Show the status where the person looks (a title, a status line); empty means as usual.
  void show_status(std::string_view) override {}
  int64_t frame_interval_us() const override { return 1'000'000 / 60; }
};

}  // namespace

std::unique_ptr<Platform> make_template_platform(BackendContext context) {
  return make_paced_platform(std::make_unique<TemplateFrontEnd>(context.settings),
                             std::move(context));
}

}  // namespace scr

// A front end whose real clock the test drives, for the shared loop's tests: real time moves
// only when the loop sleeps (to the wake time or to the next input, whichever comes first) and by
// `cost_us` at each look, so that a loop that never sleeps still sees time pass.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/common/front_end.h"
#include "services/platform.h"

namespace scr::testing_support {

class FakeFrontEnd final : public FrontEnd {
 public:
  struct Present {
    int64_t real_us;
    bool whole;
  };

  // At real time `at_us`, something happens at the front end.
  void at(int64_t at_us, std::function<void(InputSink&)> what) {
    inputs_.emplace(at_us, std::move(what));
  }
  void key_at(int64_t at_us, Key key) {
    at(at_us, [key](InputSink& in) { in.key(key); });
  }
  void control_at(int64_t at_us, Control control) {
    at(at_us, [control](InputSink& in) { in.control(control); });
  }

  // At real time `at_us` the process stands still for `for_us` of real time (stopped and
  // continued), and the front end says so, or (`told` false, a window) does not.
  void stopped_at(int64_t at_us, int64_t for_us, bool told = true) {
    at(at_us, [this, for_us, told](InputSink& in) {
      now_ += for_us;
      if (told) in.control(Control::Resumed);
    });
  }

  // At the next look, whenever that comes.
  void at_next_look(std::function<void(InputSink&)> what) { next_.push_back(std::move(what)); }

  // At the first look from real time `at_us` on, the picture it is handed (as a screenshot
  // taken there would be) goes to `screenshots`.
  void screenshot_at(int64_t at_us) { screenshots_due_.push_back(at_us); }

  int64_t now_us() override { return now_; }
  void look(const Display& display, InputSink& input) override {
    now_ += cost_us;
    ++looks;
    std::erase_if(screenshots_due_, [&](int64_t due) {
      if (due > now_) return false;
      screenshots.push_back({display.bits(display.visible_page()), pictures.size()});
      return true;
    });
    auto due_now = std::move(next_);
    next_.clear();
    for (auto& what : due_now) what(input);
    while (!inputs_.empty() && inputs_.begin()->first <= now_) {
      auto what = std::move(inputs_.begin()->second);
      inputs_.erase(inputs_.begin());
      what(input);
    }
  }
  bool present(const Display& display, PictureTracker& shown) override {
    if (!accepting) return false;
    presents.push_back({now_, shown.whole()});
    if (keep_pictures) pictures.push_back(display.bits(display.visible_page()));
    shown.take(display);
    return true;
  }
  void show_moment(int64_t at_us, int64_t furthest_us) override {
    moments.push_back({now_, at_us, furthest_us, pictures.size()});
  }
  void sleep_until(int64_t wake_us) override {
    const int64_t next_input = inputs_.empty() ? Platform::kForever : inputs_.begin()->first;
    const int64_t until = std::min(wake_us, next_input);
    // A sleep with nothing ever to end it would be a loop that hangs.
    if (until == Platform::kForever) throw std::logic_error("slept for ever");
    now_ = std::max(now_, until);
  }
  void start_tone(double frequency_hz, double seconds) override {
    tones.push_back({frequency_hz, seconds});
  }
  void hold_tone(bool held) override { holds.push_back(held); }
  void show_status(std::string_view status) override { statuses.emplace_back(status); }
  void show_message(std::string_view message) override { messages.emplace_back(message); }
  void cut_tone() override { ++tone_cuts; }
  int64_t frame_interval_us() const override { return 10'000; }
  int64_t shortest_sleep_us() const override { return shortest; }
  bool sees_key_release() const override { return releases; }

  int64_t cost_us = 1;
  int64_t shortest = 0;
  bool releases = true;
  bool accepting = true;
  int looks = 0;
  std::vector<Present> presents;
  std::vector<std::pair<double, double>> tones;
  std::vector<bool> holds;
  std::vector<std::string> statuses;
  std::vector<std::string> messages;
  int tone_cuts = 0;
  bool keep_pictures = false;
  std::vector<Display::PageBits> pictures;  // with keep_pictures, each one shown
  struct Moment {
    int64_t real_us, at_us, furthest_us;
    std::size_t pictures;  // how many had been shown by then
  };
  std::vector<Moment> moments;  // where the run stood, and the furthest it had been
  struct Screenshot {
    Display::PageBits picture;
    std::size_t pictures;  // how many had been shown by then
  };
  std::vector<Screenshot> screenshots;

 private:
  int64_t now_ = 0;
  std::vector<std::function<void(InputSink&)>> next_;
  std::vector<int64_t> screenshots_due_;
  std::multimap<int64_t, std::function<void(InputSink&)>> inputs_;
};

}  // namespace scr::testing_support

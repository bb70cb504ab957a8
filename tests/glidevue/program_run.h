// Runs GLIDEVUE in the headless runner and lets a test look at the screen and the program's
// state at chosen moments of program time.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "glidevue/glidevue.h"
#include "platform/headless/headless.h"
#include "runner/runner.h"

namespace glidevue::testing_support {

// Program time of the sequence: each approach step pauses 56 counts of 0.5 ms, each blink
// phase pause 3600 counts; nothing else in the program lets time pass.
constexpr int64_t kStepMs = 28;
constexpr int64_t kApproachMs = 95 * kStepMs;
constexpr int64_t kBlinkPauseMs = 1800;
constexpr int64_t kBlinkCycleMs = 4 * kBlinkPauseMs;
constexpr int64_t kSequenceMs = kApproachMs + 200 * kBlinkCycleMs;

// Halfway through the pause of `step` (1..95) of approach `approach` (0 = the first): the
// step's picture and readouts are on the screen.
constexpr int64_t step_mid_ms(int approach, int step) {
  return approach * kSequenceMs + (step - 1) * kStepMs + kStepMs / 2;
}
// Halfway through the pause of phase a, c, e or g (pause 0..3) of blink cycle 1..200.
constexpr int64_t blink_pause_mid_ms(int approach, int cycle, int pause) {
  return approach * kSequenceMs + kApproachMs + (cycle - 1) * kBlinkCycleMs +
         pause * kBlinkPauseMs + kBlinkPauseMs / 2;
}

class ProgramRun {
 public:
  using Look = std::function<void(const scr::Services&, const Glidevue&)>;

  // Looks must be added in order of time.
  void at(int64_t ms, Look look) { looks_.push_back({ms, std::move(look)}); }

  // Runs the program until `max_time_s` and checks that every look ran. Returns the status.
  int run(double max_time_s) {
    scr::Script script;
    int64_t previous_ms = 0;
    for (std::size_t i = 0; i < looks_.size(); ++i) {
      script.commands.push_back(scr::ScriptCommand::wait_ms(looks_[i].ms - previous_ms));
      previous_ms = looks_[i].ms;
      script.commands.push_back(scr::ScriptCommand::call([this, i](scr::Services& s) {
        looks_[i].look(s, *program_);
        ++looks_run_;
      }));
    }
    scr::HeadlessPlatform platform(std::move(script), max_time_s);
    scr::Services services(platform);
    program_ = std::make_unique<Glidevue>(services);
    std::ostringstream err;
    const int status = scr::run_body(
        services, [&](scr::Services&) { program_->run(); }, err);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(looks_run_, looks_.size()) << "every look must fall inside the run";
    return status;
  }

 private:
  struct TimedLook {
    int64_t ms;
    Look look;
  };
  std::vector<TimedLook> looks_;
  std::size_t looks_run_ = 0;
  std::unique_ptr<Glidevue> program_;
};

// Text row 1..25 of the visible page as 80 characters.
inline std::string text_row(const scr::Services& s, int row) {
  return s.text().mirror_text(s.display().visible_page()).substr((row - 1) * 81, 80);
}

// The number written at `column` of `row` (a blank or "-", then the digits), without blanks;
// empty where nothing was written.
inline std::string field(const scr::Services& s, int row, int column) {
  const std::string rest = text_row(s, row).substr(column - 1);
  const std::size_t start = rest.find_first_not_of(' ');
  if (start == std::string::npos) return "";
  return rest.substr(start, rest.find(' ', start) - start);
}

inline bool lit(const scr::Services& s, int x, int y) {
  return s.display().pixel(s.display().visible_page(), x, y);
}

// The airspeed field at `step` when the values appear at the given steps and stay until the next.
inline std::string airspeed_at(int step,
                               const std::vector<std::pair<int, std::string>>& appearing_at) {
  std::string shown;
  for (const auto& [from, value] : appearing_at) {
    if (step >= from) shown = value;
  }
  return shown;
}

struct PixelCase {
  int x, y;
  bool lit;
  const char* what;
};

inline void expect_pixels(const scr::Services& s, const std::vector<PixelCase>& cases,
                          const std::string& when) {
  for (const PixelCase& c : cases) {
    EXPECT_EQ(lit(s, c.x, c.y), c.lit) << c.what << " at (" << c.x << "," << c.y << ") " << when;
  }
}

}  // namespace glidevue::testing_support

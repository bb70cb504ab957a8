// Runs WAYPLOT5 on the headless platform with a script of keys and checks of our own.
#pragma once

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/headless/headless.h"
#include "runner/runner.h"
#include "script/script.h"
#include "services/services.h"
#include "wayplot5/wayplot5.h"

namespace wayplot5::testing_support {

inline scr::Key function_key(int n) {
  return scr::Key::extended(scr::scan::function_key(n));
}
inline scr::Key enter_key() {
  return scr::Key::character(scr::ascii::kEnter);
}

// A script built step by step: waits in program time, keys, typed text and checks.
class ScriptBuilder {
 public:
  ScriptBuilder& wait(int64_t ms) { return add(scr::ScriptCommand::wait_ms(ms)); }
  ScriptBuilder& key(scr::Key key) { return add(scr::ScriptCommand::press({key})); }
  // The characters of the text, then Enter.
  ScriptBuilder& answer(std::string_view text) {
    std::vector<scr::Key> keys;
    for (char ch : text) keys.push_back(scr::Key::character(static_cast<uint8_t>(ch)));
    keys.push_back(enter_key());
    return add(scr::ScriptCommand::press(std::move(keys)));
  }
  ScriptBuilder& check(std::function<void(scr::Services&)> hook) {
    return add(scr::ScriptCommand::call(std::move(hook)));
  }
  scr::Script build() const { return script_; }

 private:
  ScriptBuilder& add(scr::ScriptCommand command) {
    script_.commands.push_back(std::move(command));
    return *this;
  }
  scr::Script script_;
};

// One run of the program: the platform, the services and the program's own state.
class PlotRun {
 public:
  explicit PlotRun(scr::Script script = {}, double max_time_s = 60)
      : platform_(std::move(script), max_time_s), services_(platform_), program_(services_) {}

  // The whole program, as main runs it; returns the exit status.
  int run() {
    return run_body([this] { program_.run(); });
  }
  // Any part of the program, ended like the whole (end_program gives status 0).
  int run_body(const std::function<void()>& part) {
    std::ostringstream err;
    const int status = scr::run_body(
        services_, [&](scr::Services&) { part(); }, err);
    errors_ += err.str();
    return status;
  }

  scr::HeadlessPlatform& platform() { return platform_; }
  scr::Services& services() { return services_; }
  Wayplot5& program() { return program_; }
  PlotState& state() { return program_.state(); }
  const std::string& errors() const { return errors_; }

 private:
  scr::HeadlessPlatform platform_;
  scr::Services services_;
  Wayplot5 program_;
  std::string errors_;
};

// Text row r (from 1) of page 0 as the mirror holds it, blanks at the end dropped.
inline std::string text_row(const scr::Services& services, int row) {
  const std::string all = services.text().mirror_text(0);
  std::string line =
      all.substr(static_cast<std::size_t>(row - 1) * (scr::kColumns + 1), scr::kColumns);
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

// The readout line as text_row gives it, from the numbers as print_number writes them without
// their leading blank (sign) and trailing blank.
inline std::string readout_line(std::string_view speed, std::string_view course) {
  auto number = [](std::string_view digits) {
    return (digits.starts_with('-') ? "" : " ") + std::string(digits) + " ";
  };
  std::string line = "(F1) Crusing speed =" + number(speed) + std::string(10, ' ') +
                     " (F2) Course =" + number(course);
  line.pop_back();
  return line;
}

inline bool lit(const scr::Services& services, int x, int y) {
  return services.display().pixel(0, x, y);
}

}  // namespace wayplot5::testing_support

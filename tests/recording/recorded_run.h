// A program run headless in process with its screen recorded to a GIF, as the runner does it,
// and snapshots of the visible page taken by the script at chosen program times.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/gif_recording.h"
#include "platform/headless/headless.h"
#include "recording/observed_platform.h"
#include "runner/runner.h"
#include "script/script.h"
#include "services/services.h"
#include "tests/support/files.h"

namespace scr::recording_test {

// Script commands at absolute program times, turned into a script with waits between them.
class Timeline {
 public:
  void at(int64_t us, ScriptCommand command) { events_.emplace_back(us, std::move(command)); }
  void keys_at(int64_t us, std::string_view names) {
    ScriptCommand c = parse_script("key " + std::string(names)).commands.at(0);
    at(us, std::move(c));
  }
  Script script() const {
    std::vector<std::pair<int64_t, ScriptCommand>> sorted = events_;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    Script script;
    int64_t time = 0;
    for (const auto& [us, command] : sorted) {
      ScriptCommand wait = ScriptCommand::wait_ms(0);
      wait.wait_us = us - time;
      script.commands.push_back(wait);
      script.commands.push_back(command);
      time = us;
    }
    return script;
  }

 private:
  std::vector<std::pair<int64_t, ScriptCommand>> events_;
};

// Folders for the files of this test process, one a test, removed when its tests are done.
class TempFolders : public ::testing::Environment {
 public:
  static TempFolders& instance() {
    static TempFolders* folders = [] {
      auto* f = new TempFolders;  // gtest owns a registered environment
      ::testing::AddGlobalTestEnvironment(f);
      return f;
    }();
    return *folders;
  }
  const testing_support::TempFolder& folder(const std::string& test) {
    auto& made = made_[test];
    if (!made) made = std::make_unique<testing_support::TempFolder>("recording_test_" + test);
    return *made;
  }
  void TearDown() override { made_.clear(); }

 private:
  std::map<std::string, std::unique_ptr<testing_support::TempFolder>> made_;
};

// Registered before the tests run, so that its TearDown comes after them.
inline TempFolders& temp_folders = TempFolders::instance();

inline std::string temp_path(const std::string& name) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return temp_folders.folder(info->name()).file(name);
}

// Where the run ended, as the recordings are told.
struct EndWatch final : RunObserver {
  void time_passed(const Services&, int64_t) override {}
  void run_ended(const Services&, int64_t end_us, bool) override { end = end_us; }
  int64_t end = -1;
};

struct RunResult {
  int status = -1;
  int64_t end_us = 0;
  std::map<int64_t, Display::PageBits> snapshots;  // by program time
};

// Runs `body` headless until `max_time_s` with `timeline`'s commands, recording to `gif_path`,
// and snapshots of the visible page at each of `snapshot_times`.
inline RunResult run_recorded(const std::function<void(Services&)>& body, Timeline timeline,
                              double max_time_s, const std::string& gif_path,
                              const std::vector<int64_t>& snapshot_times,
                              GifPixels pixels = GifPixels::Window) {
  RunResult result;
  for (const int64_t t : snapshot_times) {
    timeline.at(t, ScriptCommand::call([&result, t](Services& s) {
                  result.snapshots[t] = s.display().bits(s.display().visible_page());
                }));
  }
  HeadlessPlatform headless(timeline.script(), max_time_s);
  ObservedPlatform platform(headless);
  Services services(platform);
  GifRecording gif(open_output_file(gif_path), {pixels, 0xFF33FF33u}, 0, "test",
                   GifRecording::OnFailure::EndRun);
  platform.add(gif);
  EndWatch end;
  platform.add(end);
  std::ostringstream err;
  result.status = run_body(services, body, err);
  platform.end_run(services);
  EXPECT_FALSE(gif.failed());
  EXPECT_EQ(err.str(), "");
  result.end_us = end.end;
  return result;
}

}  // namespace scr::recording_test

// A scripted platform for service tests: keys arrive at given program times.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

#include "services/platform.h"
#include "services/services.h"
#include "services/types.h"

namespace scr::testing_support {

class FakePlatform : public Platform {
 public:
  struct Arrival {
    int64_t at_us;
    Key key;
  };
  struct Advance {
    int64_t from_us, until_us;
    bool wake_on_key;
  };

  void key_at(int64_t at_us, Key key) { arrivals_.push_back({at_us, key}); }
  void keys_at(int64_t at_us, std::string_view text) {
    for (char c : text) key_at(at_us, Key::character(static_cast<uint8_t>(c)));
  }

  int64_t advance(Services& services, int64_t until_us, bool wake_on_key) override {
    advances.push_back({services.now_us(), until_us, wake_on_key});
    while (!arrivals_.empty() && arrivals_.front().at_us <= until_us) {
      const Arrival a = arrivals_.front();
      arrivals_.pop_front();
      services.keyboard().press(a.key);
      if (wake_on_key) return std::max(a.at_us, services.now_us());
    }
    // Nothing more will ever arrive: end the run as the runner does at its time limit.
    if (until_us == kForever) throw ProgramExit{0};
    return until_us;
  }
  void start_tone(double frequency_hz, double seconds) override {
    tones.push_back({frequency_hz, seconds});
  }

  std::vector<Advance> advances;
  std::vector<std::pair<double, double>> tones;

 private:
  std::deque<Arrival> arrivals_;
};

inline Key f_key(int n) {
  return Key::extended(scan::function_key(n));
}

}  // namespace scr::testing_support

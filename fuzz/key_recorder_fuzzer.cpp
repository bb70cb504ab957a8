// A run's keys written as a script (--record-keys) must replay that run: the script parses, and
// gives the same keys at the same program times. The input plays the run: keys pressed, taken
// by the program, and program time passing, up to the longest run the options allow.
//
// Input: a flags byte (bit 0: the platform ended the run), the replay command's length and text,
// then events: 'p' and a key byte (below 0x80 the character, from 0x80 an extended key), 't'
// (the program takes a key), 'w' and a byte (time passes: below 0x80 that many milliseconds,
// from 0x80 2^(byte - 0x80) microseconds).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/byte_reader.h"
#include "fuzz/fuzz_check.h"
#include "recording/key_recorder.h"
#include "script/script.h"
#include "services/platform.h"
#include "services/services.h"

namespace {

using namespace scr;

constexpr int64_t kLongestRunUs = int64_t{1'000'000'000} * 1'000'000;  // --max-time 1e9

class NoPlatform : public Platform {
 public:
  int64_t advance(Services&, int64_t until_us, bool) override { return until_us; }
  void start_tone(double, double) override {}
};

struct TimedKey {
  int64_t at_us;
  Key key;
  bool operator==(const TimedKey&) const = default;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  fuzz::ByteReader in(data, size);
  const bool by_platform = (in.byte() & 1) != 0;
  const std::string command = in.text(in.byte());

  NoPlatform platform;
  Services services(platform);
  Keyboard& keyboard = services.keyboard();
  std::vector<TimedKey> expected;
  std::vector<Key> arrived;  // since time last passed
  int64_t now = 0;
  const auto stamp = [&](int64_t at) {
    for (const Key key : arrived) {
      if (key_name(key)) expected.push_back({at, key});  // a key no script can name is left out
    }
    arrived.clear();
  };
  std::string script;
  {
    KeyRecorder recorder(keyboard, command);
    while (!in.empty()) {
      switch (in.byte()) {
        case 'p': {
          const uint8_t b = in.byte();
          const Key key =
              b < 0x80 ? Key::character(b) : Key::extended(static_cast<uint8_t>(b - 0x80));
          if (keyboard.press(key)) arrived.push_back(key);
          break;
        }
        case 't':
          keyboard.take();
          break;
        case 'w': {
          const uint8_t b = in.byte();
          const int64_t step = b < 0x80 ? int64_t{b} * 1000 : int64_t{1} << std::min(b - 0x80, 60);
          now = std::min(now + std::min(step, kLongestRunUs), kLongestRunUs);
          if (!arrived.empty()) stamp(now);
          recorder.time_passed(services, now);
          break;
        }
        default:
          break;
      }
    }
    if (!arrived.empty()) stamp(now);
    recorder.run_ended(services, now, by_platform);
    script = recorder.script();
  }

  fuzz::failure_context() = "--- the recorded script:\n" + script;
  // The replay command on the first line asks for a run as long as this one, within the range
  // --max-time takes.
  const std::size_t first_end = script.find('\n');
  FUZZ_CHECK(first_end != std::string::npos);
  const std::string first = script.substr(0, first_end);
  const std::size_t limit_at = first.rfind(" --max-time ");
  FUZZ_CHECK(first.rfind("# replay: ", 0) == 0 && limit_at != std::string::npos);
  const double limit_s = std::strtod(first.c_str() + limit_at + 12, nullptr);
  FUZZ_CHECK(limit_s * 1e6 >= static_cast<double>(now) && limit_s <= 1e9);

  Script replay;
  try {
    replay = parse_script(script);
  } catch (const ScriptError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    FUZZ_CHECK(!"a recorded script parses");
  }
  std::vector<TimedKey> replayed;
  int64_t at = 0;
  bool quits = false;
  for (const ScriptCommand& c : replay.commands) {
    FUZZ_CHECK(!quits);  // nothing after "quit"
    if (c.kind == ScriptCommand::Kind::Wait) at += c.wait_us;
    if (c.kind == ScriptCommand::Kind::Keys)
      for (const Key key : c.keys) replayed.push_back({at, key});
    if (c.kind == ScriptCommand::Kind::Quit) {
      quits = true;
      // A run the platform ended in a wait no time had passed in quits a microsecond into it,
      // so that the replay does not end in the wait before. The program's clock here stays at
      // 0, so the recorder sees every wait begin there: only a run that ends at 0 is one.
      FUZZ_CHECK(at == now || (now == 0 && at == 1));
    }
  }
  FUZZ_CHECK(replayed == expected);
  FUZZ_CHECK(quits == by_platform);
  fuzz::failure_context().clear();
  return 0;
}

// A run's keys written as a script (--record-keys) must replay that run: the script is one the
// programs read (its lines and its size within their limits), it parses, and gives the same keys
// at the same program times, ending where the run ended. The input plays the run: keys pressed,
// taken by the program, and program time passing, up to the longest run the options allow; and
// perhaps the run going back just before it ends, whose kept keys follow the end as comment
// lines, which give the rest of the keys at their times once their comment marks are taken off.
//
// Input: a flags byte (bit 0: the platform ended the run), the replay command's length and text,
// then events: 'p' and a key byte (below 0x80 the character, from 0x80 an extended key), 't'
// (the program takes a key), 'w' and a byte (time passes: below 0x80 that many milliseconds,
// from 0x80 2^(byte - 0x80) microseconds), 'g' and a byte (the run goes back that many
// milliseconds, in the wait going on, and ends there).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "fuzz/byte_reader.h"
#include "fuzz/fuzz_check.h"
#include "recording/key_recorder.h"
#include "runner/script_file.h"
#include "script/key_history.h"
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

// The keys of a script at their times; `quit_at` where it quits (-1: it does not).
std::vector<TimedKey> keys_of(const std::string& script, int64_t& quit_at) {
  Script replay;
  try {
    replay = parse_script(script);
  } catch (const ScriptError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    FUZZ_CHECK(!"a recorded script parses");
  }
  std::vector<TimedKey> keys;
  int64_t at = 0;
  quit_at = -1;
  for (const ScriptCommand& c : replay.commands) {
    FUZZ_CHECK(quit_at < 0);  // nothing after "quit"
    if (c.kind == ScriptCommand::Kind::Wait) at += c.wait_us;
    if (c.kind == ScriptCommand::Kind::Keys)
      for (const Key key : c.keys) keys.push_back({at, key});
    if (c.kind == ScriptCommand::Kind::Quit) quit_at = at;
  }
  return keys;
}

// The script with the kept keys brought back in: the quit and the comment marks after the note
// that says so taken off.
std::string brought_back(const std::string& script) {
  const std::string note = "# To play them too, take the \"# \" off";
  std::string out;
  bool kept = false;
  for (std::size_t at = 0; at < script.size();) {
    const std::size_t end = script.find('\n', at) + 1;
    std::string line = script.substr(at, end - at);
    at = end;
    if (line == "quit\n") continue;
    if (kept && line.rfind("# ", 0) == 0) line = line.substr(2);
    if (line.rfind(note, 0) == 0) kept = true;
    out += line;
  }
  FUZZ_CHECK(kept);
  return out;
}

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
  std::optional<int64_t> moment;  // gone back to, where the run ended
  {
    KeyHistory history;
    KeyRecorder recorder(keyboard, command, &history);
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
        case 'g': {
          if (!arrived.empty()) stamp(now);
          moment = std::max<int64_t>(now - int64_t{in.byte()} * 1000, 0);
          history.go_back(*moment, now);
          break;
        }
        default:
          break;
      }
      if (moment) break;
    }
    if (!arrived.empty()) stamp(now);
    if (moment) now = *moment;
    recorder.run_ended(services, now, by_platform);
    script = recorder.script();
  }

  fuzz::failure_context() = "--- the recorded script:\n" + script;
  // The programs read it.
  try {
    check_script_text(script);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    FUZZ_CHECK(!"a recorded script is within a script's limits");
  }
  // The replay command on the first line asks for a run as long as this one, within the range
  // --max-time takes.
  const std::size_t first_end = script.find('\n');
  FUZZ_CHECK(first_end != std::string::npos);
  const std::string first = script.substr(0, first_end);
  const std::size_t limit_at = first.rfind(" --max-time ");
  FUZZ_CHECK(first.rfind("# replay: ", 0) == 0 && limit_at != std::string::npos);
  const double limit_s = std::strtod(first.c_str() + limit_at + 12, nullptr);
  FUZZ_CHECK(limit_s * 1e6 >= static_cast<double>(now) && limit_s <= 1e9);

  int64_t quit_at = -1;
  const std::vector<TimedKey> replayed = keys_of(script, quit_at);
  // A run the platform ended in a wait no time had passed in quits a microsecond into it, so
  // that the replay does not end in the wait before. The program's clock here stays at 0, so
  // the recorder sees every wait begin there: only a run that ends at 0 is one.
  if (quit_at >= 0) FUZZ_CHECK(quit_at == now || (now == 0 && quit_at == 1));
  FUZZ_CHECK((quit_at >= 0) == by_platform);
  std::vector<TimedKey> before_the_end;
  for (const TimedKey& key : expected) {
    if (key.at_us <= now) before_the_end.push_back(key);
  }
  FUZZ_CHECK(replayed == before_the_end);
  if (before_the_end.size() < expected.size()) {
    int64_t no_quit = -1;
    FUZZ_CHECK(keys_of(brought_back(script), no_quit) == expected);
    FUZZ_CHECK(no_quit < 0);
  }
  fuzz::failure_context().clear();
  return 0;
}

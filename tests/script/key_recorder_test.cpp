// A run's keys written as a script, and that script read back.
#include "recording/key_recorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/script.h"
#include "services/services.h"

namespace scr {
namespace {

class NoPlatform final : public Platform {
 public:
  int64_t advance(Services&, int64_t until_us, bool) override { return until_us; }
  void start_tone(double, double) override {}
};

TEST(WaitText, MillisecondsWithAsManyDecimalsAsNeeded) {
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0"},           {1, "0.001"},        {10, "0.01"},           {1000, "1"},
      {16'667, "16.667"}, {2'000'000, "2000"}, {1'234'560, "1234.56"}, {1'500, "1.5"},
  };
  for (const auto& [us, text] : cases) EXPECT_EQ(wait_text(us), text) << us;
}

TEST(KeyName, EveryNameReadsBackAsItsKey) {
  std::vector<Key> keys;
  for (int c = 0x20; c < 0x7F; ++c) keys.push_back(Key::character(static_cast<uint8_t>(c)));
  for (uint8_t c : {ascii::kEnter, ascii::kEscape, ascii::kTab, ascii::kBackspace}) {
    keys.push_back(Key::character(c));
  }
  for (uint8_t s : {scan::kUp, scan::kDown, scan::kLeft, scan::kRight, scan::kPageUp,
                    scan::kPageDown, scan::kHome, scan::kEnd, scan::kInsert, scan::kDelete}) {
    keys.push_back(Key::extended(s));
  }
  for (int n = 1; n <= 10; ++n) keys.push_back(Key::extended(scan::function_key(n)));
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    keys.push_back(Key::extended(scan::alt_letter(letter)));
  }
  for (const Key key : keys) {
    const std::optional<std::string> name = key_name(key);
    ASSERT_TRUE(name.has_value()) << int(key.ch) << " " << int(key.scan);
    EXPECT_EQ(key_from_name(*name), key) << *name;
  }
  EXPECT_FALSE(key_name(Key::character(1)).has_value());
  EXPECT_FALSE(key_name(Key::extended(scan::function_key(11))).has_value());
}

// Presses `keys` at their times through the keyboard, with program time passing as a run's
// waits do, and returns the script written.
std::string record(const std::vector<std::pair<int64_t, std::vector<Key>>>& presses, int64_t end_us,
                   bool by_platform) {
  NoPlatform platform;
  Services services(platform);
  KeyRecorder recorder(services.keyboard(), "wayplot5 --headless --script keys.txt");
  for (const auto& [at, keys] : presses) {
    for (const Key key : keys) services.keyboard().press(key);
    recorder.time_passed(services, at);
    while (services.keyboard().take()) {
    }
  }
  recorder.run_ended(services, end_us, by_platform);
  return recorder.script();
}

TEST(KeyRecorder, WritesWaitsKeysTypedTextAndTheQuitOfARunThePlatformEnded) {
  const std::vector<std::pair<int64_t, std::vector<Key>>> presses{
      {2'000'000, {Key::extended(scan::function_key(1))}},
      {2'150'500, {Key::character('2'), Key::character('5')}},
      {2'300'000, {Key::character(' '), Key::character('#'), Key::character(ascii::kEnter)}},
      {3'000'001, {Key::extended(scan::kAltQ), Key::extended(scan::kPageUp)}},
  };
  EXPECT_EQ(record(presses, 4'250'000, true),
            "# replay: wayplot5 --headless --script keys.txt --max-time 6\n"
            "wait 2000\n"
            "key F1\n"
            "wait 150.5\n"
            "type 25\n"
            "wait 149.5\n"
            "key Space\n"
            "type #\n"
            "key Enter\n"
            "wait 700.001\n"
            "key Alt+Q PgUp\n"
            "wait 1249.999\n"
            "quit\n");
}

TEST(KeyRecorder, ARunThatEndedItselfHasNoQuit) {
  EXPECT_EQ(record({{1'000, {Key::character('x')}}}, 2'000'000, false),
            "# replay: wayplot5 --headless --script keys.txt --max-time 3\n"
            "wait 1\n"
            "type x\n");
}

// Read back, the script gives the same keys at the same program times.
TEST(KeyRecorder, TheScriptReadsBackAsTheSameKeysAtTheSameTimes) {
  const std::vector<std::pair<int64_t, std::vector<Key>>> presses{
      {16'667, {Key::extended(scan::kLeft)}},
      {33'334, {Key::character('a'), Key::character(' '), Key::character('b')}},
      {1'000'000'007, {Key::character(ascii::kBackspace), Key::extended(scan::kF1 + 9)}},
  };
  const Script script = parse_script(record(presses, 1'000'000'007, true));
  std::vector<std::pair<int64_t, Key>> read;
  int64_t time = 0;
  bool quit = false;
  for (const ScriptCommand& c : script.commands) {
    if (c.kind == ScriptCommand::Kind::Wait) time += c.wait_us;
    if (c.kind == ScriptCommand::Kind::Keys) {
      for (const Key k : c.keys) read.emplace_back(time, k);
    }
    if (c.kind == ScriptCommand::Kind::Quit) quit = time == 1'000'000'007;
  }
  std::vector<std::pair<int64_t, Key>> expected;
  for (const auto& [at, keys] : presses) {
    for (const Key k : keys) expected.emplace_back(at, k);
  }
  EXPECT_EQ(read, expected);
  EXPECT_TRUE(quit);
}

// Runs longer than one wait may be, or than --max-time takes, and file names with line breaks
// still give a script that reads back and a first line that is one line.
TEST(KeyRecorder, LongRunsAndOddNamesStillGiveAScriptThatReadsBack) {
  NoPlatform platform;
  Services services(platform);
  KeyRecorder recorder(services.keyboard(), "wayplot5 --headless --script 'a\nb.txt'");
  const int64_t two_years = int64_t{2} * 365 * 24 * 3600 * 1'000'000 + 7;
  services.keyboard().press(Key::character('x'));
  recorder.time_passed(services, two_years);
  recorder.run_ended(services, int64_t{2'000'000'000} * 1'000'000, true);
  const std::string script = recorder.script();
  EXPECT_EQ(script.substr(0, script.find('\n')),
            "# replay: wayplot5 --headless --script 'a\\x0ab.txt' --max-time 1000000000");
  int64_t time = 0;
  std::vector<int64_t> keys_at;
  for (const ScriptCommand& c : parse_script(script).commands) {
    if (c.kind == ScriptCommand::Kind::Wait) time += c.wait_us;
    if (c.kind == ScriptCommand::Kind::Keys) keys_at.push_back(time);
  }
  EXPECT_EQ(keys_at, std::vector<int64_t>{two_years});
  EXPECT_EQ(time, int64_t{2'000'000'000} * 1'000'000);
}

}  // namespace
}  // namespace scr

// A run's keys written as a script, and that script read back.
#include "recording/key_recorder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "runner/runner.h"
#include "runner/script_file.h"
#include "script/key_history.h"
#include "script/script.h"
#include "services/services.h"

namespace scr {
namespace {

// Reports the time asked for as reached at once and drops tones, so Services can be built and run
// without a window, sound or real waiting.
class NoPlatform final : public Platform {
 public:
  int64_t advance(Services&, int64_t until_us, bool) override { return until_us; }
  void start_tone(double, double) override {}
};

TEST(WaitText, MillisecondsWithAsManyDecimalsAsNeeded) {
  // Times are in microseconds, so three decimals of a millisecond are always exact. Zeros at the
  // end are dropped: 1'234'560 us gives "1234.56", and 2'000'000 us gives "2000" without a point.
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0"},           {1, "0.001"},        {10, "0.01"},           {1000, "1"},
      {16'667, "16.667"}, {2'000'000, "2000"}, {1'234'560, "1234.56"}, {1'500, "1.5"},
  };
  for (const auto& [us, text] : cases) EXPECT_EQ(wait_text(us), text) << us;
}

TEST(KeyName, EveryNameReadsBackAsItsKey) {
  std::vector<Key> keys;
  // Printable ASCII, from the space at 0x20 to '~' at 0x7E; 0x7F is a control character and stays
  // out.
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
  // A key without a name gives nullopt, not an invented name that could not be read back: here
  // control character 1 and function key 11, one past the ten named above.
  EXPECT_FALSE(key_name(Key::character(1)).has_value());
  EXPECT_FALSE(key_name(Key::extended(scan::function_key(11))).has_value());
}

// Presses `keys` at their times through the keyboard, with program time passing as a run's
// waits do, and returns the script written.
std::string record(const std::vector<std::pair<int64_t, std::vector<Key>>>& presses, int64_t end_us,
                   bool by_platform) {
  NoPlatform platform;
  Services services(platform);
  // The recorder is given the keyboard before the first press, so that no key comes ahead of it.
  KeyRecorder recorder(services.keyboard(), "wayplot5 --headless --script keys.txt");
  for (const auto& [at, keys] : presses) {
    // The keys go in before time_passed is told `at`, and that is the time they get in the script:
    // F1 with 2'000'000 is written after "wait 2000".
    for (const Key key : keys) services.keyboard().press(key);
    recorder.time_passed(services, at);
    // Empties the keyboard as a program reading its keys would, so each group of presses starts
    // with none left over.
    while (services.keyboard().take()) {
    }
  }
  // With by_platform true the script closes with the wait up to end_us and "quit"; with false it
  // stops after the last key.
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
  // Each wait is the difference from the time before: 2'150'500 - 2'000'000 us is "wait 150.5".
  // Neighbouring keys of one kind share a line, but a space is written by name, which splits the
  // typed text around it. The --max-time lies beyond the end: 6 for a run of 4.25 s.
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
  // The 1.999 s between the last key and the end leave no wait behind; only --max-time 3 reflects
  // the 2 s run.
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
    // Waits are relative, so their running sum is the program time of the keys that follow.
    if (c.kind == ScriptCommand::Kind::Wait) time += c.wait_us;
    if (c.kind == ScriptCommand::Kind::Keys) {
      for (const Key k : c.keys) read.emplace_back(time, k);
    }
    // The last keys come at the very end of the run, so the quit must follow them with no time
    // added.
    if (c.kind == ScriptCommand::Kind::Quit) quit = time == 1'000'000'007;
  }
  std::vector<std::pair<int64_t, Key>> expected;
  for (const auto& [at, keys] : presses) {
    for (const Key k : keys) expected.emplace_back(at, k);
  }
  // Comparing key by key makes it irrelevant how the keys were spread over "type" and "key" lines;
  // order and times must still match.
  EXPECT_EQ(read, expected);
  EXPECT_TRUE(quit);
}

// Runs longer than one wait may be, or than --max-time takes, and file names with line breaks
// still give a script that reads back and a first line that is one line.
TEST(KeyRecorder, LongRunsAndOddNamesStillGiveAScriptThatReadsBack) {
  NoPlatform platform;
  Services services(platform);
  KeyRecorder recorder(services.keyboard(), "wayplot5 --headless --script 'a\nb.txt'");
  // The int64_t first factor keeps the product in 64 bits; in int it would overflow. The odd 7 us
  // show whether precision survives a long wait.
  const int64_t two_years = int64_t{2} * 365 * 24 * 3600 * 1'000'000 + 7;
  services.keyboard().press(Key::character('x'));
  recorder.time_passed(services, two_years);
  recorder.run_ended(services, int64_t{2'000'000'000} * 1'000'000, true);
  const std::string script = recorder.script();
  // The line break in the name appears as \x0a, since a real one would end the comment and leave
  // "b.txt'" to be read as a command. The run lasts 2'000'000'000 s, but --max-time stops at
  // 1000000000.
  EXPECT_EQ(script.substr(0, script.find('\n')),
            "# replay: wayplot5 --headless --script 'a\\x0ab.txt' --max-time 1000000000");
  int64_t time = 0;
  std::vector<int64_t> keys_at;
  for (const ScriptCommand& c : parse_script(script).commands) {
    if (c.kind == ScriptCommand::Kind::Wait) time += c.wait_us;
    if (c.kind == ScriptCommand::Kind::Keys) keys_at.push_back(time);
  }
  // Only the sums are compared, so a long stretch may be written as several waits.
  EXPECT_EQ(keys_at, std::vector<int64_t>{two_years});
  EXPECT_EQ(time, int64_t{2'000'000'000} * 1'000'000);
}

// The history is one list: going back makes the keys after the moment the kept keys ahead,
// time passing them makes them the past again, and the person's own key drops those after it.
TEST(KeyHistory, OneListOfThePastAndTheKeptKeysAhead) {
  KeyHistory history;
  for (const int64_t at : {100'000, 200'000, 300'000, 400'000}) {
    history.arrive(Key::character(static_cast<uint8_t>('a' + at / 100'000 - 1)));
    history.stamp(at);
  }
  history.arrive(Key::character('e'));  // in a wait that has not ended
  history.set_recording(false);
  history.go_back(150'000, 450'000);
  const auto at_of = [](const std::vector<StampedKeys>& list) {
    std::vector<int64_t> at;
    for (const StampedKeys& e : list) at.push_back(e.at_us);
    return at;
  };
  EXPECT_EQ(at_of(history.entries()), std::vector<int64_t>{100'000});
  EXPECT_EQ(at_of(history.ahead()), (std::vector<int64_t>{200'000, 300'000, 400'000, 450'000}));
  history.time_passed(150'000, 300'000);  // played again
  EXPECT_EQ(at_of(history.entries()), (std::vector<int64_t>{100'000, 200'000, 300'000}));
  history.take_over(320'000);
  history.set_recording(true);
  history.arrive(Key::character('x'));
  history.time_passed(320'000, 330'000);
  EXPECT_TRUE(history.ahead().empty());
  EXPECT_EQ(at_of(history.entries()), (std::vector<int64_t>{100'000, 200'000, 300'000, 330'000}));
  EXPECT_EQ(history.entries().back().keys, std::vector<Key>{Key::character('x')});
}

// A run ended where it went back to, before any wait of its own, quits there, before the kept
// keys, whose times the comment lines keep.
TEST(KeyHistory, ARunEndedAtTheStartItWentBackToQuitsThere) {
  KeyHistory history;
  history.arrive(Key::character('a'));
  history.time_passed(1'500'000, 1'600'000);
  history.time_passed(2'000'000, 2'100'000);
  history.go_back(0, 2'100'000);
  history.ended(0, true);
  const std::string text = history.text("flyboard");
  EXPECT_NE(text.find("\nwait 0.001\nquit\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n# wait 1599.999\n# type a\n"), std::string::npos) << text;
}

// The keys of a script as (program time, key), in the order it gives them.
std::vector<std::pair<int64_t, Key>> keys_of(const Script& script) {
  std::vector<std::pair<int64_t, Key>> read;
  int64_t time = 0;
  for (const ScriptCommand& c : script.commands) {
    if (c.kind == ScriptCommand::Kind::Wait) time += c.wait_us;
    for (const Key k : c.keys) read.emplace_back(time, k);
  }
  return read;
}

// The programs read it: no line longer than a script's, no more bytes than a script's.
void expect_readable(const std::string& text) {
  EXPECT_NO_THROW(check_script_text(text));
  EXPECT_LE(text.size(), kMaxScriptBytes);
}

// A program reading a key every 5 ms, and when it had each.
std::vector<std::pair<int64_t, std::string>> read_slowly(Script script) {
  std::vector<std::pair<int64_t, std::string>> read;
  script.commands.push_back(ScriptCommand::wait_ms(60'000));
  HeadlessPlatform platform(std::move(script), 100.0);
  Services services(platform);
  std::ostringstream quiet;
  run_body(
      services,
      [&](Services& s) {
        for (;;) {
          if (std::string key = s.read_key(); !key.empty()) read.emplace_back(s.now_us(), key);
          s.pause(10);
        }
      },
      quiet);
  return read;
}

// However many keys come at one moment, every line stays within what a script's line holds; the
// lines read back as the same keys at the same time, and a program has them when it would have
// had them from one line (those waiting for room in the buffer too).
TEST(KeyRecorder, AMomentsKeysGoOnAsManyLinesAsTheyNeedAndPlayAtTheSameTime) {
  std::vector<Key> keys;
  for (int i = 0; i < 1500; ++i) keys.push_back(Key::character(ascii::kBackspace));
  for (int i = 0; i < 9000; ++i) keys.push_back(Key::character(static_cast<uint8_t>('a' + i % 26)));
  for (int i = 0; i < 700; ++i) keys.push_back(Key::extended(scan::kAltQ));
  KeyHistory history;
  for (const Key key : keys) history.arrive(key);
  history.stamp(250'000);
  history.ended(300'000, true);
  for (const std::string& text : {history.text("wayplot5"), history.lines_until(250'000)}) {
    expect_readable(text);
    const Script script = parse_script(text);
    std::vector<std::pair<int64_t, Key>> expected;
    for (const Key key : keys) expected.emplace_back(250'000, key);
    EXPECT_EQ(keys_of(script), expected);
  }
  const Script one_line{{ScriptCommand::wait_ms(250), ScriptCommand::press(keys)}};
  const auto had = read_slowly(parse_script(history.lines_until(250'000)));
  EXPECT_EQ(had.size(), keys.size());
  EXPECT_EQ(had, read_slowly(one_line));
}

// Keys past what a script holds: the recording is told at once, from the first moment left out;
// the file keeps those before it, says what it left out, and still ends where the run ended.
TEST(KeyRecorder, KeysPastWhatAScriptHoldsAreToldOfAndLeftOut) {
  KeyHistory history;
  std::vector<int64_t> told;
  history.on_full([&](int64_t from_us) { told.push_back(from_us); });
  constexpr int64_t kEntries = 200'000;  // 23 bytes a moment: some 4.4 MiB
  for (int64_t i = 1; i <= kEntries; ++i) {
    for (int k = 0; k < 10; ++k) history.arrive(Key::character('a'));
    history.stamp(i * 1000);
    if (i == kEntries / 2) {
      EXPECT_TRUE(told.empty());
    }
  }
  ASSERT_EQ(told.size(), 1u);
  const int64_t end = (kEntries + 1) * 1000;
  history.ended(end, true);
  const std::string text = history.text("flyboard --headless --script keys.txt");
  expect_readable(text);
  EXPECT_NE(text.find("\n# Left out: the keys from " + seconds_text(told[0]) + " s on"),
            std::string::npos);
  const Script script = parse_script(text);
  const auto read = keys_of(script);
  ASSERT_FALSE(read.empty());
  EXPECT_EQ(read.back().first, told[0] - 1000);  // every moment before the first left out
  EXPECT_EQ(script.commands.back().kind, ScriptCommand::Kind::Quit);
  int64_t quit_at = 0;
  for (const ScriptCommand& c : script.commands) quit_at += c.wait_us;
  EXPECT_EQ(quit_at, end);
  // A link's lines the same way.
  const std::string link = history.lines_until(end);
  expect_readable(link);
  EXPECT_NE(link.find("# Left out: "), std::string::npos);
}

}  // namespace
}  // namespace scr

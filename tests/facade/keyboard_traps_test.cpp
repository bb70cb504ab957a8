/*
 * Checks the path of a key press: into the keyboard buffer normally, or to a pending note once a
 * trap for that function key is on. Notes turn into handler runs only at a poll, made directly or
 * by a service call such as print_text or clear_screen. The tests therefore press keys by hand and
 * poll at chosen moments, recording the order in which handlers run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/keyboard.h"
#include "services/services.h"
#include "tests/facade/fake_platform.h"

namespace scr {
namespace {

using testing_support::f_key;
using testing_support::FakePlatform;

TEST(Keyboard, BufferHoldsSixteenKeysAndDropsTheRest) {
  Keyboard keyboard;
  for (int i = 0; i < 16; ++i) EXPECT_TRUE(keyboard.press(Key::character('a' + i)));
  EXPECT_FALSE(keyboard.has_room());
  EXPECT_FALSE(keyboard.press(Key::character('z')));
  // Keys come out in the order they went in, and the refused 'z' must not have displaced one of
  // them.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(keyboard.take()->ch, 'a' + i);
  EXPECT_FALSE(keyboard.take().has_value());
}

TEST(Keyboard, KeyTextIsOneCharacterOrNulAndScanCode) {
  EXPECT_EQ(Key::character(13).text(), std::string("\r"));
  // The explicit length 2 is needed, since a string built from the bare literal would end at the
  // NUL. 'Q' is character 81, the Page Down scan code.
  EXPECT_EQ(Key::extended(scan::kPageDown).text(), std::string("\0Q", 2));
  EXPECT_EQ(scan::alt_letter('q'), 16);
  EXPECT_EQ(scan::alt_letter('A'), 30);
  EXPECT_EQ(scan::alt_letter('Z'), 44);
  EXPECT_EQ(scan::alt_letter('1'), 0);
}

TEST(Keyboard, FunctionKeyGoesToTheBufferUntilItsTrapIsOn) {
  FakePlatform platform;
  Services s(platform);
  s.keyboard().press(f_key(2));
  EXPECT_EQ(s.read_key(), std::string("\0<", 2));  // NUL and 60
  s.enable_key_trap(2);
  int runs = 0;
  s.set_key_handler(2, [&] { ++runs; });
  s.keyboard().press(f_key(2));
  EXPECT_TRUE(s.keyboard().empty());
  EXPECT_EQ(runs, 0);  // noted, not run: no poll yet
  s.poll();
  EXPECT_EQ(runs, 1);
  // The first poll used up the note, so this one finds nothing to run.
  s.poll();
  EXPECT_EQ(runs, 1);
}

TEST(Traps, OldestPendingKeyRunsFirst) {
  FakePlatform platform;
  Services s(platform);
  std::vector<int> order;
  for (int n : {1, 2}) {
    s.enable_key_trap(n);
    // `n` is captured by value because the handler runs after the loop variable is gone.
    s.set_key_handler(n, [&order, n] { order.push_back(n); });
  }
  s.keyboard().press(f_key(2));
  s.keyboard().press(f_key(1));
  s.poll();
  // F1 was enabled first and has the lower number, so {2, 1} can come only from the order of the
  // presses.
  EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

TEST(Traps, HeldKeyRemembersOnePressAndRunsAgainAfterReturn) {
  FakePlatform platform;
  Services s(platform);
  s.enable_key_trap(1);
  std::vector<int> depth_log;
  int depth = 0;
  s.set_key_handler(1, [&] {
    ++depth;
    depth_log.push_back(depth);
    // Only the first run presses again, otherwise the handler would retrigger itself without end.
    if (depth_log.size() == 1) {
      // Two presses while held: remembered once; a poll inside the handler does not start it.
      s.keyboard().press(f_key(1));
      s.keyboard().press(f_key(1));
      s.print_text("x", LineEnd::Stay);
    }
    --depth;
  });
  s.keyboard().press(f_key(1));
  s.poll();
  // Remembering both presses would give {1, 1, 1}, and starting inside the running handler would
  // give {1, 2}. The single poll above covers both runs, the second starting once depth is back to
  // 0.
  EXPECT_EQ(depth_log, (std::vector<int>{1, 1}));  // twice, never nested
}

TEST(Traps, OtherKeyStartsAtAPollInsideAHandler) {
  FakePlatform platform;
  Services s(platform);
  std::vector<std::string> log;
  s.enable_key_trap(1);
  s.enable_key_trap(2);
  s.set_key_handler(2, [&] { log.push_back("F2"); });
  s.set_key_handler(1, [&] {
    log.push_back("F1 start");
    s.keyboard().press(f_key(2));
    log.push_back("F1 before poll");
    // Only the running key's own trap is held, so F2 may interrupt F1 here. The press alone did
    // not start it, as the log entry before this poll shows.
    s.poll();
    log.push_back("F1 end");
  });
  s.keyboard().press(f_key(1));
  s.poll();
  EXPECT_EQ(log, (std::vector<std::string>{"F1 start", "F1 before poll", "F2", "F1 end"}));
}

TEST(Traps, HandlerNeverStartsInsideAServiceCall) {
  // F2 pressed while a number is typed: its handler runs after input_value has returned.
  FakePlatform platform;
  platform.keys_at(1000, "12");
  platform.key_at(2000, f_key(2));
  platform.keys_at(3000, "\r");
  Services s(platform);
  std::vector<std::string> log;
  s.enable_key_trap(2);
  s.set_key_handler(2, [&] { log.push_back("F2"); });
  // F2 arrives between the digits and Enter. It neither edits the line nor runs its handler during
  // the wait, and stays pending until the poll below.
  const float value = s.input_value("N");
  log.push_back("returned " + std::to_string(static_cast<int>(value)));
  s.poll();
  EXPECT_EQ(log, (std::vector<std::string>{"returned 12", "F2"}));
}

TEST(Traps, EndProgramFromAHandlerEndsTheRun) {
  FakePlatform platform;
  Services s(platform);
  s.enable_key_trap(2);
  s.set_key_handler(2, [&] { s.end_program(); });
  s.keyboard().press(f_key(2));
  try {
    // This call polls, so the pending F2 handler runs within it and ProgramExit passes out through
    // both. If the trap stayed held after that unwinding, the second press below would only be
    // remembered and its poll would not throw.
    s.clear_screen();
    FAIL() << "the handler should have ended the program";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 0);
  }
  // The trap is usable again afterwards (not left held).
  EXPECT_THROW(
      {
        s.keyboard().press(f_key(2));
        s.poll();
      },
      ProgramExit);
}

TEST(Traps, UnsupportedKeyNumbersFail) {
  FakePlatform platform;
  Services s(platform);
  // 0 and 11 lie just outside 1 to 10. Both calls must refuse the number at once rather than leave
  // it to a later poll.
  for (int n : {0, 11, -1}) {
    EXPECT_THROW(s.enable_key_trap(n), IllegalFunctionCall) << n;
    EXPECT_THROW(s.set_key_handler(n, [] {}), IllegalFunctionCall) << n;
  }
}

}  // namespace
}  // namespace scr

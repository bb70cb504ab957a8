#include "script/script_player.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

#include "script/message_text.h"
#include "services/services.h"

namespace scr {

namespace {

int64_t saturating_add(int64_t a, int64_t b) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  return b > kMax - a ? kMax : a + b;
}

// A function key whose trap is on becomes a pending trap, not a key in the buffer.
bool goes_to_trap(const Keyboard& keyboard, Key key) {
  if (!key.is_extended()) return false;
  const int n = key.scan - scan::kF1 + 1;
  return n >= 1 && n <= Keyboard::kTrapKeys && keyboard.trap_on(n);
}

}  // namespace

bool give_key(Keyboard& keyboard, Key key, bool& entered) {
  const bool to_trap = goes_to_trap(keyboard, key);
  if (!to_trap && !keyboard.has_room()) return false;
  if (keyboard.press(key) && !to_trap) entered = true;
  return true;
}

namespace {

// "PROGRAM: script line N", the start of every message about a line.
std::string about_line(const PlayerSettings& settings, int line) {
  const std::string where = "script line " + std::to_string(line);
  return settings.program.empty() ? where : settings.program + ": " + where;
}

// A file that cannot be written ends the run with status 2: a script that asked for a file and
// did not get it must not look like a successful run.
template <typename Write>
void write_file(const PlayerSettings& settings, const ScriptCommand& command, int64_t at_us,
                Write write) {
  try {
    write();
  } catch (const std::runtime_error& e) {
    throw ScriptFailure(about_line(settings, command.line) + ": cannot write " +
                            quoted_for_message(command.path) + ": " + e.what(),
                        at_us);
  }
}

}  // namespace

ScriptPlayer::ScriptPlayer(Script script, SnapshotSink& sink, PlayerSettings settings)
    : script_(std::move(script)), sink_(sink), settings_(std::move(settings)) {
  // Waits at the start only move the first due time.
  while (next_ < script_.commands.size() &&
         script_.commands[next_].kind == ScriptCommand::Kind::Wait) {
    due_us_ = saturating_add(due_us_, script_.commands[next_].wait_us);
    ++next_;
  }
}

int64_t ScriptPlayer::next_due_us() const {
  return done() ? Platform::kForever : due_us_;
}

bool ScriptPlayer::done() const {
  return next_ >= script_.commands.size();
}

void ScriptPlayer::end_of_run_time(int64_t end_us) const {
  for (std::size_t i = next_; i < script_.commands.size(); ++i) {
    const ScriptCommand& command = script_.commands[i];
    if (command.kind == ScriptCommand::Kind::Wait) continue;
    if (i == next_ && waiting_for_room_) {
      throw ScriptFailure(about_line(settings_, command.line) +
                              ": keys still waiting for room in the key buffer when the run time "
                              "(--max-time) ended",
                          end_us);
    }
    throw ScriptFailure(
        about_line(settings_, command.line) + " not reached: the run time (--max-time) ended first",
        end_us);
  }
  throw ProgramExit{0, end_us};
}

void ScriptPlayer::fail_if_lines_left(std::size_t from, int64_t at_us) const {
  // A script that asked for a snapshot or a key after the program's end did not get it: that
  // must not look like a successful run. Waits and a quit ask for nothing the end takes away.
  for (std::size_t i = from; i < script_.commands.size(); ++i) {
    const ScriptCommand& command = script_.commands[i];
    if (command.kind == ScriptCommand::Kind::Quit) return;
    if (command.kind == ScriptCommand::Kind::Wait) continue;
    throw ScriptFailure(
        about_line(settings_, command.line) + " not reached: the program ended first", at_us);
  }
}

void ScriptPlayer::program_ended(int64_t at_us) const {
  fail_if_lines_left(next_, at_us);
}

int64_t ScriptPlayer::play(Services& services, int64_t from, int64_t until, bool wake_on_key) {
  TimedPlayer* const self[] = {this};
  return play_together(self, services, from, until, wake_on_key);
}

int64_t play_together(std::span<TimedPlayer* const> players, Services& services, int64_t from,
                      int64_t until, bool wake_on_key) {
  int64_t at = from;
  for (;;) {
    // What is due by now runs now; then time moves on to the next command's own time.
    bool key_entered = false;
    for (TimedPlayer* player : players) {
      if (player != nullptr && player->run_due(services, at)) key_entered = true;
    }
    if (key_entered && wake_on_key) return at;
    if (at >= until) return at;
    const int64_t due = next_due_of(players);
    at = due > at && due < until ? due : until;
  }
}

int64_t next_due_of(std::span<TimedPlayer* const> players) {
  int64_t due = Platform::kForever;
  for (const TimedPlayer* player : players) {
    if (player != nullptr) due = std::min(due, player->next_due_us());
  }
  return due;
}

bool ScriptPlayer::run_due(Services& services, int64_t time_us) {
  bool key_entered = false;
  while (!done() && due_us_ <= time_us) {
    const ScriptCommand& command = script_.commands[next_];
    switch (command.kind) {
      case ScriptCommand::Kind::Wait:
        due_us_ = saturating_add(due_us_, command.wait_us);
        break;
      case ScriptCommand::Kind::Keys: {
        Keyboard& keyboard = services.keyboard();
        for (; next_key_ < command.keys.size(); ++next_key_) {
          const Key key = command.keys[next_key_];
          if (settings_.escape_quits && key == Key::character(ascii::kEscape)) {
            // Escape ends the program as its own key would: what the script has after it is
            // never reached.
            fail_if_lines_left(next_ + 1, time_us);
            next_ = script_.commands.size();
            throw ProgramExit{0, time_us};
          }
          // Every later key and command waits behind one that waits for room.
          if (!give_key(keyboard, key, key_entered)) {
            waiting_for_room_ = true;
            return key_entered;
          }
        }
        next_key_ = 0;
        waiting_for_room_ = false;
        break;
      }
      case ScriptCommand::Kind::Snap:
      case ScriptCommand::Kind::SnapPage: {
        const Display& display = services.display();
        const int page =
            command.kind == ScriptCommand::Kind::Snap ? display.visible_page() : command.page;
        write_file(settings_, command, time_us,
                   [&] { sink_.snapshot(command, display.bits(page)); });
        break;
      }
      case ScriptCommand::Kind::Text: {
        const int page = services.display().visible_page();
        write_file(settings_, command, time_us,
                   [&] { sink_.text_dump(command, services.text().mirror_text(page)); });
        break;
      }
      case ScriptCommand::Kind::Quit:
        next_ = script_.commands.size();
        throw ProgramExit{0, time_us};
      case ScriptCommand::Kind::Hook:
        if (command.hook) command.hook(services);
        break;
    }
    ++next_;
  }
  return key_entered;
}

}  // namespace scr

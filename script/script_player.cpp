#include "script_player.h"

#include <iostream>
#include <limits>
#include <stdexcept>
#include <utility>

#include "services.h"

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

// A snapshot that cannot be written ends the run with status 2: a script that asked for a file
// and did not get it must not look like a successful run.
[[noreturn]] void fail_to_write(const ScriptCommand& command, const std::string& reason) {
  std::cerr << "script line " << command.line << ": " << reason << '\n';
  throw ProgramExit{2};
}

void write_text(SnapshotSink& sink, const ScriptCommand& command, const std::string& text) {
  try {
    sink.text_dump(command, text);
  } catch (const std::runtime_error& e) {
    fail_to_write(command, e.what());
  }
}

void write_png(SnapshotSink& sink, const ScriptCommand& command, const Display::PageBits& page) {
  try {
    sink.snapshot(command, page);
  } catch (const std::runtime_error& e) {
    fail_to_write(command, e.what());
  }
}

}  // namespace

ScriptPlayer::ScriptPlayer(Script script, SnapshotSink& sink)
    : script_(std::move(script)), sink_(sink) {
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
        while (next_key_ < command.keys.size() && keyboard.has_room()) {
          const Key key = command.keys[next_key_];
          const bool to_trap = goes_to_trap(keyboard, key);
          if (keyboard.press(key) && !to_trap) key_entered = true;
          ++next_key_;
        }
        // The buffer is full: the rest waits for room, and every later command behind it.
        if (next_key_ < command.keys.size()) return key_entered;
        next_key_ = 0;
        break;
      }
      case ScriptCommand::Kind::Snap:
        write_png(sink_, command, services.display().bits(services.display().visible_page()));
        break;
      case ScriptCommand::Kind::SnapPage:
        write_png(sink_, command, services.display().bits(command.page));
        break;
      case ScriptCommand::Kind::Text:
        write_text(sink_, command, services.text().mirror_text(services.display().visible_page()));
        break;
      case ScriptCommand::Kind::Quit:
        next_ = script_.commands.size();
        throw ProgramExit{0};
      case ScriptCommand::Kind::Hook:
        if (command.hook) command.hook(services);
        break;
    }
    ++next_;
  }
  return key_entered;
}

}  // namespace scr

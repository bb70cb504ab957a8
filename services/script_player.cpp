#include "script_player.h"

#include <fstream>
#include <iostream>
#include <limits>
#include <stdexcept>
#include <utility>

#include "png_writer.h"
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

void write_text(const ScriptCommand& command, const std::string& text) {
  std::ofstream out(command.path, std::ios::binary | std::ios::trunc);
  if (out) out << text;
  if (out) out.close();
  if (!out) fail_to_write(command, "cannot write '" + command.path + "'");
}

void write_png(const ScriptCommand& command, const Display::PageBits& page) {
  try {
    write_page_png(page, command.path);
  } catch (const std::runtime_error& e) {
    fail_to_write(command, e.what());
  }
}

}  // namespace

ScriptPlayer::ScriptPlayer(Script script) : script_(std::move(script)) {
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
        write_png(command, services.display().bits(services.display().visible_page()));
        break;
      case ScriptCommand::Kind::SnapPage:
        write_png(command, services.display().bits(command.page));
        break;
      case ScriptCommand::Kind::Text:
        write_text(command, services.text().mirror_text(services.display().visible_page()));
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

#include "platform/common/demo_run.h"

#include <algorithm>
#include <utility>

#include "platform/common/paced_loop.h"
#include "services/keyboard.h"
#include "services/platform.h"

namespace scr {

namespace {

int64_t saturating_add(int64_t a, int64_t b) {
  return a > Platform::kForever - b ? Platform::kForever : a + b;
}

// What the person does that shows someone is there: not the letting go of a key held before (a
// window that loses the focus says so too) nor the process going on after a stop.
bool from_the_person(Control control) {
  switch (control) {
    case Control::FastForwardStop:
    case Control::RewindStop:
    case Control::LetGo:
    case Control::Resumed:
      return false;
    default:
      return true;
  }
}

}  // namespace

DemoKeys demo_keys(const Script& script, bool escape_quits) {
  DemoKeys demo;
  int64_t at = 0;
  // The demo ends at `end_us`, at script line `line`.
  const auto ended_at = [&demo](int64_t end_us, int line) {
    // One that lasts no time would start again for ever without showing anything.
    if (end_us == 0) throw ScriptError(line, "a demo needs a \"wait\": it would last no time");
    demo.length_us = end_us;
    return demo;
  };
  for (const ScriptCommand& command : script.commands) {
    switch (command.kind) {
      case ScriptCommand::Kind::Wait:
        at = saturating_add(at, command.wait_us);
        break;
      case ScriptCommand::Kind::Keys: {
        const auto escape =
            std::find(command.keys.begin(), command.keys.end(), Key::character(ascii::kEscape));
        const auto end = escape_quits ? escape : command.keys.end();
        if (end != command.keys.begin()) {
          demo.keys.push_back({at, std::vector<Key>(command.keys.begin(), end)});
        }
        // Escape ended the program there: so does the demo, rather than the whole run.
        if (end != command.keys.end()) return ended_at(at, command.line);
        break;
      }
      case ScriptCommand::Kind::Quit:
        return ended_at(at, command.line);
      case ScriptCommand::Kind::Snap:
      case ScriptCommand::Kind::SnapPage:
      case ScriptCommand::Kind::Text:
      case ScriptCommand::Kind::Hook:
        throw ScriptError(command.line,
                          "a demo plays only \"wait\", \"key\", \"type\" and \"quit\"");
    }
  }
  return ended_at(at, script.commands.empty() ? 1 : script.commands.back().line);
}

int64_t DemoState::idle_deadline_us() const {
  return person_seen_ ? saturating_add(last_person_us_, idle_us_) : Platform::kForever;
}

std::string DemoState::status(const std::string& run_status) const {
  if (taken_over_) return run_status;
  return (run_status.empty() ? "demo" : "demo, " + run_status) + " \u2014 any key takes over";
}

void PacedLoop::play_demo(DemoKeys keys, int64_t idle_us) {
  // The demo plays as the kept keys ahead of a run gone back to its start do.
  if (!timeline_.can_go_back()) return;
  demo_.emplace(std::move(keys), idle_us);
  timeline_.play_ahead_from_start(demo_->keys().keys, false);
  say_status();
}

void PacedLoop::demo_person(bool takes_over) {
  if (!demo_) return;
  // A key that ends a rewind goes no further: it takes nothing over.
  demo_->person(front_->now_us(), takes_over && state_ != LoopState::Rewinding);
  say_status();
}

void PacedLoop::demo_person(Control control) {
  if (from_the_person(control)) demo_person(false);
}

void PacedLoop::demo_check(int64_t at_us, int64_t real_now) {
  if (demo_ && demo_->due_again(at_us, real_now)) start_demo_again();
}

int64_t PacedLoop::demo_wake() const {
  if (!demo_) return Platform::kForever;
  const int64_t end = demo_->taken_over() ? Platform::kForever
                                          : pacer_.clock().real_time_of(demo_->keys().length_us);
  return std::min(end, demo_->idle_deadline_us());
}

void PacedLoop::demo_on_end(int64_t at_us) {
  // A program that ends before any time has passed would start again for ever, unseen.
  if (!demo_ || at_us <= 0 || ending()) return;
  start_demo_again();
}

// From the start, as the run began: the demo's keys ahead, live at the speed the run started
// with, nothing of the person's run kept (its furthest moment included).
void PacedLoop::start_demo_again() {
  demo_->started();
  timeline_.play_ahead_from_start(demo_->keys().keys, true);
  pacer_.reset_speed(front_->now_us());
  timeline_.ask({0, false});
  go_back();
}

}  // namespace scr

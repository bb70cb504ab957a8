#include "platform/common/loop_state.h"

namespace scr {

namespace {

using State = LoopState;
using Event = LoopEvent;

// Going back, and the program's own end, reach the loop from wherever it is running.
State from_running(State state, Event event) {
  switch (event) {
    case Event::GoBack:
      return State::CatchingUp;
    case Event::ProgramEnded:
      return State::Ended;
    default:
      return state;
  }
}

State from_live(Event event) {
  switch (event) {
    case Event::Pause:
      return State::Paused;
    case Event::FastForward:
      return State::FastForward;
    case Event::Rewind:
      return State::Rewinding;
    default:
      return from_running(State::Live, event);
  }
}

State from_paused(State state, Event event) {
  switch (event) {
    case Event::Resume:
      return State::Live;
    case Event::Step:
      return State::Stepping;
    case Event::StepDone:
      return State::Paused;
    default:
      return from_running(state, event);
  }
}

State from_fast_forward(Event event) {
  switch (event) {
    case Event::FastForwardOff:
      return State::Live;
    case Event::Pause:
      return State::Paused;
    case Event::Rewind:
      return State::Rewinding;
    default:
      return from_running(State::FastForward, event);
  }
}

State from_catching_up(Event event) {
  switch (event) {
    case Event::CaughtUp:
      return State::Live;
    case Event::CaughtUpPaused:
      return State::Paused;
    default:
      return from_running(State::CatchingUp, event);
  }
}

State from_rewinding(Event event) {
  switch (event) {
    case Event::RewindLetGo:
      return State::Live;
    case Event::GoBack:
      return State::CatchingUp;
    default:
      return State::Rewinding;
  }
}

State from_ended(Event event) {
  switch (event) {
    case Event::Rewind:
      return State::Rewinding;
    case Event::GoBack:
      return State::CatchingUp;
    default:
      return State::Ended;
  }
}

}  // namespace

LoopState next_state(LoopState state, LoopEvent event) {
  switch (state) {
    case State::Live:
      return from_live(event);
    case State::Paused:
      // A step's end in a pause without one changes nothing.
      return event == Event::StepDone ? state : from_paused(state, event);
    case State::Stepping:
      return from_paused(state, event);
    case State::FastForward:
      return from_fast_forward(event);
    case State::CatchingUp:
      return from_catching_up(event);
    case State::Rewinding:
      return from_rewinding(event);
    case State::Ended:
      return from_ended(event);
  }
  return state;
}

std::string_view state_name(LoopState state) {
  switch (state) {
    case State::Live:
      return "live";
    case State::Paused:
      return "paused";
    case State::Stepping:
      return "stepping";
    case State::FastForward:
      return "fast-forward";
    case State::CatchingUp:
      return "catching up";
    case State::Rewinding:
      return "rewinding";
    case State::Ended:
      return "ended";
  }
  return "?";
}

}  // namespace scr

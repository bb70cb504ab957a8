// The states of the real-time loop (paced_loop.h) and what moves it from one to another. The
// diagram, in words (an event not named under a state leaves it where it is):
//
//   Live         program time paced by the real clock.
//                  Pause → Paused (→ Stepping a microsecond first, where no time of the wait has
//                  passed yet); FastForward → FastForward; Rewind → Rewinding;
//                  GoBack → CatchingUp; ProgramEnded → Ended.
//   Paused       program time stands still; keys wait in the buffer for the program.
//                  Resume → Live; Step → Stepping; GoBack → CatchingUp (a step back, a seek
//                  back); ProgramEnded → Ended.
//   Stepping     paused, with program time still to pass at full speed (a frame on, a seek
//                  forward). StepDone → Paused; Resume → Live; Step → Stepping (further);
//                  GoBack → CatchingUp; ProgramEnded → Ended.
//   FastForward  program time as fast as its rate, which doubles while held and the machine
//                  keeps up. FastForwardOff → Live; Pause → Paused; Rewind → Rewinding;
//                  GoBack → CatchingUp; ProgramEnded → Ended.
//   CatchingUp   the program run afresh at full speed, unseen, up to the moment gone back to (or
//                  --start-at). CaughtUp → Live; CaughtUpPaused → Paused; GoBack → CatchingUp;
//                  ProgramEnded → Ended (the end comes first: it is seen there).
//   Rewinding    the program stands still while pictures of its past are shown.
//                  RewindLetGo → Live (the loop then goes back to the moment shown, if any);
//                  GoBack → CatchingUp.
//   Ended        the program has ended itself; its last picture is held with a note until a key
//                  closes it. Rewind → Rewinding; GoBack → CatchingUp.
//
// After a rewind let go without a picture of the past shown, a held end is held again
// (ProgramEnded from Live).
#pragma once

#include <string_view>

namespace scr {

enum class LoopState {
  Live,
  Paused,
  Stepping,
  FastForward,
  CatchingUp,
  Rewinding,
  Ended,
};

enum class LoopEvent {
  Pause,
  Resume,
  Step,
  StepDone,
  FastForward,
  FastForwardOff,
  Rewind,
  RewindLetGo,
  GoBack,
  CaughtUp,
  CaughtUpPaused,
  ProgramEnded,
};

// Where `event` takes the loop from `state`; `state` itself where it means nothing there.
LoopState next_state(LoopState state, LoopEvent event);

// Program time stands still, by the person's pause or a step's end.
constexpr bool is_paused(LoopState state) {
  return state == LoopState::Paused || state == LoopState::Stepping;
}

// Its name, for messages and tests.
std::string_view state_name(LoopState state);

}  // namespace scr

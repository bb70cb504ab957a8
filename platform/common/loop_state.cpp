/*
 * Keeps the loop's moves as a table of state, event and new state, which next_state() searches for
 * the pair it is given. Nothing here remembers the current state: the caller passes it in and
 * stores what comes back, so a result that is dropped means no move was made.
 */
#include "platform/common/loop_state.h"

#include <iterator>

namespace scr {

namespace {

using State = LoopState;
using Event = LoopEvent;

struct Move {
  State from;
  Event event;
  State to;
};

// The diagram of loop_state.h; any other event leaves the state as it is.
constexpr Move kMoves[] = {
    {State::Live, Event::Pause, State::Paused},
    {State::Live, Event::FastForward, State::FastForward},
    {State::Live, Event::Rewind, State::Rewinding},
    {State::Live, Event::GoBack, State::CatchingUp},
    {State::Live, Event::ProgramEnded, State::Ended},

    {State::Paused, Event::Resume, State::Live},
    {State::Paused, Event::Step, State::Stepping},
    {State::Paused, Event::GoBack, State::CatchingUp},
    {State::Paused, Event::ProgramEnded, State::Ended},

    {State::Stepping, Event::StepDone, State::Paused},
    {State::Stepping, Event::Resume, State::Live},
    {State::Stepping, Event::GoBack, State::CatchingUp},
    {State::Stepping, Event::ProgramEnded, State::Ended},

    {State::FastForward, Event::FastForwardOff, State::Live},
    {State::FastForward, Event::Pause, State::Paused},
    {State::FastForward, Event::Rewind, State::Rewinding},
    {State::FastForward, Event::GoBack, State::CatchingUp},
    {State::FastForward, Event::ProgramEnded, State::Ended},

    {State::CatchingUp, Event::CaughtUp, State::Live},
    {State::CatchingUp, Event::CaughtUpPaused, State::Paused},
    {State::CatchingUp, Event::GoBack, State::CatchingUp},
    {State::CatchingUp, Event::ProgramEnded, State::Ended},

    {State::Rewinding, Event::RewindLetGo, State::Live},
    {State::Rewinding, Event::GoBack, State::CatchingUp},

    {State::Ended, Event::Rewind, State::Rewinding},
    {State::Ended, Event::GoBack, State::CatchingUp},
};

// Indexed by the enum's value, so the names must stand in the order of LoopState. The assert below
// checks only their number, and relies on Ended being the last state.
constexpr const char* kNames[] = {"live",        "paused",    "stepping", "fast-forward",
                                  "catching up", "rewinding", "ended"};
static_assert(std::size(kNames) == static_cast<std::size_t>(State::Ended) + 1);

}  // namespace

LoopState next_state(LoopState state, LoopEvent event) {
  // The first matching row wins, so a second row for the same pair would have no effect. Paused
  // with Step gives Stepping; Stepping with Step finds no row and stays Stepping.
  for (const Move& move : kMoves) {
    if (move.from == state && move.event == event) return move.to;
  }
  return state;
}

std::string_view state_name(LoopState state) {
  return kNames[static_cast<std::size_t>(state)];
}

}  // namespace scr

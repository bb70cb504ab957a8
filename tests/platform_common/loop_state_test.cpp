// The loop's states and what moves it between them: every move the diagram names, and no other.
#include "platform/common/loop_state.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace scr {
namespace {

using S = LoopState;
using E = LoopEvent;

// One row of the transition table: `event` arriving in state `from` must lead to `to`, so {Paused,
// Step, Stepping} expects next_state(Paused, Step) to give Stepping.
struct Move {
  S from;
  E event;
  S to;
};

// The diagram of loop_state.h, move by move.
const Move kMoves[] = {
    {S::Live, E::Pause, S::Paused},
    {S::Live, E::FastForward, S::FastForward},
    {S::Live, E::Rewind, S::Rewinding},
    {S::Live, E::GoBack, S::CatchingUp},
    {S::Live, E::ProgramEnded, S::Ended},
    {S::Paused, E::Resume, S::Live},
    {S::Paused, E::Step, S::Stepping},
    {S::Paused, E::GoBack, S::CatchingUp},
    {S::Paused, E::ProgramEnded, S::Ended},
    {S::Stepping, E::StepDone, S::Paused},
    {S::Stepping, E::Resume, S::Live},
    {S::Stepping, E::GoBack, S::CatchingUp},
    {S::Stepping, E::ProgramEnded, S::Ended},
    {S::FastForward, E::FastForwardOff, S::Live},
    {S::FastForward, E::Pause, S::Paused},
    {S::FastForward, E::Rewind, S::Rewinding},
    {S::FastForward, E::GoBack, S::CatchingUp},
    {S::FastForward, E::ProgramEnded, S::Ended},
    {S::CatchingUp, E::CaughtUp, S::Live},
    {S::CatchingUp, E::CaughtUpPaused, S::Paused},
    {S::CatchingUp, E::ProgramEnded, S::Ended},
    {S::Rewinding, E::RewindLetGo, S::Live},
    {S::Rewinding, E::GoBack, S::CatchingUp},
    {S::Ended, E::Rewind, S::Rewinding},
    {S::Ended, E::GoBack, S::CatchingUp},
};

// Kept by hand beside the enum: a state missing here is never tried in the search for unnamed
// moves, and the test would still pass.
constexpr S kStates[] = {S::Live,       S::Paused,    S::Stepping, S::FastForward,
                         S::CatchingUp, S::Rewinding, S::Ended};
// The same holds for events; 7 states by 12 events make 84 pairs to account for.
constexpr E kEvents[] = {E::Pause,       E::Resume,         E::Step,           E::StepDone,
                         E::FastForward, E::FastForwardOff, E::Rewind,         E::RewindLetGo,
                         E::GoBack,      E::CaughtUp,       E::CaughtUpPaused, E::ProgramEnded};

TEST(LoopState, EveryMoveOfTheDiagramAndNoOther) {
  std::set<std::pair<S, E>> named;
  for (const Move& m : kMoves) {
    EXPECT_EQ(next_state(m.from, m.event), m.to)
        << state_name(m.from) << " on event " << static_cast<int>(m.event);
    // Only the pair is kept, since the target was checked just above; the loops below use the set
    // to tell named moves from the rest.
    named.insert({m.from, m.event});
  }
  // Going back again while catching up starts the catching up afresh: the same state.
  named.insert({S::CatchingUp, E::GoBack});
  EXPECT_EQ(next_state(S::CatchingUp, E::GoBack), S::CatchingUp);
  for (const S state : kStates) {
    for (const E event : kEvents) {
      // The 25 rows and the one pair added by hand are skipped, which leaves 58 pairs.
      if (named.contains({state, event})) continue;
      // An event with no move from a state must leave it unchanged: ProgramEnded while Rewinding
      // stays Rewinding.
      EXPECT_EQ(next_state(state, event), state)
          << state_name(state) << " moved on event " << static_cast<int>(event);
    }
  }
}

}  // namespace
}  // namespace scr

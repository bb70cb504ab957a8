// Going back in a run needs no saved state: runs are deterministic (the same keys at the same
// program times give the same pixels), so the program is run again from its start with the kept
// keys, as fast as the machine allows, up to the moment wanted.
#pragma once

#include <cstdint>
#include <functional>

#include "script/script.h"
#include "services/display.h"

namespace scr {

class Services;

// Runs the program on fresh services as the runner runs it (its failures included).
using ProgramRun = std::function<void(Services&)>;

// Thrown by the loop to end the program's run where it is, so that the runner starts it afresh
// and the loop brings it to the moment the person went back to. Not a ProgramExit (the run goes
// on) and not a std::exception (nothing that reports failures may take it for one).
struct RunRestart {};

// The picture a replay showed through a wait, from program time `from_us` to `to_us`.
using PictureSeen = std::function<void(const Display& display, int64_t from_us, int64_t to_us)>;

// Runs the program from program time 0 up to `until_us` with `keys` (waits and key commands),
// telling `seen` of every wait.
void replay(const ProgramRun& run, const Script& keys, int64_t until_us, const PictureSeen& seen);

}  // namespace scr

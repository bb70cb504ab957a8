// The running program's own icon, its mark drawn at build time (packaging/icons):
// each program's executable is linked with its own.
#pragma once

#include "platform/common/program_icon.h"

namespace scr {

extern const ProgramIcon kBuiltIcon;

}  // namespace scr

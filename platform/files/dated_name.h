// Dated names (platform/common/dated_name.h) for files in the current folder.
#pragma once

#include <string>
#include <string_view>

#include "platform/common/dated_name.h"

namespace scr {

// The first such name for the present second that no file has yet. Throws std::runtime_error
// when there is none.
std::string unused_dated_name(std::string_view command, std::string_view extension);

}  // namespace scr

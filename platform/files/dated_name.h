// Dated names (platform/common/dated_name.h) for files a user asks for with a key (screenshots,
// recordings), in a folder.
#pragma once

#include <string>
#include <string_view>

#include "platform/common/dated_name.h"

namespace scr {

// The first such name in `folder` for the present second that no file has yet, as the folder's
// path, "/" and the name. Throws std::runtime_error when there is none.
std::string unused_dated_name(std::string_view folder, std::string_view command,
                              std::string_view extension);

}  // namespace scr

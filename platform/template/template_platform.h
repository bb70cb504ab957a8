// The template backend: where a new backend starts (template_platform.cpp).
#pragma once

#include <memory>

#include "platform/common/backend.h"
#include "services/platform.h"

namespace scr {

std::unique_ptr<Platform> make_template_platform(BackendContext context);

}  // namespace scr

/*
 * Sets the two limits that due() checks; whichever is reached first calls for a look.
 */
#include "platform/common/look_schedule.h"

#include "platform/common/real_time_map.h"
#include "services/platform.h"

namespace scr {

void LookSchedule::looked(int64_t real_now_us, int64_t program_us) {
  next_real_us_ = real_now_us + kRealUs;
  // Testing by subtraction keeps the sum from passing kForever.
  next_program_us_ = program_us > Platform::kForever - kFastForwardLookUs
                         ? Platform::kForever
                         : program_us + kFastForwardLookUs;
}

void LookSchedule::restart_program_time() {
  next_program_us_ = kFastForwardLookUs;
}

}  // namespace scr

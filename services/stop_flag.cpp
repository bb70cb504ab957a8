// The stop flag every platform checks where program time passes. It lives with the platform
// interface, below the platforms, so that any of them (and the runner's signal handlers) can use
// it without knowing about the others.
#include <atomic>

#include "services/platform.h"

namespace scr {

namespace {
// Written from a signal handler, so it must be lock-free.
std::atomic<bool> g_stop{false};
static_assert(std::atomic<bool>::is_always_lock_free);
}  // namespace

void request_stop() {
  g_stop.store(true, std::memory_order_relaxed);
}
bool stop_requested() {
  return g_stop.load(std::memory_order_relaxed);
}

}  // namespace scr

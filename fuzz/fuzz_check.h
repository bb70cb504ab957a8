// What every harness shares: a failed property stops the run the way a sanitizer does, so
// libFuzzer keeps the input as a crash.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <streambuf>

namespace scr::fuzz {

[[noreturn]] inline void property_failed(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: property failed: %s\n", file, line, what);
  std::abort();
}

// Messages a run writes (failures, "Hit any key") are not what the harness looks at.
class NullStream : public std::ostream {
 public:
  NullStream() : std::ostream(&buffer_) {}

 private:
  struct Discard : std::streambuf {
    int overflow(int c) override { return c; }
  };
  Discard buffer_;
};

}  // namespace scr::fuzz

#define FUZZ_CHECK(condition) \
  ((condition) ? void(0) : ::scr::fuzz::property_failed(#condition, __FILE__, __LINE__))

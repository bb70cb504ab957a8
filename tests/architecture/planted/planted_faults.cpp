// Not built: each line below breaks one of the rules check_program_rules.cmake enforces, and its
// test expects every one of them reported.
#include <chrono>
#include <random>

namespace planted {

int counter() {
  static int calls = 0;
  return ++calls;
}

thread_local int last = 0;

int roll() { return std::rand(); }

void run() {
  try {
    counter();
  } catch (...) {
  }
}

// Kept, and not reported: constants, functions, casts and comments that name static or catch (...).
static constexpr int kLimit = 3;
static const char* const kName = "planted";
static int twice(int n);
int cast(double d) { return static_cast<int>(d); }

}  // namespace planted

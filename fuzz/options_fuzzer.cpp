// The command line and the page's parameters: the input is the argument list, arguments separated
// by NUL bytes. A list is either refused with a message or gives options within their ranges.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/common/picture_layout.h"
#include "runner/options.h"

namespace {

// Either refused with a message or options within their ranges; says which.
bool check(const std::vector<std::string_view>& args, scr::Host host) {
  using namespace scr;
  Options options;
  try {
    options = parse_options(args, host);
  } catch (const OptionError& e) {
    // One line that names what is wrong, however long or strange the arguments: each quoted
    // argument is cut to 80 characters, escaped where it is not printable.
    const std::string_view message = e.what();
    FUZZ_CHECK(!message.empty() && message.size() <= 1000);
    FUZZ_CHECK(fuzz::safe_for_terminal(message));
    return false;
  }
  if (options.max_time_s) {
    FUZZ_CHECK(std::isfinite(*options.max_time_s));
    FUZZ_CHECK(*options.max_time_s >= 0 && *options.max_time_s <= kMaxTimeLimitS);
    FUZZ_CHECK(!std::signbit(*options.max_time_s));  // "-0" is 0
    // Any limit the options take is a time the clock can hold.
    FUZZ_CHECK(max_time_us(options) >= 0);
  }
  if (options.start_at_s) {
    FUZZ_CHECK(*options.start_at_s >= 0 && *options.start_at_s <= kMaxTimeLimitS);
    FUZZ_CHECK(!std::signbit(*options.start_at_s));
  }
  FUZZ_CHECK(std::isfinite(options.speed) && options.speed >= kMinSpeed &&
             options.speed <= kMaxSpeed);
  if (options.scale) FUZZ_CHECK(*options.scale >= 1 && *options.scale <= kMaxScale);
  for (const auto& path : {options.script_path, options.record_path, options.record_keys_path})
    if (path) FUZZ_CHECK(!path->empty());
  // The page has none of the native front ends' options.
  if (host == Host::Page) {
    FUZZ_CHECK(!options.terminal && !options.bell && !options.fullscreen && !options.script_path &&
               !options.record_path && !options.record_keys_path && !options.save_settings);
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> args;
  for (std::size_t from = 0; from < input.size();) {
    std::size_t end = input.find('\0', from);
    if (end == std::string_view::npos) end = input.size();
    args.push_back(input.substr(from, end - from));
    from = end + 1;
  }
  const bool native = check(args, scr::Host::Native);
  // What the page takes is a command line the native programs take too.
  if (check(args, scr::Host::Page)) FUZZ_CHECK(native);
  return 0;
}

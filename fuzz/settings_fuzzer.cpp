// The kept settings file: the input is its text. It is either refused with one fault naming a
// line of it, leaving the options as they were, or gives a presentation within its ranges, that
// the text written of it reads back as, and changes nothing a program sees.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "platform/common/picture_layout.h"
#include "runner/saved_settings.h"

namespace {

scr::Options start() {
  scr::Options o;
  o.phosphor = scr::Phosphor::Green;
  o.scaling = scr::Scaling::Fit;
  o.scale = 2;
  o.fullscreen = true;
  o.speed = 4;  // not a setting
  o.headless = true;
  return o;
}

bool same_presentation(const scr::Options& a, const scr::Options& b) {
  return a.phosphor == b.phosphor && a.scaling == b.scaling && a.scale == b.scale &&
         a.fullscreen == b.fullscreen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace scr;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Options before = start();
  Options options = before;
  const std::optional<SettingsFault> fault = read_settings_text(text, options);
  FUZZ_CHECK(options.speed == before.speed && options.headless == before.headless &&
             !options.script_path);
  if (fault) {
    const auto lines = static_cast<long>(std::count(text.begin(), text.end(), '\n')) + 1;
    FUZZ_CHECK(fault->line >= 0 && fault->line <= lines);
    FUZZ_CHECK(!fault->what.empty() && fault->what.size() <= 1000);
    FUZZ_CHECK(fuzz::safe_for_terminal(fault->what));
    FUZZ_CHECK(same_presentation(options, before));
    return 0;
  }
  if (options.scale) FUZZ_CHECK(*options.scale >= 1 && *options.scale <= kMaxScale);
  Options again;
  FUZZ_CHECK(!read_settings_text(settings_text(options), again));
  FUZZ_CHECK(same_presentation(again, options));
  return 0;
}

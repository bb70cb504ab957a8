// The kept settings file: the input is its text. It is either refused with one fault naming a
// line of it, leaving the options as they were, or gives a presentation within its ranges, that
// the text written of it reads back as (with a comment after each line too), and changes nothing
// a program sees. A byte-order mark before the text changes nothing.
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

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The text as an editor may leave it: a byte-order mark first, when it had none.
void check_marked_reads_alike(std::string_view text, const std::optional<scr::SettingsFault>& fault,
                              const scr::Options& read) {
  if (text.starts_with(kByteOrderMark) ||
      text.size() + kByteOrderMark.size() > scr::kMaxSettingsBytes)
    return;
  scr::Options marked = start();
  const std::optional<scr::SettingsFault> marked_fault =
      scr::read_settings_text(std::string(kByteOrderMark) + std::string(text), marked);
  FUZZ_CHECK(marked_fault.has_value() == fault.has_value());
  if (fault) FUZZ_CHECK(marked_fault->line == fault->line && marked_fault->what == fault->what);
  FUZZ_CHECK(same_presentation(marked, read));
}

// Each line of `text` with a comment after it, as a person may note why.
std::string with_comments(const std::string& text) {
  std::string commented;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    commented += text.substr(at, end - at) + " # noted\n";
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return commented;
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
    check_marked_reads_alike(text, fault, options);
    return 0;
  }
  check_marked_reads_alike(text, fault, options);
  if (options.scale) FUZZ_CHECK(*options.scale >= 1 && *options.scale <= kMaxScale);
  Options again;
  FUZZ_CHECK(!read_settings_text(settings_text(options), again));
  FUZZ_CHECK(same_presentation(again, options));
  Options commented;
  FUZZ_CHECK(!read_settings_text(with_comments(settings_text(options)), commented));
  FUZZ_CHECK(same_presentation(commented, options));
  return 0;
}

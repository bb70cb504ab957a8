#include "platform/web/page_sink.h"

#include <vector>

#include "platform/common/picture_pixels.h"
#include "platform/web/page_bridge.h"

namespace scr {

namespace {

// RGBA bytes in memory, read as little-endian words: A B G R.
constexpr uint32_t kWhiteRgba = 0xFFFFFFFFu;
constexpr uint32_t kBlackRgba = 0xFF000000u;

}  // namespace

void PageSink::snapshot(const ScriptCommand& command, const Display::PageBits& page) {
  // Lit white and dark black, as the native snapshot files.
  static const PixelLut lut = make_pixel_lut(kWhiteRgba, kBlackRgba);
  std::vector<uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight);
  page_to_pixels(page, lut, pixels.data(), kWidth * 4);
  scr_page_snapshot(command.path.c_str(), pixels.data());
}

void PageSink::text_dump(const ScriptCommand& command, const std::string& text) {
  scr_page_text(command.path.c_str(), text.data(), static_cast<int>(text.size()));
}

}  // namespace scr

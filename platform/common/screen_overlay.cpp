/*
 * Keeps the status, message and help texts and turns them into boxes for a given window size. The
 * setters and expire only change the texts and say whether they differ; layout works out the boxes
 * afresh from them, and draw_overlay paints those boxes on a surface. Times come in from the
 * caller, so a message stays until expire is called late enough.
 */
#include "platform/common/screen_overlay.h"

#include <algorithm>

namespace scr {
namespace {

// Room around the lines, in glyph pixels.
constexpr int kPadding = 4;

OverlayBox box_of(std::vector<std::string> lines, int scale, PixelSize window, bool bottom) {
  const int pad = kPadding * scale;
  std::size_t longest = 0;
  for (const std::string& line : lines) longest = std::max(longest, text_columns(line));
  // Multiplied in 64 bits, so a very long line cannot overflow before the width is cut to the
  // window's.
  const int64_t text_width = static_cast<int64_t>(longest) * kGlyphWidth * scale;
  const int width = static_cast<int>(std::min<int64_t>(window.width, text_width + 2 * pad));
  const int height = static_cast<int>(std::min<int64_t>(
      window.height, static_cast<int64_t>(lines.size()) * kGlyphHeight * scale + 2 * pad));
  // The band along the bottom spans the window, so that its edge never cuts through the text.
  if (bottom) return {{0, window.height - height, window.width, height}, scale, std::move(lines)};
  return {{(window.width - width) / 2, (window.height - height) / 2, width, height},
          scale,
          std::move(lines)};
}

}  // namespace

bool ScreenOverlay::set_status(std::string_view status) {
  if (status == status_) return false;
  status_ = status;
  return true;
}

bool ScreenOverlay::set_message(std::string_view message, int64_t now_us) {
  // Set before the comparison, so repeating a message extends it although false is returned: shown
  // at 0 and again at 1,500,000, it stays until 3,500,000.
  message_until_us_ = now_us + kMessageUs;
  if (message == message_) return false;
  message_ = message;
  return true;
}

bool ScreenOverlay::expire(int64_t now_us) {
  if (message_.empty() || now_us < message_until_us_) return false;
  message_.clear();
  return true;
}

bool ScreenOverlay::set_help(std::string_view help) {
  if (help == help_) return false;
  help_ = help;
  return true;
}

std::optional<int64_t> ScreenOverlay::message_until_us() const {
  // The old end time remains after a message is cleared, so the text decides whether there is one.
  if (message_.empty()) return std::nullopt;
  return message_until_us_;
}

std::vector<OverlayBox> ScreenOverlay::layout(PixelSize window) const {
  std::vector<OverlayBox> boxes;
  if (window.width <= 0 || window.height <= 0) return boxes;
  const int scale = overlay_scale(window);
  // At least one column, even where the padding takes up the whole width.
  const int columns = std::max(1, (window.width / scale - 2 * kPadding) / kGlyphWidth);
  if (!help_.empty()) {
    // The help's lines are long: the largest scale at which they fit across and, if they can,
    // down; those that do not fit below are left out.
    std::vector<std::string> lines = wrapped_lines(help_, 1 << 20);
    std::size_t longest = 0;
    for (const std::string& line : lines) longest = std::max(longest, text_columns(line));
    int help_scale = scale;
    // Starts at the overlay's scale and steps down to 1 at the least. The padding is not counted
    // here, so the lines are wrapped again below to the columns left inside it.
    while (help_scale > 1 &&
           (static_cast<int64_t>(longest) * kGlyphWidth * help_scale > window.width ||
            static_cast<int64_t>(lines.size()) * kGlyphHeight * help_scale > window.height)) {
      --help_scale;
    }
    const int help_columns = std::max(1, (window.width / help_scale - 2 * kPadding) / kGlyphWidth);
    lines = wrapped_lines(help_, help_columns);
    const auto room = static_cast<std::size_t>(
        std::max(1, (window.height / help_scale - 2 * kPadding) / kGlyphHeight));
    // Lines are dropped from the end; room is at least 1, so the first one stays.
    if (lines.size() > room) lines.resize(room);
    boxes.push_back(box_of(std::move(lines), help_scale, window, false));
  }
  std::string band = status_;
  // The message goes on a line below the status, or starts the band when there is no status.
  if (!message_.empty()) band.append(band.empty() ? "" : "\n").append(message_);
  // Added after the help, so where the two overlap the band is drawn on top.
  if (!band.empty()) boxes.push_back(box_of(wrapped_lines(band, columns), scale, window, true));
  return boxes;
}

PixelRect overlay_bounds(const std::vector<OverlayBox>& boxes) {
  PixelRect bounds;
  for (const OverlayBox& box : boxes) bounds = bounding_rect(bounds, box.rect);
  return bounds;
}

void draw_overlay(const OverlaySurface& surface, const std::vector<OverlayBox>& boxes,
                  uint32_t colour, uint32_t opaque_mask) {
  for (const OverlayBox& box : boxes) {
    // Works on the pixels already there, so the picture must be on the surface first, and put back
    // before the boxes are drawn again.
    darken(surface, box.rect, opaque_mask);
    const int pad = kPadding * box.scale;
    for (std::size_t i = 0; i < box.lines.size(); ++i) {
      const int y = box.rect.y + pad + static_cast<int>(i) * kGlyphHeight * box.scale;
      draw_text(surface, box.rect.x + pad, y, box.lines[i], box.scale, colour);
    }
  }
}

}  // namespace scr

// What a window shows over the picture, and where: the run's state while it is not plain live
// (the loop's status), a message for a moment after a file is written or a write fails, and the
// help. Kept apart from the picture: a front end draws it on its own surface after the picture,
// and puts the picture back under it when it goes, so that it never reaches the program's pages,
// screenshots or recordings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/overlay_text.h"

namespace scr {

// How long a message stays, in real time.
inline constexpr int64_t kMessageUs = 2'000'000;

// One dark box of lines.
struct OverlayBox {
  PixelRect rect;
  int scale = 1;
  std::vector<std::string> lines;
  friend bool operator==(const OverlayBox&, const OverlayBox&) = default;
};

class ScreenOverlay {
 public:
  // Each returns whether what is shown changed.
  bool set_status(std::string_view status);
  bool set_message(std::string_view message, int64_t now_us);
  // The message goes once its time is over.
  bool expire(int64_t now_us);
  bool set_help(std::string_view help);  // empty: no help
  bool help_shown() const { return !help_.empty(); }
  // When the message goes; none while there is none.
  std::optional<int64_t> message_until_us() const;

  // The boxes on a window of `window` device pixels: status and message in a band along the
  // bottom, the help in a box in the middle (as many of its lines as fit).
  std::vector<OverlayBox> layout(PixelSize window) const;

 private:
  std::string status_;
  std::string message_;
  int64_t message_until_us_ = 0;
  std::string help_;
};

// The smallest rectangle holding every box; empty for none.
PixelRect overlay_bounds(const std::vector<OverlayBox>& boxes);

// Draws the boxes: the picture under each darkened, the lines in `colour` over it.
void draw_overlay(const OverlaySurface& surface, const std::vector<OverlayBox>& boxes,
                  uint32_t colour, uint32_t opaque_mask);

}  // namespace scr

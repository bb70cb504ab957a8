// Page state, point resolution, single pixels and page copies.
#include "services/display.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "services/display_internals.h"

namespace scr {
namespace {

constexpr int32_t kMin16 = std::numeric_limits<int16_t>::min();
constexpr int32_t kMax16 = std::numeric_limits<int16_t>::max();

int16_t saturate16(int64_t v) {
  return static_cast<int16_t>(std::clamp<int64_t>(v, kMin16, kMax16));
}

// Rounds a single-precision coordinate to the nearest pixel, ties to even. NaN has no pixel, so it
// goes far off the screen at the negative limit; anything beyond 16 bits saturates there.
int32_t round_single(float v) {
  if (std::isnan(v)) return kMin16;
  if (v >= static_cast<float>(kMax16)) return kMax16;
  if (v <= static_cast<float>(kMin16)) return kMin16;
  return static_cast<int32_t>(std::nearbyint(v));
}

}  // namespace

Display::Display() {
  scratch_->fill.stack.reserve(256);
}

namespace display_internals {

ScratchBox::ScratchBox() : scratch_(std::make_unique<Scratch>()) {}
ScratchBox::~ScratchBox() = default;
ScratchBox::ScratchBox(const ScratchBox& other)
    : scratch_(std::make_unique<Scratch>(*other.scratch_)) {}
ScratchBox& ScratchBox::operator=(const ScratchBox& other) {
  if (this != &other) *scratch_ = *other.scratch_;
  return *this;
}

}  // namespace display_internals

Display::Wide Display::resolve(Point p) const {
  return resolve_from(p, {last_.x, last_.y});
}

Display::Wide Display::resolve_from(Point p, Wide origin) {
  switch (p.form) {
    case Point::Form::Absolute:
      return {p.x, p.y};
    case Point::Form::Single:
      return {round_single(p.fx), round_single(p.fy)};
    case Point::Form::Relative:
      break;
  }
  // Offsets from a point that may itself be beyond 16 bits: keep the sum in range of int32.
  return {static_cast<int32_t>(std::clamp<int64_t>(int64_t{origin.x} + p.x, -(1 << 20), 1 << 20)),
          static_cast<int32_t>(std::clamp<int64_t>(int64_t{origin.y} + p.y, -(1 << 20), 1 << 20))};
}

void Display::set_last(Wide p) {
  last_ = {saturate16(p.x), saturate16(p.y)};
  pen_valid_ = false;
}

void Display::reset_turtle() {
  turtle_scale_ = 0;
  turtle_angle_.reset();
  turn_cos_ = 256;  // the factors are kept times 256, like the pen
  turn_sin_div_k_ = 0;
  turn_sin_mul_k_ = 0;
  pen_valid_ = false;
}

void Display::reset_drawing_state() {
  last_ = {360, 174};
  drawing_lit_ = true;
  reset_turtle();
}

void Display::select_mode() {
  active_ = 0;
  visible_ = 0;
  reset_drawing_state();
}

void Display::set_pages(std::optional<int> active, std::optional<int> visible) {
  auto valid = [](std::optional<int> page) { return !page || *page == 0 || *page == 1; };
  if (!valid(active) || !valid(visible)) throw IllegalFunctionCall("set_screen");
  if (active) active_ = *active;
  if (visible) visible_ = *visible;
}

void Display::clear_active() {
  active().fill(0);
  touch(active_);
  reset_drawing_state();
}

bool Display::pixel(int page, int x, int y) const {
  if (x < 0 || x >= kWidth || y < 0 || y >= kHeight) return false;
  return (pages_[page & 1][y * kBytesPerRow + (x >> 3)] >> (7 - (x & 7))) & 1;
}

void Display::set_pixel(Point p, int16_t colour) {
  const Wide at = resolve(p);
  set_last(at);
  drawing_lit_ = lit(colour);
  plot(at.x, at.y, drawing_lit_);
  touch(active_);
}

void Display::copy_page(int source, int destination) {
  auto valid = [](int page) { return page == 0 || page == 1; };
  if (!valid(source) || !valid(destination)) throw IllegalFunctionCall("copy_page");
  if (source == destination) return;
  std::memcpy(pages_[destination].data(), pages_[source].data(), sizeof(PageBits));
  touch(destination);
}

}  // namespace scr

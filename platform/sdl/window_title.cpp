#include "platform/sdl/window_title.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

namespace scr {
namespace {

bool whole(double x) {
  return std::isfinite(x) && x >= 1 && x < 1e9 && std::floor(x) == x;
}

}  // namespace

std::string speed_text(double factor) {
  if (whole(factor)) return std::to_string(static_cast<long>(factor));
  if (factor > 0 && whole(1 / factor)) return "1/" + std::to_string(static_cast<long>(1 / factor));
  std::array<char, 32> text{};
  std::snprintf(text.data(), text.size(), "%.4g", factor);
  return text.data();
}

std::string window_title(std::string_view name, bool paused, double factor, bool fast_forward) {
  std::vector<std::string> notes;
  if (paused) notes.emplace_back("paused");
  if (fast_forward && !paused) {
    notes.emplace_back("fast-forward");
  } else if (factor != 1) {
    notes.push_back("speed x" + speed_text(factor));
  }
  std::string title(name);
  for (std::size_t i = 0; i < notes.size(); ++i)
    title.append(i == 0 ? " (" : ", ").append(notes[i]);
  if (!notes.empty()) title.append(")");
  return title;
}

}  // namespace scr

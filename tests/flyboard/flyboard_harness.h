// A FLYBOARD program on the headless platform, and picture helpers for its tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "flyboard/flyboard.h"
#include "platform/headless/headless.h"
#include "script/script.h"
#include "services/display.h"
#include "services/services.h"

namespace flyboard_test {

struct Harness {
  explicit Harness(scr::Script script = {}, double max_time_s = 3600.0)
      : platform(std::move(script), max_time_s), services(platform), program(services) {}

  bool pixel(int page, int x, int y) const { return services.display().pixel(page, x, y); }
  scr::Display::PageBits page(int p) const { return services.display().bits(p); }
  // Text at row, column (from 1) of the page's mirror, `length` characters.
  std::string text_at(int page, int row, int column, int length) const {
    return services.text().mirror_text(page).substr((row - 1) * 81 + (column - 1), length);
  }

  scr::HeadlessPlatform platform;
  scr::Services services;
  flyboard::Flyboard program;
};

struct Pixel {
  int x, y;
  friend bool operator==(Pixel, Pixel) = default;
};

inline bool bit(const scr::Display::PageBits& page, int x, int y) {
  return (page[y * scr::Display::kBytesPerRow + x / 8] >> (7 - x % 8)) & 1;
}

inline std::vector<Pixel> differences(const scr::Display::PageBits& a,
                                      const scr::Display::PageBits& b) {
  std::vector<Pixel> out;
  for (int y = 0; y < scr::kHeight; ++y) {
    for (int x = 0; x < scr::kWidth; ++x) {
      if (bit(a, x, y) != bit(b, x, y)) out.push_back({x, y});
    }
  }
  return out;
}

inline int lit_in(const scr::Display::PageBits& page, int x0, int y0, int x1, int y1) {
  int lit = 0;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) lit += bit(page, x, y);
  }
  return lit;
}

// The cells of the flight readouts: rows 10 and 14 to 16 from column 63 on.
inline bool in_readouts(Pixel p) {
  const int row = p.y / scr::kCellHeight + 1;
  return p.x >= 8 * 62 && p.x < 640 && (row == 10 || (row >= 14 && row <= 16));
}

inline bool near_centre(Pixel p, int cx, int cy) {
  return p.x >= cx - 30 && p.x <= cx + 30 && p.y >= cy - 24 && p.y <= cy + 24;
}

// Every pixel that differs from the picture `before` must be a dot of the track, lie in the
// rectangle around the symbol now on that page, or belong to the readouts.
inline void expect_only_track_symbol_and_readouts(
    const Harness& h, const std::array<scr::Display::PageBits, 2>& before,
    const std::vector<Pixel>& track) {
  for (int page = 0; page < 2; ++page) {
    const int cx = h.program.state().saved_at_x[page], cy = h.program.state().saved_at_y[page];
    for (Pixel p : differences(before[page], h.page(page))) {
      const bool dot = std::find(track.begin(), track.end(), p) != track.end();
      ASSERT_TRUE(dot || near_centre(p, cx, cy) || in_readouts(p))
          << "page " << page << " pixel " << p.x << "," << p.y;
    }
  }
}

inline scr::Key extended(uint8_t scan) {
  return scr::Key::extended(scan);
}
inline scr::Key character(char c) {
  return scr::Key::character(static_cast<uint8_t>(c));
}

}  // namespace flyboard_test

// kitty's graphics as a terminal keeping the image would show them: the whole picture, then the
// changed rectangles written into it, read back with the tests' own reader.
#include "platform/terminal/kitty_graphics.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/terminal/terminal_painter.h"
#include "tests/platform_terminal/kitty_reader.h"
#include "tests/platform_terminal/terminal_picture.h"

namespace scr {
namespace {

using testing_support::expected_picture;
using testing_support::KittyReader;

constexpr SixelColours kAmber{0x000000, 0xFFB000};

Display::PageBits random_page(uint32_t seed) {
  Display::PageBits page{};
  std::mt19937 random(seed);
  for (uint8_t& b : page) b = static_cast<uint8_t>(random());
  return page;
}

TEST(KittyGraphics, TheWholePictureThenItsChangesShowThePage) {
  struct Row {
    int columns, rows;
    PixelSize text_area;
    bool edits;
  };
  for (const Row& row : {Row{100, 50, {1600, 1150}, true}, Row{200, 70, {1204, 914}, true},
                         Row{80, 24, {640, 384}, true}, Row{100, 50, {1600, 1150}, false},
                         Row{200, 70, {1204, 914}, false}}) {
    SCOPED_TRACE(::testing::Message()
                 << row.columns << "x" << row.rows << (row.edits ? " edited" : " placed over"));
    const TerminalGeometry g = terminal_geometry(row.columns, row.rows, row.text_area);
    const ScaleMap map(g.picture);
    auto painter = make_painter(TerminalGraphics::Kitty, {kAmber, true, row.edits});
    const auto shows = [&](const KittyReader& terminal) {
      return terminal.composite(g.picture, g.cell, kAmber.dark_rgb, kAmber.lit_rgb).pixels;
    };
    painter->lay_out(g, {row.columns, row.rows, row.text_area});

    const Display::PageBits first = random_page(1);
    std::string out;
    painter->whole(first, out);
    KittyReader terminal;
    EXPECT_GE(terminal.apply(out), 1);
    ASSERT_EQ(terminal.images().count(kKittyImageId), 1u);
    const testing_support::KittyImage& image = terminal.images().at(kKittyImageId);
    EXPECT_EQ(image.column * g.cell.width, g.picture.x);
    EXPECT_EQ(image.row * g.cell.height, g.picture.y);
    EXPECT_EQ(terminal.indexed(kKittyImageId, kAmber.dark_rgb, kAmber.lit_rgb).pixels,
              expected_picture(first, map).pixels);

    // A few pixels and a band of rows change; the rest stays.
    Display::PageBits second = first;
    for (const int at : {0, 4000, 15659}) second[at] ^= 0x81;
    for (int b = 200 * Display::kBytesPerRow; b < 210 * Display::kBytesPerRow; ++b) second[b] = 0;
    std::string changes;
    painter->changes(first, second, changes);
    terminal.apply(changes);
    if (row.edits) {
      EXPECT_GE(terminal.edits(), 3);
      EXPECT_EQ(terminal.images().size(), 1u);
    } else {
      EXPECT_EQ(terminal.edits(), 0);
      EXPECT_GE(terminal.images().size(), 4u);
    }
    EXPECT_LT(changes.size(), out.size());
    EXPECT_EQ(shows(terminal), expected_picture(second, map).pixels);

    // Nothing changed, nothing sent.
    std::string none;
    painter->changes(second, second, none);
    EXPECT_EQ(none, "");

    terminal.apply(painter->put_away());
    EXPECT_EQ(terminal.images().size(), 0u);
  }
}

// Placed over the picture, changes never pile up: however many frames change it, the terminal
// keeps a bounded number of images, and they show the page.
TEST(KittyGraphics, ImagesPlacedOverThePictureStayFew) {
  const TerminalGeometry g = terminal_geometry(100, 50, {1600, 1150});
  const ScaleMap map(g.picture);
  auto painter = make_painter(TerminalGraphics::Kitty, {kAmber, true, false});
  painter->lay_out(g, {100, 50, {1600, 1150}});
  Display::PageBits page = random_page(4);
  std::string out;
  painter->whole(page, out);
  KittyReader terminal;
  terminal.apply(out);
  std::mt19937 random(5);
  std::size_t most = 0;
  for (std::size_t frame = 0; frame < 2 * kMaxKittyOverlays; ++frame) {
    const Display::PageBits before = page;
    for (int i = 0; i < 3; ++i) page[random() % page.size()] ^= static_cast<uint8_t>(random() | 1);
    out.clear();
    painter->changes(before, page, out);
    terminal.apply(out);
    most = std::max(most, terminal.images().size());
  }
  // The picture, the overlays, and the one over them all for a moment.
  EXPECT_LE(most, kMaxKittyOverlays + 2);
  EXPECT_EQ(terminal.composite(g.picture, g.cell, kAmber.dark_rgb, kAmber.lit_rgb).pixels,
            expected_picture(page, map).pixels);
  // A whole picture again takes them all away first.
  out.clear();
  painter->whole(page, out);
  terminal.apply(out);
  EXPECT_EQ(terminal.images().size(), 1u);
}

// A new whole picture replaces the image rather than adding one.
TEST(KittyGraphics, AWholePictureAgainReplacesTheImage) {
  const TerminalGeometry g = terminal_geometry(100, 50, {1600, 1150});
  auto painter = make_painter(TerminalGraphics::Kitty, {kAmber, true});
  painter->lay_out(g, {100, 50, {1600, 1150}});
  std::string out;
  painter->whole(random_page(1), out);
  painter->whole(random_page(2), out);
  KittyReader terminal;
  terminal.apply(out);
  EXPECT_EQ(terminal.images().size(), 1u);
  EXPECT_EQ(terminal.indexed(kKittyImageId, kAmber.dark_rgb, kAmber.lit_rgb).pixels,
            expected_picture(random_page(2), ScaleMap(g.picture)).pixels);
}

}  // namespace
}  // namespace scr

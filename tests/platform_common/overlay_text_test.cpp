#include "platform/common/overlay_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "services/font.h"

namespace scr {
namespace {

// The run's words are UTF-8 ("▶▶ 32 ×", "◀◀ 1:23.4", "has ended — …"); a byte that starts no
// character is Latin-1, as the screen's own text is.
TEST(OverlayText, CharactersAreUtf8AndStrayBytesLatin1) {
  struct Case {
    std::string text;
    char32_t code;
    std::size_t bytes;
  };
  for (const Case& c :
       {Case{"a", U'a', 1}, Case{"\xC3\xA9", U'\u00E9', 2}, Case{"\xE2\x96\xB6", U'\u25B6', 3},
        Case{"\xF0\x9F\x9B\xA9", 0x1F6E9, 4}, Case{"\xE9t\xE9", 0xE9, 1},  // Latin-1 é
        Case{"\xE2\x96", 0xE2, 1},                                         // cut short
        Case{"\xC0\x80", 0xC0, 1},                                         // overlong
        Case{"\xED\xA0\x80", 0xED, 1},                                     // a surrogate
        Case{"\xF4\x90\x80\x80", 0xF4, 1}})                                // past U+10FFFF
  {
    const TextCharacter got = first_character(c.text);
    EXPECT_EQ(got.code, c.code) << c.text;
    EXPECT_EQ(got.bytes, c.bytes) << c.text;
  }
  EXPECT_EQ(text_columns("\xE2\x96\xB6\xE2\x96\xB6 32 \xC3\x97"), 7u);
}

TEST(OverlayText, LongLinesAreCutBetweenCharacters) {
  std::string triangles;
  for (int i = 0; i < 10; ++i) triangles += "\xE2\x96\xB6";
  const std::vector<std::string> lines = wrapped_lines(triangles, 4);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(text_columns(lines[0]), 4u);
  EXPECT_EQ(text_columns(lines[1]), 4u);
  EXPECT_EQ(lines[2], "\xE2\x96\xB6\xE2\x96\xB6");
  // A blank in the second half is still where a line is cut.
  EXPECT_EQ(wrapped_lines("\xE2\x97\x80\xE2\x97\x80 1:23.4 rewinding", 12),
            (std::vector<std::string>{"\xE2\x97\x80\xE2\x97\x80 1:23.4 ", "rewinding"}));
}

// Each character is drawn as one glyph: the triangles as triangles, not as the Latin-1 glyphs
// of their three bytes.
TEST(OverlayText, EachCharacterIsOneCellOfItsOwnGlyph) {
  constexpr int kWidth = 8 * 4;
  std::vector<uint32_t> pixels(kWidth * kGlyphHeight, 0);
  const OverlaySurface surface{pixels.data(), kWidth * 4, {kWidth, kGlyphHeight}};
  draw_text(surface, 0, 0, "\xE2\x96\xB6\xE2\x97\x80\xE2\x80\x94\xC3\x97", 1, 1);
  const char32_t codes[] = {U'\u25B6', U'\u25C0', U'\u2014', U'\u00D7'};
  for (int cell = 0; cell < 4; ++cell) {
    const auto& glyph = overlay_glyph(codes[cell]);
    for (int y = 0; y < kGlyphHeight; ++y) {
      for (int x = 0; x < 8; ++x) {
        const bool lit = (glyph[static_cast<std::size_t>(y)] & (0x80 >> x)) != 0;
        EXPECT_EQ(pixels[static_cast<std::size_t>(y * kWidth + cell * 8 + x)], lit ? 1u : 0u)
            << "cell " << cell << " at " << x << "," << y;
      }
    }
  }
  EXPECT_NE(overlay_glyph(U'\u25B6'), overlay_glyph(U'\u25C0'));
  EXPECT_NE(overlay_glyph(U'\u25B6'), kGlyphTable[static_cast<unsigned char>('?')]);
  EXPECT_EQ(overlay_glyph(0x1F6E9), kGlyphTable[static_cast<unsigned char>('?')]);
}

}  // namespace
}  // namespace scr

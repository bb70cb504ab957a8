// The console-font converter on small hand-made fonts, and the glyph table built from the real
// font.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "services/font.h"

#define PSF_TO_TABLE_NO_MAIN
#include "services/font_tool/psf_to_table.cpp"

namespace {

using Bytes = std::vector<uint8_t>;

void put_le32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Glyph g is filled with the byte g + 1, so a table entry shows which glyph it came from.
void put_glyphs(Bytes& b, int count) {
  for (int g = 0; g < count; ++g) b.insert(b.end(), 14, static_cast<uint8_t>(g + 1));
}

// The Unicode entries of the fixture fonts, glyph by glyph.
//   glyph 0: 'A' and A-diaeresis (0xC4)     glyph 1: 'A' again (the first glyph keeps it)
//   glyph 2: BEL (a control code)          glyph 3: a combining sequence 'B' + U+0301 only
//   glyph 4: U+2500, outside Latin-1       glyph 5: 0x85, a C1 control code
//   glyph 6: 'B' after a U+0400            the rest: nothing
const std::vector<std::vector<uint32_t>> kSingles = {{0x41, 0xC4}, {0x41}, {0x07},       {},
                                                     {0x2500},     {0x85}, {0x400, 0x42}};

Bytes psf1(int count = 256) {
  Bytes b = {0x36, 0x04, static_cast<uint8_t>(count == 512 ? 0x03 : 0x02), 14};
  put_glyphs(b, count);
  auto put16 = [&b](uint32_t u) {
    b.push_back(static_cast<uint8_t>(u));
    b.push_back(static_cast<uint8_t>(u >> 8));
  };
  for (int g = 0; g < count; ++g) {
    if (g < static_cast<int>(kSingles.size())) {
      for (uint32_t u : kSingles[g]) put16(u);
    }
    if (g == 3) put16(0xFFFE), put16(0x42), put16(0x301);
    put16(0xFFFF);
  }
  return b;
}

void put_utf8(Bytes& b, uint32_t u) {
  if (u < 0x80) {
    b.push_back(static_cast<uint8_t>(u));
  } else if (u < 0x800) {
    b.push_back(static_cast<uint8_t>(0xC0 | u >> 6));
    b.push_back(static_cast<uint8_t>(0x80 | (u & 0x3F)));
  } else {
    b.push_back(static_cast<uint8_t>(0xE0 | u >> 12));
    b.push_back(static_cast<uint8_t>(0x80 | (u >> 6 & 0x3F)));
    b.push_back(static_cast<uint8_t>(0x80 | (u & 0x3F)));
  }
}

Bytes psf2(int count = 10, uint32_t width = 8, uint32_t height = 14, uint32_t flags = 1) {
  Bytes b = {0x72, 0xB5, 0x4A, 0x86};
  put_le32(b, 0);      // version
  put_le32(b, 32);     // header size
  put_le32(b, flags);  // 1: has a Unicode table
  put_le32(b, static_cast<uint32_t>(count));
  put_le32(b, height * ((width + 7) / 8));
  put_le32(b, height);
  put_le32(b, width);
  put_glyphs(b, count);
  for (int g = 0; g < count; ++g) {
    if (g < static_cast<int>(kSingles.size())) {
      for (uint32_t u : kSingles[g]) put_utf8(b, u);
    }
    if (g == 3) b.push_back(0xFE), put_utf8(b, 0x42), put_utf8(b, 0x301);
    b.push_back(0xFF);
  }
  return b;
}

uint8_t source_glyph(const psf::Latin1Table& t, int ch) {
  return t[static_cast<size_t>(ch)][0];
}

TEST(FontConverter, MapsLatin1CodesThroughTheUnicodeTableInBothFormats) {
  for (const Bytes& font : {psf1(), psf1(512), psf2()}) {
    const psf::Latin1Table t = psf::latin1_table(psf::parse(font));
    EXPECT_EQ(source_glyph(t, 'A'), 1);  // first glyph claiming 'A' wins
    EXPECT_EQ(source_glyph(t, 0xC4), 1);
    EXPECT_EQ(source_glyph(t, 'B'), 7);   // not from the combining sequence of glyph 3
    EXPECT_EQ(source_glyph(t, 0x07), 0);  // control codes stay blank
    EXPECT_EQ(source_glyph(t, 0x85), 0);
    EXPECT_EQ(source_glyph(t, 'C'), 0);  // missing characters stay blank
    for (int row = 0; row < 14; ++row) EXPECT_EQ(t['A'][static_cast<size_t>(row)], 1);
  }
}

TEST(FontConverter, RejectsMalformedAndWrongSizeFonts) {
  Bytes truncated_bitmaps = psf1();
  truncated_bitmaps.resize(4 + 100 * 14);
  Bytes truncated_table = psf1();
  truncated_table.resize(truncated_table.size() - 1);
  Bytes psf1_16 = psf1();
  psf1_16[3] = 16;
  Bytes psf1_no_table = psf1();
  psf1_no_table[2] = 0x00;
  Bytes bad_utf8 = psf2();
  bad_utf8[32 + 10 * 14] = 0xC3;  // lead byte of 'A's entry followed by a non-continuation
  bad_utf8[32 + 10 * 14 + 1] = 0x41;
  Bytes psf2_short_header = psf2();
  psf2_short_header.resize(20);
  struct Case {
    const char* name;
    Bytes bytes;
    const char* message_part;
  };
  const Case cases[] = {
      {"empty", {}, "magic"},
      {"not a font", {'h', 'e', 'l', 'l', 'o'}, "magic"},
      {"bitmaps cut short", truncated_bitmaps, "glyph bitmaps"},
      {"table cut short", truncated_table, "Unicode table"},
      {"8 x 16 version 1", psf1_16, "8 x 16"},
      {"version 1 without table", psf1_no_table, "no Unicode table"},
      {"9 pixels wide", psf2(10, 9, 14), "9 x 14"},
      {"8 x 16 version 2", psf2(10, 8, 16), "8 x 16"},
      {"version 2 without table", psf2(10, 8, 14, 0), "no Unicode table"},
      {"no glyphs", psf2(0), "no glyphs"},
      {"bad UTF-8", bad_utf8, "UTF-8"},
      {"header cut short", psf2_short_header, "header"},
  };
  for (const Case& c : cases) {
    try {
      psf::parse(c.bytes);
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const psf::FontError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message_part), std::string::npos)
          << c.name << ": " << e.what();
    }
  }
}

TEST(FontConverter, SourceHoldsEveryGlyphByte) {
  psf::Latin1Table t{};
  t['A'] = {0x18, 0x24, 0x42, 0x7E, 0x42, 0x42, 0, 0, 0, 0, 0, 0, 0, 0xAB};
  const std::string src = psf::table_source(t);
  EXPECT_NE(src.find("{{0x18, 0x24, 0x42, 0x7E, 0x42, 0x42, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, "
                     "0x00, 0xAB}}"),
            std::string::npos);
  EXPECT_NE(src.find("const std::array<uint8_t, 14>& glyph(uint8_t ch)"), std::string::npos);
}

int lit_bits(const std::array<uint8_t, 14>& g) {
  int n = 0;
  for (uint8_t row : g) n += __builtin_popcount(row);
  return n;
}

TEST(GlyphTable, RealFontHasPrintableGlyphsAndBlankControls) {
  for (int ch : {int{'A'}, int{'z'}, int{'0'}, int{'-'}, int{'?'}, 0xC4, 0xE9}) {
    EXPECT_GT(lit_bits(scr::glyph(static_cast<uint8_t>(ch))), 4) << ch;
  }
  EXPECT_NE(scr::glyph('A'), scr::glyph('B'));
  for (int ch = 0; ch < 0x20; ++ch) EXPECT_EQ(lit_bits(scr::glyph(static_cast<uint8_t>(ch))), 0);
  for (int ch = 0x7F; ch < 0xA0; ++ch) EXPECT_EQ(lit_bits(scr::glyph(static_cast<uint8_t>(ch))), 0);
  EXPECT_EQ(lit_bits(scr::glyph(' ')), 0);
}

}  // namespace

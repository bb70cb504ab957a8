// The 8 x 14 glyphs of the text grid, made at build time from the Terminus 14 console font.
#pragma once

#include <array>
#include <cstdint>

namespace scr {

// Row bytes of the glyph for character code `ch` (Latin-1), top row first, leftmost pixel in
// the most significant bit. Characters the font lacks show as a blank cell.
const std::array<uint8_t, 14>& glyph(uint8_t ch);

// The same glyphs as one table, for callers that draw many characters at once and want no call
// per character: kGlyphTable[ch] is glyph(ch).
using GlyphTable = std::array<std::array<uint8_t, 14>, 256>;
extern const GlyphTable kGlyphTable;

}  // namespace scr

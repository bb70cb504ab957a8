// The console font reader of the build-time font converter, on the uncompressed bytes of a font:
// a font is refused with a reason or gives glyphs, each with its code points, and a table.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzz_check.h"

#define PSF_TO_TABLE_NO_MAIN
#include "services/font_tool/psf_to_table.cpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  psf::Font font;
  try {
    font = psf::parse(bytes);
  } catch (const psf::FontError& e) {
    FUZZ_CHECK(e.what()[0] != '\0');
    return 0;
  }
  FUZZ_CHECK(!font.glyphs.empty());
  FUZZ_CHECK(font.glyphs.size() == font.code_points.size());
  FUZZ_CHECK(font.glyphs.size() * psf::kGlyphHeight <= size);

  const psf::Latin1Table table = psf::latin1_table(font);
  // Control codes stay blank cells whatever the font maps to them.
  for (std::size_t c = 0; c < table.size(); ++c) {
    if (c < 0x20 || (c >= 0x7F && c < 0xA0)) FUZZ_CHECK(table[c] == psf::Glyph{});
  }
  // Every glyph row is written as a fixed-width number: any table makes a source this long.
  static const std::size_t source_size = psf::table_source(psf::Latin1Table{}).size();
  FUZZ_CHECK(psf::table_source(table).size() == source_size);
  return 0;
}

// Build-time converter: turns an 8 x 14 PSF console font (version 1 or 2, gzip-compressed or
// plain) into a C++ table of 256 glyphs indexed by Latin-1 code, chosen through the font's
// Unicode table. Control codes and characters the font lacks become blank cells.
//
// Usage: psf_to_table <font.psf.gz> <out.cpp>
//
// The conversion steps are plain functions so the tests can feed them small fonts; defining
// PSF_TO_TABLE_NO_MAIN leaves out the file handling and main().
#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace psf {

constexpr int kGlyphWidth = 8;
constexpr int kGlyphHeight = 14;
using Glyph = std::array<uint8_t, kGlyphHeight>;
using Latin1Table = std::array<Glyph, 256>;

// A font that cannot be used: the message says why.
struct FontError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Font {
  std::vector<Glyph> glyphs;
  // For each glyph, the single code points the Unicode table maps to it.
  std::vector<std::vector<uint32_t>> code_points;
};

namespace detail {

uint32_t read_le32(const std::vector<uint8_t>& b, std::size_t at) {
  return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
         static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

void check_size(uint32_t width, uint32_t height) {
  if (width != kGlyphWidth || height != kGlyphHeight) {
    throw FontError("glyphs are " + std::to_string(width) + " x " + std::to_string(height) +
                    ", the text grid needs 8 x 14");
  }
}

std::vector<Glyph> read_glyphs(const std::vector<uint8_t>& b, std::size_t offset,
                               std::size_t count) {
  if (count == 0) throw FontError("the font holds no glyphs");
  if (offset > b.size() || (b.size() - offset) / kGlyphHeight < count) {
    throw FontError("file ends inside the glyph bitmaps");
  }
  std::vector<Glyph> glyphs(count);
  for (std::size_t g = 0; g < count; ++g) {
    for (int r = 0; r < kGlyphHeight; ++r) glyphs[g][r] = b[offset + g * kGlyphHeight + r];
  }
  return glyphs;
}

// Version 1 table: per glyph, 16-bit little-endian code points; 0xFFFE starts a combining
// sequence (which maps no single character), 0xFFFF ends the glyph's entry.
std::vector<std::vector<uint32_t>> read_psf1_unicode(const std::vector<uint8_t>& b, std::size_t at,
                                                     std::size_t count) {
  std::vector<std::vector<uint32_t>> points(count);
  for (std::size_t g = 0; g < count; ++g) {
    bool in_sequence = false;
    for (;;) {
      if (at + 2 > b.size()) throw FontError("file ends inside the Unicode table");
      const uint32_t u = b[at] | static_cast<uint32_t>(b[at + 1]) << 8;
      at += 2;
      if (u == 0xFFFF) break;
      if (u == 0xFFFE) {
        in_sequence = true;
      } else if (!in_sequence) {
        points[g].push_back(u);
      }
    }
  }
  return points;
}

// One UTF-8 coded code point from its lead byte, already read, at `at`; `at` moves past it.
uint32_t read_utf8(const std::vector<uint8_t>& b, std::size_t& at, uint8_t lead) {
  int extra = 0;
  uint32_t u = 0;
  if (lead < 0x80) {
    u = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    u = lead & 0x1F, extra = 1;
  } else if ((lead & 0xF0) == 0xE0) {
    u = lead & 0x0F, extra = 2;
  } else if ((lead & 0xF8) == 0xF0) {
    u = lead & 0x07, extra = 3;
  } else {
    throw FontError("bad UTF-8 in the Unicode table");
  }
  for (int i = 0; i < extra; ++i) {
    if (at >= b.size()) throw FontError("file ends inside the Unicode table");
    const uint8_t next = b[at++];
    if ((next & 0xC0) != 0x80) throw FontError("bad UTF-8 in the Unicode table");
    u = u << 6 | (next & 0x3F);
  }
  return u;
}

// Version 2 table: per glyph, UTF-8 code points; 0xFE starts a sequence, 0xFF ends the entry.
std::vector<std::vector<uint32_t>> read_psf2_unicode(const std::vector<uint8_t>& b, std::size_t at,
                                                     std::size_t count) {
  std::vector<std::vector<uint32_t>> points(count);
  for (std::size_t g = 0; g < count; ++g) {
    bool in_sequence = false;
    for (;;) {
      if (at >= b.size()) throw FontError("file ends inside the Unicode table");
      const uint8_t lead = b[at++];
      if (lead == 0xFF) break;
      if (lead == 0xFE) {
        in_sequence = true;
        continue;
      }
      const uint32_t u = read_utf8(b, at, lead);
      if (!in_sequence) points[g].push_back(u);
    }
  }
  return points;
}

}  // namespace detail

// Parses the uncompressed bytes of a PSF font.
Font parse(const std::vector<uint8_t>& b) {
  using namespace detail;
  Font font;
  if (b.size() >= 4 && b[0] == 0x36 && b[1] == 0x04) {
    const uint8_t mode = b[2];
    const std::size_t count = (mode & 0x01) ? 512 : 256;
    const bool has_table = (mode & 0x06) != 0;
    check_size(kGlyphWidth, b[3]);
    if (!has_table) throw FontError("the font has no Unicode table");
    font.glyphs = read_glyphs(b, 4, count);
    font.code_points = read_psf1_unicode(b, 4 + count * kGlyphHeight, count);
    return font;
  }
  if (b.size() >= 4 && b[0] == 0x72 && b[1] == 0xB5 && b[2] == 0x4A && b[3] == 0x86) {
    if (b.size() < 32) throw FontError("file ends inside the header");
    const uint32_t header_size = read_le32(b, 8);
    const uint32_t flags = read_le32(b, 12);
    const uint32_t count = read_le32(b, 16);
    const uint32_t bytes_per_glyph = read_le32(b, 20);
    const uint32_t height = read_le32(b, 24);
    const uint32_t width = read_le32(b, 28);
    check_size(width, height);
    if (bytes_per_glyph != kGlyphHeight) throw FontError("glyph size does not match 8 x 14");
    if (header_size < 32) throw FontError("header is too short");
    if ((flags & 0x01) == 0) throw FontError("the font has no Unicode table");
    if (count > b.size()) throw FontError("file ends inside the glyph bitmaps");
    font.glyphs = read_glyphs(b, header_size, count);
    font.code_points = read_psf2_unicode(b, header_size + std::size_t{count} * kGlyphHeight, count);
    return font;
  }
  throw FontError("not a PSF font (unknown magic number)");
}

// The glyph of each Latin-1 code. Where several glyphs claim a code, the first one wins.
Latin1Table latin1_table(const Font& font) {
  Latin1Table table{};
  std::array<bool, 256> taken{};
  for (std::size_t g = 0; g < font.glyphs.size(); ++g) {
    for (const uint32_t u : font.code_points[g]) {
      const bool control = u < 0x20 || (u >= 0x7F && u < 0xA0);
      if (u > 0xFF || control || taken[u]) continue;
      table[u] = font.glyphs[g];
      taken[u] = true;
    }
  }
  return table;
}

std::string table_source(const Latin1Table& table) {
  std::string out =
      "// Generated by psf_to_table from the console font; do not edit.\n"
      "#include \"services/font.h\"\n\nnamespace scr {\n\n"
      "const GlyphTable kGlyphTable = {{\n";
  char cell[8];
  for (const Glyph& g : table) {
    out += "    {{";
    for (int r = 0; r < kGlyphHeight; ++r) {
      std::snprintf(cell, sizeof cell, "0x%02X%s", g[r], r + 1 < kGlyphHeight ? ", " : "");
      out += cell;
    }
    out += "}},\n";
  }
  out +=
      "}};\n\n"
      "const std::array<uint8_t, 14>& glyph(uint8_t ch) { return kGlyphTable[ch]; }\n\n"
      "}  // namespace scr\n";
  return out;
}

}  // namespace psf

#ifndef PSF_TO_TABLE_NO_MAIN
#include <zlib.h>

namespace psf {

// Reads a whole file, inflating it when it is gzip-compressed (zlib passes plain files through).
std::vector<uint8_t> read_file(const char* path) {
  gzFile in = gzopen(path, "rb");
  if (in == nullptr) throw FontError(std::string("cannot open ") + path);
  std::vector<uint8_t> bytes;
  std::array<uint8_t, 4096> chunk;
  for (;;) {
    const int n = gzread(in, chunk.data(), static_cast<unsigned>(chunk.size()));
    if (n < 0) {
      gzclose(in);
      throw FontError(std::string("cannot decompress ") + path);
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + n);
    if (bytes.size() > (1u << 24)) {
      gzclose(in);
      throw FontError(std::string(path) + " is far too big for a console font");
    }
  }
  gzclose(in);
  return bytes;
}

// Writes beside the target and renames, so a failed run never leaves half a table behind.
void write_file(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".tmp";
  FILE* out = std::fopen(temporary.c_str(), "wb");
  if (out == nullptr) throw FontError("cannot write " + temporary);
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  if (std::fclose(out) != 0 || !written) {
    std::remove(temporary.c_str());
    throw FontError("cannot write " + temporary);
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    throw FontError("cannot create " + path);
  }
}

}  // namespace psf

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: psf_to_table <font.psf[.gz]> <out.cpp>\n");
    return 2;
  }
  try {
    const psf::Font font = psf::parse(psf::read_file(argv[1]));
    psf::write_file(argv[2], psf::table_source(psf::latin1_table(font)));
  } catch (const psf::FontError& e) {
    std::fprintf(stderr, "psf_to_table: %s: %s\n", argv[1], e.what());
    return 1;
  }
  return 0;
}
#endif

#include "platform/terminal/text_picture.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>

#include "services/font.h"

namespace scr {
namespace {

constexpr char32_t kBraille = U'\u2800';
// Dot (column, row) of a braille cell as its bit: dots 1-3 and 7 down the left, 4-6 and 8 down
// the right.
constexpr uint8_t kDotBits[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
// The text grid's last row has only this many pixel rows on the screen.
constexpr int kLastTextRowHeight = kHeight - (kRows - 1) * kCellHeight;

// The pixel rows of a text cell as a key: the printable characters' glyphs, lit on dark and dark
// on lit, whole and cut to the last row's height.
class GlyphIndex {
 public:
  GlyphIndex() {
    for (int ch = 0x20; ch < 0x7F; ++ch) {
      const std::array<uint8_t, kCellHeight>& rows = kGlyphTable[static_cast<uint8_t>(ch)];
      for (const bool inverse : {false, true}) {
        std::string key;
        for (const uint8_t r : rows) key += static_cast<char>(inverse ? ~r : r);
        const TextCell cell{static_cast<char32_t>(ch), inverse};
        whole_.emplace(key, cell);
        cut_.emplace(key.substr(0, kLastTextRowHeight), cell);
      }
    }
  }
  std::optional<TextCell> find(const std::string& key) const {
    const auto& index = static_cast<int>(key.size()) == kCellHeight ? whole_ : cut_;
    const auto at = index.find(key);
    if (at == index.end()) return std::nullopt;
    return at->second;
  }

 private:
  std::unordered_map<std::string, TextCell> whole_, cut_;
};

// The first of `cells` cells across `extent` pixels whose centre is at or after `pos`.
int first_centre_from(int pos, int cells, int extent) {
  const int64_t over = 2 * int64_t{pos} * cells - extent;
  if (over <= 0) return 0;
  return static_cast<int>(std::min<int64_t>((over + 2 * extent - 1) / (2 * extent), cells));
}

// Dots `count` across `extent` pixels: the pixels [first, end) the dot `i` covers, never none.
struct Range {
  int first = 0, end = 0;
};
Range dot_range(int i, int count, int extent) {
  Range r{static_cast<int>(int64_t{i} * extent / count),
          static_cast<int>(int64_t{i + 1} * extent / count)};
  r.end = std::min(std::max(r.end, r.first + 1), extent);
  return r;
}

void braille_cells(const Display::PageBits& page, const TextLayout& layout,
                   std::vector<TextCell>& cells) {
  const int dots_across = 2 * layout.columns;
  const int dots_down = 4 * layout.rows;
  std::vector<Range> columns(static_cast<std::size_t>(dots_across));
  for (int d = 0; d < dots_across; ++d) columns[d] = dot_range(d, dots_across, kWidth);
  std::array<uint8_t, Display::kBytesPerRow> lit{};
  std::array<int, kWidth + 1> before{};  // lit screen columns before x
  for (int d = 0; d < dots_down; ++d) {
    const Range rows = dot_range(d, dots_down, kHeight);
    lit.fill(0);
    for (int y = rows.first; y < rows.end; ++y) {
      const uint8_t* row = &page[static_cast<std::size_t>(y) * Display::kBytesPerRow];
      for (int b = 0; b < Display::kBytesPerRow; ++b) lit[b] |= row[b];
    }
    for (int x = 0; x < kWidth; ++x)
      before[x + 1] = before[x] + ((lit[x >> 3] >> (7 - (x & 7))) & 1);
    for (int dc = 0; dc < dots_across; ++dc) {
      if (before[columns[dc].end] == before[columns[dc].first]) continue;
      TextCell& cell = cells[static_cast<std::size_t>(d / 4) * layout.columns + dc / 2];
      cell.character |= kDotBits[d % 4][dc % 2];
    }
  }
  for (TextCell& cell : cells) {
    // An empty braille cell looks like a space, and is one byte, not three; a full one is lit
    // all over, as the text cells the programs fill are.
    if (cell.character == 0) {
      cell.character = U' ';
    } else if (cell.character == 0xFF) {
      cell = {U' ', true};
    } else {
      cell.character += kBraille;
    }
  }
}

// The characters of text row `row` that are glyphs, as they are.
std::array<std::optional<TextCell>, kColumns> text_row(const Display::PageBits& page, int row) {
  static const GlyphIndex index;
  std::array<std::optional<TextCell>, kColumns> found;
  const int top = row * kCellHeight;
  const int height = std::min(kCellHeight, kHeight - top);
  std::string key(static_cast<std::size_t>(height), '\0');
  for (int column = 0; column < kColumns; ++column) {
    for (int y = 0; y < height; ++y) {
      key[y] = static_cast<char>(
          page[static_cast<std::size_t>(top + y) * Display::kBytesPerRow + column]);
    }
    found[column] = index.find(key);
  }
  return found;
}

// Writes text cells [first, end) of text row `row` as their characters, one a terminal cell from
// the first cell under them, into the cells under them (the rest of which show the background).
void place_word(const std::array<std::optional<TextCell>, kColumns>& found, int row, int first,
                int end, const TextLayout& layout, std::vector<TextCell>& cells) {
  const int c0 = first_centre_from(first * kCellWidth, layout.columns, kWidth);
  const int c1 = first_centre_from(end * kCellWidth, layout.columns, kWidth);
  const int r0 = first_centre_from(row * kCellHeight, layout.rows, kHeight);
  const int r1 =
      first_centre_from(std::min((row + 1) * kCellHeight, kHeight), layout.rows, kHeight);
  if (c1 - c0 < end - first || r1 <= r0) return;
  const bool inverse = found[first]->inverse;
  for (int r = r0; r < r1; ++r) {
    for (int c = c0; c < c1; ++c)
      cells[static_cast<std::size_t>(r) * layout.columns + c] = {U' ', inverse};
  }
  const int text_row_at = r0 + (r1 - r0 - 1) / 2;
  for (int i = first; i < end; ++i) {
    cells[static_cast<std::size_t>(text_row_at) * layout.columns + c0 + (i - first)] = *found[i];
  }
}

// Words: characters of one kind (lit or highlighted), a single space apart; a highlight keeps its
// spaces, so that a highlighted bar stays as wide as it is.
void word_cells(const Display::PageBits& page, const TextLayout& layout,
                std::vector<TextCell>& cells) {
  for (int row = 0; row < kRows; ++row) {
    const auto found = text_row(page, row);
    const auto starts_word = [&](int c) {
      return found[c] && (found[c]->character != U' ' || found[c]->inverse);
    };
    for (int c = 0; c < kColumns;) {
      if (!starts_word(c)) {
        ++c;
        continue;
      }
      const bool inverse = found[c]->inverse;
      int end = c + 1;
      while (end < kColumns && found[end] && found[end]->inverse == inverse) {
        if (found[end]->character != U' ' || inverse) {
          ++end;
        } else if (end + 1 < kColumns && found[end + 1] && !found[end + 1]->inverse &&
                   found[end + 1]->character != U' ') {
          end += 2;
        } else {
          break;
        }
      }
      place_word(found, row, c, end, layout, cells);
      c = end;
    }
  }
}

// The nearest of the 256-colour palette's 6 x 6 x 6 cube and grey ramp.
int palette_index(uint32_t rgb) {
  constexpr int kLevels[] = {0, 95, 135, 175, 215, 255};
  const int channel[3] = {static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                          static_cast<int>(rgb & 0xFF)};
  int cube = 16, cube_distance = 0;
  for (int i = 0, scale = 36; i < 3; ++i, scale /= 6) {
    int best = 0;
    for (int l = 1; l < 6; ++l) {
      if (std::abs(kLevels[l] - channel[i]) < std::abs(kLevels[best] - channel[i])) best = l;
    }
    cube += best * scale;
    cube_distance += (kLevels[best] - channel[i]) * (kLevels[best] - channel[i]);
  }
  const int mean = (channel[0] + channel[1] + channel[2]) / 3;
  const int grey = std::clamp((mean - 8 + 5) / 10, 0, 23);
  const int level = 8 + 10 * grey;
  int grey_distance = 0;
  for (const int v : channel) grey_distance += (level - v) * (level - v);
  return grey_distance < cube_distance ? 232 + grey : cube;
}

void append_colour(std::string& out, int layer, uint32_t rgb, bool true_colour) {
  out += std::to_string(layer);
  if (true_colour) {
    out += ";2;" + std::to_string((rgb >> 16) & 0xFF) + ";" + std::to_string((rgb >> 8) & 0xFF) +
           ";" + std::to_string(rgb & 0xFF);
  } else {
    out += ";5;" + std::to_string(palette_index(rgb));
  }
}

void append_cursor_move(std::string& out, int row, int column) {
  out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

// Unchanged cells between changed ones on a row are sent again up to this many: fewer bytes than
// a cursor move.
constexpr int kBridgedCells = 2;

}  // namespace

TextLayout text_layout(int columns, int rows, PixelSize cell) {
  columns = std::max(columns, 1);
  rows = std::max(rows, 1);
  const int usable_rows = std::max(rows - 1, 1);
  // Never finer than a dot a screen pixel: a larger terminal gets no sharper picture, only a
  // costlier one.
  const int most_columns = std::min(columns, kWidth / 2);
  const int most_rows = std::min(usable_rows, kHeight / 4);
  const PixelSize unit = cell.width > 0 && cell.height > 0 ? cell : PixelSize{1, 2};
  const PixelSize screen = picture_size(1);  // the screen's aspect as shown
  TextLayout layout;
  // Width-limited unless the rows run out first.
  const int64_t wide = int64_t{most_columns} * unit.width * screen.height;
  const int64_t tall = int64_t{most_rows} * unit.height * screen.width;
  if (wide <= tall) {
    layout.columns = most_columns;
    layout.rows = static_cast<int>(std::clamp<int64_t>(
        (wide + int64_t{unit.height} * screen.width / 2) / (int64_t{unit.height} * screen.width), 1,
        most_rows));
  } else {
    layout.rows = most_rows;
    layout.columns = static_cast<int>(std::clamp<int64_t>(
        (tall + int64_t{unit.width} * screen.height / 2) / (int64_t{unit.width} * screen.height), 1,
        most_columns));
  }
  layout.column = (columns - layout.columns) / 2;
  layout.row = (usable_rows - layout.rows) / 2;
  return layout;
}

std::vector<TextCell> text_cells(const Display::PageBits& page, const TextLayout& layout) {
  std::vector<TextCell> cells(static_cast<std::size_t>(layout.columns) * layout.rows,
                              TextCell{0, false});
  braille_cells(page, layout, cells);
  if (layout.columns >= kWidth / kCellWidth && layout.rows >= kRows)
    word_cells(page, layout, cells);
  return cells;
}

void append_utf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string text_colours(bool inverse, const TextColours& colours) {
  std::string out = "\x1b[";
  append_colour(out, 38, inverse ? colours.dark_rgb : colours.lit_rgb, colours.true_colour);
  out += ';';
  append_colour(out, 48, inverse ? colours.lit_rgb : colours.dark_rgb, colours.true_colour);
  out += 'm';
  return out;
}

namespace {

// Each run of a row's cells that changed from `before` to `now`, with short runs of unchanged
// cells between them sent again, after a cursor move to its first cell; `inverse` is the colours
// last set (none before the first). True if any cell was sent.
bool append_changed_row(std::span<const TextCell> now, std::span<const TextCell> before,
                        int screen_row, int first_column, const TextColours& colours,
                        std::optional<bool>& inverse, std::string& out) {
  const int columns = static_cast<int>(now.size());
  const auto changed = [&](int c) { return now[c] != before[c]; };
  // Whether a changed cell comes within kBridgedCells after the unchanged cell `c`.
  const auto bridged = [&](int c) {
    for (int k = c; k < columns && k <= c + kBridgedCells; ++k) {
      if (changed(k)) return true;
    }
    return false;
  };
  bool sent = false;
  for (int c = 0; c < columns; ++c) {
    if (!changed(c)) continue;
    append_cursor_move(out, screen_row, first_column + c);
    for (; c < columns && (changed(c) || bridged(c)); ++c) {
      const TextCell& cell = now[c];
      if (inverse != cell.inverse) out += text_colours(cell.inverse, colours);
      inverse = cell.inverse;
      append_utf8(cell.character, out);
      sent = true;
    }
  }
  return sent;
}

}  // namespace

void TextPicture::set_layout(const TextLayout& layout) {
  layout_ = layout;
  shown_.clear();
}

void TextPicture::append(const Display::PageBits& page, bool whole, std::string& out) {
  std::vector<TextCell> cells = text_cells(page, layout_);
  if (whole || shown_.size() != cells.size()) shown_.assign(cells.size(), TextCell{0, false});
  std::optional<bool> inverse;  // the colours last set; none before the first
  bool sent = false;
  const auto columns = static_cast<std::size_t>(layout_.columns);
  for (int r = 0; r < layout_.rows; ++r) {
    const std::size_t at = static_cast<std::size_t>(r) * columns;
    const auto now = std::span<const TextCell>(cells).subspan(at, columns);
    const auto before = std::span<const TextCell>(shown_).subspan(at, columns);
    if (append_changed_row(now, before, layout_.row + r, layout_.column, colours_, inverse, out))
      sent = true;
  }
  shown_ = std::move(cells);
  if (sent) out += "\x1b[0m";
}

}  // namespace scr

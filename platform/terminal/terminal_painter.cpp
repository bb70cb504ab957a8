/*
 * Turns a page of the display into terminal output by sixel images, kitty images or text, and
 * decides which of them to use. chosen_graphics settles the choice, make_painter builds the
 * painter for it, and the painter appends to the caller's string without writing to the terminal
 * itself. lay_out has to come before the first picture, because the sixel and kitty painters
 * dereference a scale map that is empty until then. The kitty painter also records which images it
 * has placed, so its output must reach the terminal in the order it was made.
 */
#include "platform/terminal/terminal_painter.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/terminal/kitty_graphics.h"

namespace scr {
namespace {

class SixelPainter final : public TerminalPainter {
 public:
  explicit SixelPainter(SixelColours colours) : colours_(colours) {}
  void lay_out(const TerminalGeometry& geometry, const TerminalSize&) override {
    geometry_ = geometry;
    map_.emplace(geometry.picture);
  }
  bool shrinks(const TerminalSize& size) const override { return shrinks_the_picture(size.pixels); }
  void whole(const Display::PageBits& page, std::string& out) override {
    append_whole_picture(page, *map_, geometry_, colours_, out);
  }
  void changes(const Display::PageBits& shown, const Display::PageBits& page,
               std::string& out) override {
    append_cells(page, *map_, geometry_, changed_cells(shown, page, *map_, geometry_.cell),
                 colours_, out);
  }

 private:
  SixelColours colours_;
  TerminalGeometry geometry_;
  std::optional<ScaleMap> map_;
};

// Row and column count from 0 here and from 1 in the sequence, so (0, 0) becomes ESC [1;1H.
void append_cursor_move(std::string& out, int row, int column) {
  out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

// The picture is one image, placed as the sixel one would be; a change writes the changed cells'
// pixels into it, or places them over it as images of their own. Those are kept apart: one that a
// later one covers whole is deleted, and once there are kMaxKittyOverlays, one image of all they
// cover takes their place.
class KittyPainter final : public TerminalPainter {
 public:
  KittyPainter(SixelColours colours, bool edits) : colours_(colours), edits_(edits) {}
  // Overlays already recorded keep the old layout's cell numbers, so a whole picture has to follow
  // before changes() compares them with new ones.
  void lay_out(const TerminalGeometry& geometry, const TerminalSize&) override {
    geometry_ = geometry;
    map_.emplace(geometry.picture);
  }
  bool shrinks(const TerminalSize& size) const override { return shrinks_the_picture(size.pixels); }
  void whole(const Display::PageBits& page, std::string& out) override {
    // The deletes are built from overlays_, so this comes before the clear; the other way round
    // the old overlays would stay on screen with their ids forgotten.
    out += put_away();
    overlays_.clear();
    move_to({0, 0, 0, 0}, out);
    append_kitty_image(page, *map_, colours_, out);
  }
  void changes(const Display::PageBits& shown, const Display::PageBits& page,
               std::string& out) override {
    for (const CellRect& c : changed_cells(shown, page, *map_, geometry_.cell)) {
      if (edits_) {
        append_kitty_edit(page, *map_, region_of(c), colours_, out);
      } else {
        place(page, c, out);
      }
    }
    // The joint rectangle contains every overlay, so place() deletes them all and leaves one. It
    // starts from the first overlay because an empty rectangle at 0, 0 would stretch it to the
    // corner. With edits_ set the list stays empty and this never runs.
    if (overlays_.size() > kMaxKittyOverlays) {
      CellRect all = overlays_.front().cells;
      for (const Overlay& o : overlays_) all = bounds(all, o.cells);
      place(page, all, out);
    }
  }
  // Names the overlays held at this moment and leaves the list alone, so a caller that stores the
  // text must fetch it again after each picture.
  std::string put_away() const override {
    std::string out;
    for (const Overlay& o : overlays_) append_kitty_delete(o.id, out);
    out += kKittyDeleteImage;
    return out;
  }

 private:
  // Overlay ids start past the base image's and the query's.
  static constexpr int kFirstOverlayId = 32;

  struct Overlay {
    int id = 0;
    CellRect cells;
  };

  // Works on far edges, one past the last cell: columns 2 to 4 (column 2, 3 wide) and 7 to 8
  // (column 7, 2 wide) give column 2, width 9 - 2 = 7.
  static CellRect bounds(CellRect a, CellRect b) {
    const int column = std::min(a.column, b.column), row = std::min(a.row, b.row);
    return {column, row, std::max(a.column + a.columns, b.column + b.columns) - column,
            std::max(a.row + a.rows, b.row + b.rows) - row};
  }
  // Equal rectangles count as inside, so a block of cells that changes again replaces its earlier
  // overlay.
  static bool inside(CellRect a, CellRect b) {
    return a.column >= b.column && a.row >= b.row && a.column + a.columns <= b.column + b.columns &&
           a.row + a.rows <= b.row + b.rows;
  }
  // Pixels counted from the picture's corner, not the screen's; move_to() adds the picture's own
  // place. With cells of 10 by 20, column 3, row 2 starts at 30, 40.
  PixelRect region_of(CellRect c) const {
    return {c.column * geometry_.cell.width, c.row * geometry_.cell.height,
            c.columns * geometry_.cell.width, c.rows * geometry_.cell.height};
  }
  void move_to(CellRect c, std::string& out) const {
    append_cursor_move(out, geometry_.picture.y / geometry_.cell.height + c.row,
                       geometry_.picture.x / geometry_.cell.width + c.column);
  }
  void place(const Display::PageBits& page, CellRect c, std::string& out) {
    // Id 32 gets height 1, id 33 height 2, so a newer overlay lies above the older ones it partly
    // covers.
    const int id = next_id_;
    // Ids and heights only grow; far past any run's frames they start again.
    next_id_ = next_id_ == std::numeric_limits<int>::max() ? kFirstOverlayId : next_id_ + 1;
    move_to(c, out);
    append_kitty_overlay(page, *map_, region_of(c), id, id - kFirstOverlayId + 1, colours_, out);
    // The new image goes out before the ones under it are deleted, so the old base picture does
    // not show through in between. The new overlay joins the list only afterwards, or it would
    // count as inside itself and be deleted at once.
    std::erase_if(overlays_, [&](const Overlay& o) {
      if (!inside(o.cells, c)) return false;
      append_kitty_delete(o.id, out);
      return true;
    });
    overlays_.push_back({id, c});
  }

  SixelColours colours_;
  bool edits_;
  TerminalGeometry geometry_;
  std::optional<ScaleMap> map_;
  std::vector<Overlay> overlays_;
  int next_id_ = kFirstOverlayId;
};

class TextPainter final : public TerminalPainter {
 public:
  explicit TextPainter(PainterSettings settings)
      : picture_({settings.pixels.dark_rgb, settings.pixels.lit_rgb, settings.true_colour}) {}
  void lay_out(const TerminalGeometry& geometry, const TerminalSize& size) override {
    // A size of 0 means the terminal did not give its pixels, and the layout then gets an empty
    // cell. Otherwise 800 by 480 pixels over 80 columns and 24 rows make cells of 10 by 20.
    const bool known = size.pixels.width > 0 && size.pixels.height > 0;
    const PixelSize cell = known ? PixelSize{size.pixels.width / std::max(geometry.columns, 1),
                                             size.pixels.height / std::max(geometry.rows, 1)}
                                 : PixelSize{};
    picture_.set_layout(text_layout(geometry.columns, geometry.rows, cell));
  }
  bool shrinks(const TerminalSize& size) const override {
    return size.columns < kReadableColumns || size.rows < kReadableRows;
  }
  void whole(const Display::PageBits& page, std::string& out) override {
    picture_.append(page, true, out);
  }
  // The page shown before is not passed on, so what picture_ leaves out can rest only on what it
  // holds itself.
  void changes(const Display::PageBits&, const Display::PageBits& page, std::string& out) override {
    picture_.append(page, false, out);
  }

 private:
  TextPicture picture_;
};

}  // namespace

std::unique_ptr<TerminalPainter> make_painter(TerminalGraphics graphics, PainterSettings settings) {
  switch (graphics) {
    case TerminalGraphics::Kitty:
      return std::make_unique<KittyPainter>(settings.pixels, settings.edits_images);
    case TerminalGraphics::Text:
      return std::make_unique<TextPainter>(settings);
    case TerminalGraphics::Auto:
    case TerminalGraphics::Sixel:
      break;
  }
  return std::make_unique<SixelPainter>(settings.pixels);
}

// The answers count only for Auto. A terminal that stays silent leaves both flags false and gets
// text.
TerminalGraphics chosen_graphics(TerminalGraphics wanted, const TerminalInput& answers) {
  if (wanted != TerminalGraphics::Auto) return wanted;
  if (answers.attributes_say_sixel) return TerminalGraphics::Sixel;
  if (answers.kitty_graphics_answered) return TerminalGraphics::Kitty;
  return TerminalGraphics::Text;
}

std::string_view graphics_note(TerminalGraphics chosen, TerminalGraphics wanted) {
  switch (chosen) {
    case TerminalGraphics::Sixel:
      return "pictures in sixel graphics";
    case TerminalGraphics::Kitty:
      return "pictures in kitty graphics";
    case TerminalGraphics::Auto:
    case TerminalGraphics::Text:
      break;
  }
  // Text that was asked for needs no reason; text reached through Auto says why.
  if (wanted == TerminalGraphics::Text) return "the picture in text";
  return "the picture in text: this terminal answers for neither sixel nor kitty graphics";
}

// Null is tested first because a string_view must not be built from it. The match is exact, so a
// longer name that merely starts this way gets overlays.
bool edits_images(const char* term) {
  return term != nullptr && std::string_view(term) == "xterm-kitty";
}

bool says_true_colour(const char* colorterm) {
  if (colorterm == nullptr) return false;
  const std::string_view says(colorterm);
  return says == "truecolor" || says == "24bit";
}

}  // namespace scr

#include "platform/terminal/terminal_painter.h"

#include <optional>
#include <string_view>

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

void append_cursor_move(std::string& out, int row, int column) {
  out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

// The picture is one image, placed as the sixel one would be; a change writes the changed cells'
// pixels into it.
class KittyPainter final : public TerminalPainter {
 public:
  explicit KittyPainter(SixelColours colours) : colours_(colours) {}
  void lay_out(const TerminalGeometry& geometry, const TerminalSize&) override {
    geometry_ = geometry;
    map_.emplace(geometry.picture);
  }
  bool shrinks(const TerminalSize& size) const override { return shrinks_the_picture(size.pixels); }
  void whole(const Display::PageBits& page, std::string& out) override {
    out += kKittyDeleteImage;
    append_cursor_move(out, geometry_.picture.y / geometry_.cell.height,
                       geometry_.picture.x / geometry_.cell.width);
    append_kitty_image(page, *map_, colours_, out);
  }
  void changes(const Display::PageBits& shown, const Display::PageBits& page,
               std::string& out) override {
    for (const CellRect& c : changed_cells(shown, page, *map_, geometry_.cell)) {
      const PixelRect region{c.column * geometry_.cell.width, c.row * geometry_.cell.height,
                             c.columns * geometry_.cell.width, c.rows * geometry_.cell.height};
      append_kitty_edit(page, *map_, region, colours_, out);
    }
  }
  std::string_view put_away() const override { return kKittyDeleteImage; }

 private:
  SixelColours colours_;
  TerminalGeometry geometry_;
  std::optional<ScaleMap> map_;
};

class TextPainter final : public TerminalPainter {
 public:
  explicit TextPainter(PainterColours colours)
      : picture_({colours.pixels.dark_rgb, colours.pixels.lit_rgb, colours.true_colour}) {}
  void lay_out(const TerminalGeometry& geometry, const TerminalSize& size) override {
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
  void changes(const Display::PageBits&, const Display::PageBits& page, std::string& out) override {
    picture_.append(page, false, out);
  }

 private:
  TextPicture picture_;
};

}  // namespace

std::unique_ptr<TerminalPainter> make_painter(TerminalGraphics graphics, PainterColours colours) {
  switch (graphics) {
    case TerminalGraphics::Kitty:
      return std::make_unique<KittyPainter>(colours.pixels);
    case TerminalGraphics::Text:
      return std::make_unique<TextPainter>(colours);
    case TerminalGraphics::Auto:
    case TerminalGraphics::Sixel:
      break;
  }
  return std::make_unique<SixelPainter>(colours.pixels);
}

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
  if (wanted == TerminalGraphics::Text) return "the picture in text";
  return "the picture in text: this terminal answers for neither sixel nor kitty graphics";
}

bool says_true_colour(const char* colorterm) {
  if (colorterm == nullptr) return false;
  const std::string_view says(colorterm);
  return says == "truecolor" || says == "24bit";
}

}  // namespace scr

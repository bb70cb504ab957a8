// What draws the picture in the terminal, whichever way the terminal can show it: sixel images
// of the cells that changed, kitty's kept image edited in place, or text (text_picture.h). The
// front end tells it the terminal's size and asks for the whole picture or its changes.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/common/platform_settings.h"
#include "platform/terminal/terminal_frames.h"
#include "platform/terminal/terminal_keys.h"
#include "platform/terminal/terminal_session.h"
#include "platform/terminal/text_picture.h"

namespace scr {

class TerminalPainter {
 public:
  virtual ~TerminalPainter() = default;
  // The terminal's size and the picture's place in its pixels.
  virtual void lay_out(const TerminalGeometry& geometry, const TerminalSize& size) = 0;
  // Whether the picture is smaller at that size than it reads well.
  virtual bool shrinks(const TerminalSize& size) const = 0;
  // Appends the whole picture, on a screen just cleared.
  virtual void whole(const Display::PageBits& page, std::string& out) = 0;
  // Appends what changes the picture of `shown` into that of `page`.
  virtual void changes(const Display::PageBits& shown, const Display::PageBits& page,
                       std::string& out) = 0;
  // What takes the picture away before the terminal is put back: the images the terminal keeps.
  virtual std::string put_away() const { return {}; }
};

struct PainterSettings {
  SixelColours pixels;
  bool true_colour = true;  // text in 24-bit colour, else in the 256-colour palette
  // kitty's image edited in place, else changes placed over it as small images of their own.
  bool edits_images = true;
};

// `graphics` is what was chosen (never Auto).
std::unique_ptr<TerminalPainter> make_painter(TerminalGraphics graphics, PainterSettings settings);

// What draws the picture: what the command line asks for, else what the terminal's answers to the
// queries at the start say it has (sixel where its attributes list it, else kitty's graphics),
// else text.
TerminalGraphics chosen_graphics(TerminalGraphics wanted, const TerminalInput& answers);

// The last row says it once at the start: how the picture is drawn.
std::string_view graphics_note(TerminalGraphics chosen, TerminalGraphics wanted);

// Whether COLORTERM (given, or null when not set) says the terminal takes 24-bit colour.
bool says_true_colour(const char* colorterm);
// Whether TERM (or null) names kitty, which edits its images in place; other terminals speaking
// its graphics (Ghostty, WezTerm, Konsole) get the changes as small images placed over the picture.
bool edits_images(const char* term);

}  // namespace scr

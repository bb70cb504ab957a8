// The programs in terminals that answer for sixel, for kitty's graphics or for neither, on a
// pseudo-terminal: what they draw with, read back and compared with headless pictures.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "platform/terminal/kitty_graphics.h"
#include "platform/terminal/terminal_frames.h"
#include "platform/terminal/text_picture.h"
#include "services/font.h"
#include "tests/platform_terminal/kitty_reader.h"
#include "tests/platform_terminal/pty_process.h"
#include "tests/platform_terminal/terminal_picture.h"
#include "tests/platform_terminal/text_reader.h"
#include "tests/support/files.h"
#include "tests/support/png_image.h"

namespace scr {
namespace {

using testing_support::ends_with;
using testing_support::Job;
using testing_support::KittyReader;
using testing_support::page_of;
using testing_support::PtyProcess;
using testing_support::window_size;

constexpr int kTimeoutMs = 30'000;
// Replies as the terminals gave them to the queries at the start.
const std::string kKittyReply = "\x1b[?25;1$y\x1b[?1036;0$y\x1b_Gi=31;OK\x1b\\\x1b[?62;c";
const std::string kVt340Reply = "\x1b[?25;1$y\x1b[?1036;2$y\x1b[?63;1;2;4;6;9;15;16;22;28c";
constexpr std::string_view kLeave = "\x1b[?25h\x1b[?1049l";
const winsize kTerminal = window_size(100, 50, 1600, 1150);

class TerminalGraphicsRun : public ::testing::Test {
 protected:
  // The page a headless run of `script` snaps into snap.png, and its text into text.txt.
  Display::PageBits headless_snap(const char* program, const std::string& script) const {
    testing_support::write_file(folder_.file("snap.txt"), script);
    std::string err;
    EXPECT_EQ(testing_support::run_without_terminal(program, {"--headless", "--script", "snap.txt"},
                                                    folder_.path(), err),
              0)
        << err;
    return page_of(testing_support::read_png(folder_.file("snap.png")));
  }
  // Waits until the last row has said `text`, from the terminal's answer on.
  static bool says(PtyProcess& run, int rows, std::string_view text) {
    const std::string row = "\x1b[" + std::to_string(rows) + ";1H\x1b[2K";
    return run.read_until(
        [&](const std::string& out) {
          const std::size_t at = out.find(row);
          return at != std::string::npos && out.find(text, at) != std::string::npos;
        },
        kTimeoutMs);
  }

  testing_support::TempFolder folder_{"terminal_graphics"};
};

// kitty's images as far as the output holds whole commands.
class KittyWatch {
 public:
  explicit KittyWatch(const PtyProcess& run) : run_(run) {}
  KittyReader& reader() {
    const std::string& out = run_.output();
    const std::size_t end = out.rfind("\x1b\\");
    if (end != std::string::npos && end + 2 > taken_) {
      reader_.apply(std::string_view(out).substr(taken_, end + 2 - taken_));
      taken_ = end + 2;
    }
    return reader_;
  }

 private:
  const PtyProcess& run_;
  KittyReader reader_;
  std::size_t taken_ = 0;
};

TEST_F(TerminalGraphicsRun, WhatTheTerminalAnswersChoosesTheGraphics) {
  struct Row {
    const char* name;
    std::vector<std::string> args;
    std::string reply;
    std::string drawn;  // a sign of the picture in the output
    std::string note;
  };
  const std::vector<Row> rows{
      {"xterm -ti vt340", {}, kVt340Reply, "\x1bP", "pictures in sixel graphics"},
      {"kitty", {}, kKittyReply, "\x1b_Ga=T", "pictures in kitty graphics"},
      {"silent", {}, "", "\xe2\xa0", std::string(kShrunkNote) + "; the picture in text: this"},
      {"kitty, text asked for",
       {"--terminal-graphics", "text"},
       kKittyReply,
       "\xe2\xa0",
       "the picture in text"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> args{"--terminal"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    PtyProcess run(WAYPLOT5_PROGRAM, args, folder_.path(), kTerminal);
    ASSERT_TRUE(run.read_until(
        [](const std::string& out) { return out.find("\x1b[c") != std::string::npos; },
        kTimeoutMs));
    // The kitty query only where the terminal is asked what it has.
    EXPECT_EQ(run.output().find(kKittyQuery) != std::string::npos, row.args.empty());
    run.type(row.reply);
    EXPECT_TRUE(says(run, 50, row.note));
    EXPECT_TRUE(run.read_until(
        [&](const std::string& out) { return out.find(row.drawn) != std::string::npos; },
        kTimeoutMs));
    run.type("\x03");
    EXPECT_EQ(run.wait(kTimeoutMs), 0);
    EXPECT_TRUE(ends_with(run.output(), "\x1b[?1049l"));
  }
}

// The first picture, then the changes Page Down twice makes (the menu bar), as the image kept;
// at the end the image is deleted before the terminal is put back.
TEST_F(TerminalGraphicsRun, KittysImageIsThePictureAndFollowsIt) {
  const Display::PageBits start = headless_snap(FLYBOARD_PROGRAM, "snap snap.png\nquit\n");
  const TerminalGeometry g = terminal_geometry(100, 50, {1600, 1150});
  const ScaleMap map(g.picture);
  const SixelColours colours{kDarkColour & 0xFFFFFF, phosphor_colour(Phosphor::White) & 0xFFFFFF};
  const auto shows = [&](KittyReader& reader, const Display::PageBits& want, int rows) {
    if (reader.images().count(kKittyImageId) == 0) return false;
    const auto image = reader.composite(g.picture, g.cell, colours.dark_rgb, colours.lit_rgb);
    const auto expected = testing_support::expected_picture(want, map);
    const auto n = static_cast<std::ptrdiff_t>(map.first_output_row(rows)) * image.width;
    return std::equal(image.pixels.begin(), image.pixels.begin() + n, expected.pixels.begin());
  };

  PtyProcess run(FLYBOARD_PROGRAM, {"--terminal", "--speed", "0.015625"}, folder_.path(),
                 kTerminal);
  ASSERT_TRUE(run.read_until(
      [](const std::string& out) { return out.find("\x1b[c") != std::string::npos; }, kTimeoutMs));
  run.type(kKittyReply);
  KittyWatch watch(run);
  ASSERT_TRUE(run.read_until(
      [&](const std::string&) { return watch.reader().images().count(kKittyImageId) == 1; },
      kTimeoutMs));
  // At the slowest speed the first picture is still the start's.
  EXPECT_TRUE(shows(watch.reader(), start, kHeight));
  const testing_support::KittyImage& image = watch.reader().images().at(kKittyImageId);
  EXPECT_EQ(image.column * g.cell.width, g.picture.x);
  EXPECT_EQ(image.row * g.cell.height, g.picture.y);
  run.type("\x03");
  EXPECT_EQ(run.wait(kTimeoutMs), 0);
  EXPECT_TRUE(ends_with(run.output(), std::string(kKittyDeleteImage) + std::string(kLeave)));

  // kitty itself edits the image; other terminals get the changes placed over it.
  const Display::PageBits keys = headless_snap(
      FLYBOARD_PROGRAM, "key PgDn\nwait 100\nkey PgDn\nwait 200\nsnap snap.png\nquit\n");
  for (const bool kitty : {true, false}) {
    SCOPED_TRACE(kitty ? "kitty" : "another terminal");
    PtyProcess moved("/usr/bin/env",
                     {kitty ? "TERM=xterm-kitty" : "TERM=xterm-256color", FLYBOARD_PROGRAM,
                      "--terminal", "--terminal-graphics", "kitty"},
                     folder_.path(), kTerminal);
    KittyWatch moved_watch(moved);
    ASSERT_TRUE(moved.read_until(
        [&](const std::string&) { return moved_watch.reader().images().count(kKittyImageId) == 1; },
        kTimeoutMs));
    moved.type("\x1b[6~");
    moved.type("\x1b[6~");
    const bool shown = moved.read_until(
        [&](const std::string&) { return shows(moved_watch.reader(), keys, 3 * 14); }, kTimeoutMs);
    moved.type("\x03");
    EXPECT_EQ(moved.wait(kTimeoutMs), 0);
    EXPECT_TRUE(shown);
    EXPECT_EQ(moved_watch.reader().edits() > 0, kitty);
    // Every image is deleted at the end.
    EXPECT_EQ(moved_watch.reader().images().size(), 0u);
  }
}

// Ctrl+Z in a shell's job: the image goes before the terminal is put back, and comes again
// whole when the run goes on.
TEST_F(TerminalGraphicsRun, KittysImageGoesAtAStopAndComesBack) {
  PtyProcess run(WAYPLOT5_PROGRAM, {"--terminal", "--terminal-graphics", "kitty"}, folder_.path(),
                 kTerminal, Job::OfAShell);
  KittyWatch watch(run);
  ASSERT_TRUE(run.read_until(
      [&](const std::string&) { return watch.reader().images().count(kKittyImageId) == 1; },
      kTimeoutMs));
  run.type("\x1a");
  ASSERT_TRUE(run.read_until([&](const std::string&) { return run.stopped(); }, kTimeoutMs));
  EXPECT_TRUE(run.read_until(
      [](const std::string& out) {
        return ends_with(out, std::string(kKittyDeleteImage) + std::string(kLeave));
      },
      kTimeoutMs));
  EXPECT_EQ(watch.reader().images().count(kKittyImageId), 0u);
  run.signal(SIGCONT);
  EXPECT_TRUE(run.read_until(
      [&](const std::string&) { return watch.reader().images().count(kKittyImageId) == 1; },
      kTimeoutMs));
  run.type("\x03");
  EXPECT_EQ(run.wait(kTimeoutMs), 0);
}

// The words of the headless run's text rows that show as drawn (no graphics over them).
std::vector<std::pair<int, std::string>> clear_words(const Display::PageBits& page,
                                                     const std::string& text) {
  std::vector<std::pair<int, std::string>> words;
  std::istringstream lines(text);
  std::string line;
  for (int row = 0; row < kRows && std::getline(lines, line); ++row) {
    const auto drawn = [&](int column) {
      const auto& glyph = kGlyphTable[static_cast<uint8_t>(line[column])];
      for (int y = 0; y < kCellHeight && row * kCellHeight + y < kHeight; ++y) {
        if (page[static_cast<std::size_t>(row * kCellHeight + y) * Display::kBytesPerRow +
                 column] != glyph[y]) {
          return false;
        }
      }
      return true;
    };
    for (int c = 0; c < static_cast<int>(line.size()); ++c) {
      if (line[c] == ' ') continue;
      int end = c;
      bool all_drawn = true;
      while (end < static_cast<int>(line.size()) && line[end] != ' ') all_drawn &= drawn(end++);
      if (all_drawn) words.emplace_back(row, line.substr(c, end - c));
      c = end;
    }
  }
  return words;
}

// At 160 x 50 cells the text the program shows reads as text on the rows under it.
TEST_F(TerminalGraphicsRun, TheTextPictureReadsTheProgramsWords) {
  const Display::PageBits page =
      headless_snap(FLYBOARD_PROGRAM, "snap snap.png\ntext text.txt\nquit\n");
  const auto words = clear_words(page, testing_support::read_file(folder_.file("text.txt")));
  ASSERT_GE(words.size(), 10u);

  PtyProcess run(FLYBOARD_PROGRAM, {"--terminal", "--speed", "0.015625"}, folder_.path(),
                 window_size(160, 50, 0, 0));
  ASSERT_TRUE(run.read_until(
      [](const std::string& out) { return out.find("\x1b[c") != std::string::npos; }, kTimeoutMs));
  run.type("\x1b[?62;22c");  // xterm as it answers without sixel
  // The whole picture is out once the colours are put back after it.
  ASSERT_TRUE(run.read_until(
      [](const std::string& out) {
        const std::size_t clear = out.find("\x1b[2J");
        return clear != std::string::npos && out.find("\x1b[0m", clear) != std::string::npos;
      },
      kTimeoutMs));
  run.type("\x03");
  EXPECT_EQ(run.wait(kTimeoutMs), 0);
  testing_support::TextReader terminal(160, 50);
  const std::string& out = run.output();
  const std::size_t clear = out.find("\x1b[2J");
  terminal.apply(out.substr(clear, out.find("\x1b[0m", clear) + 4 - clear));

  const TextLayout layout = text_layout(160, 50, {});
  for (const auto& [row, word] : words) {
    SCOPED_TRACE(word);
    // The cell rows whose middle is on the text row.
    bool found = false;
    for (int r = 0; r < layout.rows; ++r) {
      const double middle = (r + 0.5) * kHeight / layout.rows;
      if (middle >= row * kCellHeight && middle < (row + 1) * kCellHeight) {
        found |= terminal.text(layout.row + r).find(word) != std::string::npos;
      }
    }
    EXPECT_TRUE(found);
  }
  // A terminal this large shows the picture whole.
  EXPECT_EQ(out.find(kShrunkNote), std::string::npos);
}

// The cells the `n`-th whole text picture (from 1) paints, read back onto a clear terminal.
std::optional<PixelRect> painted_cells(const std::string& out, int n, int columns, int rows) {
  std::size_t at = 0;
  for (int i = 0; i < n; ++i) {
    at = out.find("\x1b[2J", at);
    if (at == std::string::npos) return std::nullopt;
    at += 4;
  }
  const std::size_t end = out.find("\x1b[0m", at);
  if (end == std::string::npos) return std::nullopt;
  testing_support::TextReader terminal(columns, rows);
  terminal.apply(std::string_view(out).substr(at, end - at));
  int x0 = columns, y0 = rows, x1 = -1, y1 = -1;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      if (terminal.at(c, r).background == -1) continue;
      x0 = std::min(x0, c), y0 = std::min(y0, r), x1 = std::max(x1, c), y1 = std::max(y1, r);
    }
  }
  return PixelRect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// A terminal that gives no size in pixels: its cells count as twice as tall as wide, before a
// resize and after it.
TEST_F(TerminalGraphicsRun, TheTextPictureKeepsTheScreensShapeThroughAResize) {
  PtyProcess run(WAYPLOT5_PROGRAM, {"--terminal", "--terminal-graphics", "text"}, folder_.path(),
                 window_size(160, 50, 0, 0));
  ASSERT_TRUE(run.read_until(
      [](const std::string& out) { return painted_cells(out, 1, 160, 50).has_value(); },
      kTimeoutMs));
  run.resize(window_size(200, 60, 0, 0));
  const bool redrawn = run.read_until(
      [](const std::string& out) { return painted_cells(out, 2, 200, 60).has_value(); },
      kTimeoutMs);
  run.type("\x03");
  EXPECT_EQ(run.wait(kTimeoutMs), 0);
  ASSERT_TRUE(redrawn);
  const auto rect = [](const TextLayout& l) {
    return PixelRect{l.column, l.row, l.columns, l.rows};
  };
  EXPECT_EQ(painted_cells(run.output(), 1, 160, 50), rect(text_layout(160, 50, {})));
  EXPECT_EQ(painted_cells(run.output(), 2, 200, 60), rect(text_layout(200, 60, {})));
}

}  // namespace
}  // namespace scr

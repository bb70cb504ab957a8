// The programs run with --terminal on a pseudo-terminal with a pixel size, as over SSH.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <sstream>

#include "platform/terminal/terminal_frames.h"
#include "tests/platform_terminal/pty_process.h"
#include "tests/platform_terminal/terminal_picture.h"
#include "tests/support/files.h"
#include "tests/support/gif_image.h"
#include "tests/support/png_image.h"

namespace scr {
namespace {

using namespace std::chrono_literals;
using testing_support::ends_with;
using testing_support::Job;
using testing_support::page_of;
using testing_support::PtyProcess;
using testing_support::window_size;

constexpr std::string_view kEnterSequence = "\x1b[?1049h";
constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kLeaveSequence = "\x1b\\\x1b[?25h\x1b[?1049l";
// Bounds on waits for what the program shows, generous for a busy machine.
constexpr int kTimeoutMs = 30'000;
constexpr int kLongTimeoutMs = 60'000;
// How long a run waits at its end for a terminal to take the restore.
constexpr int kPutBackWaitMs = 10'000;

// 100 x 50 cells of 16 x 23 pixels: the picture at 2 x 3.
const winsize kTerminal = window_size(100, 50, 1600, 1150);

class TerminalRun : public ::testing::Test {
 protected:
  // The picture a headless run of `script` snaps into `snap` (a name the script gives); the
  // test fails when the run does.
  Display::PageBits headless_snap(const char* program, const std::string& script,
                                  const std::string& snap) const {
    write("snap.txt", script);
    std::string err;
    EXPECT_EQ(testing_support::run_without_terminal(program, {"--headless", "--script", "snap.txt"},
                                                    dir_, err),
              0)
        << err;
    return page_of(testing_support::read_png(path(snap)));
  }
  std::string path(const std::string& name) const { return folder_.file(name); }
  void write(const std::string& name, const std::string& text) const {
    testing_support::write_file(path(name), text);
  }
  std::string read(const std::string& name) const { return testing_support::read_file(path(name)); }

  testing_support::TempFolder folder_{"terminal"};
  const std::string& dir_ = folder_.path();
};

bool has_an_image(const std::string& out) {
  return out.find("\x1b\\", out.find("\x1bP")) != std::string::npos;
}

// The note of the end held, on the last row.
bool says_it_has_ended(const std::string& out) {
  return out.find(
             " has ended \u2014 Ctrl+Left goes back, Ctrl+Home starts again, any other key "
             "closes") != std::string::npos;
}

bool has_line(const std::string& text, std::string_view wanted) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line == wanted) return true;
  }
  return false;
}

// The program time a run's key script says it lasted: its waits added up.
double waited_ms(const std::string& keys) {
  std::istringstream lines(keys);
  double waited = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("wait ", 0) == 0) waited += std::stod(line.substr(5));
  }
  return waited;
}

double ms_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// How many sixel images the whole picture takes in a terminal of that size.
std::size_t whole_picture_images(const TerminalGeometry& g) {
  std::string out;
  append_whole_picture(Display::PageBits{}, ScaleMap(g.picture), g, {}, out);
  return testing_support::sixel_images(out).size();
}

// The bytes of the first whole picture after the `n`-th clearing of the screen (from 1).
std::string whole_frame(const std::string& out, int n, std::size_t images) {
  std::size_t at = 0;
  for (int i = 0; i < n; ++i) {
    at = out.find("\x1b[2J", at);
    if (at == std::string::npos) return {};
    at += 4;
  }
  std::size_t end = at;
  for (std::size_t i = 0; i < images; ++i) {
    end = out.find("\x1b\\", out.find("\x1bP", end));
    if (end == std::string::npos) return {};
    end += 2;
  }
  return out.substr(at, end - at);
}

// The first whole picture the run shows (in the 100 x 50 cells of kTerminal) is `want`; the run
// is then ended with Ctrl+C, status 0.
void expect_first_picture(PtyProcess& run, const Display::PageBits& want) {
  const TerminalGeometry g = terminal_geometry(100, 50, {1600, 1150});
  const std::size_t images = whole_picture_images(g);
  ASSERT_TRUE(run.read_until(
      [&](const std::string& out) { return !whole_frame(out, 1, images).empty(); }, kTimeoutMs));
  run.type("\x03");
  EXPECT_EQ(run.wait(kTimeoutMs), 0);
  testing_support::TerminalPicture terminal({1600, 1150}, g.cell);
  EXPECT_EQ(terminal.apply(whole_frame(run.output(), 1, images)), static_cast<int>(images));
  const ScaleMap map(g.picture);
  EXPECT_EQ(terminal.crop(g.picture).pixels, testing_support::expected_picture(want, map).pixels);
}

// Whether what the terminal shows now has the rows `top` to `top + rows` (screen pixels) of `want`.
bool shows_rows(const std::string& out, const Display::PageBits& want, const TerminalGeometry& g,
                int top, int rows) {
  testing_support::TerminalPicture terminal({1600, 1150}, g.cell);
  terminal.apply(out);
  const ScaleMap map(g.picture);
  const int first = map.first_output_row(top);
  const PixelRect band{g.picture.x, g.picture.y + first, g.picture.width,
                       map.first_output_row(top + rows) - first};
  const testing_support::IndexImage expected = testing_support::expected_picture(want, map);
  const auto from = expected.pixels.begin() + static_cast<std::ptrdiff_t>(first) * band.width;
  const std::vector<uint8_t> expected_band(from, from + band.width * band.height);
  return terminal.crop(band).pixels == expected_band;
}

TEST_F(TerminalRun, WithoutATerminalOneMessageAndStatusTwo) {
  std::string err;
  EXPECT_EQ(testing_support::run_without_terminal(
                FLYBOARD_PROGRAM, {"--terminal", "--terminal-graphics", "sixel"}, dir_, err),
            2);
  EXPECT_EQ(err, "flyboard: --terminal needs a terminal\n");
}

// A failure shows on the picture and waits for a key; its message reaches standard error once the
// terminal is put back, not in the middle of the picture.
TEST_F(TerminalRun, AFailurePutsTheTerminalBackAndThenSaysWhat) {
  PtyProcess run(RUNNER_PROBE, {"--terminal", "--terminal-graphics", "sixel"}, dir_, kTerminal);
  ASSERT_TRUE(run.read_until(has_an_image, kTimeoutMs));
  run.type("x");  // the probe's illegal call
  run.read_for(300);
  const std::string err_meanwhile = read("stderr.txt");
  run.type(" ");
  EXPECT_EQ(run.wait(kTimeoutMs), 1);
  EXPECT_EQ(err_meanwhile, "");
  EXPECT_NE(read("stderr.txt").find("Illegal function call"), std::string::npos);
  EXPECT_TRUE(testing_support::same_modes(run.modes(), run.modes_before()));
  EXPECT_EQ(run.output().substr(run.output().size() - kLeaveSequence.size()), kLeaveSequence);
}

// The readout row as headless WAYPLOT5 shows it after the same keys; the terminal is watched
// until it shows that row, however long the machine takes.
TEST_F(TerminalRun, Wayplot5TakesANewSpeedTypedAsBytes) {
  const Display::PageBits want = headless_snap(
      WAYPLOT5_PROGRAM, "key F1\ntype 250\nkey Enter\nwait 100\nsnap want.png\nquit\n", "want.png");

  PtyProcess run(WAYPLOT5_PROGRAM, {"--terminal", "--terminal-graphics", "sixel"}, dir_, kTerminal);
  ASSERT_TRUE(run.read_until(has_an_image, kTimeoutMs));
  run.type("\x1bOP");  // F1
  run.type("250\r");
  const TerminalGeometry g = terminal_geometry(100, 50, {1600, 1150});
  const bool shown = run.read_until(
      [&](const std::string& out) { return shows_rows(out, want, g, 0, 14); }, kTimeoutMs);
  run.type("\x03");
  EXPECT_EQ(run.wait(kTimeoutMs), 0);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(testing_support::same_modes(run.modes(), run.modes_before()));
}

// Every way out puts the terminal back: its modes, the cursor and the main screen.
TEST_F(TerminalRun, EveryWayOutPutsTheTerminalBack) {
  struct Row {
    const char* name;
    const char* program;
    std::vector<std::string> args;
    std::string typed;
    int signal = 0;
    bool held = false;  // the program's own end: its last picture held until another key
  };
  const std::vector<Row> rows{
      {"Ctrl+C", FLYBOARD_PROGRAM, {}, "\x03"},
      {"Ctrl+Q", FLYBOARD_PROGRAM, {}, "\x11"},
      {"Alt+Q", FLYBOARD_PROGRAM, {}, "\x1bq", 0, true},
      {"Escape", GLIDEVUE_PROGRAM, {}, "\x1b", 0, true},
      {"SIGTERM", FLYBOARD_PROGRAM, {}, "", SIGTERM},
      {"SIGHUP", FLYBOARD_PROGRAM, {}, "", SIGHUP},
      {"SIGINT", FLYBOARD_PROGRAM, {}, "", SIGINT},
      {"--max-time", WAYPLOT5_PROGRAM, {"--max-time", "0.5"}, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> args{"--terminal", "--terminal-graphics", "sixel"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    PtyProcess run(row.program, args, dir_, kTerminal);
    ASSERT_TRUE(run.read_until(has_an_image, kTimeoutMs));
    if (!row.typed.empty()) run.type(row.typed);
    if (row.signal != 0) run.signal(row.signal);
    if (row.held) {
      ASSERT_TRUE(run.read_until(says_it_has_ended, kTimeoutMs));
      run.type("x");
    }
    EXPECT_EQ(run.wait(kTimeoutMs), 0);
    EXPECT_TRUE(testing_support::same_modes(run.modes(), run.modes_before()));
    EXPECT_EQ(run.output().substr(0, kEnterSequence.size()), kEnterSequence);
    EXPECT_NE(run.output().find(kHideCursor), std::string::npos);
    ASSERT_GE(run.output().size(), kLeaveSequence.size());
    EXPECT_EQ(run.output().substr(run.output().size() - kLeaveSequence.size()), kLeaveSequence);
  }
}

// The cursor is shown again at the end only if it was shown before, as the terminal answers.
TEST_F(TerminalRun, TheCursorIsLeftAsTheTerminalSaysItWas) {
  struct Row {
    const char* name;
    std::string answer;
    std::string_view leave;
  };
  for (const Row& row : {Row{"hidden", "\x1b[?25;2$y\x1b[?62;4c", "\x1b\\\x1b[?1049l"},
                         Row{"shown", "\x1b[?25;1$y\x1b[?62;4c", kLeaveSequence}}) {
    SCOPED_TRACE(row.name);
    PtyProcess run(WAYPLOT5_PROGRAM, {"--terminal", "--terminal-graphics", "sixel"}, dir_,
                   kTerminal);
    ASSERT_TRUE(run.read_until(
        [](const std::string& out) { return out.find("\x1b[c") != std::string::npos; },
        kTimeoutMs));
    // The query comes before the cursor is hidden, so that it tells the cursor as it was.
    EXPECT_LT(run.output().find("\x1b[?25$p"), run.output().find(kHideCursor));
    run.type(row.answer);
    ASSERT_TRUE(run.read_until(has_an_image, kTimeoutMs));
    run.type("\x03");
    EXPECT_EQ(run.wait(kTimeoutMs), 0);
    const std::string& out = run.output();
    ASSERT_GE(out.size(), row.leave.size());
    EXPECT_EQ(out.substr(out.size() - row.leave.size()), row.leave);
  }
}

TEST_F(TerminalRun, TheFirstFrameIsTheStartUpPicture) {
  // The picture FLYBOARD shows when it first waits, taken headless.
  const Display::PageBits page =
      headless_snap(FLYBOARD_PROGRAM, "snap start.png\nquit\n", "start.png");

  // At the slowest speed FLYBOARD is still in its first wait when the first frame goes out.
  PtyProcess run(FLYBOARD_PROGRAM,
                 {"--terminal", "--terminal-graphics", "sixel", "--speed", "0.015625"}, dir_,
                 kTerminal);
  expect_first_picture(run, page);
}

// Page Down twice as xterm sends it: the highlight goes two menus back, as with the window's keys.
TEST_F(TerminalRun, KeysTypedChangeThePicture) {
  const Display::PageBits want =
      headless_snap(FLYBOARD_PROGRAM,
                    "key PgDn\nwait 100\nkey PgDn\nwait 200\nsnap keys.png\nquit\n", "keys.png");

  PtyProcess run(FLYBOARD_PROGRAM, {"--terminal", "--terminal-graphics", "sixel"}, dir_, kTerminal);
  ASSERT_TRUE(run.read_until(has_an_image, kTimeoutMs));
  run.type("\x1b[6~");
  run.type("\x1b[6~");
  // The menu bar: the rows above the map, where nothing flies.
  const TerminalGeometry g = terminal_geometry(100, 50, {1600, 1150});
  const bool shown = run.read_until(
      [&](const std::string& out) { return shows_rows(out, want, g, 0, 3 * 14); }, kTimeoutMs);
  run.type("\x03");
  EXPECT_EQ(run.wait(kTimeoutMs), 0);
  EXPECT_TRUE(shown);
}

TEST_F(TerminalRun, TheTerminalGoingAwayEndsTheRun) {
  PtyProcess run(FLYBOARD_PROGRAM, {"--terminal", "--terminal-graphics", "sixel"}, dir_, kTerminal);
  ASSERT_TRUE(run.read_until(has_an_image, kTimeoutMs));
  run.hang_up();
  EXPECT_EQ(run.wait(kTimeoutMs, false), 0);
}

// The recordings every platform gets work in the terminal too: keys typed as bytes are written
// as the script that replays them.
TEST_F(TerminalRun, RecordsThePictureAndTheKeysTyped) {
  PtyProcess run(FLYBOARD_PROGRAM,
                 {"--terminal", "--terminal-graphics", "sixel", "--record", "run.gif",
                  "--record-keys", "keys.txt"},
                 dir_, kTerminal);
  ASSERT_TRUE(run.read_until(has_an_image, kTimeoutMs));
  run.type("\x1b[C");
  run.read_for(100);
  run.type("\x1b[6~");
  run.read_for(300);
  run.type("\x03");
  EXPECT_EQ(run.wait(kTimeoutMs), 0) << read("stderr.txt");
  EXPECT_EQ(read("run.gif").substr(0, 6), "GIF89a");
  const std::string keys = read("keys.txt");
  EXPECT_NE(keys.find("key Right"), std::string::npos) << keys;
  EXPECT_NE(keys.find("key PgDn"), std::string::npos) << keys;
  EXPECT_LT(keys.find("key Right"), keys.find("key PgDn")) << keys;
}

// A terminal that reads nothing: the program's time goes on, frames are dropped, and the run ends
// at its time limit; a program that waited for its output would never end.
TEST_F(TerminalRun, ATerminalThatFallsBehindDoesNotHoldTheProgramUp) {
  PtyProcess run(FLYBOARD_PROGRAM,
                 {"--terminal", "--terminal-graphics", "sixel", "--max-time", "3"}, dir_,
                 kTerminal);
  // At the end it waits for the terminal to take the restore, then gives up.
  EXPECT_EQ(run.wait(kLongTimeoutMs + kPutBackWaitMs, false), 0);
}

// A terminal that reads late (a busy link) still gets its screen back whole: the run ends while
// its picture is still going out, and the restore waits for the reader.
TEST_F(TerminalRun, ATerminalThatReadsLateStillGetsItsScreenBack) {
  // In 3 s FLYBOARD flying sends more than any pseudo-terminal holds (a whole picture of 43 KB,
  // then about 40 KB a second).
  PtyProcess run(FLYBOARD_PROGRAM,
                 {"--terminal", "--terminal-graphics", "sixel", "--max-time", "3"}, dir_,
                 kTerminal);
  // Program time follows the real clock, so the run ends no sooner than 3 s from now and waits
  // for the terminal for the next 10 s: not read for 6 s, it is still waiting.
  EXPECT_EQ(run.wait(6'000, false), -1);
  EXPECT_EQ(run.wait(kTimeoutMs), 0);
  EXPECT_TRUE(ends_with(run.output(), kLeaveSequence));
  EXPECT_TRUE(testing_support::same_modes(run.modes(), run.modes_before()));
}

TEST_F(TerminalRun, WithBellAToneRingsTheBell) {
  // An option list opens; Alt+Q closes it with a tone.
  write("list.txt", "wait 100\nkey Enter\nwait 300\nkey Alt+Q\nwait 300\nquit\n");
  for (const bool bell : {true, false}) {
    SCOPED_TRACE(bell ? "--bell" : "no --bell");
    std::vector<std::string> args{"--terminal", "--terminal-graphics", "sixel", "--script",
                                  "list.txt"};
    if (bell) args.push_back("--bell");
    PtyProcess run(FLYBOARD_PROGRAM, args, dir_, kTerminal);
    EXPECT_EQ(run.wait(kTimeoutMs), 0);
    EXPECT_EQ(run.output().find('\a') != std::string::npos, bell);
  }
}

// The bounds of what the images of a whole frame cover, in pixels of the text area.
PixelRect covered(const std::string& frame, PixelSize cell) {
  testing_support::TerminalPicture terminal({4000, 4000}, cell);
  terminal.apply(frame);
  const auto& image = terminal.image();
  int x0 = image.width, y0 = image.height, x1 = -1, y1 = -1;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (image.at(x, y) == 255) continue;
      x0 = std::min(x0, x);
      y0 = std::min(y0, y);
      x1 = std::max(x1, x);
      y1 = std::max(y1, y);
    }
  }
  return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

TEST_F(TerminalRun, AResizeRedrawsAtTheNewSize) {
  PtyProcess run(WAYPLOT5_PROGRAM, {"--terminal", "--terminal-graphics", "sixel"}, dir_, kTerminal);
  ASSERT_TRUE(run.read_until(has_an_image, kTimeoutMs));
  run.resize(window_size(200, 70, 1204, 914));
  const TerminalGeometry g = terminal_geometry(200, 70, {1204, 914});
  const std::size_t images = whole_picture_images(g);
  const bool redrawn = run.read_until(
      [&](const std::string& out) { return !whole_frame(out, 2, images).empty(); }, kTimeoutMs);
  run.type("\x03");
  EXPECT_EQ(run.wait(kTimeoutMs), 0);
  ASSERT_TRUE(redrawn);
  EXPECT_EQ(covered(whole_frame(run.output(), 2, images), g.cell), g.picture);
}

TEST_F(TerminalRun, WithoutAPixelSizeTheTerminalIsAskedElseOneIsAssumed) {
  struct Row {
    const char* name;
    std::string reply;
    PixelSize layout_for;
  };
  for (const Row& row :
       {Row{"reply", "\x1b[4;1150;1600t", {1600, 1150}}, Row{"no reply", "", {0, 0}}}) {
    SCOPED_TRACE(row.name);
    PtyProcess run(WAYPLOT5_PROGRAM, {"--terminal", "--terminal-graphics", "sixel"}, dir_,
                   window_size(100, 50, 0, 0));
    ASSERT_TRUE(run.read_until(
        [](const std::string& out) { return out.find("\x1b[14t") != std::string::npos; },
        kTimeoutMs));
    run.type(row.reply);
    const TerminalGeometry g = terminal_geometry(100, 50, row.layout_for);
    const std::size_t images = whole_picture_images(g);
    // A reply the program took too long to see gives a first picture at the assumed size, then
    // a whole one at the size replied.
    int checked = 0;
    const bool drawn = run.read_until(
        [&](const std::string& out) {
          for (;;) {
            const std::string frame = whole_frame(out, checked + 1, images);
            if (frame.empty()) return false;
            ++checked;
            if (covered(frame, g.cell) == g.picture) return true;
          }
        },
        kTimeoutMs);
    run.type("\x03");
    EXPECT_EQ(run.wait(kTimeoutMs), 0);
    EXPECT_TRUE(drawn);
  }
}

}  // namespace
}  // namespace scr

namespace scr {
namespace {

// Ctrl+P pauses, Ctrl+Up / Ctrl+Down change the speed and Ctrl+R puts it back, Ctrl+Right
// fast-forwards, twice as fast at each further one, until any key: the last text row says so,
// and clears again once all is as usual.
TEST_F(TerminalRun, TheRunsOwnKeysAndTheStatusRow) {
  PtyProcess run(WAYPLOT5_PROGRAM, {"--terminal", "--terminal-graphics", "sixel"}, dir_, kTerminal);
  ASSERT_TRUE(run.read_until(has_an_image, kTimeoutMs));
  // The status row: row 50 of the 100 x 50 terminal, cleared, then the text.
  const std::string row = "\x1b[50;1H\x1b[2K";
  const auto says = [&](const std::string& text) {
    const std::size_t from = run.output().size();
    return run.read_until(
        [&](const std::string& out) { return out.find(row + text, from) != std::string::npos; },
        kTimeoutMs);
  };
  struct Step {
    const char* typed;
    const char* status;
  };
  for (const Step& step : {Step{"\x10", "paused"}, Step{"\x10", ""}, Step{"\x1b[1;5A", "speed x2"},
                           Step{"\x1b[1;5A", "speed x4"}, Step{"\x1b[1;5B", "speed x2"},
                           Step{"\x12", ""}, Step{"\x1b[1;5C", "\u25B6\u25B6 4 \u00D7"},
                           Step{"\x1b[1;5C", "\u25B6\u25B6 8 \u00D7"}, Step{"x", ""}}) {
    run.type(step.typed);
    EXPECT_TRUE(says(step.status)) << ::testing::PrintToString(std::string(step.typed));
  }
  run.type("\x03");
  EXPECT_EQ(run.wait(kTimeoutMs), 0);
  // A text area as large as this shows the picture whole: no note that it is shrunk.
  EXPECT_EQ(run.output().find(kShrunkNote), std::string::npos);
}

// F10 writes the program's keys and the terminal's over the picture, program time held; the key
// that puts them away (here Ctrl+Up) does nothing else, and the picture is drawn whole again.
TEST_F(TerminalRun, F10ShowsTheKeysAndAnyKeyPutsThemAway) {
  PtyProcess run(WAYPLOT5_PROGRAM, {"--terminal", "--terminal-graphics", "sixel"}, dir_, kTerminal);
  ASSERT_TRUE(run.read_until(has_an_image, kTimeoutMs));
  const std::string row = "\x1b[50;1H\x1b[2K";
  const auto comes = [&](const std::string& text, std::size_t from) {
    return run.read_until(
        [&](const std::string& out) { return out.find(text, from) != std::string::npos; },
        kTimeoutMs);
  };
  std::size_t from = run.output().size();
  run.type("\x1b[21~");
  EXPECT_TRUE(comes("\x1b[1;1H\x1b[2KKeys of WAYPLOT5:", from));
  EXPECT_TRUE(comes("Keys of the terminal:", from));
  EXPECT_TRUE(comes(row + "paused", from));
  from = run.output().size();
  run.type("\x1b[1;5A");
  EXPECT_TRUE(comes(row + "\x1b", from)) << "the status row cleared";
  EXPECT_TRUE(comes("\x1b[2J", from)) << "the picture whole again";
  run.read_for(300);
  EXPECT_EQ(run.output().find("speed x2", from), std::string::npos);
  run.type("\x03");
  EXPECT_EQ(run.wait(kTimeoutMs), 0);
}

// A run the person ends ends its recordings there: the key script's end (its waits added up) is
// no later than the program time the real clock allows, at the slowest speed a few milliseconds,
// where the wait that was going on lasts far longer.
TEST_F(TerminalRun, ARunEndedByThePersonEndsItsRecordingThere) {
  const auto start = std::chrono::steady_clock::now();
  PtyProcess run(GLIDEVUE_PROGRAM,
                 {"--terminal", "--terminal-graphics", "sixel", "--speed", "0.015625",
                  "--record-keys", "k.txt"},
                 dir_, kTerminal);
  ASSERT_TRUE(run.read_until(has_an_image, kTimeoutMs));
  run.type("\x03");
  EXPECT_EQ(run.wait(kTimeoutMs), 0);
  const double real_ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  EXPECT_TRUE(has_line(read("k.txt"), "quit")) << read("k.txt");
  EXPECT_LE(waited_ms(read("k.txt")), real_ms / 64 + 1) << read("k.txt");
}

// Ctrl+Z or SIGTSTP in a shell's job: the terminal is put back and the process stops; SIGCONT
// takes the terminal again and draws the whole picture. The time it stood still is not program
// time, not even in a wait for a key (WAYPLOT5's question for a speed): the run's key script
// lasts no longer than the real time it was not stopped.
TEST_F(TerminalRun, CtrlZAndSigtstpStopTheRunWithTheTerminalPutBack) {
  const Display::PageBits asking =
      headless_snap(WAYPLOT5_PROGRAM, "key F1\nwait 100\nsnap ask.png\nquit\n", "ask.png");
  struct Row {
    const char* name;
    std::string typed;
    int signal = 0;
  };
  const TerminalGeometry g = terminal_geometry(100, 50, {1600, 1150});
  const std::size_t images = whole_picture_images(g);
  for (const Row& row : {Row{"Ctrl+Z", "\x1a"}, Row{"SIGTSTP", "", SIGTSTP}}) {
    SCOPED_TRACE(row.name);
    const auto start = std::chrono::steady_clock::now();
    PtyProcess run(WAYPLOT5_PROGRAM,
                   {"--terminal", "--terminal-graphics", "sixel", "--record-keys", "k.txt"}, dir_,
                   kTerminal, Job::OfAShell);
    ASSERT_TRUE(run.read_until(has_an_image, kTimeoutMs));
    run.type("\x1bOP");  // F1: the question, on the third text row
    ASSERT_TRUE(run.read_until(
        [&](const std::string& out) { return shows_rows(out, asking, g, 28, 14); }, kTimeoutMs));
    if (!row.typed.empty()) run.type(row.typed);
    if (row.signal != 0) run.signal(row.signal);
    ASSERT_TRUE(run.read_until([&](const std::string&) { return run.stopped(); }, kTimeoutMs));
    EXPECT_TRUE(run.read_until(
        [](const std::string& out) { return ends_with(out, kLeaveSequence); }, kTimeoutMs));
    EXPECT_TRUE(testing_support::same_modes(run.modes(), run.modes_before()));

    const auto stopped_at = std::chrono::steady_clock::now();
    run.read_for(2'000);
    EXPECT_TRUE(run.stopped());
    const double stopped_ms = ms_since(stopped_at);
    const std::size_t before = run.output().size();
    run.signal(SIGCONT);
    const bool redrawn = run.read_until(
        [&](const std::string& out) {
          const std::string after = out.substr(before);
          return after.find(kEnterSequence) != std::string::npos &&
                 after.find(kHideCursor) != std::string::npos &&
                 !whole_frame(after, 1, images).empty();
        },
        kTimeoutMs);
    EXPECT_TRUE(redrawn);
    EXPECT_EQ(run.modes().c_lflag & (ICANON | ECHO), 0u);

    run.type("\x03");
    EXPECT_EQ(run.wait(kTimeoutMs), 0);
    EXPECT_TRUE(ends_with(run.output(), kLeaveSequence));
    // The key script's times are whole milliseconds.
    EXPECT_LE(waited_ms(read("k.txt")), ms_since(start) - stopped_ms + 2) << read("k.txt");
  }
}

// Alone in its session (setsid, a shell without job control) nothing would continue a stopped
// run: Ctrl+Z and SIGTSTP leave it running on the alternate screen, taking keys.
TEST_F(TerminalRun, WithoutJobControlCtrlZAndSigtstpDoNotStop) {
  PtyProcess run(WAYPLOT5_PROGRAM, {"--terminal", "--terminal-graphics", "sixel"}, dir_, kTerminal,
                 Job::Alone);
  ASSERT_TRUE(run.read_until(has_an_image, kTimeoutMs));
  run.type("\x1a");
  run.signal(SIGTSTP);
  run.type("\x10");  // Ctrl+P: the status row says "paused"
  EXPECT_TRUE(run.read_until(
      [](const std::string& out) {
        return out.find("\x1b[50;1H\x1b[2Kpaused") != std::string::npos;
      },
      kTimeoutMs));
  run.type("\x03");
  EXPECT_EQ(run.wait(kTimeoutMs), 0);
  const std::string& out = run.output();
  EXPECT_EQ(out.find("\x1b[?1049l"), out.size() - std::string_view("\x1b[?1049l").size());
}

// Alt+Q ends FLYBOARD as the terminal sends it: Escape and q, which the run asks for at the start
// (after asking whether it was so, to put it back at the end), or xterm's 8-bit meta in UTF-8
// where the terminal does not answer.
TEST_F(TerminalRun, AltQEndsFlyboardAsTheTerminalSendsIt) {
  struct Row {
    const char* name;
    std::string answer;
    std::string typed;
    std::string_view leave;
  };
  const std::vector<Row> rows{
      {"was off", "\x1b[?1036;2$y\x1b[?62;4c", "\x1bq", "\x1b\\\x1b[?25h\x1b[?1036l\x1b[?1049l"},
      {"was on", "\x1b[?1036;1$y\x1b[?62;4c", "\x1bq", kLeaveSequence},
      {"no answer", "", "\xc3\xb1", kLeaveSequence},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PtyProcess run(FLYBOARD_PROGRAM, {"--terminal", "--terminal-graphics", "sixel"}, dir_,
                   kTerminal);
    ASSERT_TRUE(run.read_until(
        [](const std::string& out) {
          return out.find("\x1b[?1036$p\x1b[?1036h") != std::string::npos;
        },
        kTimeoutMs));
    run.type(row.answer);
    ASSERT_TRUE(run.read_until(has_an_image, kTimeoutMs));
    run.type(row.typed);
    ASSERT_TRUE(run.read_until(says_it_has_ended, kTimeoutMs));
    run.type("x");
    EXPECT_EQ(run.wait(kTimeoutMs), 0);
    EXPECT_TRUE(ends_with(run.output(), row.leave)) << ::testing::PrintToString(
        run.output().substr(run.output().size() - std::min<std::size_t>(run.output().size(), 40)));
  }
}

// In a text area smaller than 720 x 522 the last row says once that the picture is shrunk; the
// run's status takes the row, and the note does not come back.
TEST_F(TerminalRun, ASmallTerminalSaysOnceThatThePictureIsShrunk) {
  PtyProcess run(WAYPLOT5_PROGRAM, {"--terminal", "--terminal-graphics", "sixel"}, dir_,
                 window_size(80, 24, 640, 384));
  const std::string row = "\x1b[24;1H\x1b[2K";
  const auto says = [&](const std::string& text) {
    const std::size_t from = run.output().size();
    return run.read_until(
        [&](const std::string& out) { return out.find(row + text, from) != std::string::npos; },
        kTimeoutMs);
  };
  EXPECT_TRUE(says(std::string(kShrunkNote)));
  run.type("\x10");
  EXPECT_TRUE(says("paused"));
  run.type("\x10");
  EXPECT_TRUE(says(""));
  // A new size, as small: the whole picture again, and the row stays clear.
  const std::size_t from = run.output().size();
  run.resize(window_size(80, 24, 560, 336));
  const TerminalGeometry g = terminal_geometry(80, 24, {560, 336});
  const std::size_t images = whole_picture_images(g);
  EXPECT_TRUE(run.read_until(
      [&](const std::string& out) {
        return !whole_frame(out.substr(from), 1, images).empty() &&
               out.find(row, out.find("\x1b[2J", from)) != std::string::npos;
      },
      kTimeoutMs));
  run.type("\x03");
  EXPECT_EQ(run.wait(kTimeoutMs), 0);
  EXPECT_EQ(run.output().find(kShrunkNote, from), std::string::npos);
}

}  // namespace
}  // namespace scr

namespace scr {
namespace {

// The page of a GIF's last frame as a screen recording keeps it (--record-pixels screen).
Display::PageBits last_gif_page(const std::string& path) {
  const testing_support::GifPlayback gif = testing_support::read_gif(path);
  Display::PageBits page{};
  if (!gif.frames.empty()) {
    const std::vector<uint8_t>& screen = gif.frames.back().screen;
    std::copy_n(screen.begin(), std::min(screen.size(), page.size()), page.begin());
  }
  return page;
}

// Ctrl+Left as a terminal sends it rewinds and any key stops it; the run goes on from there, and
// the keys it writes replay headless to the very picture it ended with.
TEST_F(TerminalRun, RewindingByBytesEndsAsItsKeysReplay) {
  PtyProcess run(FLYBOARD_PROGRAM,
                 {"--terminal", "--terminal-graphics", "sixel", "--record", "run.gif",
                  "--record-pixels", "screen", "--record-keys", "keys.txt"},
                 dir_, kTerminal);
  ASSERT_TRUE(run.read_until(has_an_image, kTimeoutMs));
  const auto says = [&](const std::string& text) {
    const std::size_t from = run.output().size();
    return run.read_until(
        [&](const std::string& out) {
          return out.find("\x1b[50;1H\x1b[2K" + text, from) != std::string::npos;
        },
        kTimeoutMs);
  };
  run.type("\x1b[D\x1b[D");  // Left, Left
  run.read_for(500);
  run.type("\x1b[1;5D");  // Ctrl+Left
  EXPECT_TRUE(says("\u25C0\u25C0 "));
  run.read_for(300);
  run.type("x");  // any key ends the rewind, and goes no further
  EXPECT_TRUE(says(""));
  run.type("\x1b[C");  // a key of our own takes over
  run.read_for(300);
  run.type("\x03");
  ASSERT_EQ(run.wait(kTimeoutMs), 0) << read("stderr.txt");

  std::string keys = read("keys.txt");
  ASSERT_GE(keys.size(), 5u);
  ASSERT_EQ(keys.substr(keys.size() - 5), "quit\n") << keys;
  keys.insert(keys.size() - 5, "snap end.png\n");
  EXPECT_EQ(headless_snap(FLYBOARD_PROGRAM, keys, "end.png"), last_gif_page(path("run.gif")));
}

// --start-at: the script up to the moment at full speed, then live: the first picture the
// terminal shows is the one a headless run shows there.
TEST_F(TerminalRun, StartAtShowsTheMomentFirst) {
  const Display::PageBits want =
      headless_snap(GLIDEVUE_PROGRAM, "wait 5000\nsnap want.png\nquit\n", "want.png");
  // Slow enough that the moment is still what shows when its picture goes out.
  PtyProcess run(
      GLIDEVUE_PROGRAM,
      {"--terminal", "--terminal-graphics", "sixel", "--start-at", "5", "--speed", "0.015625"},
      dir_, kTerminal);
  expect_first_picture(run, want);
}

// WAYPLOT5 run beyond its end (the cross has left the plot) keeps its last picture with the note;
// from there Ctrl+Left rewinds, a key ends the rewind and the run goes on to its end again,
// Ctrl+Home starts it again, live (where Ctrl+P pauses it), and Ctrl+Q ends it at once.
TEST_F(TerminalRun, TheEndIsHeldAndGoneBackFrom) {
  PtyProcess run(WAYPLOT5_PROGRAM, {"--terminal", "--start-at", "5000"}, dir_, kTerminal);
  const std::string row = "\x1b[50;1H\x1b[2K";
  const std::string note =
      row +
      "WAYPLOT5 has ended \u2014 Ctrl+Left goes back, Ctrl+Home starts again, any other key "
      "closes";
  const auto shows = [&](std::size_t from, const std::string& text) {
    return run.read_until(
        [&](const std::string& out) { return out.find(text, from) != std::string::npos; },
        kTimeoutMs);
  };
  ASSERT_TRUE(shows(0, note));
  std::size_t from = run.output().size();
  run.type("\x1b[1;5D");
  ASSERT_TRUE(shows(from, row + "\u25C0\u25C0 13:"));
  from = run.output().size();
  run.type("a");  // any key ends the rewind
  ASSERT_TRUE(shows(from, note));
  from = run.output().size();
  run.type("\x1b[1;5H");
  // The status row emptied: the run is live again.
  ASSERT_TRUE(run.read_until(
      [&](const std::string& out) {
        for (std::size_t at = out.find(row, from); at != std::string::npos;
             at = out.find(row, at + 1)) {
          if (out.compare(at + row.size(), 8, "WAYPLOT5") != 0) return true;
        }
        return false;
      },
      kTimeoutMs));
  from = run.output().size();
  run.type("\x10");
  ASSERT_TRUE(shows(from, row + "paused"));
  run.type("\x11");
  EXPECT_EQ(run.wait(kTimeoutMs), 0);
  EXPECT_TRUE(ends_with(run.output(), kLeaveSequence));
}

// Closed by a key, the held end leaves the keys recorded as a headless run of the program to its
// end records them; with a script the run ends with the program, as headless.
TEST_F(TerminalRun, TheHeldEndRecordsTheProgramsEndAndAScriptsRunEndsAtOnce) {
  std::string err;
  ASSERT_EQ(testing_support::run_without_terminal(
                WAYPLOT5_PROGRAM, {"--headless", "--record-keys", "keys.txt"}, dir_, err),
            0)
      << err;
  const std::string headless_keys = read("keys.txt");
  ASSERT_NE(headless_keys, "");
  {
    PtyProcess run(WAYPLOT5_PROGRAM,
                   {"--terminal", "--start-at", "5000", "--record-keys", "keys.txt"}, dir_,
                   kTerminal);
    ASSERT_TRUE(run.read_until(says_it_has_ended, kTimeoutMs));
    run.type("x");
    EXPECT_EQ(run.wait(kTimeoutMs), 0);
    EXPECT_EQ(read("keys.txt"), headless_keys);
  }
  write("empty.txt", "# nothing but the program's own end\n");
  PtyProcess run(WAYPLOT5_PROGRAM, {"--terminal", "--start-at", "5000", "--script", "empty.txt"},
                 dir_, kTerminal);
  EXPECT_EQ(run.wait(kTimeoutMs), 0);
  EXPECT_FALSE(says_it_has_ended(run.output()));
}

// While the end is held, Ctrl+C, Ctrl+Q and the stop signals end the run at once, with the
// program's status, the terminal put back.
TEST_F(TerminalRun, TheHeldEndEndsAtOnceOnQuitAndSignals) {
  struct Row {
    const char* name;
    std::string typed;
    int signal = 0;
  };
  const Row rows[] = {
      {"Ctrl+C", "\x03"},     {"Ctrl+Q", "\x11"},     {"SIGTERM", "", SIGTERM},
      {"SIGHUP", "", SIGHUP}, {"SIGINT", "", SIGINT},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PtyProcess run(GLIDEVUE_PROGRAM, {"--terminal", "--terminal-graphics", "sixel"}, dir_,
                   kTerminal);
    ASSERT_TRUE(run.read_until(has_an_image, kTimeoutMs));
    run.type("\x1b");  // Escape: GLIDEVUE's end, held
    ASSERT_TRUE(run.read_until(says_it_has_ended, kTimeoutMs));
    if (!row.typed.empty()) run.type(row.typed);
    if (row.signal != 0) run.signal(row.signal);
    EXPECT_EQ(run.wait(kTimeoutMs), 0);
    EXPECT_TRUE(ends_with(run.output(), kLeaveSequence));
  }
}

}  // namespace
}  // namespace scr

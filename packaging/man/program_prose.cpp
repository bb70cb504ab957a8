/*
 * Holds the hand-written part of each manual page in a constant table and finds an entry by its
 * command name. man_page puts the texts into the page unescaped, so they have to be valid roff: \-
 * for a minus sign, \(lq and \(rq for quotation marks, .PP alone on a line between paragraphs. A
 * text line that starts with a dot or an apostrophe would be taken as a request.
 */
#include "packaging/man/program_prose.h"

namespace man {

namespace {

// Each text starts right after its parenthesis and ends without a newline, since man_page adds
// one; an extra one would leave a blank line in the page. Figures are typed in by hand: the 200
// cycles of glidevue, for example, repeat kBlinkCycles and must be changed along with it.
constexpr ProgramProse kProse[] = {
    {"flyboard",
     R"(A demonstration panel.
Along the top, a bar of five menus; below it, a coastline map with lit lakes and sea and three
airports, each with a hexagon, a label and a compass rose.
An aircraft silhouette, the ownship symbol, flies over the map along its heading and leaves a
dotted track; the arrow keys steer it and set its speed.
On the right, an instrument panel shows the heading, turn rate, velocity and the page being
shown.
.PP
Enter opens the highlighted menu's list of eight options; while a list is open the flight stops,
and only Alt+Q closes it.
Alt+Q and F2 end the program quietly: nothing is printed and the exit status is 0.)",
     R"(Turning left at once, two seconds of flight headless, then a snapshot of the screen:)",
     R"(flyboard \-\-headless \-\-script \- <<'END'
key Left Left
wait 2000
snap turn.png
quit
END)"},
    {"wayplot5",
     R"(A dead-reckoning plot.
A small cross blinks its way across the screen from a start mark along a course at a cruising
speed; the top line shows both.
F1 asks for a new speed and F2 for a new course (degrees clockwise from straight up): type a
number and press Enter.
Anything that is not a number gets \(lqRedo from start\(rq and the question again.
.PP
The program has no key of its own to end it: it ends by itself, quietly and with status 0, when
the cross leaves the plot, which at the start values takes about 13 and a half minutes.)",
     R"(A new cruising speed typed in, headless, and the screen's text a second later:)",
     R"(wayplot5 \-\-headless \-\-script \- <<'END'
key F1
type 250
key Enter
wait 1000
text speed.txt
quit
END)"},
    {"glidevue",
     R"(An approach display.
Below a fixed horizon, a runway outline in simple perspective widens and moves down the screen
step by step, with a side marker beside it; readouts at the top show miles to go, airspeed and
altitude.
After 95 steps it says the approach is missed (\(lqGo Around!\(rq), blinks the marker for 200
cycles and starts again, for ever.
.PP
It reads no key but Escape, which ends it quietly with status 0; headless, \fB\-\-max\-time\fR or
a script's \fBquit\fR ends it.)",
     R"(Ten seconds headless, recorded as an animated GIF in green:)",
     R"(glidevue \-\-headless \-\-max\-time 10 \-\-record approach.gif \-\-phosphor green)"},
};

}  // namespace

// The match is exact, including case. The result points into the constant table, so it stays valid
// for the whole run and the caller does not free it.
const ProgramProse* program_prose(std::string_view command) {
  for (const ProgramProse& prose : kProse) {
    if (prose.command == command) return &prose;
  }
  return nullptr;
}

}  // namespace man

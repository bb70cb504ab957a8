// The page's half of the browser platform: the functions of page_library.js, which emcc links
// in with --js-library. They reach the page through hooks it sets on `Module` (see web/app.js),
// so this side knows nothing of the page's elements.
#pragma once

extern "C" {

// The picture's wanted size in CSS pixels; the page shrinks it to fit its window.
void scr_page_start(int css_width, int css_height);
// The box (x, y, width, height) of a 720 x 348 RGBA picture into the canvas; `first` for the
// first box of a new picture.
void scr_page_paint(const void* rgba, int x, int y, int width, int height, int first);
// Sleeps (Asyncify) until `ms` have passed or scr_page_wake is called; 0 just lets the browser
// run its queued tasks.
void scr_page_wait(double ms);
// Ends the current wait early (a key arrived). Safe to call when none is going on.
void scr_page_wake();
// A square-wave tone queued after the one still sounding; skipped until audio is allowed.
void scr_page_tone(double frequency_hz, double seconds);
// A pause holds the tone (1) until the run goes on (0).
void scr_page_hold_tone(int held);
// How the run's time goes when not as usual ("paused", "speed x4"; empty when as usual).
void scr_page_status(const char* status);
// Words shown for a moment beside the run's state ("tone off", "screenshot written to NAME").
void scr_page_message(const char* message);
// The tone is off (1) or on (0): at the start and whenever it is turned off or on.
void scr_page_muted(int muted);
// The help over the picture is shown (1) or put away (0).
void scr_page_help(int shown);
// A script's snapshot (720 x 348 RGBA) and text dump, handed to the page under their names.
void scr_page_snapshot(const char* name, const void* rgba);
void scr_page_text(const char* name, const char* text, int length);
// The text on the visible page, 80 x 25 cells of a byte each, a line each, asked for by
// scr_page_read_screen.
void scr_page_screen_text(const char* text, int length);
// The run is over: its exit status and what it said (may be empty).
void scr_page_end(int status, const char* message);
// The page's script text (malloc'd, for the caller to free) and its length in bytes, which
// counts any NUL in it, or null when there is none.
char* scr_page_script(int* length);
// A phosphor chosen on the page since the last call (its number, as page_tables.js's
// `phosphors` lists them), or -1.
int scr_page_take_phosphor();
void scr_page_toggle_fullscreen();
// 1 while the focus is in one of the page's form controls, whose keys are their own.
int scr_page_focus_in_form();
// Where the run stands in program time and the furthest it has been (microseconds), for the
// page's timeline.
void scr_page_moment(double at_us, double furthest_us);
// A recording of the canvas has started (1) or is stopping (0).
void scr_page_recording(int on);
// A finished recording (`length` bytes of a GIF) for the page to download.
void scr_page_recorded(const void* bytes, int length);
// Save picture's picture (`width` x `height` RGBA) for the page to download as a PNG named
// `name`.
void scr_page_picture(const char* name, const void* rgba, int width, int height);
// The phosphor the page shows now (its number in page_tables.js's `phosphors`), or -1 when it
// does not say.
int scr_page_phosphor_shown();
// The game controllers connected (0 when none is, and then `values` is left alone), their
// `count` values: each button of PadButton (0 let go .. 1 pressed), the left stick across and down
// (-1 .. 1) and the left and right triggers (0 .. 1), pads taken together.
int scr_page_pads(double* values, int count);

// Called by the page (its buttons, timeline and links), outside the program's stack: each is
// queued for the loop's next look, as keys are. Strings are the caller's; returned ones are
// malloc'd for the page to free.
void scr_page_press(const char* script_key);  // a key named as a script's `key` names it
int scr_page_control(const char* name);       // 0 for a name page_keys.h does not know
void scr_page_seek(double moment_us);         // show the run at that moment, paused
void scr_page_record();                       // a recording of the canvas on / off
void scr_page_save_picture();                 // what the canvas shows, as a PNG download
void scr_page_toggle_help();                  // the help over the picture shown / put away
// The kept keys as a script that replays the run natively, starting with `replay_command`.
char* scr_page_keys_text(const char* replay_command);
// Hands the page the text on the screen now (scr_page_screen_text), once.
void scr_page_read_screen();
// The program time of the picture the canvas shows now (microseconds), or -1 with no run.
double scr_page_moment_shown();
// The kept keys up to `moment_us` as script lines, for a link to that moment.
char* scr_page_keys_until(double moment_us);
}

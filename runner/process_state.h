// What a program's process puts right before anything else, whatever state it was started in.
#pragma once

namespace scr {

// Opens /dev/null on each of standard input, output and error that is closed, so that no file
// the run opens becomes one of them and takes in what is meant for them (a message inside a
// recording, or sent to the X server's socket).
void open_closed_standard_streams();

// Whether standard input, output or error (0, 1 or 2) was closed when
// open_closed_standard_streams put /dev/null there: a closed standard input read (--script -)
// reads nothing, which is no script the person gave.
bool standard_stream_was_closed(int fd);

// A reader that went away (`--help | head -c 10`, a recording into a closed pipe) shows as a
// write error with its reason, "Broken pipe", instead of killing the process silently.
void ignore_broken_pipes();

}  // namespace scr

// Text from the help tables as a manual page's roff reads it literally.
#pragma once

#include <string>
#include <string_view>

namespace man {

// Backslashes and dashes escaped (a dash in a table is an option's or a minus, which must stay a
// plain "-" to be typed), --help's line breaks as blanks (roff fills the lines itself), and
// characters beyond ASCII as roff's Unicode escapes.
std::string roff_escaped(std::string_view text);

// The same as a line of its own: a line starting with "." or "'" would be a request.
std::string roff_text_line(std::string_view text);

// `text` in bold, its first word only with the rest in italics ("wait MS", "--scale N").
std::string roff_bold(std::string_view text);
std::string roff_bold_then_italic(std::string_view text);

}  // namespace man

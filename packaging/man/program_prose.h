// What a manual page says of its program beyond the tables: a short description and an example
// that shows the program doing its own thing. Written as roff, as it is printed.
#pragma once

#include <string_view>

namespace man {

struct ProgramProse {
  std::string_view command;
  std::string_view description;   // paragraphs of roff text, one sentence a line
  std::string_view example_says;  // roff text before the example's command line
  std::string_view example;       // shell command lines, as roff text
};

// Null for a command that has none.
const ProgramProse* program_prose(std::string_view command);

}  // namespace man

/*
 * Tries numbered names for one moment in a folder until it meets one not on disk, and returns that
 * name without creating the file.
 */
#include "platform/files/dated_name.h"

#include <filesystem>
#include <stdexcept>

namespace scr {

std::string unused_dated_name(std::string_view folder, std::string_view command,
                              std::string_view extension) {
  // Read once, so that every try differs only in its number.
  const std::tm local = local_time_now();
  constexpr int kMaxTries = 1000;
  for (int number = 1; number <= kMaxTries; ++number) {
    std::string name =
        (std::filesystem::path(folder) / dated_name(command, local, number, extension)).string();
    std::error_code ignored;
    if (!std::filesystem::exists(name, ignored)) return name;
  }
  throw std::runtime_error("too many files within one second");
}

}  // namespace scr

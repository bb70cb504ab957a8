/*
 * Makes file names from a command, a local time and a running number; the caller passes the time
 * in, so the same arguments give the same name.
 */
#include "platform/common/dated_name.h"

#include <array>
#include <stdexcept>

namespace scr {

std::string dated_name(std::string_view command, const std::tm& local_time, int number,
                       std::string_view extension) {
  std::array<char, 32> stamp{};
  if (std::strftime(stamp.data(), stamp.size(), "%Y%m%d-%H%M%S", &local_time) == 0) {
    // strftime leaves the buffer's contents unspecified when it returns 0.
    stamp[0] = '\0';
  }
  // Built by appending: g++ 12 warns falsely about chains of operator+ on strings.
  std::string name(command);
  name.append("-").append(stamp.data());
  // The first file carries no number; a second one in the same second ends in "-2" before the
  // extension.
  if (number > 1) name.append("-").append(std::to_string(number));
  name.append(extension);
  return name;
}

std::tm local_time_now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) throw std::runtime_error("no local time");
  return local;
}

}  // namespace scr

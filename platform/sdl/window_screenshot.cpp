#include "window_screenshot.h"

#include <array>
#include <filesystem>
#include <stdexcept>

#include "png_writer.h"

namespace scr {

std::string screenshot_name(std::string_view command, const std::tm& local_time, int number) {
  std::array<char, 32> stamp{};
  if (std::strftime(stamp.data(), stamp.size(), "%Y%m%d-%H%M%S", &local_time) == 0) {
    stamp[0] = '\0';
  }
  // Built by appending: g++ 12 warns falsely about chains of operator+ on strings.
  std::string name(command);
  name.append("-").append(stamp.data());
  if (number > 1) name.append("-").append(std::to_string(number));
  name.append(".png");
  return name;
}

std::string save_screenshot(const Display::PageBits& page, std::string_view command) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) throw std::runtime_error("no local time");
  constexpr int kMaxTries = 1000;
  for (int number = 1; number <= kMaxTries; ++number) {
    std::string name = screenshot_name(command, local, number);
    std::error_code ignored;
    if (std::filesystem::exists(name, ignored)) continue;
    write_page_png(page, name);
    return name;
  }
  throw std::runtime_error("too many screenshots within one second");
}

}  // namespace scr

/*
 * Reads and writes files in binary, so bytes pass unchanged, and ties a temporary folder and a
 * change of the current folder to the lives of objects, whose constructors throw on failure and
 * whose destructors ignore it.
 */
#include "tests/support/files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace scr::testing_support {

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void write_file(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // Checked after the close, since a buffered write can fail as late as that.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TempFolder::TempFolder(std::string_view prefix) {
  std::string pattern = ::testing::TempDir() + "/" + std::string(prefix) + "_XXXXXX";
  // mkdtemp replaces the X's in `pattern` itself, so it holds the real name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed: " + pattern);
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // The form with an error code keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

CurrentFolder::CurrentFolder(const std::filesystem::path& folder)
    : before_(std::filesystem::current_path()) {
  std::filesystem::current_path(folder);
}

CurrentFolder::~CurrentFolder() {
  std::error_code ignored;
  std::filesystem::current_path(before_, ignored);
}

}  // namespace scr::testing_support

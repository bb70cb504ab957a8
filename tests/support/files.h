// Files and folders for tests: whole files read and written, a fresh folder per use, and the
// current folder changed for a while (where a window saves its screenshots).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace scr::testing_support {

// The file's bytes; empty when it cannot be read.
std::string read_file(const std::filesystem::path& path);
// Throws std::runtime_error when the file cannot be written whole.
void write_file(const std::filesystem::path& path, std::string_view bytes);
// The text's lines, without their line ends.
std::vector<std::string> lines_of(const std::string& text);

// A new empty folder of its own under the tests' temporary folder (test runs of other builds may
// share the machine), removed with everything in it when the object goes.
class TempFolder {
 public:
  explicit TempFolder(std::string_view prefix = "test");
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();

  const std::string& path() const { return path_; }
  std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

// The process works in `folder` until the object goes, then where it was.
class CurrentFolder {
 public:
  explicit CurrentFolder(const std::filesystem::path& folder);
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;
  ~CurrentFolder();

 private:
  std::filesystem::path before_;
};

}  // namespace scr::testing_support

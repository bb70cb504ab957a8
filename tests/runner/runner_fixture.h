// The runner's test program run in a folder of its own for each test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/runner/probe_process.h"

namespace scr::testing_support {

class Runner : public ::testing::Test {
 protected:
  std::string dir = make_temp_dir();
  ~Runner() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }

  std::string path(const std::string& name) const { return dir + "/" + name; }
  bool exists(const std::string& name) const { return access(path(name).c_str(), F_OK) == 0; }

  // Runs the probe headless with `script` as its script file.
  ProbeResult run_script(const std::string& script, std::vector<std::string> extra = {}) {
    write_file(path("script.txt"), script);
    std::vector<std::string> args{"--headless", "--script", "script.txt"};
    args.insert(args.end(), extra.begin(), extra.end());
    return run_probe(args, dir);
  }
};

inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace scr::testing_support

// The runner's test program run in a folder of its own for each test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/runner/probe_process.h"
#include "tests/support/files.h"

namespace scr::testing_support {

class Runner : public ::testing::Test {
 protected:
  TempFolder folder{"runner"};
  const std::string& dir = folder.path();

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

}  // namespace scr::testing_support

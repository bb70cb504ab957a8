// Reading a script within its limits: whole up to them, one clear failure beyond.
#include "runner/script_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "script/script.h"
#include "tests/support/files.h"

namespace scr {
namespace {

class ScriptFile : public ::testing::Test {
 protected:
  testing_support::TempFolder folder{"script_file"};
  const std::string& dir = folder.path();
  std::string file = folder.file("script.txt");
  std::string read_back(const std::string& text) {
    testing_support::write_file(file, text);
    return read_script_file(file);
  }
};

// `count` lines of `width` bytes each, newline included.
std::string lines(std::size_t count, std::size_t width) {
  std::string line(width - 1, 'x');
  line += '\n';
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += line;
  return text;
}

TEST_F(ScriptFile, TextUpToBothLimitsIsReadWhole) {
  const std::string longest_line = "wait 1\n" + std::string(kMaxScriptLineBytes, '#');
  EXPECT_EQ(read_back(longest_line), longest_line);
  const std::string largest = lines(kMaxScriptBytes / 1024, 1024);
  ASSERT_EQ(largest.size(), kMaxScriptBytes);
  EXPECT_EQ(read_back(largest), largest);
}

TEST_F(ScriptFile, ALineTooLongIsNamed) {
  try {
    read_back("wait 1\n\n" + std::string(kMaxScriptLineBytes + 1, '#') + "\nquit\n");
    FAIL() << "no error";
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.line(), 3);
    EXPECT_STREQ(e.what(), "line 3: line longer than 4096 bytes");
  }
}

// A "\r" before the "\n" ends the line with it and does not count, also where it is the last
// byte of one read and the "\n" the first of the next (reads of 64 KiB).
TEST_F(ScriptFile, ACarriageReturnBeforeTheNewlineIsNotCounted) {
  const std::string full(kMaxScriptLineBytes, '#');
  // Puts the line's "\r" at byte 65535, the last of the first read.
  const std::string to_read_boundary = lines(59, 1024) + std::string(1022, 'x') + "\n";
  struct Case {
    const char* name;
    std::string text;
    int long_line;  // 0: read whole
  };
  const Case cases[] = {
      {"crlf", full + "\r\nquit\n", 0},
      {"crlf_across_reads", to_read_boundary + full + "\r\nquit\n", 0},
      {"cr_at_the_end", "wait 1\n" + full + "\r", 2},
      {"cr_not_before_newline", full + "\rx\n", 1},
      {"one_byte_over_then_crlf", full + "#\r\n", 1},
      {"lf_then_long_line_across_reads", to_read_boundary + full + "\r#\n", 61},
  };
  for (const Case& c : cases) {
    try {
      EXPECT_EQ(read_back(c.text), c.text) << c.name;
      EXPECT_EQ(c.long_line, 0) << c.name;
    } catch (const ScriptError& e) {
      EXPECT_EQ(e.line(), c.long_line) << c.name;
    }
  }
}

TEST_F(ScriptFile, AScriptTooLargeStopsTheReadingAtTheLimit) {
  testing_support::write_file(file, lines(3 * kMaxScriptBytes / 1024, 1024));
  const int fd = open(file.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  EXPECT_THROW(
      {
        try {
          read_script_fd(fd);
        } catch (const ScriptReadError& e) {
          EXPECT_STREQ(e.what(), "the script is larger than 4 MiB");
          throw;
        }
      },
      ScriptReadError);
  // Nothing beyond the byte that crossed the limit was read.
  EXPECT_EQ(lseek(fd, 0, SEEK_CUR), static_cast<off_t>(kMaxScriptBytes + 1));
  close(fd);
}

TEST_F(ScriptFile, SystemErrorsGiveTheirReason) {
  struct Case {
    std::string path;
    const char* reason;
  };
  const Case cases[] = {
      {dir, "cannot read the script: Is a directory"},
      {dir + "/missing.txt", "cannot read the script: No such file or directory"},
  };
  for (const Case& c : cases) {
    try {
      read_script_file(c.path);
      ADD_FAILURE() << c.path << ": no error";
    } catch (const ScriptReadError& e) {
      EXPECT_STREQ(e.what(), c.reason) << c.path;
    }
  }
  EXPECT_THROW(read_script_fd(-1), ScriptReadError);
}

}  // namespace
}  // namespace scr

// Output files: opened without changing them, removed only when this process made them and the
// name still leads there, and never written through another name while a claim holds them.
#include "platform/files/output_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace scr {
namespace {

class OutputFileTest : public ::testing::Test {
 protected:
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("output_file_test_" + std::to_string(getpid()));
  void SetUp() override { std::filesystem::create_directories(dir); }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::string path(const std::string& name) const { return (dir / name).string(); }
  void put(const std::string& name, const std::string& text) const {
    std::ofstream(path(name), std::ios::binary) << text;
  }
  std::string content(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(OutputFileTest, DiscardRemovesOnlyAFileItMadeThatIsStillThere) {
  put("old", "kept");
  OutputFile(path("old")).discard();
  EXPECT_EQ(content("old"), "kept");  // opened, neither emptied nor removed

  OutputFile made(path("new"));
  made.discard();
  EXPECT_FALSE(std::filesystem::exists(path("new")));

  // Another file put under the name meanwhile stays.
  OutputFile replaced(path("moved"));
  put("other", "someone else's");
  std::filesystem::rename(path("other"), path("moved"));
  replaced.discard();
  EXPECT_EQ(content("moved"), "someone else's");
}

TEST_F(OutputFileTest, TruncateEmptiesOnlyWhenTheOutputStarts) {
  put("f", "old content");
  OutputFile file(path("f"));
  EXPECT_EQ(content("f"), "old content");
  file.truncate();
  file.write("new");
  file.close();
  EXPECT_EQ(content("f"), "new");
}

TEST_F(OutputFileTest, AClaimedFileIsNotWrittenUnderAnyName) {
  put("rec.gif", "GIF89a");
  std::filesystem::create_symlink("rec.gif", dir / "link");
  {
    const OutputFile recording(path("rec.gif"));
    const OutputClaim claim(recording, "--record 'rec.gif'");
    for (const std::string& other :
         {path("rec.gif"), path("link"), (dir / "." / "rec.gif").string()}) {
      try {
        write_output_file(other, "PNG");
        ADD_FAILURE() << "written: " << other;
      } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "the same file as --record 'rec.gif'");
      }
    }
    EXPECT_EQ(content("rec.gif"), "GIF89a");
    write_output_file(path("elsewhere"), "PNG");
    // A device keeps nothing: a claim on it holds nothing back.
    const OutputClaim on_null(OutputFile("/dev/null"), "--record '/dev/null'");
    write_output_file("/dev/null", "PNG");
  }
  write_output_file(path("link"), "PNG");
  EXPECT_EQ(content("rec.gif"), "PNG");
}

}  // namespace
}  // namespace scr

// Quoting of outside input in messages, and the safe file write and read.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "util/atomic_file.h"
#include "util/text.h"

namespace qingshi {
namespace {

namespace fs = std::filesystem;

TEST(QuotedInput, EscapesWhatWouldBreakTheLine) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"start", "'start'"},
      {"start\n", "'start\\n'"},
      {"a\r\tb", "'a\\r\\tb'"},
      {std::string("x\0y", 3), "'x\\x00y'"},
      {"\x1b[31m", "'\\x1b[31m'"},
      {"it's", "'it\\'s'"},
      {"back\\slash", "'back\\\\slash'"},
      {"\x7f", "'\\x7f'"},
      {"红方", "'红方'"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(quoted_input(c.in), c.out);
    EXPECT_EQ(quoted_input(c.in).find('\n'), std::string::npos);
  }
}

class AtomicFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("qingshi_util_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  static std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  size_t entries() const { return static_cast<size_t>(std::distance(fs::directory_iterator(dir), {})); }
  fs::path dir;
};

TEST_F(AtomicFile, ReplacesTheWholeFileAndLeavesNoTemporary) {
  const fs::path p = dir / "game.qsg";
  std::string error;
  ASSERT_TRUE(write_file_atomically(p, "first version, longer than the second\n", error)) << error;
  ::chmod(p.c_str(), 0600);
  ASSERT_TRUE(write_file_atomically(p, "second\n", error)) << error;
  EXPECT_EQ(slurp(p), "second\n");
  EXPECT_EQ(entries(), 1u);
  EXPECT_EQ(fs::status(p).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(AtomicFile, FailuresKeepWhatWasThere) {
  std::string error;
  // A directory where the file should be.
  fs::create_directory(dir / "MORV.INI");
  EXPECT_FALSE(write_file_atomically(dir / "MORV.INI", "x", error));
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_directory(dir / "MORV.INI"));
  // A folder that cannot hold files (it is a file), root or not.
  std::ofstream(dir / "plain") << "old";
  error.clear();
  EXPECT_FALSE(write_file_atomically(dir / "plain" / "x.qsg", "x", error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(slurp(dir / "plain"), "old");
  EXPECT_EQ(entries(), 2u) << "no temporary file left behind";
}

TEST_F(AtomicFile, ReadStopsAtTheLimit) {
  std::ofstream(dir / "big") << std::string(1000, 'a');
  std::string text, error;
  bool truncated = false;
  ASSERT_TRUE(read_file_prefix(dir / "big", 64, text, truncated, error));
  EXPECT_EQ(text.size(), 64u);
  EXPECT_TRUE(truncated);
  ASSERT_TRUE(read_file_prefix(dir / "big", 1000, text, truncated, error));
  EXPECT_EQ(text.size(), 1000u);
  EXPECT_FALSE(truncated);
  EXPECT_FALSE(read_file_prefix(dir / "missing", 64, text, truncated, error));
  EXPECT_FALSE(read_file_prefix(dir, 64, text, truncated, error));
  EXPECT_NE(error.find("not a regular file"), std::string::npos);
}

}  // namespace
}  // namespace qingshi

// Quoting of outside input in messages, and the safe file write and read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "util/atomic_file.h"
#include "util/line_reader.h"
#include "util/text.h"

namespace qingshi {
namespace {

namespace fs = std::filesystem;

// Each case pairs raw input with the expected message form: the text in single quotes; control
// bytes, DEL, the quote, the backslash and each byte of invalid UTF-8 escaped; valid Chinese text
// kept. Input past 64 bytes inside the quotes is cut, and an ellipsis follows the closing quote.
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
      {"\xff\xfe\xfd", "'\\xff\\xfe\\xfd'"},
      {"a\xC3(", "'a\\xc3('"},                // a cut sequence
      {"\xED\xA0\x80", "'\\xed\\xa0\\x80'"},  // a surrogate
      {"\xC0\xAF", "'\\xc0\\xaf'"},           // an overlong '/'
      {std::string(70, 'a'), "'" + std::string(64, 'a') + "'\u2026"},
  };
  // The second check holds for every case: no raw newline survives, so a quoted value keeps the
  // message on one line.
  for (const auto& c : cases) {
    EXPECT_EQ(quoted_input(c.in), c.out);
    EXPECT_EQ(quoted_input(c.in).find('\n'), std::string::npos);
  }
  // The limit counts the escapes: 16 of four bytes fill 64.
  std::string sixteen;
  // Each \x01 byte grows to the four bytes "\x01"; 16 of them fill the 64-byte limit, so the 17th
  // to 30th are dropped.
  for (int k = 0; k < 16; ++k) sixteen += "\\x01";
  EXPECT_EQ(quoted_input(std::string(30, '\x01')), "'" + sixteen + "'\u2026");
  // A cut never splits a character.
  const std::string chinese = quoted_input(std::string(100, 'a').substr(0, 62) + "红方");
  EXPECT_TRUE(is_valid_utf8(chinese)) << chinese;
  EXPECT_EQ(chinese, "'" + std::string(62, 'a') + "'\u2026");
  // Paths are quoted without a length cut: all 200 bytes are kept.
  EXPECT_EQ(quoted_path(std::string(200, 'p')), "'" + std::string(200, 'p') + "'");
}

TEST(Utf8, ValidTextAndEscapedBytes) {
  EXPECT_TRUE(is_valid_utf8("红方 abc"));
  EXPECT_FALSE(is_valid_utf8("abc\xff"));
  // F4 90 80 80 would encode a code point above U+10FFFF, so it is rejected even though its shape
  // is well-formed.
  EXPECT_FALSE(is_valid_utf8("\xF4\x90\x80\x80"));  // past U+10FFFF
  // valid_utf8 keeps valid characters and turns each invalid byte, including a lone lead byte at
  // the end, into its lowercase \xNN escape.
  EXPECT_EQ(valid_utf8("a\xff红\xC3"), "a\\xff红\\xc3");
  // A mix of stray continuation bytes, FE and FF, a valid two-byte character and a cut three-byte
  // sequence; the result must be valid whatever the mix.
  EXPECT_TRUE(is_valid_utf8(valid_utf8(std::string("\x80\xBF\xFE\xFF\xC3\xA9\xE2\x82", 8))));
}

TEST(Utf8, TextCheckNamesTheEncodingOrTheByte) {
  const struct {
    std::string text;
    bool ok;
    int line;
    const char* problem;
  } cases[] = {
      {"[Event \"x\"]\n1. 116-103\n", true, 0, ""},
      {"\xEF\xBB\xBF[Event \"红\"]\n", true, 0, ""},
      {"", true, 0, ""},
      {std::string("\xFF\xFE[\0E\0", 6), false, 1, "UTF-16 little-endian byte-order mark"},
      {std::string("\xFE\xFF\0[\0E", 6), false, 1, "UTF-16 big-endian byte-order mark"},
      {std::string("\xFF\xFE\0\0[\0\0\0", 8), false, 1, "UTF-32 little-endian byte-order mark"},
      {std::string("\0\0\xFE\xFF\0\0\0[", 8), false, 1, "UTF-32 big-endian byte-order mark"},
      {std::string("[Event\n\n x\0y", 13), false, 3, "line 3 holds the byte \\x00 (NUL)"},
      {"a\nb\xff", false, 2, "line 2 holds the byte \\xff"},
      {"\xEF\xBB\xBF\xEF\xBB", false, 1, "line 1 holds the byte \\xef"},
  };
  for (const auto& c : cases) {
    std::string problem;
    int line = 0;
    EXPECT_EQ(check_utf8_text(c.text, problem, line), c.ok) << c.problem;
    if (c.ok) continue;
    EXPECT_EQ(line, c.line) << c.problem;
    EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    // The problem text must itself be valid UTF-8 so it can go into a message.
    EXPECT_TRUE(is_valid_utf8(problem)) << problem;
  }
}

// The limit is 1000 bytes. A longer line is reported TooLong, holding only its first 1000 bytes,
// and the rest up to its newline is dropped. Only \n ends a line, so a \r stays in the text, and a
// final line without a newline still counts before End.
TEST(BoundedLines, LongLinesAreSkippedUnkept) {
  std::string input = "ccp\n" + std::string(5000, 'x') + "\nisready\r\n\nlast";
  std::istringstream in(input);
  std::string line;
  auto next = [&] { return read_bounded_line(*in.rdbuf(), 1000, line); };
  EXPECT_EQ(next(), LineRead::Line);
  EXPECT_EQ(line, "ccp");
  EXPECT_EQ(next(), LineRead::TooLong);
  EXPECT_EQ(line.size(), 1000u);
  // A capacity under 4000 shows the 5000-byte line was never buffered whole.
  EXPECT_LT(line.capacity(), 4000u) << "the long line is not held whole";
  EXPECT_EQ(next(), LineRead::Line);
  EXPECT_EQ(line, "isready\r");
  EXPECT_EQ(next(), LineRead::Line);
  EXPECT_EQ(line, "");
  EXPECT_EQ(next(), LineRead::Line);
  EXPECT_EQ(line, "last");
  EXPECT_EQ(next(), LineRead::End);
  // A line of exactly the limit is a line.
  std::istringstream exact(std::string(1000, 'y') + "\n");
  EXPECT_EQ(read_bounded_line(*exact.rdbuf(), 1000, line), LineRead::Line);
  EXPECT_EQ(line.size(), 1000u);
}

class AtomicFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps the folder separate from other test processes; it is wiped before and
    // after each test.
    dir = fs::temp_directory_path() / ("qingshi_util_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  static std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Counts the folder's entries, so a stray temporary would raise the count.
  size_t entries() const { return static_cast<size_t>(std::distance(fs::directory_iterator(dir), {})); }
  fs::path dir;
};

TEST_F(AtomicFile, ReplacesTheWholeFileAndLeavesNoTemporary) {
  const fs::path p = dir / "game.qsg";
  std::string error;
  // The first content is longer than the second, so an exact match afterwards shows no tail of the
  // old content remains.
  ASSERT_TRUE(write_file_atomically(p, "first version, longer than the second\n", error)) << error;
  ::chmod(p.c_str(), 0600);
  ASSERT_TRUE(write_file_atomically(p, "second\n", error)) << error;
  EXPECT_EQ(slurp(p), "second\n");
  EXPECT_EQ(entries(), 1u);
  // The 0600 mode set by chmod survives the replacement.
  EXPECT_EQ(fs::status(p).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(AtomicFile, FailuresKeepWhatWasThere) {
  std::string error;
  // A directory where the file should be.
  fs::create_directory(dir / "MORV.INI");
  // The directory is left as it was, and the error says the target is not a regular file.
  EXPECT_FALSE(write_file_atomically(dir / "MORV.INI", "x", error));
  EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_directory(dir / "MORV.INI"));
  // A folder that cannot hold files (it is a file), root or not.
  std::ofstream(dir / "plain") << "old";
  error.clear();
  // The parent path is a regular file, which fails even with root rights; the file keeps its
  // content.
  EXPECT_FALSE(write_file_atomically(dir / "plain" / "x.qsg", "x", error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(slurp(dir / "plain"), "old");
  // Only the directory and the file created by this test remain.
  EXPECT_EQ(entries(), 2u) << "no temporary file left behind";
}

TEST_F(AtomicFile, ReadStopsAtTheLimit) {
  std::ofstream(dir / "big") << std::string(1000, 'a');
  std::string text, error;
  bool truncated = false;
  // At most the limit is read; truncated is set only when bytes remained, so a 1000-byte file
  // under a 1000-byte limit is not truncated.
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

// Neither a FIFO nor a device is opened in a way that can block: both are
// refused as not regular files at once.
TEST_F(AtomicFile, ReadRefusesAFifoAndADeviceWithoutHanging) {
  const fs::path fifo = dir / "f.qsg";
  // Opening a FIFO for reading would block until a writer appears, and /dev/zero never ends; both
  // must be refused before any read.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string path : {fifo.string(), std::string("/dev/zero")}) {
    std::string text, error;
    bool truncated = false;
    EXPECT_FALSE(read_file_prefix(path, 64, text, truncated, error)) << path;
    EXPECT_NE(error.find("is not a regular file"), std::string::npos) << error;
    EXPECT_FALSE(read_text_file(path, 64, text, error)) << path;
    // The error is exactly the quoted path followed by this phrase.
    EXPECT_EQ(error, quoted_path(path) + " is not a regular file");
  }
}

TEST_F(AtomicFile, TextFilesMustBeUtf8AndSmallEnough) {
  const struct {
    const char* name;
    std::string bytes;
    // An empty error means the read should succeed; the leading byte-order mark is dropped from
    // the text.
    const char* error;  // empty: read, with this text
    std::string text;
  } cases[] = {
      {"plain.txt", "startpos\n", "", "startpos\n"},
      {"bom.txt", "\xEF\xBB\xBFstartpos\n", "", "startpos\n"},
      {"utf16.txt", std::string("\xFF\xFEs\0t\0", 6),
       "'%' is not UTF-8 text (it starts with a UTF-16 little-endian byte-order mark)", ""},
      {"nul.txt", std::string("abc\n\0", 5), "'%' is not UTF-8 text: line 2 holds the byte \\x00 (NUL)", ""},
      {"latin1.txt", "caf\xE9\n", "'%' is not UTF-8 text: line 1 holds the byte \\xe9", ""},
      {"big.txt", std::string(2049, 'a'), "'%' is larger than 2 KiB", ""},
  };
  for (const auto& c : cases) {
    const fs::path p = dir / c.name;
    std::ofstream(p, std::ios::binary) << c.bytes;
    std::string text = "old", error;
    const bool ok = read_text_file(p, 2048, text, error);
    if (std::string(c.error).empty()) {
      ASSERT_TRUE(ok) << c.name << ": " << error;
      EXPECT_EQ(text, c.text) << c.name;
    } else {
      EXPECT_FALSE(ok) << c.name;
      std::string expected = c.error;
      // The case strings put the path where '%' stands.
      expected.replace(expected.find('%'), 1, p.string());
      EXPECT_EQ(error, expected);
      // On failure the output text is left as it was.
      EXPECT_EQ(text, "old");
    }
  }
}

// Saving through a symbolic link replaces the file it points to, in that
// file's folder, and keeps the link.
TEST_F(AtomicFile, WritesThroughASymlinkToItsTarget) {
  fs::create_directory(dir / "dotfiles");
  std::ofstream(dir / "dotfiles" / "MORV.INI") << "old\n";
  // The chain is second-link to MORV.INI, a relative link, to dotfiles/MORV.INI; the write follows
  // both links.
  fs::create_symlink("dotfiles/MORV.INI", dir / "MORV.INI");
  fs::create_symlink(dir / "MORV.INI", dir / "second-link");  // a link to the link
  std::string error;
  ASSERT_TRUE(write_file_atomically(dir / "second-link", "new\n", error)) << error;
  EXPECT_TRUE(fs::is_symlink(dir / "MORV.INI"));
  EXPECT_TRUE(fs::is_symlink(dir / "second-link"));
  EXPECT_EQ(slurp(dir / "dotfiles" / "MORV.INI"), "new\n");
  EXPECT_EQ(write_target((dir / "second-link").string()), (dir / "dotfiles" / "MORV.INI").string());
  // The three entries are dotfiles and the two links, and dotfiles holds only its one file, so no
  // temporary is left in either folder.
  EXPECT_EQ(entries(), 3u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "dotfiles"), {}), 1);
  // A link to a missing file creates the file.
  fs::create_symlink("dotfiles/new.qsg", dir / "dangling");
  // A link to a missing file creates that file in the link's target folder, and the link stays.
  ASSERT_TRUE(write_file_atomically(dir / "dangling", "x", error)) << error;
  EXPECT_TRUE(fs::is_symlink(dir / "dangling"));
  EXPECT_EQ(slurp(dir / "dotfiles" / "new.qsg"), "x");
}

// What a save cut off by kill -9 between naming and renaming leaves is
// removed by the next save of the same file; a running writer's temporary
// and other files are left alone.
TEST_F(AtomicFile, StaleTemporariesOfAnEndedProcessAreRemoved) {
  // The child exits at once and is reaped, so its process id names an ended writer.
  const pid_t ended = ::fork();
  ASSERT_GE(ended, 0);
  if (ended == 0) ::_exit(0);
  int status = 0;
  ASSERT_EQ(::waitpid(ended, &status, 0), ended);
  // Temporaries are named after the file, then ".part-", the writer's process id and a
  // 12-character suffix.
  const std::string dead = "big.qsg.part-" + std::to_string(ended) + "-0123456789ab";
  const std::string alive = "big.qsg.part-" + std::to_string(::getpid()) + "-0123456789ab";
  const std::string other_file = "other.qsg.part-" + std::to_string(ended) + "-0123456789ab";
  for (const std::string& name : {dead, alive, other_file, std::string("big.qsg.backup")})
    std::ofstream(dir / name) << std::string(1000, 'x');
  std::string error;
  ASSERT_TRUE(write_file_atomically(dir / "big.qsg", "game\n", error)) << error;
  // Only a temporary of this same file from an ended process is removed; the running process's own
  // temporary, another file's temporary and a backup file stay.
  EXPECT_FALSE(fs::exists(dir / dead));
  EXPECT_TRUE(fs::exists(dir / alive));
  EXPECT_TRUE(fs::exists(dir / other_file));
  EXPECT_TRUE(fs::exists(dir / "big.qsg.backup"));
  EXPECT_EQ(slurp(dir / "big.qsg"), "game\n");
}

}  // namespace
}  // namespace qingshi

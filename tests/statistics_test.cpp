// Games won, lost and drawn per mode and level, and their file.
#include "ui/statistics.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace qingshi::ui {
namespace {

namespace fs = std::filesystem;

// Each test gets its own directory from mkdtemp under /tmp, so the file it reads and writes starts
// absent and a folder can later be put in its place.
class StatisticsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the XXXXXX in place, so the template has to be a writable array; if it
    // fails, the assertion ends SetUp and gtest skips the test body.
    char tmpl[] = "/tmp/qingshi-statistics-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    path_ = (dir_ / STATISTICS_FILE).string();
  }
  // remove_all also takes away the folder that one test makes where the file would be.
  void TearDown() override { fs::remove_all(dir_); }
  // Binary mode keeps the \r\n line ends of hand-written texts exactly as given, so the loader is
  // tested on them.
  void write(const std::string& text) const { std::ofstream(path_, std::ios::binary) << text; }

  fs::path dir_;
  std::string path_;
};

// Six records in four mode and level pairs (1v1 junior gets one win and two losses), small enough
// to check every tally and total by hand.
Statistics sample() {
  Statistics s;
  EXPECT_TRUE(s.record("1v1", "junior", Outcome::Won));
  EXPECT_TRUE(s.record("1v1", "junior", Outcome::Lost));
  EXPECT_TRUE(s.record("1v1", "junior", Outcome::Lost));
  EXPECT_TRUE(s.record("1v1", "beginner", Outcome::Won));
  EXPECT_TRUE(s.record("2v2", "master", Outcome::Drawn));
  EXPECT_TRUE(s.record("6p", "custom", Outcome::Lost));
  return s;
}

TEST(Statistics, CountsPerModeAndLevel) {
  const Statistics s = sample();
  // By these checks a Tally lists won, lost, drawn: one win and two losses give {1, 2, 0}, and
  // played() adds them up to 3.
  EXPECT_EQ(s.tally("1v1", "junior"), (Tally{1, 2, 0}));
  EXPECT_EQ(s.tally("1v1", "junior").played(), 3);
  EXPECT_EQ(s.tally("1v1", "beginner"), (Tally{1, 0, 0}));
  EXPECT_EQ(s.tally("2v2", "master"), (Tally{0, 0, 1}));
  EXPECT_EQ(s.tally("2v2", "junior"), Tally{}) << "modes are kept apart";
  // The total adds every row: wins 1+1, losses 2+1, draws 1, giving {2, 3, 1}. The four distinct
  // pairs give four rows.
  EXPECT_EQ(s.total(), (Tally{2, 3, 1}));
  EXPECT_EQ(s.rows().size(), 4u);
}

TEST(Statistics, LevelKeyOfAComputerSeat) {
  const struct {
    int think_ms, skill;
    const char* key;
  } cases[] = {
      {20, 0, "beginner"},       {100, 19, "beginner"},  {20, 20, "novice"},      {100, 20, "junior"},
      {500, 20, "intermediate"}, {2000, 20, "advanced"}, {10000, 20, "master"},   {750, 20, "custom"},
      {1, 20, "custom"},         {21, 20, "custom"},     {3600000, 20, "custom"},
  };
  // In these cases a skill below 20 gives beginner. At skill 20 only 20, 100, 500, 2000 and 10000
  // ms name a level, and times such as 1, 21 or 750 ms give custom. Each key made must also pass
  // valid_key, or it could not be recorded.
  for (const auto& c : cases) {
    EXPECT_EQ(level_key(c.think_ms, c.skill), c.key) << c.think_ms << " ms, skill " << c.skill;
    EXPECT_TRUE(Statistics::valid_key(level_key(c.think_ms, c.skill)));
  }
}

TEST(Statistics, KeysThatCouldBreakTheFileAreRefused) {
  Statistics s;
  // Empty, spaced, bracketed, '=', newline, non-ASCII, '#'-led and 33-character keys are each
  // refused, as mode or as level, and nothing gets recorded.
  for (const char* key :
       {"", "1v1 x", "a]b", "[a", "a=b", "a\nb", "中级", "#x", "123456789012345678901234567890123"}) {
    EXPECT_FALSE(s.record(key, "junior", Outcome::Won)) << key;
    EXPECT_FALSE(s.record("1v1", key, Outcome::Won)) << key;
  }
  EXPECT_TRUE(s.empty());
  // Letters, digits and '-', '.', '_', '+' are all accepted.
  EXPECT_TRUE(s.record("3p", "custom-750.ms_x+", Outcome::Won));
}

TEST_F(StatisticsFile, SaveAndLoadRoundTrip) {
  const Statistics s = sample();
  std::string error;
  ASSERT_TRUE(s.save(path_, error)) << error;
  Statistics back;
  // load replaces what is held rather than merging with it, so this row must vanish.
  back.record("4p", "novice", Outcome::Won);  // replaced by the file
  ASSERT_TRUE(back.load(path_, error)) << error;
  EXPECT_EQ(back.rows(), s.rows());
}

TEST_F(StatisticsFile, ResetThenSaveLeavesAnEmptyFileThatLoadsEmpty) {
  Statistics s = sample();
  std::string error;
  ASSERT_TRUE(s.save(path_, error)) << error;
  s.reset();
  EXPECT_TRUE(s.empty());
  EXPECT_EQ(s.total(), Tally{});
  ASSERT_TRUE(s.save(path_, error)) << error;
  // Loading over a filled sample shows that an empty file clears what was held.
  Statistics back = sample();
  ASSERT_TRUE(back.load(path_, error)) << error;
  EXPECT_TRUE(back.empty());
}

TEST_F(StatisticsFile, MissingFileIsEmptyAndNoError) {
  Statistics s = sample();
  std::string error;
  // A missing file counts as a success and still clears the sample held before.
  EXPECT_TRUE(s.load(path_, error)) << error;
  EXPECT_TRUE(s.empty());
}

TEST_F(StatisticsFile, HandWrittenFileIsRead) {
  write(
      "# comment\r\n\r\n[1v1 junior]\r\n  won = 4 \r\nlost=2\n\n[2v2 novice]\ndrawn=1\n[3p master]\nwon=0\n");
  Statistics s;
  std::string error;
  ASSERT_TRUE(s.load(path_, error)) << error;
  EXPECT_EQ(s.tally("1v1", "junior"), (Tally{4, 2, 0}));
  EXPECT_EQ(s.tally("2v2", "novice"), (Tally{0, 0, 1}));
  EXPECT_EQ(s.rows().size(), 2u) << "a section without games is no row";
}

TEST_F(StatisticsFile, CorruptFileStartsEmptyWithAReason) {
  const char* const bad[] = {
      "won=1\n",               // before any section
      "[1v1 junior\nwon=1\n",  // not closed
      "[1v1]\nwon=1\n",        // no level
      "[1v1 中级]\nwon=1\n",   // not a key
      "[1v1 junior]\nwon=x\n",
      "[1v1 junior]\nwon=-1\n",
      "[1v1 junior]\nwon=99999999999\n",
      "[1v1 junior]\nwon\n",
      "[1v1 junior]\nplayed=3\n",
      "[1v1 junior]\nwon=1\n[1v1 junior]\nlost=1\n",
      "\x89PNG\r\n\x1a\n\0\0",
  };
  // Every refused text gives a reason and leaves the object empty, not half loaded.
  for (const char* text : bad) {
    write(text);
    Statistics s = sample();
    std::string error;
    EXPECT_FALSE(s.load(path_, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
    EXPECT_TRUE(s.empty()) << text;
  }
  fs::remove(path_);
  // A directory at the path makes reading fail, and that also clears.
  fs::create_directory(path_);
  Statistics s = sample();
  std::string error;
  EXPECT_FALSE(s.load(path_, error)) << "a folder in the file's place";
  EXPECT_TRUE(s.empty());
}

TEST(Statistics, CountsStopAtTheLargestTheFileReads) {
  Statistics s;
  std::string error;
  // from_text and to_text parse and print without a file. A count of 1000000000 does not grow when
  // another win is recorded, so the saved text stays readable, while 99999999999 is refused above.
  ASSERT_TRUE(s.from_text("[1v1 junior]\nwon=1000000000\n", error)) << error;
  s.record("1v1", "junior", Outcome::Won);
  EXPECT_EQ(s.tally("1v1", "junior").won, 1000000000);
  Statistics back;
  EXPECT_TRUE(back.from_text(s.to_text(), error)) << error;
}

}  // namespace
}  // namespace qingshi::ui

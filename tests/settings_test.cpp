// MORV.INI reading and writing, and the think-time box's number parsing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "ui/settings_file.h"

namespace qingshi {
namespace {

struct FileCase {
  const char* name;
  const char* text;
  Settings expected;
};

TEST(SettingsFile, ReadsLinesWithScanfMatching) {
  const Settings defaults;
  const FileCase cases[] = {
      {"all four", "SearchTimeInMs: 1500\nShowBoardNumber: 1\nOppTimeThink: 1\nEditMode: 1\n", {1500, true, true, true}},
      {"exactly one hour", "SearchTimeInMs: 3600000\n", {3600000, false, false, false}},
      {"above one hour", "SearchTimeInMs: 3600001\n", defaults},
      {"minus one wraps above one hour", "SearchTimeInMs: -1\n", defaults},
      {"far above 32 bits", "SearchTimeInMs: 99999999999999999999999\n", defaults},
      {"no blank after the colon", "SearchTimeInMs:700\n", {700, false, false, false}},
      {"several blanks and a tab", "SearchTimeInMs: \t  700\n", {700, false, false, false}},
      {"plus sign", "SearchTimeInMs: +700\n", {700, false, false, false}},
      {"leading blank ignored", " SearchTimeInMs: 700\nEditMode: 1", {50, false, false, true}},
      {"other letter case ignored", "searchtimeinms: 700\nEDITMODE: 1\n", defaults},
      {"no number", "SearchTimeInMs: x\nShowBoardNumber:\n", defaults},
      {"trailing text after the number", "SearchTimeInMs: 700ms\n", {700, false, false, false}},
      {"any non-zero turns a mark on", "ShowBoardNumber: 7\nOppTimeThink: 0\n", {50, true, false, false}},
      {"last value wins, order free", "EditMode: 1\nSearchTimeInMs: 10\nEditMode: 0\nSearchTimeInMs: 20\n",
       {20, false, false, false}},
      {"only EditMode", "EditMode: 1\n", {50, false, false, true}},
      {"CRLF line ends", "SearchTimeInMs: 900\r\nEditMode: 1\r\n", {900, false, false, true}},
      {"empty file", "", defaults},
  };
  for (const FileCase& c : cases) {
    Settings s;
    apply_settings_text(c.text, s);
    EXPECT_EQ(s.think_time, c.expected.think_time) << c.name;
    EXPECT_EQ(s.show_board_number, c.expected.show_board_number) << c.name;
    EXPECT_EQ(s.opp_time_think, c.expected.opp_time_think) << c.name;
    EXPECT_EQ(s.edit_mode, c.expected.edit_mode) << c.name;
  }
}

TEST(SettingsFile, LongLinesAreReadIn119CharacterPieces) {
  // 119 characters of padding, then a key: the key starts the second piece.
  std::string text = std::string(119, 'x') + "EditMode: 1\n";
  Settings s;
  apply_settings_text(text, s);
  EXPECT_TRUE(s.edit_mode);
  // 120 characters: the key is cut off in the middle of the second piece.
  Settings t;
  apply_settings_text(std::string(120, 'x') + "EditMode: 1\n", t);
  EXPECT_FALSE(t.edit_mode);
}

TEST(SettingsFile, WritesFourLinesAndNormalisesMarks) {
  Settings s;
  apply_settings_text("ShowBoardNumber: 7\n", s);
  EXPECT_EQ(settings_text(s), "SearchTimeInMs: 50\nShowBoardNumber: 1\nOppTimeThink: 0\nEditMode: 0\n");
  s.think_time = 4294967291u;
  EXPECT_EQ(settings_text(s).substr(0, 27), "SearchTimeInMs: 4294967291\n");
}

class SettingsFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/qingshi-settings-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    program_ = root_ + "/program/";
    config_ = root_ + "/config/";
    ASSERT_EQ(mkdir(program_.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(config_.c_str(), 0755), 0);
  }
  void TearDown() override {
    if (immutable_) {
      ASSERT_EQ(std::system(("chattr -i '" + program_ + "'").c_str()), 0);
    }
    chmod(program_.c_str(), 0755);
    std::string cmd = "rm -rf '" + root_ + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  // Makes the program folder unwritable, also for root (immutable flag).
  bool lock_program_folder() {
    chmod(program_.c_str(), 0555);
    if (access(program_.c_str(), W_OK) != 0) return true;
    immutable_ = std::system(("chattr +i '" + program_ + "' 2>/dev/null").c_str()) == 0;
    return immutable_;
  }
  std::string root_, program_, config_;
  bool immutable_ = false;
};

TEST_F(SettingsFolders, SaveThenLoadRoundTrips) {
  Settings s{1234, true, false, true};
  std::string path = settings_write_path(program_, config_);
  EXPECT_EQ(path, program_ + "MORV.INI");
  ASSERT_TRUE(save_settings_file(path, s));
  Settings t;
  ASSERT_TRUE(load_settings_file(settings_read_path(program_, config_), t));
  EXPECT_EQ(t.think_time, 1234u);
  EXPECT_TRUE(t.show_board_number);
  EXPECT_FALSE(t.opp_time_think);
  EXPECT_TRUE(t.edit_mode);
}

TEST_F(SettingsFolders, MissingFileKeepsDefaults) {
  Settings s{77, true, true, false};
  EXPECT_FALSE(load_settings_file(settings_read_path(program_, config_), s));
  EXPECT_EQ(s.think_time, 77u);
  EXPECT_FALSE(save_settings_file(root_ + "/no-such-folder/MORV.INI", s));
}

TEST_F(SettingsFolders, UnwritableProgramFolderFallsBackToConfigFolder) {
  {
    std::ofstream shipped(program_ + "MORV.INI");
    shipped << "SearchTimeInMs: 3000\n";
  }
  if (!lock_program_folder()) GTEST_SKIP() << "cannot make a folder unwritable here";
  EXPECT_EQ(settings_write_path(program_, config_), config_ + "MORV.INI");
  // Nothing saved yet: the shipped copy is read.
  Settings first;
  ASSERT_TRUE(load_settings_file(settings_read_path(program_, config_), first));
  EXPECT_EQ(first.think_time, 3000u);
  // Saved settings go to, and come back from, the configuration folder.
  first.edit_mode = true;
  ASSERT_TRUE(save_settings_file(settings_write_path(program_, config_), first));
  Settings second;
  ASSERT_TRUE(load_settings_file(settings_read_path(program_, config_), second));
  EXPECT_TRUE(second.edit_mode);
  EXPECT_EQ(settings_read_path(program_, config_), config_ + "MORV.INI");
}

TEST(ThinkTimeInput, ParsesLikeASigned32BitNumber) {
  const std::pair<const char*, uint32_t> cases[] = {
      {"1000", 1000},           {"  250", 250},          {"+8", 8},          {"-5", 4294967291u},
      {"abc", 0},               {"", 0},                 {"12abc", 12},      {"4294967291", 2147483647},
      {"-2147483648", 2147483648u}, {"3600001", 3600001},
  };
  for (auto [text, expected] : cases) EXPECT_EQ(parse_think_time_input(text), expected) << text;
}

}  // namespace
}  // namespace qingshi

// MORV.INI reading and writing, and the think-time box's number parsing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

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
      {"all four",
       "SearchTimeInMs: 1500\nShowBoardNumber: 1\nOppTimeThink: 1\nEditMode: 1\n",
       {1500, true, true, true}},
      {"exactly one hour", "SearchTimeInMs: 3600000\n", {3600000, false, false, false}},
      {"one millisecond, the least", "SearchTimeInMs: 1\n", {1, false, false, false}},
      // Changed: zero was read as a think time of 0 ms; now it is outside 1..3600000 and reads as the
      // default.
      {"zero reads as the default", "SearchTimeInMs: 0\nEditMode: 1\n", {100, false, false, true}},
      {"above one hour", "SearchTimeInMs: 3600001\n", defaults},
      {"minus one wraps above one hour", "SearchTimeInMs: -1\n", defaults},
      {"far above 32 bits", "SearchTimeInMs: 99999999999999999999999\n", defaults},
      {"no blank after the colon", "SearchTimeInMs:700\n", {700, false, false, false}},
      {"several blanks and a tab", "SearchTimeInMs: \t  700\n", {700, false, false, false}},
      {"plus sign", "SearchTimeInMs: +700\n", {700, false, false, false}},
      {"leading blank ignored", " SearchTimeInMs: 700\nEditMode: 1", {100, false, false, true}},
      {"other letter case ignored", "searchtimeinms: 700\nEDITMODE: 1\n", defaults},
      {"no number", "SearchTimeInMs: x\nShowBoardNumber:\n", defaults},
      {"trailing text after the number", "SearchTimeInMs: 700ms\n", {700, false, false, false}},
      {"any non-zero turns a mark on", "ShowBoardNumber: 7\nOppTimeThink: 0\n", {100, true, false, false}},
      {"last value wins, order free",
       "EditMode: 1\nSearchTimeInMs: 10\nEditMode: 0\nSearchTimeInMs: 20\n",
       {20, false, false, false}},
      {"only EditMode", "EditMode: 1\n", {100, false, false, true}},
      {"CRLF line ends", "SearchTimeInMs: 900\r\nEditMode: 1\r\n", {900, false, false, true}},
      {"the jump rule and a low skill", "NearJump: 1\nSkill: 0\n", {100, false, false, false, true, 0}},
      {"a skill above full reads as full", "Skill: 21\n", defaults},
      {"a negative skill wraps: full", "Skill: -1\nNearJump: 0\n", defaults},
      {"empty file", "", defaults},
  };
  for (const FileCase& c : cases) {
    Settings s;
    apply_settings_text(c.text, s);
    EXPECT_EQ(s.think_time, c.expected.think_time) << c.name;
    EXPECT_EQ(s.show_board_number, c.expected.show_board_number) << c.name;
    EXPECT_EQ(s.opp_time_think, c.expected.opp_time_think) << c.name;
    EXPECT_EQ(s.edit_mode, c.expected.edit_mode) << c.name;
    EXPECT_EQ(s.near_jump, c.expected.near_jump) << c.name;
    EXPECT_EQ(s.skill, c.expected.skill) << c.name;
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

TEST(SettingsFile, WritesEveryLineAndNormalisesMarks) {
  Settings s;
  apply_settings_text("ShowBoardNumber: 7\nNearJump: 3\nSkill: 7\n", s);
  EXPECT_EQ(settings_text(s),
            "SearchTimeInMs: 100\nShowBoardNumber: 1\nOppTimeThink: 0\nEditMode: 0\nNearJump: 1\nSkill: 7\n");
  Settings back;
  apply_settings_text(settings_text(s), back);
  EXPECT_EQ(back.near_jump, true);
  EXPECT_EQ(back.skill, 7u);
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
    for (const std::string& path : immutable_)
      EXPECT_EQ(std::system(("chattr -i '" + path + "'").c_str()), 0);
    std::error_code ec;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root_, ec))
      if (entry.is_directory()) chmod(entry.path().c_str(), 0755);
    std::filesystem::remove_all(root_, ec);
    EXPECT_FALSE(ec) << ec.message();
  }
  // Makes `path` unwritable, also for root (immutable flag); false when
  // neither works here.
  bool make_unwritable(const std::string& path, mode_t read_only_mode) {
    chmod(path.c_str(), read_only_mode);
    if (access(path.c_str(), W_OK) != 0) return true;
    if (std::system(("chattr +i '" + path + "' 2>/dev/null").c_str()) != 0) return false;
    immutable_.push_back(path);
    return true;
  }
  bool lock_program_folder() { return make_unwritable(program_, 0555); }
  std::string root_, program_, config_;
  std::vector<std::string> immutable_;
};

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_all(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// The names in `folder`: a save must leave no temporary file behind.
std::set<std::string> names_in(const std::string& folder) {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    names.insert(entry.path().filename());
  return names;
}

// Runs `f`, aborting the test program when it has not returned within 20 s
// (a reader stuck on a named pipe, say).
template <class F>
auto within_watchdog(const char* what, F f) {
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  std::thread watchdog([&] {
    std::unique_lock lock(m);
    if (!cv.wait_for(lock, std::chrono::seconds(20), [&] { return done; })) {
      std::fprintf(stderr, "%s did not return within 20 s\n", what);
      std::abort();
    }
  });
  auto result = f();
  {
    std::lock_guard lock(m);
    done = true;
  }
  cv.notify_one();
  watchdog.join();
  return result;
}

void expect_settings(const Settings& s, const Settings& expected, const std::string& what) {
  EXPECT_EQ(s.think_time, expected.think_time) << what;
  EXPECT_EQ(s.show_board_number, expected.show_board_number) << what;
  EXPECT_EQ(s.opp_time_think, expected.opp_time_think) << what;
  EXPECT_EQ(s.edit_mode, expected.edit_mode) << what;
  EXPECT_EQ(s.near_jump, expected.near_jump) << what;
  EXPECT_EQ(s.skill, expected.skill) << what;
}

TEST_F(SettingsFolders, SaveThenLoadRoundTrips) {
  Settings s{1234, true, false, true};
  std::string path = settings_write_path(program_, config_);
  EXPECT_EQ(path, program_ + "MORV.INI");
  ASSERT_TRUE(save_settings_file(path, s));
  Settings t;
  ASSERT_TRUE(load_settings_file(settings_read_path(program_, config_), t));
  expect_settings(t, s, "saved beside the program");

  // The call the window makes: same place, nothing to report.
  s.think_time = 99;
  const SaveOutcome outcome = save_settings(program_, config_, s);
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.path, program_ + "MORV.INI");
  EXPECT_EQ(outcome.message, "");
  EXPECT_EQ(read_all(outcome.path), settings_text(s));
  EXPECT_EQ(names_in(program_), std::set<std::string>{"MORV.INI"});
}

// A MORV.INI that links into a dotfiles folder is read through the link,
// and a save replaces the linked file (there) and keeps the link.
TEST_F(SettingsFolders, SymlinkedFileIsWrittenThrough) {
  const std::string dotfiles = root_ + "/dotfiles";
  std::filesystem::create_directory(dotfiles);
  write_all(dotfiles + "/MORV.INI", "SearchTimeInMs: 3000\n");
  std::filesystem::create_symlink(dotfiles + "/MORV.INI", program_ + "MORV.INI");
  Settings s;
  ASSERT_TRUE(load_settings_file(settings_read_path(program_, config_), s));
  EXPECT_EQ(s.think_time, 3000u);
  s.think_time = 700;
  const SaveOutcome outcome = save_settings(program_, config_, s);
  ASSERT_TRUE(outcome.ok) << outcome.message;
  EXPECT_EQ(outcome.message, "");
  EXPECT_TRUE(std::filesystem::is_symlink(program_ + "MORV.INI"));
  EXPECT_EQ(read_all(dotfiles + "/MORV.INI"), settings_text(s));
  EXPECT_EQ(names_in(dotfiles), std::set<std::string>{"MORV.INI"});
  EXPECT_EQ(names_in(program_), std::set<std::string>{"MORV.INI"});
}

// Temporaries that saves cut off by kill -9 left beside the program go with
// the next save.
TEST_F(SettingsFolders, StaleTemporariesGoWithTheNextSave) {
  const pid_t ended = fork();
  ASSERT_GE(ended, 0);
  if (ended == 0) _exit(0);
  int status = 0;
  ASSERT_EQ(waitpid(ended, &status, 0), ended);
  for (const char* suffix : {"-000000000001", "-00000000abcd"})
    write_all(program_ + "MORV.INI.part-" + std::to_string(ended) + suffix, "SearchTimeInMs: 1\n");
  ASSERT_TRUE(save_settings(program_, config_, Settings{}).ok);
  EXPECT_EQ(names_in(program_), std::set<std::string>{"MORV.INI"});
}

TEST_F(SettingsFolders, MissingFileKeepsDefaults) {
  Settings s{77, true, true, false};
  EXPECT_FALSE(load_settings_file(settings_read_path(program_, config_), s));
  EXPECT_EQ(s.think_time, 77u);
  std::string error;
  EXPECT_FALSE(save_settings_file(root_ + "/no-such-folder/MORV.INI", s, &error));
  EXPECT_NE(error.find("no-such-folder"), std::string::npos) << error;
}

TEST_F(SettingsFolders, UnwritableProgramFolderFallsBackToConfigFolder) {
  write_all(program_ + "MORV.INI", "SearchTimeInMs: 3000\n");
  if (!lock_program_folder()) GTEST_SKIP() << "cannot make a folder unwritable here";
  const std::string config = config_ + "not/yet/made/";
  EXPECT_EQ(settings_write_path(program_, config), config + "MORV.INI");
  // Nothing saved yet: the shipped copy is read.
  Settings first;
  ASSERT_TRUE(load_settings_file(settings_read_path(program_, config), first));
  EXPECT_EQ(first.think_time, 3000u);
  // Saved settings go to the configuration folder, made on the way, with
  // nothing to report: an installed program folder is read-only as a rule.
  first.edit_mode = true;
  const SaveOutcome outcome = save_settings(program_, config, first);
  EXPECT_TRUE(outcome.ok);
  EXPECT_EQ(outcome.path, config + "MORV.INI");
  EXPECT_EQ(outcome.message, "");
  Settings second;
  ASSERT_TRUE(load_settings_file(settings_read_path(program_, config), second));
  EXPECT_TRUE(second.edit_mode);
  EXPECT_EQ(settings_read_path(program_, config), config + "MORV.INI");
  EXPECT_EQ(read_all(program_ + "MORV.INI"), "SearchTimeInMs: 3000\n");
}

// Something unwritable where MORV.INI belongs, in a writable program folder:
// it is left as it was, the configuration folder takes the settings, and the
// window gets a one-line message saying so. A non-file is never read.
TEST_F(SettingsFolders, UnwritableFileInTheWayFallsBackAndSaysSo) {
  const std::string old_text = "SearchTimeInMs: 3000\nShowBoardNumber: 1\n";
  enum class Obstacle { ReadOnlyFile, Directory, Pipe };
  const struct {
    const char* name;
    Obstacle obstacle;
  } cases[] = {
      {"read-only file", Obstacle::ReadOnlyFile},
      {"directory", Obstacle::Directory},
      {"named pipe", Obstacle::Pipe},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A newline in the folder name must not break the message in two.
    const std::string program = root_ + "/" + c.name + "\nprogram/";
    const std::string config = root_ + "/" + c.name + " config/";
    const std::string beside = program + "MORV.INI";
    ASSERT_EQ(mkdir(program.c_str(), 0755), 0);
    switch (c.obstacle) {
      case Obstacle::ReadOnlyFile:
        write_all(beside, old_text);
        if (!make_unwritable(beside, 0444)) GTEST_SKIP() << "cannot make a file unwritable here";
        break;
      case Obstacle::Directory:
        ASSERT_EQ(mkdir(beside.c_str(), 0755), 0);
        break;
      case Obstacle::Pipe:
        ASSERT_EQ(mkfifo(beside.c_str(), 0644), 0);
        break;
    }
    EXPECT_EQ(settings_write_path(program, config), config + "MORV.INI");

    // Before any save: the file in the way is read only when it is a file
    // (a pipe would block the reader, a directory reads as nothing).
    Settings before;
    const bool is_file = c.obstacle == Obstacle::ReadOnlyFile;
    EXPECT_EQ(
        within_watchdog("load_settings_file",
                        [&] { return load_settings_file(settings_read_path(program, config), before); }),
        is_file);
    expect_settings(before, is_file ? Settings{3000, true, false, false} : Settings{}, "read before saving");

    const Settings s{1500, false, true, true};
    const SaveOutcome outcome = save_settings(program, config, s);
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.path, config + "MORV.INI");
    EXPECT_EQ(outcome.message.rfind("设置已改存到 ", 0), 0u) << outcome.message;
    EXPECT_EQ(outcome.message.find('\n'), std::string::npos) << outcome.message;
    EXPECT_NE(outcome.message.find("\\nprogram/MORV.INI"), std::string::npos) << outcome.message;
    EXPECT_EQ(read_all(config + "MORV.INI"), settings_text(s));

    // What was in the way is untouched, and nothing else was left there.
    struct stat st {};
    ASSERT_EQ(stat(beside.c_str(), &st), 0);
    switch (c.obstacle) {
      case Obstacle::ReadOnlyFile:
        EXPECT_EQ(read_all(beside), old_text);
        break;
      case Obstacle::Directory:
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        break;
      case Obstacle::Pipe:
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        break;
    }
    EXPECT_EQ(names_in(program), std::set<std::string>{"MORV.INI"});

    Settings after;
    ASSERT_TRUE(load_settings_file(settings_read_path(program, config), after));
    expect_settings(after, s, "read back from the configuration folder");
  }
}

// A write that stops half way (a file size limit cuts it short) or a rename
// that is refused (an immutable file) leaves the old file whole: the new text
// goes to a temporary file first, which is removed when anything fails.
TEST_F(SettingsFolders, InterruptedSaveLeavesTheOldFileWhole) {
  const std::string old_text = "SearchTimeInMs: 3000\nShowBoardNumber: 1\nOppTimeThink: 1\nEditMode: 1\n";
  const std::string beside = program_ + "MORV.INI";
  const Settings s{1234, false, false, false};  // its text is longer than the size limit below

  // File size limit of 25 bytes: the temporary file's write is cut short
  // after "SearchTimeInMs: 1234\nShow".
  write_all(beside, old_text);
  {
    std::string error;
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    void (*saved_handler)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 25;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = save_settings_file(beside, s, &error);
    const SaveOutcome outcome = save_settings(program_, config_, s);  // the fallback is cut short too
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, saved_handler);

    EXPECT_FALSE(written);
    EXPECT_NE(error.find("File too large"), std::string::npos) << error;
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.path, "");
    EXPECT_EQ(outcome.message.rfind("设置无法保存: ", 0), 0u) << outcome.message;
    EXPECT_EQ(outcome.message.find('\n'), std::string::npos);
    EXPECT_EQ(read_all(beside), old_text);
    EXPECT_EQ(names_in(program_), std::set<std::string>{"MORV.INI"});
    EXPECT_EQ(names_in(config_), std::set<std::string>{});
  }

  // An immutable file: the temporary file is written in full, and the rename
  // over the old file is refused.
  if (!make_unwritable(beside, 0444) || access(program_.c_str(), W_OK) != 0) {
    GTEST_SKIP() << "cannot make a file immutable here";
  }
  std::string error;
  EXPECT_FALSE(save_settings_file(beside, s, &error));
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
  EXPECT_EQ(read_all(beside), old_text);
  EXPECT_EQ(names_in(program_), std::set<std::string>{"MORV.INI"});
}

// Bytes this process has read so far, or -1 where the kernel does not say.
long long bytes_read_by_this_process() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long long value;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return -1;
}

TEST_F(SettingsFolders, ReadsOnlyTheFirst64KiBOfAHugeFile) {
  // A sparse 100 MB file: settings at the start, a line that ends exactly at
  // 64 KiB, and lines past it that must not be read.
  const std::string path = program_ + "MORV.INI";
  constexpr off_t LIMIT = static_cast<off_t>(MAX_SETTINGS_FILE_BYTES);
  ASSERT_EQ(LIMIT, 65536);
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  const auto put = [fd](off_t at, const std::string& text) {
    return pwrite(fd, text.data(), text.size(), at) == static_cast<ssize_t>(text.size());
  };
  const std::string last_inside = "\nOppTimeThink: 1\n";
  ASSERT_TRUE(put(0, "SearchTimeInMs: 1234\nShowBoardNumber: 1\n"));
  ASSERT_TRUE(put(LIMIT - static_cast<off_t>(last_inside.size()), last_inside));
  ASSERT_TRUE(put(LIMIT, "EditMode: 1\nSearchTimeInMs: 7\n"));
  ASSERT_EQ(ftruncate(fd, 100'000'000), 0);
  ASSERT_TRUE(put(100'000'000 - 12, "\nEditMode: 1"));
  ASSERT_EQ(close(fd), 0);

  const long long before = bytes_read_by_this_process();
  Settings s;
  ASSERT_TRUE(load_settings_file(settings_read_path(program_, config_), s));
  const long long after = bytes_read_by_this_process();
  expect_settings(s, Settings{1234, true, true, false}, "first 64 KiB only");
  if (before >= 0 && after >= 0) {
    EXPECT_LE(after - before, 2 * LIMIT) << "bytes read for one settings file";
  }
}

// The box takes whole numbers from 1 to 3600000 and refuses the rest with a
// reason. The rows marked "changed" were accepted before: a signed 32-bit
// number at the start of the text, kept as its unsigned pattern, so -5 gave
// 4294967291 (a think of 49 days) and "abc" gave 0.
TEST(ThinkTimeInput, WholeNumbersFromOneToOneHour) {
  using E = ThinkTimeError;
  const struct {
    const char* text;
    E error;
    uint32_t ms;
  } cases[] = {
      {"1000", E::None, 1000},
      {"1", E::None, 1},
      {"3600000", E::None, 3600000},
      {"  250", E::None, 250},
      {"250 \t", E::None, 250},
      {"+8", E::None, 8},
      {"0050", E::None, 50},
      {"", E::Empty, 0},                              // changed: was 0
      {"   ", E::Empty, 0},                           // changed: was 0
      {"abc", E::NotWholeNumber, 0},                  // changed: was 0
      {"12abc", E::NotWholeNumber, 0},                // changed: was 12
      {"1.5", E::NotWholeNumber, 0},                  // changed: was 1
      {"1e3", E::NotWholeNumber, 0},                  // changed: was 1
      {"1 000", E::NotWholeNumber, 0},                // changed: was 1
      {"1,000", E::NotWholeNumber, 0},                // changed: was 1
      {"- 5", E::NotWholeNumber, 0},                  // changed: was 0
      {"--5", E::NotWholeNumber, 0},                  // changed: was 0
      {"0x10", E::NotWholeNumber, 0},                 // changed: was 0
      {"0", E::OutOfRange, 0},                        // changed: was 0
      {"-0", E::OutOfRange, 0},                       // changed: was 0
      {"-5", E::OutOfRange, 0},                       // changed: was 4294967291
      {"-2147483648", E::OutOfRange, 0},              // changed: was 2147483648
      {"3600001", E::OutOfRange, 0},                  // changed: was 3600001
      {"4294967291", E::OutOfRange, 0},               // changed: was 2147483647
      {"99999999999999999999999", E::OutOfRange, 0},  // changed: was 2147483647
  };
  for (const auto& c : cases) {
    const ThinkTimeInput got = parse_think_time_input(c.text);
    EXPECT_EQ(got.error, c.error) << "'" << c.text << "'";
    EXPECT_EQ(got.ms, c.ms) << "'" << c.text << "'";
  }
}

}  // namespace
}  // namespace qingshi

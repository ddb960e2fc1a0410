// The game in progress kept for the next start: seats, round trips, and
// files that are missing or damaged.
#include "ui/resume_store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace qingshi::ui {
namespace {

namespace fs = std::filesystem;

// Each test gets its own fresh folder from mkdtemp, and `path_` names RESUME_FILE inside it.
// TearDown deletes the whole folder, so no saved file carries over into the next test.
class ResumeFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X's in place, so the template must be a writable array and not a
    // string literal. The ASSERT ends the test if the folder could not be made.
    char tmpl[] = "/tmp/qingshi-resume-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    path_ = (dir_ / RESUME_FILE).string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Binary mode passes bytes through unchanged, so the NUL and 0xff bytes of the damaged cases
  // reach the loader as written. The temporary stream is closed at the end of the statement,
  // before any load that follows.
  void write(const std::string& text) const { std::ofstream(path_, std::ios::binary) << text; }
  std::string read() const {
    std::ifstream in(path_, std::ios::binary);
    // A missing file gives an empty string, because the stream fails at once.
    return {std::istreambuf_iterator<char>(in), {}};
  }

  fs::path dir_;
  std::string path_;
};

// A computer seat prints its skill only when it is not FULL_SKILL. So {1, true, 100, FULL_SKILL}
// prints as "1:computer:100", while {3, true, 750, 0} prints as "3:computer:750:0".
const std::vector<StoredSeat> ONE_V_ONE = {{2, false, 0, FULL_SKILL}, {1, true, 100, FULL_SKILL}};

// A 1v1 game of a few plies, one of them a jump.
Game played_game() {
  Game game;
  for (auto [from, to] : {std::pair{116, 103}, {4, 15}, {121, 105}, {1, 17}, {117, 106}}) {
    // EXPECT instead of ASSERT: a refused move is reported with its squares, and the game is still
    // returned.
    EXPECT_EQ(game.play(from, to), Refusal::None) << from << "-" << to;
  }
  return game;
}

TEST(Seats, TextRoundTrips) {
  const std::vector<std::vector<StoredSeat>> cases = {
      ONE_V_ONE,
      {{1, true, 20, 0}, {2, true, 3600000, 19}, {3, false, 0, FULL_SKILL}, {4, true, 1, FULL_SKILL}},
      {{6, false, 0, FULL_SKILL},
       {5, true, 500, 7},
       {4, false, 0, FULL_SKILL},
       {3, false, 0, FULL_SKILL},
       {2, false, 0, FULL_SKILL},
       {1, true, 2000, FULL_SKILL}},
  };
  for (const auto& seats : cases) {
    std::vector<StoredSeat> back;
    std::string error;
    ASSERT_TRUE(parse_seats(seats_text(seats), back, error)) << seats_text(seats) << ": " << error;
    EXPECT_EQ(back, seats) << seats_text(seats);
  }
  EXPECT_EQ(seats_text(ONE_V_ONE), "2:human,1:computer:100");
  EXPECT_EQ(seats_text({{3, true, 750, 0}}), "3:computer:750:0");
}

TEST(Seats, MalformedValuesAreRefusedAndLeaveTheSeats) {
  // The refused texts cover: empty text, a player outside 1..6, an unknown seat kind, a computer
  // time outside 1..3600000, a skill of 21 or -1 (19 is accepted above), a field too many, a
  // repeated player, stray commas or blanks, another separator, and a sign before the number.
  const char* const bad[] = {
      "",
      "2",
      "2:",
      "0:human",
      "7:human",
      "x:human",
      "2:person",
      "2:computer",
      "2:computer:0",
      "2:computer:3600001",
      "2:computer:1x",
      "2:computer:100:21",
      "2:computer:100:-1",
      "2:human:100",
      "2:computer:100:5:1",
      "1:human,1:human",
      "1:human,",
      ",1:human",
      " 1:human",
      "1:human;2:human",
      "2:computer:+100",
  };
  for (const char* text : bad) {
    // The seats start as ONE_V_ONE, so the check below can prove that a refused text writes
    // nothing into them.
    std::vector<StoredSeat> seats = ONE_V_ONE;
    std::string error;
    EXPECT_FALSE(parse_seats(text, seats, error)) << '"' << text << '"';
    EXPECT_FALSE(error.empty()) << text;
    EXPECT_EQ(seats, ONE_V_ONE) << text;
  }
}

TEST_F(ResumeFile, RoundTripKeepsMovesSeatsTagsAndTheShownPly) {
  Game game = played_game();
  game.set_near_jump(false);
  RecordTags tags;
  tags.event = "Evening \"game\"";
  tags.red = "Computer";
  tags.blue = "Li Wei";
  // Reviewing an earlier move: the later moves stay, the shown ply comes back.
  game.go_to_ply(2);
  std::string error;
  ASSERT_TRUE(save_resume_file(path_, game, tags, ONE_V_ONE, error)) << error;

  ResumedGame back;
  // The final `true` is the near-jump value used when the file gives none. The saved Rule tag says
  // false, and the load must keep false.
  ASSERT_EQ(load_resume_file(path_, back, error, true), ResumeLoad::Loaded) << error << "\n" << read();
  EXPECT_TRUE(back.game == game);
  EXPECT_EQ(back.game.ply(), 2);
  EXPECT_EQ(back.game.moves().size(), 5u);
  EXPECT_EQ(back.game.moves()[2].path, (std::vector<int8_t>{116, 105})) << "the jump's path is kept";
  EXPECT_FALSE(back.game.near_jump()) << "the file's Rule tag wins over the default";
  EXPECT_EQ(back.tags.event, tags.event);
  EXPECT_EQ(back.tags.blue, tags.blue);
  EXPECT_EQ(back.seats, ONE_V_ONE);
}

TEST_F(ResumeFile, TeamGameFromAPositionWithFourSeats) {
  Game game;
  game.new_game(MODE_2V2);
  ASSERT_EQ(game.play(116, 103), Refusal::None);
  const std::vector<StoredSeat> seats = {
      {1, true, 500, 3}, {2, false, 0, FULL_SKILL}, {3, true, 100, FULL_SKILL}, {4, false, 0, FULL_SKILL}};
  std::string error;
  ASSERT_TRUE(save_resume_file(path_, game, {}, seats, error)) << error;
  ResumedGame back;
  ASSERT_EQ(load_resume_file(path_, back, error, false), ResumeLoad::Loaded) << error << "\n" << read();
  EXPECT_TRUE(back.game == game);
  EXPECT_EQ(back.game.mode(), MODE_2V2);
  EXPECT_EQ(back.seats, seats);
}

TEST_F(ResumeFile, MissingFileIsNothingToResume) {
  ResumedGame out;
  out.seats = ONE_V_ONE;
  std::string error;
  EXPECT_EQ(load_resume_file(path_, out, error, false), ResumeLoad::Missing);
  EXPECT_EQ(out.seats, ONE_V_ONE);
}

TEST_F(ResumeFile, DamagedFilesFailWithAReasonAndLeaveTheGame) {
  Game game = played_game();
  std::string error;
  ASSERT_TRUE(save_resume_file(path_, game, {}, ONE_V_ONE, error)) << error;
  const std::string good = read();
  // The saved text starts with the Seats line and then the Ply line. These offsets let the cases
  // below drop, repeat or replace either line.
  const size_t seats_end = good.find('\n') + 1;
  const size_t ply_end = good.find('\n', seats_end) + 1;
  const std::string after_own_tags = good.substr(ply_end);

  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"empty", ""},
      {"binary", std::string("\0\xff\xfe[Seats", 9)},
      {"cut in the middle of a move", good.substr(0, good.size() - 4)},
      {"no seats", good.substr(seats_end)},
      {"seats twice", good.substr(0, seats_end) + good},
      {"a seat for a player not on the board",
       "[Seats \"2:human,1:human,3:human\"]\n" + good.substr(seats_end)},
      {"a player without a seat", "[Seats \"2:human\"]\n" + good.substr(seats_end)},
      {"bad seats", "[Seats \"2:robot,1:human\"]\n" + good.substr(seats_end)},
      {"ply past the end", good.substr(0, seats_end) + "[Ply \"6\"]\n" + after_own_tags},
      {"ply not a number", good.substr(0, seats_end) + "[Ply \"two\"]\n" + after_own_tags},
      {"an illegal move", good.substr(0, good.rfind("117-106")) + "117-60\n"},
      {"an unknown tag", good.substr(0, seats_end) + "[Colour \"x\"]\n" + good.substr(seats_end)},
  };
  for (const Case& c : cases) {
    write(c.text);
    ResumedGame out;
    // Each case starts from one seat and ply 0, so the checks can confirm that a failed load
    // leaves `out` untouched.
    out.seats = {{1, false, 0, FULL_SKILL}};
    error.clear();
    EXPECT_EQ(load_resume_file(path_, out, error, false), ResumeLoad::Failed) << c.name << "\n" << c.text;
    EXPECT_FALSE(error.empty()) << c.name;
    // The reason must fit on one line, presumably so a single-line message can show it; a newline
    // inside the error fails this check.
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(out.seats.size(), 1u) << c.name;
    EXPECT_EQ(out.game.ply(), 0) << c.name;
  }
}

TEST_F(ResumeFile, RecordErrorsNameTheFilesOwnLine) {
  std::string error;
  ASSERT_TRUE(save_resume_file(path_, played_game(), {}, ONE_V_ONE, error)) << error;
  std::string text = read();
  const size_t at = text.rfind("117-106");
  ASSERT_NE(at, std::string::npos);
  // "117-106" is seven characters. It is replaced by "117-60", which the game refuses.
  text.replace(at, 7, "117-60");
  write(text);
  const int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
  ResumedGame out;
  ASSERT_EQ(load_resume_file(path_, out, error, false), ResumeLoad::Failed);
  EXPECT_EQ(error.rfind("line " + std::to_string(line) + ":", 0), 0u) << error;
}

TEST_F(ResumeFile, UnwritablePlaceFailsAndKeepsTheOldFile) {
  std::string error;
  ASSERT_TRUE(save_resume_file(path_, played_game(), {}, ONE_V_ONE, error)) << error;
  const std::string before = read();
  // The parent folder does not exist, so this save fails. `error` is not cleared in between, so
  // only the first failure's message is checked.
  EXPECT_FALSE(
      save_resume_file((dir_ / "no-such-folder" / RESUME_FILE).string(), Game{}, {}, ONE_V_ONE, error));
  EXPECT_FALSE(error.empty());
  fs::create_directory(dir_ / "a-folder");
  // The target is a folder, so this save fails too. The final read shows the earlier save is
  // untouched by either failure.
  EXPECT_FALSE(save_resume_file((dir_ / "a-folder").string(), Game{}, {}, ONE_V_ONE, error));
  EXPECT_EQ(read(), before);
}

}  // namespace
}  // namespace qingshi::ui

// The match runner: command splitting, player specs, the built-in players,
// openings, adjudication, and short matches, including engines that play an
// illegal move, crash, hang or cannot start (a stand-in script).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board/rules.h"
#include "cli/match/match.h"
#include "cli/match/process.h"
#include "cli/match/record_out.h"
#include "game/record.h"

namespace qingshi::cli {
namespace {

TEST(SplitCommand, WordsQuotesAndEscapes) {
  struct Case {
    const char* text;
    std::vector<std::string> words;
  };
  // Each case pairs a command line with the words it must split into: runs of blanks and tabs
  // separate words, single quotes keep backslashes as they are, double quotes keep single quotes,
  // a backslash outside quotes escapes the next character, quoted pieces join the unquoted text
  // touching them, and $ and * stay as they are.
  const Case cases[] = {
      {"qingshi-cli engine", {"qingshi-cli", "engine"}},
      {"  a\t b  ", {"a", "b"}},
      {"'a b' c", {"a b", "c"}},
      {"\"a 'b'\" c", {"a 'b'", "c"}},
      {"a\\ b", {"a b"}},
      {"'x\\y'", {"x\\y"}},
      {"\"\"", {""}},
      {"pre'fix x'post", {"prefix xpost"}},
      {"$HOME *", {"$HOME", "*"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv;
    std::string error;
    // ASSERT stops at the first case that fails to split, so the word comparison below only runs
    // on a successful split.
    ASSERT_TRUE(split_command(c.text, argv, error)) << c.text << ": " << error;
    EXPECT_EQ(argv, c.words) << c.text;
  }
  // Each malformed command pairs with a fragment that the error text must contain; an input of
  // blanks only counts as an empty command rather than as zero words.
  const std::pair<const char*, const char*> bad[] = {
      {"'open", "unterminated quote"}, {"a\"b", "unterminated quote"}, {"x\\", "ends with a backslash"},
      {"   ", "empty command"},
  };
  for (auto [text, expected] : bad) {
    std::vector<std::string> argv;
    std::string error;
    // The same error string is reused across cases, so the find below checks the message set by
    // this call.
    EXPECT_FALSE(split_command(text, argv, error)) << text;
    EXPECT_NE(error.find(expected), std::string::npos) << error;
  }
}

// A spec is a list of key=value words; cmd= is itself split as a command line into argv.
TEST(PlayerSpecs, KeysAndErrors) {
  PlayerSpec s;
  std::string error;
  // option.NAME=VALUE entries are kept in order as name and value pairs, and movetime is parsed to
  // a number of milliseconds.
  ASSERT_TRUE(parse_player_spec({"cmd=./qingshi-cli engine", "name=t2", "option.Threads=2", "movetime=50"}, s, error))
      << error;
  EXPECT_EQ(s.argv, (std::vector<std::string>{"./qingshi-cli", "engine"}));
  EXPECT_EQ(s.name, "t2");
  ASSERT_EQ(s.options.size(), 1u);
  EXPECT_EQ(s.options[0].first, "Threads");
  EXPECT_EQ(s.options[0].second, "2");
  EXPECT_EQ(s.movetime_ms, 50);

  // A name of two words, as `setoption name Skill Level value 0` takes it.
  ASSERT_TRUE(parse_player_spec({"cmd=x", "option.Skill Level=0"}, s, error)) << error;
  ASSERT_EQ(s.options.size(), 1u);
  EXPECT_EQ(s.options[0].first, "Skill Level");
  EXPECT_EQ(s.options[0].second, "0");

  // With no name= key, the name is the last path part of the command's first word, so
  // /usr/bin/some-engine gives some-engine.
  ASSERT_TRUE(parse_player_spec({"cmd=/usr/bin/some-engine --flag"}, s, error)) << error;
  EXPECT_EQ(s.name, "some-engine");
  // A builtin player with no name= takes the builtin's own kind as its name.
  ASSERT_TRUE(parse_player_spec({"builtin=greedy"}, s, error)) << error;
  EXPECT_EQ(s.name, "greedy");
  EXPECT_EQ(s.builtin, "greedy");

  // Each bad spec pairs with a fragment of its error: exactly one of cmd= and builtin= is needed,
  // builtins take no options, the Rule option is refused, option names may not hold doubled,
  // leading or tab whitespace, and depth must lie in 1..64.
  const std::pair<std::vector<std::string>, const char*> bad[] = {
      {{}, "needs either cmd=COMMAND or builtin="},
      {{"cmd=x", "builtin=random"}, "needs either"},
      {{"builtin=clever"}, "builtin must be greedy, random or first, got 'clever'"},
      {{"builtin=random", "option.Hash=1"}, "takes no options"},
      {{"cmd=x", "option.Rule=near"}, "not option.Rule"},
      {{"cmd=x", "option.Skill  Level=0"}, "bad option"},
      {{"cmd=x", "option. Skill=0"}, "bad option"},
      {{"cmd=x", "option.Skill\tLevel=0"}, "bad option"},
      {{"cmd=x", "depth=0"}, "depth must be a number from 1 to 64, got '0'"},
      {{"cmd=x", "movetime=fast"}, "movetime must be a number"},
      {{"cmd=x", "colour=red"}, "unknown --engine key 'colour'"},
      {{"cmd='x"}, "unterminated quote"},
      {{"cmd=x", "name=a\"b"}, "name must be"},
      {{"threads"}, "key=value"},
  };
  for (const auto& [words, expected] : bad) {
    EXPECT_FALSE(parse_player_spec(words, s, error)) << expected;
    EXPECT_NE(error.find(expected), std::string::npos) << error;
    // Every error message must fit on one line.
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

// Every legal move (from, to) of the side to move.
std::vector<std::pair<int, int>> legal_moves(const Game& g) {
  // Scans cells 1..NUM_CELLS in order, so moves come out sorted by source cell and then in the
  // order legal_dests yields targets; the greedy test relies on this order for its tie rule.
  std::vector<std::pair<int, int>> out;
  for (int c = 1; c <= NUM_CELLS; ++c)
    if (g.board()[c] == g.side_to_move())
      for (int8_t t : legal_dests(g.rule(), g.board(), c)) out.emplace_back(c, t);
  return out;
}

// Builds a position by playing plies random moves from the start, using opening index 0 of the
// given seed.
Game after_random_plies(int mode, bool near_jump, int plies, uint64_t seed) {
  return random_opening(mode, near_jump, plies, seed, 0).game;
}

TEST(BuiltinPlayers, GreedyTakesTheLargestGainFirstFound) {
  // Covers both two-player modes, with and without near jumps, at the start and after 7 and 20
  // random plies.
  for (int mode : {MODE_1V1, MODE_2V2})
    for (bool near_jump : {false, true})
      for (int plies : {0, 7, 20}) {
        Game g = after_random_plies(mode, near_jump, plies, 99);
        const int side = g.side_to_move();
        FromTo m = greedy_move(g);
        ASSERT_NE(m.from, 0);
        EXPECT_EQ(g.check(m.from, m.to), Refusal::None);
        // Gain is how much the move raises the mover's progress, the value of the target cell
        // minus that of the source cell.
        const int gain = progress_of(mode, near_jump, side, m.to) - progress_of(mode, near_jump, side, m.from);
        // earlier_equal turns true if any move scanned before the chosen one has the same gain,
        // which would mean greedy did not keep the first of a tie.
        bool earlier_equal = false, passed = false;
        for (auto [f, t] : legal_moves(g)) {
          const int other = progress_of(mode, near_jump, side, t) - progress_of(mode, near_jump, side, f);
          // No legal move may gain more than the chosen one.
          EXPECT_LE(other, gain) << f << "-" << t;
          if (f == m.from && t == m.to) passed = true;
          else if (!passed && other == gain) earlier_equal = true;
        }
        EXPECT_FALSE(earlier_equal) << "ties go to the first move in cell order";
      }
}

TEST(BuiltinPlayers, ProgressSeenFromEachStart) {
  // Each player's own start is worth the least to it, its target the most.
  for (int player = 1; player <= 4; ++player) {
    // Players 1 and 2 are checked in 1v1 and players 3 and 4 in 2v2.
    const int mode = player > 2 ? MODE_2V2 : MODE_1V1;
    const int own = start_cells[player][0];
    const int target = start_cells[opposite_player(player)][0];
    EXPECT_LT(progress_of(mode, false, player, own), 0) << player;
    EXPECT_GE(progress_of(mode, false, player, target), 100) << player;
  }
  // Progress is symmetric: player 2's value of cell 121 equals player 1's value of cell 1, each
  // being the corner of that player's own start.
  EXPECT_EQ(progress_of(MODE_1V1, false, 2, 121), progress_of(MODE_1V1, false, 1, 1));
}

TEST(BuiltinPlayers, RandomIsSeededAndLegal) {
  Game g = start_opening(MODE_1V1, false).game;
  std::set<std::pair<int, int>> seen;
  for (uint64_t seed = 0; seed < 64; ++seed) {
    // Two copies of the same seed must give the same move, so random_move depends only on the
    // position and the seed state.
    uint64_t a = seed, b = seed;
    FromTo x = random_move(g, a), y = random_move(g, b);
    EXPECT_EQ(x.from, y.from);
    EXPECT_EQ(x.to, y.to);
    EXPECT_EQ(g.check(x.from, x.to), Refusal::None);
    seen.emplace(x.from, x.to);
  }
  // Over 64 seeds the chosen moves must spread over more than five distinct moves of the start.
  EXPECT_GT(seen.size(), 5u) << "64 seeds should reach several of the start's moves";
  // count_moves must agree with the full enumeration made by legal_moves.
  EXPECT_EQ(count_moves(g), static_cast<int>(legal_moves(g).size()));
}

TEST(BuiltinPlayers, FirstIsTheRootOrdersFirstMove) {
  // The root-only 2v2 search played 36-38 for player 3 from start4 (the
  // CLI's search test pinned it before the 2v2 search was made real).
  Game g;
  std::string error;
  // Side 3 is set to move on the 2v2 start board, so first_move is asked for player 3's move.
  ASSERT_TRUE(g.set_position(start_board(MODE_2V2), 3, error)) << error;
  FromTo m = first_move(g);
  EXPECT_EQ(m.from, 36);
  EXPECT_EQ(m.to, 38);
}

TEST(Openings, RandomOpeningsAreReproducibleAndDistinct) {
  // a and b share the seed and index and must be identical; c differs only in the index and must
  // reach a different board.
  Opening a = random_opening(MODE_1V1, false, 8, 5, 0);
  Opening b = random_opening(MODE_1V1, false, 8, 5, 0);
  Opening c = random_opening(MODE_1V1, false, 8, 5, 1);
  EXPECT_TRUE(a.game == b.game);
  EXPECT_FALSE(a.game.board() == c.game.board());
  // The requested ply count is played exactly, and the opening must not already be a finished
  // game.
  EXPECT_EQ(a.game.ply(), 8);
  EXPECT_FALSE(a.game.over());
  // A 2v2 opening keeps its mode and the near-jump flag it was asked for.
  Opening four = random_opening(MODE_2V2, true, 6, 5, 3);
  EXPECT_EQ(four.game.mode(), MODE_2V2);
  EXPECT_TRUE(four.game.near_jump());
  EXPECT_EQ(four.game.ply(), 6);
}

class TempFile {
 public:
  // mkstemp fills in the XXXXXX to make a new unique file, which is written with the text and
  // closed; the destructor removes it.
  explicit TempFile(const std::string& text) {
    char name[] = "/tmp/qingshi_match_test_XXXXXX";
    int fd = mkstemp(name);
    path_ = name;
    FILE* f = fdopen(fd, "w");
    std::fputs(text.c_str(), f);
    std::fclose(f);
  }
  ~TempFile() { std::remove(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

TEST(Openings, FileOfPositions) {
  // 121 cells: ten pieces of player 1 in cells 1 to 10, 101 empty cells, ten pieces of player 2 in
  // cells 112 to 121.
  const std::string start = std::string(10, '1') + std::string(101, '0') + std::string(10, '2');
  TempFile file("# openings\n\nstartpos moves 116-103 8-17\r\ncells " + start + " side 1 moves 8-17\n");
  std::vector<Opening> openings;
  std::string error;
  ASSERT_TRUE(read_openings(file.path(), MODE_1V1, false, openings, error)) << error;
  ASSERT_EQ(openings.size(), 2u);
  // startpos with two moves stands at ply 2, and its label is the file path plus the line the
  // position was read from.
  EXPECT_EQ(openings[0].game.ply(), 2);
  EXPECT_EQ(openings[0].label, file.path() + ":3");
  // The cells position sets side 1 to move and then plays 8-17, so side 2 is to move.
  EXPECT_EQ(openings[1].game.side_to_move(), 2);

  // Each bad file pairs with a fragment of its error; the message names the line, and an overlong
  // line is quoted as its first 64 characters and an ellipsis.
  const std::pair<std::string, std::string> bad[] = {
      {"startpos moves 116-104\n", "line 1: position refused: move 1 116-104"},
      {"startpos\nstart4\n", "line 2: a 2v2 position in a 1v1 match"},
      {"startpos\nmidgame\n", "line 2: position needs startpos, start4 or cells, got 'midgame'"},
      {"# nothing\n", "holds no position"},
      // Read as records are: UTF-8 text only, and the faults quoted short.
      {std::string("\xFF\xFEs\0t\0", 6), "is not UTF-8 text (it starts with a UTF-16 little-endian byte-order mark)"},
      {"startpos\n# caf\xE9\n", "is not UTF-8 text: line 2 holds the byte \\xe9"},
      {"startpos moves " + std::string(100000, 'x') + "\n", "line 1: position: '" + std::string(64, 'x') + "'\u2026"},
  };
  for (const auto& [text, expected] : bad) {
    TempFile f(text);
    // The same openings vector is reused; each bad file must still make read_openings return
    // false.
    EXPECT_FALSE(read_openings(f.path(), MODE_1V1, false, openings, error)) << text;
    EXPECT_NE(error.find(expected), std::string::npos) << error;
    // Every message stays under 400 bytes, however long the faulty input.
    EXPECT_LT(error.size(), 400u);
  }
  // A UTF-8 byte-order mark is fine.
  TempFile with_bom("\xEF\xBB\xBFstartpos moves 116-103\n");
  ASSERT_TRUE(read_openings(with_bom.path(), MODE_1V1, false, openings, error)) << error;
  EXPECT_EQ(openings.size(), 1u);
  // A device such as /dev/zero is refused before reading, since it is not a regular file.
  EXPECT_FALSE(read_openings("/dev/zero", MODE_1V1, false, openings, error));
  EXPECT_NE(error.find("'/dev/zero' is not a regular file"), std::string::npos) << error;
  EXPECT_FALSE(read_openings("/nonexistent/openings.txt", MODE_1V1, false, openings, error));
  EXPECT_NE(error.find("cannot read openings file"), std::string::npos);
}

TEST(Adjudication, TargetCountThenProgressThenDraw) {
  std::string why;
  Game g = start_opening(MODE_1V1, false).game;
  // At the start both sides are equal, so adjudication gives a draw.
  EXPECT_EQ(adjudicate(g, why), Result::Draw) << why;  // the start is symmetric
  // Blue, player 2, moves first from the start, and 116-103 raises Blue's progress past Red's.
  ASSERT_EQ(g.play(116, 103), Refusal::None);
  EXPECT_EQ(adjudicate(g, why), Result::Blue);
  EXPECT_NE(why.find("larger progress"), std::string::npos) << why;

  // Red has two pieces in its target, Blue one: Red wins whatever the sums.
  Board b{};
  // Red pieces on 112 and 113 sit in Red's target corner and Blue's piece on 1 sits in Blue's, so
  // the target count decides before any progress sums.
  for (int c : {112, 113, 57, 58, 59, 60, 61, 62, 63, 64}) b[c] = 1;
  for (int c : {1, 66, 67, 68, 69, 70, 71, 72, 73, 74}) b[c] = 2;
  std::string error;
  ASSERT_TRUE(g.set_position(b, 2, error)) << error;
  EXPECT_EQ(adjudicate(g, why), Result::Red);
  EXPECT_NE(why.find("red has more pieces in the target (2 to 1)"), std::string::npos) << why;

  Game four = start_opening(MODE_2V2, false).game;
  // The 2v2 start is symmetric too and adjudicates as a draw.
  EXPECT_EQ(adjudicate(four, why), Result::Draw) << why;
}

// Builds a match of the two players over the given number of games, with quiet set so per-game
// progress is not printed.
MatchConfig config_of(PlayerSpec a, PlayerSpec b, int games) {
  MatchConfig c;
  c.players[0] = std::move(a);
  c.players[1] = std::move(b);
  c.games = games;
  c.quiet = true;
  return c;
}

PlayerSpec builtin(const std::string& kind) {
  PlayerSpec s;
  std::string error;
  EXPECT_TRUE(parse_player_spec({"builtin=" + kind}, s, error)) << error;
  return s;
}

// Runs the FAKE_ENGINE script under /bin/sh with the mode word as its argument, and names the
// player fake-MODE so error messages can be matched.
PlayerSpec fake_engine(const std::string& mode) {
  PlayerSpec s;
  std::string error;
  EXPECT_TRUE(parse_player_spec({std::string("cmd=/bin/sh ") + FAKE_ENGINE + " " + mode, "name=fake-" + mode}, s,
                                error))
      << error;
  return s;
}

std::string run_quietly(const MatchConfig& config, const std::vector<Opening>& openings, MatchSummary& summary,
                        bool& ok) {
  char* buffer = nullptr;
  size_t size = 0;
  // open_memstream gathers everything the match and summary print into memory; buffer and size
  // hold the text only after fclose, and buffer must then be released with free.
  FILE* out = open_memstream(&buffer, &size);
  std::string error;
  ok = run_match(config, openings, out, summary, error);
  print_summary(config, summary, out);
  std::fclose(out);
  std::string text(buffer, size);
  std::free(buffer);
  // Returns the printed text when the match ran, otherwise the error message of run_match.
  return ok ? text : error;
}

TEST(Match, GreedyBeatsRandom) {
  MatchConfig c = config_of(builtin("greedy"), builtin("random"), 6);
  // Two games run at once, with each of the three openings used for two games.
  c.concurrency = 2;
  std::vector<Opening> openings;
  for (int k = 0; k < 3; ++k) openings.push_back(random_opening(MODE_1V1, false, 4, 11, k));
  MatchSummary s;
  bool ok;
  std::string text = run_quietly(c, openings, s, ok);
  ASSERT_TRUE(ok) << text;
  EXPECT_EQ(s.wdl.games(), 6u);
  // Greedy must lose no game and win at least five of the six.
  EXPECT_EQ(s.wdl.losses, 0u) << text;
  EXPECT_GE(s.wdl.wins, 5u) << text;
  // Six games over three openings make three colour-swapped pairs for the pentanomial count.
  EXPECT_EQ(s.penta.total(), 3u);
  // Builtin players never play illegal moves, crash or time out.
  for (Ending e : {Ending::Illegal, Ending::Crash, Ending::Timeout})
    EXPECT_EQ(s.endings[static_cast<int>(e)], 0u) << ending_name(e);
  EXPECT_NE(text.find("W/D/L (greedy): "), std::string::npos) << text;
  EXPECT_NE(text.find("pentanomial over 3 colour-swapped pairs"), std::string::npos) << text;
}

TEST(Match, TwoVsTwoTeamsPlayLegally) {
  MatchConfig c = config_of(builtin("greedy"), builtin("first"), 2);
  c.mode = MODE_2V2;
  // The move cap bounds each 2v2 game to 120 plies.
  c.max_plies = 120;
  MatchSummary s;
  bool ok;
  std::string text = run_quietly(c, {start_opening(MODE_2V2, false)}, s, ok);
  ASSERT_TRUE(ok) << text;
  EXPECT_EQ(s.wdl.games(), 2u);
  // Each of the two games must end by a result, a repetition or the move cap, and by no forfeit.
  EXPECT_EQ(s.endings[static_cast<int>(Ending::Result)] + s.endings[static_cast<int>(Ending::Repetition)] +
                s.endings[static_cast<int>(Ending::MoveCap)],
            2u)
      << text;
}

class TempDir {
 public:
  TempDir() {
    char name[] = "/tmp/qingshi_match_records_XXXXXX";
    // mkdtemp makes a new unique directory from the template; the destructor deletes it with all
    // the records written inside.
    path_ = mkdtemp(name);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

std::string file_text(const std::string& path) {
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

TEST(Match, MisbehavingEnginesForfeit) {
  struct Case {
    const char* mode;
    Ending ending;
    const char* reason;
  };
  // Each mode of the script pairs with the ending it must cause and the reason the record must
  // name; an overlong reply is quoted short with control bytes escaped.
  const Case cases[] = {
      {"illegal", Ending::Illegal, "illegal move '61-62'"},
      {"garbage", Ending::Illegal, "bad reply 'bestmove sixty-one'"},
      {"crash", Ending::Crash, "the engine exited"},
      {"silent", Ending::Timeout, "no bestmove within 300 ms"},
      // Megabytes of junk on one line: quoted short and escaped.
      {"hostile", Ending::Illegal, "bad reply 'bestmove \\x01\\x01"},
  };
  for (const Case& k : cases) {
    MatchConfig c = config_of(fake_engine(k.mode), builtin("greedy"), 2);
    // Each move is asked for with a 10 ms limit.
    c.limits.movetime_ms = 10;
    // Only the silent case uses a 300 ms timeout, so it ends quickly by timeout; the others get 20
    // s so a slow run still ends by the engine's own fault.
    c.timeout_ms = k.ending == Ending::Timeout ? 300 : 20000;
    TempDir records;
    c.records_dir = records.path();
    MatchSummary s;
    bool ok;
    std::string text = run_quietly(c, {start_opening(MODE_1V1, false)}, s, ok);
    ASSERT_TRUE(ok) << k.mode << ": " << text;
    // The faulty engine loses both games, whichever colour it plays.
    EXPECT_EQ(s.wdl.losses, 2u) << k.mode << "\n" << text;
    EXPECT_EQ(s.endings[static_cast<int>(k.ending)], 2u) << k.mode << "\n" << text;
    // The records name the fault, and replay with the forfeit as their result.
    for (int game = 0; game < 2; ++game) {
      const std::string path = RecordOut::file_of(records.path(), game);
      const std::string record = file_text(path);
      EXPECT_NE(record.find(k.reason), std::string::npos) << k.mode << "\n" << record;
      // Even the hostile case must leave a record under 1000 bytes.
      EXPECT_LT(record.size(), 1000u) << k.mode << "\n" << record;
      Game replayed;
      RecordTags tags;
      RecordError error;
      ASSERT_TRUE(load_record_file(path, replayed, tags, error, false)) << error.text() << "\n" << record;
      // Colours swap between the two games, so the greedy winner is Red in game 0 and Blue in game
      // 1.
      EXPECT_EQ(tags.result, game == 0 ? Result::Red : Result::Blue) << record;
    }
  }
}

TEST(Match, RecordsReplayToTheSameGames) {
  MatchConfig c = config_of(builtin("greedy"), builtin("random"), 4);
  // Both games of a pair start from the same opening with colours swapped.
  c.max_plies = 30;  // some games end at the cap, adjudicated
  c.concurrency = 2;
  TempDir records;
  c.records_dir = records.path();
  // Both openings use near jumps, which the replayed records must keep.
  std::vector<Opening> openings = {random_opening(MODE_1V1, true, 6, 8, 0), random_opening(MODE_1V1, true, 6, 8, 1)};
  MatchSummary s;
  bool ok;
  std::string text = run_quietly(c, openings, s, ok);
  ASSERT_TRUE(ok) << text;
  for (int game = 0; game < 4; ++game) {
    Game replayed;
    RecordTags tags;
    RecordError error;
    const std::string record = file_text(RecordOut::file_of(records.path(), game));
    ASSERT_TRUE(read_record(record, replayed, tags, error, false)) << error.text() << "\n" << record;
    EXPECT_TRUE(replayed.near_jump());
    // The Round tag counts games from 1.
    EXPECT_EQ(tags.round, std::to_string(game + 1));
    // The opening's moves come first in the record.
    const Game& opening = openings[static_cast<size_t>(game / 2)].game;
    ASSERT_GE(replayed.ply(), opening.ply());
    for (int k = 0; k < opening.ply(); ++k)
      EXPECT_EQ(replayed.moves()[static_cast<size_t>(k)], opening.moves()[static_cast<size_t>(k)]);
    // A game cut at the cap has no result on the board, so the adjudicated result comes from the
    // record's tag instead.
    const Result result = replayed.result() != Result::None ? replayed.result() : tags.result;
    EXPECT_NE(result, Result::None) << record;
    EXPECT_NE(record.find("{ending: "), std::string::npos);
  }
}

TEST(Match, AnEngineThatCannotStartIsAnErrorOfTheMatch) {
  // The script's nostart mode must make the match fail with an error that names the player, not
  // count as a forfeit.
  for (const char* mode : {"nostart"}) {
    MatchConfig c = config_of(fake_engine(mode), builtin("greedy"), 2);
    c.limits.movetime_ms = 10;
    MatchSummary s;
    bool ok;
    std::string error = run_quietly(c, {start_opening(MODE_1V1, false)}, s, ok);
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find("player 'fake-nostart' cannot play"), std::string::npos) << error;
  }
  PlayerSpec missing;
  std::string error;
  // The spec parses, since the command is only tried when the match starts.
  ASSERT_TRUE(parse_player_spec({"cmd=/nonexistent/engine"}, missing, error));
  MatchConfig c = config_of(missing, builtin("greedy"), 2);
  MatchSummary s;
  bool ok;
  error = run_quietly(c, {start_opening(MODE_1V1, false)}, s, ok);
  EXPECT_FALSE(ok);
  // The error carries the system's message for the failed start.
  EXPECT_NE(error.find("cannot start '/nonexistent/engine': No such file or directory"), std::string::npos) << error;
}

TEST(Match, SprtStopsTheMatch) {
  MatchConfig c = config_of(builtin("greedy"), builtin("random"), 200);
  // With SPRT set, the match may stop before the 200 games once the test reaches a decision.
  c.sprt = SprtParams{0, 50, 0.05, 0.05};
  c.max_plies = 60;
  std::vector<Opening> openings;
  // One hundred openings of two random plies each, enough for the 200 games.
  for (int k = 0; k < 100; ++k) openings.push_back(random_opening(MODE_1V1, false, 2, 3, k));
  MatchSummary s;
  bool ok;
  std::string text = run_quietly(c, openings, s, ok);
  ASSERT_TRUE(ok) << text;
  ASSERT_TRUE(s.sprt_decision.has_value()) << text;
  EXPECT_EQ(*s.sprt_decision, SprtDecision::AcceptH1);
  EXPECT_TRUE(s.stopped_by_sprt);
  // The decision must come before all 200 games are played.
  EXPECT_LT(s.wdl.games(), 200u);
  EXPECT_NE(text.find("H1 accepted"), std::string::npos) << text;
}

// ---- 3p, 4p and 6p -------------------------------------------------------------

TEST(MultiMatch, SeatsRotateSoEachEngineSitsInEachSeatEqually) {
  // (engines, seats): three engines over three seats meet in all six seatings.
  const int shapes[][2] = {{3, 3}, {2, 3}, {2, 6}, {6, 6}, {4, 3}};
  // Each shape is k engines over n seats; over 2k games every engine must sit in every seat
  // exactly twice.
  for (const auto& shape : shapes) {
    const int k = shape[0], n = shape[1];
    std::vector<std::vector<int>> count(static_cast<size_t>(k), std::vector<int>(static_cast<size_t>(n), 0));
    std::set<std::vector<int>> seatings;
    for (int g = 0; g < 2 * k; ++g) {
      std::vector<int> seating;
      for (int s = 0; s < n; ++s) {
        // seated_engine maps a game number and a seat to an engine index, which must lie in
        // 0..k-1.
        const int e = seated_engine(g, s, k);
        ASSERT_GE(e, 0);
        ASSERT_LT(e, k);
        ++count[static_cast<size_t>(e)][static_cast<size_t>(s)];
        seating.push_back(e);
      }
      seatings.insert(seating);
      // When there are no more engines than seats, no engine sits out a game; with 4 engines over
      // 3 seats some must.
      if (k <= n) {
        // Every engine plays in every game.
        std::set<int> present(seating.begin(), seating.end());
        EXPECT_EQ(present.size(), static_cast<size_t>(k)) << k << " over " << n << ", game " << g;
      }
    }
    for (int e = 0; e < k; ++e)
      for (int s = 0; s < n; ++s) EXPECT_EQ(count[static_cast<size_t>(e)][static_cast<size_t>(s)], 2) << k << " " << n;
    // For three engines over three seats, the six games must give all six orders.
    if (k == 3 && n == 3) EXPECT_EQ(seatings.size(), 6u);
  }
}

TEST(MultiMatch, WilsonIntervalAndProgressOfEveryPlayer) {
  double lo = 0, hi = 0;
  // 45 wins in 100 games gives a 95% Wilson interval of about 0.356 to 0.548.
  wilson_interval(45, 100, lo, hi);
  EXPECT_NEAR(lo, 0.3561, 1e-4);
  EXPECT_NEAR(hi, 0.5476, 1e-4);
  // With no wins the lower bound is 0, and with all wins the upper bound is exactly 1.
  wilson_interval(0, 12, lo, hi);
  EXPECT_NEAR(lo, 0.0, 1e-12);
  EXPECT_NEAR(hi, 0.2425, 1e-4);
  wilson_interval(12, 12, lo, hi);
  EXPECT_NEAR(lo, 0.7575, 1e-4);
  EXPECT_EQ(hi, 1.0);
  // The 1v1 table turned to each corner: the same values for player 2 as in
  // 1v1, and for every player its target worth more than its start.
  for (int c = 1; c <= NUM_CELLS; ++c) EXPECT_EQ(progress_of(MODE_3P, false, 2, c), progress_of(MODE_1V1, false, 2, c));
  // In 6p, each of the ten target cells of a player is worth more to it than the matching cell of
  // its own start.
  for (int p = 1; p <= 6; ++p)
    for (int i = 0; i < 10; ++i)
      EXPECT_GT(progress_of(MODE_6P, false, p, start_cells[opposite_player(p)][static_cast<size_t>(i)]),
                progress_of(MODE_6P, false, p, start_cells[p][static_cast<size_t>(i)]))
          << "player " << p;
}

std::string run_multi_quietly(const MatchConfig& config, const std::vector<Opening>& openings, MultiSummary& summary,
                              bool& ok) {
  char* buffer = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&buffer, &size);
  std::string error;
  // Same as run_quietly, but runs the match of more than two players and prints its own summary.
  ok = run_multi_match(config, openings, out, summary, error);
  print_multi_summary(config, summary, out);
  std::fclose(out);
  std::string text(buffer, size);
  std::free(buffer);
  return ok ? text : error;
}

TEST(MultiMatch, GreedyWinsAndTheRecordsReplay) {
  for (int mode : {MODE_3P, MODE_4P, MODE_6P}) {
    MatchConfig c = config_of(builtin("greedy"), builtin("random"), 8);
    c.mode = mode;
    // A third engine joins; it gets its own name so the three tallies and the records' names can
    // be told apart.
    c.more_players = {builtin("random")};
    c.more_players[0].name = "random.2";
    // The move cap gives longer games room in these modes, and games reaching it are adjudicated.
    c.max_plies = 300;
    c.concurrency = 2;
    TempDir records;
    c.records_dir = records.path();
    std::vector<Opening> openings = {random_opening(mode, false, 4, 3, 0), random_opening(mode, false, 4, 3, 1)};
    MultiSummary s;
    bool ok;
    const std::string text = run_multi_quietly(c, openings, s, ok);
    ASSERT_TRUE(ok) << text;
    EXPECT_EQ(s.games, 8u);
    ASSERT_EQ(s.engines.size(), 3u);
    uint64_t wins = 0;
    for (const EngineTally& t : s.engines) {
      // With three engines and no fewer seats, every engine plays all eight games.
      EXPECT_EQ(t.games, 8u) << mode_name(mode) << "\n" << text;  // every engine sits in every game
      wins += t.wins;
    }
    // Each game has one winner or is a draw, and engine 0 plays every game, so all wins plus its
    // draws count the eight games.
    EXPECT_EQ(wins + s.engines[0].draws, 8u) << text;
    EXPECT_GE(s.engines[0].wins, 6u) << mode_name(mode) << "\n" << text;
    EXPECT_NE(text.find("greedy: " + std::to_string(s.engines[0].wins) + " wins in 8 games = "), std::string::npos)
        << text;
    EXPECT_NE(text.find("(95%, Wilson)"), std::string::npos) << text;
    for (int game = 0; game < 8; ++game) {
      Game replayed;
      RecordTags tags;
      RecordError error;
      const std::string record = file_text(RecordOut::file_of(records.path(), game));
      ASSERT_TRUE(read_record(record, replayed, tags, error, false)) << error.text() << "\n" << record;
      EXPECT_EQ(replayed.mode(), mode);
      EXPECT_NE(record.find(std::string("[Mode \"") + mode_name(mode) + "\"]"), std::string::npos);
      // The seat of the first player (2, Blue) turns with the game number.
      const std::string names[] = {"greedy", "random", "random.2"};
      // The Blue tag names the engine in seat 0 for that game, so it follows seated_engine.
      EXPECT_EQ(tags.blue, names[seated_engine(game, 0, 3)]) << record;
      EXPECT_NE(replayed.result() != Result::None ? replayed.result() : tags.result, Result::None) << record;
    }
  }
}

TEST(MultiMatch, AFaultyEngineForfeitsItsGames) {
  MatchConfig c = config_of(fake_engine("illegal"), builtin("greedy"), 3);
  c.mode = MODE_3P;
  c.more_players = {builtin("random")};
  c.limits.movetime_ms = 10;
  // The long timeout keeps the illegal move, not a timeout, as the ending.
  c.timeout_ms = 20000;
  TempDir records;
  c.records_dir = records.path();
  MultiSummary s;
  bool ok;
  const std::string text = run_multi_quietly(c, {start_opening(MODE_3P, false)}, s, ok);
  ASSERT_TRUE(ok) << text;
  // The faulty engine plays in all three games and forfeits each one by an illegal move.
  EXPECT_EQ(s.endings[static_cast<int>(Ending::Illegal)], 3u) << text;
  EXPECT_EQ(s.engines[0].wins, 0u) << text;
  for (int game = 0; game < 3; ++game) {
    const std::string record = file_text(RecordOut::file_of(records.path(), game));
    EXPECT_NE(record.find("forfeits: illegal move '61-62'"), std::string::npos) << record;
    Game replayed;
    RecordTags tags;
    RecordError error;
    ASSERT_TRUE(read_record(record, replayed, tags, error, false)) << error.text() << "\n" << record;
    // The others are judged by the move-cap rule: a player's win or a draw.
    EXPECT_TRUE(winner_of(tags.result) != 0 || tags.result == Result::Draw) << record;
  }
}

}  // namespace
}  // namespace qingshi::cli

// The game model: results, repetition, the move entry point under both jump
// rules, turns, jump paths, history and position set-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "board_setup.h"
#include "game/game.h"
#include "game/notation.h"

namespace qingshi {
namespace {

using test::start_with_moves;

using Path = std::vector<int8_t>;

// A player and the cells it holds; board_of takes a list of these.
struct Placement {
  int player;
  std::vector<int> cells;
};

// Starts from an all-empty board and writes each placement in turn, so a cell named twice ends up
// with the later player. It checks neither piece counts nor cell numbers; the tests that need that
// leave it to Game::set_position.
Board board_of(std::initializer_list<Placement> placements) {
  Board b{};
  for (const Placement& p : placements)
    for (int c : p.cells) b[c] = static_cast<int8_t>(p.player);
  return b;
}

// Sets the jump rule before the position because changing the rule later clears the move history.
// A refused position only records a test failure, and the returned game then keeps its default
// state.
Game game_from(const Board& b, int side, bool near_jump = false) {
  Game g;
  g.set_near_jump(near_jump);
  std::string error;
  EXPECT_TRUE(g.set_position(b, side, error)) << error;
  return g;
}

// Player 1's start corner, which is also player 2's target, as the results table shows.
const std::vector<int> RED_START = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
// Player 2's start corner, which is player 1's target.
const std::vector<int> BLUE_START = {112, 113, 114, 115, 116, 117, 118, 119, 120, 121};
// In 2v2, players 3 and 4 start on these two lists and each targets the other's corner, as the
// Team2 row shows.
const std::vector<int> P3_START = {11, 12, 13, 14, 24, 25, 26, 36, 37, 47};
const std::vector<int> P4_START = {75, 85, 86, 96, 97, 98, 108, 109, 110, 111};
// Ten centre holes that hold a player's pieces, so it has all ten without standing in any target.
const std::vector<int> CENTRE_TEN = {57, 58, 59, 60, 61, 62, 63, 64, 65, 70};

// ---- Results ------------------------------------------------------------------

TEST(Results, TableOfPositions) {
  // One row of the table. The board, the mode and the player who moved last are fed to result_of;
  // the last mover decides the winner when both sides have finished.
  struct Case {
    const char* name;
    Board board;
    int mode;
    int last_mover;
    // Any player 1 to 4 not listed here must report not finished.
    std::vector<int> finished;  // players that have finished
    Result expected;
  };
  // A target full of blockers alone does not finish its owner. One own piece among the blockers
  // does: in the fourth row Blue holds 1 and Red fills 2 to 10, so Blue has finished.
  const Case cases[] = {
      {"start layout", start_board(MODE_1V1), MODE_1V1, 1, {}, Result::None},
      {"ten red in the target", board_of({{1, BLUE_START}, {2, CENTRE_TEN}}), MODE_1V1, 1, {1}, Result::Red},
      {"ten blue in the target, red moved last", board_of({{2, RED_START}, {1, CENTRE_TEN}}), MODE_1V1, 1, {2},
       Result::Blue},
      {"target full with blockers and one own piece",
       board_of({{1, {2, 3, 4, 5, 6, 7, 8, 9, 10, 61}}, {2, {1, 57, 58, 59, 60, 62, 63, 64, 65, 70}}}), MODE_1V1,
       1, {2}, Result::Blue},
      {"target full with blockers only", board_of({{1, RED_START}, {2, CENTRE_TEN}}), MODE_1V1, 2, {},
       Result::None},
      {"nine in and one hole empty",
       board_of({{2, {2, 3, 4, 5, 6, 7, 8, 9, 10, 61}}, {1, {57, 58, 59, 60, 62, 63, 64, 65, 70, 71}}}),
       MODE_1V1, 2, {}, Result::None},
      {"both finished, red moved last", board_of({{1, BLUE_START}, {2, RED_START}}), MODE_1V1, 1, {1, 2},
       Result::Red},
      {"both finished, blue moved last", board_of({{1, BLUE_START}, {2, RED_START}}), MODE_1V1, 2, {1, 2},
       Result::Blue},
      {"2v2 start", start_board(MODE_2V2), MODE_2V2, 3, {}, Result::None},
      {"2v2 one partner finished",
       board_of({{1, BLUE_START}, {2, CENTRE_TEN}, {3, P3_START}, {4, P4_START}}), MODE_2V2, 1, {1},
       Result::None},
      {"2v2 team 1 finished", board_of({{1, BLUE_START}, {2, RED_START}, {3, P3_START}, {4, P4_START}}),
       MODE_2V2, 3, {1, 2}, Result::Team1},
      {"2v2 team 2 finished", board_of({{1, RED_START}, {2, BLUE_START}, {3, P4_START}, {4, P3_START}}),
       MODE_2V2, 1, {3, 4}, Result::Team2},
      {"2v2 one of each team finished",
       board_of({{1, BLUE_START}, {2, CENTRE_TEN}, {3, P4_START}, {4, {15, 16, 17, 18, 19, 27, 28, 29, 30, 31}}}),
       MODE_2V2, 3, {1, 3}, Result::None},
  };
  for (const Case& c : cases) {
    // Uses the two-argument has_finished, which knows no mode, so the 2v2 rows are judged by the
    // plain target test.
    for (int p = 1; p <= 4; ++p) {
      const bool expected = std::find(c.finished.begin(), c.finished.end(), p) != c.finished.end();
      EXPECT_EQ(has_finished(c.board, p), expected) << c.name << ", player " << p;
    }
    // In 2v2 only a whole team finishing gives a result; one finished partner, or one of each
    // team, gives none.
    EXPECT_EQ(result_of(c.board, c.mode, c.last_mover), c.expected) << c.name;
  }
}

// Red moves into its own start triangle and so completes Blue's blocked
// target: Blue wins on Red's move.
TEST(Results, MoveIntoOwnStartCompletesTheOthersTarget) {
  // Blue's target 1 to 10 holds Blue's piece on 1 and Red's on 2 to 9. Only 10 is empty, and Red's
  // step from 19 fills it.
  Game g = game_from(board_of({{1, {2, 3, 4, 5, 6, 7, 8, 9, 19, 61}}, {2, {1, 57, 58, 59, 60, 62, 63, 64, 65, 70}}}),
                     1);
  ASSERT_EQ(g.result(), Result::None);
  ASSERT_EQ(g.play(19, 10), Refusal::None);
  // The win goes to the player whose target is now full, not to the mover.
  EXPECT_EQ(g.result(), Result::Blue);
}

TEST(Results, AfterTheEndOnlyFreeMovesAndTheResultIsWorkedOutAfresh) {
  Game g = game_from(board_of({{1, {2, 3, 4, 5, 6, 7, 8, 9, 19, 61}}, {2, {1, 57, 58, 59, 60, 62, 63, 64, 65, 70}}}),
                     1);
  ASSERT_EQ(g.play(19, 10), Refusal::None);
  ASSERT_TRUE(g.over());
  // Once the game is over, play, play_path, pass and check all answer GameOver, and the ply count
  // stays at 1.
  EXPECT_EQ(g.play(58, 68), Refusal::GameOver);
  EXPECT_EQ(g.play_path(58, {68}), Refusal::GameOver);
  EXPECT_EQ(g.pass(), Refusal::GameOver);
  EXPECT_EQ(g.check(58, 68), Refusal::GameOver);
  EXPECT_EQ(g.ply(), 1);
  // Edit mode takes Blue's only piece out of its target: no result any more.
  ASSERT_EQ(g.free_move(1, 100), Refusal::None);
  // The result is worked out again from the edited board rather than kept from before.
  EXPECT_EQ(g.result(), Result::None);
  EXPECT_EQ(g.moves().back().kind, MoveKind::Free);
  // And back in: Blue has finished again.
  ASSERT_EQ(g.free_move(100, 1), Refusal::None);
  EXPECT_EQ(g.result(), Result::Blue);
  // Undo reopens the game.
  ASSERT_TRUE(g.undo());
  // Undo goes back before Red's finishing step, so no result holds.
  EXPECT_FALSE(g.over());
}

TEST(Results, TwoVsTwoSkipsTheFinishedPlayer) {
  // Player 2 has finished (Blue's target 1..10), player 1 has not.
  const Board b = board_of({{2, RED_START}, {1, CENTRE_TEN}, {3, P3_START}, {4, P4_START}});
  ASSERT_TRUE(has_finished(b, 2));
  ASSERT_FALSE(has_finished(b, 1));

  // Given the turn at set-up, player 2 hands it on to player 4 at once.
  EXPECT_EQ(game_from(b, 2).side_to_move(), 4);

  // Turn order 2, 4, 1, 3: after player 3 comes player 4, not player 2.
  Game g = game_from(b, 3);
  ASSERT_EQ(g.mode(), MODE_2V2);
  ASSERT_EQ(g.result(), Result::None);
  // Player 3 steps from 47 to 48. In the order 2, 4, 1, 3 the next player is 2, who has finished,
  // so the turn goes to 4.
  ASSERT_EQ(g.play(47, 48), Refusal::None);
  EXPECT_EQ(g.side_to_move(), 4);
  EXPECT_EQ(g.moves().size(), 1u) << "no move is recorded for the skipped player";
  EXPECT_EQ(g.result(), Result::None) << "one partner finished is no team result";
  // A pass by player 1 also goes to player 3, then 4.
  ASSERT_EQ(g.play(85, 74), Refusal::None);
  EXPECT_EQ(g.side_to_move(), 1);
  ASSERT_EQ(g.pass(), Refusal::None);
  EXPECT_EQ(g.side_to_move(), 3);
  ASSERT_EQ(g.pass(), Refusal::None);
  EXPECT_EQ(g.side_to_move(), 4);
}

TEST(Results, PlayerBeforeAndSideAfter) {
  // In 1v1, player_before inverts player_after for both players.
  for (int p = 1; p <= 2; ++p) EXPECT_EQ(player_after(MODE_1V1, player_before(MODE_1V1, p)), p);
  for (int p = 1; p <= 4; ++p) {
    EXPECT_EQ(next_player[player_before(MODE_2V2, p)], p);
    EXPECT_NE(team_of(player_before(MODE_2V2, p)), team_of(p)) << "the player before is of the other team";
    // On the start board nobody has finished, so side_after equals the plain next_player entry.
    EXPECT_EQ(side_after(start_board(MODE_2V2), MODE_2V2, p), next_player[p]);
  }
}

// ---- Repetition ---------------------------------------------------------------

TEST(Repetition, ThirdOccurrenceDrawsAndUndoReopens) {
  Game g;
  // Blue and Red each step out and back. These four plies restore the start position with Blue to
  // move.
  const int cycle[][2] = {{112, 103}, {10, 19}, {103, 112}, {19, 10}};
  for (int round = 0; round < 2; ++round)
    for (const auto& m : cycle) {
      ASSERT_EQ(g.result(), Result::None) << "ply " << g.ply();
      ASSERT_EQ(g.play(m[0], m[1]), Refusal::None) << "ply " << g.ply();
    }
  // The start position with Blue to move: ply 0, 4 and 8.
  EXPECT_EQ(g.result_at(4), Result::None) << "second occurrence";
  EXPECT_EQ(g.result(), Result::Draw) << "third occurrence";
  EXPECT_EQ(g.play(116, 103), Refusal::GameOver);

  // Undo returns to ply 7, before the third occurrence.
  ASSERT_TRUE(g.undo());
  EXPECT_FALSE(g.over());
  ASSERT_EQ(g.play(19, 18), Refusal::None);  // another move instead
  EXPECT_EQ(g.result(), Result::None);
  EXPECT_FALSE(g.can_redo());
  // The new move replaces the undone eighth ply: seven kept moves plus the new one make eight.
  EXPECT_EQ(g.moves().size(), 8u);
}

TEST(Repetition, SameBoardWithAnotherSideToMoveIsAnotherPosition) {
  Game g;
  // Passes alone: the start with Blue to move at 0, 2, 4; Red to move at 1, 3.
  for (int i = 0; i < 3; ++i) ASSERT_EQ(g.pass(), Refusal::None);
  EXPECT_EQ(g.result(), Result::None) << "Red to move twice so far";
  ASSERT_EQ(g.pass(), Refusal::None);
  // The fourth pass gives the Blue-to-move start position at ply 4, its third occurrence.
  EXPECT_EQ(g.result(), Result::Draw);
  // Counting starts at the history's start: a new position starts afresh.
  std::string error;
  ASSERT_TRUE(g.set_position(g.board(), g.side_to_move(), error)) << error;
  EXPECT_EQ(g.result(), Result::None);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(g.pass(), Refusal::None);
  // After the reset, three passes give Blue to move only at plies 0 and 2, two occurrences.
  EXPECT_EQ(g.result(), Result::None);
}

// ---- The move entry point -----------------------------------------------------

TEST(EntryPoint, RefusesIllegalAndAcceptsLegalUnderEachRule) {
  // Blue on 61 with a Red piece two holes to its right (63).
  const Board b = start_with_moves(MODE_1V1, {{121, 61}, {1, 63}});
  // One attempt under one rule, with the refusal that both check and play must give.
  struct Case {
    const char* name;
    bool near_jump;
    int from, to;
    Refusal expected;
  };
  // Every row starts from b with Blue to move. The far jump from 61 to 65 crosses the piece on 63,
  // two holes away, and lands two holes beyond it with 62 and 64 empty; the near rule jumps only
  // adjacent pieces.
  const Case cases[] = {
      {"far jump over a piece two away", false, 61, 65, Refusal::None},
      {"far jump refused under near", true, 61, 65, Refusal::NotLegal},
      {"step under far", false, 61, 62, Refusal::None},
      {"step under near", true, 61, 62, Refusal::None},
      {"a hole no move reaches, far", false, 61, 84, Refusal::NotLegal},
      {"a hole no move reaches, near", true, 61, 84, Refusal::NotLegal},
      {"start jump, far", false, 116, 103, Refusal::None},
      {"start jump, near", true, 116, 103, Refusal::None},
      {"onto a piece", false, 61, 63, Refusal::Occupied},
      {"empty starting hole", false, 62, 64, Refusal::NoPiece},
      {"not a cell", false, 61, 122, Refusal::NotACell},
      {"cell 0", false, 0, 61, Refusal::NotACell},
      {"out of turn", false, 63, 64, Refusal::NotYourTurn},
  };
  for (const Case& c : cases) {
    // Each row gets a fresh game, so an accepted move never affects the next row.
    Game g = game_from(b, 2, c.near_jump);
    EXPECT_EQ(g.check(c.from, c.to), c.expected) << c.name;
    // play refuses with the same reason check reports, so check can preview a move without making
    // it.
    EXPECT_EQ(g.play(c.from, c.to), c.expected) << c.name;
    if (c.expected == Refusal::None) {
      EXPECT_EQ(g.ply(), 1) << c.name;
      EXPECT_EQ(g.board()[c.to], 2) << c.name;
      EXPECT_EQ(g.board()[c.from], 0) << c.name;
      EXPECT_EQ(g.side_to_move(), 1) << c.name;
      EXPECT_EQ(g.moves()[0].player, 2) << c.name;
    } else {
      // A refused move leaves both the ply count and the board untouched.
      EXPECT_EQ(g.ply(), 0) << c.name;
      EXPECT_EQ(g.board(), b) << c.name;
    }
  }
}

TEST(EntryPoint, OutOfTurnRefusedAlsoAfterAPass) {
  Game g;
  EXPECT_EQ(g.play(10, 19), Refusal::NotYourTurn);
  // The old fault: a pass, then a click moved the other side's piece.
  ASSERT_EQ(g.pass(), Refusal::None);
  EXPECT_EQ(g.side_to_move(), 1);
  // Player 1 is to move, and 112 holds one of Blue's pieces.
  EXPECT_EQ(g.play(112, 103), Refusal::NotYourTurn);
  EXPECT_EQ(g.play_path(112, {103}), Refusal::NotYourTurn);
  // The refused attempts add nothing, so the pass alone makes ply 1.
  EXPECT_EQ(g.ply(), 1);
  EXPECT_EQ(g.moves()[0].kind, MoveKind::Pass);
  EXPECT_EQ(g.moves()[0].player, 2);
  EXPECT_EQ(g.play(10, 19), Refusal::None);
}

TEST(EntryPoint, FreeMovePassesTheTurnFromTheOwner) {
  Game g;
  // Red's piece moved during Blue's turn: Blue is still to move.
  ASSERT_EQ(g.free_move(10, 61), Refusal::None);
  // free_move ignores whose turn it is and hands the turn to the player after the moved piece's
  // owner, here Blue after Red.
  EXPECT_EQ(g.side_to_move(), 2);
  EXPECT_EQ(g.moves()[0].player, 1);
  EXPECT_EQ(g.moves()[0].path, Path{61});
  // Blue's own piece anywhere: Red to move.
  ASSERT_EQ(g.free_move(121, 11), Refusal::None);
  EXPECT_EQ(g.side_to_move(), 1);
  // 62 + 60 is 122, one past the last cell, 121.
  EXPECT_EQ(g.free_move(61, 62 + 60), Refusal::NotACell);
  EXPECT_EQ(g.free_move(62, 63), Refusal::NoPiece);
  EXPECT_EQ(g.free_move(61, 112), Refusal::Occupied);
  // A free move is written with a tilde between its two cells.
  EXPECT_EQ(move_text(g.moves()[1]), "121~11");
}

// ---- Paths --------------------------------------------------------------------

// Blue on 59; pieces on 60, 69 and 70. 61 is one jump away (over 60) or two
// (over 69 to 80, then over 70).
Board two_chains() { return start_with_moves(MODE_1V1, {{121, 59}, {1, 60}, {2, 69}, {3, 70}}); }

// Both routes to 61 jump only adjacent pieces, so the same checks hold under either rule.
TEST(Paths, ShortestChainRecordedAndAnotherValidChainKept) {
  for (bool near_jump : {false, true}) {
    Game g = game_from(two_chains(), 2, near_jump);
    EXPECT_EQ(g.path_of(59, 61), Path{61});
    // A copy of the game: one copy takes the shortest route and the other the longer chain, and
    // their boards are compared.
    Game shortest = g;
    ASSERT_EQ(shortest.play(59, 61), Refusal::None);
    EXPECT_EQ(shortest.moves()[0].path, Path{61});

    // play_path keeps a valid chain as given instead of replacing it with the shortest.
    ASSERT_EQ(g.play_path(59, {80, 61}), Refusal::None) << "near " << near_jump;
    EXPECT_EQ(g.moves()[0].path, (Path{80, 61}));
    EXPECT_EQ(move_text(g.moves()[0]), "59-80-61");
    EXPECT_EQ(g.board(), shortest.board());
  }
}

TEST(Paths, HopsThatAreNotJumpsRefused) {
  struct Case {
    const char* name;
    int from;
    Path path;
    Refusal expected;
  };
  // 59 to 61 jumps over 60, then 61 to 80 jumps over 70. A single step is accepted only as the
  // whole path; a path ending off the destination list is refused as NotLegal.
  const Case cases[] = {
      {"two jumps", 59, {61, 80}, Refusal::None},
      {"a hop that is no jump", 59, {71, 61}, Refusal::BadPath},
      {"a step then a jump", 59, {68, 80}, Refusal::BadPath},
      {"a hole entered twice", 59, {61, 80, 61}, Refusal::BadPath},
      {"empty path", 59, {}, Refusal::BadPath},
      {"end not legal", 59, {80, 71}, Refusal::NotLegal},
      {"a hop off the board", 59, {127, 61}, Refusal::NotACell},
      {"the step", 59, {58}, Refusal::None},
  };
  for (const Case& c : cases) {
    // The far rule, the default of game_from.
    Game g = game_from(two_chains(), 2);
    EXPECT_EQ(g.play_path(c.from, c.path), c.expected) << c.name;
    // A refused path must not add a ply.
    EXPECT_EQ(g.ply(), c.expected == Refusal::None ? 1 : 0) << c.name;
    if (c.expected == Refusal::None) {
      EXPECT_EQ(g.moves()[0].path, c.path) << c.name;
    }
  }
}

TEST(Paths, ChainThroughAHoleWhereThePieceMayNotStop) {
  // Red on 16, pieces on 15 and 27: over 15 into the side corner 14, over 27 to 39.
  Game g = game_from(start_with_moves(MODE_1V1, {{1, 16}, {2, 15}, {121, 27}}), 1);
  // An empty path means 14 is not a destination, even though a jump passes through it.
  EXPECT_EQ(g.path_of(16, 14), Path{}) << "14 is no destination";
  EXPECT_EQ(g.check(16, 14), Refusal::NotLegal);
  EXPECT_EQ(g.play_path(16, {14}), Refusal::NotLegal);
  // Going straight from 16 to 39 is not one jump.
  EXPECT_EQ(g.play_path(16, {39}), Refusal::BadPath) << "one hop that is no jump";
  EXPECT_EQ(g.path_of(16, 39), (Path{14, 39}));
  // play finds the two-hop chain through 14 by itself.
  ASSERT_EQ(g.play(16, 39), Refusal::None);
  EXPECT_EQ(move_text(g.moves()[0]), "16-14-39");
}

TEST(Paths, FarJumpLandings) {
  // From 61 along the row to the right (direction 3).
  struct Case {
    const char* name;
    std::vector<int> others;
    bool near_jump;
    int expected;
  };
  // With 63 and 65 both taken, the landing on 65 is blocked and the farther piece is never
  // considered. A piece on 64 is three away, so the landing would be six holes along, past the
  // row's end at 65.
  const Case cases[] = {
      {"adjacent piece", {62}, false, 63},
      {"two away", {63}, false, 65},
      {"two away, near rule", {63}, true, 0},
      {"two away, blocked behind", {63, 64}, false, 0},
      {"nearest piece only", {63, 65}, false, 0},
      {"off the board behind", {64}, false, 0},
  };
  for (const Case& c : cases) {
    // A fresh board for each row: Blue on 61, every other piece Red.
    Board b{};
    b[61] = 2;
    for (int o : c.others) b[o] = 1;
    // The third argument is the hole the move started from; the fourth is the hole the piece
    // stands on now.
    EXPECT_EQ(jump_landing(b, c.near_jump, 61, 61, 3), c.expected) << c.name;
  }
  // The starting hole counts as occupied and is never jumped: from 63 back
  // over 61 (the piece that started there) is no jump.
  Board b{};
  b[61] = 2;
  EXPECT_EQ(jump_landing(b, false, 61, 63, 2), 0);
}

// Every legal destination has a path whose hops are single jumps (or the
// step), and the cells that have a path are exactly the legal destinations:
// the breadth-first chains agree with the generated destination lists.
TEST(Paths, AgreeWithTheDestinationListsOnRandomBoards) {
  // A fixed seed, so any failing trial can be reproduced.
  std::mt19937 rng(8);
  for (int trial = 0; trial < 1500; ++trial) {
    Board b{};
    // Piece density cycles from 10 to 59 percent over the trials.
    const int density = 10 + trial % 50;
    for (int c = 1; c <= NUM_CELLS; ++c)
      if (static_cast<int>(rng() % 100) < density) b[c] = static_cast<int8_t>(1 + rng() % 4);
    const int from = 1 + static_cast<int>(rng() % NUM_CELLS);
    // The starting hole must hold a piece for the destination list to mean anything.
    if (b[from] == 0) b[from] = static_cast<int8_t>(1 + rng() % 4);
    for (bool near_jump : {false, true}) {
      const DestList list = legal_dests(jump_rule(near_jump), b, from);
      for (int to = 1; to <= NUM_CELLS; ++to) {
        const Path path = shortest_path(b, near_jump, from, to);
        // A path exists exactly when the generated list contains the cell.
        ASSERT_EQ(!path.empty(), list.contains(to)) << "trial " << trial << " " << from << "->" << to;
        if (path.empty()) continue;
        ASSERT_EQ(path.back(), to);
        int at = from;
        for (size_t i = 0; i < path.size(); ++i) {
          bool hop = false;
          // A hop passes if it is the single step to a neighbouring target, or if a jump from the
          // current hole in some direction lands on it. Passing `from` as the starting hole keeps
          // the vacated origin counted as occupied.
          for (int d = 0; d < 6; ++d)
            hop = hop || (path.size() == 1 && cell_along(from, d, 1) == to) ||
                  jump_landing(b, near_jump, from, at, d) == path[i];
          ASSERT_TRUE(hop) << "trial " << trial << " hop " << i;
          at = path[i];
        }
      }
    }
  }
}

// ---- History ------------------------------------------------------------------

TEST(History, UndoRedoAndTruncation) {
  Game g;
  EXPECT_FALSE(g.can_undo());
  EXPECT_FALSE(g.undo());
  // Blue, Red and Blue move in turn.
  ASSERT_EQ(g.play(116, 103), Refusal::None);
  ASSERT_EQ(g.play(8, 17), Refusal::None);
  ASSERT_EQ(g.play(112, 104), Refusal::None);
  const Board after3 = g.board();

  ASSERT_TRUE(g.undo());
  ASSERT_TRUE(g.undo());
  // Two undos return to ply 1 with Red to move.
  EXPECT_EQ(g.ply(), 1);
  EXPECT_EQ(g.side_to_move(), 1);
  EXPECT_EQ(g.board(), g.board_at(1));
  EXPECT_TRUE(g.can_redo());
  // Undone moves stay in the list so they can be redone.
  EXPECT_EQ(g.moves().size(), 3u);

  ASSERT_TRUE(g.redo());
  ASSERT_TRUE(g.redo());
  EXPECT_FALSE(g.redo());
  EXPECT_EQ(g.board(), after3);

  g.go_to_ply(0);
  EXPECT_EQ(g.board(), start_board(MODE_1V1));
  // A ply past the end is clamped to the last ply, 3.
  g.go_to_ply(99);
  EXPECT_EQ(g.ply(), 3);
  g.go_to_ply(1);
  // A new move at ply 1 drops the two that could be redone.
  ASSERT_EQ(g.play(9, 18), Refusal::None);
  EXPECT_EQ(g.moves().size(), 2u);
  EXPECT_FALSE(g.can_redo());
  EXPECT_EQ(move_text(g.moves()[0]), "116-103");
  EXPECT_EQ(move_text(g.moves()[1]), "9-18");
}

TEST(History, RuleChangeAndNewGameStartAfresh) {
  Game g;
  ASSERT_EQ(g.play(116, 103), Refusal::None);
  const Board now = g.board();
  g.set_near_jump(false);  // the rule in force: nothing changes
  EXPECT_EQ(g.moves().size(), 1u);
  g.set_near_jump(true);
  EXPECT_TRUE(g.near_jump());
  // Changing the rule clears the history but keeps the board and the side to move, so the kept
  // position becomes the new start.
  EXPECT_EQ(g.moves().size(), 0u);
  EXPECT_EQ(g.board(), now);
  EXPECT_EQ(g.side_to_move(), 1);
  // The history now begins at a moved position, not at the start layout.
  EXPECT_FALSE(g.from_start_layout());

  g.new_game(MODE_2V2);
  EXPECT_TRUE(g.near_jump()) << "the rule stays";
  EXPECT_EQ(g.mode(), MODE_2V2);
  EXPECT_EQ(g.board(), start_board(MODE_2V2));
  // 2v2 opens with player 2, followed by player 4, as in the mode's turn order.
  EXPECT_EQ(g.side_to_move(), 2);
  EXPECT_TRUE(g.from_start_layout());
  ASSERT_EQ(g.play(116, 103), Refusal::None);
  EXPECT_EQ(g.side_to_move(), 4);
}

TEST(History, SetPositionValidation) {
  const Board start = start_board(MODE_1V1);
  Board bad_value = start;
  // Cells 0 and 125 are indexes of the board array but not cells, so set_position must reject
  // pieces placed there.
  bad_value[61] = 7;
  Board negative = start;
  negative[61] = -1;
  Board in_cell_zero = start;
  in_cell_zero[1] = 0;
  in_cell_zero[0] = 1;
  Board past_the_end = start;
  past_the_end[121] = 0;
  past_the_end[125] = 2;
  Board nine = start;
  nine[1] = 0;
  const Board red_only = board_of({{1, RED_START}});
  const Board no_player4 = board_of({{1, RED_START}, {2, BLUE_START}, {3, P3_START}});
  struct Case {
    const char* name;
    Board board;
    int side;
    const char* error_part;  // nullptr: accepted
  };
  // The side to move must be a player of the mode that the board's pieces imply.
  const Case cases[] = {
      {"a value of 7", bad_value, 2, "holds 7"},
      {"a negative value", negative, 2, "holds -1"},
      {"a piece on cell 0", in_cell_zero, 2, "cell 0"},
      {"a piece on cell 125", past_the_end, 2, "cell 125"},
      {"nine red pieces", nine, 2, "player 1 has 9"},
      {"no blue pieces", red_only, 1, "player 2 has 0"},
      {"2v2 without player 4", no_player4, 2, "player 4 has 0"},
      {"side 3 in 1v1", start, 3, "side 3"},
      {"side 0", start, 0, "side 0"},
      {"side 5 in 2v2", start_board(MODE_2V2), 5, "side 5"},
      {"1v1, red to move", start, 1, nullptr},
      {"2v2, player 3 to move", start_board(MODE_2V2), 3, nullptr},
  };
  for (const Case& c : cases) {
    Game g;
    // A move is played first, so a refused set-up is compared against a game that has history.
    ASSERT_EQ(g.play(116, 103), Refusal::None);
    const Game before = g;
    std::string error;
    const bool ok = g.set_position(c.board, c.side, error);
    EXPECT_EQ(ok, c.error_part == nullptr) << c.name << ": " << error;
    if (c.error_part) {
      EXPECT_NE(error.find(c.error_part), std::string::npos) << c.name << ": " << error;
      // Game equality compares the whole game, so any partial change made by a refused set-up
      // would show.
      EXPECT_TRUE(g == before) << c.name << ": a refused position changed the game";
    } else {
      EXPECT_EQ(g.board(), c.board) << c.name;
      EXPECT_EQ(g.side_to_move(), c.side) << c.name;
      EXPECT_EQ(g.moves().size(), 0u) << c.name;
      // A player 3 piece on 11, one of P3_START's cells, is what makes the inferred mode 2v2.
      EXPECT_EQ(g.mode(), c.board[11] == 3 ? MODE_2V2 : MODE_1V1) << c.name;
    }
  }
}

TEST(History, FinishedPositionStartsWithItsResult) {
  // Red's ten pieces already fill its target at set-up, so the game starts already won by Red.
  Game g = game_from(board_of({{1, BLUE_START}, {2, CENTRE_TEN}}), 2);
  EXPECT_EQ(g.result(), Result::Red);
  EXPECT_EQ(g.play(57, 66), Refusal::GameOver);
}

// ---- Texts --------------------------------------------------------------------

TEST(Texts, BoardTextRoundTripAndErrors) {
  const Board b = start_board(MODE_2V2);
  Board read{};
  std::string error;
  // board_text and parse_board_text must round-trip every start layout.
  ASSERT_TRUE(parse_board_text(board_text(b), read, error)) << error;
  EXPECT_EQ(read, b);
  for (int mode : {MODE_3P, MODE_6P}) {
    ASSERT_TRUE(parse_board_text(board_text(start_board(mode)), read, error)) << error;
    EXPECT_EQ(read, start_board(mode)) << mode_name(mode);
  }
  // The keywords start and start4 stand for the 1v1 and 2v2 start layouts.
  ASSERT_TRUE(parse_board_text("start", read, error));
  EXPECT_EQ(read, start_board(MODE_1V1));
  ASSERT_TRUE(parse_board_text("start4", read, error));
  EXPECT_EQ(read, start_board(MODE_2V2));

  struct Case {
    std::string text;
    const char* error_part;
  };
  std::string newline = board_text(b);
  // Index 4 is the fifth character. The error counts characters from 1 and writes the newline
  // escaped.
  newline[4] = '\n';
  // Any other text must be exactly 121 characters. "start " with its trailing space is no keyword,
  // so it fails on length.
  const Case cases[] = {
      {"", "got 0 characters"},
      {"0123", "got 4 characters"},
      {std::string(122, '0'), "got 122 characters"},
      {"7" + std::string(120, '0'), "character 1 is '7'"},
      {newline, "character 5 is '\\n'"},
      {"start ", "got 6 characters"},
  };
  for (const Case& c : cases) {
    // A failed parse must leave the board it was given unchanged.
    Board untouched = b;
    EXPECT_FALSE(parse_board_text(c.text, untouched, error)) << c.text;
    EXPECT_NE(error.find(c.error_part), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    EXPECT_EQ(untouched, b);
  }
}

TEST(Texts, ResultsAndRefusals) {
  // No result is written as "*".
  EXPECT_STREQ(result_text(Result::None), "*");
  EXPECT_STREQ(result_text(Result::Red), "red");
  EXPECT_STREQ(result_text(Result::Blue), "blue");
  EXPECT_STREQ(result_text(Result::Team1), "team1");
  EXPECT_STREQ(result_text(Result::Team2), "team2");
  EXPECT_STREQ(result_text(Result::Draw), "draw");
  EXPECT_STREQ(refusal_text(Refusal::NotLegal), "not a legal destination");
  GameMove pass;
  pass.kind = MoveKind::Pass;
  EXPECT_EQ(move_text(pass), "pass");
}

}  // namespace
}  // namespace qingshi

// The 2v2 search: team wins found and stopped, finished players skipped,
// and self-play from the start layout to a result with every move legal.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "board/rules.h"
#include "engine/searcher.h"
#include "engine_test_util.h"

namespace qingshi {
namespace {

constexpr int TARGET_OF[5] = {0, 2, 1, 4, 3};

// Places player p's ten pieces on `cells`.
void put(Board& b, int p, std::initializer_list<int> cells) {
  for (int c : cells) b[c] = static_cast<int8_t>(p);
}
void put_all(Board& b, int p, const std::array<int8_t, 10>& cells) {
  for (int8_t c : cells) b[c] = static_cast<int8_t>(p);
}

// Sets `e` up for the 2v2 game on `b`.
void set_up(Searcher& e, const Board& b, bool near) {
  e.set_game_mode(2);
  e.set_rule(near);
  e.load_position(b.data());
}

// A player finishes by filling its target; a team wins when both have.
bool finished(const Board& b, int p) {
  bool own = false;
  for (int8_t c : start_cells[TARGET_OF[p]]) {
    if (b[c] == 0) return false;
    own |= b[c] == p;
  }
  return own;
}
int winning_team(const Board& b) {
  if (finished(b, 1) && finished(b, 2)) return 1;
  if (finished(b, 3) && finished(b, 4)) return 2;
  return 0;
}

// Player 2 has finished (it fills the top triangle); player 1 has nine
// pieces in the bottom triangle and one a step from the last hole, 112.
Board team1_one_move_from_winning() {
  Board b{};
  put_all(b, 2, start_cells[1]);
  put(b, 1, {103, 113, 114, 115, 116, 117, 118, 119, 120, 121});
  put_all(b, 3, start_cells[3]);
  put_all(b, 4, start_cells[4]);
  return b;
}

TEST(Team, FindsTheOneMoveTeamWin) {
  for (bool near : {false, true}) {
    const Board b = team1_one_move_from_winning();
    Searcher e;
    set_up(e, b, near);
    Move m;
    EXPECT_EQ(e.find_move(1, 5, 600000, m), WIN_SCORE) << near;
    EXPECT_EQ(m, (Move{103, 112})) << near;
    // Player 4 moves first; nothing it can do stops player 1, and the loss
    // below the root scores as one.
    Searcher four;
    set_up(four, b, near);
    Move m4;
    const int score = four.find_move(4, 5, 600000, m4);
    EXPECT_LT(score, -8876) << near;
    EXPECT_TRUE(is_legal_move(jump_rule(near), b, m4.from, m4.to)) << near;
  }
}

// Player 4 has finished; player 3 needs one more piece in hole 75 and can
// jump there from 55 over player 1's piece on 65 (near-jump rule). Player 1,
// to move, takes its piece away. (Depth 3 sees one move of team 2: turns go
// 1, 3, 2, and with player 4 finished then 1 again.)
TEST(Team, StopsTheOpponentsOneMoveWin) {
  Board b{};
  put_all(b, 4, start_cells[3]);  // player 4 fills its target, the upper-left triangle
  put(b, 3, {55, 85, 86, 96, 97, 98, 108, 109, 110, 111});
  put(b, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 65});
  put_all(b, 2, start_cells[2]);
  ASSERT_TRUE(is_legal_move(NEAR_JUMP_RULE, b, 55, 75)) << "the threat is real";
  Searcher e;
    set_up(e, b, true);
  Move m;
  const int score = e.find_move(1, 3, 600000, m);
  ASSERT_TRUE(is_legal_move(NEAR_JUMP_RULE, b, m.from, m.to));
  EXPECT_EQ(m.from, 65);
  EXPECT_GT(score, -5000) << "the threat is stopped";
  Board after = b;
  after[m.from] = 0;
  after[m.to] = 1;
  const DestList dests = legal_dests(NEAR_JUMP_RULE, after, 55);
  EXPECT_FALSE(dests.contains(75)) << "player 3 can no longer complete its target";
}

// Finished players are skipped: with player 4 finished, player 2's move is
// followed by player 1's, so team 1 moves twice in a row and a two-move win
// of team 1 is found from player 2's move.
TEST(Team, FinishedPlayersAreSkipped) {
  Board b{};
  put_all(b, 4, start_cells[3]);                           // player 4 has finished
  put(b, 3, {50, 57, 58, 59, 60, 61, 62, 63, 64, 65});     // player 3 in the centre
  put(b, 1, {103, 113, 114, 115, 116, 117, 118, 119, 120, 121});  // a step from winning
  put(b, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 19});              // a step from finishing (19 -> 10)
  ASSERT_FALSE(finished(b, 2));
  Searcher e;
    set_up(e, b, false);
  EXPECT_EQ(e.player_after_move(2), 1) << "player 4 has finished: player 1 follows player 2";
  Move m;
  const int score = e.find_move(2, 3, 600000, m);
  EXPECT_GT(score, 8876) << "player 2 finishes, then player 1 completes the team's win";
  EXPECT_EQ(m, (Move{19, 10}));
  // A finished player gets no move: its turn passes.
  Searcher four;
    set_up(four, b, false);
  Move m4{};
  EXPECT_EQ(four.find_move(4, 3, 600000, m4), 0);
  EXPECT_EQ(m4, Move{});
}

// Self-play from the start layout at a small depth: every move legal, the
// game reaches a team result within the move cap, finished players skipped.
TEST(Team, SelfPlayFromStart4ReachesAResult) {
  for (bool near : {false, true}) {
    Searcher team1;
    set_up(team1, start_board(2), near);
    Searcher team2;
    set_up(team2, start_board(2), near);
    Board b = start_board(2);
    int side = 2;
    int result = 0, plies = 0;
    std::vector<KeyPair> history;
    const JumpRule rule = jump_rule(near);
    for (; plies < 1500 && result == 0; ++plies) {
      Searcher& e = side <= 2 ? team1 : team2;
      ASSERT_TRUE(e.load_position(b.data()));
      history.push_back(Searcher::position_key(b, side, 2));
      e.set_history(history);
      Move m;
      e.find_move(side, 3, 600000, m);
      ASSERT_TRUE(m.from >= 1 && b[m.from] == side) << "ply " << plies << ": side " << side;
      ASSERT_TRUE(is_legal_move(rule, b, m.from, m.to))
          << "ply " << plies << ": " << int(m.from) << "->" << int(m.to) << " by " << side;
      b[m.from] = 0;
      b[m.to] = static_cast<int8_t>(side);
      result = winning_team(b);
      // The next player who has not finished.
      int next = next_player[side];
      while (result == 0 && finished(b, next)) next = next_player[next];
      side = next;
    }
    EXPECT_NE(result, 0) << (near ? "near" : "far") << ": no result in " << plies << " plies";
    RecordProperty(near ? "plies_near" : "plies_far", plies);
  }
}

// --- The last pieces ------------------------------------------------------------

// End games of depth-3 self-play that shuffled into a threefold repetition:
// every unfinished player has its last pieces on the flat rows next to its
// target, away from the free holes.
struct EndGame {
  const char* name;
  const char* cells;
  int side;
};
const EndGame END_GAMES[] = {
    {"one piece each",
     "2222222202444420000000044400000000044400000000000000000000000000300000000030000000003300000000033300001000003331110111111",
     3},
    {"player 4 two pieces, player 3 finished",
     "2222222220444444000000044420000000000000000000400000000000000000000000000030000000003300000000033300000100033331101111111",
     1},
    // As the first, with player 1's last piece back home in player 2's last hole.
    {"a piece at home in the mate's hole",
     "2222222212444420000000044400000000044400000000000000000000000000300000000030000000003300000000033300000000003331110111111",
     1},
};

Board board_from(const char* cells) {
  Board b{};
  for (int c = 1; c <= NUM_CELLS; ++c) b[c] = static_cast<int8_t>(cells[c - 1] - '0');
  return b;
}

int mate(int p) { return p <= 2 ? 3 - p : 7 - p; }

// Player p's moves as the search takes them: no loss of more than 15 points,
// never back into its own start triangle.
std::vector<Move> searched_moves(const Searcher& e, int p) {
  std::vector<Move> out;
  for (Move m : test::legal_moves(e, p)) {
    bool home_from = false, home_to = false;
    for (int8_t c : start_cells[p]) {
      home_from |= c == m.from;
      home_to |= c == m.to;
    }
    if (e.progress[p][m.to] - e.progress[p][m.from] < -15 || (home_to && !home_from)) continue;
    out.push_back(m);
  }
  return out;
}

// The team score of `p` after `m` on `b`, every sum computed afresh; a team
// win scores as the search scores it.
int score_after(Searcher& scratch, const Board& b, int p, Move m) {
  Board after = b;
  after[m.from] = 0;
  after[m.to] = static_cast<int8_t>(p);
  scratch.load_position(after.data());
  scratch.compute_team_sums();
  if (finished(after, p) && finished(after, mate(p))) {
    const int n1 = next_player[p];
    return WIN_SCORE - (scratch.piece_sum[n1] + scratch.piece_sum[mate(n1)]) / 2;
  }
  return scratch.team_score(p);
}

// The next player after p's move on `b`: finished players are skipped.
int next_on(const Board& b, int p) {
  int q = next_player[p];
  while (finished(b, q)) q = next_player[q];
  return q;
}

// The search keeps the worth of the last pieces as moves are made: a leaf
// scores each move as the sums computed afresh do, including the mate's
// when a piece leaves home, and the root makes each move and its child's
// static score agrees. (Two plies deep the futility cut at the replies
// makes the value a bound, so only the restore is checked there.)
TEST(Team, LastPiecesWorthAsTheSearchKeepsIt) {
  for (const EndGame& g : END_GAMES) {
    for (bool near : {false, true}) {
      const Board b = board_from(g.cells);
      Searcher e, scratch;
      set_up(e, b, near);
      set_up(scratch, b, near);
      for (int p = 1; p <= 4; ++p) {
        if (finished(b, p)) continue;
        const std::string what = std::string(g.name) + (near ? ", near" : ", far") + ", player " + std::to_string(p);
        ASSERT_TRUE(e.load_position(b.data()));
        e.compute_team_sums();
        e.compute_position_key(p);
        e.search_start = steady_tick_ms();  // direct calls of the search: the time is long
        e.deadline = e.search_start + 600000;
        const int sums[5] = {0, e.piece_sum[1], e.piece_sum[2], e.piece_sum[3], e.piece_sum[4]};
        const int last[5] = {0, e.last_pieces[1], e.last_pieces[2], e.last_pieces[3], e.last_pieces[4]};
        ASSERT_GE(std::max(e.in_target[p], e.in_target[mate(p)]), 7) << what << ": the term is in play";

        int best = -WIN_SCORE;
        for (Move m : searched_moves(e, p)) best = std::max(best, score_after(scratch, b, p, m));
        EXPECT_EQ(e.search_team(-WIN_SCORE, WIN_SCORE, 1, p, false), best) << what << ", depth 1";
        Move m{};
        EXPECT_EQ(e.search_root(p, 1, m), best) << what << ", root";
        e.search_team(-WIN_SCORE, WIN_SCORE, 3, p, false);
        EXPECT_EQ(e.board, b) << what;
        for (int q = 1; q <= 4; ++q) {
          EXPECT_EQ(e.piece_sum[q], sums[q]) << what << ": restored, player " << q;
          EXPECT_EQ(e.last_pieces[q], last[q]) << what << ": restored, player " << q;
        }
      }
    }
  }
}

// From those end games, depth-3 self-play with the game's history (as a
// match plays it) walks the last pieces to the free holes: a team finishes
// and no position comes a third time.
TEST(Team, LastPiecesReachTheFreeHoles) {
  for (const EndGame& g : END_GAMES) {
    for (bool near : {false, true}) {
      const std::string what = std::string(g.name) + (near ? ", near" : ", far");
      Board b = board_from(g.cells);
      Searcher e;
      set_up(e, b, near);
      const JumpRule rule = jump_rule(near);
      std::vector<KeyPair> history;
      std::map<std::pair<uint32_t, uint32_t>, int> seen;
      int side = g.side, plies = 0;
      for (; plies < 200 && winning_team(b) == 0; ++plies) {
        const KeyPair k = Searcher::position_key(b, side, 2);
        history.push_back(k);
        const int times = ++seen[std::make_pair(k.a, k.b)];
        ASSERT_LT(times, 3) << what << ": threefold repetition at ply " << plies;
        ASSERT_TRUE(e.load_position(b.data()));
        e.set_history(history);
        Move m;
        e.find_move(side, 3, 600000, m);
        ASSERT_TRUE(m.from >= 1 && b[m.from] == side && is_legal_move(rule, b, m.from, m.to))
            << what << ": ply " << plies;
        b[m.from] = 0;
        b[m.to] = static_cast<int8_t>(side);
        side = next_on(b, side);
      }
      EXPECT_NE(winning_team(b), 0) << what << ": no result in " << plies << " plies";
    }
  }
}

}  // namespace
}  // namespace qingshi

// The game model in every mode: start layouts, turn order, may-stop of players
// 5 and 6, the first finish (also by the anti-block rule), passes and the
// repetition draw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game.h"

namespace qingshi {
namespace {

struct ModeCase {
  int mode;
  const char* name;
  std::vector<int> turns;  // one round from player 2
};

const ModeCase MODES[] = {
    {MODE_1V1, "1v1", {2, 1}},     {MODE_2V2, "2v2", {2, 4, 1, 3}},     {MODE_3P, "3p", {2, 6, 3}},
    {MODE_4P, "4p", {2, 4, 1, 3}}, {MODE_6P, "6p", {2, 4, 6, 1, 3, 5}},
};

TEST(Modes, NamesRoundTrip) {
  for (const ModeCase& m : MODES) {
    EXPECT_STREQ(mode_name(m.mode), m.name);
    EXPECT_EQ(parse_mode(m.name), m.mode);
  }
  for (const char* bad : {"", "5p", "2p", "1V1", "6p ", "p"}) EXPECT_EQ(parse_mode(bad), 0) << bad;
  EXPECT_STREQ(mode_name(5), "?");
}

TEST(Modes, StartLayoutAndOneRoundOfPasses) {
  for (const ModeCase& m : MODES) {
    Game g;
    g.new_game(m.mode);
    ASSERT_EQ(g.mode(), m.mode) << m.name;
    EXPECT_TRUE(g.from_start_layout());
    const Board& b = g.board();
    for (int p = 1; p <= 6; ++p) {
      const bool in = plays_in(m.mode, p);
      for (int8_t c : start_cells[p]) EXPECT_EQ(b[c], in ? p : 0) << m.name << " player " << p;
    }
    // Every player passes once: the turns follow the mode's order and come
    // back to player 2 with the same position, seen for the second time.
    for (int expected : m.turns) {
      EXPECT_EQ(g.side_to_move(), expected) << m.name;
      ASSERT_EQ(g.pass(), Refusal::None);
      EXPECT_EQ(g.moves().back().player, expected);
    }
    EXPECT_EQ(g.side_to_move(), 2) << m.name;
    EXPECT_EQ(g.result(), Result::None) << m.name;
    // A second round: the start position with player 2 to move occurs the
    // third time, a draw; not a ply earlier.
    for (size_t i = 0; i < m.turns.size(); ++i) {
      EXPECT_EQ(g.result(), Result::None) << m.name << " pass " << i;
      ASSERT_EQ(g.pass(), Refusal::None);
    }
    EXPECT_EQ(g.result(), Result::Draw) << m.name;
    EXPECT_EQ(g.pass(), Refusal::GameOver);
  }
}

TEST(Modes, RepetitionByMovesInSixPlayers) {
  // Each player steps out of its corner and back: after two rounds the start
  // position with player 2 to move comes a third time.
  Game g;
  g.new_game(MODE_6P);
  const std::pair<int, int> out[7] = {{}, {10, 18}, {112, 103}, {47, 48}, {75, 65}, {66, 67}, {56, 55}};
  int plies = 0;
  for (int round = 0; round < 4 && !g.over(); ++round)
    for (int p : {2, 4, 6, 1, 3, 5}) {
      auto [from, to] = out[p];
      ASSERT_EQ(g.side_to_move(), p);
      if (round % 2 == 1) std::swap(from, to);
      ASSERT_EQ(g.play(from, to), Refusal::None) << "player " << p << " " << from << "-" << to;
      ++plies;
      if (g.over()) break;
    }
  EXPECT_EQ(g.result(), Result::Draw);
  EXPECT_EQ(plies, 24);  // the third start position comes after four rounds
}

TEST(Modes, SetPositionFindsTheMode) {
  struct Case {
    int mode_given;
    Board board;
    int side;
    int mode_expected;  // 0: refused
    const char* error_part;
  };
  Board three_plus_one = start_board(MODE_3P);
  three_plus_one[61] = 1;
  const Case cases[] = {
      {0, start_board(MODE_3P), 6, MODE_3P, nullptr},
      {0, start_board(MODE_6P), 5, MODE_6P, nullptr},
      {0, start_board(MODE_2V2), 4, MODE_2V2, nullptr},
      {MODE_4P, start_board(MODE_4P), 3, MODE_4P, nullptr},
      {0, start_board(MODE_3P), 1, 0, "side 1 is not a player of the 3p game"},
      {MODE_4P, start_board(MODE_3P), 2, 0, "player 1 has 0 pieces, not 10"},
      {MODE_1V1, start_board(MODE_6P), 2, 0, "player 3 has 10 pieces, not 0 in the 1v1 game"},
      {0, three_plus_one, 2, 0, "player 1 has 1 pieces, not 10"},
      {7, start_board(MODE_1V1), 2, 0, "mode 7"},
  };
  for (const Case& c : cases) {
    Game g;
    std::string error;
    const bool ok = g.set_position(c.board, c.side, c.mode_given, error);
    EXPECT_EQ(ok, c.mode_expected != 0) << error;
    if (ok) {
      EXPECT_EQ(g.mode(), c.mode_expected);
      EXPECT_EQ(g.side_to_move(), c.side);
    } else {
      EXPECT_NE(error.find(c.error_part), std::string::npos) << error;
      EXPECT_EQ(g.mode(), MODE_1V1);
    }
  }
}

TEST(Modes, PlayersFiveAndSixStopOnlyInTheirCorners) {
  // Player 6 on 15 and player 5 on 19, both in the centre next to the top
  // corner (player 1's): neither may step there; player 5 may step into its
  // target on 20 (freed by player 6), player 6 into the centre.
  Board b = start_board(MODE_6P);
  b[20] = 0;
  b[15] = 6;
  b[66] = 0;
  b[19] = 5;
  b[7] = 0;
  b[10] = 0;
  b[61] = 1;
  b[62] = 1;
  Game g;
  std::string error;
  ASSERT_TRUE(g.set_position(b, 6, error)) << error;
  EXPECT_EQ(g.check(15, 7), Refusal::NotLegal);
  EXPECT_EQ(g.check(15, 16), Refusal::None);
  ASSERT_EQ(g.play(15, 16), Refusal::None);
  for (int p : {1, 3}) ASSERT_EQ(g.pass(), Refusal::None) << p;
  ASSERT_EQ(g.side_to_move(), 5);
  EXPECT_EQ(g.check(19, 10), Refusal::NotLegal);
  EXPECT_EQ(g.check(19, 20), Refusal::None);
  EXPECT_EQ(g.check(61, 52), Refusal::NotYourTurn);
}

// A position of `mode` where `p` finishes by stepping into the last free hole
// of its target, three holes of which hold another player's pieces: the
// blocked target counts as filled.
struct FinishSetup {
  Board board{};
  int from = 0;
  int to = 0;
};

FinishSetup anti_block_finish(int mode, int p) {
  FinishSetup s;
  const int opp = opposite_player(p);
  const int q = plays_in(mode, opp) ? opp : player_after(mode, p);
  const auto& target = start_cells[opp];
  // The free hole: a target cell with a centre neighbour.
  for (int8_t c : target)
    for (int d = 0; d < 6 && s.to == 0; ++d) {
      const int n = cell_along(c, d, 1);
      if (n != 0 && cell_zone[n] == ZONE_CENTRE) {
        s.to = c;
        s.from = n;
      }
    }
  Board& b = s.board;
  for (int r = 1; r <= 6; ++r)
    if (plays_in(mode, r) && r != p && r != q)
      for (int8_t c : start_cells[r]) b[c] = static_cast<int8_t>(r);
  int blockers = 0, own = 0;
  for (int8_t c : target) {
    if (c == s.to) continue;
    if (blockers < 3) {
      b[c] = static_cast<int8_t>(q);
      ++blockers;
    } else {
      b[c] = static_cast<int8_t>(p);
      ++own;
    }
  }
  b[s.from] = static_cast<int8_t>(p);
  ++own;
  // The rest at home in 1v1 and 2v2; in the centre in the other modes,
  // where a blocked target counts only once the player has left home.
  const bool home = mode == MODE_1V1 || mode == MODE_2V2;
  for (int c = 1; c <= NUM_CELLS && own < 10; ++c)
    if (b[c] == 0 && c != s.to && c != CENTRE_CELL &&
        (home ? cell_zone[c] == player_zone[p] : cell_zone[c] == ZONE_CENTRE)) {
      b[c] = static_cast<int8_t>(p);
      ++own;
    }
  // The blocker's other seven pieces: in its own corner unless that is the
  // target, else in the centre away from the move.
  int left = 7;
  if (q != opp)
    for (int8_t c : start_cells[q])
      if (left > 0 && b[c] == 0) {
        b[c] = static_cast<int8_t>(q);
        --left;
      }
  for (int c = 1; c <= NUM_CELLS && left > 0; ++c)
    if (cell_zone[c] == ZONE_CENTRE && b[c] == 0 && c != s.from && c != CENTRE_CELL) {
      b[c] = static_cast<int8_t>(q);
      --left;
    }
  return s;
}

TEST(Modes, FirstFinishWinsAlsoByTheAntiBlockRule) {
  for (const ModeCase& m : MODES)
    for (int p : m.turns) {
      const FinishSetup s = anti_block_finish(m.mode, p);
      Game g;
      std::string error;
      ASSERT_TRUE(g.set_position(s.board, p, m.mode, error)) << m.name << " player " << p << ": " << error;
      ASSERT_EQ(g.result(), Result::None) << m.name << " player " << p;
      ASSERT_EQ(g.play(s.from, s.to), Refusal::None) << m.name << " player " << p;
      EXPECT_TRUE(has_finished(g.board(), p));
      if (m.mode == MODE_2V2) {
        // One player of a team is not enough; the finished player is skipped.
        EXPECT_EQ(g.result(), Result::None);
        EXPECT_NE(g.side_to_move(), p);
      } else {
        EXPECT_EQ(g.result(), win_of(p)) << m.name << " player " << p;
        EXPECT_EQ(winner_of(g.result()), p);
        EXPECT_EQ(g.play(s.to, s.from), Refusal::GameOver);
      }
    }
}

TEST(Modes, BlockedTargetNeedsTheStartTriangleLeftInMultiPlayerModes) {
  // The first-move exploit: in 4p and 6p player 1's target starts full of
  // player 2's pieces. Player 2 has moved one out; player 1 steps into the
  // hole with nine pieces still at home: no finish. Once player 1's last
  // piece leaves home, the same full target finishes it; in 1v1 it already
  // does, and ten own pieces always do.
  int hole = 0, from = 0;
  for (int8_t c : start_cells[2])
    for (int d = 0; d < 6 && hole == 0; ++d) {
      const int n = cell_along(c, d, 1);
      if (n != 0 && cell_zone[n] == ZONE_CENTRE) {
        hole = c;
        from = n;
      }
    }
  for (int mode : {MODE_1V1, MODE_4P, MODE_6P}) {
    Board b = start_board(mode);
    b[hole] = 0;
    b[CENTRE_CELL] = 2;  // the piece player 2 moved out
    const int at_home = start_cells[1][0];
    b[at_home] = 0;
    b[from] = 1;
    Game g;
    std::string error;
    ASSERT_TRUE(g.set_position(b, 1, mode, error)) << mode_name(mode) << ": " << error;
    ASSERT_EQ(g.play(from, hole), Refusal::None) << mode_name(mode);
    EXPECT_EQ(g.result(), mode == MODE_1V1 ? Result::Red : Result::None) << mode_name(mode);
    EXPECT_EQ(has_finished(g.board(), 1, mode), mode == MODE_1V1) << mode_name(mode);
    EXPECT_TRUE(has_finished(g.board(), 1)) << "the plain test knows no mode";

    // Player 1 with no piece at home: the full target finishes it.
    Board gone = g.board();
    int centre = 1;
    for (int8_t c : start_cells[1]) {
      if (gone[c] != 1) continue;
      while (cell_zone[centre] != ZONE_CENTRE || gone[centre] != 0) ++centre;
      gone[c] = 0;
      gone[centre] = 1;
    }
    EXPECT_TRUE(has_finished(gone, 1, mode)) << mode_name(mode);
    EXPECT_EQ(result_of(gone, mode, 1), Result::Red) << mode_name(mode);
  }
  // Ten own pieces in the target finish with pieces of others at home.
  Board ten = start_board(MODE_4P);
  for (int8_t c : start_cells[2]) ten[c] = 1;
  for (int8_t c : start_cells[1]) ten[c] = 2;
  EXPECT_TRUE(has_finished(ten, 1, MODE_4P));
  EXPECT_TRUE(has_finished(ten, 2, MODE_4P));
  EXPECT_EQ(result_of(ten, MODE_4P, 2), Result::Blue);
}

TEST(Modes, MoveIntoOwnCornerFinishesTheOpposite) {
  // 6p: player 6's target (player 5's corner) is full but for 66, where
  // player 5 steps back in; player 6 holds the rest with one piece. With its
  // other nine pieces in the centre, player 5's move makes player 6 the
  // winner; with them still at home it does not.
  for (bool left_home : {true, false}) {
    Board b{};
    const auto& lower_left = start_cells[5];
    for (int r : {1, 2, 3, 4})
      for (int8_t c : start_cells[r]) b[c] = static_cast<int8_t>(r);
    b[lower_left[1]] = 6;
    for (int i = 2; i < 10; ++i) b[lower_left[i]] = 5;
    b[57] = 5;
    b[58] = 5;
    int placed = 0;
    for (int c = 1; c <= NUM_CELLS && placed < 9; ++c)
      if (b[c] == 0 && c != 66 && cell_zone[c] == (left_home ? ZONE_CENTRE : player_zone[6])) {
        b[c] = 6;
        ++placed;
      }
    Game g;
    std::string error;
    ASSERT_TRUE(g.set_position(b, 5, error)) << error;
    ASSERT_EQ(g.mode(), MODE_6P);
    ASSERT_EQ(g.play(57, 66), Refusal::None);
    EXPECT_EQ(g.result(), left_home ? Result::Yellow : Result::None);
    if (left_home) {
      EXPECT_STREQ(result_text(g.result()), "yellow");
    }
  }
}

TEST(Modes, ResultNamesAndPlayerBefore) {
  const char* names[] = {"red", "blue", "green", "orange", "purple", "yellow"};
  for (int p = 1; p <= 6; ++p) {
    EXPECT_STREQ(result_text(win_of(p)), names[p - 1]);
    EXPECT_EQ(winner_of(win_of(p)), p);
  }
  EXPECT_EQ(winner_of(Result::Team1), 0);
  EXPECT_EQ(winner_of(Result::Draw), 0);
  EXPECT_EQ(win_of(7), Result::None);
  for (const ModeCase& m : MODES)
    for (size_t i = 0; i < m.turns.size(); ++i)
      EXPECT_EQ(player_before(m.mode, m.turns[(i + 1) % m.turns.size()]), m.turns[i]) << m.name;
}

}  // namespace
}  // namespace qingshi

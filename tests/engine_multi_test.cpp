// The multi-player search: a one-move win found by each method, a legal move
// (or a pass) for the side to move in every mode, the limits, and self-play
// through the game model to a result.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "board/rules.h"
#include "engine/engine.h"
#include "engine/search_multi.h"
#include "game/game.h"
#include "multi_setup.h"

namespace qingshi {
namespace {

constexpr MultiAlgorithm ALGORITHMS[] = {MultiAlgorithm::BestReply, MultiAlgorithm::Paranoid,
                                         MultiAlgorithm::MaxN};

using test::multi_game;
using test::place_nine_and_one;
using test::two_about_to_win;
using test::WinSetup;

TEST(MultiSearch, OneMoveWinFoundByEachMethod) {
  for (int mode : {MODE_3P, MODE_6P})
    for (int p : {2, 3})
      for (MultiAlgorithm a : ALGORITHMS) {
        const WinSetup s = two_about_to_win(mode, p);
        MultiSearch search(16);
        search.set_algorithm(a);
        ASSERT_TRUE(search.set_game(s.board, mode, p, false)) << mode_name(mode) << " player " << p;
        MultiLimits limits;
        limits.max_depth = 3;
        limits.time_ms = 0;
        const MultiResult r = search.search(limits);
        const std::string what =
            std::string(mode_name(mode)) + " player " + std::to_string(p) + " " + multi_algorithm_name(a);
        EXPECT_EQ(r.best, (MultiMove{static_cast<int8_t>(s.from), static_cast<int8_t>(s.to)})) << what;
        EXPECT_EQ(r.score, MULTI_WIN_SCORE - 1) << what;
        EXPECT_GE(r.depth, 1) << what;
        // The game agrees that the move wins.
        Game g;
        std::string error;
        ASSERT_TRUE(g.set_position(s.board, p, mode, error)) << error;
        ASSERT_EQ(g.play(r.best.from, r.best.to), Refusal::None) << what;
        EXPECT_EQ(g.result(), win_of(p)) << what;
      }
}

TEST(MultiSearch, BlockedTargetCountsOnlyOnceHomeIsLeft) {
  // 4p: player 2 has moved a piece out of its corner, player 1's target;
  // player 1 could step into the hole with nine pieces at home, which
  // finishes nothing. With those nine in the centre the same step wins.
  int hole = 0, from = 0;
  for (int8_t c : start_cells[2])
    for (int d = 0; d < 6 && hole == 0; ++d) {
      const int n = cell_along(c, d, 1);
      if (n != 0 && cell_zone[n] == ZONE_CENTRE) {
        hole = c;
        from = n;
      }
    }
  for (bool left_home : {false, true}) {
    Board b = start_board(MODE_4P);
    b[hole] = 0;
    b[CENTRE_CELL] = 2;
    b[start_cells[1][0]] = 0;
    b[from] = 1;
    if (left_home) {
      int centre = 1;
      for (int8_t c : start_cells[1]) {
        if (b[c] != 1) continue;
        while (cell_zone[centre] != ZONE_CENTRE || b[centre] != 0 || centre == from) ++centre;
        b[c] = 0;
        b[centre] = 1;
      }
    }
    for (MultiAlgorithm a : ALGORITHMS) {
      MultiSearch search(14);
      search.set_algorithm(a);
      ASSERT_TRUE(search.set_game(b, MODE_4P, 1, false));
      MultiLimits limits;
      limits.max_depth = 1;
      limits.time_ms = 0;
      const MultiResult r = search.search(limits);
      const std::string what = std::string(multi_algorithm_name(a)) + (left_home ? " left home" : " at home");
      if (left_home) {
        EXPECT_EQ(r.best, (MultiMove{static_cast<int8_t>(from), static_cast<int8_t>(hole)})) << what;
        EXPECT_EQ(r.score, MULTI_WIN_SCORE - 1) << what;
      } else {
        EXPECT_LT(r.score, MULTI_WIN_SCORE - 1000) << what;
      }
    }
  }
}

TEST(MultiSearch, SeesTheNextPlayersWin) {
  // 3p, player 2 to move; player 6, next, is a step from finishing, and
  // player 2 cannot block the hole (player 5's corner is not its). BRS and
  // paranoid see the loss at depth 2; max^n scores it for player 2 too.
  Board b{};
  int f6 = 0, t6 = 0;
  place_nine_and_one(b, 6, f6, t6);
  for (int8_t c : start_cells[2]) b[c] = 2;
  for (int8_t c : start_cells[3]) b[c] = 3;
  for (MultiAlgorithm a : ALGORITHMS) {
    MultiSearch search(16);
    search.set_algorithm(a);
    ASSERT_TRUE(search.set_game(b, MODE_3P, 2, false));
    MultiLimits limits;
    limits.max_depth = 2;
    limits.time_ms = 0;
    const MultiResult r = search.search(limits);
    EXPECT_FALSE(r.best.is_pass());
    EXPECT_EQ(r.score, -(MULTI_WIN_SCORE - 2)) << multi_algorithm_name(a);
  }
}

TEST(MultiSearch, LegalMoveForEverySideOfEveryMode) {
  for (int mode : {MODE_1V1, MODE_2V2, MODE_3P, MODE_4P, MODE_6P})
    for (bool near : {false, true}) {
      // The start, and the start with the side's first piece moved out.
      for (int side = 1; side <= 6; ++side) {
        if (!plays_in(mode, side)) continue;
        for (MultiAlgorithm a : ALGORITHMS) {
          const Board b = start_board(mode);
          MultiSearch search(14);
          search.set_algorithm(a);
          ASSERT_TRUE(search.set_game(b, mode, side, near));
          MultiLimits limits;
          limits.max_depth = 2;
          limits.time_ms = 0;
          limits.max_nodes = 20000;
          const MultiResult r = search.search(limits);
          ASSERT_FALSE(r.best.is_pass());
          EXPECT_EQ(b[r.best.from], side) << mode_name(mode) << " side " << side;
          EXPECT_TRUE(is_legal_move(jump_rule(near), b, r.best.from, r.best.to))
              << mode_name(mode) << " side " << side << " " << int(r.best.from) << "-" << int(r.best.to);
        }
      }
    }
}

TEST(MultiSearch, PassWhenNoMoveAndRefusedPositions) {
  // 3p: player 3's pieces fill its corner; the five holes next to it and the
  // six where jumps over them would land are taken, so it cannot move.
  Board b{};
  for (int8_t c : start_cells[3]) b[c] = 3;
  const int blockers[] = {15, 27, 38, 48, 57, 16, 39, 28, 49, 58, 67};
  for (int i = 0; i < 10; ++i) b[blockers[i]] = 2;
  b[blockers[10]] = 6;
  for (int i = 0; i < 9; ++i) b[start_cells[6][i]] = 6;
  ASSERT_FALSE(has_legal_move(FAR_JUMP_RULE, b, 3));
  MultiSearch search(14);
  ASSERT_TRUE(search.set_game(b, MODE_3P, 3, false));
  const MultiResult r = search.search(MultiLimits{});
  EXPECT_TRUE(r.best.is_pass());
  // Player 2 does have moves.
  ASSERT_TRUE(search.set_game(b, MODE_3P, 2, false));
  MultiLimits few;
  few.max_depth = 4;
  few.time_ms = 0;
  few.max_nodes = 5000;
  EXPECT_FALSE(search.search(few).best.is_pass());

  EXPECT_FALSE(search.set_game(start_board(MODE_3P), MODE_3P, 1, false)) << "player 1 does not play in 3p";
  EXPECT_FALSE(search.set_game(start_board(MODE_3P), MODE_6P, 2, false)) << "pieces missing";
  EXPECT_FALSE(search.set_game(start_board(MODE_6P), MODE_3P, 2, false)) << "pieces of others";
  EXPECT_FALSE(search.set_game(start_board(MODE_3P), 5, 2, false)) << "no mode";
}

TEST(MultiSearch, LimitsInfoAndStop) {
  MultiSearch search(16);
  ASSERT_TRUE(search.set_game(start_board(MODE_6P), MODE_6P, 2, false));
  std::vector<int> depths;
  search.set_info_callback([&depths](const MultiResult& r) { depths.push_back(r.depth); });
  MultiLimits limits;
  limits.time_ms = 0;
  // Best-Reply Search deepens two plies at a time, ending on the root
  // player's move, and reaches an even depth limit at the end; the others
  // deepen ply by ply.
  struct Case {
    MultiAlgorithm algorithm;
    int max_depth;
    std::vector<int> depths;
  };
  const Case cases[] = {{MultiAlgorithm::BestReply, 3, {1, 3}},
                        {MultiAlgorithm::BestReply, 4, {1, 3, 4}},
                        {MultiAlgorithm::BestReply, 1, {1}},
                        {MultiAlgorithm::Paranoid, 3, {1, 2, 3}},
                        {MultiAlgorithm::MaxN, 2, {1, 2}}};
  for (const Case& c : cases) {
    depths.clear();
    search.set_algorithm(c.algorithm);
    limits.max_depth = c.max_depth;
    const MultiResult r = search.search(limits);
    EXPECT_EQ(depths, c.depths) << multi_algorithm_name(c.algorithm) << " to depth " << c.max_depth;
    EXPECT_EQ(r.depth, c.max_depth);
    EXPECT_GT(r.nodes, 0u);
  }
  search.set_algorithm(MultiAlgorithm::BestReply);

  // A node limit ends the search early, with a legal move.
  depths.clear();
  limits.max_depth = MULTI_MAX_DEPTH;
  limits.max_nodes = 3000;
  const MultiResult small = search.search(limits);
  EXPECT_LE(small.nodes, 3000u);
  EXPECT_LT(small.depth, MULTI_MAX_DEPTH);
  EXPECT_TRUE(is_legal_move(FAR_JUMP_RULE, start_board(MODE_6P), small.best.from, small.best.to));

  // stop() from another thread ends a search without limits.
  std::atomic<int> iterations{0};
  search.set_info_callback([&iterations](const MultiResult&) { ++iterations; });
  limits.max_nodes = 0;
  MultiResult stopped;
  std::thread t([&] { stopped = search.search(limits); });
  while (iterations < 2) std::this_thread::yield();
  search.stop();
  t.join();
  EXPECT_GE(stopped.depth, 2);
  EXPECT_TRUE(is_legal_move(FAR_JUMP_RULE, start_board(MODE_6P), stopped.best.from, stopped.best.to));
}

TEST(MultiSearch, RepetitionOfTheGameIsAvoided) {
  // The game's history holds the position after the move the search picks
  // at depth 1; given it, the search picks another move, also when it stands
  // far behind (player 6 nine pieces from home), where a draw would beat the
  // score of every other move.
  Board behind = start_board(MODE_3P);
  int placed = 0;
  for (int c = 1; c <= NUM_CELLS; ++c)
    if (behind[c] == 6 && placed < 9) behind[c] = 0, ++placed;
  for (int k = 0; k < 9; ++k) behind[start_cells[5][static_cast<size_t>(k)]] = 6;
  const std::pair<const char*, Board> cases[] = {{"start", start_board(MODE_3P)}, {"far behind", behind}};
  for (const auto& [name, board] : cases) {
    MultiSearch search(14);
    ASSERT_TRUE(search.set_game(board, MODE_3P, 2, false)) << name;
    MultiLimits limits;
    limits.max_depth = 1;
    limits.time_ms = 0;
    const MultiResult plain = search.search(limits);
    if (std::string(name) == "far behind") {
      ASSERT_LT(plain.score, -200) << "the case needs a losing side";
    }
    const MultiMove first = plain.best;
    Board after = board;
    after[first.to] = 2;
    after[first.from] = 0;
    std::vector<uint64_t> history = {MultiSearch::position_key(board, 2),
                                     MultiSearch::position_key(after, 6)};
    ASSERT_TRUE(search.set_game(board, MODE_3P, 2, false, history));
    const MultiResult r = search.search(limits);
    EXPECT_NE(r.best, first) << name;
    EXPECT_TRUE(is_legal_move(FAR_JUMP_RULE, board, r.best.from, r.best.to)) << name;
  }
}

// ---- Through the engine facade ----------------------------------------------

TEST(MultiFacade, EveryMethodGivesTheWinWithReportsPerIteration) {
  for (int mode : {MODE_3P, MODE_6P})
    for (MultiAlgorithm a : ALGORITHMS) {
      const WinSetup s = two_about_to_win(mode, 3);
      Engine engine;
      engine.set_multi_algorithm(a);
      ASSERT_TRUE(engine.set_game(multi_game(mode, 3, s.board)));
      EXPECT_EQ(engine.game_mode(), mode);
      std::vector<SearchInfo> infos;
      std::vector<Move> hints;
      SearchCallbacks cb;
      cb.info = [&infos](const SearchInfo& i) { infos.push_back(i); };
      cb.hint = [&hints](Move m) { hints.push_back(m); };
      SearchLimits limits;
      limits.max_depth = 3;
      limits.time_ms = 0;
      engine.clear_stop();
      const SearchResult r = engine.go(limits, cb);
      const std::string what = std::string(mode_name(mode)) + " " + multi_algorithm_name(a);
      EXPECT_EQ(r.best, (Move{static_cast<int8_t>(s.from), static_cast<int8_t>(s.to)})) << what;
      EXPECT_EQ(r.score, WIN_SCORE - 1) << what;
      ASSERT_FALSE(infos.empty()) << what;
      EXPECT_EQ(infos.back().kind, SearchInfo::Kind::Iteration);
      EXPECT_EQ(infos.back().move, r.best);
      EXPECT_EQ(infos.back().depth, r.depth);
      EXPECT_EQ(infos.back().score, r.score);
      ASSERT_FALSE(hints.empty());
      EXPECT_EQ(hints.back(), r.best);
      EXPECT_EQ(r.pv, std::vector<Move>{r.best});
    }
}

TEST(MultiFacade, SearchMovesRestrictTheRoot) {
  for (int mode : {MODE_3P, MODE_6P}) {
    const WinSetup s = two_about_to_win(mode, 3);
    Engine engine;
    ASSERT_TRUE(engine.set_game(multi_game(mode, 3, s.board)));
    SearchLimits limits;
    limits.max_depth = 3;
    limits.time_ms = 0;
    const Move win{static_cast<int8_t>(s.from), static_cast<int8_t>(s.to)};
    // Another legal move of player 3: the search gives it and scores it below the win.
    int8_t dests[MAX_DESTS];
    Move other;
    for (int c = 1; c <= NUM_CELLS && other.from == 0; ++c) {
      if (s.board[c] != 3) continue;
      const int n = legal_dests_of(false, 3)(s.board.data(), static_cast<int8_t>(c), dests);
      for (int k = 0; k < n && other.from == 0; ++k)
        if (!(Move{static_cast<int8_t>(c), dests[k]} == win)) other = Move{static_cast<int8_t>(c), dests[k]};
    }
    ASSERT_NE(other.from, 0);
    const std::string what = mode_name(mode);
    limits.search_moves = {other, Move{1, 2}};  // 1-2 is no move of player 3
    engine.clear_stop();
    const SearchResult r = engine.go(limits);
    EXPECT_EQ(r.best, other) << what;
    EXPECT_LT(r.score, WIN_SCORE - 1) << what;
    limits.search_moves = {win, other};
    EXPECT_EQ(engine.go(limits).best, win) << what;
    // None of them legal: no move.
    limits.search_moves = {Move{1, 2}};
    EXPECT_EQ(engine.go(limits).best.from, 0) << what;
  }
}

TEST(MultiFacade, StopPonderhitAndInfiniteSearch) {
  Engine engine;
  ASSERT_TRUE(engine.set_game(multi_game(MODE_6P, 2, start_board(MODE_6P))));
  SearchLimits limits;
  limits.infinite = true;
  limits.max_depth = MAX_SEARCH_DEPTH;
  // A stop before go() still ends it, with a legal move.
  engine.clear_stop();
  engine.stop();
  SearchResult r = engine.go(limits);
  EXPECT_TRUE(is_legal_move(FAR_JUMP_RULE, start_board(MODE_6P), r.best.from, r.best.to));

  // An infinite search (and a pondering one) runs until stopped or hit.
  for (bool ponder : {false, true}) {
    limits.infinite = !ponder;
    limits.ponder = ponder;
    std::atomic<int> iterations{0};
    SearchCallbacks cb;
    cb.info = [&iterations](const SearchInfo&) { ++iterations; };
    engine.clear_stop();
    std::thread t([&] { r = engine.go(limits, cb); });
    while (iterations < 2) std::this_thread::yield();
    if (ponder)
      engine.ponderhit(0);
    else
      engine.stop();
    t.join();
    EXPECT_GE(r.depth, 2) << ponder;
    EXPECT_EQ(r.ponder_move, Move{});
    EXPECT_TRUE(is_legal_move(FAR_JUMP_RULE, start_board(MODE_6P), r.best.from, r.best.to)) << ponder;
  }
}

TEST(MultiFacade, RefusedGamesHistoryAndBackToOneVersusOne) {
  Engine engine;
  const Board start = start_board(MODE_3P);
  ASSERT_TRUE(engine.set_game(multi_game(MODE_3P, 2, start)));
  EXPECT_FALSE(engine.set_game(multi_game(MODE_3P, 1, start))) << "player 1 does not play in 3p";
  EXPECT_FALSE(engine.set_game(multi_game(MODE_4P, 2, start))) << "pieces missing";
  EXPECT_EQ(engine.game_mode(), MODE_3P);

  // The history's keys reach the search: the move it picks alone leads to a
  // position of the game, so with that history it picks another.
  SearchLimits limits;
  limits.max_depth = 1;
  limits.time_ms = 0;
  engine.clear_stop();
  const Move first = engine.go(limits).best;
  Board after = start;
  after[first.to] = 2;
  after[first.from] = 0;
  EngineGame g = multi_game(MODE_3P, 2, start);
  g.history.insert(g.history.begin(), Engine::position_key(after, 6, MODE_3P));
  ASSERT_TRUE(engine.set_game(g));
  const Move other = engine.go(limits).best;
  EXPECT_NE(other, first);
  EXPECT_TRUE(is_legal_move(FAR_JUMP_RULE, start, other.from, other.to));

  // The table size and the method change between searches; then a 1v1 game.
  engine.set_hash_mb(4);
  engine.set_multi_algorithm(MultiAlgorithm::Paranoid);
  EXPECT_EQ(engine.multi_algorithm(), MultiAlgorithm::Paranoid);
  EXPECT_TRUE(is_legal_move(FAR_JUMP_RULE, start, engine.go(limits).best.from, engine.go(limits).best.to));
  EngineGame one;
  one.board = start_board(MODE_1V1);
  ASSERT_TRUE(engine.set_game(one));
  EXPECT_EQ(engine.game_mode(), MODE_1V1);
  const SearchResult r = engine.go(limits);
  EXPECT_EQ(one.board[r.best.from], 2);
}

// Self-play through the game model: every move the search gives is legal,
// a pass only when there is no move, and the game ends with a result.
void self_play(int mode, MultiAlgorithm a, bool near, int depth) {
  Game g;
  g.set_near_jump(near);
  g.new_game(mode);
  MultiSearch search(18);
  search.set_algorithm(a);
  std::vector<uint64_t> history;
  int plies = 0;
  while (!g.over() && plies < 1500) {
    history.push_back(MultiSearch::position_key(g.board(), g.side_to_move()));
    ASSERT_TRUE(search.set_game(g.board(), mode, g.side_to_move(), near, history));
    MultiLimits limits;
    limits.max_depth = depth;
    limits.time_ms = 0;
    limits.max_nodes = 40000;
    const MultiResult r = search.search(limits);
    if (r.best.is_pass()) {
      ASSERT_FALSE(has_legal_move(g.rule(), g.board(), g.side_to_move()));
      ASSERT_EQ(g.pass(), Refusal::None);
    } else {
      ASSERT_EQ(g.play(r.best.from, r.best.to), Refusal::None)
          << mode_name(mode) << " ply " << plies << " " << int(r.best.from) << "-" << int(r.best.to);
    }
    ++plies;
  }
  EXPECT_TRUE(g.over()) << mode_name(mode) << " " << multi_algorithm_name(a) << " after " << plies
                        << " plies";
  EXPECT_NE(g.result(), Result::Team1);
  EXPECT_NE(g.result(), Result::Team2);
  std::printf("[ self-play ] %s %s %s: %s after %d plies\n", mode_name(mode), multi_algorithm_name(a),
              near ? "near" : "far", result_text(g.result()), plies);
}

TEST(MultiSearch, SelfPlayThreePlayers) {
  self_play(MODE_3P, MultiAlgorithm::BestReply, false, 2);
  self_play(MODE_3P, MultiAlgorithm::Paranoid, true, 3);
}

TEST(MultiSearch, SelfPlayFourPlayers) {
  self_play(MODE_4P, MultiAlgorithm::BestReply, true, 2);
}

TEST(MultiSearch, SelfPlaySixPlayers) {
  self_play(MODE_6P, MultiAlgorithm::BestReply, false, 2);
  self_play(MODE_6P, MultiAlgorithm::MaxN, false, 2);
}

}  // namespace
}  // namespace qingshi

// Game analysis: the root-move restriction of the engine, the analysis of a
// record with a planted blunder, cancelling, and the per-player summary.
#include "analysis/analysis.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <future>
#include <string>
#include <utility>

#include "engine/engine.h"
#include "game/notation.h"
#include "game/record.h"

namespace qingshi {
namespace {

// tests/records/planted_blunder.qsg: moves chosen by the engine at depth 5,
// but blue's seventh, 69-114, jumps back where 69-51-10-3 ran forward.
Game planted_blunder_game() {
  Game g;
  RecordTags tags;
  RecordError error;
  EXPECT_TRUE(load_record_file(QINGSHI_RECORDS "/planted_blunder.qsg", g, tags, error, false))
      << error.text();
  return g;
}

constexpr int BLUNDER_PLY = 12;

EngineGame engine_game_at(const Game& g, int ply) {
  EngineGame eg;
  eg.mode = g.mode();
  eg.near_jump = g.near_jump();
  eg.board = g.board_at(ply);
  eg.side_to_move = g.side_at(ply);
  return eg;
}

TEST(SearchMoves, RootSearchesOnlyTheMovesAskedAndStoresNoRootResult) {
  const Game g = planted_blunder_game();
  const EngineGame eg = engine_game_at(g, BLUNDER_PLY);
  SearchLimits limits;
  limits.max_depth = 5;
  limits.time_ms = 600000;

  Engine fresh;
  ASSERT_TRUE(fresh.set_game(eg));
  const SearchResult free_search = fresh.go(limits);
  EXPECT_EQ(free_search.best, (Move{69, 3}));

  Engine engine;
  ASSERT_TRUE(engine.set_game(eg));
  SearchLimits only = limits;
  // A jump back into the own start triangle, which the root leaves out of an
  // ordinary search, is searched when asked for.
  only.search_moves = {Move{69, 114}};
  const SearchResult back = engine.go(only);
  EXPECT_EQ(back.best, (Move{69, 114}));
  EXPECT_EQ(back.depth, 5);
  EXPECT_LT(back.score, free_search.score);
  // Two moves asked: the better of them.
  only.search_moves = {Move{69, 114}, Move{69, 3}};
  EXPECT_EQ(engine.go(only).best, (Move{69, 3}));
  // A move that is not legal is left out: nothing to play.
  only.search_moves = {Move{69, 1}};
  EXPECT_EQ(engine.go(only).best.from, 0);

  // The restricted searches left no root result that changes a free search.
  const SearchResult after = engine.go(limits);
  EXPECT_EQ(after.best, free_search.best);
  EXPECT_EQ(after.score, free_search.score);
}

TEST(Analysis, PlantedBlunderIsTheOnlyMoveMarked) {
  const Game g = planted_blunder_game();
  const Game before = g;
  AnalysisOptions options;
  options.max_depth = 5;
  options.movetime_ms = 600000;
  GameAnalyser analyser(options);
  int calls = 0;
  const std::vector<PlyAnalysis> plies = analyser.run(g, [&](const PlyAnalysis& a, int done, int total) {
    EXPECT_EQ(a.ply, calls);
    EXPECT_EQ(done, ++calls);
    EXPECT_EQ(total, 18);
  });
  EXPECT_EQ(g, before);
  ASSERT_EQ(plies.size(), 18u);
  for (const PlyAnalysis& a : plies) {
    SCOPED_TRACE("ply " + std::to_string(a.ply));
    EXPECT_TRUE(a.analysed);
    EXPECT_EQ(a.player, g.moves()[static_cast<size_t>(a.ply)].player);
    EXPECT_EQ(a.loss, std::max(0, a.best_score - a.played_score));
    EXPECT_EQ(a.mark, a.ply == BLUNDER_PLY ? MoveMark::Blunder : MoveMark::None);
  }
  const PlyAnalysis& blunder = plies[BLUNDER_PLY];
  EXPECT_FALSE(blunder.played_best);
  EXPECT_EQ(move_text(blunder.best), "69-51-10-3");
  EXPECT_EQ(analysis_comment(blunder), std::to_string(blunder.best_score) + " best 69-51-10-3");
  EXPECT_EQ(analysis_comment(plies[2]), std::to_string(plies[2].best_score)) << "the engine's own move";

  const std::vector<PlayerSummary> summary = summarise(plies);
  ASSERT_EQ(summary.size(), 2u);
  EXPECT_EQ(summary[0].player, 2) << "blue moved first";
  EXPECT_EQ(summary[0].blunders, 1);
  EXPECT_EQ(summary[0].moves, 9);
  EXPECT_GT(summary[0].average_loss, 0.0);
  EXPECT_LT(summary[0].accuracy, summary[1].accuracy);
}

// With three or six players each for itself the move played is scored as
// well when it is not the engine's choice: every move is analysed, and a
// move other than the best loses what the restricted search says.
TEST(Analysis, MultiPlayerMovesAreScored) {
  for (const char* name : {"three_players.qsg", "six_players.qsg"}) {
    SCOPED_TRACE(name);
    Game g;
    RecordTags tags;
    RecordError error;
    ASSERT_TRUE(load_record_file(std::string(QINGSHI_RECORDS "/") + name, g, tags, error, false))
        << error.text();
    AnalysisOptions options;
    options.max_depth = 2;
    options.movetime_ms = 600000;
    GameAnalyser analyser(options);
    const std::vector<PlyAnalysis> plies = analyser.run(g);
    ASSERT_EQ(plies.size(), g.moves().size());
    int not_best = 0;
    for (const PlyAnalysis& a : plies) {
      SCOPED_TRACE("ply " + std::to_string(a.ply));
      EXPECT_TRUE(a.analysed);
      not_best += !a.played_best;
    }
    EXPECT_GT(not_best, 0) << "the record's moves are no engine's: some differ from its choice";
    for (const PlayerSummary& s : summarise(plies)) EXPECT_GT(s.moves, 0) << player_colour_name(s.player);
  }
}

TEST(Analysis, FromAPlyOnAsTheCoachDoes) {
  const Game g = planted_blunder_game();
  AnalysisOptions options;
  options.max_depth = 5;
  options.movetime_ms = 600000;
  GameAnalyser whole(options);
  const std::vector<PlyAnalysis> all = whole.run(g);
  for (const int first : {BLUNDER_PLY, 17, 18, 40}) {
    SCOPED_TRACE("from ply " + std::to_string(first));
    options.first_ply = first;
    GameAnalyser analyser(options);
    int calls = 0;
    const std::vector<PlyAnalysis> part = analyser.run(g, [&](const PlyAnalysis&, int done, int total) {
      EXPECT_EQ(done, ++calls);
      EXPECT_EQ(total, std::max(0, 18 - first));
    });
    ASSERT_EQ(part.size(), static_cast<size_t>(std::max(0, 18 - first)));
    if (!part.empty()) {
      EXPECT_EQ(part[0].ply, first);
      EXPECT_EQ(part[0].mark, all[static_cast<size_t>(first)].mark);
      EXPECT_EQ(part[0].best, all[static_cast<size_t>(first)].best);
    }
  }
}

TEST(Analysis, CancelEndsTheRunAndLaterRunsAtOnce) {
  const Game g = planted_blunder_game();
  const Game before = g;
  AnalysisOptions options;
  options.movetime_ms = 3600000;  // only a cancel ends the first search
  GameAnalyser analyser(options);
  auto run = std::async(std::launch::async, [&] { return analyser.run(g); });
  EXPECT_EQ(run.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
  analyser.cancel();
  ASSERT_EQ(run.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "cancel ends the search";
  EXPECT_TRUE(run.get().empty()) << "the move being searched is not reported";
  EXPECT_TRUE(analyser.cancelled());
  EXPECT_TRUE(analyser.run(g).empty());
  EXPECT_EQ(g, before);
}

TEST(Analysis, MarksAccuracyAndSummaries) {
  const struct {
    int loss;
    MoveMark mark;
  } marks[] = {{0, MoveMark::None},
               {MISTAKE_MARGIN - 1, MoveMark::None},
               {MISTAKE_MARGIN, MoveMark::Mistake},
               {BLUNDER_MARGIN - 1, MoveMark::Mistake},
               {BLUNDER_MARGIN, MoveMark::Blunder},
               {WIN_SCORE, MoveMark::Blunder}};
  for (const auto& m : marks) EXPECT_EQ(mark_for_loss(m.loss), m.mark) << m.loss;
  EXPECT_DOUBLE_EQ(move_accuracy(0), 100.0);
  EXPECT_DOUBLE_EQ(move_accuracy(50), 100.0 * std::exp(-50 / ACCURACY_SCALE));
  EXPECT_DOUBLE_EQ(move_accuracy(WIN_SCORE), move_accuracy(LOSS_CAP));

  // Players in the order of their first move; a player with only a pass has
  // a line with no moves; a loss counts at most LOSS_CAP.
  std::vector<PlyAnalysis> plies(5);
  const int players[] = {3, 1, 3, 4, 1};
  const int losses[] = {0, 2 * LOSS_CAP, 40, 0, 10};
  for (int k = 0; k < 5; ++k) {
    plies[k].ply = k;
    plies[k].player = players[k];
    plies[k].analysed = k != 3;
    plies[k].loss = losses[k];
    plies[k].mark = mark_for_loss(losses[k]);
  }
  const std::vector<PlayerSummary> s = summarise(plies);
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0].player, 3);
  EXPECT_EQ(s[0].moves, 2);
  EXPECT_DOUBLE_EQ(s[0].average_loss, 20.0);
  EXPECT_EQ(s[0].mistakes, 1);
  EXPECT_DOUBLE_EQ(s[0].accuracy, (100.0 + move_accuracy(40)) / 2);
  EXPECT_EQ(s[1].player, 1);
  EXPECT_DOUBLE_EQ(s[1].average_loss, (LOSS_CAP + 10) / 2.0);
  EXPECT_EQ(s[1].blunders, 1);
  EXPECT_EQ(s[2].player, 4);
  EXPECT_EQ(s[2].moves, 0);
  EXPECT_DOUBLE_EQ(s[2].accuracy, 100.0);
}

// The summary lines name players by their machine names, as records do.
TEST(Analysis, PlayerNamesAreTheMachineNames) {
  const std::pair<int, const char*> names[] = {{1, "red"},      {2, "blue"},    {3, "green"},
                                               {4, "orange"},   {5, "purple"},  {6, "yellow"},
                                               {0, "player 0"}, {7, "player 7"}};
  for (const auto& [player, name] : names) EXPECT_EQ(player_colour_name(player), name) << player;
}

}  // namespace
}  // namespace qingshi

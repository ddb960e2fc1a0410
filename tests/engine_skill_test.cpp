// Play below full strength: the draw among the better moves, and the engine
// at a low skill against the full search on a table of positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/skill.h"
#include "game/game.h"

namespace qingshi {
namespace {

TEST(SkillChoice, DrawsOnlyAmongTheBetterMovesAndFollowsTheSeed) {
  // Ten moves, the best at index 3; the rest spread below it.
  const std::vector<int> scores = {10, 40, -30, 90, 85, 0, 60, 70, 20, 50};
  struct Case {
    int skill;
    std::set<size_t> allowed;  // the skill_choices(skill) best
  };
  const Case cases[] = {
      {0, {3, 4, 7, 6, 9, 1}},  // six choices
      {5, {3, 4, 7, 6}},        // four
      {10, {3, 4, 7}},          // three
      {19, {3, 4}},             // two
  };
  for (const Case& c : cases) {
    ASSERT_EQ(static_cast<size_t>(skill_choices(c.skill)), c.allowed.size()) << c.skill;
    std::set<size_t> seen;
    for (uint64_t seed = 0; seed < 400; ++seed) {
      uint64_t state = seed;
      const size_t pick = choose_skill_move(scores, c.skill, state);
      EXPECT_TRUE(c.allowed.count(pick)) << "skill " << c.skill << " seed " << seed << " picked " << pick;
      seen.insert(pick);
      uint64_t again = seed;
      EXPECT_EQ(choose_skill_move(scores, c.skill, again), pick) << "the same seed, the same choice";
    }
    // The best is drawn most; a weaker one shows up too.
    EXPECT_TRUE(seen.count(3)) << c.skill;
    EXPECT_GE(seen.size(), 2u) << c.skill;
  }
  // The noise shrinks with the skill: a move 30 points down is far rarer at 19.
  auto count_second = [&](int skill) {
    int n = 0;
    for (uint64_t seed = 0; seed < 2000; ++seed) {
      uint64_t state = seed;
      n += choose_skill_move({100, 70}, skill, state) == 1;
    }
    return n;
  };
  EXPECT_GT(count_second(0), 400);  // exp(-1) of the best's weight: about 27%
  EXPECT_LT(count_second(19), 5);   // exp(-10): none in practice
  EXPECT_GT(count_second(0), count_second(10));
  // Equal scores keep the earlier move ahead; one move is the only choice.
  uint64_t state = 1;
  EXPECT_EQ(choose_skill_move({5}, 0, state), 0u);
  EXPECT_EQ(choose_skill_move({}, 0, state), 0u);
}

TEST(SkillChoice, DepthGrowsWithTheSkill) {
  const std::pair<int, int> cases[] = {{0, 1}, {4, 1}, {5, 3}, {9, 3}, {10, 5}, {14, 5}, {15, 7}, {19, 7}};
  for (auto [skill, depth] : cases) EXPECT_EQ(skill_depth(skill), depth) << skill;
}

// Positions of both games and rules, the game model's view of each.
struct Position {
  const char* name;
  Game game;
};

std::vector<Position> positions() {
  std::vector<Position> out;
  auto add = [&](const char* name, int mode, bool near_jump, const std::vector<int>& picks) {
    Game g;
    g.set_near_jump(near_jump);
    g.new_game(mode);
    // Some plies into the game, each a legal move picked by index.
    for (int k : picks) {
      const std::vector<GameMove> legal = g.legal_moves();
      const GameMove& m = legal[static_cast<size_t>(k) % legal.size()];
      EXPECT_EQ(g.play_path(m.from, m.path), Refusal::None);
    }
    out.push_back({name, g});
  };
  add("1v1 start", 1, false, {});
  add("1v1 after two plies", 1, false, {3, 5});
  add("1v1 near, six plies", 1, true, {1, 7, 2, 9, 4, 11});
  add("1v1 ten plies", 1, false, {0, 3, 6, 9, 12, 15, 18, 21, 2, 5});
  add("2v2 start", 2, false, {});
  add("2v2 five plies", 2, false, {2, 4, 6, 8, 10});
  add("3p start", MODE_3P, false, {});
  add("3p near, four plies", MODE_3P, true, {1, 6, 11, 3});
  add("6p seven plies", MODE_6P, false, {2, 5, 8, 11, 14, 17, 20});
  return out;
}

EngineGame engine_game(const Game& g) {
  EngineGame e{g.mode(), g.near_jump(), g.board(), g.side_to_move(), {}};
  for (int k = 0; k <= g.ply(); ++k)
    e.history.push_back(Engine::position_key(g.board_at(k), g.side_at(k), g.mode()));
  return e;
}

bool legal_in(const Game& g, Move m) {
  const std::vector<GameMove> legal = g.legal_moves();
  return std::any_of(legal.begin(), legal.end(),
                     [&](const GameMove& l) { return l.from == m.from && l.to() == m.to; });
}

SearchLimits depth_limits(int depth) {
  SearchLimits limits;
  limits.max_depth = depth;
  limits.infinite = true;
  return limits;
}

TEST(EngineSkill, SkillZeroMovesLegallyAndStraysFromTheFullSearch) {
  for (const Position& p : positions()) {
    Engine full;
    ASSERT_TRUE(full.set_game(engine_game(p.game))) << p.name;
    const Move strong = full.go(depth_limits(5)).best;
    ASSERT_TRUE(legal_in(p.game, strong)) << p.name;

    int differs = 0;
    for (uint64_t seed = 1; seed <= 6; ++seed) {
      Engine weak;
      weak.set_skill(0);
      weak.set_skill_seed(seed);
      ASSERT_TRUE(weak.set_game(engine_game(p.game)));
      weak.clear_stop();
      const SearchResult r = weak.go(depth_limits(64));
      EXPECT_TRUE(legal_in(p.game, r.best))
          << p.name << " seed " << seed << ": " << int{r.best.from} << "-" << int{r.best.to};
      EXPECT_EQ(r.depth, 1) << p.name;
      ASSERT_FALSE(r.pv.empty());
      EXPECT_EQ(r.pv[0], r.best);
      differs += !(r.best == strong);
    }
    EXPECT_GE(differs, 1) << p.name << ": six seeds at skill 0 all played the full search's move";
  }
}

// Below full strength the engine leaves out a move back into a position of
// the game: the move it likes best, once its result is in the history, is
// never chosen again, whatever the seed, while other moves remain.
TEST(EngineSkill, BelowFullStrengthNoMoveBackIntoTheGame) {
  for (const Position& p : positions()) {
    for (int skill : {0, 5}) {
      Engine e;
      e.set_skill(skill);
      auto choices = [&](const EngineGame& game) {
        std::vector<Move> picks;
        for (uint64_t seed = 0; seed < 24; ++seed) {
          e.set_skill_seed(seed);
          EXPECT_TRUE(e.set_game(game));
          e.clear_stop();
          picks.push_back(e.go(depth_limits(64)).best);
        }
        return picks;
      };
      EngineGame game = engine_game(p.game);
      const std::vector<Move> before = choices(game);
      // The favourite, and the position it leads to put in the game's past.
      Move liked = before[0];
      for (const Move& m : before)
        if (std::count(before.begin(), before.end(), m) > std::count(before.begin(), before.end(), liked))
          liked = m;
      Board after = game.board;
      after[size_t(liked.to)] = after[size_t(liked.from)];
      after[size_t(liked.from)] = 0;
      game.history.insert(game.history.begin(),
                          Engine::position_key(after, player_after(game.mode, game.side_to_move), game.mode));
      for (const Move& m : choices(game)) {
        EXPECT_TRUE(legal_in(p.game, m)) << p.name;
        EXPECT_FALSE(m == liked) << p.name << " skill " << skill << ": played back into the game";
      }
    }
  }
}

TEST(EngineSkill, FullSkillIsTheOrdinarySearch) {
  for (const Position& p : positions()) {
    Engine plain, set_back;
    set_back.set_skill(3);
    set_back.set_skill(MAX_SKILL);
    EXPECT_EQ(set_back.skill(), MAX_SKILL);
    ASSERT_TRUE(plain.set_game(engine_game(p.game)));
    ASSERT_TRUE(set_back.set_game(engine_game(p.game)));
    const SearchResult a = plain.go(depth_limits(5));
    const SearchResult b = set_back.go(depth_limits(5));
    EXPECT_EQ(a.best, b.best) << p.name;
    EXPECT_EQ(a.nodes, b.nodes) << p.name;
    EXPECT_EQ(a.score, b.score) << p.name;
    EXPECT_EQ(a.depth, b.depth) << p.name;
  }
  // Out-of-range values are clamped.
  Engine e;
  e.set_skill(-4);
  EXPECT_EQ(e.skill(), MIN_SKILL);
  e.set_skill(99);
  EXPECT_EQ(e.skill(), MAX_SKILL);
}

TEST(EngineSkill, TheSameSeedPlaysTheSameGame) {
  // Two engines at skill 7 (depth 3) play a 1v1 game against each other,
  // twice with the same seeds and once with others.
  auto play = [](uint64_t seed) {
    Engine red, blue;
    red.set_skill(7);
    blue.set_skill(7);
    red.set_skill_seed(seed);
    blue.set_skill_seed(seed + 100);
    Game g;
    std::vector<Move> moves;
    for (int ply = 0; ply < 16 && !g.over(); ++ply) {
      Engine& e = g.side_to_move() == 1 ? red : blue;
      EXPECT_TRUE(e.set_game(engine_game(g)));
      e.clear_stop();
      const Move m = e.go(depth_limits(64)).best;
      EXPECT_EQ(g.play(m.from, m.to), Refusal::None) << "ply " << ply;
      moves.push_back(m);
    }
    return moves;
  };
  const std::vector<Move> first = play(5);
  EXPECT_EQ(play(5), first);
  EXPECT_NE(play(6), first);
}

TEST(EngineSkill, LimitsAndStopStillGiveALegalMove) {
  const Position start = positions()[1];
  {
    // A node limit far below the first pass: every move still gets its
    // depth-1 score, and no deeper pass counts.
    Engine e;
    e.set_skill(15);
    ASSERT_TRUE(e.set_game(engine_game(start.game)));
    e.clear_stop();
    SearchLimits limits;
    limits.max_nodes = 20;
    const SearchResult r = e.go(limits);
    EXPECT_TRUE(legal_in(start.game, r.best));
    EXPECT_EQ(r.depth, 1);
  }
  for (int skill : {7, 12, 17}) {
    // Without a limit the passes reach the skill's depth.
    Engine e;
    e.set_skill(skill);
    ASSERT_TRUE(e.set_game(engine_game(start.game)));
    e.clear_stop();
    const SearchResult r = e.go(depth_limits(64));
    EXPECT_TRUE(legal_in(start.game, r.best)) << skill;
    EXPECT_EQ(r.depth, skill_depth(skill)) << skill;
    ASSERT_FALSE(r.pv.empty());
    EXPECT_EQ(r.pv[0], r.best);
  }
  {
    // A stop before go(): the depth-1 pass runs to its end all the same.
    Engine e;
    e.set_skill(12);
    ASSERT_TRUE(e.set_game(engine_game(start.game)));
    e.stop();
    const SearchResult r = e.go(depth_limits(64));
    EXPECT_TRUE(legal_in(start.game, r.best));
    EXPECT_EQ(r.depth, 1);
  }
  {
    // A root-move restriction is kept: the choice is among those moves.
    const std::vector<GameMove> legal = start.game.legal_moves();
    ASSERT_GE(legal.size(), 3u);
    const std::vector<Move> only = {Move{legal[0].from, static_cast<int8_t>(legal[0].to())},
                                    Move{legal[2].from, static_cast<int8_t>(legal[2].to())}};
    for (uint64_t seed = 1; seed <= 4; ++seed) {
      Engine e;
      e.set_skill(0);
      e.set_skill_seed(seed);
      ASSERT_TRUE(e.set_game(engine_game(start.game)));
      e.clear_stop();
      SearchLimits limits = depth_limits(64);
      limits.search_moves = only;
      const Move m = e.go(limits).best;
      EXPECT_TRUE(m == only[0] || m == only[1]) << int{m.from} << "-" << int{m.to};
    }
  }
}

TEST(EngineSkill, ADecidedGameGivesNoMoveAsTheFullSearchDoes) {
  // Player 1 fills its target: it has won, and its pieces there still move.
  Board b{};
  for (int c = 112; c <= 121; ++c) b[c] = 1;
  for (int c = 11; c <= 20; ++c) b[c] = 2;
  for (int skill : {0, 10, MAX_SKILL}) {
    Engine e;
    e.set_skill(skill);
    ASSERT_TRUE(e.set_game(EngineGame{1, false, b, 1, {}}));
    e.clear_stop();
    const SearchResult r = e.go(depth_limits(64));
    EXPECT_EQ(r.best.from, 0) << skill;
    EXPECT_EQ(r.score, WIN_SCORE) << skill;
  }
}

}  // namespace
}  // namespace qingshi

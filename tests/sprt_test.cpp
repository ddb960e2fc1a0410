// Match statistics: Elo and its interval from known W/D/L and pentanomial
// counts, and the SPRT's decisions on fixed sequences of results.
//
// The expected figures were worked out by hand from the formulas in
// cli/sprt.h (score 0.75 is 400 log10 3 Elo; the normal interval of the mean
// score is mapped to Elo), and the sequences' stopping points by replaying
// them through the LLR formula one result at a time.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cli/sprt.h"

namespace qingshi::cli {
namespace {

TEST(Elo, ScoreAndEloAreInverse) {
  EXPECT_DOUBLE_EQ(score_of_elo(0), 0.5);
  EXPECT_NEAR(elo_of_score(0.75), 400 * std::log10(3.0), 1e-9);
  EXPECT_NEAR(elo_of_score(0.25), -400 * std::log10(3.0), 1e-9);
  for (double elo : {-300.0, -20.0, 0.0, 5.0, 190.0})
    EXPECT_NEAR(elo_of_score(score_of_elo(elo)), elo, 1e-9);
  EXPECT_TRUE(std::isinf(elo_of_score(1.0)) && elo_of_score(1.0) > 0);
  EXPECT_TRUE(std::isinf(elo_of_score(0.0)) && elo_of_score(0.0) < 0);
}

TEST(Elo, KnownTrinomialAndPentanomial) {
  // 50 wins, 50 draws: score 0.75, per-game variance 1/16, standard error
  // 0.025, score interval 0.75 -+ 1.96 * 0.025.
  Trinomial t{50, 50, 0};
  EloEstimate e = estimate_elo(t.sample());
  EXPECT_DOUBLE_EQ(e.score, 0.75);
  EXPECT_NEAR(e.elo, 190.8485, 1e-3);
  EXPECT_NEAR(e.lower, 148.0195, 1e-3);
  EXPECT_NEAR(e.upper, 239.7393, 1e-3);

  // Pairs 1, 4, 10, 4, 1: an even match; per-pair variance 0.05 over 20
  // pairs, standard error 0.05.
  Pentanomial p{{1, 4, 10, 4, 1}};
  e = estimate_elo(p.sample());
  EXPECT_DOUBLE_EQ(e.score, 0.5);
  EXPECT_NEAR(e.elo, 0.0, 1e-9);
  EXPECT_NEAR(e.lower, -68.9888, 1e-3);
  EXPECT_NEAR(e.upper, 68.9888, 1e-3);

  // The same games counted as pairs give a narrower interval when the
  // pairs are balanced: 20 pairs of one win and one loss against 20 wins
  // and 20 losses.
  EloEstimate paired = estimate_elo(Pentanomial{{0, 0, 20, 0, 0}}.sample());
  EloEstimate single = estimate_elo(Trinomial{20, 0, 20}.sample());
  EXPECT_NEAR(paired.elo, single.elo, 1e-9);
  EXPECT_LT(paired.upper - paired.lower, single.upper - single.lower);

  // Nothing yet: score 1/2, Elo 0.
  e = estimate_elo(Trinomial{}.sample());
  EXPECT_DOUBLE_EQ(e.score, 0.5);
  EXPECT_DOUBLE_EQ(e.elo, 0.0);
}

TEST(Sprt, BoundsAndKnownLlr) {
  SprtParams p{0, 20, 0.05, 0.05};
  EXPECT_NEAR(sprt_upper_bound(p), 2.944439, 1e-6);
  EXPECT_NEAR(sprt_lower_bound(p), -2.944439, 1e-6);
  // 60 wins, 20 draws, 20 losses: mean 0.7, variance 0.16;
  // LLR = 100 (s1 - 1/2)(1.4 - 1/2 - s1) / 0.32 with s1 the score of 20 Elo.
  const double llr = sprt_llr(Trinomial{60, 20, 20}.sample(), p);
  EXPECT_NEAR(llr, 3.33551, 1e-4);
  EXPECT_EQ(sprt_decide(llr, p), SprtDecision::AcceptH1);
  EXPECT_EQ(sprt_decide(0.0, p), SprtDecision::Continue);
  EXPECT_EQ(sprt_decide(-3.0, p), SprtDecision::AcceptH0);
  EXPECT_STREQ(sprt_decision_text(SprtDecision::AcceptH1), "H1 accepted");
  // An even score lies below both hypotheses' midpoint: negative LLR.
  EXPECT_LT(sprt_llr(Trinomial{30, 40, 30}.sample(), p), 0.0);
}

// Feeds a repeating pattern of results one at a time until the test decides;
// returns the number of results it took and the decision.
template <typename Counts, typename Add>
std::pair<int, SprtDecision> run_until_decided(const std::vector<int>& pattern, const SprtParams& p, Counts counts,
                                               Add add) {
  for (int n = 1; n <= 100000; ++n) {
    add(counts, pattern[static_cast<size_t>(n - 1) % pattern.size()]);
    SprtDecision d = sprt_decide(sprt_llr(counts.sample(), p), p);
    if (d != SprtDecision::Continue) return {n, d};
  }
  return {0, SprtDecision::Continue};
}

TEST(Sprt, FixedSequencesDecideWhereExpected) {
  auto add_game = [](Trinomial& t, int r) { (r == 2 ? t.wins : r == 1 ? t.draws : t.losses)++; };
  auto add_pair = [](Pentanomial& p, int k) { p.pairs[static_cast<size_t>(k)]++; };
  struct GameCase {
    const char* name;
    std::vector<int> pattern;  // 2 win, 1 draw, 0 loss
    SprtParams params;
    int games;
    SprtDecision decision;
  };
  const GameCase games[] = {
      {"win, win, loss, draw (score 5/8)", {2, 2, 0, 1}, {0, 10, 0.05, 0.05}, 294, SprtDecision::AcceptH1},
      {"win, loss, draw (score 1/2)", {2, 0, 1}, {0, 10, 0.05, 0.05}, 4743, SprtDecision::AcceptH0},
      {"wins only", {2}, {0, 10, 0.05, 0.05}, 15, SprtDecision::AcceptH1},
      {"draws only", {1}, {0, 10, 0.05, 0.05}, 83, SprtDecision::AcceptH0},
  };
  for (const GameCase& c : games) {
    auto [n, d] = run_until_decided(c.pattern, c.params, Trinomial{}, add_game);
    EXPECT_EQ(n, c.games) << c.name;
    EXPECT_EQ(d, c.decision) << c.name;
  }
  struct PairCase {
    const char* name;
    std::vector<int> pattern;  // points of the pair in halves (0..4)
    SprtParams params;
    int pairs;
    SprtDecision decision;
  };
  const PairCase pairs[] = {
      {"pairs 3 2 1 2 3 2 (halves)", {3, 2, 1, 2, 3, 2}, {0, 20, 0.05, 0.05}, 109, SprtDecision::AcceptH1},
      {"pairs 2 1 3 (halves)", {2, 1, 3}, {0, 5, 0.05, 0.05}, 4670, SprtDecision::AcceptH0},
  };
  for (const PairCase& c : pairs) {
    auto [n, d] = run_until_decided(c.pattern, c.params, Pentanomial{}, add_pair);
    EXPECT_EQ(n, c.pairs) << c.name;
    EXPECT_EQ(d, c.decision) << c.name;
  }
}

TEST(Sprt, OneResultAloneDoesNotDecide) {
  // A first win has no variance of its own; the half-sample prior keeps the
  // test from deciding on it.
  SprtParams p{0, 10, 0.05, 0.05};
  const double llr = sprt_llr(Trinomial{1, 0, 0}.sample(), p);
  EXPECT_GT(llr, 0.0);
  EXPECT_EQ(sprt_decide(llr, p), SprtDecision::Continue);
  EXPECT_EQ(sprt_llr(Trinomial{}.sample(), p), 0.0);
}

}  // namespace
}  // namespace qingshi::cli

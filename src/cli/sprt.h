// Match statistics: Elo with its 95% interval and the sequential probability
// ratio test, from game results (trinomial: win, draw, loss) or from pairs
// of colour-swapped games (pentanomial: 0, 1/2, 1, 3/2 or 2 points a pair).
//
// Elo is logistic: a score s is worth -400 log10(1/s - 1). The SPRT is the
// generalised test with the normal approximation: with the sample mean m and
// variance v of the per-game (or per-pair, halved) scores over N samples,
// and s0, s1 the scores of elo0 and elo1,
//   LLR = N (s1 - s0) (2m - s0 - s1) / (2v),
// the log-likelihood ratio of two normal laws of variance v with means s1
// and s0. H1 (elo >= elo1) is accepted when LLR >= log((1 - beta) / alpha),
// H0 (elo <= elo0) when LLR <= log(beta / (1 - alpha)).
#pragma once

#include <array>
#include <cstdint>

namespace qingshi::cli {

// The expected score of a player `elo` points stronger.
double score_of_elo(double elo);
// The Elo difference of a score in (0, 1); +-infinity at 1 and 0.
double elo_of_score(double score);

// A discrete sample of scores in [0, 1]: count[k] samples scored value[k].
struct ScoreSample {
  std::array<double, 5> value{};
  std::array<double, 5> count{};
  int kinds = 0;  // entries in use

  double total() const;
  double mean() const;
  double variance() const;  // of one sample about the mean
  // The sample the SPRT uses: this one, or, when every sample so far is of
  // one kind (no variance yet), this one with half a sample of every kind
  // added, so that a run of identical results gives a finite, growing LLR
  // instead of an infinite one after the first game.
  ScoreSample for_test() const;
};

// Wins, draws and losses of player A.
struct Trinomial {
  uint64_t wins = 0, draws = 0, losses = 0;
  uint64_t games() const { return wins + draws + losses; }
  ScoreSample sample() const;  // per-game scores 1, 1/2, 0
};

// Pairs of games from one opening with the colours swapped, by A's points in
// the pair: pairs[k] pairs gave A k/2 points (k = 0..4).
struct Pentanomial {
  std::array<uint64_t, 5> pairs{};
  uint64_t total() const { return pairs[0] + pairs[1] + pairs[2] + pairs[3] + pairs[4]; }
  ScoreSample sample() const;  // per-pair scores k/4, as a per-game score
};

struct EloEstimate {
  double score = 0.5;  // mean score per game of A
  double elo = 0;
  double lower = 0;  // 95% interval; +-infinity when it reaches a score of 0 or 1
  double upper = 0;
};
// Elo of A and its 95% interval: the normal interval of the mean score,
// mapped to Elo. Samples: per-game for trinomial, per-pair for pentanomial.
// All results alike give an infinite Elo and interval.
EloEstimate estimate_elo(const ScoreSample& sample);

struct SprtParams {
  double elo0 = 0, elo1 = 5, alpha = 0.05, beta = 0.05;
};
enum class SprtDecision : uint8_t { Continue, AcceptH0, AcceptH1 };

double sprt_lower_bound(const SprtParams& p);  // log(beta / (1 - alpha))
double sprt_upper_bound(const SprtParams& p);  // log((1 - beta) / alpha)
// The LLR of `sample.for_test()`.
double sprt_llr(const ScoreSample& sample, const SprtParams& p);
SprtDecision sprt_decide(double llr, const SprtParams& p);
const char* sprt_decision_text(SprtDecision d);  // "continue", "H0 accepted", "H1 accepted"

}  // namespace qingshi::cli

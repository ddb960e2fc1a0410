/*
 * Converts between Elo and expected score and summarises match results as a ScoreSample of values
 * and counts. From a sample it derives an Elo estimate with a 95% interval, or the SPRT
 * log-likelihood ratio, which sprt_decide compares against bounds fixed by alpha and beta.
 * Trinomial and Pentanomial only build samples; every statistic goes through ScoreSample.
 */
#include "cli/sprt.h"

#include <cmath>
#include <limits>

namespace qingshi::cli {

namespace {

constexpr double Z95 = 1.959963984540054;  // two-sided 95% quantile of the normal law
constexpr double PRIOR_SAMPLES = 0.5;  // of each kind, while all results are alike

}  // namespace

// For example, 0 Elo gives 0.5, and 400 Elo gives 1 / (1 + 0.1) ≈ 0.909.
double score_of_elo(double elo) { return 1.0 / (1.0 + std::pow(10.0, -elo / 400.0)); }

double elo_of_score(double score) {
  if (score <= 0) return -std::numeric_limits<double>::infinity();
  if (score >= 1) return std::numeric_limits<double>::infinity();
  // The inverse of score_of_elo. For example, a score of 0.75 gives -400·log10(1/3) ≈ 190.8.
  return -400.0 * std::log10(1.0 / score - 1.0);
}

double ScoreSample::total() const {
  double n = 0;
  for (int k = 0; k < kinds; ++k) n += count[k];
  return n;
}

double ScoreSample::mean() const {
  const double n = total();
  // An empty sample reports 0.5, which is 0 Elo.
  if (n <= 0) return 0.5;
  double sum = 0;
  for (int k = 0; k < kinds; ++k) sum += count[k] * value[k];
  return sum / n;
}

double ScoreSample::variance() const {
  const double n = total();
  if (n <= 0) return 0;
  const double m = mean();
  double sum = 0;
  for (int k = 0; k < kinds; ++k) sum += count[k] * (value[k] - m) * (value[k] - m);
  // Divides by n rather than n - 1, giving the variance of one sample about the mean.
  return sum / n;
}

ScoreSample ScoreSample::for_test() const {
  int used = 0;
  for (int k = 0; k < kinds; ++k) used += count[k] > 0;
  // With no results (0 kinds used) or mixed results, the sample is returned unchanged.
  if (used != 1) return *this;
  ScoreSample s = *this;
  // Every kind gets the prior, including unseen ones. For example, 4 wins in a trinomial become
  // counts 0.5, 0.5 and 4.5.
  for (int k = 0; k < kinds; ++k) s.count[k] += PRIOR_SAMPLES;
  return s;
}

ScoreSample Trinomial::sample() const {
  ScoreSample s;
  s.kinds = 3;
  s.value = {0.0, 0.5, 1.0, 0, 0};
  s.count = {static_cast<double>(losses), static_cast<double>(draws), static_cast<double>(wins), 0, 0};
  return s;
}

ScoreSample Pentanomial::sample() const {
  ScoreSample s;
  s.kinds = 5;
  s.value = {0.0, 0.25, 0.5, 0.75, 1.0};
  for (int k = 0; k < 5; ++k) s.count[static_cast<size_t>(k)] = static_cast<double>(pairs[static_cast<size_t>(k)]);
  return s;
}

EloEstimate estimate_elo(const ScoreSample& sample) {
  EloEstimate e;
  const double n = sample.total();
  if (n <= 0) return e;
  e.score = sample.mean();
  e.elo = elo_of_score(e.score);
  // The standard error of the mean. Its ±1.96 band in score is mapped to Elo, so the interval is
  // not symmetric in Elo.
  const double se = std::sqrt(sample.variance() / n);
  e.lower = elo_of_score(e.score - Z95 * se);
  e.upper = elo_of_score(e.score + Z95 * se);
  return e;
}

double sprt_lower_bound(const SprtParams& p) { return std::log(p.beta / (1.0 - p.alpha)); }
double sprt_upper_bound(const SprtParams& p) { return std::log((1.0 - p.beta) / p.alpha); }

double sprt_llr(const ScoreSample& sample, const SprtParams& p) {
  const ScoreSample s = sample.for_test();
  const double n = s.total();
  const double v = s.variance();
  // With no samples or zero variance the LLR is 0, which sprt_decide reports as continue.
  if (n <= 0 || v <= 0) return 0;
  const double s0 = score_of_elo(p.elo0), s1 = score_of_elo(p.elo1);
  return n * (s1 - s0) * (2.0 * s.mean() - s0 - s1) / (2.0 * v);
}

SprtDecision sprt_decide(double llr, const SprtParams& p) {
  // With the defaults, alpha = beta = 0.05, the bounds are ±log 19 ≈ ±2.944.
  if (llr >= sprt_upper_bound(p)) return SprtDecision::AcceptH1;
  if (llr <= sprt_lower_bound(p)) return SprtDecision::AcceptH0;
  return SprtDecision::Continue;
}

const char* sprt_decision_text(SprtDecision d) {
  switch (d) {
    case SprtDecision::AcceptH0: return "H0 accepted";
    case SprtDecision::AcceptH1: return "H1 accepted";
    case SprtDecision::Continue: break;
  }
  return "continue";
}

}  // namespace qingshi::cli

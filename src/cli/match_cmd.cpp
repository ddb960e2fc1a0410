// qingshi-cli match: games between two players, with Elo and SPRT; in 3p,
// 4p and 6p between two to six players, seats rotated.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "cli/commands.h"
#include "cli/match/match.h"
#include "cli/match/process.h"
#include "cli/position_arg.h"
#include "util/text.h"

namespace qingshi::cli {

namespace {

// Only a whole, finite number passes: empty text, trailing characters, overflow (errno) and inf or
// nan all give false and leave out unchanged.
bool parse_double(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(text.c_str(), &end);
  if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
  out = v;
  return true;
}

bool parse_sprt(const std::vector<std::string>& words, SprtParams& p, std::string& error) {
  bool seen[4] = {false, false, false, false};
  for (const std::string& w : words) {
    size_t eq = w.find('=');
    std::string key = eq == std::string::npos ? w : w.substr(0, eq);
    double v = 0;
    // k both marks seen[] and picks the field to set; -1 stands for an unknown key.
    int k = key == "elo0" ? 0 : key == "elo1" ? 1 : key == "alpha" ? 2 : key == "beta" ? 3 : -1;
    if (k < 0 || eq == std::string::npos) {
      error = "--sprt takes elo0=E elo1=E alpha=A beta=B, got " + quoted_input(w);
      return false;
    }
    // alpha and beta (k of 2 or 3) must lie strictly between 0 and 0.5; elo0 and elo1 take any
    // finite number.
    if (!parse_double(w.substr(eq + 1), v) || (k >= 2 && (v <= 0 || v >= 0.5))) {
      error = "--sprt " + key + (k >= 2 ? " must be a number between 0 and 0.5" : " must be a number") + ", got " +
              quoted_input(w.substr(eq + 1));
      return false;
    }
    (k == 0 ? p.elo0 : k == 1 ? p.elo1 : k == 2 ? p.alpha : p.beta) = v;
    seen[k] = true;
  }
  if (!seen[0] || !seen[1]) {
    error = "--sprt needs elo0= and elo1= (alpha and beta default to 0.05)";
    return false;
  }
  if (p.elo1 <= p.elo0) {
    error = "--sprt needs elo1 greater than elo0";
    return false;
  }
  return true;
}

}  // namespace

int run_match(const Args& args) {
  MatchConfig config;
  std::vector<PlayerSpec> specs;
  std::string openings_path;
  long long random_plies = -1, seed = 1, ttd_depth = 0, games = -1;
  std::string mode_text = "1v1";
  std::string error;

  // Option handlers consume their values by advancing i, so the loop resumes after them.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // The words after an option up to the next "--" option.
    auto words_after = [&]() {
      std::vector<std::string> w;
      while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) w.push_back(args[++i]);
      return w;
    };
    auto value = [&](std::string& out) {
      if (i + 1 == args.size()) return false;
      out = args[++i];
      return true;
    };
    // Reads the next word as an integer in [lo, hi]; on failure it sets error, naming the option
    // a, and the caller passes it to usage_error.
    auto number = [&](long long lo, long long hi, long long& out) -> bool {
      std::string v;
      if (!value(v)) {
        error = a + " needs a value";
        return false;
      }
      std::optional<long long> n = parse_int(v, lo, hi);
      if (!n) {
        error = a + " must be a number from " + std::to_string(lo) + " to " + std::to_string(hi) + ", got " +
                quoted_input(v);
        return false;
      }
      out = *n;
      return true;
    };
    long long n = 0;
    if (a == "--engine") {
      // The count is checked before adding, so a seventh --engine is refused.
      if (specs.size() == 6) return usage_error("match takes at most six players");
      specs.emplace_back();
      if (!parse_player_spec(words_after(), specs.back(), error)) return usage_error(error);
    } else if (a == "--movetime") {
      // The upper bound is the largest 32-bit unsigned value.
      if (!number(0, 0xFFFFFFFFLL, n)) return usage_error(error);
      config.limits.movetime_ms = n;
    } else if (a == "--depth") {
      if (!number(1, 64, n)) return usage_error(error);
      config.limits.depth = static_cast<int>(n);
    } else if (a == "--nodes") {
      if (!number(1, 1LL << 62, n)) return usage_error(error);
      config.limits.nodes = static_cast<uint64_t>(n);
    } else if (a == "--timeout") {
      if (!number(1, 1 << 30, n)) return usage_error(error);
      config.timeout_ms = n;
    } else if (a == "--games") {
      if (!number(1, 1 << 30, games)) return usage_error(error);
    } else if (a == "--concurrency") {
      if (!number(1, 256, n)) return usage_error(error);
      config.concurrency = static_cast<int>(n);
    } else if (a == "--max-plies") {
      if (!number(1, 100000, n)) return usage_error(error);
      config.max_plies = static_cast<int>(n);
    } else if (a == "--openings") {
      if (!value(openings_path)) return usage_error("--openings needs a file");
    } else if (a == "--random-plies") {
      if (!number(0, 1000, random_plies)) return usage_error(error);
    } else if (a == "--seed") {
      if (!number(0, (1LL << 62), seed)) return usage_error(error);
    } else if (a == "--mode") {
      if (!value(mode_text)) return usage_error("--mode needs 1v1, 2v2, 3p, 4p or 6p");
      // Only checked here; mode_text is parsed again after the loop, where it may still be the
      // default "1v1". A result of 0 means no mode.
      if (parse_mode(mode_text) == 0)
        return usage_error("--mode must be 1v1, 2v2, 3p, 4p or 6p, got " + quoted_input(mode_text));
    } else if (a == "--near") {
      config.near_jump = true;
    } else if (a == "--sprt") {
      SprtParams p;
      if (!parse_sprt(words_after(), p, error)) return usage_error(error);
      config.sprt = p;
    } else if (a == "--records") {
      if (!value(config.records_dir)) return usage_error("--records needs a folder");
    } else if (a == "--quiet") {
      config.quiet = true;
    } else if (a == "--time-to-depth") {
      if (!number(1, 64, ttd_depth)) return usage_error(error);
    } else {
      return usage_error("unknown argument " + quoted_input(a) + " (see qingshi-cli --help)");
    }
  }
  config.mode = parse_mode(mode_text);
  const bool multi = config.mode != MODE_1V1 && config.mode != MODE_2V2;
  if (!multi && specs.size() != 2) return usage_error("match needs two players: --engine ... --engine ...");
  if (multi && specs.size() < 2)
    return usage_error(std::string("a ") + mode_text + " match needs two to six players: --engine ... --engine ...");
  // A games value of -1 means --games was not given; the count is derived further down.
  if (!multi && games > 0 && games % 2 != 0)
    return usage_error("--games must be even: each opening is played twice");
  if (multi && (config.sprt || ttd_depth > 0))
    return usage_error("--sprt and --time-to-depth are for 1v1 and 2v2 matches");
  // Players of the same name are told apart by their place: NAME.1, NAME.2, ...
  const std::vector<PlayerSpec> given = specs;
  // The counts use the untouched copy given, so suffixes added in this loop do not affect them.
  // For A, B, A: the first A has same 2 and place 0 and becomes A.1, the second becomes A.2, and B
  // stays as it is.
  for (size_t i = 0; i < specs.size(); ++i) {
    int same = 0, place = 0;
    for (size_t j = 0; j < given.size(); ++j)
      if (given[j].name == given[i].name) {
        ++same;
        if (j < i) ++place;
      }
    if (same > 1) specs[i].name += "." + std::to_string(place + 1);
  }
  config.players[0] = specs[0];
  config.players[1] = specs[1];
  // In 1v1 and 2v2 there are exactly two specs, so more_players is left empty.
  config.more_players.assign(specs.begin() + 2, specs.end());
  config.seed = static_cast<uint64_t>(seed);
  // A random_plies of -1 means --random-plies was not given.
  if (!openings_path.empty() && random_plies >= 0) return usage_error("give --openings or --random-plies, not both");
  // A match-wide limit counts as set when movetime is not negative, or depth or nodes is above 0;
  // each player's own fields are judged the same way.
  const bool limited = config.limits.movetime_ms >= 0 || config.limits.depth > 0 || config.limits.nodes > 0;
  for (const PlayerSpec& p : specs) {
    const bool own = p.movetime_ms >= 0 || p.depth > 0 || p.nodes > 0;
    // A builtin player needs no limit. An engine needs a match-wide limit or its own, unless the
    // run is time-to-depth.
    if (p.builtin.empty() && !limited && !own && ttd_depth == 0)
      return usage_error("engine " + quoted_input(p.name) + " needs a limit: --movetime, --depth or --nodes");
    if (ttd_depth > 0 && !p.builtin.empty())
      return usage_error("--time-to-depth needs two engines, not the builtin " + quoted_input(p.name));
  }

  std::vector<Opening> openings;
  if (!openings_path.empty()) {
    if (!read_openings(openings_path, config.mode, config.near_jump, openings, error)) return usage_error(error);
  } else if (random_plies >= 0) {
    // One opening a pair of games; in 3p, 4p and 6p one for 2 * players games.
    const long long count = std::max(1LL, games / (multi ? 2 * static_cast<long long>(specs.size()) : 2));
    for (long long k = 0; k < count; ++k)
      openings.push_back(random_opening(config.mode, config.near_jump, static_cast<int>(random_plies),
                                        static_cast<uint64_t>(seed), static_cast<int>(k)));
  } else {
    openings.push_back(start_opening(config.mode, config.near_jump));
  }
  // Without --games, each opening is played twice in 1v1 and 2v2, or 2 * players times otherwise.
  // For example, three openings and four players give 24 games.
  config.games = games > 0 ? static_cast<int>(games)
                           : (multi ? 2 * static_cast<int>(specs.size()) : 2) * static_cast<int>(openings.size());

  // No engine outlives the match: interrupted or not, every process it
  // started ends with it, also those that left their process group.
  guard_children();
  // Each run kind calls end_all_children() as soon as it returns, whether it succeeded or not,
  // before any error or summary is printed.
  if (ttd_depth > 0) {
    const bool ok = run_time_to_depth(config, openings, static_cast<int>(ttd_depth), stdout, error);
    end_all_children();
    return ok ? 0 : usage_error(error);
  }
  if (multi) {
    MultiSummary summary;
    const bool ok = run_multi_match(config, openings, stdout, summary, error);
    end_all_children();
    if (!ok) return usage_error(error);
    print_multi_summary(config, summary, stdout);
    return 0;
  }
  MatchSummary summary;
  const bool ok = run_match(config, openings, stdout, summary, error);
  end_all_children();
  if (!ok) return usage_error(error);
  print_summary(config, summary, stdout);
  return 0;
}

}  // namespace qingshi::cli

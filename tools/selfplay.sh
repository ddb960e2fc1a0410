#!/usr/bin/env bash
# Self-play loop check: qingshi-cli engine against itself at depths 3, 4 and 5
# and at 20 ms a move, under the far-jump and the near-jump rule, from random
# openings; then the 3p game (three engines, BRS) and the 6p game (two
# engines over the six seats) at small depths, under both rules. It passes
# when no game ends by threefold repetition or at the move cap (a loop) and
# every move was legal (no forfeit of any kind).
#
#   bash tools/selfplay.sh [GAMES]     GAMES in all (default 500), spread evenly
#                                      over the 16 settings, at least 2 each
#
# QINGSHI_CLI names the qingshi-cli to use (default build/release/src/cli/qingshi-cli);
# QINGSHI_SELFPLAY_SEED varies the openings (default 1); QINGSHI_SELFPLAY_JOBS sets
# the games played at a time (default 1); QINGSHI_SELFPLAY_RECORDS names a folder
# that keeps every game's record, one subfolder per setting; QINGSHI_SELFPLAY_MULTI_ONLY=1
# plays only the 3p and 6p settings.
set -euo pipefail
cd "$(dirname "$0")/.."

games=${1:-500}
cli=${QINGSHI_CLI:-build/release/src/cli/qingshi-cli}
seed=${QINGSHI_SELFPLAY_SEED:-1}
jobs=${QINGSHI_SELFPLAY_JOBS:-1}
records=${QINGSHI_SELFPLAY_RECORDS:-}
multi_only=${QINGSHI_SELFPLAY_MULTI_ONLY:-}
if ! [[ $games =~ ^[0-9]+$ ]] || ((games < 1)); then
  echo "usage: bash tools/selfplay.sh [GAMES]  (GAMES a positive number)" >&2
  exit 2
fi
if [[ ! -x $cli ]]; then
  echo "error: $cli not found; build it first (cmake --build build/release --target qingshi-cli)" >&2
  exit 2
fi
cli=$(cd "$(dirname "$cli")" && pwd)/$(basename "$cli")
[[ -n $records ]] && mkdir -p "$records"

settings=("--depth 3" "--depth 4" "--depth 5" "--movetime 20")
# The 3p and 6p settings: mode, engines, rule, limit. (Under the near-jump
# rule six players searching two plies, their own move and the best reply,
# jam the centre: each waits for the others. The timed search deepens to odd
# depths only, so 6p near-jump plays at depths 1 and 3 here.)
multi_settings=("3p 3 far --depth 3" "3p 3 far --depth 2" "6p 2 far --depth 2" "6p 2 far --depth 1"
  "3p 3 near --depth 3" "3p 3 near --depth 2" "6p 2 near --depth 3" "6p 2 near --depth 1")
per=$(((games + 15) / 16))
per=$(((per + 1) / 2 * 2))  # each opening twice, sides swapped
((per < 2)) && per=2

total=0 loops=0 forfeits=0 plies=0 k=0
printf '%-14s %-5s %6s %7s %6s %5s %8s %6s %6s %6s\n' setting rule games result repet cap illegal crash tmout plies
two_player_rules=(far near)
[[ -n $multi_only ]] && two_player_rules=()
for rule in "${two_player_rules[@]}"; do
  for setting in "${settings[@]}"; do
    k=$((k + 1))
    near=()
    [[ $rule == near ]] && near=(--near)
    keep=()
    [[ -n $records ]] && keep=(--records "$records/$rule-${setting// /}")
    # The limit is only a watchdog here: a slow move is no loop, so a late
    # answer at 20 ms gets a wide margin.
    out=$("$cli" match --engine "cmd='$cli' engine" name=a --engine "cmd='$cli' engine" name=b \
      $setting "${near[@]}" --timeout 10000 --random-plies 8 --seed $((seed * 100 + k)) --games "$per" \
      --concurrency "$jobs" "${keep[@]}" --quiet)
    endings=$(grep '^Endings:' <<<"$out")
    length=$(sed -n 's/^Average game length: \([0-9.]*\) plies$/\1/p' <<<"$out")
    read -r result repetition cap illegal crash timeout < <(
      awk '{for (i = 2; i < NF; i += 2) v[$i] = $(i + 1);
            print v["result"], v["repetition"], v["cap"], v["illegal"], v["crash"], v["timeout"]}' <<<"$endings")
    printf '%-14s %-5s %6d %7d %6d %5d %8d %6d %6d %6s\n' "$setting" "$rule" "$per" "$result" "$repetition" "$cap" \
      "$illegal" "$crash" "$timeout" "$length"
    total=$((total + per))
    loops=$((loops + repetition + cap))
    forfeits=$((forfeits + illegal + crash + timeout))
  done
done
for multi in "${multi_settings[@]}"; do
  read -r mode engines rule setting <<<"$multi"
  k=$((k + 1))
  near=()
  [[ $rule == near ]] && near=(--near)
  keep=()
  [[ -n $records ]] && keep=(--records "$records/$mode-$rule-${setting// /}")
  players=()
  for name in a b c d e f; do
    ((${#players[@]} / 4 < engines)) || break
    players+=(--engine "cmd='$cli' engine" "name=$name" option.Search=brs)
  done
  out=$("$cli" match --mode "$mode" "${players[@]}" $setting "${near[@]}" --timeout 10000 --random-plies 8 \
    --seed $((seed * 100 + k)) --games "$per" --max-plies 2000 --concurrency "$jobs" "${keep[@]}" --quiet)
  endings=$(grep '^Endings:' <<<"$out")
  length=$(sed -n 's/^Average game length: \([0-9.]*\) plies$/\1/p' <<<"$out")
  read -r result repetition cap illegal crash timeout < <(
    awk '{for (i = 2; i < NF; i += 2) v[$i] = $(i + 1);
          print v["result"], v["repetition"], v["cap"], v["illegal"], v["crash"], v["timeout"]}' <<<"$endings")
  printf '%-14s %-5s %6d %7d %6d %5d %8d %6d %6d %6s\n' "$mode $setting" "$rule" "$per" "$result" "$repetition" \
    "$cap" "$illegal" "$crash" "$timeout" "$length"
  total=$((total + per))
  loops=$((loops + repetition + cap))
  forfeits=$((forfeits + illegal + crash + timeout))
done
echo "self-play: $total games, $loops loops (repetition or move cap), $forfeits forfeits (illegal, crash, timeout)"
if ((loops > 0 || forfeits > 0)); then
  echo "self-play FAILED" >&2
  exit 1
fi
echo "self-play passed"

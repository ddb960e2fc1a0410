#!/usr/bin/env bash
# Speed of the engine: the median nodes/second of five `qingshi-cli bench`
# runs, and the load-independent figure: instructions (callgrind) per search
# call of `qingshi-cli bench --depth 9`.
# Usage: bench/measure.sh [path/to/qingshi-cli] [extra bench arguments...]
set -euo pipefail
cli=${1:-build/release/src/cli/qingshi-cli}
shift || true
runs=()
for i in 1 2 3 4 5; do
  out=$("$cli" bench "$@")
  runs+=("$(sed -n 's/^Nodes\/second: //p' <<<"$out")")
  sig=$(sed -n 's/^Nodes searched: //p' <<<"$out")
done
median=$(printf '%s\n' "${runs[@]}" | sort -n | sed -n 3p)
echo "signature $sig"
echo "nps runs ${runs[*]}"
echo "nps median $median"
if command -v valgrind >/dev/null; then
  tmp=$(mktemp -d)
  "$cli" bench --depth 9 "$@" >"$tmp/out"
  nodes=$(sed -n 's/^Nodes searched: //p' "$tmp/out")
  valgrind --tool=callgrind --callgrind-out-file="$tmp/cg" "$cli" bench --depth 9 "$@" >/dev/null 2>"$tmp/err"
  ir=$(sed -n 's/.*Collected : //p' "$tmp/err")
  echo "depth 9: nodes $nodes, instructions $ir, per search call $(awk -v i="$ir" -v n="$nodes" 'BEGIN{printf "%.1f", i/n}')"
  rm -rf "$tmp"
fi

#!/usr/bin/env bash
# Fuzzes the readers of outside input with libFuzzer.
#
#   tools/fuzz.sh [SECONDS] [NAME...]
#
# Runs each named harness of fuzz/ (all by default) for SECONDS (30 by
# default), starting from a fresh copy of its checked-in seed corpus
# (fuzz/corpus/NAME), so the checked-in one stays as it is. Fails on a crash,
# a sanitizer report, a hang or a broken invariant. Each run's corpus, log and
# failing inputs stay in build/fuzz/runs/NAME/; a failing input is replayed
# with `build/fuzz/fuzz/fuzz_NAME FILE`.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/deps.sh
qingshi_install_deps

seconds=30
if [ $# -gt 0 ] && [[ $1 =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi
names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for harness in fuzz/*_fuzz.cpp; do
    name=${harness#fuzz/}
    names+=("${name%_fuzz.cpp}")
  done
fi
for name in "${names[@]}"; do
  if [ ! -f "fuzz/${name}_fuzz.cpp" ]; then
    echo "usage: tools/fuzz.sh [SECONDS] [NAME...]; no harness fuzz/${name}_fuzz.cpp" >&2
    exit 2
  fi
done

build=build/fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQINGSHI_FUZZ=ON >/dev/null
targets=()
for name in "${names[@]}"; do targets+=("fuzz_$name"); done
cmake --build "$build" --target "${targets[@]}" -- -j"$(nproc)"

failed=()
summary=()
for name in "${names[@]}"; do
  run=$build/runs/$name
  rm -rf "$run"
  mkdir -p "$run/corpus" "$run/failures"
  cp fuzz/corpus/"$name"/* "$run/corpus/"
  echo "== fuzz $name: ${seconds}s"
  status=0
  # -timeout: an input that takes over 10 s counts as a hang.
  "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$run/failures/" "$run/corpus" >"$run/log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$run/log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$run/log")
  corpus=$(find "$run/corpus" -type f | wc -l)
  line=$(printf '%-14s %12s runs %10s runs/s %6s corpus files' "$name" "${runs:-?}" "${rate:-?}" "$corpus")
  if [ "$status" -ne 0 ] || [ -n "$(ls -A "$run/failures")" ]; then
    line+="  FAILED (exit $status)"
    failed+=("$name")
    grep -E 'invariant broken|ERROR: (libFuzzer|AddressSanitizer)|runtime error|SUMMARY' "$run/log" | head -n 5 || true
    ls "$run/failures"
  fi
  echo "$line"
  summary+=("$line")
done

echo "== fuzz summary (${seconds}s each)"
printf '%s\n' "${summary[@]}"
if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzzing failed: ${failed[*]}; logs and inputs in $build/runs/" >&2
  exit 1
fi

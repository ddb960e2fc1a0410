#!/usr/bin/env bash
# Builds and runs every test: once plain (Release), once with AddressSanitizer
# and UndefinedBehaviorSanitizer, the fuzz harnesses for a short time, and the
# window tests with ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/deps.sh
qingshi_install_deps

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

run_suite() {
  local dir=$1
  shift
  echo "== $dir"
  cmake -S . -B "build/$dir" -G Ninja "$@" >/dev/null
  cmake --build "build/$dir" -- -j"$jobs"
  ctest --test-dir "build/$dir" --output-on-failure -j"$jobs"
}

run_suite release -DCMAKE_BUILD_TYPE=Release
# Engine self-play must not loop: a short run here, `bash tools/selfplay.sh` (500 games) on demand.
echo "== self-play"
QINGSHI_CLI=build/release/src/cli/qingshi-cli bash tools/selfplay.sh 16
# The monkey test runs a shorter stream of events here: the sanitizers slow
# the window several times over.
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 QINGSHI_MONKEY_EVENTS=6000 \
  run_suite asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQINGSHI_SANITIZE=ON -DQINGSHI_BENCH=OFF
# The readers of outside input under libFuzzer (clang), about 30 s each from
# their seed corpora; tools/fuzz.sh SECONDS runs them longer.
tools/fuzz.sh 30
# The window's search runs on a worker thread and the engine searches on
# several threads: their tests also run under ThreadSanitizer, with the race
# canaries that must be reported (tests/tsan/).
echo "== tsan (window, engine threads, race canaries)"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQINGSHI_TSAN=ON -DQINGSHI_BENCH=OFF >/dev/null
# (resume_review_test saves through the file dialog, whose QFileInfoGatherer
# thread hands its results over inside Qt, out of the sanitizer's sight.)
tsan_ui_tests="board_view_test game_controller_test main_window_test computer_player_test records_test desktop_test language_test
  players_test feedback_test analysis_ui_test analysis_window_test"
cmake --build build/tsan --target $tsan_ui_tests engine_smp_tests race_canary -- -j"$jobs"
ctest --test-dir build/tsan --output-on-failure -R "^(ui\.($(echo $tsan_ui_tests | tr ' ' '|'))|engine_smp\.|tsan\.)"

#!/usr/bin/env bash
# Builds the game (Release) and starts the window.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/deps.sh
qingshi_install_deps

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release --target qingshi -- -j"$(nproc)"
# Without a display the program says so in one line and exits.
exec build/release/src/ui/qingshi "$@"

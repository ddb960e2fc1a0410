#!/usr/bin/env bash
# Builds the game (Release) and starts the window.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/deps.sh
qingshi_install_deps

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release --target qingshi -- -j"$(nproc)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "qingshi: no display (DISPLAY is not set); start it from a desktop session or under xvfb-run." >&2
  exit 1
fi
exec build/release/src/ui/qingshi "$@"

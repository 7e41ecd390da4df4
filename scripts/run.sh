#!/usr/bin/env bash
# Sets everything up, builds and runs the game. Without arguments it plays the house level:
# in a window when a display is available, otherwise headless for 30 seconds of game time.
# Any arguments are passed to halvik instead (see `halvik --help`).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh
scripts/build.sh > /dev/null
if [ $# -gt 0 ]; then
  exec build/halvik "$@"
elif [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/halvik --play house
else
  exec build/halvik --headless --play house --seconds 30
fi

#!/usr/bin/env bash
# Sets everything up, builds, checks the game's content and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh
scripts/build.sh "$@"
build_dir=${BUILD_DIR:-build}
"$build_dir"/halvik --check-assets
ctest --test-dir "$build_dir" --output-on-failure -j"$(nproc)" --timeout 600

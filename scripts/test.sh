#!/usr/bin/env bash
# Sets everything up, builds, checks the game's content and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh
scripts/build.sh -DHALVIK_WERROR=ON -DHALVIK_TESTS=ON "$@"
build_dir=${BUILD_DIR:-build}
"$build_dir"/halvik --check-assets
ctest --test-dir "$build_dir" --output-on-failure --no-tests=error -j"$(nproc)" --timeout 600

#!/usr/bin/env bash
# Runs one fuzz target for a bounded time: fuzz/run.sh BUILD_DIR NAME SECONDS [extra libFuzzer flags]
# The target is BUILD_DIR/fuzz/halvik_fuzz_NAME; it starts from its seed corpus fuzz/corpus/NAME/
# (read only) and a work corpus BUILD_DIR/corpus/NAME/ (kept between runs), uses the dictionary
# fuzz/NAME.dict and the flags in fuzz/NAME.args when they exist, and exits non-zero on a finding
# (the crashing input is left in BUILD_DIR/findings/NAME/).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1 name=$2 seconds=$3
shift 3
target="$build/fuzz/halvik_fuzz_$name"
work="$build/corpus/$name"
findings="$build/findings/$name"
mkdir -p "$work" "$findings"
flags=(-max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -max_len=4096 -print_final_stats=1
       -artifact_prefix="$findings/")
[ -f "fuzz/$name.dict" ] && flags+=(-dict="fuzz/$name.dict")
if [ -f "fuzz/$name.args" ]; then
  read -r -a extra < "fuzz/$name.args"
  flags+=("${extra[@]}")
fi
seeds=()
[ -d "fuzz/corpus/$name" ] && seeds+=("fuzz/corpus/$name")
exec "$target" "${flags[@]}" "$@" "$work" "${seeds[@]}"

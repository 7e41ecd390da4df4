#!/usr/bin/env bash
# Makes the Ogg Vorbis test sounds of the desktop backend's tests and the Ogg fuzz target's
# seeds with sox (Debian package sox, Vorbis support built in). Re-run from the repository root:
#   tests/data/desktop/make-sounds.sh
set -euo pipefail
cd "$(dirname "$0")/../../.."
sox -n -r 22050 -c 1 tests/data/desktop/sounds/tone.ogg synth 0.25 sine 440 vol 0.5
# Fuzz seeds stay under the fuzzer's 4 KiB input size.
sox -n -r 8000 -c 1 fuzz/corpus/ogg_clip/mono.ogg synth 0.05 sine 300
sox -n -r 8000 -c 2 fuzz/corpus/ogg_clip/stereo.ogg synth 0.05 sine 300 sine 500

#!/usr/bin/env bash
# Makes the desktop backend's test data: the Ogg Vorbis test sound and the Ogg fuzz target's
# seeds with sox (Debian package sox, Vorbis support built in), and a checker texture with
# python3. Re-run from anywhere: tests/data/desktop/make-test-data.sh
set -euo pipefail
cd "$(dirname "$0")/../../.."
sox -n -r 22050 -c 1 tests/data/desktop/sounds/tone.ogg synth 0.25 sine 440 vol 0.5
# (huge-tables.ogg and bad-comment-length.ogg, in sounds/ and fuzz/corpus/ogg_clip/, are not
# made here: they are damaged streams the Ogg fuzz target found, kept as they were.)
# Fuzz seeds stay under the fuzzer's 4 KiB input size.
sox -n -r 8000 -c 1 fuzz/corpus/ogg_clip/mono.ogg synth 0.05 sine 300
sox -n -r 8000 -c 2 fuzz/corpus/ogg_clip/stereo.ogg synth 0.05 sine 300 sine 500
# A 64 x 64 checker of 8-pixel squares, yellow and dark blue, as an RGB PNG.
python3 - <<'PY'
import struct, zlib
w = h = 64
rows = b"".join(b"\0" + b"".join(bytes((240, 200, 20)) if ((x // 8 + y // 8) % 2 == 0) else bytes((20, 30, 120))
                                   for x in range(w)) for y in range(h))
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) + \
      chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
open("tests/data/desktop/materials/checker.png", "wb").write(png)
PY

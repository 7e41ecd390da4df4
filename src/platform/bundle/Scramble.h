#pragma once
// The one-byte XOR that scrambles a streamed asset bundle on disk: byte i of the file is byte i
// of the bundle XOR the key. The same call scrambles and unscrambles.
// Works in place over 64-bit words (the key repeated eight times), with the few bytes before
// the first aligned word and after the last one done one by one, so 64 MiB take about as long
// as copying them.
// Engine moments: none (plain function, any thread). Messages: none. Routines: none.
#include <cstddef>
#include <cstdint>

namespace engine {

/// XORs every one of the `size` bytes at `data` with `key`, in place. Nothing happens for
/// size 0 (data may then be null).
void xorScramble(uint8_t* data, size_t size, uint8_t key);

}  // namespace engine

#include "platform/bundle/Scramble.h"

#include <cstring>

namespace engine {

void xorScramble(uint8_t* data, size_t size, uint8_t key) {
  if (size == 0 || key == 0) return;
  size_t i = 0;
  // Bytes up to the first 8-byte boundary, so the word loop reads aligned words.
  while (i < size && (reinterpret_cast<uintptr_t>(data + i) & 7u) != 0) data[i++] ^= key;
  const uint64_t wide = 0x0101010101010101ull * key;
  // memcpy keeps the word access free of aliasing and alignment questions; the compiler turns
  // each one into a plain load or store.
  for (; i + 32 <= size; i += 32) {
    uint64_t w[4];
    std::memcpy(w, data + i, sizeof w);
    w[0] ^= wide;
    w[1] ^= wide;
    w[2] ^= wide;
    w[3] ^= wide;
    std::memcpy(data + i, w, sizeof w);
  }
  for (; i + 8 <= size; i += 8) {
    uint64_t w;
    std::memcpy(&w, data + i, sizeof w);
    w ^= wide;
    std::memcpy(data + i, &w, sizeof w);
  }
  for (; i < size; ++i) data[i] ^= key;
}

}  // namespace engine

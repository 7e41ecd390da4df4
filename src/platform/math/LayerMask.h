#pragma once
// 32-bit set of layers (0..31) that filters ray casts and overlap queries.
#include <cstdint>

namespace engine {

struct LayerMask {
  uint32_t value = 0;
  constexpr LayerMask() = default;
  constexpr explicit LayerMask(uint32_t bits) : value(bits) {}
  static constexpr LayerMask everything() { return LayerMask(0xFFFFFFFFu); }
  static constexpr LayerMask nothing() { return LayerMask(0u); }
  static constexpr LayerMask layer(int l) { return LayerMask(l >= 0 && l < 32 ? (1u << l) : 0u); }
  /// Every layer but 2 ("Ignore Raycast"): what queries use when no mask is given.
  static constexpr LayerMask defaultQuery() { return LayerMask(~(1u << 2)); }
  constexpr bool contains(int l) const { return l >= 0 && l < 32 && (value & (1u << l)) != 0; }
  constexpr LayerMask operator|(LayerMask o) const { return LayerMask(value | o.value); }
  constexpr LayerMask operator~() const { return LayerMask(~value); }
  constexpr bool operator==(const LayerMask&) const = default;
};

}  // namespace engine

/*
 * Accepts or refuses a set of keys by searching for one entry that is also in the area's own list.
 */
#include "items/PlacingArea.h"

#include <algorithm>

void PlacingArea::start() {
  // From here on, a single empty key from the caller matches this entry.
  if (KeyPair.empty()) KeyPair = {""};
}

bool PlacingArea::KeyPairChecker(const std::vector<std::string>& keys) const {
  if (keys.empty() && KeyPair.empty()) return true;
  return std::any_of(keys.begin(), keys.end(), [this](const std::string& k) {
    return std::find(KeyPair.begin(), KeyPair.end(), k) != KeyPair.end();
  });
}

HALVIK_COMPONENT(PlacingArea) {
  type.field("Snap", &PlacingArea::Snap);
  type.field("KeyPair", &PlacingArea::KeyPair);
}

#pragma once
// PlacingArea: a spot where the kit's placing tool may put things (a shelf, a hook). The tool
// places only where the area accepts its keys: one key in common, or none on either side.
//
// Engine moments: start (an empty key list becomes one empty key). Messages: none. Routines: none.
#include <string>
#include <vector>

#include "platform/core/Component.h"

class PlacingArea : public engine::Component {
 public:
  bool Snap = false;                          // what is placed takes this area's position and rotation
  std::vector<std::string> KeyPair = {""};    // the keys accepted; default one empty key

  /// True when keys and KeyPair are both empty, or share an entry (exact, case-sensitive).
  bool KeyPairChecker(const std::vector<std::string>& keys) const;

  void start() override;
};

#pragma once
// WoodFind: keeps a board unbreakable while certain items still lie in the house: hits do no
// damage as long as one of the named objects exists; once they are all picked up, they do.
//
// Engine moments: start (finds the hit receiver on its object), per-frame.
// Messages: none. Routines: none.
#include <string>
#include <vector>

#include "kit/HitMark.h"
#include "platform/core/Component.h"

class WoodFind : public engine::Component {
 public:
  engine::Ref<HitMark> hitmark;             // the hit receiver on this object, found at start
  std::vector<std::string> itemsToFind;     // names of scene objects; default none

  void start() override;
  void update() override;
};

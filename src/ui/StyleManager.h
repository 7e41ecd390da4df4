#pragma once
// StyleManager: the holder of the immediate-mode skins every immediate-mode screen uses. The
// scene's style manager is reached through the registry; screens ask it for skin 0 when they
// start and keep their own (or the engine's default) when it has none.
//
// Engine moments: none. Messages: none. Routines: none.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/GuiSkinFile.h"

class StyleManager : public engine::Component {
 public:
  std::vector<std::shared_ptr<engine::GuiSkin>> Skins;  // default empty

  /// Skin i; a negative i counts as 0; none when i is beyond the list.
  std::shared_ptr<engine::GuiSkin> GetSkin(int i) const;
};

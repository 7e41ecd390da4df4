/*
 * Looks up a skin by index, giving null when the list is too short.
 */
#include "ui/StyleManager.h"

std::shared_ptr<engine::GuiSkin> StyleManager::GetSkin(int i) const {
  if (i < 0) i = 0;
  if (i < static_cast<int>(Skins.size())) return Skins[static_cast<size_t>(i)];
  return nullptr;
}

HALVIK_COMPONENT(StyleManager) { type.field("Skins", &StyleManager::Skins); }

/*
 * Carries the chosen preset number between managers through the settings store: SetCharacter
 * writes it, and awake reads it back if it fits this manager's own list. SelectedPreset then turns
 * the number into a preset.
 */
#include "kit/CharacterManager.h"

#include "platform/core/World.h"
#include "platform/services/SettingsStore.h"

void CharacterManager::SetCharacter(int index) {
  // Checked before storing, so an index outside this list never replaces the last good choice.
  if (index < 0 || index >= static_cast<int>(CharacterPresets.size())) return;
  CharacterIndex = index;
  world().settings().setInt(kCharacterIndexKey, index);
}

const CharacterPreset* CharacterManager::SelectedPreset() const {
  // Checked again because CharacterIndex is a public, registered field that can be set without
  // SetCharacter.
  if (CharacterIndex < 0 || CharacterIndex >= static_cast<int>(CharacterPresets.size())) return nullptr;
  return &CharacterPresets[static_cast<size_t>(CharacterIndex)];
}

std::string CharacterManager::PresetKey(const CharacterPreset& preset) {
  if (!preset.Name.empty()) return preset.Name;
  if (engine::GameObject* prefab = preset.CharacterPrefab.get()) return prefab->name();
  // With neither a name nor a prefab the key is empty.
  return {};
}

void CharacterManager::awake() {
  // A choice this manager cannot honour (a preset list that shrank) keeps the scene's own
  // selection rather than leaving the player without a character.
  if (!world().settings().hasKey(kCharacterIndexKey)) return;
  const int stored = world().settings().getInt(kCharacterIndexKey, CharacterIndex);
  if (stored >= 0 && stored < static_cast<int>(CharacterPresets.size())) CharacterIndex = stored;
}

HALVIK_COMPONENT(CharacterManager) {
  type.field("CharacterIndex", &CharacterManager::CharacterIndex);
  type.field("CharacterPresets", &CharacterManager::CharacterPresets);
  type.op("SetCharacter", &CharacterManager::SetCharacter);
}

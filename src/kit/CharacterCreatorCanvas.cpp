/*
 * Keeps Characters as a copy of the saved records and the badges as a view of that copy. Creating
 * and removing change the records through PlayerSave; both then reload Characters and rebuild all
 * badges, as LoadCharacters does, so each badge's Index matches its place in the list again.
 * Selecting alters no record: it passes the character to the character manager, the game manager
 * and the main menu, leaving out any that is absent.
 */
#include "kit/CharacterCreatorCanvas.h"

#include "game/GameManager.h"
#include "game/Halvik.h"
#include "kit/CharacterManager.h"
#include "kit/MainMenuManager.h"
#include "kit/PlayerSave.h"
#include "platform/core/World.h"
#include "platform/interface/Graphic.h"
#include "platform/interface/RectTransform.h"
#include "platform/services/Log.h"
#include "player/CharacterBadge.h"

namespace {

// The registered save comes first and the world search is the fallback; the result can still be
// null, so callers test it.
PlayerSave* playerSave(engine::World& world) {
  if (PlayerSave* registered = Halvik::playerSave.get()) return registered;
  return world.findObjectOfType<PlayerSave>();
}

// Null without a character manager or for an index outside its presets, such as 5 when there are
// three. The pointer leads into the manager's own list, so use it at once and do not store it.
const CharacterPreset* presetAt(int index) {
  CharacterManager* characters = Halvik::characterManager.get();
  if (!characters || index < 0 || index >= static_cast<int>(characters->CharacterPresets.size())) return nullptr;
  return &characters->CharacterPresets[static_cast<std::size_t>(index)];
}

}  // namespace

void CharacterCreatorCanvas::SelectCreateCharacter(int index) { createIndex = index; }

void CharacterCreatorCanvas::CreateCharacter(const std::string& playerName) {
  PlayerSave* save = playerSave(world());
  if (!save || playerName.empty()) return;
  const CharacterSaveData made = save->CreateCharacter(playerName, createIndex);
  // An empty key means that no character was made; the list and the current selection then stay as
  // they are.
  if (made.CharacterKey.empty()) return;
  const CharacterPreset* preset = presetAt(createIndex);
  engine::Log::info("Character created : " + made.PlayerName + " (" +
                    (preset ? CharacterManager::PresetKey(*preset) : std::to_string(createIndex)) + ")");
  Characters = save->LoadAllCharacters();
  rebuildBadges();
  // `made` is a separate copy, so replacing Characters above does not affect it.
  SelectCharacter(made);
}

// The menu comes last, so both managers already hold the new character when the panel is opened.
void CharacterCreatorCanvas::SelectCharacter(const CharacterSaveData& character) {
  if (CharacterManager* characters = Halvik::characterManager.get()) characters->SetCharacter(character.CharacterIndex);
  if (GameManager* gm = Halvik::gameManager.get()) {
    gm->UserName = character.PlayerName;
    gm->CharacterKey = character.CharacterKey;
  }
  if (MainMenuManager* menu = world().findObjectOfType<MainMenuManager>()) {
    menu->UseSavedCharacter(character);
    menu->OpenPanelByName(MainMenuManager::kEnterWorldPanel);
  }
}

void CharacterCreatorCanvas::RemoveCharacter(int index) {
  PlayerSave* save = playerSave(world());
  if (!save || index < 0 || index >= static_cast<int>(Characters.size())) return;
  // The index only locates the entry in the list as last loaded; the record itself is removed by
  // its key.
  save->RemoveCharacter(Characters[static_cast<std::size_t>(index)].CharacterKey);
  Characters = save->LoadAllCharacters();
  rebuildBadges();
}

engine::Routine CharacterCreatorCanvas::LoadCharacters() {
  // Without a player save the earlier list is kept, and the badges are still rebuilt from it.
  if (PlayerSave* save = playerSave(world())) Characters = save->LoadAllCharacters();
  rebuildBadges();
  // Makes the function a coroutine, as its return type requires, although it never waits.
  co_return;
}

void CharacterCreatorCanvas::rebuildBadges() {
  engine::GameObject* parent = BadgesParent.get();
  const engine::GameObject* prefab = BadgePrefab.get();
  // Tested before anything is destroyed, so a missing parent or template leaves the present badges
  // in place.
  if (!parent || !prefab) return;
  for (engine::Transform* child : parent->transform().children()) world().destroy(child->gameObject());
  float y = 0;
  for (std::size_t i = 0; i < Characters.size(); ++i) {
    engine::GameObject& badge = world().instantiate(*prefab, &parent->transform());
    if (CharacterBadge* b = badge.getComponent<CharacterBadge>()) {
      b->CharacterData = Characters[i];
      b->Index = static_cast<int>(i);
      b->CharacterCreatorS = engine::Ref<CharacterCreatorCanvas>(*this);
      // A saved character can name a preset that is not there; its badge then shows the name with
      // an empty type and no icon.
      const CharacterPreset* preset = presetAt(Characters[i].CharacterIndex);
      if (engine::Text* name = b->GUIName.get()) name->text = Characters[i].PlayerName;
      if (engine::Text* type = b->GUIType.get()) type->text = preset ? CharacterManager::PresetKey(*preset) : "";
      if (engine::RawImage* image = b->GUIImage.get()) image->texture = preset ? preset->Icon : nullptr;
    }
    // Badges stack downwards from the top of the list.
    if (engine::RectTransform* rect = badge.getComponent<engine::RectTransform>()) {
      // Only y is set and the template's x is kept. Badges 40 high with the gap of 5 land at 0,
      // -45 and -90.
      rect->anchoredPosition = {rect->anchoredPosition.x, -y};
      y += rect->size().y + kBadgeGap;
    }
  }
}

HALVIK_COMPONENT(CharacterCreatorCanvas) {
  type.field("BadgePrefab", &CharacterCreatorCanvas::BadgePrefab);
  type.field("BadgesParent", &CharacterCreatorCanvas::BadgesParent);
  type.field("createIndex", &CharacterCreatorCanvas::createIndex);
  type.op("SelectCreateCharacter", &CharacterCreatorCanvas::SelectCreateCharacter);
  type.op("CreateCharacter", &CharacterCreatorCanvas::CreateCharacter);
  type.op("RemoveCharacter", &CharacterCreatorCanvas::RemoveCharacter);
  type.routine("LoadCharacters", &CharacterCreatorCanvas::LoadCharacters);
}

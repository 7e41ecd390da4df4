#include "kit/PlayerSave.h"

#include <cstdio>
#include <random>

#include "game/GameManager.h"
#include "game/Halvik.h"
#include "kit/CharacterInventory.h"
#include "kit/CharacterSystem.h"
#include "platform/core/World.h"
#include "platform/services/Log.h"
#include "platform/services/SettingsStore.h"

namespace {

// The user ID tells devices apart, so it comes from the system's entropy and not from the
// game's seeded generator (every device runs with the same default seed).
std::string makeUserId() {
  std::random_device entropy;
  const uint64_t v = (static_cast<uint64_t>(entropy()) << 32) ^ entropy();
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
  return text;
}

std::string hpKey(const std::string& key) { return key + ".hp"; }
std::string inventoryKey(const std::string& key) { return key + ".inventory"; }
std::string axisKey(const std::string& key, char axis) { return key + ".position." + axis; }

}  // namespace

std::string PlayerSave::UserID() {
  engine::SettingsStore& store = world().settings();
  std::string id = store.getString(kUserIdKey);
  if (id.empty()) {
    id = makeUserId();
    store.setString(kUserIdKey, id);
  }
  return id;
}

void PlayerSave::start() {
  if (GameManager* gm = Halvik::gameManager.get()) gm->UserID = UserID();
}

std::string PlayerSave::SaveKey(const std::string& userID, const std::string& scene, const std::string& characterKey,
                                const std::string& userName) {
  return userID + "_" + scene + "_" + characterKey + "_" + userName;
}

std::string PlayerSave::keyOf(const CharacterSystem& character) const {
  if (!character.SaveKey.empty()) return character.SaveKey;
  // A character adopted rather than spawned: the same key the player manager would have built.
  return SaveKey(character.UserID, world().scenes().activeScene().name, character.CharacterKey, character.UserName);
}

void PlayerSave::InstantiateCharacter(CharacterSystem& character, const std::string& saveKey) {
  character.SaveKey = saveKey;
  const engine::SettingsStore& store = world().settings();
  // A save with no hit points left is a death that was saved before it was noticed; restoring
  // it would kill every new character on arrival.
  if (store.hasKey(hpKey(saveKey)) && store.getInt(hpKey(saveKey)) > 0) {
    character.HP = store.getInt(hpKey(saveKey));
    if (store.hasKey(axisKey(saveKey, 'x'))) {
      const engine::Vector3 p(store.getFloat(axisKey(saveKey, 'x')), store.getFloat(axisKey(saveKey, 'y')),
                              store.getFloat(axisKey(saveKey, 'z')));
      character.transform().setPosition(p);
    }
    engine::Log::info("Restore character : " + saveKey);
  }
  RestoreInventory(character, saveKey);
  character.InitializeData();
}

void PlayerSave::SavePlayer(CharacterSystem& character) {
  if (!character.isAlive || character.HP <= 0 || character.gameObject().isDestroyPending()) return;
  const std::string key = keyOf(character);
  engine::SettingsStore& store = world().settings();
  const engine::Vector3 p = character.transform().position();
  store.setInt(hpKey(key), character.HP);
  store.setFloat(axisKey(key, 'x'), p.x);
  store.setFloat(axisKey(key, 'y'), p.y);
  store.setFloat(axisKey(key, 'z'), p.z);
}

void PlayerSave::DeleteSave(CharacterSystem& character) {
  ForgetPosition(character);
  world().settings().deleteKey(inventoryKey(keyOf(character)));
}

void PlayerSave::ForgetPosition(CharacterSystem& character) {
  const std::string key = keyOf(character);
  engine::SettingsStore& store = world().settings();
  store.deleteKey(hpKey(key));
  for (char axis : {'x', 'y', 'z'}) store.deleteKey(axisKey(key, axis));
}

void PlayerSave::SaveInventory(CharacterSystem& character) {
  CharacterInventory* inventory = character.inventory.get();
  if (!inventory || !character.isAlive || character.HP <= 0) return;
  world().settings().setString(inventoryKey(keyOf(character)), inventory->GetItemDataText());
}

void PlayerSave::RestoreInventory(CharacterSystem& character, const std::string& saveKey) {
  CharacterInventory* inventory = character.inventory.get();
  const engine::SettingsStore& store = world().settings();
  if (!inventory || !store.hasKey(inventoryKey(saveKey))) return;
  inventory->restored = true;
  std::string why;
  if (!inventory->SetItemDataText(store.getString(inventoryKey(saveKey)), why)) {
    engine::Log::warning("Inventory of " + saveKey + " is damaged (" + why +
                         "); the character starts with an empty inventory");
    return;
  }
  // Only when the level has just loaded: a character respawned later in the same play leaves
  // what still lies about alone (it was never taken).
  if (world().isLoading()) inventory->ClaimSceneCopies();
}

HALVIK_COMPONENT(PlayerSave) {}

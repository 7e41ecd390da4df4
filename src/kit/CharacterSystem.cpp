#include "kit/CharacterSystem.h"

#include "game/GameManager.h"
#include "game/Halvik.h"
#include "kit/PlayerSave.h"
#include "platform/core/GameObject.h"

void CharacterSystem::ReceivePlayerInfo(const std::string& id, const std::string& team,
                                        const std::string& characterKey, const std::string& userName,
                                        const std::string& userID) {
  ID = id;
  Team = team;
  CharacterKey = characterKey;
  UserName = userName;
  UserID = userID;
}

void CharacterSystem::OnThisThingDead() {
  // Asked directly rather than through IsMine, which the frame of death has not refreshed yet.
  GameManager* gm = Halvik::gameManager.get();
  if (!gm || gm->PlayerID != ID) return;
  if (PlayerSave* save = Halvik::playerSave.get()) save->DeleteSave(*this);
}

void CharacterSystem::awake() {
  if (!inventory) inventory = gameObject().getComponent<CharacterInventory>();
}

void CharacterSystem::update() { DamageUpdate(); }

HALVIK_COMPONENT(CharacterSystem) {
  type.inherits<DamageManager>();
  type.field("CharacterKey", &CharacterSystem::CharacterKey);
  type.field("inventory", &CharacterSystem::inventory);
  type.field("SaveKey", &CharacterSystem::SaveKey);
  type.field("DamageSound", &CharacterSystem::DamageSound);
  type.op("OnThisThingDead", &CharacterSystem::OnThisThingDead);
}

/*
 * Turns a ray into messages on the objects it meets, and ties a character's identity to its saved
 * state. Interactive and Checking both take their list from InteractionTargets, so with the same
 * ray and scene they address the same objects. The ID stored by ReceivePlayerInfo is what
 * OnThisThingDead compares later, so it has to arrive before death for the save to be deleted.
 */
#include "kit/CharacterSystem.h"

#include "game/GameManager.h"
#include "game/Halvik.h"
#include "kit/PlayerSave.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"

#include <algorithm>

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
  // Deaths of characters with another ID end here and leave the local player's save alone.
  if (!gm || gm->PlayerID != ID) return;
  if (PlayerSave* save = Halvik::playerSave.get()) save->DeleteSave(*this);
}

std::vector<engine::GameObject*> CharacterSystem::InteractionTargets(engine::Vector3 origin,
                                                                    engine::Vector3 direction) {
  std::vector<engine::GameObject*> out;
  // A direction shorter than about 1e-6 (1e-12 squared) has no usable heading to normalize, so it
  // yields an empty list.
  if (direction.sqrMagnitude() < 1e-12f) return out;
  const auto hits = engine::Physics::raycastAll(world(), origin, direction.normalized(), kInteractDistance,
                                                InteractLayers, engine::TriggerQuery::Collide);
  engine::Transform& self = transform();
  for (const engine::RaycastHit& hit : hits) {
    engine::GameObject* o = hit.gameObject.get();
    if (!o) continue;
    engine::Transform& t = o->transform();
    if (&t == &self || t.isChildOf(self)) continue;  // the character's own body and rig
    // An object with several colliders can be hit more than once; the search keeps its first place
    // in the list.
    if (std::find(out.begin(), out.end(), o) == out.end()) out.push_back(o);
    // Tested after the push, so the wall itself is included: an item at 1 m, a wall at 2 m and an
    // item at 2.5 m give the first two.
    if (WallLayers.contains(o->layer())) break;
  }
  return out;
}

void CharacterSystem::Interactive(engine::Vector3 origin, engine::Vector3 direction) {
  const engine::Ref<CharacterSystem> self(this);
  for (engine::GameObject* o : InteractionTargets(origin, direction)) {
    // A receiver may destroy this character or another target; handles say what is left.
    if (!self) return;
    o->sendMessage("Pickup", engine::Value(static_cast<engine::Component*>(this)));
  }
}

void CharacterSystem::Checking(engine::Vector3 origin, engine::Vector3 direction) {
  for (engine::GameObject* o : InteractionTargets(origin, direction)) o->sendMessage("GetInfo");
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
  type.field("InteractLayers", &CharacterSystem::InteractLayers);
  type.field("WallLayers", &CharacterSystem::WallLayers);
  type.field("DamageSound", &CharacterSystem::DamageSound);
  type.op("OnThisThingDead", &CharacterSystem::OnThisThingDead);
}

#pragma once
// CharacterSystem: the kit's character — the player's, a human's or an animal's. It is a
// DamageManager (hit points, death, dead replacement, IsMine) that also carries the identity the
// player manager hands it at spawn, its character key and its inventory.
//
// Engine moments: wake (finds its inventory), per-frame (DamageUpdate), plus the DamageManager's.
// Messages: answers "OnThisThingDead": the local player's character forgets its saved state, so
// the next character starts afresh at a spawner instead of dying again where this one died.
// Sends "GetInfo" (Checking) and "Pickup" with itself (Interactive) along the interaction ray.
// Routines: none.
//
// The interaction ray: kInteractDistance (3 m) from the given origin (the first-person camera)
// along the given direction. It sees every collider on InteractLayers (default: every layer but
// "Ignore Raycast"), trigger volumes included, so pickup zones and door triggers answer; the
// character's own colliders are skipped. Hits are taken nearest first and each hit object gets the
// message once; the walk ends at the first hit on WallLayers (the template sets "Level", the
// layer of the house's walls, floors and ceilings): that object still gets the message, nothing
// behind it does. No receiver is required.
#include <string>
#include <vector>

#include "damage/DamageManager.h"
#include "kit/CharacterInventory.h"
#include "platform/core/Ref.h"
#include "platform/math/LayerMask.h"
#include "platform/math/Vector.h"

class CharacterSystem : public DamageManager {
 public:
  std::string CharacterKey;                  // default "": key of the saved character this one plays
  engine::Ref<CharacterInventory> inventory;  // default: the CharacterInventory on this object
  std::string SaveKey;                       // default "": the player-save key it was restored from
  engine::LayerMask InteractLayers = engine::LayerMask::defaultQuery();  // what the interaction ray sees
  engine::LayerMask WallLayers;  // default none: layers that end the interaction ray's walk

  static constexpr float kInteractDistance = 3.0f;  // metres: arm's length of the interaction ray
  std::vector<engine::AudioClipPtr> DamageSound;  // attack sounds; equipment in use hands over its own

  /// Stores the identity: ID, Team, CharacterKey, UserName and UserID.
  void ReceivePlayerInfo(const std::string& id, const std::string& team, const std::string& characterKey,
                         const std::string& userName, const std::string& userID);
  void OnThisThingDead();
  /// Sends "Pickup" (with this character) to what the interaction ray meets.
  void Interactive(engine::Vector3 origin, engine::Vector3 direction);
  /// Sends "GetInfo" to what the interaction ray meets.
  void Checking(engine::Vector3 origin, engine::Vector3 direction);
  /// The objects the interaction ray reaches, nearest first (what both of the above message).
  std::vector<engine::GameObject*> InteractionTargets(engine::Vector3 origin, engine::Vector3 direction);

  void awake() override;
  void update() override;
};

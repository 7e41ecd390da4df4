#pragma once
// CharacterSystem: the kit's character — the player's, a human's or an animal's. It is a
// DamageManager (hit points, death, dead replacement, IsMine) that also carries the identity the
// player manager hands it at spawn, its character key and its inventory.
//
// Engine moments: wake (finds its inventory), per-frame (DamageUpdate), plus the DamageManager's.
// Messages: answers "OnThisThingDead": the local player's character forgets its saved state, so
// the next character starts afresh at a spawner instead of dying again where this one died.
// Routines: none.
#include <string>
#include <vector>

#include "damage/DamageManager.h"
#include "kit/CharacterInventory.h"
#include "platform/core/Ref.h"

class CharacterSystem : public DamageManager {
 public:
  std::string CharacterKey;                  // default "": key of the saved character this one plays
  engine::Ref<CharacterInventory> inventory;  // default: the CharacterInventory on this object
  std::string SaveKey;                       // default "": the player-save key it was restored from
  std::vector<engine::AudioClipPtr> DamageSound;  // attack sounds; equipment in use hands over its own

  /// Stores the identity: ID, Team, CharacterKey, UserName and UserID.
  void ReceivePlayerInfo(const std::string& id, const std::string& team, const std::string& characterKey,
                         const std::string& userName, const std::string& userID);
  void OnThisThingDead();

  void awake() override;
  void update() override;
};

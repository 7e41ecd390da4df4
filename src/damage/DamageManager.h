#pragma once
// DamageManager: hit points and armour of anything that can be hurt (every character through the
// kit's CharacterSystem, treasure boxes). It takes hits that name the attacker's ID and team,
// applies the friendly-fire rule, plays a pain sound, notices death exactly once, tells the other
// components of its object, and then removes the object or lets it fall as a loose body. Whenever
// its object is destroyed, for whatever reason, it can leave a dead replacement posed limb by limb
// like the object it replaces. Every frame it also works out whether it belongs to the local
// player (IsMine).
//
// Engine moments: start (finds the pain-sound source), per-frame (DamageUpdate; the kit's
// character runs it from its own per-frame step instead), destroy (dead replacement), application
// quit (no replacements from then on).
// Messages: sends "OnThisThingDead" (no argument, no receiver required) to its own object at
// death; answers "DirectDamage" (DamagePackage).
// Routines: none.
#include <string>
#include <vector>

#include "damage/DamagePackage.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/math/Vector.h"

class DamageManager : public engine::Component {
 public:
  /// Layer a body that died with PhysicsDie is moved to: the project's "dead bodies" layer, so
  /// that queries and collision rules can tell the remains of a character from the living.
  static constexpr int kDeadBodyLayer = 8;

  int HP = 100;                                 // current hit points; may go below 0
  int HPmax = 100;                              // ceiling of HP while alive
  int Armor = 0;                                // armour points; kept at or below Armormax, never reduces damage
  int Armormax = 100;                           // ceiling of Armor while alive
  engine::Ref<engine::GameObject> DeadReplacement;  // template left behind on destruction; default none
  float DeadReplaceLifeTime = 180.0f;           // seconds the replacement lives when `time` is set
  bool isAlive = true;                          // cleared once, at death
  std::vector<engine::AudioClipPtr> SoundPain;  // one is played at random on each hit; default none
  engine::Ref<engine::AudioSource> Audiosource;  // the pain sounds' source on this object, found at start
  bool dieByLifeTime = false;                   // not read here
  bool spectreThis = false;                     // not read here
  std::string Team;                             // own team; "" for none
  std::string ID;                               // own ID (the local player's is the game manager's PlayerID)
  std::string UserID;                           // user ID of the owning player
  std::string UserName;                         // user name of the owning player
  std::string LastHitByID;                      // attacker ID of the last hit
  bool IsMine = false;                          // true while this is the local player's; recomputed every frame
  bool initialized = false;                     // set once saved data has been applied
  engine::Vector3 directionHit;                 // direction of the last hit; default zero
  bool ShowTextWhenDead = true;                 // not read here
  bool time = false;                            // true: the replacement is destroyed after DeadReplaceLifeTime
  bool PhysicsDie = false;                      // true: death turns the object into a physical body
  bool isQuitting = false;                      // set when the application quits

  /// The public entry for every hit. A counted hit runs applyDamage as its second step, so it
  /// costs twice its damage (30 damage: 60 hit points). Negative damage heals (up to HPmax).
  void ApplyDamage(int damage, engine::Vector3 direction, const std::string& attackerID, const std::string& team);
  /// Applies a package; its damage passes through a 32-bit float on the way.
  void DirectDamage(DamagePackage pack);
  /// Per-frame bookkeeping: clamping and the death check while alive, IsMine always.
  void DamageUpdate();
  /// The death step: "OnThisThingDead", then destruction or (PhysicsDie) a loose body on layer 8.
  void OnDead();
  /// Poses dst and, by matching names, its children like src; dst's rigid bodies get directionHit
  /// as an instant change of velocity.
  void CopyTransformsRecurse(const engine::Transform& src, engine::GameObject& dst);
  void InitializeData();
  /// Logs "initialize character: <object> hp:<hp>", then marks the data applied and sets HP.
  void initializeData(int hp);
  void UpdateData();
  void updateData(const std::string& id, const std::string& team, int hp);

  void start() override;
  void update() override;
  void onDestroy() override;
  void onApplicationQuit() override;

 private:
  void applyDamage(int damage, engine::Vector3 direction, const std::string& attackerID, const std::string& team);
  bool hitCounts(const std::string& team) const;
  void playPainSound();
};

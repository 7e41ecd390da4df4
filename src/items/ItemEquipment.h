#pragma once
// Equipment: what the character kit attaches to a point of the character's body when the
// player uses an item (its ItemEquip template). ItemEquipment is the base with one action,
// which the kit runs each time the character attacks; ItemWeaponEquipment plays a shot sound
// and shows a muzzle flash; ItemToggleEquipment switches a scene object on or off (a torch).
// ItemSticker marks a point of the character model where equipment of one kind goes.
//
// ItemEquipment, ItemSticker engine moments: none.
// ItemWeaponEquipment, ItemToggleEquipment engine moments: start (finds the audio source on
// their object and the character at the root of their hierarchy, and hands the character their
// attack sounds).
// Messages: none. Routines: none (the muzzle flash is destroyed with a delayed destroy).
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/math/Vector.h"

class CharacterSystem;

enum class EquipType : int32_t { None = 0, Weapon = 1, Head = 2, Armor = 3, BackPack = 4, Foot = 5, FPSItemView = 6 };

HALVIK_ENUM(EquipType, {{"None", EquipType::None},
                        {"Weapon", EquipType::Weapon},
                        {"Head", EquipType::Head},
                        {"Armor", EquipType::Armor},
                        {"BackPack", EquipType::BackPack},
                        {"Foot", EquipType::Foot},
                        {"FPSItemView", EquipType::FPSItemView}})

class ItemEquipment : public engine::Component {
 public:
  EquipType itemType = EquipType::None;  // which kind of point it goes to

  /// Runs once per attack of the carrying character; nothing in the base.
  virtual void Action() {}
};

class ItemWeaponEquipment : public ItemEquipment {
 public:
  engine::Ref<CharacterSystem> character;             // the character carrying it, found at start
  engine::Ref<engine::GameObject> MuzzleFX;           // flash template; default none
  engine::Ref<engine::AudioSource> audioSource;       // the source on this object, found at start
  engine::AudioClipPtr SoundFire;                     // default none
  std::vector<engine::AudioClipPtr> DamageSound;      // the character's attack sounds while carried

  /// The shot sound on the own source (when it is enabled), then a flash at the equipment that
  /// lives 2 seconds.
  void Action() override;
  void start() override;

  static constexpr float kMuzzleLifeTime = 2.0f;  // seconds
};

class ItemToggleEquipment : public ItemEquipment {
 public:
  engine::Ref<CharacterSystem> character;          // found at start
  engine::Ref<engine::GameObject> ItemToggle;      // the object switched; default none
  bool IsActive = false;                           // the state every action gives ItemToggle
  engine::Ref<engine::AudioSource> audioSource;    // found at start
  engine::AudioClipPtr SoundFire;                  // default none
  std::vector<engine::AudioClipPtr> DamageSound;   // the character's attack sounds while carried

  /// The shot sound as the weapon's, then ItemToggle's active state := IsActive.
  void Action() override;
  void start() override;
};

class ItemSticker : public engine::Component {
 public:
  EquipType equipType = EquipType::None;  // the kind of equipment this point takes
  bool Primary = false;                   // the preferred point of its kind
  int ItemIndex = 0;                      // catalogue index of the item attached here
  engine::Vector3 RotationOffset;         // degrees, added to the point's own Euler angles
};

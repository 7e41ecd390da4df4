#pragma once
// ItemSpawner: keeps up to ItemMax items alive inside a box-shaped area (its own transform: the
// position is the centre, local scale x and z the width and depth in metres). It drops a random
// item of its list on the ground at a whole-metre point of the area; whenever the area falls
// below its quota it waits timeSpawn seconds, counted from that moment, and drops the next.
// A dropped item settles to FixedRotation one second after it appears. Dropped items keep their
// own shape: they are not put under the spawner, whose scale is the area's size.
// TreasureBox: a breakable box (a DamageManager) that drops one random item of its list on the
// ground below it when it dies.
//
// ItemSpawner engine moments: start (first drop when SpawnOnStart), per-frame (the quota watch),
// editor helper shapes (none in this engine).
// TreasureBox engine moments: those of DamageManager.
// Messages: TreasureBox answers "OnThisThingDead".
// Routines: ItemSpawner "SpawnWithDelayRoutine" (creates the item, settles it a second later).
#include <vector>

#include "damage/DamageManager.h"
#include "items/ItemData.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/math/Vector.h"

class ItemSpawner : public engine::Component {
 public:
  bool SpawnOnStart = true;                           // drop one item at start
  float timeSpawn = 120.0f;                           // seconds before each further drop
  std::vector<engine::Ref<ItemData>> Item;            // item templates to choose from; default none
  int ItemMax = 3;                                    // dropped items alive at once, at most
  engine::Vector3 Offset{0, 0.1f, 0};                 // added to the ground point
  engine::Vector3 FixedRotation;                      // Euler degrees a dropped item gets after 1 s
  float timeTemp = 0.0f;                              // game time of the last drop or of falling below quota
  std::vector<engine::Ref<engine::GameObject>> itemList;  // every item dropped; destroyed ones stay
  bool full = false;                                  // the quota was reached last frame
  int ObjectsNumber = 0;                              // entries of itemList that still exist

  static constexpr float kSettleDelay = 1.0f;         // seconds before FixedRotation applies
  static constexpr float kGroundProbe = 1000.0f;      // metres

  /// One drop attempt (nothing while the quota is reached; the countdown restarts in any case).
  void Spawn();
  void ObjectExistCheck();
  /// The ground point below position plus Offset, or position when there is no ground.
  engine::Vector3 DetectGround(engine::Vector3 position);
  engine::Routine SpawnWithDelayRoutine(engine::Ref<engine::GameObject> templ, engine::Vector3 position);

  void start() override;
  void update() override;
};

class TreasureBox : public DamageManager {
 public:
  std::vector<engine::Ref<ItemData>> Item;  // loot templates; default none
  engine::Vector3 Offset{0, 0.1f, 0};       // added to the ground point

  /// One random item of the list on the ground below the box.
  void Spawn();
  /// The ground below position, the box itself left out (it is still there when it dies, and
  /// the loot must not float once it is gone), plus Offset; position itself when there is none.
  engine::Vector3 DetectGround(engine::Vector3 position);
  void OnThisThingDead();
};

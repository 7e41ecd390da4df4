/*
 * Places random items on the ground, either on a timer with a quota or once when a box breaks. The
 * spawner recounts its living items every frame, and a drop picks a template, finds the ground,
 * then hands both to a routine that creates the item and straightens it later. The quota flag and
 * the stored time together decide when the next drop is due. The box creates its loot directly,
 * with no count or delay.
 */
#include "items/ItemSpawner.h"

#include <cmath>

#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/Random.h"

namespace {

// A wild scale in a scene must not overflow the whole-metre offset.
constexpr float kMaxHalfExtent = 1.0e6f;

// A scale of 5 gives 2.5, cut to 2, and the integer range leaves out its upper end, so the offset
// is -2 to 1. The sign of the scale does not matter, and fmin turns a NaN into the cap, which
// keeps the cast defined.
int areaOffset(float scale) {
  const int half = static_cast<int>(std::fmin(std::fabs(scale) * 0.5f, kMaxHalfExtent));
  return engine::Random::range(-half, half);
}

}  // namespace

void ItemSpawner::start() {
  if (SpawnOnStart) Spawn();
}

void ItemSpawner::ObjectExistCheck() {
  int n = 0;
  // Items waiting for destruction are left out, so one just picked up frees its place at once.
  for (const engine::Ref<engine::GameObject>& o : itemList)
    if (o && !o->isDestroyPending()) ++n;
  ObjectsNumber = n;
}

engine::Vector3 ItemSpawner::DetectGround(engine::Vector3 position) {
  engine::RaycastHit hit;
  if (engine::Physics::raycast(world(), position, engine::Vector3::down(), hit, kGroundProbe, engine::LayerMask::everything()))
    return hit.point + Offset;
  return position;
}

void ItemSpawner::Spawn() {
  ObjectExistCheck();
  if (ObjectsNumber >= ItemMax) return;
  if (!Item.empty()) {
    const int pick = engine::Random::range(0, static_cast<int>(Item.size()));
    const engine::Vector3 scale = transform().localScale();
    const int dx = areaOffset(scale.x);
    const int dz = areaOffset(scale.z);
    const engine::Vector3 p = transform().position() + engine::Vector3(static_cast<float>(dx), 0, static_cast<float>(dz));
    ItemData* item = Item[static_cast<size_t>(pick)].get();
    if (item) startRoutine(SpawnWithDelayRoutine(&item->gameObject(), DetectGround(p)));
  }
  timeTemp = static_cast<float>(world().time().time);
}

engine::Routine ItemSpawner::SpawnWithDelayRoutine(engine::Ref<engine::GameObject> templ, engine::Vector3 position) {
  engine::GameObject* t = templ.get();
  if (!t) co_return;
  engine::Ref<engine::GameObject> made = &world().instantiate(*t, position, engine::Quaternion::identity());
  // Recorded before the wait, so the item counts towards the quota while it is still settling.
  itemList.push_back(made);
  co_await engine::wait::seconds(kSettleDelay);
  // The item may have been picked up during the wait, so it is looked up again through its
  // reference.
  engine::GameObject* o = made.get();
  if (!o || o->isDestroyPending()) co_return;
  o->transform().setLocalEulerAngles(FixedRotation);
  // Without this, leftover spin would turn the item away from the rotation just set.
  if (engine::Rigidbody* body = o->getComponent<engine::Rigidbody>()) body->setAngularVelocity({});
}

void ItemSpawner::update() {
  ObjectExistCheck();
  if (ObjectsNumber < ItemMax) {
    const float now = static_cast<float>(world().time().time);
    if (full) {
      // Restarts the countdown on the first frame below the quota. If an item goes at 300 s and
      // timeSpawn is 120, the next drop comes just after 420 s; counting from an old drop at 100 s
      // would replace it immediately.
      timeTemp = now;
      full = false;
    }
    if (now > timeTemp + timeSpawn) {
      Spawn();
      timeTemp = now;
    }
  } else {
    full = true;
  }
}

engine::Vector3 TreasureBox::DetectGround(engine::Vector3 position) {
  for (const engine::RaycastHit& hit : engine::Physics::raycastAll(world(), position, engine::Vector3::down(), 1000.0f,
                                                                  engine::LayerMask::everything())) {
    engine::GameObject* o = hit.gameObject.get();
    // Colliders on child objects count as part of the box too.
    if (o && (o == &gameObject() || o->transform().isChildOf(transform()))) continue;
    return hit.point + Offset;
  }
  return position;
}

void TreasureBox::Spawn() {
  if (Item.empty()) return;
  ItemData* item = Item[static_cast<size_t>(engine::Random::range(0, static_cast<int>(Item.size())))].get();
  if (!item) return;
  // The ray starts above the pivot, which may sit level with the floor. With the floor and the box
  // at height 0 and the default Offset, loot lands at 0.1.
  const engine::Vector3 p = transform().position() + engine::Vector3::up();
  world().instantiate(item->gameObject(), DetectGround(p), engine::Quaternion::identity());
}

void TreasureBox::OnThisThingDead() { Spawn(); }

HALVIK_COMPONENT(ItemSpawner) {
  type.field("SpawnOnStart", &ItemSpawner::SpawnOnStart);
  type.field("timeSpawn", &ItemSpawner::timeSpawn);
  type.field("Item", &ItemSpawner::Item);
  type.field("ItemMax", &ItemSpawner::ItemMax);
  type.field("Offset", &ItemSpawner::Offset);
  type.field("FixedRotation", &ItemSpawner::FixedRotation);
  type.field("timeTemp", &ItemSpawner::timeTemp);
  type.field("itemList", &ItemSpawner::itemList);
  type.field("full", &ItemSpawner::full);
  // Recomputed from itemList before each use, so a value set in the scene does not last.
  type.field("ObjectsNumber", &ItemSpawner::ObjectsNumber);
  type.op("Spawn", &ItemSpawner::Spawn);
}

HALVIK_COMPONENT(TreasureBox) {
  type.inherits<DamageManager>();
  type.field("Item", &TreasureBox::Item);
  type.field("Offset", &TreasureBox::Offset);
  type.op("OnThisThingDead", &TreasureBox::OnThisThingDead);
}

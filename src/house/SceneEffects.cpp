/*
 * Holds small independent scripts that each change one thing on their own object, or at its
 * position, after a delay or on every frame. The delayed ones start a routine from start and act
 * when its wait ends; CooldownEnter counts physics steps instead. They share no state, so each can
 * be changed alone.
 */
#include "house/SceneEffects.h"

#include "house/HouseLookups.h"
#include "platform/core/World.h"
#include "platform/render/Renderer.h"
#include "platform/services/Log.h"

namespace wait = engine::wait;

// ---- CooldownEnter --------------------------------------------------------------------------

namespace {
// Physics steps are not exact in binary (fifty 0.02 s steps do not sum to exactly 1 s), so a
// count that equals maxsec within this much has not passed it yet.
constexpr float kStepRounding = 1e-4f;
}  // namespace

// The collider goes off here and fixedUpdate turns it on again. sec is not reset, so a value set
// in the scene counts as time already passed.
void CooldownEnter::start() {
  col = gameObject().getComponent<engine::Collider>();
  if (col) col->setEnabled(false);
}

void CooldownEnter::fixedUpdate() {
  sec += world().time().fixedDeltaTime;
  // With maxsec 1 and 0.02 s steps, the 50th step only equals the limit and the 51st enables the
  // collider. After that it is enabled again on every step, so other code cannot keep it off while
  // this component runs.
  if (sec > maxsec + kStepRounding && col) col->setEnabled(true);
}

HALVIK_COMPONENT(CooldownEnter) {
  type.field("maxsec", &CooldownEnter::maxsec);
  type.field("sec", &CooldownEnter::sec);
  type.field("col", &CooldownEnter::col);
}

// ---- LightDistanceControl -------------------------------------------------------------------

void LightDistanceControl::update() {
  // Looked up every frame, so the light follows a replacement character without being told. With
  // none found, the light and player keep their last values.
  engine::GameObject* character = house::findLocalCharacter(world());
  if (!character) return;
  player = character;
  lightSource = gameObject().getComponent<engine::Light>();
  if (!lightSource) return;
  const float d = engine::Vector3::distance(lightSource->transform().position(), character->transform().position());
  lightSource->setEnabled(d <= maxDistance);
}

HALVIK_COMPONENT(LightDistanceControl) {
  type.field("lightSource", &LightDistanceControl::lightSource);
  type.field("player", &LightDistanceControl::player);
  type.field("maxDistance", &LightDistanceControl::maxDistance);
}

// ---- Rotation -------------------------------------------------------------------------------

void Rotation::update() { transform().rotate(Axis * world().time().deltaTime); }

HALVIK_COMPONENT(Rotation) { type.field("Axis", &Rotation::Axis); }

// ---- spawnHeightOffset ----------------------------------------------------------------------

void spawnHeightOffset::start() {
  // Added once to the world position: an object placed at height 3 with the default offset ends up
  // at 2.
  engine::Vector3 p = transform().position();
  p.y += offset;
  transform().setPosition(p);
}

HALVIK_COMPONENT(spawnHeightOffset) { type.field("offset", &spawnHeightOffset::offset); }

// ---- quickDisable ---------------------------------------------------------------------------

void quickDisable::start() { startRoutine("disable"); }

engine::Routine quickDisable::disable() {
  // The renderer is looked up after the wait, so one added or removed in the meantime is
  // respected. The routine is started by name, which has to match the name registered below.
  co_await wait::seconds(0.5f);
  if (auto* r = gameObject().getComponent<engine::Renderer>()) r->setEnabled(false);
}

HALVIK_COMPONENT(quickDisable) { type.routine("disable", &quickDisable::disable); }

// ---- selfDestruct ---------------------------------------------------------------------------

void selfDestruct::start() { startRoutine("destroyMe", destroyTime); }

engine::Routine selfDestruct::destroyMe(float delay) {
  // The delay was passed in by start, so changing destroyTime afterwards does not move the
  // removal.
  co_await wait::seconds(delay);
  world().destroy(gameObject());
}

HALVIK_COMPONENT(selfDestruct) {
  type.field("destroyTime", &selfDestruct::destroyTime);
  type.routine("destroyMe", &selfDestruct::destroyMe);
}

// ---- Objectiv -------------------------------------------------------------------------------

void Objectiv::start() { startRoutine(pulse()); }

void Objectiv::Repeat() { startRoutine(pulse()); }

engine::Routine Objectiv::pulse() {
  // Each pulse ends by starting the next, which makes an endless chain. Repeat adds a second chain
  // beside the first, so two instances then appear in every 2 seconds.
  co_await wait::seconds(2.0f);
  if (block) {
    engine::GameObject& shown = world().instantiate(*block, transform().position(), engine::Quaternion::identity());
    // Removal takes effect at the end of the frame, which is why the instance is still there for
    // one frame.
    world().destroy(shown);
  }
  engine::Log::info("ASD");
  startRoutine(pulse());
}

HALVIK_COMPONENT(Objectiv) {
  type.field("block", &Objectiv::block);
  type.op("Repeat", &Objectiv::Repeat);
}

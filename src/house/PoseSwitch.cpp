/*
 * Swaps the neighbour between its ordinary and resting looks, and times the television zone, from
 * physics reports. In the switchers onTriggerStay raises signal and the next fixedUpdate consumes
 * it, so a new report has to arrive in each step to hold the zone look. The hooks zoneShown and
 * ordinaryShown let the bed variant add sound without repeating that logic. The television zone
 * instead adds up calm steps in two sums, and its fixedUpdate takes the blocker off during a
 * chase.
 */
#include "house/PoseSwitch.h"

#include "house/HouseLookups.h"
#include "platform/core/World.h"
#include "platform/services/Log.h"

// ---- Neighborswitch -------------------------------------------------------------------------

std::array<Neighborswitch::Skin*, 6> Neighborswitch::zoneSet() {
  // Pointers to the members themselves, so that start can fill the slots through this array as
  // well as show read them. The order matters: start pairs it with the names by index.
  return {&modelactive2, &modelactive3, &modelactive4, &modelactive5, &modelactive6, &modelactive7};
}

std::array<Neighborswitch::Skin*, 10> Neighborswitch::ordinarySet() {
  return {&skin1, &skin2, &skin3, &skin4, &skin5, &skin6, &skin7, &skin8, &skin9, &skin10};
}

void Neighborswitch::start() {
  const std::array<const std::string*, 6> names{&activeskin,  &activeskin2, &activeskin3,
                                                &activeskin4, &activeskin5, &activeskin6};
  const auto slots = zoneSet();
  // Names and slots are shifted by one: activeskin fills modelactive2, and activeskin6 fills
  // modelactive7. A name that finds nothing leaves its slot as the scene set it, while a found
  // object without a skinned renderer empties it.
  for (size_t i = 0; i < names.size(); ++i) {
    engine::GameObject* part = world().find(*names[i]);
    if (!part) continue;
    modelactive = part;
    *slots[i] = part->getComponent<engine::SkinnedMeshRenderer>();
  }
}

// Switches both sets in one call, so that filled slots of the two are not left enabled together.
void Neighborswitch::show(bool zone) {
  for (Skin* s : ordinarySet())
    if (*s) (*s)->setEnabled(!zone);
  for (Skin* s : zoneSet())
    if (*s) (*s)->setEnabled(zone);
}

void Neighborswitch::onTriggerStay(engine::Collider& other) {
  // A missing marker counts as calm here, because showsColor returns false for it. During a chase
  // this return leaves signal unraised, which is what lets fixedUpdate bring the ordinary set
  // back.
  if (house::showsColor(Marker.get(), Active)) return;
  if (other.gameObject().name() != zonaname) return;
  show(true);
  zoneShown();
  signal = true;
}

void Neighborswitch::fixedUpdate() {
  // If the last report comes in step 10, step 11 still finds signal raised and clears it, and step
  // 12 shows the ordinary set. Clearing it before the step's stay reports is what makes a missing
  // report noticeable.
  if (!signal) {
    show(false);
    ordinaryShown();
  }
  signal = false;
}

HALVIK_COMPONENT(Neighborswitch) {
  using N = Neighborswitch;
  type.field("Marker", &N::Marker);
  type.field("Active", &N::Active);
  type.field("signal", &N::signal);
  type.field("zonaname", &N::zonaname);
  type.field("activeskin", &N::activeskin);
  type.field("activeskin2", &N::activeskin2);
  type.field("activeskin3", &N::activeskin3);
  type.field("activeskin4", &N::activeskin4);
  type.field("activeskin5", &N::activeskin5);
  type.field("activeskin6", &N::activeskin6);
  type.field("modelactive", &N::modelactive);
  type.field("modelactive2", &N::modelactive2);
  type.field("modelactive3", &N::modelactive3);
  type.field("modelactive4", &N::modelactive4);
  type.field("modelactive5", &N::modelactive5);
  type.field("modelactive6", &N::modelactive6);
  type.field("modelactive7", &N::modelactive7);
  type.field("skin1", &N::skin1);
  type.field("skin2", &N::skin2);
  type.field("skin3", &N::skin3);
  type.field("skin4", &N::skin4);
  type.field("skin5", &N::skin5);
  type.field("skin6", &N::skin6);
  type.field("skin7", &N::skin7);
  type.field("skin8", &N::skin8);
  type.field("skin9", &N::skin9);
  type.field("skin10", &N::skin10);
}

// ---- Neighborswitchbed ----------------------------------------------------------------------

void Neighborswitchbed::start() {
  // The override replaces the base start, so without this call the zone slots would not be looked
  // up by name. An empty soundname keeps a soundmaster set in the scene.
  Neighborswitch::start();
  if (soundname.empty()) return;
  if (engine::GameObject* source = world().find(soundname)) soundmaster = source->getComponent<engine::AudioSource>();
}

// Runs with every accepted stay report, not just on entry; setting mute again to the same value
// changes nothing.
void Neighborswitchbed::zoneShown() {
  if (soundmaster) soundmaster->mute = false;
}

void Neighborswitchbed::ordinaryShown() {
  if (soundmaster) soundmaster->mute = true;
}

HALVIK_COMPONENT(Neighborswitchbed) {
  type.inherits<Neighborswitch>();
  type.field("soundname", &Neighborswitchbed::soundname);
  type.field("soundmaster", &Neighborswitchbed::soundmaster);
}

// ---- TvZoneFixed ----------------------------------------------------------------------------

namespace {
constexpr const char* kNeighbourBody = "NeighborBody(Clone)";
// Physics steps are not exact in binary (125 steps of 0.02 s do not sum to exactly 2.5 s), so a
// sum within this much of a limit has reached it.
constexpr float kStepRounding = 1e-4f;

void setActive(engine::Ref<engine::GameObject>& object, bool on) {
  if (object) object->setActive(on);
}
}  // namespace

void TvZoneFixed::Tvdraw() {
  // fixi is set even when there is no driver to message, so the caller in onTriggerStay checks
  // driver first and does not use up the single toggle.
  if (fixi) return;
  if (driver) driver->sendMessage("Pick");
  fixi = true;
}

void TvZoneFixed::fixedUpdate() {
  // An empty pointer is looked up again each step, so a marker that appears later is still picked
  // up.
  if (!pointer) pointer = house::findMarker(world());
  // Runs wherever the neighbour is, so a chase outside the volume also takes the blocker off. The
  // sums are left alone here; the chase branch of onTriggerStay clears them.
  if (house::showsColor(pointer.get(), Active)) {
    engine::Log::info("fixedup");
    setActive(blocker, false);
  }
}

void TvZoneFixed::onTriggerStay(engine::Collider& other) {
  if (other.gameObject().name() != kNeighbourBody) return;
  // Without a marker the zone cannot tell a resting neighbour from a chasing one.
  if (!pointer) return;
  if (house::showsColor(pointer.get(), Active)) {
    setActive(blocker, false);
    sec = 0;
    presec = 0;
    engine::Log::info("realtime");
    return;
  }
  const float dt = world().time().fixedDeltaTime;
  // With 0.02 s steps the 125th calm stay reaches 2.5 s and switches the blocker on. That same
  // step already counts towards sec, so with maxsec 1 the blocker goes off on the 50th step from
  // there, and both sums restart from 0.
  presec += dt;
  if (presec >= kWaitSeconds - kStepRounding) {
    setActive(blocker, true);
    sec += dt;
    if (driver) Tvdraw();
    if (sec >= maxsec - kStepRounding) {
      setActive(blocker, false);
      sec = 0;
      presec = 0;
    }
  }
  engine::Log::info("triger");
}

HALVIK_COMPONENT(TvZoneFixed) {
  type.field("blocker", &TvZoneFixed::blocker);
  type.field("sec", &TvZoneFixed::sec);
  type.field("presec", &TvZoneFixed::presec);
  type.field("maxsec", &TvZoneFixed::maxsec);
  type.field("prepointer", &TvZoneFixed::prepointer);
  type.field("pointer", &TvZoneFixed::pointer);
  type.field("Active", &TvZoneFixed::Active);
  type.field("driver", &TvZoneFixed::driver);
  type.field("fixi", &TvZoneFixed::fixi);
  type.op("Tvdraw", &TvZoneFixed::Tvdraw);
}

// ---- SleepUp --------------------------------------------------------------------------------

void SleepUp::start() {
  // The two lookups are independent: without a character the picture's collider is still enabled,
  // and the object removes itself in either case.
  if (engine::GameObject* character = house::findLocalCharacter(world())) {
    player = character;
    house::removeCaughtCharacter(*character);
  }
  if (engine::GameObject* picture = world().find("PictureClose")) {
    Picture = picture->getComponent<engine::Collider>();
    if (Picture) Picture->setEnabled(true);
  }
  world().destroy(gameObject());
}

HALVIK_COMPONENT(SleepUp) {
  type.field("player", &SleepUp::player);
  type.field("Picture", &SleepUp::Picture);
}

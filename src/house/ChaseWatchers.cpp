/*
 * Each watcher polls a renderer's colour every frame and compares it with its own copy, so no
 * chase event is passed around. ActiveMusic acts on changes and uses pros as its playing state,
 * ColorUpd fires once and latches, and Forceup reapplies the current state each frame.
 */
#include "house/ChaseWatchers.h"

#include "house/HouseLookups.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"
#include "platform/services/Log.h"

// ---- ActiveMusic ----------------------------------------------------------------------------

void ActiveMusic::start() { Marker = gameObject().getComponent<engine::Renderer>(); }

void ActiveMusic::update() {
  const bool chasing = house::showsColor(Marker.get(), Active);
  // A catch earlier in this frame stopped the music: the neighbour's marker turns at its next
  // update, so restarting now would only play a fragment.
  if (chasing && !pros) {
    // After a stop in frame 100 this holds back until frame 101.
    if (stoppedFrame_ != world().time().frameCount) PlayMusic();
  } else if (!chasing && pros) {
    StopMusic();
  }
}

void ActiveMusic::PlayMusic() {
  // Without a template pros stays empty, so update simply tries again each frame of the chase.
  if (pros || !ob) return;
  engine::GameObject& music = world().instantiate(*ob, transform().position(), engine::Quaternion::identity());
  music.transform().setParent(&transform(), true);
  pros = music;
}

void ActiveMusic::StopMusic() {
  if (!pros) return;
  world().destroy(*pros);
  // Cleared at once, so a second stop in the same frame returns early and PlayMusic sees nothing
  // playing.
  pros = nullptr;
  stoppedFrame_ = world().time().frameCount;
}

HALVIK_COMPONENT(ActiveMusic) {
  type.field("Marker", &ActiveMusic::Marker);
  type.field("Active", &ActiveMusic::Active);
  type.field("ob", &ActiveMusic::ob);
  type.field("pros", &ActiveMusic::pros);
  type.op("PlayMusic", &ActiveMusic::PlayMusic);
  type.op("StopMusic", &ActiveMusic::StopMusic);
}

// ---- ColorUpd -------------------------------------------------------------------------------

void ColorUpd::start() { rend = gameObject().getComponent<engine::Renderer>(); }

void ColorUpd::update() {
  // Set in the scene beforehand, this keeps the component silent from the start.
  if (block) return;
  engine::Log::info("false");
  if (!house::showsColor(rend.get(), vet)) return;
  engine::Log::info("SoundRun");
  world().system<engine::AudioSystem>().playClipAtPoint(AudioS, transform().position());
  block = true;
}

HALVIK_COMPONENT(ColorUpd) {
  type.field("rend", &ColorUpd::rend);
  type.field("vet", &ColorUpd::vet);
  type.field("AudioS", &ColorUpd::AudioS);
  type.field("block", &ColorUpd::block);
}

// ---- Forceup --------------------------------------------------------------------------------

void Forceup::start() {
  collis = gameObject().getComponent<engine::Collider>();
  mesh = gameObject().getComponent<engine::MeshRenderer>();
  // Both start off, because update leaves them untouched until a marker is found.
  if (collis) collis->setEnabled(false);
  if (mesh) mesh->setEnabled(false);
}

void Forceup::update() {
  // Looked up again each frame while empty, so a marker that appears later is still picked up.
  if (!Marker) Marker = house::findMarker(world());
  if (!Marker) return;
  const bool chasing = house::showsColor(Marker.get(), Active);
  if (collis) collis->setEnabled(chasing);
  // Needs both conditions: without ActiveMesh the collider works during a chase while the mesh
  // stays hidden.
  if (mesh) mesh->setEnabled(chasing && ActiveMesh);
}

HALVIK_COMPONENT(Forceup) {
  type.field("Marker", &Forceup::Marker);
  type.field("Active", &Forceup::Active);
  type.field("ActiveMesh", &Forceup::ActiveMesh);
  type.field("mesh", &Forceup::mesh);
  type.field("collis", &Forceup::collis);
}

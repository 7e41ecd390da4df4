#pragma once
// The house's test world: the game's spine (menu, level, player manager, player save) plus a
// stand-in neighbour whose marker colour the test sets, carrying the catch trigger under its
// chase music, as the house's neighbour does.
#include <string>

#include "game/SpineWorld.h"
#include "house/CatchTriggers.h"
#include "house/ChaseWatchers.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/render/Renderer.h"

namespace house_test {

inline const engine::Color kChase{1, 0, 0, 1};
inline const engine::Color kCalm{0, 1, 0, 1};

class HouseTest : public spine::SpineTest {
 protected:
  /// The chase music template: a looping source that starts when it wakes.
  engine::GameObject& musicTemplate() {
    if (engine::GameObject* t = world().findTemplate("ChaseMusic")) return *t;
    engine::GameObject& t = world().createTemplate("ChaseMusic");
    auto& source = t.addComponent<engine::AudioSource>();
    source.clip = engine::AudioClip::create("chase", 8000, 1, 8000);
    source.loop = true;
    return t;
  }

  /// A neighbour at `at`: its marker "Cone" 2.3 m up with the chase music, and under the marker
  /// a 2 m catch volume around the neighbour's middle. Made inside the caller's batch.
  static engine::GameObject& neighbour(engine::World& w, engine::Vector3 at, engine::GameObject& music) {
    engine::GameObject& root = w.createObject("Neighbor");
    root.setTag("Enemy");
    root.transform().setPosition(at);
    engine::GameObject& cone = w.createObject("Cone");
    cone.transform().setParent(&root.transform(), false);
    cone.transform().setLocalPosition({0, 2.3f, 0});
    cone.addComponent<engine::MeshRenderer>().material().color = kCalm;
    auto& active = cone.addComponent<ActiveMusic>();
    active.Active = kChase;
    active.ob = &music;
    engine::GameObject& zone = w.createObject("CatchZone");
    zone.transform().setParent(&cone.transform(), false);
    zone.transform().setLocalPosition({0, -1.3f, 0});
    auto& volume = zone.addComponent<engine::BoxCollider>();
    volume.isTrigger = true;
    volume.size = {2, 2, 2};
    zone.addComponent<attacpl>();
    return root;
  }

  static engine::Renderer& marker(engine::World& w) {
    return *w.find("Cone")->getComponent<engine::Renderer>();
  }
  static ActiveMusic& music(engine::World& w) { return *w.find("Cone")->getComponent<ActiveMusic>(); }
  engine::AudioSystem& audio() { return world().system<engine::AudioSystem>(); }
};

}  // namespace house_test

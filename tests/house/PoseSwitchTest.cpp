// The neighbour's rest poses: the zone look while the zone object stays in the volume and the
// marker is calm, the bed's sound with it, the television zone's blocker cycle, and the one-shot
// wake-up script.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HouseWorld.h"
#include "house/PoseSwitch.h"
#include "kit/CharacterSystem.h"
#include "platform/physics/Rigidbody.h"

using namespace engine;

namespace house_test {
namespace {

/// Counts "Pick" as a drawer would answer it.
struct PickProbe : Component {
  // The count, not a flag, lets a test tell one "Pick" from a repeated one.
  int picks = 0;
  void Pick() { ++picks; }
};

}  // namespace
}  // namespace house_test

// Registration stands at global scope, so the namespaces are closed before it and reopened after
// it. It ties the name "Pick" to the method, which is how the zone's driver can be a plain probe
// instead of a real television.
HALVIK_COMPONENT_AS(house_test::PickProbe, PickProbe) { type.op("Pick", &house_test::PickProbe::Pick); }

namespace house_test {
namespace {

// The tests share one order: model() first, then a zone that looks up the marker and the parts,
// then movers. The two vectors hold plain pointers to components owned by the world, so they are
// good only as long as that world is.
class PoseTest : public HouseTest {
 protected:
  /// Calm marker "Cone", ten ordinary parts and six zone parts ("Zone1".."Zone6").
  void model() {
    world().beginBatch();
    GameObject& cone = world().createObject("Cone");
    cone.addComponent<MeshRenderer>().material().color = kCalm;
    for (int i = 0; i < 10; ++i) ordinary.push_back(&world().createObject("Skin").addComponent<SkinnedMeshRenderer>());
    for (int i = 1; i <= 6; ++i)
      zone.push_back(&world().createObject("Zone" + std::to_string(i)).addComponent<SkinnedMeshRenderer>());
    world().endBatch();
  }
  // S is Neighborswitch or Neighborswitchbed; both must offer the same field names, with skins of
  // type Neighborswitch::Skin. Call model() first: the marker "Cone" is dereferenced without a
  // check and ordinary is read at indices 0 to 9.
  template <class S>
  S& switcher() {
    world().beginBatch();
    GameObject& o = world().createObject("RestZone");
    auto& volume = o.addComponent<BoxCollider>();
    volume.isTrigger = true;
    volume.size = {2, 2, 2};
    S& s = o.addComponent<S>();
    s.Marker = world().find("Cone")->getComponent<Renderer>();
    s.Active = kChase;
    s.zonaname = "TvZone";
    s.activeskin = "Zone1";
    s.activeskin2 = "Zone2";
    s.activeskin3 = "Zone3";
    s.activeskin4 = "Zone4";
    s.activeskin5 = "Zone5";
    s.activeskin6 = "Zone6";
    // The ten skins are separate fields, so an array of their addresses lets the loop fill them:
    // skin1 gets ordinary[0] and skin10 gets ordinary[9].
    Neighborswitch::Skin* slots[] = {&s.skin1, &s.skin2, &s.skin3, &s.skin4, &s.skin5,
                                     &s.skin6, &s.skin7, &s.skin8, &s.skin9, &s.skin10};
    for (int i = 0; i < 10; ++i) *slots[i] = ordinary[static_cast<size_t>(i)];
    world().endBatch();
    return s;
  }
  /// A kinematic body named `name` at `at`.
  GameObject& mover(const std::string& name, Vector3 at) {
    // Being kinematic, the body stays where the test puts it, and only setPosition carries it in
    // or out of a volume.
    return make(name, [at](GameObject& o) {
      o.transform().setPosition(at);
      o.addComponent<BoxCollider>().size = {0.5f, 0.5f, 0.5f};
      o.addComponent<Rigidbody>().isKinematic = true;
    });
  }
  /// "zone" when the zone set alone is drawn, "ordinary" when the ordinary set alone is.
  std::string look() const {
    // Each enabled() adds 0 or 1. A half-finished switch, such as 6 zone parts with 10 ordinary
    // ones, gives "mixed", which no test expects, so both sets have to change together.
    int zoneOn = 0, skinsOn = 0;
    for (auto* r : zone) zoneOn += r->enabled();
    for (auto* r : ordinary) skinsOn += r->enabled();
    if (zoneOn == 6 && skinsOn == 0) return "zone";
    if (zoneOn == 0 && skinsOn == 10) return "ordinary";
    return "mixed";
  }
  void paint(const Color& c) { marker(world()).material().color = c; }

  std::vector<SkinnedMeshRenderer*> ordinary, zone;
};

TEST_F(PoseTest, TheZoneLookShowsWhileTheZoneStaysInsideAndTheNeighbourIsCalm) {
  for (bool bed : {false, true}) {
    SCOPED_TRACE(bed ? "Neighborswitchbed" : "Neighborswitch");
    // Each variant gets its own world. The vectors must be emptied too, or model() would append to
    // the old pointers and look() would count 20 ordinary parts and match neither look.
    freshWorld();
    ordinary.clear();
    zone.clear();
    model();
    AudioSource* sound = nullptr;
    if (bed) {
      sound = &make("BedSound").addComponent<AudioSource>();
      switcher<Neighborswitchbed>().soundname = "BedSound";
    } else {
      switcher<Neighborswitch>();
    }
    // With the ordinary parts off at first, reading "ordinary" below proves that the switcher
    // turned them on.
    for (auto* r : ordinary) r->setEnabled(false);  // whatever the scene had
    // The volume reaches 1 m from its centre and a mover 0.25 m from its own, so at x = 6 the
    // nearest face is at 5.75, well outside.
    GameObject& tv = mover("TvZone", {6, 0, 0});
    GameObject& other = mover("Chair", {6, 0, 3});
    frames(3);
    EXPECT_EQ(look(), "ordinary");
    // The plain switcher has no sound, so a null pointer passes and only the bed variant is
    // checked.
    EXPECT_TRUE(!sound || sound->mute);

    other.transform().setPosition({0.2f, 0, 0});
    frames(3);
    EXPECT_EQ(look(), "ordinary") << "another collider changes nothing";

    tv.transform().setPosition({0, 0, 0});
    frames(3);
    EXPECT_EQ(look(), "zone");
    EXPECT_TRUE(!sound || !sound->mute);

    // The zone object stays inside through both colour changes, so the marker alone decides the
    // look here.
    paint(kChase);
    frames(3);
    EXPECT_EQ(look(), "ordinary") << "the chase snaps it back";
    EXPECT_TRUE(!sound || sound->mute);
    paint(Color{1, 0.9f, 0, 1});  // caution still rests
    frames(3);
    EXPECT_EQ(look(), "zone");

    tv.transform().setPosition({6, 0, 0});
    frames(3);
    EXPECT_EQ(look(), "ordinary");
    // A switcher that acted only on entering or leaving would leave 9 of 10 parts on, which look()
    // reports as "mixed".
    ordinary[3]->setEnabled(false);  // another script's doing
    frames(3);
    EXPECT_EQ(look(), "ordinary") << "forced every physics step";
  }
}

class TvZoneTest : public PoseTest {
 protected:
  // model() comes first because the marker has to exist for the zone. The body is made last, at
  // the volume's centre, so it is inside from the first step.
  void SetUp() override {
    model();
    world().beginBatch();
    GameObject& o = world().createObject("TvZoneVolume");
    auto& volume = o.addComponent<BoxCollider>();
    volume.isTrigger = true;
    volume.size = {2, 2, 2};
    blocker = &world().createObject("Blocker");
    blocker->setActive(false);
    tv = &world().createObject("Television").addComponent<PickProbe>();
    tz = &o.addComponent<TvZoneFixed>();
    tz->blocker = blocker;
    tz->maxsec = 10;
    tz->Active = kChase;
    tz->driver = &tv->gameObject();
    world().endBatch();
    body = &mover("NeighborBody(Clone)", {0, 0, 0});
  }
  /// One physics step per frame, so counts are exact.
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) world().step(0.02f);
  }

  GameObject* blocker = nullptr;
  GameObject* body = nullptr;
  PickProbe* tv = nullptr;
  TvZoneFixed* tz = nullptr;
};

TEST_F(TvZoneTest, TheBlockerGoesOnAfterTwoAndAHalfCalmSecondsForItsTimeAndTheTelevisionTogglesOnce) {
  step(2);  // the body's first stay report
  // The stays count only bounds the loop: 2.5 s is 125 steps of 0.02 s, and 200 steps is 4 s.
  int stays = 1;
  while (!blocker->activeSelf() && stays < 200) {
    step();
    ++stays;
  }
  EXPECT_NEAR(tz->presec, 2.5f, 1e-3f);
  EXPECT_EQ(tv->picks, 1);
  // Counting starts at 1 because the step that switched the blocker on is itself the first of the
  // 500 (10 s / 0.02 s); 499 more follow.
  int on = 1;
  while (blocker->activeSelf() && on < 1000) {
    step();
    ++on;
  }
  EXPECT_EQ(on, 500) << "10 s of stays with the blocker on";
  EXPECT_FLOAT_EQ(tz->sec, 0);
  EXPECT_FLOAT_EQ(tz->presec, 0);
  // 130 steps are 2.6 s, just past the 2.5 s wait of a new cycle.
  step(130);
  EXPECT_TRUE(blocker->activeSelf()) << "the next cycle";
  EXPECT_EQ(tv->picks, 1) << "toggled once in the zone's life";
  EXPECT_GT(log.count("triger"), 600u);
}

TEST_F(TvZoneTest, AChaseSwitchesTheBlockerOffAtOnceAndResetsTheCycle) {
  // 2.8 s: past the 2.5 s wait but far short of the blocker's 10 s, so only the chase can switch
  // it off.
  step(140);
  ASSERT_TRUE(blocker->activeSelf());
  paint(kChase);
  step();
  EXPECT_FALSE(blocker->activeSelf());
  EXPECT_FLOAT_EQ(tz->sec, 0);
  EXPECT_FLOAT_EQ(tz->presec, 0);
  step(4);
  // One chase step above and four here make five, with each message logged once per step.
  EXPECT_EQ(log.count("realtime"), 5u);
  EXPECT_EQ(log.count("fixedup"), 5u);
  // Leaving the zone freezes the counters; the blocker keeps its state.
  paint(kCalm);
  // One calm second makes presec non-zero without reaching 2.5, so the blocker stays off. The
  // three steps after the move let the exit register before the value is read.
  step(50);
  body->transform().setPosition({8, 0, 0});
  step(3);
  const float frozen = tz->presec;
  // Another 4 s would carry a running counter past 2.5.
  step(200);
  EXPECT_FLOAT_EQ(tz->presec, frozen);
  EXPECT_FALSE(blocker->activeSelf());
}

TEST_F(TvZoneTest, WithoutAMarkerTheZoneLeavesTheBodyAlone) {
  // The body still stands in the zone and 4 s is longer than the wait, so the zeros below come
  // from the lost marker.
  world().destroy(*world().find("Cone"));
  step(200);
  EXPECT_FLOAT_EQ(tz->presec, 0);
  EXPECT_EQ(log.count("triger"), 0u);
  EXPECT_EQ(tv->picks, 0);
}

TEST_F(HouseTest, WakingUpInBedRemovesTheCharacterArmsThePictureAndGoesAway) {
  loadMenuWithLevel("house", [](World& w) {
    GameObject& picture = w.createObject("PictureClose");
    picture.transform().setPosition({20, 1, 20});
    // The collider starts disabled, so finding it enabled later shows that the script did it.
    picture.addComponent<BoxCollider>().setEnabled(false);
    GameObject& wake = w.createObject("WakeUp");
    // Inactive until the test activates it, so the script cannot run while the level loads.
    wake.setActive(false);
    wake.addComponent<SleepUp>();
  });
  playLevel();
  Ref<CharacterSystem> first = pm().playingCharacter;
  ASSERT_TRUE(first);
  const Vector3 spawn = first->transform().position();
  pm().SaveInterval = 0;
  // Moved away from the spawn point, so the position check at the end can only fit a newly placed
  // character.
  first->transform().setPosition({5, 1, 5});
  frames(2);
  // The true argument includes inactive objects; the script's object is still switched off here.
  const auto scripts = world().findObjectsOfType<SleepUp>(true);
  ASSERT_EQ(scripts.size(), 1u);
  Ref<GameObject> wake = &scripts[0]->gameObject();
  wake->setActive(true);
  frames(1);
  EXPECT_FALSE(first);
  EXPECT_FALSE(wake);
  EXPECT_TRUE(world().find("PictureClose")->getComponent<BoxCollider>()->enabled());
  frames(1);
  ASSERT_TRUE(pm().playingCharacter);
  EXPECT_EQ(pm().playingCharacter->transform().position(), spawn);
}

}  // namespace
}  // namespace house_test

// The test gun, its bullets and the bang: shots on a tap or click, the K alarm within 1000 m on
// the chosen layers, what a bullet hit does by the tag it struck, and the bang's one second.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HouseWorld.h"
#include "house/TestGun.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

using namespace engine;

namespace house_test {
namespace {

/// Answers the neighbour's messages and notes them.
struct NeighbourProbe : Component {
  // A list shows both how often the message came and what it carried, which the alarm test needs
  // for a neighbour with two colliders.
  std::vector<float> wakeUps;  // the value each "wakeUp" carried
  float damage = 0;
  int hits = 0;
  void wakeUp(float v) { wakeUps.push_back(v); }
  void Damage(float d) {
    damage += d;
    ++hits;
  }
};

}  // namespace
}  // namespace house_test

// The names registered here are the ones the gun and bullet send, so their spelling and case must
// match: "wakeUp" but "Damage".
HALVIK_COMPONENT_AS(house_test::NeighbourProbe, NeighbourProbe) {
  type.op("wakeUp", &house_test::NeighbourProbe::wakeUp);
  type.op("Damage", &house_test::NeighbourProbe::Damage);
}

namespace house_test {
namespace {

constexpr int kEnemyLayer = 10;

class GunTest : public HouseTest {
 protected:
  GameObject& bulletTemplate() {
    GameObject& t = world().createTemplate("Bullet");
    t.addComponent<SphereCollider>().radius = 0.05f;
    // Without gravity the shot keeps the line it was fired along, so its velocity can be compared
    // with the fire spot's forward.
    t.addComponent<Rigidbody>().useGravity = false;
    t.addComponent<bullet>();
    return t;
  }
  // The prefab may be null, for a gun that only raises the alarm. The mask holds layer 10 alone,
  // so a neighbour on another layer stays out of reach whatever its distance.
  fireBullet& gun(GameObject* prefab, Vector3 at = {}) {
    GameObject& o = make("Gun", [&](GameObject& g) {
      g.transform().setPosition(at);
      auto& f = g.addComponent<fireBullet>();
      f.bulletPrefab = prefab;
      f.enemyLayers = LayerMask::layer(kEnemyLayer);
    });
    return *o.getComponent<fireBullet>();
  }
  /// A neighbour with a body collider on `layer` at `at` (one more collider when `two`).
  /// With `childCollider`, the collider sits on a child and the message must travel upwards.
  NeighbourProbe& neighbourAt(Vector3 at, int layer = kEnemyLayer, bool two = false, bool childCollider = false) {
    GameObject& o = make("Neighbour", [&](GameObject& n) {
      n.setLayer(layer);
      n.transform().setPosition(at);
      // The colliders are triggers, so the alarm's search has to count triggers for these
      // neighbours to be found.
      if (!childCollider) n.addComponent<SphereCollider>().isTrigger = true;
      if (two) n.addComponent<BoxCollider>().isTrigger = true;
      n.addComponent<NeighbourProbe>();
    });
    if (childCollider)
      make("Body", [&](GameObject& b) {
        b.setLayer(layer);
        // With false the child keeps its local position, zero, and so lands on the parent instead
        // of staying at the world's origin.
        b.transform().setParent(&o.transform(), false);
        b.addComponent<SphereCollider>().isTrigger = true;
      });
    return *o.getComponent<NeighbourProbe>();
  }
  // Copies carry the suffix "(Clone)", so the template, named plain "Bullet", is not counted.
  std::vector<GameObject*> bullets() {
    std::vector<GameObject*> out;
    for (GameObject* o : world().activeObjects())
      if (o->name() == "Bullet(Clone)") out.push_back(o);
    return out;
  }
};

TEST_F(GunTest, ATapOrAClickFiresABulletFromTheFireSpotAlongItsForwardDirection) {
  GameObject& prefab = bulletTemplate();
  fireBullet& f = gun(&prefab);
  GameObject& spot = make("Muzzle", [](GameObject& o) {
    // A yaw of 90 degrees turns forward from +z to +x. The gun itself stands unturned at the
    // origin, so a shot taken from its own transform would fail both the position and the velocity
    // check.
    o.transform().setPositionAndRotation({1, 1.5f, 0}, Quaternion::euler(0, 90, 0));
  });
  f.fireSpot = &spot;
  frames(1);
  world().input().pressMouseButton(0);
  frames(1);
  ASSERT_EQ(bullets().size(), 1u);
  EXPECT_EQ(bullets()[0]->transform().position(), Vector3(1, 1.5f, 0));
  // The position is read in the frame of the shot; these frames give physics time to turn the push
  // into velocity.
  frames(3);
  const Vector3 v = bullets()[0]->getComponent<Rigidbody>()->velocity();
  EXPECT_GT(v.x, 10.0f) << "pushed along +x, the fire spot's forward";
  EXPECT_NEAR(v.z, 0.0f, 1e-3f);
  world().input().beginTouch(0, {100, 100});
  frames(1);
  EXPECT_EQ(bullets().size(), 2u) << "the first touch fires too";
  // The touch is never ended, so a gun that fired for as long as it is held would add more bullets
  // here.
  frames(3);
  EXPECT_EQ(bullets().size(), 2u) << "one shot per tap";
}

TEST_F(GunTest, KWakesEveryNeighbourOnTheChosenLayersWithinAThousandMetresThroughWalls) {
  gun(nullptr);  // no bullets: the alarm still works
  make("Wall", [](GameObject& o) {
    o.transform().setPosition({0, 0, 3});
    o.addComponent<BoxCollider>().size = {20, 5, 0.5f};
  });
  NeighbourProbe& behindWall = neighbourAt({0, 0, 8}, kEnemyLayer, false, true);
  NeighbourProbe& twoColliders = neighbourAt({0, 0, -900}, kEnemyLayer, true);
  // Ten metres beyond the limit leaves room for the collider's own radius, since a search may
  // count a collider that only reaches into range.
  NeighbourProbe& tooFar = neighbourAt({0, 0, 1010});
  // Only 5 m away, so its layer alone keeps it from waking.
  NeighbourProbe& otherLayer = neighbourAt({5, 0, 0}, 0);
  frames(1);
  world().input().pressKey(KeyCode::K);
  // The missing prefab must not stop the frame's work before the key is handled.
  world().input().pressMouseButton(0);  // a tap in the same frame: nothing to fire, alarm still
  frames(1);
  EXPECT_EQ(behindWall.wakeUps, std::vector<float>{1.0f});
  EXPECT_EQ(twoColliders.wakeUps.size(), 2u) << "once per collider";
  EXPECT_TRUE(tooFar.wakeUps.empty());
  EXPECT_TRUE(otherLayer.wakeUps.empty());
  EXPECT_TRUE(bullets().empty());
}

TEST_F(GunTest, ABulletGoesAtItsFirstHitUnlessTheTagIsLowerCaseEnemyAndHurtsOnlyNeighbours) {
  struct Case {
    const char* tag;
    bool receiver;   // the struck collider's parent answers "Damage"
    bool stays;
    int hits;
    bool error;      // the missing receiver is reported
  };
  // "enemy" and "Enemy" differ only in case but have opposite results: the first lets the bullet
  // live and does no harm, the second ends it and hurts. "Untagged" ends it without harm.
  const Case cases[] = {
      {"enemy", true, true, 0, false},     {"Untagged", true, false, 0, false},
      {"Enemy", true, false, 1, false},    {"head", true, false, 1, false},
      {"Enemy", false, false, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + (c.receiver ? "" : " without receiver"));
    freshWorld();
    GameObject& parent = make("Neighbour", [&](GameObject& n) {
      n.transform().setPosition({0, 0, 3});
      if (c.receiver) n.addComponent<NeighbourProbe>();
    });
    make("Part", [&](GameObject& part) {
      part.setTag(c.tag);
      // The struck collider is on the child while the probe is on the parent, so "Damage" has to
      // travel upwards to be counted.
      part.transform().setParent(&parent.transform(), false);
      part.addComponent<BoxCollider>().size = {2, 2, 0.5f};
    });
    Ref<GameObject> shot = &make("Bullet", [](GameObject& b) {
      b.addComponent<SphereCollider>().radius = 0.1f;
      auto& body = b.addComponent<Rigidbody>();
      body.useGravity = false;
      b.addComponent<bullet>();
    });
    frames(1);
    // The near face is at 3 - 0.25 = 2.75 m and the bullet's radius is 0.1 m, so at 15 m/s the hit
    // comes after about 0.18 s, well within the half second.
    shot->getComponent<Rigidbody>()->setVelocity({0, 0, 15});
    seconds(0.5);
    EXPECT_EQ(static_cast<bool>(shot), c.stays);
    // The case without a receiver has no probe to ask; the error log below is its check instead.
    if (auto* probe = parent.getComponent<NeighbourProbe>()) {
      EXPECT_EQ(probe->hits, c.hits);
      EXPECT_FLOAT_EQ(probe->damage, static_cast<float>(c.hits));
    }
    bool reported = false;
    for (const std::string& t : log.texts(LogLevel::Error)) reported |= t.find("Damage") != std::string::npos;
    EXPECT_EQ(reported, c.error);
  }
}

TEST_F(GunTest, TheBangIsGoneOneSecondAfterItStarts) {
  Ref<GameObject> bang = &make("BangFx", [](GameObject& o) { o.addComponent<Bang>(); });
  frames(1);
  // With the first frame this is about 0.97 s, and the next wait brings it to about 1.07 s, so the
  // two checks bracket the one second.
  seconds(0.95);
  EXPECT_TRUE(bang);
  seconds(0.1);
  EXPECT_FALSE(bang);
}

}  // namespace
}  // namespace house_test

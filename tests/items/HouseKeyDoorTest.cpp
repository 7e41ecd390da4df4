// The key and its locked door in the real house, played headless through input timelines as
// `halvik --play house --input FILE` plays them: open the drawer the key lies in, look at the
// key (its label is drawn), pick it up, walk to the door, use it (the key opens it), walk
// through.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "game/SpineWorld.h"
#include "items/DoorOpener.h"
#include "items/ItemData.h"
#include "items/OpenDraw.h"
#include "kit/CharacterInventory.h"
#include "kit/CharacterMotor.h"
#include "kit/DoorFrame.h"
#include "kit/PlayRoad.h"
#include "platform/render/Camera.h"
#include "platform/runner/InputScript.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Gui.h"
#include "support/RealGame.h"
#include "support/Timelines.h"

using namespace engine;

namespace {

class HouseKeyDoorTest : public spine::SpineTest {
 protected:
  void launchHouse() {
    std::vector<std::string> errors;
    ASSERT_TRUE(testing_support::launchRealPlay(world(), "house", errors)) << testing::PrintToString(errors);
    for (int i = 0; i < 600 && !(character() && motor()->grounded); ++i) frames(1);
    ASSERT_TRUE(character());
    ASSERT_TRUE(motor()->grounded);
  }
  CharacterSystem* character() { return Halvik::playerManager ? pm().playingCharacter.get() : nullptr; }
  CharacterMotor* motor() { return character()->gameObject().getComponent<CharacterMotor>(); }
  Vector3 position() { return character()->transform().position(); }
  Vector3 looking() { return Camera::main(world())->transform().forward(); }

  /// Plays timeline lines whose times count from now.
  void play(const std::string& timeline) { ASSERT_EQ(testing_support::playTimelineFromNow(world(), timeline), ""); }
  /// Runs frames (at most `limit` seconds) until `done`.
  template <class F>
  bool until(F done, double limit) {
    const double end = world().time().time + limit;
    while (world().time().time < end) {
      frames(1);
      if (done()) return true;
    }
    return false;
  }
};

TEST_F(HouseKeyDoorTest, WalkToTheKeyPickItUpAndOpenItsDoorWithIt) {
  launchHouse();
  // The neighbour patrols the rooms this walk crosses; the walk is about the key and its door.
  world().find("Neighbor")->setActive(false);
  GameObject* key = world().find("ShedKey");
  ASSERT_TRUE(key);
  const Vector3 keyAt = key->transform().position();
  DoorOpener* door = world().find("DoorKey1")->getComponent<DoorOpener>();
  ASSERT_TRUE(door && door->locked);
  Ref<GameObject> keyRef = key;
  // The key lies in the top drawer of the chest in the bedroom upstairs; the walk starts 1 m in
  // front of it, facing the chest.
  character()->transform().setPosition({keyAt.x, keyAt.y + 0.35f, keyAt.z - 1.0f});
  character()->transform().setRotation(Quaternion::identity());
  frames(2);

  // Look down at the drawer, open it, then walk up until the key's label shows.
  play("0 axis Mouse Y touch -1\n");
  ASSERT_TRUE(until([&] { return looking().y < -0.72f; }, 3.0));
  play("0 axis Mouse Y touch 0\n");
  seconds(0.8);  // a drawer moves at most once per 0.8 s, counted from the level's start too
  EXPECT_EQ(world().gui().find(GuiKind::Label, "Key to the shed"), nullptr) << "hidden in the shut drawer";
  play("0 button Fire3 press\n");
  seconds(0.2);
  EXPECT_EQ(world().find("KeyDrawer")->getComponent<OpenDraw>()->isOpen, 1) << "the drawer is open";
  EXPECT_TRUE(keyRef) << "the press opened the drawer only";
  play("0 hold W\n");
  ASSERT_TRUE(until([&] { return world().gui().find(GuiKind::Label, "Key to the shed") != nullptr; }, 3.0))
      << "the label shows while the player looks at the key";
  play("0 button Fire3 press\n0 release W\n");
  seconds(0.5);
  EXPECT_FALSE(keyRef) << "gone from the floor";
  CharacterInventory& inv = *character()->inventory;
  EXPECT_EQ(inv.GetItemDataText(), "item0,|1,|-1,|");

  // The shed door is in the dining room's east wall: start 2.5 m in front of it (clear of the
  // dining chairs), facing it.
  const Vector3 doorAt = door->transform().position();
  character()->transform().setPosition({doorAt.x - 2.5f, 1.01f, doorAt.z});
  character()->transform().setRotation(Quaternion::euler(0, 90, 0));
  frames(2);
  // Look up again, walk to the door until it stops the walk, use it, walk through.
  play("0 axis Mouse Y touch 1\n");
  ASSERT_TRUE(until([&] { return looking().y > -0.05f; }, 3.0));
  play("0 axis Mouse Y touch 0\n0 hold W\n");
  seconds(3.0);
  EXPECT_LT(position().x, doorAt.x - 0.3f) << "the locked door stops the walk";
  play("0 release W\n0.1 button Fire3 press\n");
  seconds(1.0);
  EXPECT_FALSE(door->locked);
  EXPECT_TRUE(world().find("ShedDoor")->getComponent<DoorFrame>()->IsOpen);
  EXPECT_EQ(inv.CountItem("item0"), 0) << "the key stays in the lock";
  play("0 hold W\n1.5 release W\n");
  seconds(1.6);
  EXPECT_GT(position().x, doorAt.x + 1.0f) << "through the doorway";
}

}  // namespace

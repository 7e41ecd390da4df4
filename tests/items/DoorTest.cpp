// Doors and the things around them: the door frame's swing, locks and key probes, boards,
// drawers, the interaction counter, placing areas, the proximity icon, the board guard and the
// interaction point's distance test.
#include <gtest/gtest.h>

#include "house/CatchTriggers.h"
#include "items/DoorKeyHole.h"
#include "items/DoorOpener.h"
#include "items/InteractIconScript.h"
#include "items/ItemWorld.h"
#include "items/OpenDraw.h"
#include "items/PlacingArea.h"
#include "items/WoodFind.h"
#include "kit/DoorFrame.h"
#include "kit/CharacterHUDCanvas.h"
#include "kit/HitMark.h"
#include "kit/ItemStocker.h"
#include "kit/PlacingTool.h"
#include "platform/animation/Animation.h"
#include "platform/animation/Animator.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

using namespace engine;
using items_test::ItemTest;

namespace {

// Each test builds a small scene, presses an object by sending it the Pickup message with a
// character attached, lets frames or seconds pass and checks what state is left. The door scenes
// share one helper that hangs a leaf and its lock under a hinge; the others build a drawer,
// counter, shelf or box on the spot. Tests that loop over a table of doors restart the world,
// rebuild the catalogue and clear the log for every row, so pointers from one row must not be used
// in the next. Where an object is expected to vanish, a Ref taken beforehand tells whether it
// still exists.
class DoorTest : public ItemTest {
 protected:
  /// A door in a doorway along x at z = 0: the hinge at x = -0.5 carries the frame and a leaf
  /// 1 m wide whose object bears the key's name and carries the door controller.
  struct Door {
    // Sits on the hinge, the leaf's parent, so the rotation of its transform is the angle of the
    // door.
    DoorFrame* frame;
    DoorOpener* opener;
    GameObject* leaf;
    // A child of the leaf until the door is unlocked. It is destroyed some time after it falls, so
    // take a Ref before unlocking instead of reading this pointer later.
    GameObject* lock;
  };
  // The setup callback runs after Door and zamok are filled in and before the batch ends, so a
  // test can set locks and boards, or add components to the leaf, before the first frame. With the
  // hinge at x = -0.5 and the leaf 0.5 m along it, the 1 m leaf spans x = -0.5 to 0.5.
  Door door(const std::string& name = "DoorKey1", const std::function<void(DoorOpener&)>& setup = {}) {
    world().beginBatch();
    GameObject& hinge = world().createObject("Hinge");
    hinge.setTag("Door");
    hinge.transform().setPosition({-0.5f, 0, 0});
    DoorFrame& frame = hinge.addComponent<DoorFrame>();
    frame.SoundOpen = AudioClip::create("creak", 8000, 1, 80);
    GameObject& leaf = world().createObject(name);
    leaf.transform().setParent(&hinge.transform());
    leaf.transform().setLocalPosition({0.5f, 1, 0});
    leaf.addComponent<BoxCollider>().size = {1, 2, 0.1f};
    DoorOpener& opener = leaf.addComponent<DoorOpener>();
    opener.Door = &frame;
    GameObject& lock = world().createObject("Lock");
    lock.transform().setParent(&leaf.transform());
    lock.transform().setLocalPosition({0.4f, 0, 0.1f});
    opener.zamok = &lock;
    if (setup) setup(opener);
    world().endBatch();
    return {&frame, &opener, &leaf, &lock};
  }

  // The message goes to the target's whole object, not just to the component passed in. That is
  // how a key hole beside a door opener hears the same press.
  void press(Component& target, CharacterSystem& who) { target.gameObject().sendMessage("Pickup", Value(who)); }

  // A bare object with no collider or script: for these tests a board is only something that
  // stands, moves or ceases to exist.
  GameObject& board(const std::string& name, Vector3 at) {
    GameObject& b = world().createObject(name);
    b.transform().setPosition(at);
    return b;
  }

  /// A body on a character controller, as the player's and the neighbour's are.
  GameObject& walker_at(Vector3 at, const std::string& name = "Walker") {
    world().beginBatch();
    GameObject& o = world().createObject(name);
    o.transform().setPosition(at);
    CharacterController& cc = o.addComponent<CharacterController>();
    cc.radius = 0.4f;
    world().endBatch();
    return o;
  }

  // Fills in only the object that was hit, which lets a test call a collision handler directly
  // without waiting for a physics contact.
  static Collision hitting(GameObject& o) {
    Collision c;
    c.gameObject = &o;
    return c;
  }
};

TEST_F(DoorTest, AFreeDoorTogglesOncePerCooldownWithItsSoundAndSwingsOpen) {
  CharacterSystem& c = character();
  Door d = door();
  Animator& anim = d.frame->gameObject().addComponent<Animator>();
  frames(1);
  press(*d.opener, c);
  press(*d.opener, c);
  // The three presses fall at 0, 0 and 0.3 s, so the last two are inside the 0.5 s cooldown.
  seconds(0.3);
  press(*d.opener, c);
  EXPECT_TRUE(d.frame->IsOpen) << "presses within 0.5 s toggle once";
  EXPECT_TRUE(anim.getBool("IsOpen")) << "the controller's states follow the door";
  // Three accepted toggles would also end with the door open, so the single creak is what shows
  // that two presses were refused.
  EXPECT_EQ(world().system<AudioSystem>().playsOf("creak").size(), 1u);
  EXPECT_EQ(d.opener->characterTemp.get(), &c);
  seconds(1.0);
  EXPECT_NEAR(d.frame->transform().localEulerAngles().y, 90.0f, 0.5f);
  press(*d.opener, c);
  seconds(1.0);
  EXPECT_FALSE(d.frame->IsOpen);
  // Measured as an angle between rotations, because a shut door a hair below zero would read as
  // nearly 360 in Euler angles.
  EXPECT_NEAR(Quaternion::angle(d.frame->transform().localRotation(), Quaternion::identity()), 0.0f, 0.5f);
}

TEST_F(DoorTest, TheSwingTrapsNobodyAndTheLeafTurnsSolidOnlyOnceItsSpaceIsClear) {
  floor();
  Door d = door();
  BoxCollider& leafBox = *d.leaf->getComponent<BoxCollider>();
  // The door helper adds no Rigidbody itself, so it comes with the door's own components.
  EXPECT_TRUE(d.frame->gameObject().getComponent<Rigidbody>()->isKinematic);
  // Someone standing where the open leaf will be: it turns 90 degrees about the hinge, to lie
  // along -z from it.
  GameObject& walker = walker_at({-0.5f, 1, -0.6f});
  // The open leaf lies at x = -0.5 from z = 0 to -1. A body of radius 0.4 centred at z = -0.6
  // covers -1.0 to -0.2, well inside it.
  frames(1);
  // The presser stands 2 m from the doorway, beyond the reach of the 1 m leaf, so only the walker
  // can keep it from turning solid.
  CharacterSystem& c = character("Presser", {0, 0, 2});
  press(*d.opener, c);
  frames(2);
  EXPECT_TRUE(d.frame->swinging());
  EXPECT_TRUE(leafBox.isTrigger) << "a moving leaf lets bodies through";
  // The swing ends on time even though the space is taken; only the return to a solid collider
  // waits.
  seconds(1.0);
  EXPECT_FALSE(d.frame->swinging());
  EXPECT_TRUE(leafBox.isTrigger) << "someone stands in the open leaf";
  walker.transform().setPosition({3, 1, 3});
  frames(2);
  EXPECT_FALSE(leafBox.isTrigger);
}

TEST_F(DoorTest, ALockedDoorOpensOnlyAfterAProbeWithItsKeyReachesIt) {
  struct Case {
    const char* door;
    // Entry i stands for the probe's field Key(i+1), so the third flag is Key3.
    bool keys[5];
    bool unlocks;
  };
  // The leaf's name decides which key fits. DoorKey3 opens for a probe that carries Key1 and Key3,
  // since one fitting key is enough, while Cupboard names no key and stays locked even with all
  // five.
  const Case cases[] = {
      {"DoorKey1", {true, false, false, false, false}, true},
      {"DoorKey1", {false, true, false, false, false}, false},
      {"DoorKey3", {true, false, true, false, false}, true},
      {"DoorKey5", {false, false, false, false, true}, true},
      {"Cupboard", {true, true, true, true, true}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.door);
    restartWorld();
    buildCatalogue();
    log.clear();
    CharacterSystem& c = character();
    Door d = door(k.door, [](DoorOpener& o) { o.locked = true; });
    frames(1);
    press(*d.opener, c);
    seconds(1.0);
    EXPECT_FALSE(d.frame->IsOpen) << "locked";
    GameObject& probeObject = world().createObject("Probe");
    DoorOpen& probe = probeObject.addComponent<DoorOpen>();
    probe.Key1 = k.keys[0], probe.Key2 = k.keys[1], probe.Key3 = k.keys[2], probe.Key4 = k.keys[3], probe.Key5 = k.keys[4];
    // The probe is destroyed by its collision, so from the next frame on only this Ref may be
    // asked about it.
    Ref<GameObject> probeRef = &probeObject;
    Ref<GameObject> lockRef = d.lock;
    probe.onCollisionEnter(hitting(*d.leaf));
    frames(1);
    EXPECT_FALSE(probeRef) << "a probe is used up by its first collision";
    EXPECT_EQ(!d.opener->locked, k.unlocks);
    EXPECT_EQ(log.count("key"), k.unlocks ? 1u : 0u);
    // Of these rows only the first, DoorKey1 with Key1, is expected to log this entry; DoorKey3
    // and DoorKey5 unlock without it.
    EXPECT_EQ(log.count("dd"), std::string(k.door) == "DoorKey1" && k.keys[0] ? 1u : 0u);
    if (k.unlocks) {
      ASSERT_TRUE(lockRef);
      EXPECT_EQ(lockRef->transform().parent(), nullptr) << "the lock falls off the door";
      EXPECT_TRUE(lockRef->getComponent<Rigidbody>());
      // The fallen lock is still there one frame after the unlocking and must be gone 3.6 s later.
      seconds(3.6);
      EXPECT_FALSE(lockRef);
    }
    // Unlocking alone does not open the door here, as the probe was made by hand and not by a
    // press; this further press does it, or finds the door still locked.
    press(*d.opener, c);
    frames(1);
    EXPECT_EQ(d.frame->IsOpen, k.unlocks);
  }
}

TEST_F(DoorTest, BoardsComeOffOneByOneAndTheDoorOpensOnThePressAfterTheLastIsGone) {
  // The fate given for a board that the row does not have is ignored, because the loop that
  // applies fates skips null boards.
  enum class Fate { Stays, Moved, Destroyed };
  struct Case {
    const char* what;
    bool hasFirst, hasSecond;
    Fate first, second;
    bool opens;
  };
  const Case cases[] = {
      {"both in place", true, true, Fate::Stays, Fate::Stays, false},
      {"first moved, second in place", true, true, Fate::Moved, Fate::Stays, false},
      {"both moved", true, true, Fate::Moved, Fate::Moved, true},
      {"one destroyed, one knocked loose", true, true, Fate::Destroyed, Fate::Moved, true},
      {"a single board destroyed", true, false, Fate::Destroyed, Fate::Stays, true},
      {"a single board still on", false, true, Fate::Stays, Fate::Stays, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    restartWorld();
    buildCatalogue();
    log.clear();
    CharacterSystem& c = character();
    GameObject* boards[2] = {k.hasFirst ? &board("Board1", {0, 1.5f, 0.1f}) : nullptr,
                             k.hasSecond ? &board("Board2", {0, 0.5f, 0.1f}) : nullptr};
    // IceDoor is not set: the door set in Door must stay (it used to be overwritten with nothing).
    Door d = door("DoorKey2", [&](DoorOpener& o) {
      o.boarded = true;
      o.wood = boards[0];
      o.wood2 = boards[1];
    });
    frames(1);
    press(*d.opener, c);
    frames(1);
    // The first press on a boarded door leaves one log entry, whichever boards it has.
    EXPECT_EQ(log.count("border"), 1u);
    const Fate fates[2] = {k.first, k.second};
    for (int i = 0; i < 2; ++i) {
      if (!boards[i]) continue;
      // A shift of 0.3 m down and 0.4 m out moves the board 0.5 m in all, which counts as off the
      // door just as destruction does.
      if (fates[i] == Fate::Moved) boards[i]->transform().translate({0, -0.3f, 0.4f});
      if (fates[i] == Fate::Destroyed) world().destroy(*boards[i]);
    }
    frames(2);
    EXPECT_FALSE(d.frame->IsOpen) << "not before the next press";
    press(*d.opener, c);
    frames(1);
    EXPECT_EQ(d.frame->IsOpen, k.opens);
    EXPECT_EQ(d.opener->boarded, !k.opens);
    if (k.opens) {
      // Waits out the 0.5 s cooldown started by the opening press; otherwise the closing press
      // would be refused.
      seconds(0.6);
      press(*d.opener, c);
      EXPECT_FALSE(d.frame->IsOpen) << "a free door from then on";
    }
  }
}

TEST_F(DoorTest, ALockedAndBoardedDoorNeedsTheKeyThenTheBoardsThenAPress) {
  CharacterSystem& c = character();
  GameObject& plank = board("Board", {0, 1, 0.1f});
  Door d = door("DoorKey4", [&](DoorOpener& o) {
    o.locked = true;
    o.boarded = true;
    o.wood = &plank;
  });
  frames(1);
  // On a boarded door the frame given in Door is found in IceDoor after the first frame and Door
  // is empty, so code that needs the frame of such a door cannot rely on Door.
  EXPECT_EQ(d.opener->IceDoor.get(), d.frame);
  EXPECT_FALSE(d.opener->Door);
  // Calls the unlocking step directly, without a probe. The lock drops at once, but the boards
  // still hold the door.
  d.opener->KeyEnter();
  EXPECT_FALSE(d.opener->locked);
  EXPECT_EQ(d.lock->transform().parent(), nullptr);
  press(*d.opener, c);
  frames(1);
  EXPECT_FALSE(d.frame->IsOpen) << "the board is still on";
  world().destroy(plank);
  frames(1);
  press(*d.opener, c);
  frames(1);
  EXPECT_TRUE(d.frame->IsOpen);
}

TEST_F(DoorTest, AKeyFromTheInventoryOpensItsDoorWithOnePress) {
  floor();
  GameObject& probeT = world().createTemplate("KeyProbe1");
  probeT.addComponent<SphereCollider>().radius = 0.05f;
  // Without gravity the probe cannot drop to the floor before it reaches the leaf.
  probeT.addComponent<Rigidbody>().useGravity = false;
  probeT.addComponent<DoorOpen>().Key1 = true;
  CharacterSystem& c = character("Character", {0, 0, 1.5f});
  // This batch encloses the one opened inside the door helper, so the pair must nest: the inner
  // end must not be taken for the end of the whole setup.
  world().beginBatch();
  Door d = door("DoorKey1", [&](DoorOpener& o) {
    o.locked = true;
    DoorKeyHole& hole = o.gameObject().addComponent<DoorKeyHole>();
    hole.KeyItem = &keyEntry();
    hole.KeyProbe = &probeT;
  });
  world().endBatch();
  frames(1);
  press(*d.opener, c);
  seconds(0.5);
  EXPECT_TRUE(d.opener->locked) << "no key, no probe";
  ASSERT_TRUE(c.inventory->AddItemByItemData(&keyEntry(), 1, -1, -1));
  // This is the template's component. Each press that spends a key makes its probe from the
  // template, so a flag changed here applies from the next press on.
  DoorOpen& probeKeys = *probeT.getComponent<DoorOpen>();
  probeKeys.Key1 = false;  // a probe of the wrong key: used up, the door stays locked
  press(*d.opener, c);
  seconds(0.5);
  EXPECT_TRUE(d.opener->locked);
  EXPECT_EQ(c.inventory->CountItem("item0"), 1) << "a probe used up in vain gives the key back";
  probeKeys.Key1 = true;
  press(*d.opener, c);
  seconds(0.5);
  EXPECT_FALSE(d.opener->locked);
  // One press did both: the probe unlocked the door and the door then opened without being pressed
  // again.
  EXPECT_TRUE(d.frame->IsOpen);
  EXPECT_EQ(c.inventory->CountItem("item0"), 0) << "the key stays in the lock";
}

TEST_F(DoorTest, AClosedDoorLeavesItsDoorwayWalkable) {
  // Two rooms split by a wall along x at z = 0 with a 1.6 m doorway; a shut door stands in it.
  // The same slab without a door frame (a plain static box) would close the doorway.
  for (bool realDoor : {true, false}) {
    SCOPED_TRACE(realDoor ? "door frame" : "static slab");
    restartWorld();
    buildCatalogue();
    floor();
    // A 10 m wall centred at x = 5.8 starts at 0.8, and its twin ends at -0.8, which leaves the
    // 1.6 m gap.
    for (float x : {-5.8f, 5.8f}) {
      GameObject& w = world().createObject("Wall");
      w.transform().setPosition({x, 1.25f, 0});
      w.addComponent<BoxCollider>().size = {10, 2.5f, 0.2f};
    }
    if (realDoor) {
      Door d = door();
      // The helper's leaf is 1 m wide. It is widened to 1.6 m and the hinge moved to x = -0.8, so
      // the shut leaf fills the gap exactly and no path could slip past its side.
      d.leaf->getComponent<BoxCollider>()->size = {1.6f, 2, 0.1f};
      d.frame->transform().setPosition({-0.8f, 0, 0});
      d.leaf->transform().setLocalPosition({0.8f, 1, 0});
    } else {
      GameObject& slab = world().createObject("Slab");
      slab.transform().setPosition({0, 1, 0});
      slab.addComponent<BoxCollider>().size = {1.6f, 2, 0.1f};
    }
    frames(1);
    NavigationSystem& nav = world().system<NavigationSystem>();
    nav.bakeScene();
    NavPath path;
    nav.calculatePath({0, 0, -4}, {0, 0, 4}, path);
    // The straight way from z = -4 to 4 is 8 m, so 8.5 m allows a slight bend. Going round the
    // outer ends of the walls at x = 10.8 would take about 23 m and must not count as passing
    // through.
    const bool through = path.status == NavPathStatus::Complete && path.length() < 8.5f;
    EXPECT_EQ(through, realDoor) << path.length();
  }
}

TEST_F(DoorTest, TheNeighbourWalksItsPathThroughAShutDoorAndBreaksIt) {
  floor();
  for (float x : {-5.8f, 5.8f}) {
    GameObject& w = world().createObject("Wall");
    w.transform().setPosition({x, 1.25f, 0});
    w.addComponent<BoxCollider>().size = {10, 2.5f, 0.2f};
  }
  Door d = door("DoorKey2", [](DoorOpener& o) { o.locked = true; });
  // The helper tags only the hinge; here the leaf, which is the object that must break, carries
  // the tag as well.
  d.leaf->setTag("Door");
  d.leaf->getComponent<BoxCollider>()->size = {1.6f, 2, 0.1f};
  d.frame->transform().setPosition({-0.8f, 0, 0});
  d.leaf->transform().setLocalPosition({0.8f, 1, 0});
  const Ref<GameObject> leaf = d.leaf;
  world().beginBatch();
  GameObject& neighbour = world().createObject("Neighbor");
  neighbour.transform().setPosition({0, 0, -4});
  NavMeshAgent& agent = neighbour.addComponent<NavMeshAgent>();
  // At 2 m/s the 8 m walk takes about 4 s, so the 6 s below leave some time for starting and
  // stopping.
  agent.speed = 2;
  GameObject& zone = world().createObject("CatchZone");
  zone.transform().setParent(&neighbour.transform());
  zone.transform().setLocalPosition({0, 1, 0});
  zone.addComponent<BoxCollider>().isTrigger = true;
  zone.getComponent<BoxCollider>()->size = {1.2f, 1.8f, 1.2f};
  // Kinematic, so the zone stays with the neighbour it is parented to and does not fall under
  // gravity.
  zone.addComponent<Rigidbody>().isKinematic = true;
  zone.addComponent<AiDoorKill>();
  world().endBatch();
  frames(1);
  ASSERT_TRUE(agent.setDestination({0, 0, 4}));
  seconds(6);
  EXPECT_FALSE(leaf) << "broken on the way";
  EXPECT_GT(neighbour.transform().position().z, 3.0f) << "straight through the doorway";
}

TEST_F(DoorTest, ADrawerTogglesWithItsAnimationSoundAndColliderAtMostOncePerMaxsec) {
  world().beginBatch();
  GameObject& o = world().createObject("Drawer");
  o.addComponent<Animator>();
  GameObject& inside = world().createObject("Inside");
  BoxCollider& blocker = inside.addComponent<BoxCollider>();
  OpenDraw& drawer = o.addComponent<OpenDraw>();
  drawer.Open = "Open";
  drawer.Close = "Close";
  drawer.Drawer = &blocker;
  drawer.maxsec = 1;
  drawer.SoundPickup = AudioClip::create("slide", 8000, 1, 80);
  world().endBatch();
  CharacterSystem& c = character();
  // The wait between toggles counts from the start as well, so a press in the first second would
  // be refused.
  seconds(1.2);
  press(drawer, c);
  EXPECT_EQ(drawer.isOpen, 1);
  EXPECT_TRUE(drawer.anim->isInState("Open"));
  EXPECT_FALSE(blocker.enabled()) << "the player can reach in";
  seconds(0.8);
  press(drawer, c);
  EXPECT_EQ(drawer.isOpen, 1) << "0.8 s after the last toggle";
  // Now 1.2 s after the last toggle, though only 0.4 s after the refused press: a refusal does not
  // restart the wait.
  seconds(0.4);
  press(drawer, c);
  EXPECT_EQ(drawer.isOpen, 0);
  EXPECT_TRUE(drawer.anim->isInState("Close"));
  EXPECT_TRUE(blocker.enabled());
  EXPECT_EQ(world().system<AudioSystem>().playsOf("slide").size(), 2u);
}

// A piece made of separate parts (a lid on a box) swings by its legacy clips named like the
// drawer's states, and holds each clip's last pose once it has played.
TEST_F(DoorTest, ADrawerWithAClipPlayerTurnsItsPartsByTheClipsOfItsStates) {
  world().beginBatch();
  GameObject& o = world().createObject("Box");
  GameObject& lid = world().createObject("Lid");
  lid.transform().setParent(&o.transform(), false);
  Animation& clips = o.addComponent<Animation>();
  // Builds a clip that turns the child named Lid about x, with its last key at 0.3 s. Close starts
  // at -80, where Open ends, so the lid does not jump when the clips follow each other.
  auto swing = [](const char* name, float from, float to) {
    AnimationClipInfo c(name, 0.5f, false);
    c.curves.push_back({"Lid", {0.0f, 0.3f}, {Vector3(from, 0, 0), Vector3(to, 0, 0)}});
    return c;
  };
  clips.clips = {swing("Open", 0, -80), swing("Close", -80, 0)};
  OpenDraw& drawer = o.addComponent<OpenDraw>();
  drawer.Open = "Open";
  drawer.Close = "Close";
  world().endBatch();
  frames(2);
  EXPECT_LT(Quaternion::angle(lid.transform().localRotation(), Quaternion::identity()), 0.01f) << "nothing plays at first";
  // Pick toggles the drawer without a character or a message, and it works here with a clip player
  // and no Animator on the object.
  drawer.Pick();
  seconds(1);
  EXPECT_FALSE(clips.isPlaying());
  EXPECT_LT(Quaternion::angle(lid.transform().localRotation(), Quaternion::euler(-80, 0, 0)), 0.01f) << "open";
  drawer.Pick();
  seconds(1);
  EXPECT_LT(Quaternion::angle(lid.transform().localRotation(), Quaternion::identity()), 0.01f) << "shut again";
}

TEST_F(DoorTest, TheCounterSwitchesItsZoneOnWithTheInteractionAfterMaxnum) {
  world().beginBatch();
  GameObject& o = world().createObject("Crate");
  BoxCollider& zone = o.addComponent<BoxCollider>();
  krat& counter = o.addComponent<krat>();
  counter.maxnum = 2;
  counter.zone = &zone;
  world().endBatch();
  CharacterSystem& c = character();
  frames(1);
  // The test never switches the zone off; the counter has done so by the end of the first frame.
  EXPECT_FALSE(zone.enabled());
  for (int i = 0; i < 2; ++i) press(counter, c);
  frames(1);
  EXPECT_FALSE(zone.enabled());
  // With maxnum at 2 the second press is not yet enough: the count has to exceed maxnum, so the
  // third press switches the zone on.
  press(counter, c);
  frames(1);
  EXPECT_TRUE(zone.enabled());
}

TEST_F(DoorTest, PlacingAreasAcceptToolsThatShareAKey) {
  struct Case {
    std::vector<std::string> area, tool;
    bool accepts;
  };
  // One common key is enough and its place in the list does not matter. The comparison respects
  // case, and an empty key matches only another empty key, not a tool with no keys.
  const Case cases[] = {
      {{""}, {""}, true},  {{""}, {"A"}, false},    {{"B", "A"}, {"A"}, true},
      {{"A"}, {}, false},  {{"a"}, {"A"}, false},   {{}, {""}, true},  // an empty scene list is one empty key
  };
  for (const Case& k : cases) {
    GameObject& o = world().createObject("Shelf");
    PlacingArea& area = o.addComponent<PlacingArea>();
    area.KeyPair = k.area;
    frames(1);
    EXPECT_EQ(area.KeyPairChecker(k.tool), k.accepts);
  }
  // The shelves left over from the rows above have no collider; this one gets a box so that the
  // tool has something to hit.
  world().beginBatch();
  GameObject& shelf = world().createObject("Shelf");
  shelf.transform().setPosition({0, 1, 2});
  shelf.addComponent<BoxCollider>();
  PlacingArea& area = shelf.addComponent<PlacingArea>();
  area.Snap = true;
  area.KeyPair = {"vase"};
  GameObject& toolObject = world().createObject("Tool");
  PlacingTool& tool = toolObject.addComponent<PlacingTool>();
  tool.Item = keyT;
  world().endBatch();
  frames(1);
  EXPECT_FALSE(tool.Place({0, 1, 0}, {0, 0, 1})) << "the tool has no key of the area";
  tool.KeyPair = {"vase"};
  GameObject* placed = tool.Place({0, 1, 0}, {0, 0, 1});
  ASSERT_TRUE(placed);
  // The depth of 2 is the shelf's own centre, not a point on the face turned towards the tool.
  EXPECT_EQ(placed->transform().position(), Vector3(0, 1, 2)) << "snapped to the area";
  EXPECT_FALSE(tool.Place({0, 1, 0}, {0, 0, -1})) << "nothing there";
}

TEST_F(DoorTest, TheIconShowsWhileTheLocalCharacterStandsNearOnly) {
  world().beginBatch();
  GameObject& icon = world().createObject("Hand");
  icon.setActive(false);
  GameObject& zone = world().createObject("Zone");
  zone.addComponent<BoxCollider>().isTrigger = true;
  zone.getComponent<BoxCollider>()->size = {2, 2, 2};
  zone.addComponent<InteractIconScript>().InteractIcon = &icon;
  world().endBatch();
  struct Case {
    const char* name;
    bool shows;
  };
  // Both walkers have the same body and take the same path, so only the name can decide whether
  // the icon shows.
  for (const Case& k : {Case{"NeighborBody(Clone)", false}, Case{"Character_Salary(Clone)", true}}) {
    SCOPED_TRACE(k.name);
    GameObject& walker = walker_at({5, 1, 5}, k.name);
    frames(2);
    walker.transform().setPosition({0, 1, 0});
    frames(3);
    EXPECT_EQ(icon.activeSelf(), k.shows);
    walker.transform().setPosition({5, 1, 5});
    frames(3);
    EXPECT_FALSE(icon.activeSelf());
    // Removed before the next row, so that the icon can react only to the walker under test.
    world().destroy(walker);
    frames(1);
  }
}

TEST_F(DoorTest, TheBoardGuardKeepsHitsHarmlessWhileAListedItemExists) {
  world().beginBatch();
  GameObject& plank = world().createObject("Plank");
  HitMark& mark = plank.addComponent<HitMark>();
  WoodFind& guard = plank.addComponent<WoodFind>();
  world().endBatch();
  frames(1);
  EXPECT_EQ(mark.DamageMult, 1.0f) << "an empty list";
  GameObject& hammer = world().createObject("Hammer");
  // No Crowbar exists, so one listed item found in the world is enough to make hits harmless.
  guard.itemsToFind = {"Crowbar", "Hammer"};
  frames(1);
  EXPECT_EQ(mark.DamageMult, 0.0f);
  world().destroy(hammer);
  frames(2);
  EXPECT_EQ(mark.DamageMult, 1.0f);
}

TEST_F(DoorTest, AnInteractionPointLetsGoOfACharacterThatWalksAway) {
  world().beginBatch();
  GameObject& o = world().createObject("Point");
  ObjectTrigger& point = o.addComponent<ObjectTrigger>();
  point.ActiveText = "Use";
  world().endBatch();
  CharacterSystem& c = character("Character", {0, 0, 1.5f});
  press(point, c);
  point.GetInfo();
  frames(1);
  EXPECT_EQ(point.characterTemp.get(), &c);
  // The point holds a character at 1.5 m and lets it go at 2.01 m, so its limit lies between the
  // two.
  c.transform().setPosition({0, 0, 2.01f});
  point.GetInfo();
  // Called by hand straight after GetInfo, with no frame between, to show that the same update
  // that drops the character also withdraws the text just asked for.
  point.update();
  EXPECT_FALSE(point.characterTemp);
  EXPECT_FALSE(point.ShowInfo) << "cleared in the frame it lets go";
}

TEST_F(DoorTest, AStorageBoxOpensItsPageForTheCharacterAndClosesWhenItWalksAway) {
  world().beginBatch();
  GameObject& hud = world().createObject("HUD");
  CharacterHUDCanvas& canvas = hud.addComponent<CharacterHUDCanvas>();
  GameObject& page = world().createObject("Stock");
  page.transform().setParent(&hud.transform());
  page.addComponent<PanelInstance>();
  page.setActive(false);
  GameObject& box = world().createObject("Chest");
  box.addComponent<CharacterInventory>();
  ItemStocker& stocker = box.addComponent<ItemStocker>();
  world().endBatch();
  Halvik::Hud = &canvas;
  CharacterSystem& c = character("Character", {0, 0, 1});
  frames(1);
  // Nobody assigns the inventory; the stocker takes the one on its own object, so the two must
  // share an object.
  EXPECT_EQ(stocker.inventory.get(), box.getComponent<CharacterInventory>());
  press(stocker, c);
  frames(1);
  EXPECT_TRUE(stocker.Opened);
  EXPECT_TRUE(canvas.isOpen("Stock"));
  c.transform().setPosition({0, 0, 3});
  frames(1);
  EXPECT_FALSE(stocker.Opened);
  EXPECT_FALSE(stocker.characterTemp);
  EXPECT_FALSE(canvas.isOpen("Stock"));
  // Hud is static and outlives this world, so it is cleared here to keep later tests from finding
  // a canvas that is gone.
  Halvik::Hud.reset();
}

}  // namespace

// The touch controller: what the named controls do to the local player's character.
#include <gtest/gtest.h>

#include "kit/CharacterDriver.h"
#include "kit/CharacterHUDCanvas.h"
#include "kit/FPSEquipment.h"
#include "kit/FPSInputController.h"
#include "kit/FirstPersonWorld.h"
#include "platform/input/Input.h"
#include "platform/services/Application.h"
#include "player/HalvikCNController.h"
#include "ui/PanelInstance.h"

using namespace engine;
using first_person::InteractionProbe;

namespace {

/// An equipped item that writes down which operations reached it this frame.
class RecordingItem : public FPSEquipment {
 public:
  // One letter per call in the order received, so a test can check both which operations arrived
  // and their order within a frame. Small letters are releases.
  std::string calls;
  void Trigger() override { calls += "T"; }
  void Trigger2() override { calls += "Z"; }
  void OnTriggerRelease() override { calls += "t"; }
  void OnTrigger2Release() override { calls += "z"; }
  void Reload() override { calls += "R"; }
};

// The tests set named axes, buttons or keys, step frames and then read the motor, the item or the
// panel. Call level() first: equip() and fps() use the character it creates.
class HalvikCNControllerTest : public first_person::FirstPersonTest {
 protected:
  /// The level: registry with a player manager, the heads-up canvas with an "Inventory" page,
  /// the touch controller, and (unless `withCharacter` is false) the local character on a floor.
  void level(bool withCharacter = true) {
    floor();
    make("HUD", [](GameObject& o) {
      o.addComponent<CharacterHUDCanvas>();
      GameObject& page = o.world().createObject("Inventory");
      page.transform().setParent(&o.transform(), false);
      page.addComponent<PanelInstance>();
      // The page starts closed, so a test can tell from activeSelf that the controller opened it.
      page.setActive(false);
    });
    make("Halvik", [](GameObject& o) {
      o.addComponent<HalvikManager>();
      o.addComponent<PlayerManager>();
    });
    controller = &make("TouchController", [](GameObject& o) { o.addComponent<HalvikCNController>(); })
                      .getComponent<HalvikCNController>()
                      ->gameObject();
    if (withCharacter) {
      me = &character();
      me->addComponent<CharacterInventory>();
      me->addComponent<CharacterDriver>();
      me->addComponent<FPSInputController>();
      // The inventory is linked by hand; without this link the character picks up nothing.
      me->getComponent<CharacterSystem>()->inventory = me->getComponent<CharacterInventory>();
      // This makes the character the one the controller drives. Settling afterwards lets it come
      // to rest on the floor, so tests that compare positions do not measure the landing.
      pm().playingCharacter = me->getComponent<CharacterSystem>();
      settle(*me);
    }
  }
  // Adds the recording item to the character and makes it the current equipment, which is where
  // the controller's calls arrive. It needs a level with a character.
  RecordingItem& equip() {
    RecordingItem& item = me->addComponent<RecordingItem>();
    me->getComponent<CharacterInventory>()->FPSEquipment = &item;
    return item;
  }
  Input& in() { return world().input(); }
  FPSController& fps() { return controllerOf(*me); }

  GameObject* controller = nullptr;
  GameObject* me = nullptr;
};

TEST_F(HalvikCNControllerTest, WithoutALocalCharacterNothingIsDrivenAndTheFrameRateTargetIs120) {
  level(false);
  GameObject& loose = character({5, 0, 0});  // a character nobody plays
  in().setAxis("Vertical", 1);
  in().setAxis("Mouse X touch", 3);
  frames(3);
  EXPECT_EQ(world().application().targetFrameRate(), 120);
  EXPECT_EQ(motorOf(loose).inputMoveDirection, Vector3::zero());
  EXPECT_EQ(controllerOf(loose).mouseDirection, Vector2(0, 0));
  EXPECT_TRUE(MouseLock::mouseLocked) << "raised when the controller woke";
}

TEST_F(HalvikCNControllerTest, ACharacterThatIsNotTheLocalPlayersGetsNoInput) {
  level();
  // The character is still the playing one, but it is marked as belonging to someone else, and
  // that alone must stop the input.
  me->getComponent<CharacterSystem>()->ID = "3";
  me->getComponent<CharacterSystem>()->IsMine = false;
  in().setAxis("Vertical", 1);
  in().setAxis("Mouse X touch", 3);
  const Vector3 start = me->transform().position();
  frames(20);
  // Compared exactly, so even a slight drift during the 20 frames would fail.
  EXPECT_EQ(me->transform().position(), start);
  EXPECT_EQ(me->transform().forward(), Vector3::forward());
}

TEST_F(HalvikCNControllerTest, AxesMoveAndTurnTheCharacterAndShiftBoosts) {
  level();
  in().setAxis("Vertical", 1);
  // Thirty frames give the motor time to reach its steady speed before it is read.
  frames(30);
  EXPECT_NEAR(motorOf(*me).movement.velocity.z, 3.0f, 1e-3f);
  in().setKey(KeyCode::LeftShift, true);
  frames(30);
  // The boost multiplies the walking speed of 3 by 1.4, which gives 4.2.
  EXPECT_NEAR(motorOf(*me).movement.velocity.z, 4.2f, 1e-3f);
  in().setKey(KeyCode::LeftShift, false);
  frames(30);
  EXPECT_NEAR(motorOf(*me).movement.velocity.z, 3.0f, 1e-3f) << "the boost ends with the key";
  in().setAxis("Mouse X touch", 1);
  frames(1);
  // One unit of touch input turns by 1 x 0.4 x 5 = 2 degrees in a frame.
  EXPECT_NEAR(Vector3::angle(Vector3::forward(), me->transform().forward()), 2.0f, 0.01f);
}

TEST_F(HalvikCNControllerTest, ShootHeldTriggersEveryFrameThenReleasesEveryFrameZoomAndReloadOnPress) {
  level();
  RecordingItem& item = equip();
  in().setButton("Shoot", true);
  frames(3);
  // Each of the three frames gives "Tz": Shoot is held, and Zoom, which is not, is released again
  // every frame.
  EXPECT_EQ(item.calls, "TzTzTz");
  item.calls.clear();
  in().setButton("Shoot", false);
  in().pressButton("Zoom");
  in().pressKey(KeyCode::R);
  frames(3);
  // The first frame gives "tZR", because the presses of Zoom and R last a single frame. The next
  // two give "tz" each, with Zoom back to being released.
  EXPECT_EQ(item.calls, "tZRtztz");
  // While a panel covers the view the item gets neither use nor release.
  MouseLock::mouseLocked = false;
  item.calls.clear();
  in().setButton("Shoot", true);
  frames(2);
  EXPECT_EQ(item.calls, "");
}

TEST_F(HalvikCNControllerTest, InventoryOpensThePanelAndTakesLookAwayThenGivesItBack) {
  level();
  GameObject& page = world().find("HUD")->transform().find("Inventory")->gameObject();
  ASSERT_FALSE(page.activeSelf());
  in().pressButton("Inventory");
  frames(1);
  EXPECT_TRUE(page.activeSelf());
  EXPECT_FALSE(MouseLock::mouseLocked);
  // Look input no longer turns the character.
  in().setAxis("Mouse X touch", 2);
  // Taken after the panel has opened, as the reference for both the blocked look and the later
  // turn.
  const Vector3 facing = me->transform().forward();
  frames(2);
  EXPECT_EQ(me->transform().forward(), facing);
  // Tab does the same as the Inventory button, and a second press closes the page.
  in().pressKey(KeyCode::Tab);
  frames(1);
  EXPECT_FALSE(page.activeSelf());
  EXPECT_TRUE(MouseLock::mouseLocked);
  // The frame that closes the panel does not turn the character yet. If it did, two frames of look
  // input would add up to 8 degrees instead of 4.
  frames(1);
  EXPECT_NEAR(Vector3::angle(facing, me->transform().forward()), 4.0f, 0.01f) << "2 x 0.4 x 5 degrees";
}

TEST_F(HalvikCNControllerTest, Fire3WhileDrivingLeavesTheSeatAndInteractsInTheSameFrame) {
  level();
  CharacterDriver& driver = *me->getComponent<CharacterDriver>();
  GameObject& seat = make("Seat");
  driver.SitIn(seat);
  // Read while seated, so the door lies 1.5 straight ahead of the camera when the character leaves
  // the seat.
  const Vector3 eye = fps().FPSCamera->transform().position();
  InteractionProbe& door = probe(eye + Vector3(0, 0, 1.5f), "Door");
  in().setAxis("Vertical", 1);
  in().setAxis("Horizontal", -0.5f);
  frames(2);
  // The seat receives the axes as horizontal, then vertical.
  EXPECT_EQ(driver.lastDrive.input, Vector2(-0.5f, 1));
  EXPECT_LT(motorOf(*me).movement.velocity.magnitude(), 1e-3f) << "the seated character does not walk";
  // A single press has to do both: free the seat and, within the same frame, send the pickup to
  // the door. The motor must also be active again, or the character could not walk away.
  in().pressButton("Fire3");
  frames(1);
  EXPECT_FALSE(driver.DrivingSeat);
  EXPECT_EQ(door.pickups, 1);
  EXPECT_TRUE(motorOf(*me).IsActive);
}

TEST_F(HalvikCNControllerTest, TheInteractionRaySendsGetInfoEveryFrameAndPickupOncePerFire3) {
  level();
  const Vector3 eye = fps().FPSCamera->transform().position();
  InteractionProbe& key = probe(eye + Vector3(0, 0, 1.0f), "Key");
  frames(5);
  EXPECT_EQ(key.infos, 5);
  EXPECT_EQ(key.pickups, 0);
  // E stands in for Fire3. The press counts in one frame only, so three frames give one pickup,
  // while the info count goes on from 5 to 8.
  in().pressKey(KeyCode::E);
  frames(3);
  EXPECT_EQ(key.pickups, 1);
  EXPECT_EQ(key.infos, 8);
  // A character without an inventory takes nothing, but still looks.
  me->getComponent<CharacterSystem>()->inventory = {};
  // F is another key for the same action. The missing inventory stops the pickup but not the look,
  // so only the info count rises, to 9.
  in().pressKey(KeyCode::F);
  frames(1);
  EXPECT_EQ(key.pickups, 1);
  EXPECT_EQ(key.infos, 9);
}

TEST_F(HalvikCNControllerTest, TheKitsOwnKeyboardInputStaysOffOnTheLocalCharacter) {
  level();
  FPSInputController& own = *me->getComponent<FPSInputController>();
  frames(1);
  EXPECT_FALSE(own.enabled());
  // Switching it on again shows that the controller turns it off whenever it finds it enabled, not
  // just once at the start. Otherwise both inputs would drive the same character.
  own.setEnabled(true);
  frames(1);
  EXPECT_FALSE(own.enabled());
}

TEST_F(HalvikCNControllerTest, ANewCharacterIsDrivenFromTheFrameAfterItIsPlayed) {
  level();
  world().destroy(*me);
  // The reference to the played character reads as empty once the object is destroyed, and the
  // controller has to get through this frame without one.
  frames(1);
  EXPECT_FALSE(pm().playingCharacter);
  me = &character({4, 0, 0});
  // Nothing on the controller is reset here: assigning the new character is enough for it to be
  // driven.
  pm().playingCharacter = me->getComponent<CharacterSystem>();
  settle(*me);
  in().setAxis("Vertical", 1);
  // The new character stands at x = 4, so progress is measured from its own start.
  const Vector3 start = me->transform().position();
  frames(30);
  EXPECT_GT(me->transform().position().z - start.z, 1.0f);
}

}  // namespace

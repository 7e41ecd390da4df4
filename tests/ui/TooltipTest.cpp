// Tooltips over item slots: the base that follows the pointer, the item-details tooltip, and
// the pointer lock that keeps them hidden.
#include <gtest/gtest.h>

#include <memory>

#include "items/ItemWorld.h"
#include "kit/ItemSlotTrigger.h"
#include "kit/MouseLock.h"
#include "kit/SlotDragger.h"
#include "platform/input/Input.h"
#include "ui/GUIItemCollector.h"
#include "kit/TooltipUsing.h"
#include "platform/core/World.h"
#include "platform/interface/RectTransform.h"
#include "platform/ui/Gui.h"
#include "ui/TooltipInstance.h"

using namespace engine;

namespace {

// These tests drive tooltips in a world stepped by frames(), watching whether the tooltip's object
// is active and where it sits. The fixture builds a tooltip under its own canvas and supplies a
// slot holding one key. Some tests call ShowTooltip or start the OnHover routine directly, while
// one goes through mouse input and the slot's trigger. The pointer lock is static state shared by
// all of them, so a test that sets it must clear it before expecting an ordinary tooltip.
class TooltipTest : public items_test::ItemTest {
 protected:
  // The flag outlives a single test, so it is reset on both sides: a lock left behind would keep
  // later tooltips hidden.
  TooltipTest() { MouseLock::mouseLocked = false; }
  ~TooltipTest() override { MouseLock::mouseLocked = false; }

  template <class Tip>
  Tip& tooltip(const std::string& name) {
    // The parent, the size and the tooltip component are all in place before the batch ends.
    world().beginBatch();
    GameObject& canvas = world().createObject(name + "Canvas");
    canvas.addComponent<Canvas>();
    GameObject& o = world().createObject(name);
    o.transform().setParent(&canvas.transform());
    o.addComponent<RectTransform>().sizeDelta = {200, 80};
    auto& tip = o.addComponent<Tip>();
    world().endBatch();
    frames(1);  // started: hidden
    return tip;
  }
  ItemCollectorPtr keySlot() {
    auto s = makeItemCollector();
    s->Item = &keyEntry();
    s->Num = 1;
    return s;
  }
  static bool shown(const Component& c) { return c.gameObject().activeSelf(); }
};

TEST_F(TooltipTest, PointerLockKeepsTheTooltipHiddenExceptForTheFormThatOpensAPanel) {
  auto& tip = tooltip<TooltipInstance>("Tip");
  EXPECT_FALSE(shown(tip)) << "hidden from the start";
  const auto key = keySlot();
  MouseLock::mouseLocked = true;
  tip.ShowTooltip(key, {10, 10, 0});
  EXPECT_FALSE(shown(tip));
  // Same slot and same lock as the call above; the extra string argument is what lets this one
  // through.
  tip.ShowTooltip(key, {10, 10, 0}, "Inventory");
  EXPECT_TRUE(shown(tip));
  EXPECT_EQ(tip.Item, key);
  frames(1);
  EXPECT_FALSE(shown(tip)) << "the next frame with the lock hides it";
  MouseLock::mouseLocked = false;
  tip.ShowTooltip(nullptr, {10, 10, 0});
  EXPECT_FALSE(shown(tip));
  tip.ShowTooltip(key, {10, 10, 0});
  EXPECT_TRUE(shown(tip));
  frames(1);
  EXPECT_TRUE(shown(tip));
}

TEST_F(TooltipTest, HoverFollowsThePointerBelowItUntilThePointerLeavesThenHidesOnce) {
  world().gui().setScreenSize(800, 600);
  auto& tip = tooltip<TooltipInstance>("Tip");
  GameObject& slotObject = world().createObject("Slot");
  auto& slotWidget = slotObject.addComponent<RectTransform>();
  auto pointer = std::make_shared<PointerEventData>();
  pointer->position = {300, 200};
  tip.hover = true;
  // The routine is started on the slot's component, not on the tooltip, whose own object is still
  // hidden here.
  slotWidget.startRoutine(tip.OnHover(pointer, keySlot()));
  const RectTransform& rect = *tip.gameObject().getComponent<RectTransform>();
  for (Vector2 at : {Vector2{300, 200}, Vector2{320, 210}, Vector2{330, 260}}) {
    pointer->position = at;
    frames(1);
    ASSERT_TRUE(shown(tip));
    // Pointer y counts down from the top and world y up from the bottom, hence the subtraction
    // from the height: pointer y 200 gives 600 - 200 - 18 = 382.
    EXPECT_EQ(tip.transform().position(), Vector3(at.x, 600 - at.y - 18, 0));
    // screenRect counts y downwards again, so for pointer y 200 the centre is expected at 218.
    const Rect r = rect.screenRect();
    EXPECT_FLOAT_EQ(r.y + r.height / 2, at.y + 18) << "18 pixels below the pointer on screen";
  }
  tip.hover = false;
  frames(1);
  EXPECT_FALSE(shown(tip));
  // Shown again by hand with hover still false: a routine that was still running would hide it
  // within these two frames.
  tip.ShowTooltip(keySlot(), {1, 1, 0});
  frames(2);
  EXPECT_TRUE(shown(tip)) << "the routine ended: it hides only once";
}

TEST_F(TooltipTest, DetailsShowTheItemAndGiveWayToTheUseTooltip) {
  auto& details = tooltip<TooltipDetails>("Details");
  EXPECT_EQ(TooltipDetails::Instance(world()), &details);
  auto& header = world().createObject("Header").addComponent<Text>();
  auto& content = world().createObject("Content").addComponent<Text>();
  details.Header = &header;
  details.Content = &content;
  keyEntry().Description = "Opens the cellar.";
  // A marker text: while it stays, ShowTooltip has returned without filling in the header.
  header.text = "before";

  auto empty = makeItemCollector();
  details.ShowTooltip(empty, {0, 0, 0});
  EXPECT_FALSE(shown(details)) << "a slot without item leaves it as it was";
  EXPECT_EQ(header.text, "before");
  MouseLock::mouseLocked = true;
  details.ShowTooltip(keySlot(), {0, 0, 0});
  EXPECT_EQ(header.text, "before");
  MouseLock::mouseLocked = false;

  // Set by hand, so the false expected at the end can only come from the ShowTooltip call made
  // while the use tooltip is up.
  details.hover = true;
  details.ShowTooltip(keySlot(), {0, 0, 0});
  EXPECT_TRUE(shown(details));
  EXPECT_EQ(header.text, "Key");
  EXPECT_EQ(content.text, "Opens the cellar.");
  EXPECT_TRUE(details.hover);

  auto& use = tooltip<TooltipUsing>("Use");
  EXPECT_EQ(TooltipUsing::Instance.get(), &use);
  use.ShowTooltip(keySlot(), {0, 0, 0});
  details.ShowTooltip(keySlot(), {0, 0, 0});
  EXPECT_FALSE(details.hover) << "the use tooltip has priority: the hover ends";
}

TEST_F(TooltipTest, DetailsWaitForThePointerToRestOnASlotAndHideWhenItLeavesOrTheSlotIsPressed) {
  world().gui().setScreenSize(800, 600);
  auto& details = tooltip<TooltipDetails>("Details");
  world().beginBatch();
  GameObject& canvas = world().createObject("HUD");
  canvas.addComponent<Canvas>();
  canvas.addComponent<SlotDragger>();
  GameObject& slotObject = world().createObject("Slot");
  slotObject.transform().setParent(&canvas.transform());
  auto& rect = slotObject.addComponent<RectTransform>();
  // Anchored by its top left corner, the slot covers 100 to 164 on both screen axes. The points
  // (130, 130) and (140, 150) are therefore on it, (20, 20) and (400, 400) off it.
  rect.anchorMin = rect.anchorMax = rect.pivot = {0, 1};
  rect.anchoredPosition = {100, -100};
  rect.sizeDelta = {64, 64};
  slotObject.addComponent<GUIItemCollector>().Item = keySlot();
  auto& trigger = slotObject.addComponent<ItemSlotTrigger>();
  world().endBatch();
  Input& input = world().input();
  input.setMousePosition({20, 20});
  frames(2);
  input.setMousePosition({130, 130});  // onto the slot
  // Half the rest time must not be enough; the full one added below brings the total to one and a
  // half.
  seconds(trigger.RestTime * 0.5);
  EXPECT_TRUE(trigger.hovering());
  EXPECT_FALSE(shown(details)) << "the pointer has not rested long enough";
  seconds(trigger.RestTime);
  ASSERT_TRUE(shown(details));
  EXPECT_EQ(details.transform().position(), Vector3(130, 600 - 130 - 18, 0));
  input.setMousePosition({140, 150});
  frames(2);
  EXPECT_EQ(details.transform().position(), Vector3(140, 600 - 150 - 18, 0)) << "it follows the pointer";
  input.setMousePosition({400, 400});  // off the slot
  frames(2);
  EXPECT_FALSE(shown(details));
  EXPECT_FALSE(trigger.hovering());

  input.setMousePosition({130, 130});
  seconds(trigger.RestTime * 2);
  ASSERT_TRUE(shown(details));
  // The pointer stays on the slot, so the hiding checked below comes from the press and not from
  // leaving.
  input.setMouseButton(0, true);  // selecting the slot
  frames(1);
  input.setMouseButton(0, false);
  frames(2);
  EXPECT_FALSE(shown(details));
}

TEST_F(TooltipTest, UseTooltipDropsTheSlotsQuantityFromTheInventoryItWasGiven) {
  floor();
  CharacterSystem& c = character();
  c.inventory->AddItemByItemData(&coinEntry(), 3, -1, -1);
  auto& use = tooltip<TooltipUsing>("Use");
  // Set before Drop, and the same inventory is counted afterwards: of three coins, one drop leaves
  // two.
  use.inventory = c.inventory;
  use.ShowTooltip(c.inventory->Items[0], {0, 0, 0});
  use.Drop();
  EXPECT_EQ(c.inventory->CountItem(coinEntry().ItemID), 2);
  EXPECT_FALSE(shown(use));
}

}  // namespace

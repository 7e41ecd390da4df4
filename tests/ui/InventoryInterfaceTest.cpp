// The inventory window, the slot grids and their widgets, drag and drop between slots, the
// recipe ingredient widget, and the heads-up canvas opening the window.
#include <gtest/gtest.h>

#include "game/GameManager.h"
#include "items/ItemWorld.h"
#include "kit/CharacterHUDCanvas.h"
#include "kit/GUIPlayerItemLoader.h"
#include "kit/SlotDragger.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/interface/RectTransform.h"
#include "platform/ui/Gui.h"
#include "player/PlayerManager.h"
#include "ui/DropSwapItem.h"
#include "ui/GUIIStockItemLoader.h"
#include "ui/GUIItemCollector.h"
#include "ui/GUIItemDataNeed.h"
#include "ui/UIInventory.h"
#include "ui/UpdateInventory.h"

using namespace engine;

namespace {

// Fixture that builds inventories, slot widgets and grids in code. Tests change the slots
// directly, then run frames or raise events and compare both the inventory and the widgets that
// show it.
class InventoryInterfaceTest : public items_test::ItemTest {
 protected:
  // Hud is shared beyond the test. This body runs before the base fixtures are torn down, so the
  // pointer is cleared while its World still exists.
  ~InventoryInterfaceTest() override { Halvik::Hud.reset(); }

  /// A slot held by `inventory`: `num` of the catalogue entry, at catalogue index `index`.
  ItemCollectorPtr slot(CharacterInventory& inventory, ItemData* entry, int num, int index = 0) {
    auto s = makeItemCollector();
    s->Item = entry;
    s->Num = num;
    s->Index = index;
    // The size before the push is the position the slot is about to take, so InventoryIndex
    // matches its place in Items. UpdateCount is left alone: a grid already on screen needs the
    // caller to raise it.
    s->InventoryIndex = static_cast<int>(inventory.Items.size());
    inventory.Items.push_back(s);
    return s;
  }
  /// The slot-widget template: a 64 x 64 icon with a count text, accepting drops.
  GameObject& slotTemplate() {
    // Made once per World and then found by name, so several grids in one test share a single
    // template.
    if (GameObject* t = world().findTemplate("Slot")) return *t;
    GameObject& t = world().createTemplate("Slot");
    t.addComponent<RectTransform>().sizeDelta = {64, 64};
    auto& icon = t.addComponent<Image>();
    auto& view = t.addComponent<GUIItemCollector>();
    t.addComponent<DropSwapItem>();
    GameObject& count = world().createObject("Count");
    count.transform().setParent(&t.transform());
    count.addComponent<RectTransform>();
    view.Icon = &icon;
    view.Num = &count.addComponent<Text>();
    return t;
  }
  /// The local player: a character with ID "0" in a game whose PlayerID is "0".
  CharacterSystem& localPlayer() {
    GameObject& g = world().createObject("GameManager");
    auto& gm = g.addComponent<GameManager>();
    // The same ID on the game and on the character is what makes this character the local one.
    gm.PlayerID = "0";
    Halvik::gameManager = &gm;
    auto& pm = g.addComponent<PlayerManager>();
    pm.ManualSpawn = true;
    pm.DisabledSpawn = true;
    Halvik::playerManager = &pm;
    CharacterSystem& c = character("Character_Salary(Clone)");
    c.ID = "0";
    pm.playingCharacter = &c;
    return c;
  }
  /// A full-screen canvas with a grid of kind `type` showing `inventory`, `perRow` to a row.
  template <class Loader>
  Loader& grid(CharacterInventory* inventory, const std::string& name, Vector2 at, int perRow = 0) {
    // All that the loader needs is set inside the batch, ahead of its first build. The grid test
    // relies on this: it finds the widgets as soon as this helper returns, without running a
    // frame.
    world().beginBatch();
    GameObject& canvas = world().createObject(name + "Canvas");
    canvas.addComponent<Canvas>();
    GameObject& o = world().createObject(name);
    o.transform().setParent(&canvas.transform());
    auto& rect = o.addComponent<RectTransform>();
    // Anchors and pivot sit at the top left corner and y grows upwards there, while `at` counts
    // down from the top of the screen. So {100, 100} becomes an anchored position of (100, -100).
    rect.anchorMin = rect.anchorMax = rect.pivot = {0, 1};
    rect.anchoredPosition = {at.x, -at.y};
    rect.sizeDelta = {400, 300};
    auto& loader = o.addComponent<Loader>();
    loader.Item = &slotTemplate();
    // With 0 the loader keeps its own row length, which the storage test checks.
    if (perRow > 0) loader.Size = perRow;
    loader.currentInventory = inventory;
    world().endBatch();
    return loader;
  }
  static Vector2 middle(const GUIItemCollector& w) {
    // Taken from the laid-out rectangle in screen coordinates, the ones the pointer uses.
    const Rect r = w.gameObject().getComponent<RectTransform>()->screenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  std::string itemIn(const CharacterInventory& inv, size_t i) {
    // Gives item and count as one string, such as "Coinx5", or "-x3" for a slot without an item. A
    // position outside the inventory throws.
    const ItemCollector& s = *inv.Items.at(i);
    return (s.Item ? s.Item->ItemName : std::string("-")) + "x" + std::to_string(s.Num);
  }
};

TEST_F(InventoryInterfaceTest, WindowListsHeldSlotsCentredOnTheScreenOnlyWhileToggled) {
  // The odd size shows the rounding: (1001 - 450) / 2 = 275.5 and (601 - 350) / 2 = 125.5 are cut
  // to 275 and 125, the corner of the group below.
  world().gui().setScreenSize(1001, 601);
  CharacterSystem& c = character();
  CharacterInventory& inv = *c.inventory;
  auto& window = c.gameObject().addComponent<UIInventory>();
  // The key is held in the first-person view when used.
  GameObject& view = world().createTemplate("KeyView");
  view.addComponent<FPSEquipment>();
  keyEntry().ItemFPS = &view;
  GameObject& hand = world().createObject("Hand");
  hand.transform().setParent(&c.transform());
  hand.addComponent<ItemSticker>().equipType = EquipType::FPSItemView;
  slot(inv, &keyEntry(), 1);
  // An empty slot between the two held ones. It must take no row, so the coins are expected on the
  // second row, not the third.
  slot(inv, &coinEntry(), 0, 1);
  slot(inv, &coinEntry(), 12, 1);
  frames(1);
  EXPECT_EQ(window.size, Vector2(450, 350)) << "the size is reset even while closed";
  EXPECT_EQ(world().gui().findButton("Items"), nullptr);

  inv.Toggle = true;
  frames(1);
  // A reference, so the label count at the end of the test reads the frame drawn last, not this
  // one.
  const Gui& gui = world().gui();
  ASSERT_NE(gui.findButton("Items"), nullptr);
  EXPECT_EQ(gui.findButton("Items")->rect, Rect(265, 75, 100, 35));
  ASSERT_EQ(gui.findAll(GuiKind::Box).size(), 1u);
  // The box surrounds the 450 x 350 group by 10 pixels on each side, and the "Items" button starts
  // 40 pixels above the box.
  EXPECT_EQ(gui.findAll(GuiKind::Box)[0]->rect, Rect(265, 115, 470, 370));
  ASSERT_EQ(gui.findAll(GuiKind::BeginGroup).size(), 1u);
  EXPECT_EQ(gui.findAll(GuiKind::BeginGroup)[0]->rect, Rect(275, 125, 450, 350));
  ASSERT_EQ(gui.findAll(GuiKind::BeginScrollView).size(), 1u);
  // Each row is 35 pixels high, so two rows make 70 and the coins' label lies at 125 + 35 = 160.
  EXPECT_FLOAT_EQ(gui.findAll(GuiKind::BeginScrollView)[0]->content.height, 70.0f) << "two listed rows";
  const GuiRecord* key = gui.find(GuiKind::Label, "Key <color=lime>x 1</color>");
  const GuiRecord* coins = gui.find(GuiKind::Label, "Coin <color=lime>x 12</color>");
  ASSERT_NE(key, nullptr);
  ASSERT_NE(coins, nullptr);
  EXPECT_EQ(key->rect, Rect(295, 125, 200, 30));
  EXPECT_EQ(coins->rect, Rect(295, 160, 200, 30));
  EXPECT_EQ(key->fontSize, 19);
  EXPECT_EQ(gui.findAll(GuiKind::Button).size(), 5u) << "Items, and Use and X on each row";

  // The point is the group's corner, plus the button's column, plus a little to land inside it:
  // (640, 140) here and (690, 175) for the coins' "X". The press takes effect in the frame that
  // follows.
  world().gui().pressAt({275 + 340 + 25, 125 + 15});  // "Use" on the key's row
  frames(1);
  EXPECT_TRUE(inv.FPSEquipment) << "the key is in the first-person view";

  // "X" on the coins drops one coin (the item's Quantity), not the stack.
  world().gui().pressAt({275 + 400 + 15, 160 + 15});
  frames(1);
  // Index 2 is the coins' place in the inventory, where the empty slot still counts, although they
  // are on the second row of the window. 12 less one leaves 11.
  EXPECT_EQ(inv.Items[2]->Num, 11);
  EXPECT_TRUE(log.contains("ItemCollector  Coin (ItemData)"));
  ASSERT_NE(world().find("Coin(Clone)"), nullptr) << "the coin is back in the world";

  inv.Toggle = false;
  frames(1);
  EXPECT_EQ(gui.findAll(GuiKind::Label).size(), 0u);
}

// Five slots go in and two widgets come out: a count of zero, a missing item and a negative Index
// each keep a slot out of the grid.
TEST_F(InventoryInterfaceTest, GridShowsHeldSlotsAndRebuildsOnlyWhenTheInventoryCountsAChange) {
  CharacterSystem& c = character();
  CharacterInventory& inv = *c.inventory;
  auto key = slot(inv, &keyEntry(), 1);
  slot(inv, &coinEntry(), 0, 1);                      // empty
  slot(inv, nullptr, 3, 0);                           // no item
  slot(inv, &coinEntry(), 5, -1);                     // never shown
  auto coins = slot(inv, &coinEntry(), 7, 1);
  auto& loader = grid<GUIItemLoader>(&inv, "Grid", {10, 10});
  // Set after the first build, so the name reaches widgets only when the grid is next rebuilt; the
  // check on the third widget looks for that.
  loader.Type = "Stock";
  ASSERT_EQ(loader.widgets().size(), 2u) << "enabling builds at once";
  EXPECT_EQ(loader.widgets()[0]->Item, key);
  EXPECT_EQ(loader.widgets()[1]->Item, coins);
  EXPECT_EQ(loader.widgets()[1]->currentInventory.get(), &inv);
  EXPECT_EQ(loader.numItem, 2);
  EXPECT_EQ(loader.numRaw, 1);

  // The grid compares UpdateCount, not the slots, so this change stays unseen until the count is
  // raised. Then the former empty slot appears and there are three widgets.
  inv.Items[1]->Num = 4;  // a change nobody counted
  loader.UpdateFunction();
  EXPECT_EQ(loader.widgets().size(), 2u);
  ++inv.UpdateCount;
  loader.UpdateFunction();
  ASSERT_EQ(loader.widgets().size(), 3u);
  EXPECT_EQ(loader.widgets()[2]->Type, "Stock");
  // Switching the loader off and on rebuilds without any change of UpdateCount, so the slot
  // emptied in between drops out again.
  loader.setEnabled(false);
  inv.Items[1]->Num = 0;
  loader.setEnabled(true);
  EXPECT_EQ(loader.widgets().size(), 2u);

  frames(2);  // a physics step refreshes the widgets
  const GUIItemCollector& first = *loader.widgets()[0];
  EXPECT_EQ(first.Num->text, "1");
  EXPECT_TRUE(first.Icon->enabled());
  const Rect a = first.gameObject().getComponent<RectTransform>()->screenRect();
  const Rect b = loader.widgets()[1]->gameObject().getComponent<RectTransform>()->screenRect();
  // 64 is the width of the template, so the left edges of two neighbours are one width and one gap
  // apart.
  EXPECT_FLOAT_EQ(b.x - a.x, 64 + loader.Spacing) << "side by side, Spacing apart";
  EXPECT_FLOAT_EQ(a.y, b.y);
}

// The two switches are UpdateEnabled and the presence of a count text. The widget writes the count
// when only the text is there, and leaves it alone when both or neither are.
TEST_F(InventoryInterfaceTest, SlotWidgetRefreshesOnlyWithExactlyOneOfItsSwitchesAndHidesAnEmptySlot) {
  GameObject& o = world().createObject("Widget");
  auto& icon = o.addComponent<Image>();
  auto& count = o.addComponent<Text>();
  auto& view = o.addComponent<GUIItemCollector>();
  view.Icon = &icon;
  CharacterInventory& inv = *character().inventory;
  struct Case {
    bool updateEnabled, countText;
    const char* shown;
  };
  for (const Case& k : {Case{false, true, "2"}, Case{true, true, "old"}, Case{false, false, "old"}}) {
    SCOPED_TRACE(std::to_string(k.updateEnabled) + std::to_string(k.countText));
    view.UpdateEnabled = k.updateEnabled;
    // In the case without a count text the widget has no link to `count`, so "old" stays and the
    // frames must run with Num null.
    view.Num = k.countText ? &count : nullptr;
    view.SetItemCollector(slot(inv, &keyEntry(), 2));
    // Written after SetItemCollector, so a "2" found later was put there by a frame and not by
    // handing over the slot.
    count.text = "old";
    frames(2);
    EXPECT_EQ(count.text, k.shown);
  }
  view.UpdateEnabled = false;
  view.Num = &count;
  // The refreshing combination is set again first, since the widget has to refresh to notice that
  // its slot is now empty.
  view.Item->Num = 0;
  frames(2);
  EXPECT_FALSE(icon.enabled());
  EXPECT_FALSE(count.enabled());
}

// The Type of the two widgets decides, not who owns the slots: "Shop" on either side blocks the
// exchange, while slots of one inventory or of two different ones may change places.
TEST_F(InventoryInterfaceTest, DroppingOneSlotOnAnotherExchangesThemUnlessATraderIsInvolved) {
  CharacterSystem& me = localPlayer();
  CharacterSystem& box = character("Box");
  // One frame has to run before the local character is expected to know that it is the player's
  // own.
  frames(1);
  ASSERT_TRUE(me.IsMine);
  GameObject& a = world().instantiate(slotTemplate());
  GameObject& b = world().instantiate(slotTemplate());
  auto& target = *a.getComponent<GUIItemCollector>();
  auto& source = *b.getComponent<GUIItemCollector>();
  struct Case {
    const char* name;
    CharacterSystem* targetOwner;
    CharacterSystem* sourceOwner;
    const char* targetType;
    const char* sourceType;
    bool exchanged;
  };
  for (const Case& k : {Case{"own grid", &me, &me, "Inventory", "Inventory", true},
                        Case{"mine onto a box", &box, &me, "Stock", "Inventory", true},
                        Case{"box onto mine", &me, &box, "Inventory", "Stock", true},
                        Case{"inside a box", &box, &box, "Stock", "Stock", true},
                        Case{"from a trader", &me, &box, "Inventory", "Shop", false},
                        Case{"onto a trader", &box, &me, "Shop", "Inventory", false}}) {
    SCOPED_TRACE(k.name);
    // Both inventories start empty in each case, so positions are predictable: key at 0 and coins
    // at 1 when one character owns both, otherwise each at 0 of its own inventory.
    for (CharacterSystem* c : {&me, &box}) c->inventory->Items.clear();
    target.SetItemCollector(slot(*k.targetOwner->inventory, &keyEntry(), 1, 0));
    source.SetItemCollector(slot(*k.sourceOwner->inventory, &coinEntry(), 5, 1));
    target.currentInventory = k.targetOwner->inventory;
    source.currentInventory = k.sourceOwner->inventory;
    target.Type = k.targetType;
    source.Type = k.sourceType;
    // Positions are read before the drop, because afterwards the widgets may no longer refer to
    // the slots they were given.
    const size_t ti = static_cast<size_t>(target.Item->InventoryIndex);
    const size_t si = static_cast<size_t>(source.Item->InventoryIndex);
    PointerEventData drop;
    // The event is raised on the target and names the dragged widget, so the drop is tested
    // without moving a pointer.
    drop.pointerDrag = &b;
    raisePointerEvent(a, PointerEvent::Drop, drop);
    // Item and count travel together: after an exchange the target's place holds "Coinx5" and the
    // source's "Keyx1".
    EXPECT_EQ(itemIn(*k.targetOwner->inventory, ti), k.exchanged ? "Coinx5" : "Keyx1");
    EXPECT_EQ(itemIn(*k.sourceOwner->inventory, si), k.exchanged ? "Keyx1" : "Coinx5");
  }
  PointerEventData nothing;
  // A drop that carries no dragged object must pass through the handler harmlessly and yield no
  // sprite.
  raisePointerEvent(a, PointerEvent::Drop, nothing);
  EXPECT_EQ(DropSwapItem::GetDropSprite(nothing), nullptr);
}

TEST_F(InventoryInterfaceTest, DraggingWithThePointerSwapsTwoSlotsAndLettingGoOverNothingChangesNothing) {
  CharacterSystem& me = localPlayer();
  CharacterInventory& inv = *me.inventory;
  slot(inv, &keyEntry(), 1, 0);
  slot(inv, &coinEntry(), 5, 1);
  world().createObject("HUD").addComponent<SlotDragger>();
  // No inventory is passed: this kind of grid finds the local player's by itself, which the two
  // widgets below confirm.
  auto& loader = grid<GUIPlayerItemLoader>(nullptr, "Inventory", {100, 100});
  frames(2);
  ASSERT_EQ(loader.widgets().size(), 2u);
  Input& input = world().input();
  // Press, move and release each get a frame of their own, so the drag starts on `from` and is
  // over `to` before the button goes up. The extra frame after the release lets the grid show the
  // result.
  auto drag = [&](Vector2 from, Vector2 to) {
    input.setMousePosition(from);
    input.setMouseButton(0, true);
    frames(1);
    input.setMousePosition(to);
    frames(1);
    input.setMouseButton(0, false);
    frames(2);
  };
  drag(middle(*loader.widgets()[0]), middle(*loader.widgets()[1]));
  EXPECT_EQ(itemIn(inv, 0), "Coinx5");
  EXPECT_EQ(itemIn(inv, 1), "Keyx1");
  ASSERT_EQ(loader.widgets().size(), 2u);
  // Widgets follow the order of the slots, so the first one now shows the coin.
  EXPECT_EQ(loader.widgets()[0]->Item->Item->ItemName, "Coin") << "the grid shows the exchange";

  // The grid starts at (100, 100), so (5, 5) lies outside it and the drag ends over no slot.
  drag(middle(*loader.widgets()[0]), {5, 5});
  EXPECT_EQ(itemIn(inv, 0), "Coinx5");
  EXPECT_EQ(itemIn(inv, 1), "Keyx1");

  // The rebuilt grid's new widgets take a drag as the first ones did.
  drag(middle(*loader.widgets()[1]), middle(*loader.widgets()[0]));
  // The third drag undoes the first. Its end points are taken from the widgets present at that
  // moment, since an exchange replaces the earlier ones.
  EXPECT_EQ(itemIn(inv, 0), "Keyx1");
  EXPECT_EQ(itemIn(inv, 1), "Coinx5");
}

TEST_F(InventoryInterfaceTest, StorageGridFollowsTheInventoryItIsOpenedOnAndTakesSlotsDroppedOnItsFreeSpace) {
  CharacterSystem& me = localPlayer();
  CharacterSystem& box = character("Box");
  slot(*me.inventory, &coinEntry(), 4, 1);
  world().createObject("HUD").addComponent<SlotDragger>();
  auto& mine = grid<GUIPlayerItemLoader>(nullptr, "Inventory", {0, 0});
  // The grids are 400 pixels wide, so one starting at 0 and one at 500 do not overlap. The storage
  // grid has no inventory yet and stays empty until it is opened.
  auto& stock = grid<GUIIStockItemLoader>(nullptr, "Stock", {500, 0});
  // Lets the grid's own area take a drop that hits none of its slot widgets.
  stock.gameObject().addComponent<DropStockArea>();
  frames(1);
  // No row length was passed to the helper, so 5 and the spacing of 3 are the loader's own values.
  EXPECT_EQ(stock.Size, 5);
  EXPECT_FLOAT_EQ(stock.Spacing, 3.0f);
  EXPECT_TRUE(stock.widgets().empty());
  stock.OpenInventory(box.inventory.get(), "Stock");
  EXPECT_EQ(stock.Type, "Stock");
  slot(*box.inventory, &keyEntry(), 1, 0);
  // The key was added after the grid was opened, so the count has to be raised for the next frame
  // to show it.
  ++box.inventory->UpdateCount;
  frames(1);
  ASSERT_EQ(stock.widgets().size(), 1u);

  Input& input = world().input();
  input.setMousePosition(middle(*mine.widgets()[0]));
  input.setMouseButton(0, true);
  frames(1);
  // (800, 250) is inside the storage grid, which covers 500 to 900 across and 0 to 300 down, and
  // far from its single 64 pixel widget at the left.
  input.setMousePosition({500 + 300, 250});  // the box grid's free space
  input.setMouseButton(0, false);
  frames(2);
  // The whole stack of 4 moves. The storage grid then shows the key and the coins, and the
  // player's grid has nothing left to show.
  EXPECT_EQ(box.inventory->CountItem(coinEntry().ItemID), 4);
  EXPECT_EQ(me.inventory->CountItem(coinEntry().ItemID), 0);
  EXPECT_EQ(stock.widgets().size(), 2u);
  EXPECT_TRUE(mine.widgets().empty());
}

TEST_F(InventoryInterfaceTest, IngredientShowsReadyInGreenOnlyWhenOneSlotHoldsEnough) {
  CharacterInventory& inv = *character().inventory;
  // With 3 needed, 4 coins count as ready and the 2 set later do not.
  auto coins = slot(inv, &coinEntry(), 4, 1);
  GameObject& o = world().createObject("Ingredient");
  auto& num = o.addComponent<Text>();
  auto& name = o.addComponent<Text>();
  auto& need = o.addComponent<GUIItemDataNeed>();
  need.Num = &num;
  need.Name = &name;
  need.Item = &coinEntry();
  need.Inventory = &inv;
  need.Need = 3;
  frames(1);
  EXPECT_EQ(name.text, "Coin");
  EXPECT_EQ(num.text, "X 3 Ready");
  EXPECT_EQ(num.color, Color(0, 1, 0, 1));
  // UpdateCount is not raised: the ingredient reads the slot afresh, so text and colour follow in
  // the next frame.
  coins->Num = 2;
  frames(1);
  EXPECT_EQ(num.text, "X 3");
  EXPECT_EQ(num.color, Color(1, 0, 0, 1));
}

// Links two views of one inventory: opening the page on the canvas also raises Toggle, which makes
// the character's own window draw. Closing the page lowers it again.
TEST_F(InventoryInterfaceTest, InventoryPageOfTheHeadsUpCanvasOpensTheWindowOfTheLocalCharacter) {
  CharacterSystem& me = localPlayer();
  CharacterInventory& inv = *me.inventory;
  me.gameObject().addComponent<UIInventory>();
  slot(inv, &keyEntry(), 1);
  // The page is put together and made inactive within the batch, so it does not count as opened
  // while it is being built; the first Toggle check depends on that.
  world().beginBatch();
  GameObject& hudObject = world().createObject("HUD");
  auto& hud = hudObject.addComponent<CharacterHUDCanvas>();
  GameObject& page = world().createObject("Inventory");
  page.transform().setParent(&hudObject.transform());
  page.addComponent<PanelInstance>();
  page.addComponent<GUIPlayerItemLoader>().Item = &slotTemplate();
  page.addComponent<UpdateInventory>();
  page.setActive(false);
  world().endBatch();
  frames(1);
  EXPECT_FALSE(inv.Toggle);
  // The result is the page's new state, true when opened and false when closed. Toggle follows
  // within the call, but the window's label appears or disappears only with the next frame.
  EXPECT_TRUE(hud.TogglePanelByName("Inventory"));
  EXPECT_TRUE(inv.Toggle);
  frames(1);
  EXPECT_NE(world().gui().find(GuiKind::Label, "Key <color=lime>x 1</color>"), nullptr);
  EXPECT_EQ(page.getComponent<GUIPlayerItemLoader>()->widgets().size(), 1u);
  EXPECT_FALSE(hud.TogglePanelByName("Inventory"));
  EXPECT_FALSE(inv.Toggle);
  frames(1);
  EXPECT_EQ(world().gui().find(GuiKind::Label, "Key <color=lime>x 1</color>"), nullptr);
}

}  // namespace

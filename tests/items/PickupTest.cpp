// Items in the world: the pickup, stacking and quantities, the label, backpacks and their text.
#include <gtest/gtest.h>

#include "items/ItemText.h"
#include "items/ItemWorld.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/ui/Gui.h"

using namespace engine;
using items_test::ItemTest;

namespace {

using PickupTest = ItemTest;

// Sends "GetInfo" every frame, as the interaction ray does while the player looks at something.
class Looker : public Component {
 public:
  // A Ref tests false once its object is destroyed, so update() stops sending when the item has
  // gone.
  Ref<GameObject> target;
  bool looking = true;
  void update() override {
    if (looking && target) target->sendMessage("GetInfo");
  }
};

// Each case starts from a new world, because the sounds are counted from zero and an item left by
// one case would disturb the next. Taken and gone are separate results: the ignored item
// disappears with its sound though the inventory gets nothing, while a refused item stays where it
// lies, silent.
TEST_F(PickupTest, APickupTakesTheItemPlaysItsSoundWhereItLayAndRemovesItOnlyWhenTheAddSucceeds) {
  struct Case {
    const char* what;
    bool stack;        // the laid item stacks (a coin) or not (a key)
    bool alreadyHeld;  // the inventory holds one of the same ID
    bool full;         // the inventory is limited and every allowed slot holds an item
    bool ignore;
    bool unknownId;    // the catalogue has no entry of the item's ID
    bool taken;        // the item reached the inventory
    bool gone;         // the object disappeared with its sound
  };
  const Case cases[] = {
      {"free key", false, false, false, false, false, true, true},
      {"key into a full inventory", false, false, true, false, false, false, false},
      {"coin stacking onto a full inventory", true, true, true, false, false, true, true},
      {"ignored item into a full inventory", false, false, true, true, false, false, true},
      {"item the catalogue does not know", false, false, false, false, true, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    restartWorld();
    buildCatalogue();
    CharacterSystem& c = character();
    CharacterInventory& inv = *c.inventory;
    if (k.alreadyHeld) {
      ASSERT_TRUE(inv.AddItemByItemData(&coinEntry(), 1, -1, -1));
    }
    if (k.full) {
      // The limit is two slots. In the coin case one slot already holds a coin, so the loop adds
      // one key; in the others it adds two. The coin can still be taken because it joins the held
      // stack and needs no new slot.
      inv.Limited = true;
      inv.LimitedSlot = 2;
      while (static_cast<int>(inv.Items.size()) < inv.LimitedSlot) {
        ASSERT_TRUE(inv.AddItemByItemData(&keyEntry(), 1, -1, -1));
      }
    }
    // Comparing the text before and after shows whether the inventory changed at all, whatever it
    // held to begin with.
    const std::string before = inv.GetItemDataText();
    ItemData& item = lay(k.stack ? *coinT : *keyT, {1, 0.5f, 2});
    item.ignore = k.ignore;
    // Changed on the laid copy after it was made, so the catalogue entry keeps its ID and the
    // lookup for this item finds nothing.
    if (k.unknownId) item.ItemID = "no-such-item";
    // Held as a Ref because a successful pickup destroys the object, and the item reference may
    // not be used after that.
    Ref<GameObject> object = &item.gameObject();
    object->sendMessage("Pickup", Value(c));
    frames(1);
    EXPECT_EQ(inv.GetItemDataText() != before, k.taken) << inv.GetItemDataText();
    EXPECT_EQ(!object, k.gone);
    // Stops the test on a wrong count, since the position check below reads element 0.
    ASSERT_EQ(pickupSounds(), k.gone ? 1u : 0u);
    if (k.gone) {
      EXPECT_EQ(world().system<AudioSystem>().playsOf("pickup")[0]->position, Vector3(1, 0.5f, 2));
    }
  }
}

// The key does not stack, so a quantity of 3 becomes three slots of 1; the coin does, so 3 and
// then 2 end up as one slot of 5. CountItem adds up over slots, whereas CheckItem wants one slot
// that holds the whole amount.
TEST_F(PickupTest, QuantitiesFillOneStackedSlotOrOneSlotPerUnit) {
  CharacterSystem& c = character();
  CharacterInventory& inv = *c.inventory;
  lay(*keyT, {}, 3).Pickup(&c);
  lay(*coinT, {}, 3).Pickup(&c);
  lay(*coinT, {}, 2).Pickup(&c);
  EXPECT_EQ(inv.GetItemDataText(), "item0,item0,item0,item1,|1,1,1,5,|-1,-1,-1,-1,|");
  EXPECT_EQ(inv.CountItem("item0"), 3);
  EXPECT_TRUE(inv.CheckItem(&coinEntry(), 5));
  EXPECT_FALSE(inv.CheckItem(&coinEntry(), 6));
  EXPECT_FALSE(inv.CheckItem(&keyEntry(), 2)) << "three keys, but no slot holds two";
  // Slot 3 is the coin stack, and its Index is the coin's place in the catalogue, not the slot's
  // place in the inventory.
  EXPECT_EQ(inv.Items[3]->Index, 1);
  // Removal does work across slots: two of the three single keys go. Asking for 6 of the 5 coins
  // fails and takes none, which the text below confirms.
  EXPECT_TRUE(inv.RemoveItem(&keyEntry(), 2));
  EXPECT_FALSE(inv.RemoveItem(&coinEntry(), 6));
  EXPECT_EQ(inv.GetItemDataText(), "item0,item1,|1,5,|-1,-1,|");
}

TEST_F(PickupTest, ACharacterWithoutInventoryTakesNothing) {
  world().beginBatch();
  CharacterSystem& bare = world().createObject("Bare").addComponent<CharacterSystem>();
  world().endBatch();
  ItemData& key = lay(*keyT, {});
  key.Pickup(&bare);
  // A null character is accepted as well and leaves the item lying there.
  key.Pickup(nullptr);
  frames(1);
  EXPECT_EQ(pickupSounds(), 0u);
  EXPECT_TRUE(world().find("Key(Clone)"));
}

TEST_F(PickupTest, TheLabelShowsWhileGetInfoKeepsArrivingAndSitsOnTheProjectedPoint) {
  GameObject& cam = world().createObject("Camera");
  cam.setTag("MainCamera");
  cam.addComponent<Camera>();
  ItemData& key = lay(*keyT, {0.5f, 0.2f, 2});
  key.ItemName = "Front door key";
  Looker& eye = world().createObject("Eye").addComponent<Looker>();
  eye.target = &key.gameObject();
  frames(2);
  EXPECT_TRUE(key.ShowInfo);
  const GuiRecord* label = world().gui().find(GuiKind::Label, "Front door key");
  ASSERT_TRUE(label);
  // The expected point is computed with the same camera from the item's position. The label's x
  // and y equal that point directly, with no shift by half of its 200 x 60 size.
  const Vector2 at = Camera::main(world())->worldToGuiPoint({0.5f, 0.2f, 2});
  EXPECT_NEAR(label->rect.x, at.x, 0.5f);
  EXPECT_NEAR(label->rect.y, at.y, 0.5f);
  EXPECT_EQ(label->rect.width, 200);
  EXPECT_EQ(label->rect.height, 60);
  EXPECT_EQ(label->alignment, TextAnchor::MiddleCenter);
  // ShowInfo has to be renewed by each GetInfo: one frame without the message is enough to drop
  // both the flag and the label.
  eye.looking = false;
  frames(1);
  EXPECT_FALSE(key.ShowInfo);
  EXPECT_FALSE(world().gui().find(GuiKind::Label, "Front door key"));
}

TEST_F(PickupTest, GetDataTakesTheTagFirst) {
  ItemData& key = lay(*keyT, {});
  // Both parameters are integers, so swapped arguments would compile without a word; 5 and 2
  // differ to expose that.
  key.GetData(5, 2);
  EXPECT_EQ(key.NumTag, 5);
  EXPECT_EQ(key.Quantity, 2);
}

// Two passes over the same backpack. With a limit of 2 and a coin already held, one slot is free:
// the coins stack to 1 + 4 = 5, but the two keys do not fit and stay behind together. With the
// limit raised to 3 there are two free slots, the keys go in and the empty backpack disappears.
TEST_F(PickupTest, ABackpackHandsOverWhatTheInventoryTakesAndKeepsTheRest) {
  CharacterSystem& c = character();
  CharacterInventory& inv = *c.inventory;
  inv.Limited = true;
  inv.LimitedSlot = 2;
  ASSERT_TRUE(inv.AddItemByItemData(&coinEntry(), 1, -1, -1));
  GameObject& packObject = world().instantiate(*world().findTemplate("Backpack"));
  ItemBackpack& pack = *packObject.getComponent<ItemBackpack>();
  // Tells whether the backpack still exists after each pass; pack itself would dangle once the
  // object is destroyed.
  const Ref<GameObject> packRef = &packObject;
  auto slot = [](ItemData* item, int num, bool active) {
    ItemCollectorPtr s = makeItemCollector();
    s->Item = item;
    s->Num = num;
    s->Active = active;
    return s;
  };
  pack.AddItem(slot(&keyEntry(), 1, false));
  EXPECT_TRUE(pack.Items.empty()) << "a slot without Active is not stored";
  // A slot without an item must not keep the backpack alive: after the first pass the keys are the
  // one entry left.
  pack.AddItem(slot(nullptr, 1, true));
  pack.AddItem(slot(&keyEntry(), 2, true));   // two keys need two slots: only one is free
  pack.AddItem(slot(&coinEntry(), 4, true));  // stacks onto the held coin
  pack.Pickup(&c);
  frames(1);
  // The keys are taken all or not at all. Moving a single key into the free slot would show up
  // here as an item0 entry.
  EXPECT_EQ(inv.GetItemDataText(), "item1,|5,|-1,|");
  ASSERT_TRUE(packRef) << "the keys are still in it";
  ASSERT_EQ(pack.Items.size(), 1u);
  EXPECT_EQ(pack.Items[0]->Item, &keyEntry());
  // The line is logged for the keys although the inventory refused them, so it records the attempt
  // and not the success.
  EXPECT_EQ(log.count("Pick up Key (ItemData)Num tag -1"), 1u);
  EXPECT_EQ(log.count("Pick up Coin (ItemData)Num tag -1"), 1u);

  inv.LimitedSlot = 3;
  pack.Pickup(&c);
  frames(1);
  EXPECT_EQ(inv.GetItemDataText(), "item1,item0,item0,|5,1,1,|-1,-1,-1,|");
  EXPECT_FALSE(packRef) << "empty now, so it goes";
  // The Backpack template is not given the "pickup" clip, and the items it hands over do not play
  // theirs.
  EXPECT_EQ(pickupSounds(), 0u);
}

// The backpack reads its text leniently, unlike the inventory's strict reading tested below.
// Sections are matched by position, and an empty ID uses up its place: in
// "item1,,item0,|3,9,x,|7,9,?,|" the 9s belong to the skipped entry, so item0 gets the third
// values, x and ?, which both read as 0.
TEST_F(PickupTest, BackpackTextGivesOneActiveSlotPerNamedItem) {
  struct Case {
    const char* text;
    const char* slots;  // "<entry or -> x<num> t<tag>" per slot
  };
  const Case cases[] = {
      {"item0,item1,|2,1,|-1,-1,|", "item0 x2 t-1; item1 x1 t-1; "},
      {"item1,,item0,|3,9,x,|7,9,?,|", "item1 x3 t7; item0 x0 t0; "},  // empty ID skipped; unparsable -> 0
      {"item0,item1,|4,|", "item0 x4 t0; item1 x0 t0; "},             // short sections read as 0
      {"nothing,|1,|1,|", "- x1 t1; "},                               // unknown ID: a slot without item
      {"", ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    GameObject& o = world().instantiate(*world().findTemplate("Backpack"));
    ItemBackpack& pack = *o.getComponent<ItemBackpack>();
    pack.GetItem(k.text);
    std::string got;
    for (const ItemCollectorPtr& s : pack.Items) {
      EXPECT_TRUE(s->Active);
      EXPECT_EQ(s->Shortcut, -1);
      got += (s->Item ? s->Item->ItemID : std::string("-")) + " x" + std::to_string(s->Num) + " t" +
             std::to_string(s->NumTag) + "; ";
    }
    EXPECT_EQ(got, k.slots);
    EXPECT_TRUE(log.contains(std::string("Get itemlist : ") + k.text));
  }
}

// The inventory accepts a record whole or not at all, with a reason when it refuses. A good record
// must come back unchanged from GetItemDataText().
TEST_F(PickupTest, TheInventoryRefusesADamagedRecordAsAWhole) {
  struct Case {
    const char* text;
    bool good;
  };
  const Case cases[] = {
      {"item0,item1,|1,5,|-1,3,|", true},
      {"|||", true},
      {"item0,|1,|", false},            // a section missing
      {"item0,item1,|1,|-1,-1,|", false},  // counts do not match the IDs
      {"item0,|0,|-1,|", false},        // nothing of an item is not a slot
      {"item0,|1x,|-1,|", false},
      {"item0|1|-1|", false},           // entries not closed by ","
      {"item7,|1,|-1,|", false},        // not in the catalogue
      {"\xff\xfe,|1,|-1,|", false},
      {"it\x1b[2Jem,|1,|-1,|", false},  // a terminal escape in an ID
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    CharacterSystem& c = character();
    CharacterInventory& inv = *c.inventory;
    // The key held beforehand shows that a good record replaces the contents instead of adding to
    // them: after "|||" the inventory is empty.
    ASSERT_TRUE(inv.AddItemByItemData(&keyEntry(), 1, -1, -1));
    std::string why;
    EXPECT_EQ(inv.SetItemDataText(k.text, why), k.good) << why;
    if (k.good) {
      EXPECT_EQ(inv.GetItemDataText(), k.text);
    } else {
      EXPECT_FALSE(why.empty());
      // The reason goes into the log: the record's own bytes are escaped there.
      EXPECT_EQ(why.find_first_of("\x1b\xff\xfe"), std::string::npos) << why;
    }
  }
}

TEST_F(PickupTest, ItemTextRoundTrips) {
  const std::vector<ItemTextEntry> entries = {{"a", 2, -1}, {"b", 1, 30}};
  const std::string text = writeItemText(entries);
  EXPECT_EQ(text, "a,b,|2,1,|-1,30,|");
  std::vector<ItemTextEntry> back;
  std::string why;
  ASSERT_TRUE(readItemTextStrict(text, back, why));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].id, "b");
  EXPECT_EQ(back[1].numTag, 30);
}

}  // namespace

namespace {

// The amount dropped is the smaller of what is asked and what the slot holds: 1 of 12 leaves 11,
// while 5 asked of a stack of 2 drops 2 and leaves 0.
TEST_F(PickupTest, DroppingPutsAtMostWhatTheSlotHoldsBackOnTheGroundInFront) {
  struct Case {
    const char* what;
    bool stack;
    int held;      // units in the slot
    int quantity;  // the item's Quantity, what the window's "X" asks to drop
    int dropped;   // units on the ground afterwards
    int left;      // units still in the slot
  };
  const Case cases[] = {
      {"stack of 12, Quantity 1", true, 12, 1, 1, 11},
      {"slot of 1, Quantity 3", false, 1, 3, 1, 0},
      {"stack of 2, Quantity 5", true, 2, 5, 2, 0},
      {"nothing asked", true, 4, 0, 0, 4},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    restartWorld();
    buildCatalogue();
    floor();
    CharacterSystem& c = character("Character", {0, 1, 0});
    CharacterInventory& inv = *c.inventory;
    ItemData& entry = k.stack ? coinEntry() : keyEntry();
    // Set on the catalogue entry, which is also the item the slot is made from; the same number is
    // then passed to the drop.
    entry.Quantity = k.quantity;
    ASSERT_TRUE(inv.AddItemByItemData(&entry, k.held, -1, -1));
    // Keeps the slot reachable after the drop, when the inventory may no longer list it, so that
    // its Num can still be checked for going below zero.
    const ItemCollectorPtr slot = inv.Items.front();
    inv.DropItemByCollector(slot, entry.Quantity);
    frames(1);
    // Units are summed over all items found, so the result does not depend on how many objects the
    // drop makes. The templates are not among them, or the case that asks for nothing could not
    // expect 0.
    int onGround = 0;
    for (ItemData* d : world().findObjectsOfType<ItemData>()) {
      onGround += d->Quantity;
      const Vector3 at = d->transform().position();
      EXPECT_NEAR(at.y, 0.1f, 1e-2f) << "on the floor";
      EXPECT_NEAR(at.z, 0.8f, 1e-3f) << "in front of the character";
    }
    EXPECT_EQ(onGround, k.dropped);
    EXPECT_EQ(inv.CountItem(entry.ItemID), k.left);
    EXPECT_GE(slot->Num, 0);
  }
}

}  // namespace

namespace {

// The wall's near face is at z = 2.5 - 0.05 = 2.45, behind the key at 1 and the coin at 2. The
// last key at 2.8 is still within the ray's three metres, so it is the wall alone that keeps it
// from being reached.
TEST_F(PickupTest, OnePressTakesEveryItemAlongTheRayUpToTheFirstWall) {
  CharacterSystem& c = character("Character", {0, 0, -5});
  // Layer 10 is made this character's wall layer; the wall object below has to be on it to end the
  // ray.
  c.WallLayers = LayerMask::layer(10);
  ItemData& near = lay(*keyT, {0, 1.6f, 1});
  ItemData& far = lay(*coinT, {0, 1.6f, 2});
  GameObject& wall = world().createObject("Wall");
  wall.setLayer(10);
  wall.transform().setPosition({0, 1.6f, 2.5f});
  wall.addComponent<BoxCollider>().size = {2, 2, 0.1f};
  ItemData& behind = lay(*keyT, {0, 1.6f, 2.8f});
  const Ref<GameObject> nearRef = &near.gameObject(), farRef = &far.gameObject(), behindRef = &behind.gameObject();
  frames(1);
  c.Checking({0, 1.6f, 0}, {0, 0, 1});
  EXPECT_TRUE(near.ShowInfo);
  EXPECT_TRUE(far.ShowInfo);
  EXPECT_FALSE(behind.ShowInfo) << "behind the wall";
  c.Interactive({0, 1.6f, 0}, {0, 0, 1});
  frames(1);
  EXPECT_FALSE(nearRef);
  EXPECT_FALSE(farRef);
  EXPECT_TRUE(behindRef);
  // The key comes first because the ray hands out its messages nearest first.
  EXPECT_EQ(c.inventory->GetItemDataText(), "item0,item1,|1,1,|-1,-1,|");
}

}  // namespace

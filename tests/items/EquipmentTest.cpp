// Equipment: the attachment point an item goes to, the weapon's shot and flash, the toggle, the
// first-person view; and what a dying character leaves behind.
#include <gtest/gtest.h>

#include "items/ItemEquipment.h"
#include "items/ItemWorld.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"

using namespace engine;
using items_test::ItemTest;

namespace {

// Follows an item from the inventory to an attachment point on a character and on to what it does
// there. The helpers build the character with chosen points, tie a weapon template to the
// catalogue's key entry and put the item into a slot; equipping that slot then makes a clone under
// a point. The template has to be tied to the entry before the slot is equipped, and again after
// the catalogue is rebuilt. The last test instead lets a character die and hands its belongings to
// another through a backpack.
class EquipmentTest : public ItemTest {
 protected:
  /// A character with attachment points of the given kinds and primary flags, in order.
  CharacterSystem& carrier(const std::vector<std::pair<EquipType, bool>>& points) {
    // The points are created inside the same batch as the character, so they are all in place
    // before its first frame.
    world().beginBatch();
    GameObject& o = world().createObject("Character");
    o.addComponent<CharacterInventory>();
    CharacterSystem& c = o.addComponent<CharacterSystem>();
    int i = 0;
    for (auto [type, primary] : points) {
      GameObject& p = world().createObject("Point" + std::to_string(i));
      p.transform().setParent(&o.transform());
      // Points stand 0.1 m apart, so an item's position also shows which of them it went to.
      p.transform().setLocalPosition({0.1f * static_cast<float>(i), 1, 0});
      p.transform().setLocalEulerAngles({0, 10, 0});
      ItemSticker& s = p.addComponent<ItemSticker>();
      s.equipType = type;
      s.Primary = primary;
      s.RotationOffset = {0, 20, 0};
      ++i;
    }
    world().endBatch();
    frames(1);
    return c;
  }
  ItemCollectorPtr holding(CharacterSystem& c, ItemData& entry) {
    EXPECT_TRUE(c.inventory->AddItemByItemData(&entry, 1, -1, -1));
    // Returns the last slot, which is the new one only when the item did not join an existing
    // stack. The tests call this on an empty inventory, where that holds.
    return c.inventory->Items.back();
  }
  /// A weapon-equipment template, the key's equipment.
  ItemWeaponEquipment& gun() {
    GameObject& t = world().createTemplate("Gun");
    t.addComponent<AudioSource>();
    ItemWeaponEquipment& w = t.addComponent<ItemWeaponEquipment>();
    w.itemType = EquipType::Weapon;
    w.SoundFire = AudioClip::create("bang", 8000, 1, 80);
    w.DamageSound = {AudioClip::create("swing", 8000, 1, 80)};
    GameObject& fx = world().createTemplate("Flash");
    w.MuzzleFX = &fx;
    keyEntry().ItemEquip = &w;
    return w;
  }
  // Leaves out children already marked for destruction, so equipment that was just replaced does
  // not count as attached.
  std::vector<GameObject*> childrenOf(GameObject& point) {
    std::vector<GameObject*> out;
    for (Transform* t : point.transform().children())
      if (!t->gameObject().isDestroyPending()) out.push_back(&t->gameObject());
    return out;
  }
  int flashes() {
    int n = 0;
    // Counts clones by name; the template itself is called Flash without the suffix and is not
    // counted.
    for (GameObject* o : world().activeObjects()) n += o->name() == "Flash(Clone)";
    return n;
  }
};

TEST_F(EquipmentTest, EquipmentGoesToThePrimaryPointOfItsKindElseTheFirstReplacingWhatWasThere) {
  struct Case {
    std::vector<std::pair<EquipType, bool>> points;
    // Index into points, and also the number in the name of the point object expected to receive
    // the item.
    int chosen;
  };
  // Head is primary in both rows but of the wrong kind, so it must be passed over. The first row
  // takes the primary weapon point 2 although point 1 comes earlier; the second has no primary
  // weapon point and falls back to the first one, 1.
  const Case cases[] = {
      {{{EquipType::Head, true}, {EquipType::Weapon, false}, {EquipType::Weapon, true}}, 2},
      {{{EquipType::Head, true}, {EquipType::Weapon, false}, {EquipType::Weapon, false}}, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.chosen);
    restartWorld();
    buildCatalogue();
    gun();
    CharacterSystem& c = carrier(k.points);
    CharacterInventory& inv = *c.inventory;
    GameObject& point = *world().find("Point" + std::to_string(k.chosen));
    GameObject& old = world().createObject("OldGun");
    // Placed under the point by hand, without going through the inventory, so the replacement has
    // to clear whatever hangs there.
    old.transform().setParent(&point.transform());
    ItemCollectorPtr slot = holding(c, keyEntry());
    const int before = inv.UpdateCount;
    inv.EquipItemByCollector(slot);
    frames(1);
    std::vector<GameObject*> attached = childrenOf(point);
    ASSERT_EQ(attached.size(), 1u) << "the old equipment is removed";
    EXPECT_EQ(attached[0]->name(), "Gun(Clone)");
    EXPECT_EQ(inv.TDEquipment.get(), attached[0]->getComponent<ItemEquipment>());
    EXPECT_EQ(attached[0]->transform().position(), point.transform().position());
    // The point is turned by 10 degrees and its offset adds 20, which gives the 30 expected here.
    EXPECT_NEAR(attached[0]->transform().eulerAngles().y, 30.0f, 0.01f) << "the point's own angles plus the offset";
    EXPECT_EQ(point.getComponent<ItemSticker>()->ItemIndex, 0);
    EXPECT_EQ(inv.UpdateCount, before + 1);
    EXPECT_EQ(c.DamageSound.size(), 1u) << "the weapon's attack sounds";
  }
}

TEST_F(EquipmentTest, UsingTheEquippedItemAgainTakesItOff) {
  gun();
  CharacterSystem& c = carrier({{EquipType::Weapon, false}});
  ItemCollectorPtr slot = holding(c, keyEntry());
  c.inventory->EquipItemByCollector(slot);
  frames(1);
  // The same call with the same slot equips or takes off, depending on whether that item is
  // already worn.
  c.inventory->EquipItemByCollector(slot);
  frames(1);
  EXPECT_TRUE(childrenOf(*world().find("Point0")).empty());
  EXPECT_FALSE(c.inventory->TDEquipment);
}

TEST_F(EquipmentTest, AWeaponFiresOnItsSourceWhenEnabledAndEveryFlashLivesTwoSeconds) {
  gun();
  CharacterSystem& c = carrier({{EquipType::Weapon, false}});
  ItemCollectorPtr slot = holding(c, keyEntry());
  c.inventory->EquipItemByCollector(slot);
  frames(2);
  AudioSystem& audio = world().system<AudioSystem>();
  c.inventory->EquipmentAction();
  EXPECT_EQ(audio.playsOf("bang").size(), 1u);
  // Only the sound depends on the source; the weapon still acts while it is disabled.
  c.inventory->TDEquipment->gameObject().getComponent<AudioSource>()->setEnabled(false);
  seconds(0.5);
  c.inventory->EquipmentAction();
  seconds(0.5);
  c.inventory->EquipmentAction();
  EXPECT_EQ(audio.playsOf("bang").size(), 1u) << "silent with its source off";
  EXPECT_EQ(flashes(), 3) << "but each action still flashes";
  // The actions came at 0, 0.5 and 1.0 s and it is now 2.05 s, so the first flash is over and two
  // remain. One second later, at 3.05 s, the last one has passed its end at 3.0 s too.
  seconds(1.05);
  EXPECT_EQ(flashes(), 2) << "the first is 2 s old";
  seconds(1.0);
  EXPECT_EQ(flashes(), 0);
}

TEST_F(EquipmentTest, AToggleActionAlwaysGivesItsObjectTheSameState) {
  for (bool isActive : {false, true}) {
    SCOPED_TRACE(isActive);
    restartWorld();
    buildCatalogue();
    GameObject& torch = world().createObject("TorchLight");
    // Starts in the opposite state, so the first action has to change something; repeating it
    // three times then rules out a switch that alternates.
    torch.setActive(!isActive);
    world().beginBatch();
    GameObject& o = world().createObject("Torch");
    ItemToggleEquipment& t = o.addComponent<ItemToggleEquipment>();
    t.ItemToggle = &torch;
    t.IsActive = isActive;
    world().endBatch();
    frames(1);
    for (int i = 0; i < 3; ++i) {
      t.Action();
      EXPECT_EQ(torch.activeSelf(), isActive);
    }
  }
}

TEST_F(EquipmentTest, TheFirstPersonViewHoldsTheItemsViewAndItsEquipment) {
  GameObject& view = world().createTemplate("KeyView");
  view.addComponent<FPSEquipment>();
  keyEntry().ItemFPS = &view;
  CharacterSystem& c = carrier({{EquipType::FPSItemView, false}});
  ItemCollectorPtr slot = holding(c, keyEntry());
  c.inventory->EquipItemByCollector(slot);
  frames(1);
  ASSERT_TRUE(c.inventory->FPSEquipment);
  // The view goes under the point of kind FPSItemView, found in the same way as a weapon's point.
  EXPECT_EQ(c.inventory->FPSEquipment->gameObject().transform().parent(), &world().find("Point0")->transform());
}

TEST_F(EquipmentTest, ADyingCharacterLeavesEverythingInOneBackpack) {
  floor();
  CharacterSystem& c = character("Victim", {2, 0, 2});
  CharacterInventory& inv = *c.inventory;
  inv.BackpackTemplate = world().findTemplate("Backpack");
  // The two keys do not stack: they take two slots of one each, both with tag 7. The five coins
  // share one slot, which makes the three slots checked below.
  ASSERT_TRUE(inv.AddItemByItemData(&keyEntry(), 2, 7, -1));
  ASSERT_TRUE(inv.AddItemByItemData(&coinEntry(), 5, -1, -1));
  c.ApplyDamage(60, {}, "neighbour", "");
  frames(2);
  std::vector<ItemBackpack*> packs = world().findObjectsOfType<ItemBackpack>();
  ASSERT_EQ(packs.size(), 1u);
  ItemBackpack& pack = *packs[0];
  ASSERT_EQ(pack.Items.size(), 3u) << "one slot per held slot";
  EXPECT_EQ(pack.Items[0]->NumTag, 7);
  EXPECT_EQ(pack.Items[2]->Num, 5);
  EXPECT_NEAR(pack.transform().position().y, 0.1f, 1e-3f);
  CharacterSystem& finder = character("Finder");
  pack.Pickup(&finder);
  frames(1);
  // The text lists item ids, then amounts, then tags, each group closed by a bar. The finder
  // started empty, so it shows that slots, amounts and tags all came through the backpack
  // unchanged.
  EXPECT_EQ(finder.inventory->GetItemDataText(), "item0,item0,item1,|1,1,5,|7,7,-1,|");
  EXPECT_TRUE(world().findObjectsOfType<ItemBackpack>().empty());
}

}  // namespace

#pragma once
// CharacterInventory: what a character carries. An ordered list of slots (ItemCollector) that
// pickups add to (stacking by ItemID, or one slot per unit), that the inventory window and the
// grids show and exchange, and that equipping and dropping take from. Every change counts in
// UpdateCount; the grids rebuild and the inventory saves itself with the character's save
// whenever that counter moves, so nothing picked up is lost when the character is caught a
// moment later. A dying character drops everything it holds in one backpack.
//
// Slots hold catalogue entries (ItemManager), never the scene objects that were picked up.
//
// Engine moments: wake (finds its character), start (starter items, unless a save was
// restored; the attachment points), late update (renumbers InventoryIndex; saves after a
// change), destroy (saves a change not yet saved).
// Messages: answers "OnThisThingDead" (the death drop).
// Log lines: the warning "Inventory of <save key> is damaged (<why>); the character starts with
// an empty inventory" for a saved record that cannot be read.
// Routines: none.
#include <string>
#include <vector>

#include "items/ItemCollector.h"
#include "items/ItemData.h"
#include "items/ItemEquipment.h"
#include "kit/FPSEquipment.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

class CharacterSystem;

class CharacterInventory : public engine::Component {
 public:
  CharacterInventory() = default;
  /// A copy carries copies of the slots, not the same slots.
  CharacterInventory(const CharacterInventory& o);

  std::vector<ItemCollectorPtr> Items;                 // the slots, in order
  bool Toggle = false;                                 // the inventory window is open
  int UpdateCount = 0;                                 // change counter: every change adds 1
  engine::Ref<CharacterSystem> character;              // the owner; default the one on this object
  bool Limited = false;                                // at most LimitedSlot slots may hold an item
  int LimitedSlot = 20;                                // slots, when Limited
  std::vector<ItemDataPackage> StarterItems;           // given at start to a character without a save
  std::vector<engine::Ref<ItemSticker>> itemStickers;  // attachment points; default every one below
  engine::Ref<ItemEquipment> TDEquipment;              // the equipment attached to the body
  engine::Ref<::FPSEquipment> FPSEquipment;            // what the first-person view holds
  engine::Ref<engine::GameObject> BackpackTemplate;    // the death drop; needs an ItemBackpack
  float DropDistance = 0.8f;                           // metres in front of the character for drops

  /// True when the inventory can take num of item: false without a catalogue, item, an entry of
  /// its ID in the catalogue, or for num < 1; true when it stacks onto a slot of the same ID;
  /// otherwise true unless Limited and LimitedSlot slots already hold an item.
  bool AddItemTest(const ItemData* item, int num) const;
  /// Adds num of item as its catalogue entry: onto the first slot of the same ID when it stacks,
  /// else (room permitting) one new slot of num, or num new slots of 1 when it does not stack.
  /// False, changing nothing, when the test above fails or there is no room for all of it.
  bool AddItemByItemData(const ItemData* item, int num, int numtag, int shortcut);
  /// Takes num units of the item's ID out of its slots (first slots first); false, changing
  /// nothing, when they do not hold that many.
  bool RemoveItem(const ItemData* item, int num);
  /// Some slot of the item's ID holds at least num; false without catalogue, item, or num < 1.
  bool CheckItem(const ItemData* item, int num) const;
  /// How many units of the item's ID the slots hold together.
  int CountItem(const std::string& itemId) const;

  /// Uses the slot's item: attaches its equipment to the character's point for it and its
  /// first-person view. Using the item that is attached already takes it off again.
  void EquipItemByCollector(const ItemCollectorPtr& slot);
  /// Takes up to num units out of the slot (never more than it holds) and puts the item back
  /// into the world on the ground in front of the character.
  void DropItemByCollector(const ItemCollectorPtr& slot, int num);
  /// Copies Active, Index, Item, Num, NumTag and Shortcut (not InventoryIndex).
  static void CopyCollector(ItemCollector& dst, const ItemCollector& src);
  /// The slot at list position index takes slot's catalogue entry, Num and NumTag, and no
  /// shortcut. An index outside the list changes nothing.
  void PutCollector(const ItemCollector& slot, int index);
  void PutCollectorSync(const ItemCollector& slot, int index);
  /// Exchanges the contents of two slots.
  void SwarpCollector(ItemCollector& a, ItemCollector& b);
  /// Runs the attached equipment's Action (the character's attacks call it).
  void EquipmentAction();

  /// The item text of every slot holding something (items/ItemText.h).
  std::string GetItemDataText() const;
  /// Replaces the slots with those of a saved item text; false, leaving the inventory empty,
  /// when the text is damaged or names an ID the catalogue does not have (`why` says which).
  bool SetItemDataText(const std::string& text, std::string& why);
  /// Removes the scene's own copies of what the inventory holds: a restored character that kept
  /// the key it picked up in an earlier play does not find that key on the floor again. Items
  /// it used up or dropped come back with the scene. Each scene item counts its Quantity.
  void ClaimSceneCopies();
  /// Set by the player save when it restored a record: no starter items then.
  bool restored = false;

  /// Drops everything held into a backpack at the character's feet (one slot per held slot).
  void OnThisThingDead();

  void awake() override;
  void start() override;
  void lateUpdate() override;
  void onDestroy() override;

 private:
  int occupiedSlots() const;
  engine::Vector3 groundInFront(float distance) const;
  ItemSticker* stickerFor(EquipType type) const;
  void saveIfChanged();
  engine::GameObject* attachedAt(const ItemSticker& point) const;
  /// Attaches templ at the point, or takes it off when the item of `index` is attached there.
  engine::GameObject* equipAt(ItemSticker& point, const engine::GameObject& templ, int index);
  int savedCount_ = 0;
  std::vector<std::pair<engine::Ref<ItemSticker>, engine::Ref<engine::GameObject>>> attached_;  // what this inventory attached
};

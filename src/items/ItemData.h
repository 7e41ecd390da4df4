#pragma once
// ItemData: a pickable thing in the house (a key, a tool), and the form of the entries of the
// kit's item catalogue. While the player looks at it from close by its name is drawn next to
// it; on "Pickup" it goes into the character's inventory, its sound plays where it lay and its
// object disappears. An item whose inventory add fails stays where it is, silently.
// ItemBackpack: an item carrying a list of slots, handed over in one pickup; the slots the
// inventory cannot take stay in the backpack, which disappears only once it is empty.
// ItemPickup: a placeholder for the kit's item reactions; it does nothing.
//
// Engine moments (ItemData, ItemBackpack): wake (the topmost object of the item's hierarchy is
// marked to survive scene loads), scene loaded (a carried hierarchy is dropped when the new
// scene is not a level, or is the level it came from: that scene brings its own copy), physics
// step (clears ShowInfo), interface pass (the name label while ShowInfo is set).
// Messages: answer "GetInfo" (no argument) and "Pickup" (the character, a CharacterSystem).
// Log lines: "Pick up <item> Num tag <n>" for every backpack slot handed over; "Get itemlist : <text>".
// Routines: none.
#include <string>
#include <vector>

#include "items/ItemCollector.h"
#include "items/ItemEquipment.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/render/Texture.h"

class CharacterSystem;
class CharacterInventory;

class ItemData : public engine::Component {
 public:
  engine::TexturePtr ImageSprite;                 // inventory icon; default none
  std::string ItemName;                           // label and inventory name; default ""
  std::string Description;                        // tooltip text; default ""
  int Price = 0;                                  // trading value
  bool Stack = true;                              // same items share one slot
  engine::Ref<engine::GameObject> ItemFPS;        // first-person view template; default none
  engine::Ref<ItemEquipment> ItemEquip;           // equipment template attached on use; default none
  int Quantity = 1;                               // units one pickup gives
  int NumTag = -1;                                // copied into the slot's NumTag on pickup
  engine::AudioClipPtr SoundPickup;               // played where the item lay; default none
  std::string ItemID;                             // identity; the catalogue matches items by it
  bool ignore = false;                            // a pickup only removes the object
  bool ShowInfo = false;                          // the name label is drawn this frame

  /// The answer to "Pickup": into the character's inventory (unless `ignore`), then the sound
  /// and the object's removal. Nothing happens, the object stays and no sound plays, when the
  /// inventory cannot take the item or its add fails (no such ID in the catalogue).
  virtual void Pickup(CharacterSystem* character);
  /// The answer to "GetInfo": the label shows until the next physics step.
  void GetInfo();
  /// Destroys the item's object.
  void RemoveItem();
  /// Quantity := quantity, NumTag := numtag (the tag comes first). Nothing in the game calls it.
  void GetData(int numtag, int quantity);

  /// "<object name> (ItemData)": how the log lines name an item.
  std::string describe() const;
  /// True for an item that came with its scene's file (not dropped, spawned or carried in).
  bool placedInScene() const { return placedInScene_; }

  void awake() override;
  void fixedUpdate() override;
  void onGUI() override;
  void onSceneLoaded() override;

 protected:
  /// True when the add reached the inventory.
  bool takeInto(CharacterInventory& inventory);
  void playPickupSound();

 private:
  void removeItem();
  std::string originScene_;
  bool wokeWithScene_ = false;
  bool placedInScene_ = false;
};

class ItemBackpack : public ItemData {
 public:
  ItemBackpack() = default;
  /// A copy carries copies of the slots, not the same slots.
  ItemBackpack(const ItemBackpack& o);

  std::vector<ItemCollectorPtr> Items;  // the slots carried, in order; empty at creation

  /// Hands every slot with an item to the character's inventory, in order; slots the inventory
  /// cannot take stay. The backpack goes away once nothing is left in it. No pickup sound.
  void Pickup(CharacterSystem* character) override;
  /// Appends the slot when its Active is set; otherwise nothing.
  void AddItem(ItemCollectorPtr item);
  /// Fills the backpack from item text (see items/ItemText.h), looking the IDs up in the
  /// catalogue found in the scene. Nothing in the game calls it.
  void GetItem(const std::string& itemdatatext);
};

class ItemPickup : public engine::Component {
 public:
  virtual void Pickup(CharacterInventory* inventory);
};

HALVIK_STRUCT(ItemDataPackage) {
  s.field("item", &ItemDataPackage::item);
  s.field("Num", &ItemDataPackage::Num);
}
HALVIK_STRUCT(ItemNeeded) {
  s.field("Item", &ItemNeeded::Item);
  s.field("Num", &ItemNeeded::Num);
}
HALVIK_STRUCT(ItemCrafter) {
  s.field("ItemResult", &ItemCrafter::ItemResult);
  s.field("NumResult", &ItemCrafter::NumResult);
  s.field("ItemNeeds", &ItemCrafter::ItemNeeds);
  s.field("CraftTime", &ItemCrafter::CraftTime);
}

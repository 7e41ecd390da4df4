/*
 * Moves an item from the world into a character's inventory and decides whether it still belongs
 * when the scene changes. A pickup asks the inventory first, then adds, and only then plays the
 * sound and destroys the object, so a refusal leaves the item untouched. The backpack replaces
 * that path with one add per slot. Scene handling rests on what waking recorded: the active
 * scene's name and whether a load was running.
 */
#include "items/ItemData.h"

#include "game/Halvik.h"
#include "items/ItemText.h"
#include "items/WorldLabel.h"
#include "kit/CharacterInventory.h"
#include "kit/CharacterSystem.h"
#include "kit/ItemManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"
#include "platform/diagnostics/Trace.h"
#include "platform/services/Log.h"

// ---- ItemData -------------------------------------------------------------------------------

void ItemData::awake() {
  engine::GameObject& top = transform().root().gameObject();
  world().dontDestroyOnLoad(top);
  originScene_ = world().scenes().activeScene().name;
  // An item made during play sees no load running, so both flags stay false and the next load
  // notification already counts as leaving its scene.
  wokeWithScene_ = world().isLoading();
  placedInScene_ = wokeWithScene_;
}

void ItemData::onSceneLoaded() {
  if (wokeWithScene_) {
    // The notification of the load this item came with.
    wokeWithScene_ = false;
    return;
  }
  // Carried out of its scene. It goes on only into another level: the menu and the end scene
  // must not show the house, and a replay of its own level brings the level's own copy.
  placedInScene_ = false;
  // A set playerManager marks the new scene as a level, so it must be in place before this
  // notification arrives. An item from level 1 stays when level 2 loads, and goes when level 1
  // loads again or the scene has no manager.
  const bool intoLevel = static_cast<bool>(Halvik::playerManager);
  if (intoLevel && world().scenes().activeScene().name != originScene_) return;
  engine::GameObject& top = transform().root().gameObject();
  // Several items can share one root and each gets this call; once one has dropped the root, the
  // others have nothing left to do.
  if (top.isDestroyPending()) return;
  // Destruction is deferred, so the hierarchy is switched off first to keep it out of the new
  // scene until then.
  top.setActive(false);
  world().destroy(top);
}

// GetInfo has to arrive again after each physics step for the label to stay up.
void ItemData::fixedUpdate() { ShowInfo = false; }

void ItemData::GetInfo() { ShowInfo = true; }

void ItemData::onGUI() {
  if (ShowInfo) items::drawWorldLabel(world(), transform().position(), ItemName);
}

std::string ItemData::describe() const { return gameObject().name() + " (ItemData)"; }

void ItemData::GetData(int numtag, int quantity) {
  Quantity = quantity;
  NumTag = numtag;
}

void ItemData::RemoveItem() { world().destroy(gameObject()); }
void ItemData::removeItem() { world().destroy(gameObject()); }

bool ItemData::takeInto(CharacterInventory& inventory) {
  return inventory.AddItemTest(this, Quantity) && inventory.AddItemByItemData(this, Quantity, NumTag, -1);
}

void ItemData::playPickupSound() {
  if (SoundPickup) world().system<engine::AudioSystem>().playClipAtPoint(SoundPickup, transform().position());
}

void ItemData::Pickup(CharacterSystem* character) {
  CharacterInventory* inventory = character ? character->inventory.get() : nullptr;
  // A destroyed object lingers for a moment, and a second press in that time would add the item
  // twice.
  if (!inventory || gameObject().isDestroyPending()) return;
  // The object goes only once the item is in the inventory: a key that vanished without
  // arriving would leave its door locked for good.
  if (!ignore && !takeInto(*inventory)) return;
  engine::traceEvent(world(), "pickup", {{"item", gameObject().name()}, {"player", character->gameObject().name()}});
  playPickupSound();
  RemoveItem();
}

// ---- ItemBackpack ---------------------------------------------------------------------------

ItemBackpack::ItemBackpack(const ItemBackpack& o) : ItemData(o) {
  // A null slot stays null in the copy, so slot positions match.
  for (const ItemCollectorPtr& s : o.Items) Items.push_back(s ? std::make_shared<ItemCollector>(*s) : nullptr);
}

void ItemBackpack::AddItem(ItemCollectorPtr item) {
  if (item && item->Active) Items.push_back(std::move(item));
}

void ItemBackpack::Pickup(CharacterSystem* character) {
  CharacterInventory* inventory = character ? character->inventory.get() : nullptr;
  if (!inventory || gameObject().isDestroyPending()) return;
  std::vector<ItemCollectorPtr> left;
  for (const ItemCollectorPtr& slot : Items) {
    // Slots without an item are dropped here, so a backpack holding nothing else ends up empty and
    // is removed.
    if (!slot || !slot->Item) continue;
    engine::Log::info("Pick up " + slot->Item->describe() + "Num tag " + std::to_string(slot->NumTag));
    // What the inventory cannot take stays in the backpack for a later pickup.
    if (!inventory->AddItemByItemData(slot->Item.get(), slot->Num, slot->NumTag, -1)) left.push_back(slot);
  }
  // Replaced only after the loop, which walks the old list.
  Items = std::move(left);
  if (Items.empty()) RemoveItem();
}

void ItemBackpack::GetItem(const std::string& itemdatatext) {
  ItemManager* items = world().findObjectOfType<ItemManager>();
  if (!items) return;
  engine::Log::info("Get itemlist : " + itemdatatext);
  for (const ItemTextEntry& e : readItemTextLenient(itemdatatext)) {
    ItemCollectorPtr slot = makeItemCollector();
    slot->Item = items->GetItemDataByID(e.id);
    slot->Index = items->GetIndexByID(e.id);
    slot->Num = e.num;
    slot->NumTag = e.numTag;
    // Must be set before AddItem, which silently discards inactive slots; a new slot starts
    // inactive.
    slot->Active = true;
    AddItem(std::move(slot));
  }
}

// ---- ItemPickup -----------------------------------------------------------------------------

void ItemPickup::Pickup(CharacterInventory* /*inventory*/) {}

HALVIK_COMPONENT(ItemData) {
  type.field("ImageSprite", &ItemData::ImageSprite);
  type.field("ItemName", &ItemData::ItemName);
  type.field("Description", &ItemData::Description);
  type.field("Price", &ItemData::Price);
  type.field("Stack", &ItemData::Stack);
  type.field("ItemFPS", &ItemData::ItemFPS);
  type.field("ItemEquip", &ItemData::ItemEquip);
  type.field("Quantity", &ItemData::Quantity);
  type.field("NumTag", &ItemData::NumTag);
  type.field("SoundPickup", &ItemData::SoundPickup);
  type.field("ItemID", &ItemData::ItemID);
  type.field("ignore", &ItemData::ignore);
  type.field("ShowInfo", &ItemData::ShowInfo);
  type.op("Pickup", &ItemData::Pickup);
  type.op("GetInfo", &ItemData::GetInfo);
  type.op("RemoveItem", &ItemData::RemoveItem);
}

HALVIK_COMPONENT(ItemBackpack) { type.inherits<ItemData>(); }

HALVIK_COMPONENT(ItemPickup) { type.op("Pickup", &ItemPickup::Pickup); }

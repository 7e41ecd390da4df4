/*
 * Keeps a list of shared slot pointers and records changes in UpdateCount, which lateUpdate
 * compares with savedCount_ to decide on a save. Adding and restoring look items up by ItemID, so
 * slots point at catalogue entries and not at the objects passed in. Equipping goes from slot to
 * attachment point: stickerFor picks the point, equipAt attaches or takes off, and attached_
 * remembers what was made. Dropping and dying create world objects first and then empty the slots.
 * A restore has to set restored before start runs, or the starter items are added as well.
 */
#include "kit/CharacterInventory.h"

#include <algorithm>
#include <unordered_map>

#include "game/Halvik.h"
#include "items/ItemText.h"
#include "kit/CharacterSystem.h"
#include "kit/ItemManager.h"
#include "kit/PlayerSave.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/services/Log.h"
#include "platform/physics/Physics.h"

namespace {

// Fetched anew at each use and possibly null, so a caller has to check it or have ruled null out
// before.
ItemManager* catalogue() { return Halvik::itemManager.get(); }

// Compares IDs, not pointers, so a scene object and its catalogue entry count as the same item. A
// slot with Num 0 matches nothing.
bool holds(const ItemCollector& slot, const std::string& id) { return slot.Item && slot.Num > 0 && slot.Item->ItemID == id; }

}  // namespace

// savedCount_ and attached_ are left at their defaults: the copy has attached nothing itself, and
// a copied UpdateCount other than 0 counts as an unsaved change.
CharacterInventory::CharacterInventory(const CharacterInventory& o)
    : Component(o),
      Toggle(o.Toggle),
      UpdateCount(o.UpdateCount),
      character(o.character),
      Limited(o.Limited),
      LimitedSlot(o.LimitedSlot),
      StarterItems(o.StarterItems),
      itemStickers(o.itemStickers),
      TDEquipment(o.TDEquipment),
      FPSEquipment(o.FPSEquipment),
      BackpackTemplate(o.BackpackTemplate),
      DropDistance(o.DropDistance),
      restored(o.restored) {
  // Null slots are copied as null so that list positions stay the same.
  for (const ItemCollectorPtr& s : o.Items) Items.push_back(s ? std::make_shared<ItemCollector>(*s) : nullptr);
}

void CharacterInventory::awake() {
  if (!character) character = gameObject().getComponent<CharacterSystem>();
}

void CharacterInventory::start() {
  if (itemStickers.empty())
    for (ItemSticker* s : gameObject().getComponentsInChildren<ItemSticker>(true)) itemStickers.emplace_back(s);
  // Starter items go through the normal add, so stacking and the slot limit apply to them too; one
  // that does not fit is skipped.
  if (!restored)
    for (const ItemDataPackage& p : StarterItems)
      if (ItemData* item = p.item.get()) AddItemByItemData(item, p.Num, item->NumTag, -1);
}

// Counts slots with something in them, not Items.size(): PutCollector can leave an empty slot in
// the list, and that one does not use up the limit.
int CharacterInventory::occupiedSlots() const {
  return static_cast<int>(std::count_if(Items.begin(), Items.end(), [](const ItemCollectorPtr& s) {
    return s && s->Item && s->Num > 0;
  }));
}

// For an item that does not stack, this proves room for one slot only, whatever num is;
// AddItemByItemData checks the full number.
bool CharacterInventory::AddItemTest(const ItemData* item, int num) const {
  ItemManager* items = catalogue();
  if (!items || !item || num < 1) return false;
  const ItemData* entry = items->GetItemDataByID(item->ItemID);
  if (!entry) return false;
  // Joining a held stack needs no new slot, so it succeeds even when the inventory is full.
  if (entry->Stack)
    for (const ItemCollectorPtr& s : Items)
      if (s && holds(*s, entry->ItemID)) return true;
  return !Limited || occupiedSlots() < LimitedSlot;
}

bool CharacterInventory::AddItemByItemData(const ItemData* item, int num, int numtag, int shortcut) {
  if (!AddItemTest(item, num)) return false;
  // AddItemTest has already shown that the catalogue and the entry exist, so neither is checked
  // again.
  ItemManager& items = *catalogue();
  ItemData* entry = items.GetItemDataByID(item->ItemID);
  const int index = items.GetIndexByID(item->ItemID);
  if (entry->Stack) {
    for (const ItemCollectorPtr& s : Items)
      if (s && holds(*s, entry->ItemID)) {
        // The existing slot keeps its own NumTag and Shortcut; the ones passed in are used for new
        // slots only.
        s->Num += num;
        ++UpdateCount;
        return true;
      }
  }
  const int newSlots = entry->Stack ? 1 : num;
  // All or nothing, decided before the first slot is made: with LimitedSlot 20 and 18 occupied, 3
  // units that do not stack need 21 slots and none is added.
  if (Limited && occupiedSlots() + newSlots > LimitedSlot) return false;
  for (int i = 0; i < newSlots; ++i) {
    ItemCollectorPtr s = makeItemCollector();
    s->Item = entry;
    s->Index = index;
    s->Num = entry->Stack ? num : 1;
    s->NumTag = numtag;
    s->Shortcut = shortcut;
    s->Active = true;
    // Set here because lateUpdate renumbers the list only later in the frame.
    s->InventoryIndex = static_cast<int>(Items.size());
    Items.push_back(std::move(s));
  }
  ++UpdateCount;
  return true;
}

int CharacterInventory::CountItem(const std::string& itemId) const {
  int n = 0;
  for (const ItemCollectorPtr& s : Items)
    if (s && holds(*s, itemId)) n += s->Num;
  return n;
}

bool CharacterInventory::RemoveItem(const ItemData* item, int num) {
  // The total is checked first, so the loop below can always take all of num and never stops
  // halfway.
  if (!item || num < 1 || CountItem(item->ItemID) < num) return false;
  for (const ItemCollectorPtr& s : Items) {
    if (!s || !holds(*s, item->ItemID)) continue;
    // Taking 4 from slots of 2 and 5 takes 2, then 2, and leaves 0 and 3; the emptied slot is
    // erased afterwards, not during the loop, which would invalidate its iterators.
    const int take = std::min(num, s->Num);
    s->Num -= take;
    num -= take;
    if (num == 0) break;
  }
  std::erase_if(Items, [](const ItemCollectorPtr& s) { return !s || s->Num <= 0; });
  ++UpdateCount;
  return true;
}

// Looks for one slot that is big enough, not a sum: two slots of 1 fail a check for 2, although
// CountItem gives 2 and RemoveItem would accept it.
bool CharacterInventory::CheckItem(const ItemData* item, int num) const {
  if (!catalogue() || !item || num < 1) return false;
  return std::any_of(Items.begin(), Items.end(),
                     [&](const ItemCollectorPtr& s) { return s && holds(*s, item->ItemID) && s->Num >= num; });
}

// A Primary point wins wherever it is in the list; otherwise the first point of the type is used,
// and null means the character has none.
ItemSticker* CharacterInventory::stickerFor(EquipType type) const {
  ItemSticker* first = nullptr;
  for (const engine::Ref<ItemSticker>& r : itemStickers) {
    ItemSticker* s = r.get();
    if (!s || s->equipType != type) continue;
    if (s->Primary) return s;
    if (!first) first = s;
  }
  return first;
}

namespace {

// Takes whatever is attached to the point off it. Equipment is the point's only kind of child.
void clearPoint(ItemSticker& point) {
  for (engine::Transform* child : point.transform().children()) point.world().destroy(child->gameObject());
}

engine::GameObject* attach(ItemSticker& point, const engine::GameObject& templ, int index) {
  clearPoint(point);
  const engine::Quaternion rotation = engine::Quaternion::euler(point.transform().eulerAngles() + point.RotationOffset);
  engine::GameObject& made = point.world().instantiate(templ, point.transform().position(), rotation);
  made.transform().setParent(&point.transform());
  // Remembered so that equipAt can tell whether the same item is used again.
  point.ItemIndex = index;
  return &made;
}

}  // namespace

// An object already waiting to be destroyed counts as gone, so a point that was just cleared reads
// as empty within the same frame.
engine::GameObject* CharacterInventory::attachedAt(const ItemSticker& point) const {
  for (const auto& [p, made] : attached_)
    if (p.get() == &point && made && !made->isDestroyPending()) return made.get();
  return nullptr;
}

engine::GameObject* CharacterInventory::equipAt(ItemSticker& point, const engine::GameObject& templ, int index) {
  // Using the item that is on the point already takes it off.
  if (attachedAt(point) && point.ItemIndex == index) {
    clearPoint(point);
    return nullptr;
  }
  engine::GameObject* made = attach(point, templ, index);
  // Drops the old entry for this point, and entries whose point is gone, so that each point has
  // one entry at most.
  std::erase_if(attached_, [&](const auto& entry) { return !entry.first || entry.first.get() == &point; });
  attached_.emplace_back(&point, made);
  return made;
}

// Body equipment and first-person view are handled separately, so an item with both uses two
// points. Without a matching point that part is skipped, and UpdateCount moves only if something
// was attached or taken off.
void CharacterInventory::EquipItemByCollector(const ItemCollectorPtr& slot) {
  if (!slot || !slot->Item || slot->Num < 1) return;
  ItemData& item = *slot->Item;
  bool changed = false;
  if (ItemEquipment* equip = item.ItemEquip.get()) {
    if (ItemSticker* point = stickerFor(equip->itemType)) {
      engine::GameObject* made = equipAt(*point, equip->gameObject(), slot->Index);
      // Null after taking off, which makes EquipmentAction do nothing.
      TDEquipment = made ? made->getComponent<ItemEquipment>() : nullptr;
      changed = true;
    }
  }
  if (engine::GameObject* view = item.ItemFPS.get()) {
    if (ItemSticker* point = stickerFor(EquipType::FPSItemView)) {
      engine::GameObject* made = equipAt(*point, *view, slot->Index);
      FPSEquipment = made ? made->getComponentInChildren<::FPSEquipment>() : nullptr;
      changed = true;
    }
  }
  if (changed) ++UpdateCount;
}

void CharacterInventory::EquipmentAction() {
  if (ItemEquipment* e = TDEquipment.get()) e->Action();
}

engine::Vector3 CharacterInventory::groundInFront(float distance) const {
  const engine::Transform& t = transform();
  engine::Vector3 forward = t.forward();
  forward.y = 0;
  // Looking straight up or down leaves almost no horizontal direction to normalize, so the world's
  // forward axis is used instead.
  forward = forward.sqrMagnitude() > 1e-6f ? forward.normalized() : engine::Vector3::forward();
  // The ray starts one unit above the character's position, so ground slightly higher than its
  // feet is still found.
  const engine::Vector3 above = t.position() + forward * distance + engine::Vector3::up();
  // The character's own body is below that point when it stands on a slope: skip it.
  for (const engine::RaycastHit& hit : engine::Physics::raycastAll(world(), above, engine::Vector3::down(), 1000.0f)) {
    engine::GameObject* o = hit.gameObject.get();
    if (o && (o == &gameObject() || o->transform().isChildOf(t))) continue;
    if (hit.collider && hit.collider->isTrigger) continue;
    // Lifted by 0.1 so the object does not start inside the surface. If no hit qualifies, the
    // raised start point itself is returned.
    return hit.point + engine::Vector3(0, 0.1f, 0);
  }
  return above;
}

void CharacterInventory::DropItemByCollector(const ItemCollectorPtr& slot, int num) {
  if (!slot || !slot->Item) return;
  // Never more than the slot holds: a slot of 1 asked to drop an item's Quantity of 3 drops 1.
  const int n = std::min(num, slot->Num);
  if (n < 1) return;
  const ItemData& entry = *slot->Item;
  engine::GameObject& dropped = world().instantiate(entry.gameObject(), groundInFront(DropDistance), engine::Quaternion::identity());
  if (ItemData* d = dropped.getComponent<ItemData>()) {
    d->Quantity = n;
    d->NumTag = slot->NumTag;
  }
  slot->Num -= n;
  // Erases by pointer, so only this very slot goes, not another one with equal contents.
  if (slot->Num <= 0) std::erase(Items, slot);
  ++UpdateCount;
}

void CharacterInventory::CopyCollector(ItemCollector& dst, const ItemCollector& src) {
  dst.Active = src.Active;
  dst.Index = src.Index;
  dst.Item = src.Item;
  dst.Num = src.Num;
  dst.NumTag = src.NumTag;
  dst.Shortcut = src.Shortcut;
}

void CharacterInventory::PutCollector(const ItemCollector& slot, int index) {
  if (index < 0 || static_cast<size_t>(index) >= Items.size() || !Items[static_cast<size_t>(index)]) return;
  ItemCollector& dst = *Items[static_cast<size_t>(index)];
  ItemManager* items = catalogue();
  // Looked up again by ID, so the slot ends up with a catalogue entry even if the source points at
  // another object. If the lookup fails, the target stays in the list as an empty, inactive slot.
  ItemData* entry = slot.Item && items ? items->GetItemDataByID(slot.Item->ItemID) : nullptr;
  dst.Item = entry;
  dst.Index = entry ? items->GetIndexByID(entry->ItemID) : slot.Index;
  dst.Num = entry ? slot.Num : 0;
  dst.NumTag = slot.NumTag;
  dst.Active = entry != nullptr;
  dst.Shortcut = -1;
  ++UpdateCount;
}

void CharacterInventory::PutCollectorSync(const ItemCollector& slot, int index) { PutCollector(slot, index); }

// InventoryIndex is not exchanged, because it belongs to the list position and not to the
// contents.
void CharacterInventory::SwarpCollector(ItemCollector& a, ItemCollector& b) {
  ItemCollector temp;
  CopyCollector(temp, a);
  CopyCollector(a, b);
  CopyCollector(b, temp);
  ++UpdateCount;
}

std::string CharacterInventory::GetItemDataText() const {
  std::vector<ItemTextEntry> entries;
  for (const ItemCollectorPtr& s : Items)
    if (s && s->Item && s->Num > 0) entries.push_back({s->Item->ItemID, s->Num, s->NumTag});
  return writeItemText(entries);
}

bool CharacterInventory::SetItemDataText(const std::string& text, std::string& why) {
  std::vector<ItemTextEntry> entries;
  if (!readItemTextStrict(text, entries, why)) return false;
  ItemManager* items = catalogue();
  if (!items && !entries.empty()) {
    why = "there is no item catalogue";
    return false;
  }
  // Built aside and moved in only once every entry is resolved, so a failure at the third of five
  // entries leaves Items as it was.
  std::vector<ItemCollectorPtr> slots;
  for (const ItemTextEntry& e : entries) {
    ItemData* entry = items->GetItemDataByID(e.id);
    if (!entry) {
      why = "the catalogue has no item " + engine::Log::quoted(e.id);
      return false;
    }
    ItemCollectorPtr s = makeItemCollector();
    s->Item = entry;
    s->Index = items->GetIndexByID(e.id);
    s->Num = e.num;
    s->NumTag = e.numTag;
    s->Active = true;
    slots.push_back(std::move(s));
  }
  Items = std::move(slots);
  ++UpdateCount;
  // What was just read is what the store holds.
  savedCount_ = UpdateCount;
  return true;
}

void CharacterInventory::ClaimSceneCopies() {
  std::unordered_map<std::string, int> held;
  for (const ItemCollectorPtr& s : Items)
    if (s && s->Item && s->Num > 0) held[s->Item->ItemID] += s->Num;
  if (held.empty()) return;
  for (ItemData* item : world().findObjectsOfType<ItemData>()) {
    if (!item->placedInScene() || dynamic_cast<ItemBackpack*>(item) || item->gameObject().isDestroyPending()) continue;
    const auto it = held.find(item->ItemID);
    const int units = std::max(item->Quantity, 1);
    // Only whole scene items are claimed: with 3 held and two scene items of Quantity 2, the first
    // is removed and leaves 1, which is too few for the second.
    if (it == held.end() || it->second < units) continue;
    it->second -= units;
    // Switched off at once, so it is out of play even while its destruction is pending.
    item->gameObject().setActive(false);
    world().destroy(item->gameObject());
  }
}

void CharacterInventory::OnThisThingDead() {
  engine::GameObject* templ = BackpackTemplate.get();
  // Checked before anything is created: without a usable template the items stay in the inventory.
  if (!templ || !templ->getComponent<ItemBackpack>() || occupiedSlots() == 0) return;
  engine::GameObject& drop = world().instantiate(*templ, groundInFront(0.0f), engine::Quaternion::identity());
  ItemBackpack& pack = *drop.getComponent<ItemBackpack>();
  for (const ItemCollectorPtr& s : Items) {
    if (!s || !s->Item || s->Num < 1) continue;
    // The backpack gets its own slot objects, so it shares none with whoever still holds a pointer
    // to the old ones.
    ItemCollectorPtr copy = makeItemCollector();
    CopyCollector(*copy, *s);
    copy->Active = true;
    pack.AddItem(copy);
  }
  Items.clear();
  ++UpdateCount;
}

void CharacterInventory::saveIfChanged() {
  if (UpdateCount == savedCount_) return;
  CharacterSystem* c = character.get();
  PlayerSave* save = Halvik::playerSave.get();
  // savedCount_ stays behind here, so the change remains pending and is tried again on later
  // frames.
  if (!c || !save || c->SaveKey.empty()) return;
  save->SaveInventory(*c);
  savedCount_ = UpdateCount;
}

void CharacterInventory::lateUpdate() {
  // Done before saving, and each frame, because erasing or adding slots shifts positions.
  for (size_t i = 0; i < Items.size(); ++i)
    if (Items[i]) Items[i]->InventoryIndex = static_cast<int>(i);
  saveIfChanged();
}

void CharacterInventory::onDestroy() {
  // Catches a change made after the last lateUpdate; while the world is loading or quitting
  // nothing is written from here.
  if (!world().isLoading() && !world().isQuitting()) saveIfChanged();
}

// Items and restored are not among the registered fields.
HALVIK_COMPONENT(CharacterInventory) {
  type.field("Toggle", &CharacterInventory::Toggle);
  type.field("UpdateCount", &CharacterInventory::UpdateCount);
  type.field("character", &CharacterInventory::character);
  type.field("Limited", &CharacterInventory::Limited);
  type.field("LimitedSlot", &CharacterInventory::LimitedSlot);
  type.field("StarterItems", &CharacterInventory::StarterItems);
  type.field("itemStickers", &CharacterInventory::itemStickers);
  type.field("TDEquipment", &CharacterInventory::TDEquipment);
  type.field("FPSEquipment", &CharacterInventory::FPSEquipment);
  type.field("BackpackTemplate", &CharacterInventory::BackpackTemplate);
  type.field("DropDistance", &CharacterInventory::DropDistance);
  type.op("OnThisThingDead", &CharacterInventory::OnThisThingDead);
}

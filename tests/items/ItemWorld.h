/*
 * Builds the item tests' world from code: each fixture clears the shared Halvik pointers, makes
 * the item templates, and lists their ItemData in an ItemManager that becomes Halvik::itemManager.
 * Tests then lay copies of the templates in the world and let characters pick them up, comparing
 * against the catalogue's own entries. The template and catalogue pointers refer to objects of the
 * current world, so a test that calls restartWorld() must call buildCatalogue() again before it
 * uses them.
 */
#pragma once
// A world for the items: a catalogue of a key (one slot per key), coins (stacking) and a
// backpack, registered as the level's item catalogue; a floor; characters with an inventory;
// items laid in the world from the catalogue's templates.
#include <string>

#include "game/Halvik.h"
#include "items/ItemData.h"
#include "kit/CharacterInventory.h"
#include "kit/CharacterSystem.h"
#include "kit/ItemManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/physics/Collider.h"
#include "support/TestWorld.h"

namespace items_test {

class ItemTest : public testing_support::WorldTest {
 protected:
  ItemTest() {
    resetRegistry();
    buildCatalogue();
  }
  ~ItemTest() override { resetRegistry(); }

  static void resetRegistry() {
    Halvik::itemManager.reset();
    Halvik::playerSave.reset();
    Halvik::playerManager.reset();
    Halvik::gameManager.reset();
  }

  engine::GameObject& itemTemplate(const std::string& name, bool stack) {
    engine::GameObject& t = world().createTemplate(name);
    t.addComponent<engine::BoxCollider>().size = {0.2f, 0.2f, 0.2f};
    ItemData& d = t.addComponent<ItemData>();
    d.ItemName = name;
    d.Stack = stack;
    d.SoundPickup = pickupSound;
    return t;
  }

  void buildCatalogue() {
    pickupSound = engine::AudioClip::create("pickup", 8000, 1, 80);
    keyT = &itemTemplate("Key", false);
    coinT = &itemTemplate("Coin", true);
    engine::GameObject& pack = world().createTemplate("Backpack");
    pack.addComponent<engine::BoxCollider>();
    pack.addComponent<ItemBackpack>().ItemName = "Backpack";
    engine::GameObject& c = world().createObject("Catalogue");
    ItemManager& m = c.addComponent<ItemManager>();
    // The order matters to the expected texts: the key comes first and is "item0" there, the coin
    // second and "item1". The list is filled before awake() runs.
    m.ItemsList = {keyT->getComponent<ItemData>(), coinT->getComponent<ItemData>(),
                   pack.getComponent<ItemData>()};
    m.awake();
    catalogue = &m;
    Halvik::itemManager = &m;
  }

  ItemData& keyEntry() { return *keyT->getComponent<ItemData>(); }
  ItemData& coinEntry() { return *coinT->getComponent<ItemData>(); }

  /// An item of the catalogue lying at `at`.
  ItemData& lay(engine::GameObject& templ, engine::Vector3 at, int quantity = 1) {
    engine::GameObject& o = world().instantiate(templ, at, engine::Quaternion::identity());
    ItemData& d = *o.getComponent<ItemData>();
    // Set on the copy, so the template's own Quantity stays as it was.
    d.Quantity = quantity;
    return d;
  }

  CharacterSystem& character(const std::string& name = "Character", engine::Vector3 at = {}) {
    world().beginBatch();
    engine::GameObject& o = world().createObject(name);
    o.transform().setPosition(at);
    o.addComponent<CharacterInventory>();
    CharacterSystem& c = o.addComponent<CharacterSystem>();
    world().endBatch();
    return c;
  }

  void floor() {
    engine::GameObject& f = world().createObject("Floor");
    // A box 1 m thick centred at -0.5 has its top at y = 0, so a 0.2 m item resting on it has its
    // centre at y = 0.1.
    f.transform().setPosition({0, -0.5f, 0});
    f.addComponent<engine::BoxCollider>().size = {100, 1, 100};
  }

  size_t pickupSounds() { return world().system<engine::AudioSystem>().playsOf("pickup").size(); }

  engine::AudioClipPtr pickupSound;
  engine::GameObject* keyT = nullptr;
  engine::GameObject* coinT = nullptr;
  ItemManager* catalogue = nullptr;
};

}  // namespace items_test

// What one interface pass of the house costs with the inventory open.
//
// The real house (the game's content, down the menu's single-play road), the salaryman holding
// 60 different items, the heads-up canvas's "Inventory" page open: the inventory window (60
// rows of label, "Use" and "X" in a scroll list), the player's slot grid (60 widgets of icon and
// count), the status strip, the crosshair, the fade and the frame counter. One measured pass is
// what the World runs at frame step 10: the retained interface's listing, then every interface
// hook in one immediate-mode pass.
// The floor, measured in the same iteration: the same records (same kinds, rectangles, texts
// and pictures) copied into two reserved vectors by a plain loop.
// Counters: ours_us, raw_us, ratio = ours / raw, records (immediate + retained), and
// budget_fraction = ours / 200 us (the pass's budget on this machine class).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/Halvik.h"
#include "items/ItemData.h"
#include "kit/CharacterHUDCanvas.h"
#include "kit/CharacterSystem.h"
#include "kit/GUIPlayerItemLoader.h"
#include "kit/PlayRoad.h"
#include "platform/core/World.h"
#include "platform/interface/InterfaceSystem.h"
#include "platform/scene/SceneLoader.h"
#include "platform/services/Log.h"
#include "platform/ui/Gui.h"
#include "player/PlayerManager.h"
#include "support/Measure.h"

namespace {

constexpr int kSlots = 60;

struct House {
  engine::World world;
  std::vector<engine::Component*> hooks;  // the interface hooks of the scene, in list order
  std::string error;

  House() {
    engine::Log::setEcho(false);
    std::vector<std::string> errors;
    if (!engine::loadContent(world, std::filesystem::path(HALVIK_SOURCE_DIR) / "assets", errors) ||
        !world.scenes().loadSceneNow(world.scenes().buildList().at(0))) {
      error = "the game's content did not load";
      return;
    }
    beginPlayRoad(world, "house");
    world.run(4.0, 1.0f / 60.0f);
    PlayerManager* players = Halvik::playerManager.get();
    CharacterSystem* character = players ? players->playingCharacter.get() : nullptr;
    CharacterHUDCanvas* hud = Halvik::Hud.get();
    if (!character || !character->inventory || !hud) {
      error = "no character or heads-up canvas in the house";
      return;
    }
    for (int i = 0; i < kSlots; ++i) {
      engine::GameObject& t = world.createTemplate("BenchItem" + std::to_string(i));
      auto& item = t.addComponent<ItemData>();
      item.ItemName = "Item " + std::to_string(i);
      auto slot = makeItemCollector();
      slot->Item = &item;
      slot->Index = i;
      slot->Num = 1 + i % 5;
      character->inventory->Items.push_back(slot);
    }
    ++character->inventory->UpdateCount;
    hud->TogglePanelByName("Inventory");
    world.step(1.0f / 60.0f);
    world.step(1.0f / 60.0f);
    for (engine::GameObject* o : world.activeObjects())
      for (const auto& c : o->components())
        if ((c->typeInfo().hooks & engine::kHookOnGUI) && c->isActiveAndEnabled()) hooks.push_back(c.get());
  }

  void pass() {
    world.system<engine::InterfaceSystem>().render();
    engine::Gui& gui = world.gui();
    gui.beginPass();
    for (engine::Component* c : hooks) {
      c->onGUI();
      gui.resetState();
    }
    gui.endPass();
  }
};

void BM_HouseInterfacePassInventoryOpen(benchmark::State& state) {
  House house;
  if (!house.error.empty()) {
    state.SkipWithError(house.error.c_str());
    return;
  }
  house.pass();
  const std::vector<engine::GuiRecord> immediate = house.world.gui().lastPass();
  const std::vector<engine::InterfaceDraw> retained = house.world.system<engine::InterfaceSystem>().lastFrame().draws;
  if (immediate.size() < 3 * kSlots || retained.size() < 2 * kSlots) {
    state.SkipWithError("the inventory is not open with its 60 slots");
    return;
  }
  std::vector<engine::GuiRecord> plainImmediate;
  std::vector<engine::InterfaceDraw> plainRetained;
  plainImmediate.reserve(immediate.size());
  plainRetained.reserve(retained.size());
  constexpr int kPasses = 20;
  double ours = 0, raw = 0;
  for (auto _ : state) {
    ours += bench_support::seconds([&] {
      for (int i = 0; i < kPasses; ++i) house.pass();
    });
    raw += bench_support::seconds([&] {
      for (int i = 0; i < kPasses; ++i) {
        plainImmediate.clear();
        plainRetained.clear();
        for (const engine::GuiRecord& r : immediate) {
          engine::GuiRecord& out = plainImmediate.emplace_back();
          out.kind = r.kind;
          out.rect = r.rect;
          out.clip = r.clip;
          out.text = r.text;
          out.plainText = r.plainText;
          out.image = r.image;
          out.style = r.style;
          out.fontSize = r.fontSize;
        }
        for (const engine::InterfaceDraw& d : retained) {
          engine::InterfaceDraw& out = plainRetained.emplace_back();
          out.kind = d.kind;
          out.graphic = d.graphic;
          out.object = d.object;
          out.rect = d.rect;
          out.text = d.text;
          out.texture = d.texture;
        }
        benchmark::DoNotOptimize(plainImmediate.data());
        benchmark::DoNotOptimize(plainRetained.data());
      }
    });
  }
  const double calls = static_cast<double>(state.iterations()) * kPasses;
  bench_support::reportRatio(state, ours, raw, calls);
  state.counters["records"] = static_cast<double>(immediate.size() + retained.size());
  state.counters["budget_fraction"] = ours / calls / 200e-6;
}
BENCHMARK(BM_HouseInterfacePassInventoryOpen)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

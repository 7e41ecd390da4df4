// The real house for benchmarks: assets/scenes/house.json reached down the menu's single-play
// road, with the player's character held where it spawned, out of every sight line, so the
// neighbour patrols and rests all through a measurement.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "game/Halvik.h"
#include "kit/PlayRoad.h"
#include "platform/core/World.h"
#include "platform/physics/CharacterController.h"
#include "platform/scene/SceneLoader.h"
#include "player/PlayerManager.h"

namespace bench_support {

/// Loads the game's content into `w`, walks the play road into the house and steps `dt` frames
/// until the player's character is there (at most ten seconds). False when the house did not load.
inline bool startHouseWithPlayerOutOfSight(engine::World& w, float dt) {
  std::vector<std::string> errors;
  const auto assets = std::filesystem::path(HALVIK_SOURCE_DIR) / "assets";
  if (!engine::loadContent(w, assets, errors) || !w.scenes().loadSceneNow(w.scenes().buildList().at(0))) return false;
  beginPlayRoad(w, "house");
  for (int i = 0; i < 600 && !(Halvik::playerManager && Halvik::playerManager->playingCharacter); ++i) w.step(dt);
  if (!Halvik::playerManager || !Halvik::playerManager->playingCharacter) return false;
  Halvik::playerManager->playingCharacter->gameObject().getComponent<engine::CharacterController>()->setEnabled(false);
  return true;
}

}  // namespace bench_support

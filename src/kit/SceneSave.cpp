/*
 * Takes the name from the active scene, so LevelLoaded must run after the scene switch.
 */
#include "kit/SceneSave.h"

#include "platform/core/World.h"

void SceneSave::LevelLoaded() { LoadedLevel = world().scenes().activeScene().name; }

HALVIK_COMPONENT(SceneSave) {
  type.field("LoadedLevel", &SceneSave::LoadedLevel);
  type.op("LevelLoaded", &SceneSave::LevelLoaded);
}

#pragma once
// SceneSave: the kit's saver of objects the player placed in a level. Nothing in this build
// places objects yet, so a level that loads has nothing to restore; LevelLoaded remembers which
// level it was, for the placed objects that come with the items.
//
// Engine moments: none. Messages: none. Routines: none.
#include <string>

#include "platform/core/Component.h"

class SceneSave : public engine::Component {
 public:
  std::string LoadedLevel;  // default "": the level whose placed objects were restored last

  /// Called by the game manager once the game's level has loaded.
  void LevelLoaded();
};

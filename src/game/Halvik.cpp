#include "game/Halvik.h"

#include "game/GameClient.h"
#include "game/GameManager.h"
#include "game/GameServer.h"
#include "kit/CharacterHUDCanvas.h"
#include "kit/CharacterManager.h"
#include "kit/ItemManager.h"
#include "kit/PlayerSave.h"
#include "kit/PlayersManager.h"
#include "kit/SceneSave.h"
#include "platform/core/World.h"
#include "player/PlayerManager.h"
#include "ui/StyleManager.h"

namespace {

// Every member is overwritten: a manager missing from the new scene leaves its member empty
// instead of pointing into the scene that went away.
template <class T>
void fill(engine::Ref<T>& member, engine::World& world) {
  member = engine::Ref<T>(world.findObjectOfType<T>());
}

}  // namespace

void HalvikManager::awake() {
  engine::World& w = world();
  fill(Halvik::gameManager, w);
  fill(Halvik::gameServer, w);
  fill(Halvik::gameClient, w);
  fill(Halvik::characterManager, w);
  fill(Halvik::itemManager, w);
  fill(Halvik::playerManager, w);
  fill(Halvik::playersManager, w);
  fill(Halvik::playerSave, w);
  fill(Halvik::sceneSave, w);
  fill(Halvik::styleManager, w);
  fill(Halvik::Hud, w);
  Halvik::GameKeyVersion = GameKeyVersion;
}

HALVIK_COMPONENT(HalvikManager) { type.field("GameKeyVersion", &HalvikManager::GameKeyVersion); }

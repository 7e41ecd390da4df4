/*
 * Turns button presses, scene starts and a trigger contact into scene loads or an application
 * quit. Each component acts alone through the world's services and keeps no progress between
 * calls. Only the finish does more than one job: it records the event, releases the mouse,
 * requests the end scene and then clears the active objects.
 */
#include "game/SceneNavigation.h"

#include "kit/MouseLock.h"
#include "platform/core/World.h"
#include "player/LocalPlayer.h"
#include "platform/diagnostics/Trace.h"
#include "platform/interface/Graphic.h"
#include "platform/physics/Collider.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"

void GameExitManager::QuitGame() {
  engine::Log::info("Выход из игры...");
  world().application().quit();
}

void NextScene::start() { world().scenes().loadScene(SceneName); }

void LoadNext::Clicked() {
  world().scenes().loadScene(0);
  engine::Log::info("Main");
}

void ExitLobby::click() {
  world().scenes().loadScene(0);
  engine::Log::info("Load MainMenu....");
}

void StartBack::start() {
  if (engine::RawImage* backdrop = gameObject().getComponent<engine::RawImage>()) backdrop->setEnabled(true);
}

void Finish::onTriggerEnter(engine::Collider& other) {
  if (!player::isLocalPlayerCharacter(other.gameObject())) return;
  // Recorded while the character still exists, since its name is read here and the loop below
  // destroys it.
  engine::traceEvent(world(), "finish", {{"player", other.gameObject().name()}});
  // Nothing is left to look around with: the pointer goes free for the end screen's button.
  MouseLock::mouseLocked = false;
  world().scenes().loadScene("End");
  // This trigger's own object is among those destroyed if active, so keep this step last.
  for (engine::GameObject* o : world().activeObjects()) world().destroy(*o);
}

HALVIK_COMPONENT(GameExitManager) { type.op("QuitGame", &GameExitManager::QuitGame); }

HALVIK_COMPONENT(NextScene) { type.field("SceneName", &NextScene::SceneName); }

HALVIK_COMPONENT(LoadNext) { type.op("Clicked", &LoadNext::Clicked); }

HALVIK_COMPONENT(ExitLobby) { type.op("click", &ExitLobby::click); }

HALVIK_COMPONENT(StartBack) {}

HALVIK_COMPONENT(Finish) {}

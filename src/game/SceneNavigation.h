#pragma once
// Small components that move the player between scenes and out of the game:
//   GameExitManager  QuitGame (button): logs "Выход из игры..." and quits the application.
//   NextScene        loads SceneName as soon as it starts (a splash or relay scene).
//   LoadNext         Clicked (button): loads build index 0, then logs "Main".
//   ExitLobby        click (button): loads build index 0, then logs "Load MainMenu....".
//   StartBack        switches on the backdrop (the raw image on its own object) when it starts.
//   Finish           the level's finish trigger: when the local character ("Character_Salary(Clone)",
//                    or whichever preset's character the player manager plays) walks in, loads "End" and destroys every active object, survivors included,
//                    so the end scene starts with nothing of the level; it frees the pointer
//                    (MouseLock) for the end screen's button.
//
// Engine moments: NextScene and StartBack start; Finish trigger enter; the others none.
// Messages: none. Routines: none.
#include <string>

#include "platform/core/Component.h"

class GameExitManager : public engine::Component {
 public:
  void QuitGame();
};

class NextScene : public engine::Component {
 public:
  std::string SceneName = "mainmenu";  // the scene to load

  void start() override;
};

class LoadNext : public engine::Component {
 public:
  void Clicked();
};

class ExitLobby : public engine::Component {
 public:
  void click();
};

class StartBack : public engine::Component {
 public:
  void start() override;
};

class Finish : public engine::Component {
 public:
  void onTriggerEnter(engine::Collider& other) override;
};

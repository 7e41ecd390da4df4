#include "kit/PlayRoad.h"

#include "kit/MainMenuManager.h"
#include "platform/core/World.h"
#include "platform/services/Log.h"
#include "platform/ui/Gui.h"

namespace {

// Each frame's update queues the click the menu's open panel asks for; the same frame's
// interface pass takes it, and the next frame sees the panel that opened.
class PlayRoadDriver : public engine::Component {
 public:
  explicit PlayRoadDriver(std::string level) : level_(std::move(level)) {}

  void update() override {
    MainMenuManager* menu = world().findObjectOfType<MainMenuManager>();
    if (!menu) {
      engine::Log::error("--play " + level_ + ": the first scene has no main menu");
      world().destroy(gameObject());
      return;
    }
    engine::Gui& gui = world().gui();
    if (menu->openPanel == MainMenuManager::kMainPanel) {
      if (!levelPicked_) menu->LevelSelected(level_);
      levelPicked_ = true;
      gui.clickButton("Single Player");
    } else if (menu->openPanel == MainMenuManager::kLoadCharacterPanel) {
      if (!characterPicked_) {
        const std::string character = menu->CharacterButtonText(menu->selectedCharacter);
        if (!character.empty()) gui.clickButton(character);
        characterPicked_ = true;
      } else {
        gui.clickButton("Enter World");
      }
    } else {
      world().destroy(gameObject());
    }
  }

 private:
  std::string level_;
  bool levelPicked_ = false;
  bool characterPicked_ = false;
};

}  // namespace

void beginPlayRoad(engine::World& world, const std::string& level) {
  world.createObject("PlayRoad").addComponent<PlayRoadDriver>(level);
}

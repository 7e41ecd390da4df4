#pragma once
// SensMaster: the control settings. The player picks a look sensitivity level 1..5 (kept under
// "sensdata", level 3 when nothing is stored) and switches the frame counter on or off (kept as
// "showfps" = 1 while on, absent while off); every frame the level's sensitivity is written to
// both look axes of the local character's FPSController, found again after each respawn. The
// screen can also wipe every stored setting of the game.
//
// Sensitivity per level: 1 -> 0.15, 2 -> 0.25, 3 -> 0.4, 4 -> 0.5, 5 -> 0.6; any other level
// (2.5, 7) leaves the controller as it is.
//
// Engine moments: start (restores both choices; logs "нету ключа" without a stored level), update.
// Named operations (interface controls): Sensitivity (float), Sensitivity2 (float), Showfps,
// DeletePrefs. Messages: none. Routines: none.
#include <optional>

#include "kit/FPSController.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/interface/Controls.h"
#include "platform/interface/Graphic.h"

class SensMaster : public engine::Component {
 public:
  static constexpr const char* kSensitivityKey = "sensdata";
  static constexpr const char* kShowFpsKey = "showfps";

  float sensx = 0.0f;                     // the chosen level, restored at start
  engine::Ref<engine::Slider> slider;     // the main sensitivity slider; default none
  engine::Ref<engine::Slider> slider2;    // a second slider that mirrors it; default none
  engine::Ref<FPSController> player;      // default: found by a scene-wide search
  engine::Ref<engine::Text> textshow;     // optional "ON"/"OFF" label
  engine::Ref<engine::Text> textshow2;    // the "ON"/"OFF" label
  bool mode = false;                      // the frame counter is shown
  engine::Ref<engine::Text> textfps;      // the frame counter's text

  /// The look sensitivity of a level, none for anything but the whole numbers 1..5.
  static std::optional<float> SensitivityOfLevel(float level);

  void Sensitivity(float levelsens);
  void Sensitivity2(float levelsens);
  void Showfps();
  void DeletePrefs();

  void start() override;
  void update() override;
};

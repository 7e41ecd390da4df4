/*
 * Keeps the sensitivity level and the frame counter switch in step with the settings store. At
 * start both are loaded into sensx and mode; Sensitivity, Sensitivity2 and Showfps change them and
 * store the change at once, and update applies them every frame to the labels and to the
 * controller it has found.
 */
#include "player/SensMaster.h"

#include "platform/core/World.h"
#include "platform/services/Log.h"
#include "platform/services/SettingsStore.h"

std::optional<float> SensMaster::SensitivityOfLevel(float level) {
  // Exact comparison works because small whole numbers have exact float values; 2.5 matches no
  // line and gives nullopt.
  if (level == 1.0f) return 0.15f;
  if (level == 2.0f) return 0.25f;
  if (level == 3.0f) return 0.4f;
  if (level == 4.0f) return 0.5f;
  if (level == 5.0f) return 0.6f;
  return std::nullopt;
}

void SensMaster::Sensitivity(float levelsens) {
  if (engine::Slider* s2 = slider2.get()) {
    if (engine::Slider* s = slider.get()) s2->setValue(s->value());
  }
  sensx = levelsens;
  world().settings().setFloat(kSensitivityKey, levelsens);
}

void SensMaster::Sensitivity2(float levelsens) {
  sensx = levelsens;
  world().settings().setFloat(kSensitivityKey, levelsens);
}

void SensMaster::Showfps() {
  engine::SettingsStore& store = world().settings();
  if (mode) {
    // At start only the key's existence is tested, so switching off has to delete it; a stored 0
    // would still count as on.
    store.deleteKey(kShowFpsKey);
  } else {
    store.setFloat(kShowFpsKey, 1.0f);
  }
  mode = !mode;
}

void SensMaster::DeletePrefs() { world().settings().deleteAll(); }

void SensMaster::start() {
  engine::SettingsStore& store = world().settings();
  if (store.hasKey(kSensitivityKey)) {
    sensx = store.getFloat(kSensitivityKey);
    // Without notifying: restoring the sliders must not store the level again or echo it back.
    if (engine::Slider* s = slider.get()) s->setValueWithoutNotify(sensx);
    if (engine::Slider* s = slider2.get()) s->setValueWithoutNotify(sensx);
  } else {
    // The default is not written to the store, so this branch runs at each start until a level is
    // stored.
    sensx = 3.0f;
    engine::Log::info("нету ключа");
  }
  mode = store.hasKey(kShowFpsKey);
}

void SensMaster::update() {
  if (engine::Text* fps = textfps.get()) fps->setEnabled(mode);
  const char* state = mode ? "ON" : "OFF";
  if (engine::Text* t = textshow.get()) t->text = state;
  if (engine::Text* t = textshow2.get()) t->text = state;

  if (!player) {
    player = world().findObjectOfType<FPSController>();
    // A controller found in this frame gets its sensitivity from the next update on.
    return;
  }
  if (std::optional<float> s = SensitivityOfLevel(sensx)) {
    player->sensitivityX = *s;
    player->sensitivityY = *s;
  }
}

HALVIK_COMPONENT(SensMaster) {
  type.field("sensx", &SensMaster::sensx);
  type.field("slider", &SensMaster::slider);
  type.field("slider2", &SensMaster::slider2);
  type.field("player", &SensMaster::player);
  type.field("textshow", &SensMaster::textshow);
  type.field("textshow2", &SensMaster::textshow2);
  type.field("mode", &SensMaster::mode);
  type.field("textfps", &SensMaster::textfps);
  type.op("Sensitivity", &SensMaster::Sensitivity);
  type.op("Sensitivity2", &SensMaster::Sensitivity2);
  type.op("Showfps", &SensMaster::Showfps);
  type.op("DeletePrefs", &SensMaster::DeletePrefs);
}

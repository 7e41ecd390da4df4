/*
 * Uses one stored marker to decide whether the skip button shows. With the marker present, start()
 * shows the button and TimeClose() takes it away later; without it, start() hides the button and
 * stores the marker. Skip() hides everything at once.
 */
#include "game/FirstLaunch.h"

#include "platform/core/World.h"
#include "platform/services/Log.h"
#include "platform/services/SettingsStore.h"

namespace {
// An empty reference is ignored, so a scene may leave a slot unset.
void hide(const engine::Ref<engine::GameObject>& object) {
  if (engine::GameObject* o = object.get()) o->setActive(false);
}
}  // namespace

void FirstLaunch::start() {
  engine::SettingsStore& store = world().settings();
  if (store.hasKey(kMarkerKey)) {
    if (engine::GameObject* skip = skipper.get()) skip->setActive(true);
    // Found by the name registered at the end of this class's registration, so both strings must
    // match.
    startRoutine("TimeClose");
    return;
  }
  hide(skipper);
  store.setString(kMarkerKey, "first");
  engine::Log::info("первый запуск");
}

void FirstLaunch::Skip() {
  hide(slider1);
  hide(slider2);
  hide(slider3);
  hide(skipper);
}

void FirstLaunch::SaveDateDelete() { world().settings().deleteAll(); }

engine::Routine FirstLaunch::TimeClose() {
  co_await engine::wait::seconds(kSkipSeconds);
  hide(skipper);
}

HALVIK_COMPONENT(FirstLaunch) {
  type.field("skipper", &FirstLaunch::skipper);
  type.field("slider1", &FirstLaunch::slider1);
  type.field("slider2", &FirstLaunch::slider2);
  type.field("slider3", &FirstLaunch::slider3);
  type.op("Skip", &FirstLaunch::Skip);
  type.op("SaveDateDelete", &FirstLaunch::SaveDateDelete);
  type.routine("TimeClose", &FirstLaunch::TimeClose);
}

HALVIK_COMPONENT(ClearDates) {}

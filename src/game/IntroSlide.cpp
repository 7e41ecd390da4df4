/*
 * Times a slide from the moment it is enabled, so activating the next slide starts that slide's
 * own clock.
 */
#include "game/IntroSlide.h"

#include "platform/core/World.h"

void IntroSlide::onEnable() { shownAt_ = world().time().time; }

void IntroSlide::update() {
  // Zero or less switches the timer off.
  if (showSeconds > 0 && world().time().time >= shownAt_ + showSeconds) Next();
}

void IntroSlide::Next() {
  gameObject().setActive(false);
  if (engine::GameObject* following = next.get()) following->setActive(true);
}

HALVIK_COMPONENT(IntroSlide) {
  type.field("next", &IntroSlide::next);
  type.field("showSeconds", &IntroSlide::showSeconds);
  type.op("Next", &IntroSlide::Next);
}

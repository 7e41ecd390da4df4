/*
 * Adds up speed times frame time in delay and plays a random step sound once that reaches Delay
 * and the motor is grounded and active. At 6 metres a second and a Delay of 3, that is a step
 * about every half second.
 */
#include "player/CharacterFootStep.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/services/Random.h"

void CharacterFootStep::start() {
  motor = gameObject().getComponent<CharacterMotor>();
  audios = gameObject().getComponent<engine::AudioSource>();
}

void CharacterFootStep::PlaySound() {
  engine::AudioSource* source = audios.get();
  if (FoodSteps.empty() || !source) return;
  const int i = engine::Random::range(0, static_cast<int>(FoodSteps.size()));
  source->playOneShot(FoodSteps[static_cast<size_t>(i)]);
}

void CharacterFootStep::update() {
  CharacterMotor* m = motor.get();
  if (!m) return;
  const float v = m->movement.velocity.magnitude();
  if (m->grounded && m->IsActive && delay >= Delay) {
    PlaySound();
    // Reset even when PlaySound() had no clip or source; any distance beyond Delay is dropped, not
    // carried over.
    delay = 0.0f;
  }
  if (delay < Delay) delay += v * world().time().deltaTime;
}

HALVIK_COMPONENT(CharacterFootStep) {
  type.field("FoodSteps", &CharacterFootStep::FoodSteps);
  type.field("Delay", &CharacterFootStep::Delay);
}

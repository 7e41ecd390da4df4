#pragma once
// CharacterFootStep: a random footstep sound each time the character has walked `Delay` metres
// on the ground. The distance counts the motor's speed in the air too, but stops growing once it
// reaches `Delay`; the step then sounds on the first frame the character stands on the ground
// with an active motor (a long jump lands with one step). A frozen motor never steps.
//
// Engine moments: start (finds the motor and the audio source on its object), update.
// Messages: none. Routines: none.
#include <vector>

#include "kit/CharacterMotor.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class CharacterFootStep : public engine::Component {
 public:
  std::vector<engine::AudioClipPtr> FoodSteps;  // the step sounds; default none
  float Delay = 3.0f;                           // metres between two step sounds

  void start() override;
  void update() override;

 private:
  void PlaySound();
  engine::Ref<engine::AudioSource> audios;
  engine::Ref<CharacterMotor> motor;
  float delay = 0.0f;  // metres walked since the last step sound
};

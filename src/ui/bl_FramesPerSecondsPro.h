#pragma once
// bl_FramesPerSecondsPro: the frame-rate read-out ("60 FPS"). It shows the rate of a running
// average of the frame duration (each frame moves it a tenth of the way), so it settles over a
// few dozen frames and reads far too high in the first ones. A frame of zero length (or an
// average still at 0) shows "0 FPS" rather than an infinite rate.
//
// Engine moments: per-frame. Messages: none. Routines: none.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/interface/Graphic.h"

class bl_FramesPerSecondsPro : public engine::Component {
 public:
  engine::Ref<engine::Text> FPSText;  // default none: without it the counter does not run
  float deltaTime = 0.0f;             // smoothed frame duration, s

  void update() override;
};

#pragma once
// IntroSlide: one slide of the introduction. It stays for showSeconds after it is shown, then
// hides itself and shows the next slide (if any); its own "Next" button can move on earlier.
// The first launch's skip button hides all slides at once (FirstLaunch).
//
// Engine moments: enable (starts the slide's clock), per-frame (moves on when its time is up).
// Messages: none. Routines: none. Operation bound to a button: Next.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

class IntroSlide : public engine::Component {
 public:
  engine::Ref<engine::GameObject> next;  // the slide shown after this one; default none (the last)
  float showSeconds = 6.0f;              // seconds on screen; 0 = until Next is pressed

  /// Hides this slide and shows the next one.
  void Next();

  void onEnable() override;
  void update() override;

 private:
  double shownAt_ = 0;
};

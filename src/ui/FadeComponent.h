#pragma once
// FadeComponent: a full-screen overlay whose opacity eases toward a target (each frame closes
// Delay x frame-time of the remaining gap), drawn over everything else, and the loading object it
// shows while a level is being loaded. Fade() is the entry point for other components and
// interface events.
//
// Engine moments: start (stands still: the target is the current opacity), per-frame (easing),
// interface pass (overlay at depth 1, the loading object). Messages: none. Routines: none.
// Named operations: Fade (start, end) is not bindable (two arguments); FadeIn and FadeOut are.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/render/Texture.h"

class FadeComponent : public engine::Component {
 public:
  engine::TexturePtr BG;                // default none: without it nothing is drawn
  engine::TexturePtr LoadingBG;         // default none; not used
  float Alpha = 0.0f;                   // current opacity, 0 clear .. 1 opaque
  float alphaTarget = 0.0f;             // opacity Alpha eases toward
  float Delay = 0.5f;                   // easing rate, per second
  engine::Ref<engine::GameObject> loader;  // default none: activated while a level loads

  void Fade(float start, float end, float delay);
  /// Fade with a rate of 1 per second.
  void Fade(float start, float end);
  /// Interface shortcuts: from clear to opaque, and back.
  void FadeIn() { Fade(1.0f, 0.0f); }
  void FadeOut() { Fade(0.0f, 1.0f); }

  void start() override;
  void update() override;
  void onGUI() override;
};

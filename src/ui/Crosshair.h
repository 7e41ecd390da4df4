#pragma once
// Crosshair: the aiming mark in the middle of the screen, on the first-person equipment the
// character holds, with a short hit marker over it after the player's shot lands. Hit() starts
// the marker; the kit's hit receiver calls it when the local player dealt the hit.
//
// Engine moments: start (finds the first-person controller on the root of its hierarchy),
// interface pass. Messages: none. Routines: none.
#include "kit/FPSController.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/render/Texture.h"

class Crosshair : public engine::Component {
 public:
  engine::Ref<FPSController> fpsController;  // default: the first-person controller at the root, at start
  engine::TexturePtr CrosshairImg;      // default none
  engine::TexturePtr CrosshairZoomImg;  // default none: shown instead while the controller zooms
  engine::TexturePtr CrosshairHit;      // default none: the hit marker
  float HitDuration = 0.2f;             // seconds the hit marker shows
  float timeTemp = 0.0f;                // game time of the last hit, s

  /// Shows the hit marker for HitDuration seconds from now.
  void Hit();
  /// Whether the controller is zooming. The kit's first-person controller has no zoom mode
  /// (the "Zoom" button goes to the held equipment), so this is false and CrosshairImg shows.
  bool zooming() const;

  void start() override;
  void onGUI() override;
};

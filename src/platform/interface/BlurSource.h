#pragma once
// The source of the blurred background that translucent interface images show through (it sits
// on the camera). The game only switches it with `enabled` while a panel is open; the desktop
// backend blurs the frame behind the interface while an enabled one is on an active object.
// Headless it is a flag the interface frame reports (InterfaceFrame::blur).
// Engine moments: awake (joins the InterfaceSystem). Messages: none. Routines: none.
#include "platform/core/Component.h"

namespace engine {

class BlurSource : public Component {
 public:
  BlurSource() = default;
  BlurSource(const BlurSource&) = default;

  void awake() override;

  float radius = 4.0f;  // pixels of blur
};

}  // namespace engine

#pragma once
// FPSCamera: marks the first-person camera rig of a character template. The kit's view
// component (CharacterView) finds it among the character's children and switches its object on
// for the local player's character and off for every other one; the FPSController pitches it
// and the touch controller casts the interaction ray from it.
//
// Engine moments: none. Messages: none. Routines: none.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/render/Camera.h"

class FPSCamera : public engine::Component {
 public:
  engine::Ref<engine::Camera> MainCamera;       // default none: the rig's camera
  engine::Ref<engine::GameObject> FPSItemView;  // default none: where the held item is shown
};

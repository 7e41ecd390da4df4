/*
 * Reads keyboard and mouse each frame and hands them to an FPSController, which uses them in its
 * lateUpdate of the same frame.
 */
#include "kit/FPSInputController.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

void FPSInputController::awake() {
  if (!controller) controller = gameObject().getComponent<FPSController>();
}

void FPSInputController::update() {
  FPSController* c = controller.get();
  if (!c) return;
  engine::Input& in = world().input();
  c->Move({in.getAxis("Horizontal"), 0, in.getAxis("Vertical")});
  c->Jump(in.getButton("Jump"));
  // A boost covers one frame's move, so it is given again while the key is down.
  if (in.getKey(engine::KeyCode::LeftShift)) c->Boost(boostMultiplier);
  c->mouseDirection = {in.getAxis("Mouse X"), in.getAxis("Mouse Y")};
}

HALVIK_COMPONENT(FPSInputController) {
  type.field("boostMultiplier", &FPSInputController::boostMultiplier);
  type.field("controller", &FPSInputController::controller);
}

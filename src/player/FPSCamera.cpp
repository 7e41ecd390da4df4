/*
 * Registers the camera rig's two fields under their scene names.
 */
#include "player/FPSCamera.h"

HALVIK_COMPONENT(FPSCamera) {
  type.field("MainCamera", &FPSCamera::MainCamera);
  type.field("FPSItemView", &FPSCamera::FPSItemView);
}

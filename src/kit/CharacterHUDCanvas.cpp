#include "kit/CharacterHUDCanvas.h"

HALVIK_COMPONENT(CharacterHUDCanvas) {}

#include "kit/CharacterHUDCanvas.h"

HALVIK_COMPONENT(CharacterHUDCanvas) { type.inherits<PanelsManager>(); }

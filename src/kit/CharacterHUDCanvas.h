#pragma once
// CharacterHUDCanvas: the kit's heads-up panel manager (opens and toggles named panels such as
// "Inventory"). The registry keeps a place for it; its panels come with the heads-up display.
//
// Engine moments: none. Messages: none. Routines: none.
#include "platform/core/Component.h"

class CharacterHUDCanvas : public engine::Component {};

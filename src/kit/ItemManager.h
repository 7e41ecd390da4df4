#pragma once
// ItemManager: the kit's item catalogue. The registry keeps a place for it; the catalogue itself
// comes with the items.
//
// Engine moments: none. Messages: none. Routines: none.
#include "platform/core/Component.h"

class ItemManager : public engine::Component {};

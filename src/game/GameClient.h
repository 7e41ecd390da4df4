#pragma once
// GameClient: the client side of a network game. Every game of this build is played on the
// device, so the client holds nothing yet; the registry keeps a place for it.
//
// Engine moments: none. Messages: none. Routines: none.
#include "platform/core/Component.h"

class GameClient : public engine::Component {};

#include "game/GameClient.h"

HALVIK_COMPONENT(GameClient) {}

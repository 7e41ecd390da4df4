#include "kit/CharacterInventory.h"

HALVIK_COMPONENT(CharacterInventory) {}

#include "kit/ItemManager.h"

HALVIK_COMPONENT(ItemManager) {}

/*
 * Builds empty inventory slots on the heap under shared ownership.
 */
#include "items/ItemCollector.h"

ItemCollectorPtr makeItemCollector() { return std::make_shared<ItemCollector>(); }

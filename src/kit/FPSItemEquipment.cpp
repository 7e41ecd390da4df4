/*
 * Registers the held item's base type without any fields.
 */
#include "kit/FPSItemEquipment.h"

HALVIK_COMPONENT(FPSItemEquipment) {}

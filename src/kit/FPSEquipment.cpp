/*
 * Registers the equipment base as a component type without any fields.
 */
#include "kit/FPSEquipment.h"

HALVIK_COMPONENT(FPSEquipment) {}

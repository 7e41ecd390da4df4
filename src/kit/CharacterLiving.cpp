/*
 * Registers the food and water values by name; there is no behaviour here.
 */
#include "kit/CharacterLiving.h"

HALVIK_COMPONENT(CharacterLiving) {
  type.field("Hungry", &CharacterLiving::Hungry);
  type.field("HungryMax", &CharacterLiving::HungryMax);
  type.field("Water", &CharacterLiving::Water);
  type.field("WaterMax", &CharacterLiving::WaterMax);
}

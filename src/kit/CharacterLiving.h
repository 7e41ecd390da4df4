#pragma once
// CharacterLiving: the survival needs of a character that has them (food and water). The house's
// salaryman has none; the status strip shows the two extra bars only when one is present.
//
// Engine moments: none. Messages: none. Routines: none.
#include "platform/core/Component.h"

class CharacterLiving : public engine::Component {
 public:
  int Hungry = 100;     // current food, same unit as HungryMax
  int HungryMax = 100;  // full stomach
  int Water = 100;      // current water
  int WaterMax = 100;   // fully watered
};

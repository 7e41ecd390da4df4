#pragma once
// ValueBar: a retained-interface bar whose fill is as wide as Value's share of ValueMax of its
// background, with an optional number (or a fixed caption) beside it. Whoever owns the bar sets
// Value and ValueMax. A ValueMax of 0 shows an empty bar.
//
// Engine moments: per-frame. Messages: none. Routines: none.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/interface/Graphic.h"
#include "platform/interface/RectTransform.h"

class ValueBar : public engine::Component {
 public:
  engine::Ref<engine::RectTransform> Bar;    // default none: the fill
  engine::Ref<engine::RectTransform> BarBG;  // default none: the background the fill measures against
  float Value = 50.0f;
  float ValueMax = 100.0f;
  engine::Ref<engine::Text> ValueText;       // default none
  std::string CustomText;                    // default "": shown instead of the number when set

  void update() override;
};

/*
 * Recomputes the fill's width and the caption each frame from the current fields.
 */
#include "ui/ValueBar.h"

#include "ui/UiMath.h"

void ValueBar::update() {
  engine::RectTransform* bar = Bar.get();
  engine::RectTransform* background = BarBG.get();
  // With a background 200 wide, 50 of 100 gives 100, and 150 of 100 gives 300.
  if (bar && background) bar->setWidth(background->size().x * ui::shareOf(Value, ValueMax));
  if (engine::Text* text = ValueText.get()) text->text = CustomText.empty() ? ui::floatText(Value) : CustomText;
}

HALVIK_COMPONENT(ValueBar) {
  type.field("Bar", &ValueBar::Bar);
  type.field("BarBG", &ValueBar::BarBG);
  type.field("Value", &ValueBar::Value);
  type.field("ValueMax", &ValueBar::ValueMax);
  type.field("ValueText", &ValueBar::ValueText);
  type.field("CustomText", &ValueBar::CustomText);
}

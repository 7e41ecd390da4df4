/*
 * Enrols graphics with the InterfaceSystem and describes their fields for scene files. Each
 * concrete type inherits the fields registered for Graphic and adds its own.
 */
#include "platform/interface/Graphic.h"

#include "platform/core/World.h"
#include "platform/interface/InterfaceSystem.h"

namespace engine {

void Graphic::awake() { world().system<InterfaceSystem>().add(*this); }

// Clamped here and again in fillAmount(), because the "fillAmount" field is bound to the raw
// member and can hold a number outside 0..1.
void Image::setFillAmount(float f) { fillAmount_ = mathf::clamp01(f); }

void Image::declareFields(TypeBuilder<Image>& type) {
  type.inherits<Graphic>();
  type.field("sprite", &Image::sprite);
  type.field("fillAmount", &Image::fillAmount_);
  type.field("preserveAspect", &Image::preserveAspect);
}

namespace {
// Runs during static initialisation for its side effect alone; the bool only gives the lambda
// something to initialise.
[[maybe_unused]] const bool graphicRegistered = [] {
  TypeBuilder<Graphic> type(TypeRegistry::instance().of<Graphic>());
  type.field("color", &Graphic::color);
  type.field("raycastTarget", &Graphic::raycastTarget);
  return true;
}();
}  // namespace

}  // namespace engine

HALVIK_COMPONENT_AS(engine::Text, Text) {
  type.inherits<engine::Graphic>();
  type.field("text", &engine::Text::text);
  type.field("fontSize", &engine::Text::fontSize);
  type.field("alignment", &engine::Text::alignment);
  type.field("richText", &engine::Text::richText);
}

HALVIK_COMPONENT_AS(engine::Image, Image) { engine::Image::declareFields(type); }

HALVIK_COMPONENT_AS(engine::RawImage, RawImage) {
  type.inherits<engine::Graphic>();
  type.field("texture", &engine::RawImage::texture);
  type.field("uvRect", &engine::RawImage::uvRect);
}


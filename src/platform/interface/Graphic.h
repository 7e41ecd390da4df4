#pragma once
// What the retained interface shows: texts (Text), pictures from the sprite atlas (Image, with a
// fill amount for bars and cooldowns) and plain textures (RawImage). Each sits on an object with
// a RectTransform and is drawn while enabled on an active object; the InterfaceSystem lists
// them, with their screen rectangles, in the frame it hands to the backend. `raycastTarget`
// says whether the graphic catches pointer presses (see InterfaceSystem).
//
// Engine moments: awake (joins the InterfaceSystem). Messages: none. Routines: none.
// A component deriving from one of these that overrides awake() must call the base's awake().
#include <string>

#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Mathf.h"
#include "platform/math/Rect.h"
#include "platform/render/Texture.h"
#include "platform/ui/GuiSkin.h"

namespace engine {

/// Common base of Text, Image and RawImage.
class Graphic : public Component {
 public:
  Graphic(const Graphic&) = default;
  Graphic& operator=(const Graphic&) = delete;

  void awake() override;

  Color color = Color::white();  // tint, 0..1
  bool raycastTarget = true;     // catches pointer presses

 protected:
  Graphic() = default;
};

class Text : public Graphic {
 public:
  Text() { color = Color(50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1.0f); }  // dark grey
  Text(const Text&) = default;

  std::string text;                              // UTF-8; "" by default
  int fontSize = 14;                             // points
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool richText = true;                          // <color> and friends are markup
};

class Image : public Graphic {
 public:
  Image() = default;
  Image(const Image&) = default;

  TexturePtr sprite;            // none by default: a plain coloured rectangle
  bool preserveAspect = false;

  /// 0..1: how much of the image shows (1 = all).
  float fillAmount() const { return mathf::clamp01(fillAmount_); }
  void setFillAmount(float f);

  static void declareFields(TypeBuilder<Image>& type);

 private:
  float fillAmount_ = 1.0f;
};

class RawImage : public Graphic {
 public:
  RawImage() = default;
  RawImage(const RawImage&) = default;

  TexturePtr texture;            // none by default
  Rect uvRect{0, 0, 1, 1};       // the part of the texture shown, in 0..1 texture units
};

}  // namespace engine

HALVIK_ENUM(engine::TextAnchor, {{"UpperLeft", engine::TextAnchor::UpperLeft},
                                 {"UpperCenter", engine::TextAnchor::UpperCenter},
                                 {"UpperRight", engine::TextAnchor::UpperRight},
                                 {"MiddleLeft", engine::TextAnchor::MiddleLeft},
                                 {"MiddleCenter", engine::TextAnchor::MiddleCenter},
                                 {"MiddleRight", engine::TextAnchor::MiddleRight},
                                 {"LowerLeft", engine::TextAnchor::LowerLeft},
                                 {"LowerCenter", engine::TextAnchor::LowerCenter},
                                 {"LowerRight", engine::TextAnchor::LowerRight}})

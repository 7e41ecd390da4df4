/*
 * Smooths the frame duration, then shows its inverse as a whole number.
 */
#include "ui/bl_FramesPerSecondsPro.h"

#include <cctype>
#include <cmath>
#include <string>

#include "platform/core/World.h"

void bl_FramesPerSecondsPro::update() {
  engine::Text* text = FPSText.get();
  if (!text) return;
  // Starting at 0 with steady 0.02 s frames, the average is 0.002 s (500 FPS), then 0.0038 s (263
  // FPS).
  deltaTime += (world().time().deltaTime - deltaTime) * 0.1f;
  const float rate = deltaTime > 0.0f ? 1.0f / deltaTime : 0.0f;
  std::string shown = std::to_string(std::isfinite(rate) ? std::lround(rate) : 0L) + " FPS";
  for (char& ch : shown) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  text->text = shown;
}

HALVIK_COMPONENT(bl_FramesPerSecondsPro) {
  type.field("FPSText", &bl_FramesPerSecondsPro::FPSText);
  type.field("deltaTime", &bl_FramesPerSecondsPro::deltaTime);
}

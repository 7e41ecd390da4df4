/*
 * Fade sets a start, a target and a rate; update moves the opacity and onGUI paints it.
 */
#include "ui/FadeComponent.h"

#include "platform/core/World.h"
#include "platform/math/Mathf.h"
#include "platform/ui/Gui.h"

void FadeComponent::Fade(float start, float end, float delay) {
  alphaTarget = end;
  Delay = delay;
  Alpha = start;
}

void FadeComponent::Fade(float start, float end) {
  Delay = 1.0f;
  Alpha = start;
  alphaTarget = end;
}

// Overwrites the target, so a Fade called before this runs stays at its start opacity.
void FadeComponent::start() { alphaTarget = Alpha; }

void FadeComponent::update() {
  // With Delay 0.5 and a 0.02 s frame the step is 0.01, so going from 0 to 1 gives 0.01, then
  // 0.0199.
  const float step = Delay * world().time().deltaTime;
  Alpha = engine::mathf::clamp01(engine::mathf::lerp(Alpha, alphaTarget, step));
}

void FadeComponent::onGUI() {
  // Without a background the loading object below is not activated either.
  if (!BG) return;
  engine::Gui& gui = world().gui();
  gui.depth = 1;
  // Easing approaches its target without quite landing, so a fade to 0 needs this cutoff to stop
  // drawing.
  if (Alpha > 0.01f) {
    gui.color = engine::Color(1, 1, 1, Alpha);
    gui.drawTexture(engine::Rect(0, 0, static_cast<float>(gui.screenWidth()), static_cast<float>(gui.screenHeight())),
                    BG->name());
    gui.color = engine::Color::white();
  }
  // A load requested this frame runs when the frame ends, so "loading" covers the request too.
  const bool loading = world().isLoading() || world().scenes().hasPendingLoad();
  if (loading)
    if (engine::GameObject* shown = loader.get()) shown->setActive(true);
  gui.depth = 0;
}

HALVIK_COMPONENT(FadeComponent) {
  type.field("BG", &FadeComponent::BG);
  type.field("LoadingBG", &FadeComponent::LoadingBG);
  type.field("Alpha", &FadeComponent::Alpha);
  type.field("alphaTarget", &FadeComponent::alphaTarget);
  type.field("Delay", &FadeComponent::Delay);
  type.field("loader", &FadeComponent::loader);
  type.op("FadeIn", &FadeComponent::FadeIn);
  type.op("FadeOut", &FadeComponent::FadeOut);
}

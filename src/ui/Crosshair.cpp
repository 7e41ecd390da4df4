/*
 * Draws a mark and, on top of it, a timed second texture. Hit only records the game time; onGUI
 * compares that stamp with the clock at each pass, so no timer has to be cancelled.
 */
#include "ui/Crosshair.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Gui.h"

namespace {

// The texture drawn at its own size, centred on the screen with integer halves.
void drawCentred(engine::Gui& gui, const engine::Texture& texture) {
  // Both halves are cut to whole pixels before subtracting: a 1281-wide screen and a 33-wide
  // texture give 640 - 16 = 624.
  const int x = gui.screenWidth() / 2 - texture.width() / 2;
  const int y = gui.screenHeight() / 2 - texture.height() / 2;
  gui.drawTexture(engine::Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(texture.width()),
                               static_cast<float>(texture.height())),
                  texture.name());
}

}  // namespace

void Crosshair::start() {
  fpsController = transform().root().gameObject().getComponent<FPSController>();
}

bool Crosshair::zooming() const { return false; }

void Crosshair::Hit() { timeTemp = static_cast<float>(world().time().time); }

void Crosshair::onGUI() {
  engine::Gui& gui = world().gui();
  const engine::TexturePtr& mark = zooming() ? CrosshairZoomImg : CrosshairImg;
  if (mark) drawCentred(gui, *mark);
  // A hit at 10.0 s with the default duration shows until about 10.2 s; another Hit in between
  // restarts the span.
  if (world().time().time < static_cast<double>(timeTemp) + HitDuration && CrosshairHit) drawCentred(gui, *CrosshairHit);
}

HALVIK_COMPONENT(Crosshair) {
  type.field("fpsController", &Crosshair::fpsController);
  type.field("CrosshairImg", &Crosshair::CrosshairImg);
  type.field("CrosshairZoomImg", &Crosshair::CrosshairZoomImg);
  type.field("CrosshairHit", &Crosshair::CrosshairHit);
  type.field("HitDuration", &Crosshair::HitDuration);
  type.field("timeTemp", &Crosshair::timeTemp);
  type.op("Hit", &Crosshair::Hit);
}

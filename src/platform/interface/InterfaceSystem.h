#pragma once
// Runs the retained interface at frame step 10 (System::render, before the immediate-mode
// pass): first it resolves the pointer presses of this frame (queued with pressAt, a real
// press of pointer button 0, a touch that began), then it lists what is to be drawn.
//
// A press goes to the topmost hit target under the point: raycast-target graphics and buttons
// of active objects, the later-woken one on top within a canvas, higher canvas sortingOrder on
// top of lower. The Button on that object (or the nearest ancestor with one) is clicked if it
// can act; anything else under it gets nothing, so a picture over a button shields it.
//
// The frame: every Text, Image and RawImage enabled on an active object, in waking order (which
// is creation order for scenes and templates), with its screen rectangle in pixels from the
// top-left corner, colour, text and picture; and whether an enabled BlurSource is on.
// lastFrame() keeps it for tests; a backend's InterfaceDevice draws it.
//
// Engine moments: System::render (step 10), System::componentDestroyed (members leave).
// Messages: none. Routines: none.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/System.h"
#include "platform/interface/BlurSource.h"
#include "platform/interface/Controls.h"
#include "platform/interface/Graphic.h"
#include "platform/render/ComponentRoster.h"

namespace engine {

class World;

enum class InterfaceDrawKind { Text, Image, RawImage };

struct InterfaceDraw {
  InterfaceDrawKind kind = InterfaceDrawKind::Image;
  Ref<Graphic> graphic;
  std::string object;           // the graphic's object name
  Rect rect;                    // screen pixels, top-left origin
  Color color = Color::white();
  std::string text;             // Text
  int fontSize = 0;             // Text
  TextAnchor alignment = TextAnchor::UpperLeft;  // Text
  std::string texture;          // Image sprite / RawImage texture name; "" for none
  float fillAmount = 1;         // Image
  Rect uvRect{0, 0, 1, 1};      // RawImage
  int sortingOrder = 0;         // of the graphic's canvas
};

struct InterfaceFrame {
  int64_t frame = 0;
  std::vector<InterfaceDraw> draws;
  bool blur = false;            // an enabled BlurSource is on an active object
  const InterfaceDraw* find(std::string_view objectName) const;
};

class InterfaceDevice {
 public:
  virtual ~InterfaceDevice() = default;
  virtual void drawInterface(const InterfaceFrame& frame) = 0;
};

class InterfaceSystem : public System {
 public:
  explicit InterfaceSystem(World& world) : world_(world) {}

  void render() override;
  void componentDestroyed(Component& c) override;

  /// Queues a press at a point (pixels from the top-left corner), resolved at the next render.
  void pressAt(Vector2 point) { presses_.push_back(point); }
  /// The button a press at `point` would reach now (it may be unable to act), or null.
  Button* buttonAt(Vector2 point) const;
  /// Buttons clicked by presses in the last render step, in order.
  const std::vector<Ref<Button>>& lastClicks() const { return lastClicks_; }

  const InterfaceFrame& lastFrame() const { return frame_; }
  void setDevice(InterfaceDevice* device) { device_ = device; }

  void add(Graphic& g) {
    graphics_.add(g);
    hitTargets_.add(g);
  }
  void add(Button& b) { hitTargets_.add(b); }
  void add(Slider& s) { controls_.add(s); }
  void add(InputField& f) { controls_.add(f); }
  void add(BlurSource& b) { blurs_.add(b); }

 private:
  World& world_;
  ComponentRoster<Graphic> graphics_;
  ComponentRoster<Component> hitTargets_;  // raycast-target graphics and buttons
  ComponentRoster<Component> controls_;    // sliders and input fields (listed for backends)
  ComponentRoster<BlurSource> blurs_;
  std::vector<Vector2> presses_;
  std::vector<Ref<Button>> lastClicks_;
  InterfaceFrame frame_;
  InterfaceDevice* device_ = nullptr;
};

}  // namespace engine

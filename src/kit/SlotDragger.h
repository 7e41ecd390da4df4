#pragma once
// SlotDragger: drag and drop between slot widgets. A press (pointer button 0 or a finger) on a
// slot widget picks it up; letting go over another slot widget, or over a storage grid's drop
// area, raises the retained interface's drop event there with the picked-up widget as the
// dragged object. Letting go over nothing drops nothing. It also tells slot widgets when the
// pointer comes onto them and leaves them (enter and exit events), which the slot trigger's
// tooltip waits on, and selects the pressed slot's trigger. It sits on the heads-up canvas.
//
// The slot widgets are looked up in the scene only when one of them has been shown, hidden, made
// or destroyed since the last look (GUIItemCollector::shownChanges), not every frame.
//
// Engine moments: per-frame (reads the pointer). Messages: none. Routines: none.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector.h"

class GUIItemCollector;

class SlotDragger : public engine::Component {
 public:
  /// The widget picked up, while a drag is on.
  engine::GameObject* dragged() const { return dragged_.get(); }

  void update() override;

 private:
  void pickUp(engine::Vector2 at);
  void letGo(engine::Vector2 at);
  void track(engine::Vector2 at);
  /// The topmost shown slot widget under the point, from the kept list.
  GUIItemCollector* widgetUnder(engine::Vector2 at);
  std::vector<engine::Ref<GUIItemCollector>> widgets_;  // shown slot widgets, in creation order
  std::uint64_t widgetsSeen_ = ~std::uint64_t{0};       // shownChanges() when widgets_ was made
  engine::Ref<engine::GameObject> dragged_;
  engine::Ref<engine::GameObject> under_;  // the slot widget the pointer is over
  int finger_ = -1;  // the finger that picked up; -1 for the pointer
};

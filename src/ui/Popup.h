#pragma once
// Popup and PopUpInfo: a one-line message box. Popup.ShowPopup(text) opens the box with that
// line; the box's own close button calls PopUpInfo.Close.
//
// Engine moments: none. Messages: none. Routines: none.
// Named operations: Popup "ShowPopup" (string), PopUpInfo "Close".
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/interface/Graphic.h"

class PopUpInfo : public engine::Component {
 public:
  engine::Ref<engine::Text> ContentText;  // default none: the line shown

  /// Deactivates the box's object.
  void Close();
};

class Popup : public engine::Component {
 public:
  engine::Ref<PopUpInfo> PopupObject;  // default none: the box opened

  /// Activates the box and shows `text` in it (nothing without a box).
  void ShowPopup(const std::string& text);
};

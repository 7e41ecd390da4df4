/*
 * Shows a message by activating one shared box and writing its line; Close deactivates that box
 * without destroying it, so the same object serves the next message.
 */
#include "ui/Popup.h"

#include "platform/core/GameObject.h"

void PopUpInfo::Close() { gameObject().setActive(false); }

void Popup::ShowPopup(const std::string& text) {
  PopUpInfo* box = PopupObject.get();
  if (!box) return;
  box->gameObject().setActive(true);
  if (engine::Text* line = box->ContentText.get()) line->text = text;
}

HALVIK_COMPONENT(PopUpInfo) {
  type.field("ContentText", &PopUpInfo::ContentText);
  type.op("Close", &PopUpInfo::Close);
}

HALVIK_COMPONENT(Popup) {
  type.field("PopupObject", &Popup::PopupObject);
  type.op("ShowPopup", &Popup::ShowPopup);
}

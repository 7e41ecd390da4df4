#pragma once
// PanelInstance: one page of a panel manager (a menu page, the inventory page, a storage window).
// A page is known by the name of its scene object; PanelBefore is the page "back" returns to.
//
// Engine moments: none (its start step is empty). Messages: none. Routines: none.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class PanelInstance : public engine::Component {
 public:
  engine::Ref<PanelInstance> PanelBefore;  // default none: the page to go back to
};

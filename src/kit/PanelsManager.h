#pragma once
// PanelsManager: the kit's page switcher. It holds a list of pages (PanelInstance objects, known
// by their object names) of which at most one is meant to be open; opening a page closes the
// others. A page with an animation controller also gets its bool "Open" set as it opens and
// closes, so a sliding page can play its own transition.
//
// Engine moments: awake (collects the pages under its object when none are listed).
// Messages: none. Routines: none.
// Named operations (for interface buttons): OpenPanelByName (string), TogglePanelByName (string),
// DisableAllPanels, OpenPreviousPanel.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "ui/PanelInstance.h"

class PanelsManager : public engine::Component {
 public:
  // default: every PanelInstance below this object (inactive ones included), found at wake
  std::vector<engine::Ref<PanelInstance>> Pages;
  engine::Ref<PanelInstance> currentPanel;  // default none: the page opened last

  /// Closes every page, then opens the page of that name (when there is one).
  void OpenPanelByName(const std::string& name);
  /// Deactivates every page.
  void DisableAllPanels();
  /// Closes the named page when it is open, else opens it as OpenPanelByName; answers whether it
  /// is open now (false when no page has that name).
  bool TogglePanelByName(const std::string& name);
  /// Opens the current page's PanelBefore (nothing when it has none).
  void OpenPreviousPanel();

  /// The page of that name, or null.
  PanelInstance* findPage(const std::string& name) const;
  /// Whether the page of that name exists and is active.
  bool isOpen(const std::string& name) const;

  void awake() override;

 protected:
  /// Called after any page opened or closed; derived managers keep their own state in step.
  virtual void panelsChanged() {}

 private:
  static void setPage(PanelInstance& page, bool open);
};

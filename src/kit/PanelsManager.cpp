/*
 * Switches between pages by closing them all and then opening the one whose object name matches.
 * Changes end in panelsChanged, after the page states are settled. currentPanel keeps the last
 * page opened by name, even once it is closed, and OpenPreviousPanel starts from it.
 */
#include "kit/PanelsManager.h"

#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"

void PanelsManager::awake() {
  if (!Pages.empty()) return;
  for (PanelInstance* page : gameObject().getComponentsInChildren<PanelInstance>(true)) Pages.emplace_back(page);
}

void PanelsManager::setPage(PanelInstance& page, bool open) {
  engine::GameObject& object = page.gameObject();
  // An opening page is activated before its animator gets the flag, and a closing one is
  // deactivated after it, so the animator's object is still active when the flag changes.
  if (open) object.setActive(true);
  if (auto* animator = object.getComponent<engine::Animator>()) animator->setBool("Open", open);
  if (!open) object.setActive(false);
}

PanelInstance* PanelsManager::findPage(const std::string& name) const {
  for (const auto& page : Pages)
    if (PanelInstance* p = page.get(); p && p->gameObject().name() == name) return p;
  return nullptr;
}

bool PanelsManager::isOpen(const std::string& name) const {
  PanelInstance* page = findPage(name);
  return page && page->gameObject().activeSelf();
}

void PanelsManager::DisableAllPanels() {
  for (const auto& page : Pages)
    if (PanelInstance* p = page.get()) setPage(*p, false);
  panelsChanged();
}

// An unknown name still closes all pages and leaves currentPanel unchanged.
void PanelsManager::OpenPanelByName(const std::string& name) {
  for (const auto& page : Pages)
    if (PanelInstance* p = page.get()) setPage(*p, false);
  if (PanelInstance* page = findPage(name)) {
    setPage(*page, true);
    currentPanel = page;
  }
  panelsChanged();
}

// Returns whether the page is open afterwards; an unknown name changes nothing.
bool PanelsManager::TogglePanelByName(const std::string& name) {
  PanelInstance* page = findPage(name);
  if (!page) return false;
  if (page->gameObject().activeSelf()) {
    setPage(*page, false);
    panelsChanged();
    return false;
  }
  OpenPanelByName(name);
  return true;
}

void PanelsManager::OpenPreviousPanel() {
  PanelInstance* current = currentPanel.get();
  if (!current) return;
  // Follows the page's own PanelBefore link, not a record of visited pages.
  if (PanelInstance* before = current->PanelBefore.get()) OpenPanelByName(before->gameObject().name());
}

HALVIK_COMPONENT(PanelsManager) {
  type.field("Pages", &PanelsManager::Pages);
  type.field("currentPanel", &PanelsManager::currentPanel);
  type.op("OpenPanelByName", &PanelsManager::OpenPanelByName);
  type.op("DisableAllPanels", &PanelsManager::DisableAllPanels);
  type.op("OpenPreviousPanel", &PanelsManager::OpenPreviousPanel);
}

// The kit's page switcher and the heads-up canvas built on it.
#include <gtest/gtest.h>

#include "kit/CharacterHUDCanvas.h"
#include "kit/PanelsManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/World.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Builds a canvas with three closed pages and follows which of them is open after each call. The
// same fixture serves the plain manager and the heads-up canvas, so pages() takes the manager's
// type. Pages are collected when the manager wakes, so it is built asleep and findPage is used
// only after it is switched on.
class PanelsManagerTest : public testing_support::WorldTest {
 protected:
  // A manager with the pages "Main", "Levels" (back to "Main", with a sliding animation) and
  // "Inventory", all closed, found by the manager when it wakes.
  template <class Manager>
  Manager& pages() {
    GameObject& root = world().createObject("Canvas");
    // Switched off while it is being built; an active manager would wake before any page is under
    // it.
    root.setActive(false);
    auto& manager = root.addComponent<Manager>();
    for (const char* name : {"Main", "Levels", "Inventory"}) {
      GameObject& page = world().createObject(name);
      page.transform().setParent(&root.transform());
      page.addComponent<PanelInstance>();
      page.setActive(false);
    }
    root.setActive(true);
    // Only now can findPage find the pages, and the links are set before any page is opened.
    manager.findPage("Levels")->PanelBefore = manager.findPage("Main");
    manager.findPage("Levels")->gameObject().template addComponent<Animator>();
    return manager;
  }
  // Reads the page's own switch, not whether its parents are active too.
  static bool open(PanelsManager& m, const char* name) { return m.findPage(name)->gameObject().activeSelf(); }
};

TEST_F(PanelsManagerTest, OpeningAPageClosesTheOthersAndBackReturnsToItsPanelBefore) {
  auto& m = pages<PanelsManager>();
  ASSERT_EQ(m.Pages.size(), 3u) << "inactive pages under the manager are collected";
  m.OpenPanelByName("Main");
  EXPECT_TRUE(open(m, "Main"));
  m.OpenPanelByName("Levels");
  EXPECT_FALSE(open(m, "Main"));
  EXPECT_TRUE(open(m, "Levels"));
  EXPECT_TRUE(m.findPage("Levels")->gameObject().getComponent<Animator>()->getBool("Open"));
  // Goes by the PanelBefore of the open page, which for "Levels" is "Main".
  m.OpenPreviousPanel();
  EXPECT_TRUE(open(m, "Main"));
  EXPECT_FALSE(open(m, "Levels"));
  EXPECT_FALSE(m.findPage("Levels")->gameObject().getComponent<Animator>()->getBool("Open"))
      << "a closing page's animation is told too";
  m.OpenPreviousPanel();
  EXPECT_TRUE(open(m, "Main")) << "a page without PanelBefore stays";
  // The page is closed although no other opens, unlike TogglePanelByName with an unknown name.
  m.OpenPanelByName("Nowhere");
  EXPECT_FALSE(open(m, "Main")) << "an unknown name still closes every page";
  m.OpenPanelByName("Inventory");
  m.DisableAllPanels();
  for (const char* name : {"Main", "Levels", "Inventory"}) EXPECT_FALSE(open(m, name)) << name;
}

TEST_F(PanelsManagerTest, ToggleAnswersWhetherThePageIsOpenNow) {
  auto& hud = pages<CharacterHUDCanvas>();
  hud.OpenPanelByName("Main");
  EXPECT_TRUE(hud.TogglePanelByName("Inventory"));
  EXPECT_TRUE(open(hud, "Inventory"));
  EXPECT_FALSE(open(hud, "Main"));
  EXPECT_FALSE(hud.TogglePanelByName("Inventory"));
  EXPECT_FALSE(open(hud, "Inventory"));
  // Opened again so that the unknown name below has an open page to leave alone.
  EXPECT_TRUE(hud.TogglePanelByName("Inventory"));
  EXPECT_FALSE(hud.TogglePanelByName("Nowhere"));
  EXPECT_TRUE(open(hud, "Inventory")) << "an unknown name changes nothing";
}

}  // namespace

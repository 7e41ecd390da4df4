// Skins handed out by the style manager.
#include <gtest/gtest.h>

#include "ui/StyleManager.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

using StyleManagerTest = testing_support::WorldTest;

// Checks how GetSkin treats an index outside the list, first with no skins and then with two,
// where only 0 and 1 are real positions.
TEST_F(StyleManagerTest, NegativeIndexMeansTheFirstSkinAndBeyondTheListMeansNone) {
  auto& styles = world().createObject("Styles").addComponent<StyleManager>();
  EXPECT_EQ(styles.GetSkin(0), nullptr) << "no skins";
  auto first = std::make_shared<GuiSkin>();
  auto second = std::make_shared<GuiSkin>();
  styles.Skins = {first, second};
  struct Case {
    int index;
    std::shared_ptr<GuiSkin> skin;
  };
  // With two skins, -3 falls back to the first while 2, one past the end, gives null.
  for (const Case& c : {Case{-3, first}, Case{0, first}, Case{1, second}, Case{2, nullptr}}) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(styles.GetSkin(c.index), c.skin);
  }
}

}  // namespace

// The level's finish trigger: only the local character ends the level, and nothing of the level
// outlives it.
#include <gtest/gtest.h>

#include "game/SceneNavigation.h"
#include "game/SpineWorld.h"
#include "kit/MouseLock.h"

using namespace engine;

namespace {

using FinishTest = spine::SpineTest;

// The walker's name decides, and it has to match exactly: the bare name, a doubled suffix and
// another character's clone all leave the level running.
TEST_F(FinishTest, OnlyTheLocalCharacterEndsTheLevelAndNothingOfItSurvives) {
  struct Case {
    const char* walker;
    bool ends;
  };
  const Case cases[] = {
      {"Character_Salary(Clone)", true},
      {"Character_Salary", false},
      {"Character_Salary(Clone)(Clone)", false},
      {"NeighborBody(Clone)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.walker);
    freshWorld();
    world().scenes().registerScene("End", [](World& w) { w.createObject("EndScreen"); });
    world().scenes().registerScene("level", [](World& w) {
      GameObject& finish = w.createObject("Finish");
      // The volume reaches from x = 9 to 11, so a walker starting at x = 0 is outside it.
      finish.transform().setPosition({10, 1, 0});
      auto& volume = finish.addComponent<BoxCollider>();
      volume.isTrigger = true;
      volume.size = {2, 2, 2};
      finish.addComponent<Finish>();
      w.createObject("Lamp");
    });
    ASSERT_TRUE(world().scenes().loadSceneNow("level"));
    // Marked to survive a scene load, so it tells an ordinary load, which would spare it, from the
    // finish, which must clear it away too.
    GameObject& keeper = world().createObject("Keeper");
    world().dontDestroyOnLoad(keeper);
    GameObject& walker = make(c.walker, [](GameObject& o) {
      o.transform().setPosition({0, 1, 0});
      o.addComponent<CharacterController>();
    });
    // Shows that the level stays while the walker is outside, so a later change comes from
    // entering the volume.
    frames(3);
    EXPECT_EQ(world().scenes().activeScene().name, "level");
    MouseLock::mouseLocked = true;  // playing: the pointer turns the view
    walker.transform().setPosition({10, 1, 0});
    frames(3);
    if (c.ends) {
      EXPECT_EQ(world().scenes().activeScene().name, "End");
      std::vector<std::string> names;
      // Comparing the complete list of names catches any leftover: walker, lamp, finish or keeper.
      for (GameObject* o : world().activeObjects()) names.push_back(o->name());
      EXPECT_EQ(names, std::vector<std::string>{"EndScreen"}) << "survivors go too";
      EXPECT_FALSE(MouseLock::mouseLocked) << "the end screen's button needs a free pointer";
    } else {
      EXPECT_EQ(world().scenes().activeScene().name, "level");
      EXPECT_TRUE(world().find("Keeper"));
      EXPECT_TRUE(MouseLock::mouseLocked);
    }
  }
}

}  // namespace

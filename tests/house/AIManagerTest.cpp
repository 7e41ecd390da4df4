// The target manager: tags registered once, lists refreshed at the interval (every frame at 0),
// the last non-empty list kept when the tag's objects are gone.
#include <gtest/gtest.h>

#include "HouseWorld.h"
#include "house/AIManager.h"

using namespace engine;

namespace house_test {
namespace {

TEST_F(HouseTest, TagsAreRegisteredOnceAndTheirListsFollowTheSceneAtTheInterval) {
  AIManager& m = *make("AI", [](GameObject& o) { o.addComponent<AIManager>(); }).getComponent<AIManager>();
  frames(1);
  m.Searching({"Player", "Player"});
  m.Searching({"Player", "Enemy"});
  ASSERT_EQ(m.TargetObject.size(), 2u);
  EXPECT_EQ(m.TargetObject[0].Tag, "Player");
  EXPECT_EQ(log.count("Add new target"), 2u);
  EXPECT_FALSE(m.GetTargets("Player")) << "not refreshed yet";
  EXPECT_FALSE(m.GetTargets("Door")) << "not registered";

  Ref<GameObject> p = &make("P", [](GameObject& o) { o.setTag("Player"); });
  seconds(0.12);
  ASSERT_TRUE(m.GetTargets("Player"));
  ASSERT_EQ(m.GetTargets("Player")->size(), 1u);
  EXPECT_EQ((*m.GetTargets("Player"))[0].get(), p.get());

  world().destroy(*p);
  seconds(0.3);
  ASSERT_EQ(m.GetTargets("Player")->size(), 1u) << "the last list that found something stays";
  EXPECT_FALSE((*m.GetTargets("Player"))[0]) << "holding the removed object";

  // With no interval the refresh runs every frame.
  m.LoopInterval = 0;
  frames(1);
  GameObject& q = make("Q", [](GameObject& o) { o.setTag("Enemy"); });
  frames(1);
  ASSERT_EQ(m.GetTargets("Enemy")->size(), 1u);
  EXPECT_EQ((*m.GetTargets("Enemy"))[0].get(), &q);
}

}  // namespace
}  // namespace house_test

// The World commits the settings changed during a frame at the end of that frame, and a new
// World on the same data folder reads them back.
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/services/SettingsStore.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

struct Saver : Component {
  void update() override {
    auto& s = world().settings();
    s.setInt("frames", s.getInt("frames", 0) + 1);
    s.setString("user_name", "Ivan");
  }
};

class WorldSettings : public testing_support::WorldTest {};

TEST_F(WorldSettings, FrameChangesAreCommittedAtTheEndOfTheFrameAndSurviveARestart) {
  world().createObject().addComponent<Saver>();
  frames(1);
  {
    auto other = SettingsStore::open(dataDir());
    EXPECT_EQ(other->getInt("frames", 0), 1) << "committed at the end of the frame";
  }
  frames(2);
  restartWorld();
  EXPECT_EQ(world().settings().getInt("frames", 0), 3);
  EXPECT_EQ(world().settings().getString("user_name", ""), "Ivan");
  world().settings().deleteAll();
  frames(1);
  restartWorld();
  EXPECT_FALSE(world().settings().hasKey("frames"));
}

}  // namespace

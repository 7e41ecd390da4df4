// The catch and the neighbour's other removal triggers: who counts as caught, what a catch
// removes and stops, and where the next character starts.
#include <gtest/gtest.h>

#include "HouseWorld.h"
#include "kit/CharacterSystem.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Rigidbody.h"

using namespace engine;

namespace house_test {
namespace {

// Follows one catch from the chase to the respawn. Order matters: the spawn position is noted
// before the character is moved, and the music must be playing before the catch can be seen to
// stop it.
TEST_F(HouseTest, ACaughtCharacterGoesWithTheMusicLeavesItsRemainsAndTheNextStartsAtTheSpawner) {
  GameObject& dead = world().createTemplate("Character_Salary_Dead");
  playerTemplate().getComponent<CharacterSystem>()->DeadReplacement = &dead;
  GameObject& tune = musicTemplate();
  loadMenuWithLevel("house", [&tune](World& w) { neighbour(w, {10, 0, 0}, tune); });
  playLevel();
  pm().SaveInterval = 0;  // saved every frame: the frame of the catch must not save the catch spot
  Ref<CharacterSystem> caught = pm().playingCharacter;
  ASSERT_TRUE(caught);
  const Vector3 spawn = caught->transform().position();
  marker(world()).material().color = kChase;
  frames(1);
  ASSERT_TRUE(music(world()).pros) << "the chase is on";
  // The catch volume is centred on (10, 1, 0) and is 2 m wide, so it covers z from -1 to 1. At z =
  // 4 the character is outside; the later move to 0.5 is then a real entry.
  caught->transform().setPosition({10, 1, 4});
  frames(2);
  ASSERT_TRUE(caught);

  const std::string carried = caught->SaveKey + ".inventory";
  world().settings().setString(carried, "item0,|1,|-1,|");  // as the inventory saves a key it holds
  caught->transform().setPosition({10, 1, 0.5f});
  frames(1);
  EXPECT_EQ(world().settings().getString(carried), "item0,|1,|-1,|") << "what it carried stays saved";
  EXPECT_FALSE(caught) << "removed at the end of the frame of the catch";
  EXPECT_FALSE(music(world()).pros) << "the music stops with the catch";
  GameObject* remains = world().find("Character_Salary_Dead(Clone)");
  ASSERT_TRUE(remains);
  EXPECT_EQ(remains->transform().position(), Vector3(10, 1, 0.5f));
  // The marker still shows the chase colour, so the music could start again at once. A count of
  // one proves that it did not within this frame.
  EXPECT_EQ(audio().playsOf("chase").size(), 1u) << "started once, not again in the frame of the catch";

  frames(1);
  ASSERT_TRUE(pm().playingCharacter) << "a new character at the next interface pass";
  EXPECT_NE(pm().playingCharacter.get(), caught.get());
  EXPECT_EQ(pm().playingCharacter->transform().position(), spawn) << "at the spawner, not where it was caught";
  EXPECT_TRUE(world().find("Character_Salary_Dead(Clone)")) << "the remains stay";
}

// The marker stays calm throughout, so the catch at the end also shows that no chase is needed for
// one.
TEST_F(HouseTest, ACharacterSpawnedWhereTheNeighbourStandsIsCaughtOnlyWhenTheyMeetAgain) {
  GameObject& tune = musicTemplate();
  // The neighbour stands at the spawner, as it does right after catching the player there.
  loadMenuWithLevel("house", [&tune](World& w) { neighbour(w, {0, 0, 0}, tune); });
  playLevel();
  Ref<CharacterSystem> fresh = pm().playingCharacter;
  ASSERT_TRUE(fresh);
  seconds(0.5);
  EXPECT_TRUE(fresh) << "not caught by appearing inside the catch volume";
  // The volume ends at x = 1, so x = 6 is well outside. The wait lets the separation register;
  // without it the return to 0 would not count as a new meeting.
  fresh->transform().setPosition({6, 1, 0});
  seconds(0.2);
  fresh->transform().setPosition({0, 1, 0});
  frames(2);
  EXPECT_FALSE(fresh) << "caught when it walks back into the neighbour";
}

// The name must match exactly: one "(Clone)" suffix, as a single copy of the player template gets.
// The walkers have only a CharacterController, so nothing but the name separates the cases.
TEST_F(HouseTest, OnlyTheLocalCharacterIsCaught) {
  struct Case {
    const char* name;
    bool caught;
  };
  const Case cases[] = {
      {"Character_Salary(Clone)", true},
      {"Character_Salary", false},           // the template's name, as a copy placed by hand has
      {"Character_Salary(Clone)(Clone)", false},
      {"NeighborBody(Clone)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshWorld();
    GameObject& tune = musicTemplate();
    // The neighbour's fields are filled after its components are added, so the batch must hold
    // back their waking until all are set.
    world().beginBatch();
    neighbour(world(), {0, 0, 0}, tune);
    world().endBatch();
    marker(world()).material().color = kChase;
    Ref<GameObject> walker = &make(c.name, [](GameObject& o) {
      o.transform().setPosition({6, 1, 0});
      o.addComponent<CharacterController>();
    });
    // Two frames at x = 6 establish the walker as outside before it is moved to 0.5, within the
    // volume's -1 to 1.
    frames(2);
    walker->transform().setPosition({0.5f, 1, 0});
    frames(2);
    // The reference turns false once its object is destroyed, so an empty one means caught.
    EXPECT_EQ(!walker, c.caught);
  }
}

// Tags are compared with case, and each trigger ignores the tag the other one removes. The swapped
// rows would fail if both shared one rule.
TEST_F(HouseTest, TheKillTriggersRemoveWhatCarriesTheirTagAndNothingElse) {
  struct Case {
    const char* trigger;
    const char* tag;
    bool removed;
  };
  const Case cases[] = {
      {"attacNe", "Enemy", true},   {"attacNe", "enemy", false}, {"attacNe", "Door", false},
      {"AiDoorKill", "Door", true}, {"AiDoorKill", "door", false}, {"AiDoorKill", "Enemy", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.trigger) + " / " + c.tag);
    freshWorld();
    make("Trigger", [&](GameObject& o) {
      auto& volume = o.addComponent<BoxCollider>();
      volume.isTrigger = true;
      volume.size = {2, 2, 2};
      if (std::string(c.trigger) == "attacNe")
        o.addComponent<attacNe>();
      else
        o.addComponent<AiDoorKill>();
    });
    Ref<GameObject> thing = &make("Thing", [&](GameObject& o) {
      o.setTag(c.tag);
      o.transform().setPosition({5, 0, 0});
      o.addComponent<BoxCollider>();
      auto& body = o.addComponent<Rigidbody>();
      // A kinematic body is not moved by gravity or contacts, so the thing stays where the test
      // puts it and enters the trigger only through the move below.
      body.isKinematic = true;
    });
    frames(2);
    thing->transform().setPosition({0.5f, 0, 0});
    frames(2);
    EXPECT_EQ(!thing, c.removed);
  }
}

}  // namespace
}  // namespace house_test

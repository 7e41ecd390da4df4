// The real house, headless, the character driven through an input timeline as
// `halvik --play house --input FILE` drives it.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "ai/node_AIHealth.h"
#include "ai/node_AIMovement.h"
#include "game/SpineWorld.h"
#include "house/ChaseWatchers.h"
#include "house/PoseSwitch.h"
#include "items/OpenDraw.h"
#include "kit/CharacterMotor.h"
#include "kit/PlayRoad.h"
#include "platform/runner/InputScript.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"
#include "platform/scene/SceneLoader.h"
#include "support/Timelines.h"

using namespace engine;

namespace {

const std::filesystem::path kAssets = std::filesystem::path(HALVIK_SOURCE_DIR) / "assets";

class RealHouseTest : public spine::SpineTest {
 protected:
  void launchHouse(const std::string& level = "house") {
    std::vector<std::string> errors;
    ASSERT_TRUE(loadContent(world(), kAssets, errors)) << testing::PrintToString(errors);
    ASSERT_TRUE(world().scenes().loadSceneNow(world().scenes().buildList().at(0)));
    if (level.ends_with(".json")) world().scenes().allowSceneFile(level);  // as --play FILE does
    beginPlayRoad(world(), level);
    for (int i = 0; i < 600 && !(character() && motor()->grounded); ++i) frames(1);
    ASSERT_TRUE(character());
  }
  CharacterSystem* character() { return Halvik::playerManager ? pm().playingCharacter.get() : nullptr; }
  CharacterMotor* motor() { return character()->gameObject().getComponent<CharacterMotor>(); }
  template <class F>
  bool runUntil(F&& done, double limit) {
    const double end = world().time().time + limit;
    while (world().time().time < end) {
      frames(1);
      if (done()) return true;
    }
    return false;
  }
  node_AIMovement& neighbour() { return *world().findObjectOfType<node_AIMovement>(); }
  void play(const std::string& timeline) { ASSERT_EQ(testing_support::playTimelineFromNow(world(), timeline), ""); }
};

class RealHouseRoads : public RealHouseTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(RealHouseRoads, TheNeighbourChasesWithMusicCatchesThenResumesAndNoticesTheNextCharacter) {
  const std::string level = GetParam() == "by path" ? (kAssets / "scenes" / "house.json").string() : GetParam();
  launchHouse(level);
  node_AIMovement& n = neighbour();
  ActiveMusic& music = *n.markerSettings.myMark->getComponent<ActiveMusic>();
  Ref<CharacterSystem> first = character();
  play("0 hold W\n");  // straight at the neighbour

  ASSERT_TRUE(runUntil([&] { return n.chase; }, 10)) << "noticed";
  EXPECT_EQ(n.target.get(), &first->gameObject());
  frames(1);  // a sighting's chase starts in the routine step, after the music looked
  ASSERT_TRUE(music.pros) << "the chase music plays";
  auto& audio = world().system<AudioSystem>();
  const AudioSource& source = *music.pros->getComponent<AudioSource>();
  ASSERT_FALSE(audio.plays().empty());
  const AudioPlay tune = audio.plays().back();
  EXPECT_EQ(tune.source.get(), &source);
  EXPECT_EQ(tune.clipData, source.clip);
  EXPECT_TRUE(tune.loop);
  EXPECT_TRUE(audio.isVoicePlaying(tune.id));
  ASSERT_TRUE(runUntil([&] { return !first; }, 10)) << "caught";
  EXPECT_FALSE(music.pros) << "the catch stops the music";
  frames(1);
  EXPECT_FALSE(audio.isVoicePlaying(tune.id));
  EXPECT_TRUE(world().find("Character_Salary_Dead(Clone)")) << "the dead replacement stays";
  frames(1);
  EXPECT_FALSE(n.chase);
  ASSERT_TRUE(character()) << "a new character";
  Ref<CharacterSystem> second = character();
  EXPECT_LT(second->transform().position().z, -5.0f) << "at the spawner";
  EXPECT_FALSE(music.pros);

  ASSERT_TRUE(runUntil([&] { return n.moveToWayPoint; }, 5)) << "back on its patrol";
  EXPECT_FALSE(n.chase);
  ASSERT_TRUE(runUntil([&] { return n.chase; }, 15)) << "notices the new character";
  EXPECT_EQ(n.target.get(), &second->gameObject());
  frames(1);
  EXPECT_TRUE(music.pros);
}

INSTANTIATE_TEST_SUITE_P(Levels, RealHouseRoads, ::testing::Values("house", "by path"),
                         [](const ::testing::TestParamInfo<std::string>& i) {
                           return i.param == "house" ? std::string("ByName") : std::string("ByPath");
                         });

}  // namespace

namespace {

TEST_F(RealHouseTest, TheCalmNeighbourRestsInItsTelevisionLookAndWalksOnInItsOwn) {
  launchHouse();
  // Out of every sight line: the grey box has no walls to hide behind.
  character()->gameObject().getComponent<CharacterController>()->setEnabled(false);
  auto shown = [&](const char* name) {
    GameObject* o = world().find(name);
    return o && o->getComponent<SkinnedMeshRenderer>()->enabled();
  };
  ASSERT_TRUE(runUntil([&] { return shown("NeighborTvPose1"); }, 60)) << "rests at the television";
  node_AIMovement& n = neighbour();
  EXPECT_FALSE(n.chase);
  for (int i = 1; i <= 6; ++i) EXPECT_TRUE(shown(("NeighborTvPose" + std::to_string(i)).c_str())) << i;
  for (int i = 1; i <= 10; ++i) EXPECT_FALSE(shown(("NeighborSkin" + std::to_string(i)).c_str())) << i;
  EXPECT_FALSE(shown("NeighborBedPose1"));
  ASSERT_TRUE(runUntil([&] { return shown("NeighborSkin1"); }, 30)) << "its ordinary look once it leaves";
  frames(2);  // the television zone lets go a physics step after the bed's switcher takes the skins
  EXPECT_FALSE(shown("NeighborTvPose1"));
  EXPECT_TRUE(shown("NeighborSkin10"));
  EXPECT_GT(Vector3::distance(n.transform().position(), world().find("TvRest")->transform().position()), 1.0f);
}

// Each resting look is where the rest is: seated on the sofa turned to the television, then
// asleep in the bed at the patrol's last stop; not where the neighbour's body happened to stop in
// the zone, nor facing the way it came.
TEST_F(RealHouseTest, TheRestingLooksSitOnTheSofaFacingTheTelevisionAndLieInTheBedWhereverTheNeighbourStopped) {
  launchHouse();
  character()->gameObject().getComponent<CharacterController>()->setEnabled(false);
  auto shown = [&](GameObject* o) { return o->getComponent<SkinnedMeshRenderer>()->enabled(); };
  auto onFootprint = [](Vector3 at, const GameObject& piece, Vector3 size) {
    const Vector3 d = at - piece.transform().position();
    return std::abs(d.x) < size.x / 2 && std::abs(d.z) < size.z / 2 && std::abs(d.y) < 0.01f;
  };
  GameObject* sitter = world().find("NeighborTvPose2");
  ASSERT_TRUE(sitter && runUntil([&] { return shown(sitter); }, 60)) << "rests at the television";
  GameObject* sofa = world().find("Sofa(Clone)");
  GameObject* tv = world().find("Television(Clone)");
  ASSERT_TRUE(sofa && tv) << "the streamed living room";
  const Vector3 seat = sitter->transform().position();
  EXPECT_TRUE(onFootprint(seat, *sofa, sofa->getComponent<BoxCollider>()->size)) << seat;
  Vector3 toTv = tv->transform().position() - seat;
  toTv.y = 0;
  EXPECT_GT(Vector3::dot(sitter->transform().forward(), toTv.normalized()), 0.99f);
  EXPECT_GT(Vector3::distance(neighbour().transform().position(), seat), 1.0f) << "its body stands by the sofa";

  GameObject* sleeper = world().find("NeighborBedPose2");
  ASSERT_TRUE(sleeper && runUntil([&] { return shown(sleeper); }, 150)) << "lies down at the bed";
  const Vector3 lying = sleeper->transform().position();
  EXPECT_TRUE(onFootprint(lying, *world().find("Bed"), {1.6f, 0, 2.1f})) << lying;
  EXPECT_FALSE(world().find("BedSnore")->getComponent<AudioSource>()->mute) << "and snores";
  EXPECT_FALSE(shown(sitter));
  EXPECT_FALSE(shown(world().find("NeighborSkin1")));
}

// The television stays dark while the neighbour settles on the sofa, comes on when it has sat
// there a while (the zone's first blocker phase), and stays on: the zone's later cycles, on the
// neighbour's next visit, never switch it back off.
TEST_F(RealHouseTest, TheTelevisionComesOnOnceTheNeighbourHasSatAWhileAndStaysOn) {
  launchHouse();
  character()->gameObject().getComponent<CharacterController>()->setEnabled(false);
  TvZoneFixed& zone = *world().find("TvRest")->getComponent<TvZoneFixed>();
  GameObject* screen = world().find("TvScreen");
  ASSERT_TRUE(screen && zone.driver.get() == screen);
  const Vector3 seat = world().find("SofaSitter")->transform().position();
  // Slats turning their picture (not their dark glass) to the sofa.
  auto lit = [&] {
    int n = 0;
    for (int i = 1; i <= 6; ++i) {
      const Transform* picture = screen->transform().find("Slat" + std::to_string(i) + "/Picture");
      n += Vector3::dot(picture->forward(), (seat - picture->position()).normalized()) > 0.5f;
    }
    return n;
  };
  EXPECT_EQ(lit(), 0) << "off at the start";
  GameObject* sitter = world().find("NeighborTvPose1");
  ASSERT_TRUE(runUntil([&] { return sitter->getComponent<SkinnedMeshRenderer>()->enabled(); }, 60)) << "sits down";
  ASSERT_TRUE(runUntil([&] { return zone.presec > 2.4f; }, 10));
  EXPECT_EQ(lit(), 0) << "dark until it has sat for a while";
  ASSERT_TRUE(runUntil([&] { return zone.sec > 0; }, 1)) << "the blocker phase";
  frames(60);
  EXPECT_EQ(lit(), 6) << "on";
  // The zone's next cycle: its counters go back to nothing and its blocker phase runs again.
  ASSERT_TRUE(runUntil([&] { return zone.presec == 0; }, 200));
  ASSERT_TRUE(runUntil([&] { return zone.sec > 0; }, 60)) << "a second blocker phase";
  frames(60);
  EXPECT_EQ(lit(), 6) << "still on";
  EXPECT_EQ(screen->getComponent<OpenDraw>()->isOpen, 1);
}

}  // namespace

namespace {

TEST_F(RealHouseTest, OnTheRangeKWakesBothNeighboursAndATapHitsTheNearOne) {
  std::vector<std::string> errors;
  ASSERT_TRUE(loadContent(world(), kAssets, errors)) << testing::PrintToString(errors);
  ASSERT_TRUE(world().scenes().loadSceneNow("neighbour_range"));
  frames(2);
  std::vector<node_AIMovement*> neighbours = world().findObjectsOfType<node_AIMovement>();
  ASSERT_EQ(neighbours.size(), 2u);
  play("0 press K\n");
  frames(2);
  for (node_AIMovement* n : neighbours) EXPECT_TRUE(n->chase) << n->gameObject().name();
  auto* health = world().find("RangeNeighbor1")->getComponent<node_AIHealth>();
  const float before = health->HP;
  play("0 tap 960 540\n");
  ASSERT_TRUE(runUntil([&] { return health->HP < before; }, 2)) << "the bullet reached it";
  EXPECT_FLOAT_EQ(health->HP, before - 1);
}

}  // namespace

namespace {

std::string runHalvik(const std::string& args) {
  std::string out;
  FILE* p = popen((std::string(HALVIK_BINARY) + " " + args + " 2>&1").c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

// The real executable, as a tester runs it: walking straight at the neighbour for 12 s ends in
// catches whether the level is named or given by path.
TEST(RealHouseRun, WalkingAtTheNeighbourEndsInACatchByNameAndByPath) {
  testing_support::TempDir dir;
  const std::filesystem::path timeline = dir.path() / "walk.txt";
  std::ofstream(timeline) << "0 hold W   # straight at the neighbour\n";
  for (const std::string& level : {std::string("house"), (kAssets / "scenes" / "house.json").string()}) {
    SCOPED_TRACE(level);
    const std::string out = runHalvik("--headless --play " + level + " --input " + timeline.string() +
                                      " --seconds 12 --data-dir " + (dir.path() / "data").string());
    const size_t summary = out.rfind("halvik: played 12.0 s:");
    ASSERT_NE(summary, std::string::npos) << out.substr(out.size() > 2000 ? out.size() - 2000 : 0);
    EXPECT_EQ(out.find(" 0 catches", summary), std::string::npos) << out.substr(summary);
    std::filesystem::remove_all(dir.path() / "data");
  }
}

}  // namespace

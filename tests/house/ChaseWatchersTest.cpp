// The components that follow the neighbour's marker colour: the chase music, the one-time sound
// of the first chase and the collider that exists only during a chase.
#include <gtest/gtest.h>

#include "HouseWorld.h"
#include "platform/physics/Collider.h"

using namespace engine;

namespace house_test {
namespace {

// Each test starts with a calm neighbour that has already run one frame, so the watchers have
// started without seeing a chase. Tests drive them only through the marker's material colour, and
// instance() is null while no music exists.
class WatcherTest : public HouseTest {
 protected:
  void SetUp() override {
    GameObject& tune = musicTemplate();
    world().beginBatch();
    neighbour(world(), {0, 0, 0}, tune);
    world().endBatch();
    frames(1);
  }
  void paint(const Color& c) { marker(world()).material().color = c; }
  GameObject* instance() { return music(world()).pros.get(); }
};

TEST_F(WatcherTest, TheMusicPlaysUnderTheMarkerExactlyWhileItShowsTheChaseColour) {
  EXPECT_FALSE(instance());
  paint(kChase);
  frames(1);
  GameObject* first = instance();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->transform().parent(), &world().find("Cone")->transform());
  EXPECT_EQ(first->transform().position(), world().find("Cone")->transform().position());
  frames(5);
  EXPECT_EQ(instance(), first) << "one instance for the whole chase";
  // This differs from the chase colour in the green channel alone, so a test of red would wrongly
  // keep the music going.
  paint(Color{1, 0.5f, 0, 1});  // caution is not a chase
  frames(1);
  EXPECT_FALSE(instance());
  // The watcher lets go of its instance first; the clone itself is looked up a frame later, when
  // its removal is complete.
  frames(1);
  EXPECT_FALSE(world().find("ChaseMusic(Clone)"));
  paint(kChase);
  frames(1);
  ASSERT_TRUE(instance());
  EXPECT_EQ(audio().playsOf("chase").size(), 2u) << "a new chase starts the music from the beginning";
}

// StopMusic removes the instance but does not block a new one: the next frame sees the chase
// colour and starts a second play. Whoever stops the music for good must also change the colour.
TEST_F(WatcherTest, StoppedByTheCatchTheMusicRestartsNextFrameIfTheColourIsStillTheChaseColour) {
  paint(kChase);
  frames(1);
  ASSERT_TRUE(instance());
  music(world()).StopMusic();  // as the catch trigger does, after this frame
  EXPECT_FALSE(instance());
  frames(1);
  EXPECT_TRUE(instance());
  EXPECT_EQ(audio().playsOf("chase").size(), 2u);
}

TEST_F(WatcherTest, TheFirstChaseSoundPlaysOnceHoweverOftenTheColourComesBack) {
  GameObject& cone = *world().find("Cone");
  auto& once = cone.addComponent<ColorUpd>();
  once.vet = kChase;
  once.AudioS = AudioClip::create("alarm", 8000, 1, 800);
  frames(3);
  EXPECT_EQ(log.count("false"), 3u) << "one line a frame while waiting";
  for (int i = 0; i < 3; ++i) {
    paint(kChase);
    frames(2);
    paint(kCalm);
    frames(2);
  }
  // The colour returns three times, yet one play is recorded. It is a sound at a point, placed
  // where the cone stands.
  ASSERT_EQ(audio().playsOf("alarm").size(), 1u);
  EXPECT_EQ(audio().playsOf("alarm")[0]->kind, PlayKind::AtPoint);
  EXPECT_EQ(audio().playsOf("alarm")[0]->position, cone.transform().position());
  EXPECT_EQ(log.count("SoundRun"), 1u);
  // Three lines come from the waiting frames, and the twelve frames of the loop add just one more.
  EXPECT_EQ(log.count("false"), 4u) << "silent once it has played";
}

TEST_F(WatcherTest, AChaseColliderExistsOnlyDuringAChaseAndItsMeshOnlyWhenAsked) {
  for (bool withMesh : {false, true}) {
    SCOPED_TRACE(withMesh ? "ActiveMesh" : "collider only");
    paint(kCalm);
    GameObject& wall = make("Wall", [withMesh](GameObject& o) {
      o.addComponent<BoxCollider>();
      o.addComponent<MeshRenderer>();
      auto& f = o.addComponent<Forceup>();
      f.Active = kChase;
      f.ActiveMesh = withMesh;
    });
    auto* collider = wall.getComponent<BoxCollider>();
    auto* mesh = wall.getComponent<MeshRenderer>();
    // Both components start enabled, and the first calm frame must switch both off. The mesh goes
    // dark even when ActiveMesh is false; that flag decides only whether a chase shows it.
    frames(1);
    EXPECT_FALSE(collider->enabled());
    EXPECT_FALSE(mesh->enabled());
    EXPECT_EQ(wall.getComponent<Forceup>()->Marker.get(), &marker(world())) << "found by name";
    paint(kChase);
    frames(1);
    EXPECT_TRUE(collider->enabled());
    EXPECT_EQ(mesh->enabled(), withMesh);
    paint(kCalm);
    frames(1);
    EXPECT_FALSE(collider->enabled());
    EXPECT_FALSE(mesh->enabled());
    world().destroy(wall);
    // Lets the removal finish, so that the next round's wall is the only one.
    frames(1);
  }
}

// Built on HouseTest rather than WatcherTest, so no neighbour and no "Cone" exist. The collider is
// switched off at the start, but without a marker later frames leave it alone, so enabling it by
// hand lasts.
TEST_F(HouseTest, AChaseColliderWithoutAnyMarkerIsLeftAsItStarted) {
  GameObject& wall = make("Wall", [](GameObject& o) {
    o.addComponent<BoxCollider>();
    o.addComponent<Forceup>().Active = kChase;
  });
  frames(1);
  auto* collider = wall.getComponent<BoxCollider>();
  EXPECT_FALSE(collider->enabled());
  collider->setEnabled(true);  // another script's doing
  frames(2);
  EXPECT_TRUE(collider->enabled());
}

}  // namespace
}  // namespace house_test

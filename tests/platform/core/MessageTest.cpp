// Named messages: to one object, upwards through its ancestors, with and without an argument.
#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "support/TestWorld.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// Payload for OnHit, to show that a whole struct can travel as one message argument.
struct Hit {
  float damage = 0;
  std::string from;
};

struct Receiver : Component {
  int wakes = 0;
  float lastDamage = 0;
  std::string lastFrom;
  void wakeUp() { ++wakes; }
  void Damage(float d) { lastDamage = d; }
  void OnHit(Hit h) {
    lastDamage = h.damage;
    lastFrom = h.from;
  }
};

// Messages are looked up by the strings given here, so a method that is not listed cannot be
// reached by sendMessage.
HALVIK_COMPONENT(Receiver) {
  type.op("wakeUp", &Receiver::wakeUp);
  type.op("Damage", &Receiver::Damage);
  type.op("OnHit", &Receiver::OnHit);
}

using Messages = WorldTest;

TEST_F(Messages, DeliveredToEveryComponentOfTheObject) {
  GameObject& go = world().createObject("agent");
  auto& a = go.addComponent<Receiver>();
  auto& b = go.addComponent<Receiver>();
  // Disabling the component must not stop delivery; deactivating the whole object does, as
  // InactiveObjectsReceiveNothing shows.
  b.setEnabled(false);
  EXPECT_TRUE(go.sendMessage("wakeUp"));
  EXPECT_TRUE(go.sendMessage("wakeUp", 3.5f)) << "an argument to an operation without one is ignored";
  EXPECT_EQ(a.wakes, 2);
  EXPECT_EQ(b.wakes, 2) << "disabled components still answer";
  go.sendMessage("Damage", 12);
  EXPECT_FLOAT_EQ(a.lastDamage, 12.0f) << "ints convert to floats";
  // The record has to hold the type that OnHit takes; its fields then arrive together in one call.
  go.sendMessage("OnHit", Value::record(Hit{40, "grenade"}));
  EXPECT_EQ(a.lastFrom, "grenade");
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(Messages, UpwardsReachesAncestorsButNotDescendants) {
  GameObject& root = world().createObject("root");
  GameObject& mid = world().createObject("mid");
  GameObject& leaf = world().createObject("leaf");
  // The chain is root, mid, leaf, and mid has no Receiver. Sending upwards from mid must pass over
  // that gap and still reach root, without turning down to leaf.
  mid.transform().setParent(&root.transform());
  leaf.transform().setParent(&mid.transform());
  auto& r = root.addComponent<Receiver>();
  auto& l = leaf.addComponent<Receiver>();
  mid.sendMessageUpwards("wakeUp");
  EXPECT_EQ(r.wakes, 1);
  EXPECT_EQ(l.wakes, 0);
  // A broadcast includes the object it starts from, so root goes from 1 to 2 while leaf goes from
  // 0 to 1.
  root.broadcastMessage("wakeUp");
  EXPECT_EQ(r.wakes, 2);
  EXPECT_EQ(l.wakes, 1);
}

TEST_F(Messages, MissingReceiverIsAnErrorOnlyWhenRequired) {
  GameObject& go = world().createObject("door");
  EXPECT_FALSE(go.sendMessage("GetInfo"));
  EXPECT_TRUE(log.lines().empty());
  // The third argument requires a receiver. The result is false either way; the flag only adds the
  // error line, which names both message and object.
  EXPECT_FALSE(go.sendMessage("GetInfo", {}, true));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
  EXPECT_NE(log.lines()[0].text.find("GetInfo"), std::string::npos);
  EXPECT_NE(log.lines()[0].text.find("door"), std::string::npos);
}

TEST_F(Messages, WrongArgumentKindIsLoggedNotThrown) {
  GameObject& go = world().createObject("agent");
  auto& a = go.addComponent<Receiver>();
  // A string cannot become a float, and the next call leaves the argument out altogether. Each
  // logs one line and skips the handler, so lastDamage keeps its 0.
  go.sendMessage("Damage", "lots");
  go.sendMessage("Damage");
  EXPECT_EQ(a.lastDamage, 0);
  EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(Messages, InactiveObjectsReceiveNothing) {
  GameObject& go = world().createObject("sleeping");
  auto& a = go.addComponent<Receiver>();
  go.setActive(false);
  EXPECT_FALSE(go.sendMessage("wakeUp"));
  EXPECT_EQ(a.wakes, 0);
}

}  // namespace

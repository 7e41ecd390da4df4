// The house played to its ends through the real executable, as a tester plays it: the input
// timelines of assets/playthroughs/house (made by tools/make-playthrough from their .steps
// files) drive the same controls a player uses, and each outcome is read from the trace and the
// log — what was picked up and opened in which order, who noticed whom, catches, respawns and
// the neighbour's return to its patrol — not just from the exit code.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "support/TestWorld.h"

namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

const fs::path kAssets = fs::path(HALVIK_SOURCE_DIR) / "assets";

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct Play {
  int exitCode = -1;
  std::vector<Json> events;   // every trace event but the log lines, in order
  std::vector<Json> samples;
  std::string log;            // the log file
  std::string summary;        // the run summary line

  /// Events of a kind, in order.
  std::vector<Json> of(const std::string& kind) const {
    std::vector<Json> out;
    for (const Json& e : events)
      if (e["event"] == kind) out.push_back(e);
    return out;
  }
  /// The alert changes as "from>to" words, in order.
  std::vector<std::string> alerts() const {
    std::vector<std::string> out;
    for (const Json& e : of("alert")) out.push_back(e["from"].get<std::string>() + ">" + e["to"].get<std::string>());
    return out;
  }
};

// Plays the house headless with a fresh data folder, the given timeline and seconds.
Play play(const std::string& timeline, double seconds) {
  testing_support::TempDir dir;
  const fs::path trace = dir.path() / "trace.jsonl", log = dir.path() / "log.txt", err = dir.path() / "err.txt";
  std::ostringstream cmd;
  cmd << HALVIK_BINARY << " --headless --play house --seconds " << seconds << " --input "
      << (kAssets / "playthroughs" / "house" / timeline) << " --data-dir " << (dir.path() / "data")
      << " --trace " << trace << " --log-file " << log << " >/dev/null 2>" << err;
  Play p;
  const int status = std::system(cmd.str().c_str());
  p.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream lines(readFile(trace));
  for (std::string line; std::getline(lines, line);) {
    Json j = Json::parse(line);
    if (j["type"] == "sample") p.samples.push_back(j);
    if (j["type"] == "event" && j["event"] != "log") p.events.push_back(j);
  }
  p.log = readFile(log);
  const std::string out = readFile(err);
  const size_t at = out.rfind("halvik: played");
  if (at != std::string::npos) p.summary = out.substr(at, out.find('\n', at) - at);
  return p;
}

// Where a root object of the house stands, read from the level file itself.
std::vector<double> placeOf(const std::string& name) {
  const Json scene = Json::parse(readFile(kAssets / "scenes" / "house.json"));
  for (const Json& o : scene["objects"])
    if (o["name"] == name) return o["transform"]["position"].get<std::vector<double>>();
  ADD_FAILURE() << "no object " << name << " in house.json";
  return {0, 0, 0};
}

bool near(const Json& at, const std::vector<double>& p, double reach) {
  return std::hypot(at[0].get<double>() - p[0], at[2].get<double>() - p[2]) <= reach;
}

// From the spawn to the finish past the neighbour: key 1 from the bedroom drawer, the shed door,
// key 2 from the treasure box, the crowbar, the back hall door, the boards, the back room door.
TEST(HousePlaythrough, WinTakesTheKeysOpensTheDoorsRemovesTheBoardsAndReachesTheFinish) {
  const Play p = play("win.txt", 75);
  ASSERT_EQ(p.exitCode, 0) << p.summary;
  std::vector<std::string> steps;
  for (const Json& e : p.events) {
    const std::string kind = e["event"];
    if (kind == "pickup") steps.push_back("pickup " + e["item"].get<std::string>());
    if (kind == "door") steps.push_back("door " + e["door"].get<std::string>());
    if (kind == "finish") steps.push_back("finish");
    if (kind == "scene") steps.push_back("scene " + e["name"].get<std::string>());
  }
  const std::vector<std::string> expected = {
      "scene mainmenu",    "scene house",           "pickup ShedKey",      "door ShedDoor",
      "pickup Key2(Clone)", "pickup Crowbar",       "door BackHallDoor",   "door BackRoomDoor",
      "finish",            "scene End"};
  EXPECT_EQ(steps, expected) << testing::PrintToString(steps);
  EXPECT_TRUE(p.of("catch").empty());
  for (const std::string& a : p.alerts())
    EXPECT_EQ(a.find(">reacting"), std::string::npos) << "the neighbour never noticed the player: " << a;
  // Both keys went into their locks, and the boards gave only once the crowbar was taken.
  EXPECT_NE(p.log.find("KeyProbe1(Clone): key"), std::string::npos);
  EXPECT_NE(p.log.find("KeyProbe2(Clone): key"), std::string::npos);
  EXPECT_NE(p.summary.find("3 items picked up, 3 doors opened, finish reached"), std::string::npos) << p.summary;
}

// Into the neighbour's sight: caught, back at the spawner, noticed and chased again.
TEST(HousePlaythrough, CaughtRespawnsAtTheSpawnerAndIsChasedAgain) {
  const Play p = play("caught.txt", 24);
  ASSERT_EQ(p.exitCode, 0) << p.summary;
  const std::vector<Json> catches = p.of("catch"), spawns = p.of("spawn");
  ASSERT_FALSE(catches.empty()) << p.summary;
  const double caughtAt = catches[0]["t"];
  EXPECT_EQ(catches[0]["by"], "Neighbor");
  const std::vector<double> spawner = placeOf("PlayerSpawner");
  ASSERT_GE(spawns.size(), 2u);
  EXPECT_GE(spawns[1]["t"].get<double>(), caughtAt);
  EXPECT_TRUE(near(spawns[1]["position"], spawner, 0.6)) << spawns[1].dump();
  bool chasedAgain = false, noticedAgain = false;
  for (const Json& e : p.of("alert")) {
    if (e["t"].get<double>() <= caughtAt) continue;
    noticedAgain = noticedAgain || e["to"] == "reacting" || e["to"] == "chasing";
    chasedAgain = chasedAgain || e["to"] == "chasing";
  }
  EXPECT_TRUE(noticedAgain && chasedAgain) << testing::PrintToString(p.alerts());
  EXPECT_NE(p.log.find("Spawn Character_Salary"), std::string::npos) << "the player manager's respawn";
}

// The game times of a log line ("[info] 38.383 TvRest: fixedup" for object "TvRest", text
// "fixedup"), in order.
std::vector<double> logTimes(const std::string& log, const std::string& object, const std::string& text) {
  std::vector<double> out;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string level, who, rest;
    double t = 0;
    if (!(words >> level >> t >> who) || who != object + ":") continue;
    std::getline(words >> std::ws, rest);
    if (rest == text) out.push_back(t);
  }
  return out;
}

double flatDistance(const Json& a, const Json& b) {
  return std::hypot(a[0].get<double>() - b[0].get<double>(), a[2].get<double>() - b[2].get<double>());
}

// Seen in the hall from the television through the living room's doorway, the player runs for
// the stairs past the hall wardrobe, which is what hides the player when the neighbour loses
// sight, and on up into the nursery. The neighbour never sees the player again: it follows the
// trail for its whole search, camps where the search ended, and walks its patrol back to the
// television and on.
TEST(HousePlaythrough, HiddenBehindTheHallWardrobeThePlayerIsSearchedForThenTheNeighbourCampsAndReturnsToItsPatrol) {
  const Play p = play("hide.txt", 85);
  ASSERT_EQ(p.exitCode, 0) << p.summary;
  EXPECT_TRUE(p.of("catch").empty()) << p.summary;
  ASSERT_FALSE(p.of("spawn").empty());
  const std::string player = p.of("spawn")[0]["name"];

  // From the sighting on: one reaction, one chase, one loss of sight, a search that runs to its
  // end, the camp and the calm, with no glimpse of the player in between.
  std::vector<Json> story;
  for (const Json& e : p.of("alert"))
    if (!story.empty() || e["to"] == "reacting") story.push_back(e);
  std::vector<std::string> steps;
  for (const Json& e : story) steps.push_back(e["from"].get<std::string>() + ">" + e["to"].get<std::string>());
  const std::vector<std::string> expected = {"cautious>reacting", "reacting>chasing", "chasing>searching",
                                             "searching>camping", "camping>calm"};
  ASSERT_GE(steps.size(), expected.size()) << testing::PrintToString(steps);
  ASSERT_EQ(std::vector<std::string>(steps.begin(), steps.begin() + 5), expected) << testing::PrintToString(steps);
  for (size_t i = 5; i < steps.size(); ++i)
    EXPECT_EQ(steps[i].find(">reacting"), std::string::npos) << "noticed again: " << testing::PrintToString(steps);
  const Json &seen = story[0], &chased = story[1], &lost = story[2], &camped = story[3], &calm = story[4];
  EXPECT_EQ(seen["rayHit"], player);
  EXPECT_EQ(chased["rayHit"], player);
  EXPECT_EQ(lost["rayHit"], "HallWardrobe") << "what hid the player when the neighbour lost sight";

  // The search: the destination is the player's true position all the while, and the neighbour
  // walks after it, out of the living room and into the hall.
  const double lostAt = lost["t"], campAt = camped["t"], calmAt = calm["t"];
  Json searchEnd, campFirst;
  for (const Json& s : p.samples) {
    const double t = s["t"];
    if (s["agents"].empty() || s["player"].is_null()) continue;
    const Json& agent = s["agents"][0];
    if (t > lostAt && t < campAt) {
      ASSERT_FALSE(agent["destination"].is_null()) << s.dump();
      EXPECT_LT(flatDistance(agent["destination"], s["player"]["position"]), 1.0) << s.dump();
      searchEnd = agent["position"];
    }
    // The camp: standing still where the search ended.
    if (t > campAt && t < calmAt) {
      if (campFirst.is_null()) campFirst = agent["position"];
      EXPECT_LT(flatDistance(agent["position"], campFirst), 0.1) << s.dump();
    }
  }
  ASSERT_FALSE(searchEnd.is_null());
  ASSERT_FALSE(campFirst.is_null());
  EXPECT_GT(flatDistance(searchEnd, lost["position"]), 5.0) << "it followed the trail";
  EXPECT_GT(searchEnd[0].get<double>(), -4.0) << "into the hall: " << searchEnd.dump();

  // Back on the patrol: the way point it was heading for before the chase (the television),
  // then the next one.
  const std::vector<std::vector<double>> ways = {placeOf("PatrolTv"), placeOf("PatrolA")};
  size_t reached = 0;
  for (const Json& s : p.samples) {
    if (s["t"].get<double>() < calmAt || s["agents"].empty()) continue;
    const Json& to = s["agents"][0]["destination"];
    if (reached < ways.size() && !to.is_null() && near(to, ways[reached], 0.2)) ++reached;
  }
  EXPECT_EQ(reached, ways.size()) << "heads for the television's way point and then the kitchen's";

  // The log agrees: the television rest reports the chase ("fixedup", while the marker is red)
  // from the chase's start to the camp, and the neighbour back in its television zone ("triger").
  const std::vector<double> chaseLines = logTimes(p.log, "TvRest", "fixedup");
  ASSERT_FALSE(chaseLines.empty());
  EXPECT_NEAR(chaseLines.front(), chased["t"].get<double>(), 0.05);
  EXPECT_NEAR(chaseLines.back(), campAt, 0.05);
  const std::vector<double> restLines = logTimes(p.log, "TvRest", "triger");
  ASSERT_FALSE(restLines.empty());
  EXPECT_GT(restLines.front(), calmAt);
  EXPECT_NE(p.summary.find("seen 1 time, 1 chase, 0 catches"), std::string::npos) << p.summary;
}

}  // namespace

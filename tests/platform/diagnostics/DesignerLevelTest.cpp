// The designer's test level (tests/data/levels/two-rooms: two rooms, a door gap, a neighbour on
// two way points, a player walking into sight by --input), played as a designer would play it:
// the trace shows the patrol, the sighting after the reaction time the design gives for that
// distance, the chase and the catch; two runs give the same bytes; the plot is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "support/TestWorld.h"

namespace {

using Json = nlohmann::json;

const std::string kLevel = std::string(HALVIK_TEST_DATA_DIR) + "/levels/two-rooms";

int run(const std::string& cmd) {
  const int status = std::system((cmd + " >/dev/null 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Plays the level headless with a fresh data folder and returns the trace's text.
std::string playTrace(const std::filesystem::path& dir, const std::string& name) {
  testing_support::TempDir data;
  const std::filesystem::path trace = dir / name;
  const std::string cmd = std::string(HALVIK_BINARY) + " --headless --seed 1 --assets " + kLevel +
                          " --play two-rooms --input " + kLevel + "/walk.txt --seconds 16 --data-dir " +
                          data.path().string() + " --trace " + trace.string();
  EXPECT_EQ(run(cmd), 0) << cmd;
  return readFile(trace);
}

std::vector<Json> parse(const std::string& text) {
  std::vector<Json> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(Json::parse(l));
  return lines;
}

const Json* firstEvent(const std::vector<Json>& lines, const std::string& kind, const std::string& to = {}) {
  for (const Json& l : lines)
    if (l["type"] == "event" && l["event"] == kind && (to.empty() || l.value("to", "") == to)) return &l;
  return nullptr;
}

TEST(DesignerLevel, TheTraceShowsPatrolSightingChaseAndCatchTheSameWayEveryRun) {
  testing_support::TempDir out;
  const std::string first = playTrace(out.path(), "first.jsonl");
  const std::string second = playTrace(out.path(), "second.jsonl");
  ASSERT_FALSE(first.empty());
  EXPECT_TRUE(first == second) << "two runs with the same seed and input differ";
  const std::vector<Json> lines = parse(first);

  // Patrol: before the sighting the neighbour walks its way points, reaching the north one and
  // turning back south.
  const Json* reacting = firstEvent(lines, "alert", "reacting");
  ASSERT_NE(reacting, nullptr);
  const double seenAt = (*reacting)["t"];
  bool north = false, backSouth = false;
  for (const Json& l : lines) {
    if (l["type"] != "sample" || l["agents"].empty() || l["t"].get<double>() >= seenAt) continue;  // the menu has none
    const Json& a = l["agents"][0];
    EXPECT_EQ(a["mode"], "wayPoints");
    EXPECT_NE(a["alert"], "chasing");
    if (a["position"][2].get<double>() > 3.0) north = true;
    if (north && a["destination"] == Json::array({6, 0, -4})) backSouth = true;
  }
  EXPECT_TRUE(north);
  EXPECT_TRUE(backSouth);

  // Sighting: the chase starts the reaction time after the neighbour noticed the player, and that
  // time is the design's for the distance (0.15 s per metre, between 0.5 and 5 s), to the frame.
  const Json* chasing = firstEvent(lines, "alert", "chasing");
  ASSERT_NE(chasing, nullptr);
  const double distance = (*reacting)["distance"];
  const double designed = std::clamp(0.15 * distance, 0.5, 5.0);
  EXPECT_NEAR((*reacting)["reactionTime"].get<double>(), designed, 0.002);
  EXPECT_NEAR((*chasing)["t"].get<double>() - seenAt, designed, 1.0 / 60 + 0.002);

  // Catch, after the chase, by the neighbour; then a new character at the spawner.
  const Json* caught = firstEvent(lines, "catch");
  ASSERT_NE(caught, nullptr);
  EXPECT_EQ((*caught)["by"], "Neighbor");
  EXPECT_GT((*caught)["t"].get<double>(), (*chasing)["t"].get<double>());
  bool respawned = false;
  for (const Json& l : lines)
    respawned |= l["type"] == "event" && l["event"] == "spawn" && l["t"].get<double>() > (*caught)["t"].get<double>();
  EXPECT_TRUE(respawned);

  // The plot of it.
  const std::string plot = std::string(HALVIK_SOURCE_DIR) + "/tools/plot-trace";
  if (run("/usr/bin/python3 -c 'import matplotlib'") != 0) GTEST_SKIP() << "python3-matplotlib is not installed";
  EXPECT_EQ(run(plot + " " + (out.path() / "first.jsonl").string()), 0);
  for (const char* ext : {".png", ".svg"})
    EXPECT_GT(std::filesystem::file_size(out.path() / (std::string("first") + ext)), 10000u) << ext;
}

}  // namespace

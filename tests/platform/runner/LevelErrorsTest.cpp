// What a level designer sees when a level of their own is broken or cannot be played: the exit
// code of the command line and the line that says what and where. Each case runs the real
// executable on a small level file.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/wait.h>

#include "support/TestWorld.h"

namespace {

struct RunResult {
  int code = -1;
  std::string output;  // standard error and standard output together
};

RunResult runHalvik(const std::string& args) {
  RunResult r;
  const std::string cmd = std::string(HALVIK_BINARY) + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// A neighbour-like agent: enough for the navigation and the brain to run.
std::string agent(const std::string& name, const std::string& position, const std::string& brain) {
  return R"({"name": ")" + name + R"(", "transform": {"position": )" + position + R"(},
     "components": [{"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
                    {"type": "Rigidbody", "useGravity": false},
                    {"type": "NavMeshAgent"})" +
         brain + "]}";
}

const std::string kFloor =
    R"({"name": "Floor", "transform": {"position": [0, -0.5, 0]}, "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]})";

struct Case {
  const char* what;
  const char* file;      // written into the temporary folder
  std::string content;   // the level
  const char* args;      // {} stands for the level's path
  int code;
  std::string expected;  // part of the output; {} stands for the level's path
};

std::string withPath(std::string s, const std::string& path) {
  for (size_t at; (at = s.find("{}")) != std::string::npos;) s.replace(at, 2, path);
  return s;
}

TEST(LevelErrors, EachProblemHasItsExitCodeAndSaysWhatAndWhere) {
  const std::string wanderer = R"(, {"type": "node_AIMovement", "wanderSettings": {"wanderRadius": 40}})";
  const std::string island =
      R"({"name": "Island", "transform": {"position": [30, -0.5, 0]}, "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]})";
  const Case cases[] = {
      {"a broken level by --scene", "broken.json", R"({"objects": [)", "--scene {}", 1, "{}: line "},
      {"a broken level by --play", "broken.json", R"({"objects": [)", "--play {}", 1, "{}: line "},
      {"an unknown field by --play", "typo.json", R"({"objects": [{"name": "A", "tga": "x"}]})", "--play {}", 1,
       "{}: /objects/0/tga: unknown key"},
      {"an unknown level by --play", "", "", "--play nowhere", 1, "Scene 'nowhere' couldn't be loaded"},
      {"an unknown level by --scene", "", "", "--scene nowhere", 1, "Scene 'nowhere' couldn't be loaded"},
      {"agents without a floor", "nofloor.json", R"({"objects": [)" + agent("Neighbor", "[1, 0, 2]", "") + "]}",
       "--scene {}", 0,
       R"({}: the navigation mesh is empty, so 1 agent cannot move: "Neighbor" at (1.00, 0.00, 2.00))"},
      {"an agent far from the floor", "stray.json",
       R"({"objects": [)" + kFloor + ", " + agent("Stray", "[40, 0, 40]", "") + ", " +
           agent("Home", "[0, 0, 0]", "") + "]}",
       "--scene {}", 0, R"({}: 1 agent off the navigation mesh cannot move: "Stray" at (40.00, 0.00, 40.00))"},
      {"a wander spot out of reach", "islands.json",
       R"({"objects": [)" + kFloor + ", " + island + ", " + agent("Wanderer", "[0, 0, 0]", wanderer) + "]}",
       "--scene {} --seed 3", 0, "Wanderer: partial or invalid path. fix navmesh (from ("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempDir dir, data;
    const std::string path = (dir.path() / (*c.file ? c.file : "unused.json")).string();
    if (*c.file) std::ofstream(path) << c.content;
    const RunResult r = runHalvik("--headless --seconds 0.5 --data-dir " + data.path().string() + " " + withPath(c.args, path));
    EXPECT_EQ(r.code, c.code) << r.output;
    EXPECT_NE(r.output.find(withPath(c.expected, path)), std::string::npos) << r.output;
  }
}

}  // namespace

/*
 * Checks that OBJ text becomes a vertex list and a triangle index list, parsed from a string and
 * loaded from disk. One test fixes the exact indices for valid input, another the messages and the
 * empty mesh left by bad input. The last loads a whole level and then tries paths that must be
 * refused.
 */
#include "platform/navigation/ObjMesh.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "NavTestLevels.h"

namespace engine {
namespace {

TEST(ObjMesh, PolygonsAreFanTriangulatedAndIndexFormsAgree) {
  const char* text =
      "# a quad and a triangle, written three ways\n"
      "mtllib x.mtl\n"
      "v 0 0 0\nv 1 0 0\nv 1 0 1\nv 0 0 1\n"
      "vn 0 1 0\nvt 0 0\ng floor\nusemtl wood\ns off\n"
      "f 1/1/1 2/1/1 3/1/1 4/1/1\n"
      "f -4//1 -3//1 -1\r\n";
  ObjMesh m;
  std::string error;
  ASSERT_TRUE(parseObj(text, "quad.obj", m, error)) << error;
  ASSERT_EQ(m.vertices.size(), 4u);
  EXPECT_EQ(m.vertices[2], Vector3(1, 0, 1));
  // The quad 1 2 3 4 fans out from its first corner into 0 1 2 and 0 2 3. Negative indices count
  // back from the newest vertex, so with four vertices -4, -3 and -1 become 0, 1 and 3.
  EXPECT_EQ(m.indices, (std::vector<int>{0, 1, 2, 0, 2, 3, 0, 1, 3}));
}

TEST(ObjMesh, BadInputNamesFileAndLine) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const Case cases[] = {
      {"v 0 0 0\nv 1 0\n", "bad.obj:2: vertex needs three coordinates"},
      {"v 0 0 zero\n", "bad.obj:1: vertex coordinate 'zero' is not a finite number"},
      {"v 0 0 1e999\n", "bad.obj:1: vertex coordinate '1e999' is not a finite number"},
      {"v 0 0 0\nv 1 0 0\nv 1 1 0\n\nf 1 2 4\n", "bad.obj:5: face refers to vertex 4, but only 3 vertices"},
      {"v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 0\n", "bad.obj:4: face refers to vertex 0"},
      {"v 0 0 0\nv 1 0 0\nv 1 1 0\nf -1 -2 -4\n", "bad.obj:4: face refers to vertex -4"},
      {"v 0 0 0\nv 1 0 0\nf 1 2\n", "bad.obj:3: face needs at least three corners"},
      {"v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 x/1\n", "bad.obj:4: face corner 'x/1'"},
      // Raw bytes are escaped and a long token is cut short.
      {"v 0 0 \x1b[2J\xff\n", "bad.obj:1: vertex coordinate '\\x1b[2J\\xff' is not a finite number"},
      {"v 0 0 " + std::string(100, 'z') + "\n", "bad.obj:1: vertex coordinate '" + std::string(40, 'z') + "...' is not"},
  };
  for (const Case& c : cases) {
    ObjMesh m;
    std::string error;
    EXPECT_FALSE(parseObj(c.text, "bad.obj", m, error)) << c.text;
    // The expected text may be just a part of the message, so the wording after it is free to
    // change.
    EXPECT_NE(error.find(c.expected), std::string::npos) << "got: " << error;
    // Vertices read before the bad line must not be left behind.
    EXPECT_TRUE(m.vertices.empty() && m.indices.empty());
  }
}

TEST(ObjMesh, FilesAreReadAndAMissingFileIsNamed) {
  ObjMesh m;
  std::string error;
  ASSERT_TRUE(loadObjFile(navtest::navTestObjPath(), m, error)) << error;
  EXPECT_EQ(m.vertices.size(), 884u);
  EXPECT_GT(m.triangleCount(), 792);  // quads among the 792 faces add triangles

  const std::string missing = (std::filesystem::temp_directory_path() / "halvik-no-such-level.obj").string();
  EXPECT_FALSE(loadObjFile(missing, m, error));
  EXPECT_NE(error.find(missing + ": cannot open"), std::string::npos) << error;
  // A device would be read without end; a folder is no mesh.
  for (const std::string& odd : {std::string("/dev/zero"), std::filesystem::temp_directory_path().string()}) {
    EXPECT_FALSE(loadObjFile(odd, m, error));
    // The whole string is compared, so text from the previous failure must be replaced, not
    // appended to.
    EXPECT_EQ(error, odd + ": not a regular file");
  }
}

}  // namespace
}  // namespace engine

/*
 * Writes small meshes, textures and materials into a temporary folder and checks what the asset
 * loaders make of them, good files and damaged ones. A loader takes a path and an error string and
 * answers with a shared object, or with null and a message that names the file. The fixture
 * empties the asset cache before each test and owns the folder, so tests share neither files nor
 * loaded assets. The last test reaches the loaders through the type descriptions of component
 * fields instead.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

using testing_support::TempDir;

// Returns the path so that a call can sit inside a loader's arguments. The stream is a temporary
// that closes at the end of its statement, so the bytes are written out before the path is handed
// on.
std::string write(const std::filesystem::path& p, const std::string& bytes) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
  return p.string();
}

// The first bytes of a PNG: signature and header chunk (the header is all a texture reads).
std::string pngHeader(uint32_t w, uint32_t h) {
  std::string s("\x89PNG\r\n\x1a\n", 8);
  auto be32 = [&](uint32_t v) {
    // Highest byte first, so 64 becomes 00 00 00 40; the opposite order would give a width of
    // 1073741824.
    for (int i = 3; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  be32(13);
  s += "IHDR";
  be32(w);
  be32(h);
  // The explicit length matters: built from the literal alone, the string would end at the first
  // zero byte, after two of the five.
  s += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, no interlace
  be32(0);                                      // CRC (not checked when reading the header)
  return s;
}

class AssetTest : public ::testing::Test {
 protected:
  void SetUp() override { clearAssetCache(); }
  TempDir dir;
};

TEST_F(AssetTest, AnObjMeshHasVerticesNormalsTrianglesAndBounds) {
  // Face indices count from 1. Two faces make the square, and the third joins its corners 1 and 2
  // to the high vertex 5. The second face uses the v/vt/vn form although the file has no vt or vn
  // lines, and must still load.
  std::string path = write(dir.path() / "meshes" / "step.obj",
                           "# a unit square lifted to y = 2, and one tilted triangle\n"
                           "v 0 2 0\nv 1 2 0\nv 1 2 1\nv 0 2 1\nv 0 3 5\n"
                           "f 1 3 2\nf 1/1/1 4/1/1 3/1/1\nf 1 2 5\n");
  std::string error;
  MeshPtr m = Mesh::load(path, error);
  ASSERT_NE(m, nullptr) << error;
  EXPECT_EQ(m->name(), "step");
  EXPECT_EQ(m->vertices().size(), 5u);
  EXPECT_EQ(m->triangleCount(), 3);
  ASSERT_EQ(m->normals().size(), 5u);
  for (const Vector3& n : m->normals()) EXPECT_NEAR(n.magnitude(), 1, 1e-5);
  // Index 3 is the file's vertex 4, which the tilted face does not touch. The absolute value
  // accepts either winding of the square.
  EXPECT_NEAR(std::fabs(m->normals()[3].y), 1, 1e-5) << "a vertex of the flat square only";
  EXPECT_EQ(m->bounds().min, Vector3(0, 2, 0));
  EXPECT_EQ(m->bounds().max, Vector3(1, 3, 5));
  EXPECT_EQ(m->bounds().center(), Vector3(0.5f, 2.5f, 2.5f));

  std::string bad = write(dir.path() / "meshes" / "bad.obj", "v 0 0 0\nv 1 0 0\nf 1 2 9\n");
  EXPECT_EQ(Mesh::load(bad, error), nullptr);
  EXPECT_NE(error.find("bad.obj:3:"), std::string::npos) << error;
}

TEST_F(AssetTest, ATextureReadsItsSizeAndADamagedOneIsRefusedByName) {
  std::string error;
  // The file ends after the header chunk, so a successful load shows that no pixel data is needed
  // for the size.
  auto t = Texture::load(write(dir.path() / "marker.png", pngHeader(64, 32)), error);
  ASSERT_NE(t, nullptr) << error;
  EXPECT_EQ(t->name(), "marker");
  EXPECT_EQ(t->width(), 64);
  EXPECT_EQ(t->height(), 32);

  std::string bad = write(dir.path() / "broken.png", "not a picture");
  EXPECT_EQ(Texture::load(bad, error), nullptr);
  EXPECT_NE(error.find(bad), std::string::npos) << error;
  EXPECT_EQ(Texture::load((dir.path() / "missing.png").string(), error), nullptr);
  EXPECT_NE(error.find("missing.png"), std::string::npos) << error;
}

TEST_F(AssetTest, MaterialFilesAreStrictAndTheirTexturesStayInTheirFolder) {
  write(dir.path() / "materials" / "tex" / "wood.png", pngHeader(8, 8));
  write(dir.path() / "outside.png", pngHeader(8, 8));
  // The link's target is a readable PNG, so the refusal below is about the link and not about the
  // picture.
  std::filesystem::create_symlink(dir.path() / "outside.png", dir.path() / "materials" / "tex" / "link.png");
  std::string error;
  auto good = Material::load(
      write(dir.path() / "materials" / "wood.json",
            R"({"color": "#ff800080", "shader": "Mobile/Diffuse", "texture": "tex/wood.png"})"),
      error);
  ASSERT_NE(good, nullptr) << error;
  EXPECT_EQ(good->name, "wood");
  // Two hex digits per channel in the order red, green, blue, alpha: 80 is 128, hence 128/255.
  EXPECT_EQ(good->color, Color(1, 128 / 255.0f, 0, 128 / 255.0f));
  EXPECT_EQ(good->shaderName(), "Mobile/Diffuse");
  ASSERT_NE(good->mainTexture, nullptr);
  EXPECT_EQ(good->mainTexture->name(), "wood");

  struct Case {
    const char* json;
    const char* says;
  } bad[] = {
      {R"({"colour": [1, 0, 0]})", "/colour: unknown key"},
      {R"({"color": [1, 0]})", "/color:"},
      {R"({"color": [2, 0, 0]})", "/color:"},
      {R"({"shader": "Mobile/Difuse"})", "/shader:"},
      {R"({"texture": "../outside.png"})", "\"..\""},
      {R"({"texture": "/etc/passwd"})", "relative"},
      {R"({"texture": "tex/none.png"})", "names no file"},
      {R"({"texture": "tex/link.png"})", "through a link"},
      {R"([1, 2])", "JSON object"},
      {R"({"color": )", "JSON object"},
  };
  int i = 0;
  for (const Case& c : bad) {
    // Each case has a file name of its own because error is reused: a message left over from
    // bad0.json would not contain the path of bad1.json.
    std::string path = write(dir.path() / "materials" / ("bad" + std::to_string(i++) + ".json"), c.json);
    EXPECT_EQ(Material::load(path, error), nullptr) << c.json;
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

TEST_F(AssetTest, AnUnchangedFileIsReadOnceAndAChangedOneAgain) {
  std::string error;
  std::string path = write(dir.path() / "m.json", R"({"color": [1, 0, 0]})");
  auto a = Material::load(path, error);
  auto b = Material::load(path, error);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  write(path, R"({"color": [0, 1, 0, 1]})");
  auto c = Material::load(path, error);
  ASSERT_NE(c, nullptr) << error;
  // a is still held, so its memory cannot be reused and a different pointer really means a new
  // object.
  EXPECT_NE(c, a);
  EXPECT_EQ(c->color, Color::green());
  write(path, "{");  // a broken file is not served from the cache
  EXPECT_EQ(Material::load(path, error), nullptr);
}

TEST_F(AssetTest, AssetFieldsAreCustomFieldsThatSceneFilesFillByPathOrShaderName) {
  const TypeDesc& mat = typeDescOf<MaterialPtr>();
  EXPECT_EQ(mat.kind, FieldKind::Custom);
  EXPECT_EQ(mat.customKind, "Material");
  EXPECT_EQ(typeDescOf<MeshPtr>().customKind, "Mesh");
  EXPECT_EQ(typeDescOf<TexturePtr>().customKind, "Texture");
  EXPECT_EQ(typeDescOf<ShaderPtr>().customKind, "Shader");

  MaterialPtr field;
  std::string error;
  std::string path = write(dir.path() / "red.json", R"({"color": [1, 0, 0]})");
  ASSERT_TRUE(mat.parseText(&field, path, error)) << error;
  EXPECT_EQ(field->color, Color::red());
  EXPECT_FALSE(mat.parseText(&field, (dir.path() / "nope.json").string(), error));
  EXPECT_EQ(field->color, Color::red()) << "a failed read leaves the field as it was";

  ShaderPtr shader;
  // Shader fields take a registered name where the material field above took a file path.
  EXPECT_TRUE(typeDescOf<ShaderPtr>().parseText(&shader, "Mobile/Diffuse", error));
  EXPECT_EQ(shader->name(), "Mobile/Diffuse");

  // Renderer types carry the inherited material fields and their own.
  const TypeInfo* mesh = TypeRegistry::instance().byName("MeshRenderer");
  ASSERT_NE(mesh, nullptr);
  void* owner = nullptr;
  EXPECT_NE(mesh->findField("material", nullptr, owner), nullptr);
  EXPECT_NE(mesh->findField("mesh", nullptr, owner), nullptr);
  const TypeInfo* line = TypeRegistry::instance().byName("LineRenderer");
  ASSERT_NE(line, nullptr);
  EXPECT_NE(line->findField("positions", nullptr, owner), nullptr);
  EXPECT_NE(line->findField("additionalMaterials", nullptr, owner), nullptr);
}

}  // namespace
}  // namespace engine

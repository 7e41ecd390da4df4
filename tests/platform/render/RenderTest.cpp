/*
 * Runs a small world frame by frame and checks what the render system reports as drawn. A test
 * creates objects, sets their components, calls frames() and then reads the last frame's draw
 * records, lights, debug lines or camera; a change made after that shows only once another frame
 * has run. Camera projection and shader lookup are checked directly, without a frame. The fixture
 * supplies short routes to the render system, its last frame and a ready object with a mesh.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/render/RenderSystem.h"
#include "platform/ui/Gui.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

using testing_support::WorldTest;

MeshPtr quad() {
  return Mesh::create("Quad", {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}}, {0, 2, 1, 0, 3, 2});
}

class RenderTest : public WorldTest {
 protected:
  RenderSystem& render() { return world().system<RenderSystem>(); }
  const RenderFrame& frame() { return render().lastFrame(); }

  // Without a material argument the renderer gets no shared material, which does not stop it from
  // being drawn. The quad is only a start: a test may set mesh to null afterwards.
  MeshRenderer& meshObject(const std::string& name, MaterialPtr m = nullptr) {
    auto& r = world().createObject(name).addComponent<MeshRenderer>();
    r.mesh = quad();
    if (m) r.setSharedMaterial(std::move(m));
    return r;
  }
};

// Each case after the first fails one condition and meets the other two, so a renderer drawn by
// mistake points to the condition that was ignored.
TEST_F(RenderTest, OnlyEnabledRenderersOnActiveObjectsWithSomethingToDrawAreInTheFrame) {
  struct Case {
    const char* name;
    bool enabled, active, hasMesh, drawn;
  } cases[] = {
      {"Shown", true, true, true, true},
      {"Disabled", false, true, true, false},
      {"OnInactiveObject", true, false, true, false},
      {"NoMesh", true, true, false, false},
  };
  for (const Case& c : cases) {
    MeshRenderer& r = meshObject(c.name);
    r.setEnabled(c.enabled);
    if (!c.hasMesh) r.mesh = nullptr;
    r.gameObject().setActive(c.active);
  }
  frames();
  for (const Case& c : cases) EXPECT_EQ(frame().find(c.name) != nullptr, c.drawn) << c.name;

  // Switching a renderer back on draws it in the next frame; its object's pose is its matrix.
  GameObject* disabled = world().find("Disabled");
  disabled->getComponent<MeshRenderer>()->setEnabled(true);
  disabled->transform().setPosition({3, 4, 5});
  frames();
  ASSERT_NE(frame().find("Disabled"), nullptr);
  EXPECT_EQ(frame().find("Disabled")->world.translation(), Vector3(3, 4, 5));
  EXPECT_EQ(frame().find("Disabled")->mesh, "Quad");
  EXPECT_EQ(frame().count(DrawKind::Mesh), 2u);
}

TEST_F(RenderTest, ARenderersOwnMaterialCopyLeavesTheSharedMaterialAndOtherRenderersAlone) {
  auto shared = std::make_shared<const Material>("Marker", Color::white(), Shader::find("Mobile/Diffuse"));
  MeshRenderer& a = meshObject("A", shared);
  MeshRenderer& b = meshObject("B", shared);

  // The first call to material() makes the copy, named after the original with " (Instance)"
  // added; the next line must reach that same copy.
  a.material().color = Color::red();
  a.material().shader = Shader::find("Unlit/Color");
  EXPECT_EQ(shared->color, Color::white());
  EXPECT_EQ(a.sharedMaterial(), shared);
  EXPECT_EQ(a.material().color, Color::red()) << "the copy is kept, not remade on every call";
  EXPECT_EQ(a.material().name, "Marker (Instance)");
  EXPECT_TRUE(a.hasOwnMaterials());
  EXPECT_FALSE(b.hasOwnMaterials());

  // A clone gets its own copy of the original's copy.
  GameObject& clone = world().instantiate(a.gameObject());
  // Were the copy shared between clone and original, this write would turn A blue as well.
  clone.getComponent<MeshRenderer>()->material().color = Color::blue();
  EXPECT_EQ(a.material().color, Color::red());

  frames();
  EXPECT_EQ(frame().find("A")->color, Color::red());
  EXPECT_EQ(frame().find("A")->shader, "Unlit/Color");
  EXPECT_EQ(frame().find("B")->color, Color::white());
  EXPECT_EQ(frame().find("B")->shader, "Mobile/Diffuse");
  EXPECT_EQ(frame().find("A(Clone)")->color, Color::blue());

  // A new shared material replaces the copy; a renderer without any material still answers.
  a.setSharedMaterial(std::make_shared<const Material>("Green", Color::green()));
  EXPECT_EQ(a.material().color, Color::green());
  MeshRenderer& bare = meshObject("Bare");
  EXPECT_EQ(bare.sharedMaterial(), nullptr);
  // With nothing to copy, material() still hands out a material to write to; it has the Standard
  // shader, as the frame shows.
  bare.material().color = Color::black();
  frames();
  EXPECT_EQ(frame().find("Bare")->color, Color::black());
  EXPECT_EQ(frame().find("Bare")->shader, "Standard");
}

// Lookup ignores neither case nor spaces: the trailing blank in "Mobile/Diffuse " is enough to
// miss. A miss is a null pointer, which is why the name is compared only when a shader came back.
TEST(Shader, LookupIsByExactRegisteredName) {
  struct Case {
    const char* name;
    bool found;
  } cases[] = {{"Mobile/Diffuse", true}, {"Mobile/Bumped Diffuse", true}, {"Standard", true},
               {"mobile/diffuse", false}, {"Mobile/Diffuse ", false}, {"", false}, {"NoSuchShader", false}};
  for (const Case& c : cases) {
    ShaderPtr s = Shader::find(c.name);
    EXPECT_EQ(s != nullptr, c.found) << c.name;
    if (s) {
      EXPECT_EQ(s->name(), c.name);
    }
  }
  EXPECT_EQ(Shader::find("Mobile/Diffuse"), Shader::find("Mobile/Diffuse")) << "one shader per name";
  EXPECT_NE(Shader::add("Custom/Backend Shader"), nullptr);
  EXPECT_NE(Shader::find("Custom/Backend Shader"), nullptr);

  std::string error;
  // Scene text goes through the same exact match, but its error offers the registered spelling.
  EXPECT_EQ(Shader::fromSceneText("mobile/diffuse", error), nullptr);
  EXPECT_NE(error.find("\"Mobile/Diffuse\""), std::string::npos) << error;
}

TEST_F(RenderTest, ALineIsDrawnThroughItsPointsInWorldSpace) {
  GameObject& beam = world().createObject("Beam");
  beam.transform().setPosition({10, 0, 0});
  auto& line = beam.addComponent<LineRenderer>();
  line.width = 0.05f;
  line.color = Color(1, 0, 0, 0.5f);

  line.setPosition(0, {1, 1, 1});  // no points yet: ignored
  EXPECT_EQ(line.positionCount(), 0);
  line.setPositionCount(2);
  line.setPosition(0, {0, 1, 0});
  line.setPosition(1, {0, 1, 5});
  line.setPosition(2, {9, 9, 9});  // outside the strip: ignored
  EXPECT_EQ(line.getPosition(1), Vector3(0, 1, 5));
  // Reading outside the strip gives zero rather than failing, even though index 7 was never set.
  EXPECT_EQ(line.getPosition(7), Vector3::zero());
  frames();
  const DrawRecord* d = frame().find("Beam");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->kind, DrawKind::Line);
  ASSERT_EQ(d->points.size(), 2u);
  // Points are in world space by default, so the object's own x = 10 is not added.
  EXPECT_EQ(d->points[1], Vector3(0, 1, 5));
  EXPECT_FLOAT_EQ(d->width, 0.05f);
  EXPECT_EQ(d->color, Color(1, 0, 0, 0.5f));

  line.useWorldSpace = false;  // points now follow the object
  frames();
  // The point (0, 1, 5) in the object's space, moved by its position (10, 0, 0).
  EXPECT_EQ(frame().find("Beam")->points[1], Vector3(10, 1, 5));

  line.setPositionCount(1);  // a single point draws nothing
  frames();
  EXPECT_EQ(frame().find("Beam"), nullptr);
}

TEST_F(RenderTest, LightsAreInTheFrameWhileEnabled) {
  auto& lamp = world().createObject("Lamp").addComponent<Light>();
  lamp.range = 4;
  lamp.color = Color::yellow();
  frames();
  ASSERT_EQ(frame().lights.size(), 1u);
  EXPECT_EQ(frame().lights[0].object, "Lamp");
  EXPECT_FLOAT_EQ(frame().lights[0].range, 4);
  lamp.setEnabled(false);
  frames();
  EXPECT_TRUE(frame().lights.empty());
}

TEST_F(RenderTest, TheMainCameraIsTheFirstEnabledOneTaggedMainCamera) {
  world().createObject("Untagged").addComponent<Camera>();
  GameObject& off = world().createObject("Off");
  off.setTag("MainCamera");
  off.addComponent<Camera>().setEnabled(false);
  EXPECT_EQ(Camera::main(world()), nullptr);
  GameObject& on = world().createObject("On");
  on.setTag("MainCamera");
  Camera& cam = on.addComponent<Camera>();
  EXPECT_EQ(Camera::main(world()), &cam);
  frames();
  EXPECT_EQ(frame().camera.camera.get(), &cam);
  on.setActive(false);
  EXPECT_EQ(Camera::main(world()), nullptr);
}

TEST_F(RenderTest, WorldToScreenAndScreenPointRaysAgree) {
  // The expected pixels below follow from this size: the centre is (400, 300) and the top edge is
  // 300 above it.
  world().gui().setScreenSize(800, 600);
  GameObject& rig = world().createObject("Cam");
  rig.transform().setPosition({1, 2, -3});
  rig.transform().setEulerAngles({10, 20, 0});
  Camera& cam = rig.addComponent<Camera>();
  cam.fieldOfView = 60;

  // Straight ahead is the centre; up is towards the top (larger y from the bottom, smaller from
  // the top); z is the distance in front.
  Vector3 ahead = rig.transform().position() + rig.transform().forward() * 7;
  Vector3 s = cam.worldToScreenPoint(ahead);
  EXPECT_NEAR(s.x, 400, 1e-3);
  EXPECT_NEAR(s.y, 300, 1e-3);
  EXPECT_NEAR(s.z, 7, 1e-4);
  Vector3 above = ahead + rig.transform().up();
  EXPECT_GT(cam.worldToScreenPoint(above).y, 300);
  EXPECT_LT(cam.worldToGuiPoint(above).y, 300);
  // At the top edge of a 60 degree view: tan(30) x distance above the centre line.
  Vector3 top = ahead + rig.transform().up() * (7 * std::tan(30 * kDeg2Rad));
  EXPECT_NEAR(cam.worldToScreenPoint(top).y, 600, 1e-2);

  const Vector3 points[] = {{0, 0, 10}, {5, -1, 4}, {-3, 6, 20}, {1.5f, 2, 0.5f}};
  for (Vector3 p : points) {
    // Goes to a pixel and back: the ray takes the top-based coordinates of worldToGuiPoint, not
    // those of worldToScreenPoint. A pixel has lost the depth, so the point is projected onto the
    // ray and must lie within 0.001 of it.
    Ray ray = cam.screenPointToRay(cam.worldToGuiPoint(p));
    EXPECT_NEAR(ray.direction.magnitude(), 1, 1e-5);
    float along = Vector3::dot(p - ray.origin, ray.direction);
    EXPECT_GT(along, 0) << p;
    EXPECT_LT(Vector3::distance(ray.getPoint(along), p), 1e-3f) << p;
  }
  // The ray through the top-left pixel starts on the near plane and leans up and left.
  Ray corner = cam.screenPointToRay({0, 0});
  // In the camera's own axes left and up are plain signs, whatever the rig's tilt.
  Vector3 local = rig.transform().inverseTransformDirection(corner.direction);
  EXPECT_LT(local.x, 0);
  EXPECT_GT(local.y, 0);
  // The dot product with the forward direction measures depth, which is the same over the whole
  // near plane; the plain distance to the corner would be longer.
  EXPECT_NEAR(Vector3::dot(corner.origin - rig.transform().position(), rig.transform().forward()), cam.nearClipPlane,
              1e-4);
}

TEST_F(RenderTest, DebugLinesLastTheirDuration) {
  render().drawDebugLine({0, 0, 0}, {1, 0, 0}, Color::red(), 0.05f);
  render().drawDebugLine({0, 0, 0}, {0, 1, 0});  // this frame only
  frames();
  EXPECT_EQ(frame().debugLines.size(), 2u);
  frames();
  EXPECT_EQ(frame().debugLines.size(), 1u);
  // A frame is 1/60 s, so five frames come to about 0.083 s, past the 0.05 s the red line was
  // given.
  frames(3);
  EXPECT_TRUE(frame().debugLines.empty());
}

TEST_F(RenderTest, DestroyedRenderersLeaveTheFrameAndTheRestKeepTheirOrder) {
  std::vector<MeshRenderer*> rs;
  for (const char* n : {"A", "B", "C", "D", "E"}) rs.push_back(&meshObject(n));
  frames();
  ASSERT_EQ(frame().draws.size(), 5u);
  // B and D lie between survivors, so a removal that moved the last renderer into the hole would
  // show up as a changed order.
  world().destroy(rs[1]->gameObject());
  world().destroy(rs[3]->gameObject());
  frames(2);
  std::vector<std::string> drawn;
  for (const DrawRecord& d : frame().draws) drawn.push_back(d.object);
  EXPECT_EQ(drawn, (std::vector<std::string>{"A", "C", "E"}));
  // The system's own list has shrunk too, not just what it draws.
  EXPECT_EQ(render().renderers().size(), 3u);
  meshObject("F");
  frames();
  EXPECT_EQ(frame().draws.back().object, "F");
}

}  // namespace
}  // namespace engine

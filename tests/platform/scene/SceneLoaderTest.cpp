// Scene files load into the objects, hierarchy, transforms and fields they describe.
#include <gtest/gtest.h>

#include <fstream>

#include "SceneTestTypes.h"
#include "platform/core/World.h"
#include "platform/scene/SceneLoader.h"

using namespace engine;
using namespace scene_test;

namespace {

// The probe's "other" names the id "trail", which appears only further down, under "children", so
// a reference has to resolve even when its object comes later in the text. The root carries both a
// SceneTarget and a SceneProbe: a template reference can then fill a GameObject field or a Target
// field.
const char* kBullet = R"({"template": {
  "name": "Bullet",
  "components": [{"type": "SceneTarget", "hp": 1}, {"type": "SceneProbe", "other": {"ref": "trail"}}],
  "children": [{"name": "Trail", "id": "trail", "transform": {"position": [0, 0, -1]}}]
}})";

// Root and Other spell the same kinds of value in different ways: a color as hex text or as three
// numbers, a mask as layer names or as bits, a reference by id, by path or as null. The nested
// groups leave some keys out on purpose, so the tests can see the defaults survive beside values
// that were set.
const char* kHouse = R"({"objects": [
  {"name": "Root", "id": "root", "tag": "Player", "layer": "Player",
   "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
   "components": [{"type": "SceneProbe", "enabled": false,
     "b": false, "i": -12, "f": 0.25, "s": "h\u00e9llo", "v2": [3, 4], "v3": [5, 6, 7], "q": [0, 90, 0],
     "c": "#ff800080", "r": [1, 2, 30, 40], "mask": ["Default", "Player"], "mood": "chase",
     "settings": {"flag": true, "inner": {"speed": 9, "mood": "alert", "points": [[1, 1, 1], [2, 2, 2]]}},
     "ints": [5], "tunings": [{"count": 1}, {"speed": 4}],
     "objects": [{"ref": "child"}, {"ref": "/Root/Hand"}, null],
     "other": {"ref": "/Other"},
     "prefab": {"template": "Bullet"},
     "target": {"ref": "/Root/Hand"},
     "clip": "sounds/ping.wav",
     "shader": "Mobile/Diffuse"}],
   "children": [
     {"name": "Child", "id": "child", "layer": 9, "active": false, "transform": {"position": [0, 1, 0]}},
     {"name": "Hand", "components": [{"type": "SceneLoudTarget", "hp": 4, "volume": 0.5}]}
   ]},
  {"name": "Other", "components": [{"type": "SceneProbe", "c": [0.1, 0.2, 0.3], "mask": 6,
                                    "target": {"template": "Bullet"}}]}
]})";

// The limit is on the length of the difference, which lets rounding from rotation and scale pass.
// A NaN coordinate makes the comparison false, so it fails the check.
bool near(Vector3 a, Vector3 b) { return (a - b).magnitude() < 1e-4f; }

}  // namespace

// Template and scene are on disk before the content is loaded, and the objects are checked right
// after loadSceneNow, with no frame run in between.
TEST_F(SceneFilesTest, ASceneGivesTheObjectsHierarchyTransformsAndFieldsItDescribes) {
  write("templates/Bullet.json", kBullet);
  scene("first", kHouse);
  loadContentOrFail();
  std::string err;
  ASSERT_TRUE(world().scenes().loadSceneNow("first", &err)) << err;
  EXPECT_EQ(world().scenes().activeScene().name, "first");
  // "first" is the first entry of the "scenes" list that the fixture writes to build.json.
  EXPECT_EQ(world().scenes().activeScene().buildIndex, 0);

  GameObject* root = world().find("Root");
  GameObject* other = world().find("Other");
  ASSERT_TRUE(root && other);
  EXPECT_EQ(root->tag(), "Player");
  // The scene says "Player"; the number comes from the "layers" table in the fixture's build.json,
  // which maps 8 to that name. The tag of the same spelling is plain text and has no part in this.
  EXPECT_EQ(root->layer(), 8);
  EXPECT_TRUE(near(root->transform().localPosition(), {1, 2, 3}));
  EXPECT_EQ(root->transform().localRotation(), Quaternion::euler(0, 90, 0));
  EXPECT_TRUE(near(root->transform().localScale(), {2, 2, 2}));
  ASSERT_EQ(root->transform().childCount(), 2);
  // The children are reached through the transform, in file order, because world().find would not
  // return the inactive one.
  GameObject& child = root->transform().child(0)->gameObject();
  GameObject& hand = root->transform().child(1)->gameObject();
  EXPECT_EQ(child.name(), "Child");
  EXPECT_EQ(hand.name(), "Hand");
  EXPECT_FALSE(child.activeSelf());
  EXPECT_EQ(world().find("Child"), nullptr);  // inactive objects are not found
  EXPECT_EQ(child.layer(), 9);
  // Local (0, 1, 0) under a parent at (1, 2, 3), turned 90 degrees about Y and scaled 2.
  EXPECT_TRUE(near(child.transform().position(), {1, 4, 3}));

  auto* p = root->getComponent<Probe>();
  ASSERT_TRUE(p);
  EXPECT_FALSE(p->enabled());
  EXPECT_FALSE(p->b);
  EXPECT_EQ(p->i, -12);
  EXPECT_FLOAT_EQ(p->f, 0.25f);
  EXPECT_EQ(p->s, "h\xc3\xa9llo");
  EXPECT_EQ(p->v2, Vector2(3, 4));
  EXPECT_TRUE(near(p->v3, {5, 6, 7}));
  EXPECT_EQ(p->q, Quaternion::euler(0, 90, 0));
  // The digits are read in pairs as red, green, blue, alpha: ff is 255/255 = 1, 80 is 128/255, 00
  // is 0, and the last 80 is the alpha.
  EXPECT_EQ(p->c, Color(1, 128 / 255.0f, 0, 128 / 255.0f));
  EXPECT_EQ(p->r, Rect(1, 2, 30, 40));
  // Each name turns into the bit of its layer: Default is bit 0 and Player bit 8, so the mask is 1
  // + 256 = 257.
  EXPECT_EQ(p->mask.value, (1u << 0) | (1u << 8));
  EXPECT_EQ(p->mood, Mood::chase);
  EXPECT_TRUE(p->settings.flag);
  EXPECT_FLOAT_EQ(p->settings.inner.speed, 9);
  EXPECT_EQ(p->settings.inner.count, 3);  // absent in the nested group: default
  EXPECT_EQ(p->settings.inner.mood, Mood::alert);
  ASSERT_EQ(p->settings.inner.points.size(), 2u);
  EXPECT_TRUE(near(p->settings.inner.points[1], {2, 2, 2}));
  // The list in the file replaces the constructor's {1, 2}; it is not appended to it.
  EXPECT_EQ(p->ints, std::vector<int>{5});
  ASSERT_EQ(p->tunings.size(), 2u);
  // Each element starts as a fresh Tuning and takes only the keys it has: {"count": 1} keeps speed
  // 2.5, and {"speed": 4} keeps count 3.
  EXPECT_EQ(p->tunings[0].count, 1);
  EXPECT_FLOAT_EQ(p->tunings[0].speed, 2.5f);
  EXPECT_FLOAT_EQ(p->tunings[1].speed, 4);
  EXPECT_EQ(p->tunings[1].count, 3);
  // The null entry keeps its place as an empty reference, so the later indexes still match the
  // file.
  ASSERT_EQ(p->objects.size(), 3u);
  // An id reaches the inactive child, although a search by name does not.
  EXPECT_EQ(p->objects[0].get(), &child);
  EXPECT_EQ(p->objects[1].get(), &hand);
  EXPECT_FALSE(p->objects[2]);
  EXPECT_EQ(p->other.get(), other);
  GameObject* bullet = world().findTemplate("Bullet");
  ASSERT_TRUE(bullet);
  // The field holds the prototype itself, not a copy made for this scene.
  EXPECT_EQ(p->prefab.get(), bullet);
  EXPECT_EQ(p->target.get(), hand.getComponent<LoudTarget>());  // a derived type fits the field
  EXPECT_EQ(hand.getComponent<LoudTarget>()->hp, 4);            // a base type's field
  EXPECT_FLOAT_EQ(hand.getComponent<LoudTarget>()->volume, 0.5f);
  // The relative path in the scene arrives as an absolute one. canonical also resolves symbolic
  // links, and it needs the file to exist, which the fixture's constructor sees to.
  EXPECT_EQ(p->clip.path, std::filesystem::canonical(assets() / "sounds/ping.wav").string());
  EXPECT_EQ(p->clip.text, "RIFF ping");
  EXPECT_EQ(p->shader.name, "Mobile/Diffuse");

  auto* q = other->getComponent<Probe>();
  ASSERT_TRUE(q);
  // With three numbers given, alpha becomes 1.
  EXPECT_EQ(q->c, Color(0.1f, 0.2f, 0.3f, 1));
  // A number is taken as the bits themselves: 6 is binary 110, so layers 1 and 2, not layer 6.
  EXPECT_EQ(q->mask.value, 6u);
  // The field wants a component, so the template reference gives the Target on the template's root
  // object.
  EXPECT_EQ(q->target.get(), bullet->getComponent<Target>());
}

// Only the object's name and the component's type are given, so everything checked here comes from
// defaults.
TEST_F(SceneFilesTest, AbsentFieldsAndKeysKeepTheConstructorsDefaults) {
  scene("first", R"({"objects": [{"name": "Bare", "components": [{"type": "SceneProbe"}]}]})");
  loadContentOrFail();
  ASSERT_TRUE(world().scenes().loadSceneNow("first"));
  GameObject* bare = world().find("Bare");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->tag(), "Untagged");
  EXPECT_EQ(bare->layer(), 0);
  EXPECT_TRUE(bare->activeSelf());
  EXPECT_TRUE(near(bare->transform().localPosition(), {0, 0, 0}));
  EXPECT_EQ(bare->transform().localRotation(), Quaternion::identity());
  EXPECT_TRUE(near(bare->transform().localScale(), {1, 1, 1}));
  // A freshly built Probe supplies the expected values, so changing a default in the class needs
  // no change here.
  const Probe d;
  const Probe& p = *bare->getComponent<Probe>();
  EXPECT_TRUE(p.enabled());
  EXPECT_EQ(p.b, d.b);
  EXPECT_EQ(p.i, d.i);
  EXPECT_EQ(p.f, d.f);
  EXPECT_EQ(p.s, d.s);
  EXPECT_EQ(p.v2, d.v2);
  EXPECT_EQ(p.v3, d.v3);
  EXPECT_EQ(p.c, d.c);
  EXPECT_EQ(p.r, d.r);
  EXPECT_EQ(p.mask, d.mask);
  EXPECT_EQ(p.mood, d.mood);
  EXPECT_EQ(p.settings.inner.speed, d.settings.inner.speed);
  EXPECT_EQ(p.settings.inner.points.size(), d.settings.inner.points.size());
  EXPECT_EQ(p.ints, d.ints);
  EXPECT_TRUE(p.clip.path.empty());
}

// awake logs the label as it is at that moment, so a component woken before its fields were
// written would log "unset". The expected order puts a parent before its child and the child
// before the next root object, and the inactive object leaves no entry.
TEST_F(SceneFilesTest, ObjectsAreCreatedWithTheirFieldsThenWokenInFileOrder) {
  scene("first", R"({"objects": [
    {"name": "A", "components": [{"type": "SceneWakeRecorder", "label": "a"}],
     "children": [{"name": "B", "components": [{"type": "SceneWakeRecorder", "label": "b"}]}]},
    {"name": "C", "components": [{"type": "SceneWakeRecorder", "label": "c"}]},
    {"name": "Off", "active": false, "components": [{"type": "SceneWakeRecorder", "label": "off"}]}
  ]})");
  loadContentOrFail();
  ASSERT_TRUE(world().scenes().loadSceneNow("first"));
  EXPECT_EQ(WakeRecorder::log(), (std::vector<std::string>{"a", "b", "c"}));
}

// The three places differ: "first" and "second" are in the build list, "demo" is in the scenes
// folder but not in the list, and "trial" lies outside the assets folder altogether.
TEST_F(SceneFilesTest, ScenesLoadByBuildIndexByNameOutsideTheListAndByPath) {
  scene("first", R"({"objects": [{"name": "One"}]})");
  scene("second", R"({"objects": [{"name": "Two"}]})");
  scene("demo", R"({"objects": [{"name": "Demo"}]})");
  auto elsewhere = dataDir() / "levels" / "trial.json";
  std::filesystem::create_directories(elsewhere.parent_path());
  std::ofstream(elsewhere) << R"({"objects": [{"name": "Trial", "components": [{"type": "SceneProbe", "clip": "sounds/ping.wav"}]}]})";
  loadContentOrFail();
  // The list comes from build.json alone; having demo.json in the folder does not add it.
  EXPECT_EQ(world().scenes().buildList(), (std::vector<std::string>{"first", "second"}));

  // loadScene is given a frame to take effect before anything is checked, while the results of
  // loadSceneNow are checked as soon as it returns.
  world().scenes().loadScene(1);
  frames(1);
  EXPECT_TRUE(world().find("Two"));
  EXPECT_EQ(world().scenes().activeScene().buildIndex, 1);

  ASSERT_TRUE(world().scenes().loadSceneNow("demo"));
  EXPECT_TRUE(world().find("Demo"));
  // Loading another scene removes the objects of the one before.
  EXPECT_FALSE(world().find("Two"));
  // A scene that is not in the build list reports -1 as its index.
  EXPECT_EQ(world().scenes().activeScene().buildIndex, -1);

  std::string err;
  ASSERT_TRUE(world().scenes().loadSceneNow(elsewhere.string(), &err)) << err;
  // A scene loaded by path takes the file name without its extension as its name.
  EXPECT_EQ(world().scenes().activeScene().name, "trial");
  ASSERT_TRUE(world().find("Trial"));
  EXPECT_EQ(world().find("Trial")->getComponent<Probe>()->clip.text, "RIFF ping");  // relative to assets/
}

// Key.json sits in a subfolder and is still found as plain "Key". Its two references cross into
// another template file, so templates have to resolve against each other and not just within their
// own text.
TEST_F(SceneFilesTest, TemplatesAreFoundByNameReferEachOtherAndInstantiateAsClones) {
  write("templates/Bullet.json", kBullet);
  write("templates/items/Key.json", R"({"template": {"name": "Key",
    "components": [{"type": "SceneProbe", "prefab": {"template": "Bullet"}, "target": {"template": "Bullet"}}]}})");
  // This file has to be passed over: loadContentOrFail fails the test if the load does not
  // succeed.
  write("templates/README.txt", "not a template");
  loadContentOrFail();
  GameObject* bullet = world().findTemplate("Bullet");
  GameObject* key = world().findTemplate("Key");
  ASSERT_TRUE(bullet && key);
  EXPECT_TRUE(bullet->isTemplate());
  ASSERT_EQ(bullet->transform().childCount(), 1);
  EXPECT_TRUE(bullet->transform().child(0)->gameObject().isTemplate());
  EXPECT_EQ(key->getComponent<Probe>()->prefab.get(), bullet);
  EXPECT_EQ(key->getComponent<Probe>()->target.get(), bullet->getComponent<Target>());
  EXPECT_EQ(world().find("Bullet"), nullptr);  // prototypes are never found by scene searches

  GameObject& shot = world().instantiate(*bullet);
  EXPECT_EQ(shot.name(), "Bullet(Clone)");
  ASSERT_EQ(shot.transform().childCount(), 1);
  GameObject& trail = shot.transform().child(0)->gameObject();
  EXPECT_EQ(trail.name(), "Trail");
  // The clone's reference to its own child points at the copy, not at the prototype's child.
  EXPECT_EQ(shot.getComponent<Probe>()->other.get(), &trail);
  // The clone carries the value from the template file, 1, and not the class default of 10.
  EXPECT_EQ(shot.getComponent<Target>()->hp, 1);
  GameObject& keyCopy = world().instantiate(*key);
  EXPECT_EQ(keyCopy.getComponent<Probe>()->prefab.get(), bullet);  // other templates stay prototypes
}

// Both bindings lead to the same object, one by id and one by path. Menu has only a
// SceneLoudTarget, so the first binding names a base type and the second names an operation
// registered on that base. The test checks what was loaded and does not invoke the operations.
TEST_F(SceneFilesTest, ButtonBindingsLoadWithTheirTargetsAndOperations) {
  scene("first", R"({"objects": [
    {"name": "Menu", "id": "menu", "components": [{"type": "SceneLoudTarget"}]},
    {"name": "Button", "components": [{"type": "ScenePanel", "onClick": [
      {"target": {"ref": "menu"}, "component": "SceneTarget", "op": "Hit"},
      {"target": {"ref": "/Menu"}, "component": "SceneLoudTarget", "op": "Say", "arg": "hello"}]}]}
  ]})");
  loadContentOrFail();
  std::string err;
  ASSERT_TRUE(world().scenes().loadSceneNow("first", &err)) << err;
  auto* panel = world().find("Button")->getComponent<Panel>();
  ASSERT_EQ(panel->onClick.size(), 2u);
  EXPECT_EQ(panel->onClick[0].target.get(), world().find("Menu"));
  EXPECT_EQ(panel->onClick[0].component, "SceneTarget");
  EXPECT_EQ(panel->onClick[0].op, "Hit");
  EXPECT_EQ(panel->onClick[1].arg, "hello");
}

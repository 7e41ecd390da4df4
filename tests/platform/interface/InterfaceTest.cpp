/*
 * Checks the scene interface from single controls up to whole frames: bindings called by name,
 * value rules, rectangle layout, pointer events and press routing. Most control tests bind to a
 * TestMenu component that records what it was called with, so a test acts on a control and then
 * reads the menu. Broken bindings are judged by the warnings they leave in the log. Layout counts
 * y upwards from the lower left, while presses and drawn rectangles count it downwards from the
 * top left, so expected values are often converted with the 600 pixel screen height. Presses need
 * a frame to run before their effect can be checked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/input/Input.h"
#include "platform/interface/InterfaceSystem.h"
#include "platform/interface/PointerEvents.h"
#include "platform/interface/RectTransform.h"
#include "platform/services/Log.h"
#include "platform/ui/Gui.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

using testing_support::WorldTest;

// A menu script with the kinds of operations scenes bind controls to.
struct TestMenu : Component {
  int resumed = 0;
  std::vector<float> levels;
  std::string said;
  InputField* field = nullptr;
  void Resume() { ++resumed; }
  void Sensitivity(float v) { levels.push_back(v); }
  void Say(std::string s) { said = std::move(s); }
  void SetServerIP(InputField* f) { field = f; }
};

// Bindings find these operations by text, so the names must match what bind() is given. The
// parameter type decides what is passed: the text "3" arrives at Sensitivity as the number 3, and
// SetServerIP receives the field itself.
HALVIK_COMPONENT(TestMenu) {
  type.op("Resume", &TestMenu::Resume);
  type.op("Sensitivity", &TestMenu::Sensitivity);
  type.op("Say", &TestMenu::Say);
  type.op("SetServerIP", &TestMenu::SetServerIP);
}

class InterfaceTest : public WorldTest {
 protected:
  // The world comes from the base class and so exists before this reference is set. The menu is
  // created first in every test here.
  InterfaceTest() : menu(world().createObject("Menu").addComponent<TestMenu>()) {}
  // Without an argument the sending control supplies its own value, such as a slider's number or a
  // field's text.
  OperationBinding bind(const std::string& op, const std::string& arg = "") {
    return OperationBinding{&menu.gameObject(), "TestMenu", op, arg};
  }
  // Counts over the whole log, not since the last call, so a test compares it with the total it
  // expects so far.
  size_t warnings() {
    size_t n = 0;
    for (const LogLine& l : log.lines()) n += l.level == LogLevel::Warning;
    return n;
  }
  // A control with a rectangle: `rect` is x, y (lower-left, y up), width, height on a canvas.
  template <class C>
  C& control(const std::string& name, Rect rect, GameObject* parent = nullptr) {
    GameObject& o = world().createObject(name);
    if (parent) o.transform().setParent(&parent->transform());
    auto& r = o.addComponent<RectTransform>();
    // With both anchors and the pivot at the lower-left corner, the anchored position is simply
    // the rectangle's corner and sizeDelta its size. Other anchors would give the same numbers
    // another meaning.
    r.anchorMin = r.anchorMax = {0, 0};
    r.pivot = {0, 0};
    r.anchoredPosition = {rect.x, rect.y};
    r.sizeDelta = {rect.width, rect.height};
    return o.addComponent<C>();
  }
  TestMenu& menu;
};

TEST_F(InterfaceTest, AButtonClickCallsEachBoundOperationByNameAndSkipsBrokenBindings) {
  auto& b = world().createObject("Resume").addComponent<Button>();
  GameObject& gone = world().createObject("Gone");
  // Three of the seven bindings are broken. Each leaves one warning and the rest still run, which
  // the last one proves by bringing the count of resumes to 2.
  b.onClick = {bind("Resume"),
               {&gone, "TestMenu", "Resume", ""},             // the target has no such component
               bind("Resmue"),                                // no such operation
               bind("Say", "hello"),                          // a text argument
               bind("Sensitivity", "3"),                      // a number written as text
               {nullptr, "TestMenu", "Resume", ""},           // no target
               bind("Resume")};
  int callbacks = 0;
  // Listeners added in code run once per click, however many bindings there are.
  b.addListener([&] { ++callbacks; });
  EXPECT_TRUE(b.click());
  EXPECT_EQ(menu.resumed, 2);
  EXPECT_EQ(menu.said, "hello");
  EXPECT_EQ(menu.levels, std::vector<float>{3.0f});
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(warnings(), 3u);
  // The first two warnings appear in binding order and name what was not found, so a scene's
  // author can trace them.
  EXPECT_NE(log.texts()[0].find("\"Gone\" has no TestMenu"), std::string::npos) << log.texts()[0];
  EXPECT_NE(log.texts()[1].find("\"Resmue\""), std::string::npos) << log.texts()[1];

  // A button that cannot act does nothing.
  b.onClick = {bind("Resume")};
  struct Case {
    bool interactable, enabled, active;
  } off[] = {{false, true, true}, {true, false, true}, {true, true, false}};
  // Each row turns off one of the three switches, and all are restored afterwards so that the next
  // row tests its own switch alone.
  for (const Case& c : off) {
    b.interactable = c.interactable;
    b.setEnabled(c.enabled);
    b.gameObject().setActive(c.active);
    EXPECT_FALSE(b.click());
    b.interactable = true;
    b.setEnabled(true);
    b.gameObject().setActive(true);
  }
  EXPECT_EQ(menu.resumed, 2);
  // The named operation lets one control press another from a file.
  EXPECT_TRUE(b.callOperation("Press"));
  EXPECT_EQ(menu.resumed, 3);
}

TEST_F(InterfaceTest, ASliderKeepsItsValueInRangeAndReportsOnlyRealChanges) {
  struct Case {
    float min, max;
    bool whole;
    float set, expect;
  } cases[] = {
      {1, 5, false, 3.5f, 3.5f}, {1, 5, false, 9, 5},   {1, 5, false, -2, 1},
      {1, 5, true, 3.4f, 3},     {1, 5, true, 3.6f, 4}, {5, 1, false, 0, 1},  // either end may be larger
      {0, 1, false, std::numeric_limits<float>::quiet_NaN(), 0},
  };
  // Limits first, value second, because the value is fitted to them: 9 in 1..5 becomes 5, 3.6 in
  // whole numbers becomes 4, and NaN falls back to the minimum instead of being stored.
  for (const Case& c : cases) {
    auto& s = world().createObject("S").addComponent<Slider>();
    s.minValue = c.min;
    s.maxValue = c.max;
    s.wholeNumbers = c.whole;
    s.setValue(c.set);
    EXPECT_FLOAT_EQ(s.value(), c.expect) << c.min << ".." << c.max << " set " << c.set;
  }

  auto& s = world().createObject("Sensitivity").addComponent<Slider>();
  s.minValue = 1;
  s.maxValue = 5;
  s.wholeNumbers = true;
  s.onValueChanged = {bind("Sensitivity")};  // no "arg": the slider's value is passed
  float heard = 0;
  s.addListener([&](float v) { heard = v; });
  s.setValue(4);
  s.setValue(4.2f);  // rounds to 4: no change, no call
  // Moves the value without telling anyone, so 2 must be missing from the recorded levels below.
  s.setValueWithoutNotify(2);
  EXPECT_FLOAT_EQ(s.value(), 2);
  // Cut to 5, and 5 is what gets reported. The calls are therefore 4 and 5 only, and the
  // normalized value is (5 - 1) / (5 - 1) = 1.
  s.setValue(7);
  EXPECT_EQ(menu.levels, (std::vector<float>{4, 5}));
  EXPECT_FLOAT_EQ(heard, 5);
  EXPECT_FLOAT_EQ(s.normalizedValue(), 1);
  s.interactable = false;
  EXPECT_FALSE(s.drag(3)) << "a user cannot drag a slider that is not interactable";
  EXPECT_FLOAT_EQ(s.value(), 5);
}

TEST_F(InterfaceTest, AnInputFieldPassesItsTextOrItselfWhenEditingEnds) {
  auto& f = world().createObject("ServerIP").addComponent<InputField>();
  // One event feeds both operations: Say takes a string and gets the text, SetServerIP takes a
  // field pointer and gets the sender.
  f.onEndEdit = {bind("Say"), bind("SetServerIP")};
  f.characterLimit = 4;
  // Seven characters, but 13 bytes in UTF-8. The limit of 4 keeps four letters, which take 8
  // bytes; counting bytes would leave only two.
  EXPECT_TRUE(f.submit("Привет!"));
  EXPECT_EQ(f.text, "Прив") << "the limit counts characters, not bytes";
  EXPECT_EQ(menu.said, "Прив");
  EXPECT_EQ(menu.field, &f);
  // A refused submit must leave the earlier text as it was.
  f.interactable = false;
  EXPECT_FALSE(f.submit("nope"));
  EXPECT_EQ(f.text, "Прив");
  EXPECT_EQ(warnings(), 0u);
}

TEST_F(InterfaceTest, RectanglesFollowTheirAnchorsPivotAndParent) {
  world().gui().setScreenSize(800, 600);
  GameObject& canvas = world().createObject("Canvas");
  canvas.addComponent<Canvas>();
  canvas.addComponent<RectTransform>().sizeDelta = {1, 1};  // a canvas covers the screen anyway

  // A centred 200 x 100 panel, then a card anchored to its lower-left corner by its centre.
  GameObject& panel = world().createObject("Panel");
  panel.transform().setParent(&canvas.transform());
  auto& p = panel.addComponent<RectTransform>();
  p.sizeDelta = {200, 100};
  // Centred on the screen: (800 - 200) / 2 = 300 and (600 - 100) / 2 = 250. The top-left version
  // is equal only because the panel is centred vertically.
  EXPECT_EQ(p.screenRectBottomLeft(), Rect(300, 250, 200, 100));
  EXPECT_EQ(p.screenRect(), Rect(300, 250, 200, 100));
  // The local rectangle is measured from the pivot, here the middle, so it starts at minus half
  // the size.
  EXPECT_EQ(p.rect(), Rect(-100, -50, 200, 100));

  GameObject& card = world().createObject("Card");
  card.transform().setParent(&panel.transform());
  auto& c = card.addComponent<RectTransform>();
  c.anchorMin = c.anchorMax = {0, 0};
  c.sizeDelta = {40, 20};
  // Places the card's centre. Taking off half of 40 x 20 gives (167.5, -5) in the panel, and
  // adding the panel's corner (300, 250) gives (467.5, 245) on the screen. A child may stick out
  // of its parent, as the -5 shows.
  c.anchoredPosition = {187.5f, 5};
  EXPECT_EQ(c.rectInParent(), Rect(167.5f, -5, 40, 20));
  EXPECT_EQ(c.screenRectBottomLeft(), Rect(467.5f, 245, 40, 20));
  EXPECT_EQ(c.screenRect(), Rect(467.5f, 600 - 245 - 20, 40, 20)) << "top-left origin";

  // Stretched anchors: the size is the anchored span plus sizeDelta; setting it keeps anchors.
  GameObject& bar = world().createObject("Bar");
  bar.transform().setParent(&panel.transform());
  auto& b = bar.addComponent<RectTransform>();
  b.anchorMin = {0, 0};
  b.anchorMax = {1, 1};
  // The anchors span the whole 200 x 100 panel, so the size is 200 - 20 = 180 by 100 - 20 = 80.
  b.sizeDelta = {-20, -20};
  EXPECT_EQ(b.size(), Vector2(180, 80));
  // Works backwards through sizeDelta: 525 - 200 = 325. The bar stays stretched and would still
  // follow its parent's width.
  b.setWidth(525);
  EXPECT_EQ(b.size(), Vector2(525, 80));
  EXPECT_EQ(b.anchorMax, Vector2(1, 1));
  EXPECT_FLOAT_EQ(b.sizeDelta.x, 325);
}

// An inventory slot that takes drops and notices the pointer.
struct Slot : Component, PointerHandler {
  // Records calls in order, so a test can check the sequence as well as the number.
  std::vector<std::string> seen;
  Ref<GameObject> dropped;
  void onPointerEnter(PointerEventData&) override { seen.push_back("enter"); }
  void onPointerExit(PointerEventData&) override { seen.push_back("exit"); }
  void onDrop(PointerEventData& e) override {
    seen.push_back("drop");
    dropped = e.pointerDrag;
  }
};

TEST_F(InterfaceTest, PointerEventsReachTheNearestHandlerUpTheHierarchy) {
  GameObject& slot = world().createObject("Slot");
  auto& handler = slot.addComponent<Slot>();
  GameObject& icon = world().createObject("Icon");
  icon.transform().setParent(&slot.transform());
  GameObject& dragged = world().createObject("Dragged");

  // The result is the object whose handler took the event, not the one it was raised on, and null
  // when no enabled handler is found on the way up.
  EXPECT_EQ(raisePointerEvent(icon, PointerEvent::Enter), &slot) << "the icon has no handler; its slot does";
  PointerEventData drop;
  drop.pointerDrag = &dragged;
  EXPECT_EQ(raisePointerEvent(slot, PointerEvent::Drop, drop), &slot);
  EXPECT_EQ(raisePointerEvent(slot, PointerEvent::Exit), &slot);
  EXPECT_EQ(handler.seen, (std::vector<std::string>{"enter", "drop", "exit"}));
  EXPECT_EQ(handler.dropped.get(), &dragged);
  // A disabled handler is passed over, and the slot has no parent to try next.
  handler.setEnabled(false);
  EXPECT_EQ(raisePointerEvent(icon, PointerEvent::Enter), nullptr);

  // Scene files bind the events with an event trigger.
  auto& trigger = world().createObject("Card").addComponent<EventTrigger>();
  // Only entering is bound, so the exit raised below must not add a second call.
  trigger.enterBindings = {bind("Resume")};
  raisePointerEvent(trigger.gameObject(), PointerEvent::Enter);
  raisePointerEvent(trigger.gameObject(), PointerEvent::Exit);
  EXPECT_EQ(menu.resumed, 1);
}

TEST_F(InterfaceTest, APressClicksTheTopmostButtonUnderItUnlessSomethingCoversIt) {
  world().gui().setScreenSize(800, 600);
  auto& play = control<Button>("Play", {100, 100, 200, 50});
  play.onClick = {bind("Resume")};
  play.gameObject().addComponent<Image>();  // the button's own picture is its hit area
  auto& label = control<Text>("Label", {100, 100, 200, 50}, &play.gameObject());
  label.text = "Play";
  label.raycastTarget = false;  // a label over a button lets presses through

  // The button spans 100 to 150 from the bottom, which is 450 to 500 from the top; y = 480 lies
  // inside it.
  Vector2 inside{150, 600 - 120};  // top-left pixels
  world().system<InterfaceSystem>().pressAt(inside);
  frames();
  EXPECT_EQ(menu.resumed, 1);
  ASSERT_EQ(world().system<InterfaceSystem>().lastClicks().size(), 1u);

  // The same point again, this time through Input, to show that both routes end in the same click.
  world().input().setMousePosition(inside);  // a real pointer press
  world().input().pressMouseButton(0);
  frames();
  EXPECT_EQ(menu.resumed, 2);

  world().system<InterfaceSystem>().pressAt({5, 5});  // nothing there
  frames();
  EXPECT_EQ(menu.resumed, 2);

  // The cover has no button of its own. It still swallows the press, because the topmost raycast
  // target decides and the search does not go on to what lies beneath.
  auto& cover = control<Image>("Cover", {0, 0, 800, 600});  // a full-screen picture on top
  world().system<InterfaceSystem>().pressAt(inside);
  frames();
  EXPECT_EQ(menu.resumed, 2);
  cover.raycastTarget = false;
  world().system<InterfaceSystem>().pressAt(inside);
  frames();
  EXPECT_EQ(menu.resumed, 3);

  // The frame lists what is drawn, with top-left rectangles.
  const InterfaceFrame& f = world().system<InterfaceSystem>().lastFrame();
  ASSERT_NE(f.find("Label"), nullptr);
  EXPECT_EQ(f.find("Label")->text, "Play");
  // The label's (100, 100) counts from the button's corner, itself at (100, 100), which gives
  // (200, 200) from the lower left and y = 350 from the top.
  EXPECT_EQ(f.find("Label")->rect, Rect(200, 600 - 200 - 50, 200, 50)) << "inside its parent button";
  EXPECT_EQ(f.find("Cover")->kind, InterfaceDrawKind::Image);
  EXPECT_FALSE(f.blur);
  // The component asks for the blur, and the frame has to be built again before the flag shows it.
  world().createObject("Camera").addComponent<BlurSource>();
  frames();
  EXPECT_TRUE(world().system<InterfaceSystem>().lastFrame().blur);
}

TEST_F(InterfaceTest, InterfaceComponentsAreRegisteredForSceneFiles) {
  // Scene files refer to types and fields by these strings, so renaming one in code without
  // keeping its registered name would break them.
  struct Case {
    const char* type;
    const char* field;
  } cases[] = {{"Text", "text"},          {"Text", "color"},           {"Image", "fillAmount"},
               {"Image", "raycastTarget"}, {"RawImage", "texture"},     {"Slider", "value"},
               {"Slider", "onValueChanged"}, {"InputField", "onEndEdit"}, {"Button", "onClick"},
               {"RectTransform", "anchoredPosition"}, {"EventTrigger", "onDrop"}, {"Canvas", "sortingOrder"}};
  for (const Case& c : cases) {
    const TypeInfo* t = TypeRegistry::instance().byName(c.type);
    ASSERT_NE(t, nullptr) << c.type;
    void* owner = nullptr;
    // The lookup is given no object, so it tests the registration alone and needs no instance of
    // the type.
    EXPECT_NE(t->findField(c.field, nullptr, owner), nullptr) << c.type << "." << c.field;
  }
  // A fill amount written out of range reads clamped.
  auto& img = world().createObject("Bar").addComponent<Image>();
  img.setFillAmount(1.5f);
  EXPECT_FLOAT_EQ(img.fillAmount(), 1.0f);
}

}  // namespace
}  // namespace engine

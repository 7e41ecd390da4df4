// The on-screen control kit: sticks, the look pad and buttons, operated by touches and the
// pointer, and the game pad's part of the one input mapping.
#include "platform/input/OnScreenControls.h"

#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Gui.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

// Places controls in a test world, feeds touches and pointer presses into its Input, runs frames,
// and reads back the axes and button names a game would read. Input is the shared state: a control
// writes virtual values in one frame and readers see them once a later frame has latched them, so
// checks follow a run of frames. A button claims its name when it is enabled, so tests that read a
// button by name set the name first and then switch the object off and on. The PadMapping tests
// need no world; they fill a bare Input and call latch themselves.
class OnScreenControlsTest : public testing_support::WorldTest {
 protected:
  // Sets the rectangle and anchor after the component has been added, so the component does not
  // have them, or any name a test gives it later, at the moment it is first enabled.
  template <class C>
  C& control(Rect rect, Vector2 anchor = {0, 0}) {
    GameObject& o = world().createObject("Control");
    C& c = o.addComponent<C>();
    c.rect = rect;
    c.anchor = anchor;
    return c;
  }
  Input& in() { return world().input(); }
  /// Runs frames until what the control set at `n` frames is latched and read.
  void after(int n = 1) { frames(n + 1); }
};

TEST_F(OnScreenControlsTest, AStickGivesTheFingersOffsetFromItsCentreCutToOneAndZeroWhenLetGo) {
  OnScreenStick& stick = control<OnScreenStick>({100, 600, 300, 300});  // centre (250, 750)
  stick.radius = 100;
  frames(1);
  EXPECT_TRUE(in().isVirtualAxisRegistered("Horizontal"));
  // The finger lands 50 pixels right of the centre; 50 / radius 100 gives the 0.5 expected below.
  in().beginTouch(3, {300, 750});
  after();
  EXPECT_FLOAT_EQ(in().getAxis("Horizontal"), 0.5f);
  EXPECT_FLOAT_EQ(in().getAxis("Vertical"), 0.0f);
  // 200 pixels above the centre would be 200 / 100 = 2 before the cut.
  in().moveTouch(3, {250, 550});  // above the area: up is positive, the length is cut to 1
  after();
  EXPECT_FLOAT_EQ(in().getAxis("Vertical"), 1.0f);
  EXPECT_TRUE(stick.isPressed()) << "the finger still belongs to the stick outside its area";
  in().endTouch(3);
  after(2);
  EXPECT_FLOAT_EQ(in().getAxis("Vertical"), 0.0f);
  EXPECT_FALSE(stick.isPressed());
}

TEST_F(OnScreenControlsTest, AFingerOutsideAControlOrOwnedByAnotherDoesNotOperateIt) {
  OnScreenStick& stick = control<OnScreenStick>({0, 0, 200, 200});
  // With anchor (1, 1) the offsets count from the bottom right corner: x runs from 1920 - 200 =
  // 1720 to 1920, and y from 1080 - 200 = 880 to 1080.
  OnScreenButton& jump = control<OnScreenButton>({-200, -200, 200, 200}, {1, 1});
  jump.buttonName = "Jump";
  jump.gameObject().setActive(false);
  jump.gameObject().setActive(true);  // registers on enable
  frames(1);
  in().beginTouch(1, {1000, 500});  // on neither
  after();
  EXPECT_FALSE(stick.isPressed());
  EXPECT_FALSE(jump.isPressed());
  in().beginTouch(2, {1800, 1000});  // the button, anchored at the bottom right of 1920 x 1080
  after();
  EXPECT_TRUE(jump.isPressed());
  EXPECT_TRUE(in().getButton("Jump"));
  in().moveTouch(2, {100, 100});  // slides over the stick: still the button's
  after();
  EXPECT_FALSE(stick.isPressed());
  EXPECT_TRUE(in().getButton("Jump"));
}

TEST_F(OnScreenControlsTest, TheLookPadGivesThisFramesMotionOnly) {
  control<OnScreenLookPad>({1000, 0, 900, 800});
  frames(1);
  in().beginTouch(5, {1200, 400});
  after();
  // 30 pixels right and 20 up give 3 and 2 below, a tenth of a unit per pixel. Screen y grows
  // downwards, so the sign is turned round for looking up.
  in().moveTouch(5, {1230, 380});
  // Ends on the one frame in which this motion can be read; the single further frame below already
  // reads zero.
  after();
  EXPECT_FLOAT_EQ(in().getAxis("Mouse X touch"), 3.0f);
  EXPECT_FLOAT_EQ(in().getAxis("Mouse Y touch"), 2.0f) << "moving up looks up";
  frames(1);
  EXPECT_FLOAT_EQ(in().getAxis("Mouse X touch"), 0.0f) << "a resting finger does not turn";
}

// A tap may begin and end between two frames. It must still reach the game as exactly one press,
// neither lost nor repeated.
TEST_F(OnScreenControlsTest, ButtonsWorkWithTouchesAndWithThePointerAndATapIsOnePress) {
  OnScreenButton& use = control<OnScreenButton>({0, 0, 100, 100});
  use.buttonName = "Fire3";
  use.gameObject().setActive(false);
  use.gameObject().setActive(true);
  frames(1);
  struct Case {
    const char* what;
    std::function<void(Input&)> tap;
  };
  // Both taps are complete before a frame runs. The finger is lifted at once, and nothing here
  // releases the pointer button, yet both must end with the name up.
  const Case cases[] = {
      {"finger", [](Input& i) { i.beginTouch(9, {50, 50}); i.endTouch(9); }},
      {"pointer", [](Input& i) { i.setMousePosition({50, 50}); i.pressMouseButton(0); }},
  };
  for (const Case& k : cases) {
    k.tap(in());
    // Each frame adds 0 or 1. One down in six frames proves a single press, while the number of
    // frames it stays held is left open as long as there is at least one.
    int downs = 0, held = 0;
    for (int f = 0; f < 6; ++f) {
      frames(1);
      downs += in().getButtonDown("Fire3");
      held += in().getButton("Fire3");
    }
    EXPECT_EQ(downs, 1) << k.what;
    EXPECT_GE(held, 1) << k.what;
    EXPECT_FALSE(in().getButton("Fire3")) << k.what;
  }
  // The pointer still rests at (50, 50) from the last case, inside the button, so its position is
  // no reason for the press to be ignored.
  use.acceptsPointer = false;
  in().pressMouseButton(0);
  after(2);
  EXPECT_FALSE(use.isPressed());
}

TEST_F(OnScreenControlsTest, NamesAreRegisteredWhileEnabledAndOnlyTheirOwnerTakesThemAway) {
  OnScreenButton& first = control<OnScreenButton>({0, 0, 10, 10});
  first.buttonName = "Inventory";
  first.gameObject().setActive(false);
  first.gameObject().setActive(true);
  OnScreenButton& second = control<OnScreenButton>({20, 0, 10, 10});
  second.buttonName = "Inventory";
  second.gameObject().setActive(false);
  second.gameObject().setActive(true);
  EXPECT_TRUE(in().isVirtualButtonRegistered("Inventory"));
  // The order matters: the second button goes first, while the first still holds the name. A
  // control that removed the name without checking ownership would fail here.
  second.setEnabled(false);
  EXPECT_TRUE(in().isVirtualButtonRegistered("Inventory")) << "the second never owned the name";
  first.setEnabled(false);
  EXPECT_FALSE(in().isVirtualButtonRegistered("Inventory"));
}

TEST_F(OnScreenControlsTest, ControlsDrawLightlyAndALookPadOrAnInvisibleControlNotAtAllYetAllAct) {
  OnScreenButton& use = control<OnScreenButton>({0, 0, 100, 100});
  use.buttonName = "Fire3";
  use.label = "Use";
  OnScreenLookPad& pad = control<OnScreenLookPad>({200, 0, 400, 400});
  OnScreenButton& hidden = control<OnScreenButton>({700, 0, 100, 100});
  hidden.buttonName = "Jump";
  hidden.opacity = 0;
  hidden.gameObject().setActive(false);  // names are registered when a control is enabled
  hidden.gameObject().setActive(true);
  frames(1);
  std::vector<GuiRecord> boxes;
  // Looks only at boxes from the last drawing pass; the pad and the hidden button must add none.
  for (const GuiRecord& r : world().gui().lastPass())
    if (r.kind == GuiKind::Box) boxes.push_back(r);
  ASSERT_EQ(boxes.size(), 1u) << "only the visible button draws";
  EXPECT_EQ(boxes[0].rect, Rect(0, 0, 100, 100));
  EXPECT_FLOAT_EQ(boxes[0].tint.a, 0.35f);
  EXPECT_FLOAT_EQ(world().gui().color.a, 1.0f) << "the tint does not leak into what draws next";
  EXPECT_FLOAT_EQ(pad.opacity, 0.0f);

  in().beginTouch(1, {750, 50});
  after();
  EXPECT_TRUE(in().getButton("Jump")) << "an invisible control still acts";
}

TEST_F(OnScreenControlsTest, AFaintBoxCanKeepAReadableLabel) {
  // A negative labelOpacity makes the label follow the box, as in the first row, and a value above
  // 1 is cut to 1, as in the last.
  struct Case {
    float opacity, labelOpacity, box, label;
  } cases[] = {{0.35f, -1, 0.35f, 0.35f}, {0.25f, 0.7f, 0.25f, 0.7f}, {0.8f, 0.3f, 0.8f, 0.3f}, {0.5f, 2, 0.5f, 1}};
  OnScreenButton& use = control<OnScreenButton>({0, 0, 100, 100});
  use.buttonName = "Fire3";
  use.label = "Use";
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "opacity " << c.opacity << ", label " << c.labelOpacity);
    use.opacity = c.opacity;
    use.labelOpacity = c.labelOpacity;
    frames(1);
    const GuiRecord* box = world().gui().find(GuiKind::Box, "Use");
    ASSERT_TRUE(box);
    // What is seen is the tint's alpha times the part's own alpha. Only the products are fixed
    // here, so the split between the factors may change: opacity 0.25 with label 0.7 must come out
    // as 0.25 and 0.7.
    EXPECT_NEAR(box->tint.a * box->backgroundColor.a, c.box, 1e-5f) << "the box";
    EXPECT_NEAR(box->tint.a * box->contentColor.a, c.label, 1e-5f) << "the label";
    EXPECT_FLOAT_EQ(world().gui().backgroundColor.a, 1.0f) << "the tints do not leak into what draws next";
    EXPECT_FLOAT_EQ(world().gui().contentColor.a, 1.0f);
  }
}

TEST_F(OnScreenControlsTest, ADisabledStickLetsGoOfItsAxes) {
  OnScreenStick& stick = control<OnScreenStick>({0, 0, 200, 200});
  frames(1);
  in().beginTouch(1, {190, 100});
  after();
  ASSERT_GT(in().getAxis("Horizontal"), 0.5f);
  // The finger is never lifted, so the axis can return to zero only because the stick was
  // disabled.
  stick.setEnabled(false);
  frames(2);
  EXPECT_FLOAT_EQ(in().getAxis("Horizontal"), 0.0f);
}

// ---- the game pad in the one mapping -------------------------------------------------------

TEST(PadMapping, SticksAndButtonsReachTheGamesNames) {
  Input in;
  in.setPadAxis(PadAxis::LeftX, 0.6f);
  in.setPadAxis(PadAxis::LeftY, 0.1f);  // inside the dead zone
  in.setPadAxis(PadAxis::RightX, 1.0f);
  in.setPadButton(PadButton::South, true);
  in.setPadAxis(PadAxis::RightTrigger, 0.8f);
  // Latching turns the raw pad state into what the getters return. The argument is the frame time
  // in seconds, which scales the look stick: 90 * 0.02 = 1.8.
  in.latch(0.02f);
  EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), 0.6f);
  EXPECT_FLOAT_EQ(in.getAxis("Vertical"), 0.0f);
  EXPECT_FLOAT_EQ(in.getAxis("Mouse X touch"), 90.0f * 0.02f) << "look sticks turn per second";
  EXPECT_TRUE(in.getButtonDown("Jump"));
  EXPECT_TRUE(in.getButton("Shoot")) << "a trigger past half way";
  in.setPadAxis(PadAxis::RightTrigger, 0.3f);
  in.setKey(KeyCode::A, true);  // the keys win over the stick
  // The left stick still stands at 0.6, yet A gives the full -1: the key replaces the stick value
  // and is not added to it.
  in.latch(0.0f);
  EXPECT_FALSE(in.getButton("Shoot"));
  EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), -1.0f);
  // South was never released, so it is the reset that lets go of Jump.
  in.resetPad();
  in.setKey(KeyCode::A, false);
  in.latch(0.0f);
  EXPECT_FALSE(in.getButton("Jump"));
  EXPECT_FLOAT_EQ(in.getAxis("Mouse X touch"), 0.0f);
  EXPECT_FLOAT_EQ(in.padAxis(PadAxis::LeftX), 0.0f);
}

TEST(PadMapping, OnlyALockedPointerTurnsTheLookAxes) {
  Input in;
  // The first latch sets the position that the next one measures from: 150 - 100 = 50 pixels, read
  // as 5.
  in.setMousePosition({100, 100});
  in.latch();
  in.setMousePosition({150, 80});  // a free pointer dragging a stick
  in.latch();
  EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), 5.0f);
  EXPECT_FLOAT_EQ(in.getAxis("Mouse X touch"), 0.0f);
  // Relative motion is what reaches the look axes: 20 gives 2, and -10, which is upwards, gives 1.
  in.addMouseDelta({20, -10});  // a locked pointer
  in.latch();
  EXPECT_FLOAT_EQ(in.getAxis("Mouse X touch"), 2.0f);
  EXPECT_FLOAT_EQ(in.getAxis("Mouse Y touch"), 1.0f);
}

TEST(PadMapping, EveryNameTheGameReadsIsKnownWithoutAnyControlOnScreen) {
  Input in;
  // Lists the names a bare Input knows, so that reading one does not depend on a control having
  // registered it.
  const auto axes = in.knownAxisNames();
  const auto buttons = in.knownButtonNames();
  for (const char* a : {"Horizontal", "Vertical", "Mouse X touch", "Mouse Y touch"})
    EXPECT_NE(std::find(axes.begin(), axes.end(), a), axes.end()) << a;
  for (const char* b : {"Jump", "Fire3", "Shoot", "Zoom", "Inventory"})
    EXPECT_NE(std::find(buttons.begin(), buttons.end(), b), buttons.end()) << b;
}

}  // namespace
}  // namespace engine

/*
 * Plays device events into Input and checks what a game would read back. Setters for keys,
 * buttons, axes and touches only queue their change; latch() publishes it, and the getters answer
 * from the published state until the next latch. Most tests therefore repeat the same cycle of
 * events, latch and read. The time given to latch() drives the smoothing of keyboard axes, while
 * presses and touches shorter than a frame are spread over several latches so that none is missed.
 */
#include "platform/input/Input.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

// ---- held / down / up across latches, for every kind of button source ----------------------

// Events before a latch: '+' held, '-' released, 'p' pressed (down one frame, up the next).
// Expected after the latch: letters H (held), D (down this frame), U (up this frame).
struct Frame {
  // Applied left to right before one latch, so "+-" and "-+" are different cases.
  std::string events;
  std::string expected;
};
struct ButtonCase {
  const char* name;
  std::vector<Frame> frames;
};

// At most one change is published per latch and the rest waits. With "+-" the first latch gives HD
// and the next, without new events, gives U. With "-+" on a held button the release shows first as
// U, and the new press follows as HD one frame later.
const ButtonCase kButtonCases[] = {
    {"held until released", {{"+", "HD"}, {"", "H"}, {"-", "U"}, {"", ""}}},
    {"press lasts exactly one frame", {{"p", "HD"}, {"", "U"}, {"", ""}}},
    {"press and release between two frames is not lost", {{"+-", "HD"}, {"", "U"}, {"", ""}}},
    {"setting held again changes nothing", {{"++", "HD"}, {"+", "H"}, {"", "H"}}},
    {"release and press again between frames", {{"+", "HD"}, {"-+", "U"}, {"", "HD"}, {"", "H"}}},
    {"release without press reads nothing", {{"-", ""}, {"", ""}}},
};

// One button source of Input: how to drive it and how to read it.
struct Source {
  const char* name;
  // Needed only by the virtual button, which must be registered before it can be driven; the other
  // sources pass a function that does nothing.
  std::function<void(Input&)> setup;
  std::function<void(Input&, bool)> set;
  std::function<void(Input&)> press;
  // Returns the state in the same letters as Frame::expected, so one table of cases serves every
  // source.
  std::function<std::string(const Input&)> read;
};

// Letters come in the order H, D, U; the expected strings must keep to it, since they are compared
// as text.
std::string letters(bool held, bool down, bool up) {
  return std::string(held ? "H" : "") + (down ? "D" : "") + (up ? "U" : "");
}

// Jump is driven through the Space key without any setup, so it relies on a binding that Input has
// from the start. Zoom is driven directly by its button name. Shoot exists only as a virtual
// button but is read through the ordinary getButton calls.
std::vector<Source> sources() {
  auto none = [](Input&) {};
  return {
      {"key", none, [](Input& in, bool h) { in.setKey(KeyCode::R, h); }, [](Input& in) { in.pressKey(KeyCode::R); },
       [](const Input& in) { return letters(in.getKey(KeyCode::R), in.getKeyDown(KeyCode::R), in.getKeyUp(KeyCode::R)); }},
      {"mouse button", none, [](Input& in, bool h) { in.setMouseButton(1, h); },
       [](Input& in) { in.pressMouseButton(1); },
       [](const Input& in) { return letters(in.getMouseButton(1), in.getMouseButtonDown(1), in.getMouseButtonUp(1)); }},
      {"named button from its key", none, [](Input& in, bool h) { in.setKey(KeyCode::Space, h); },
       [](Input& in) { in.pressKey(KeyCode::Space); },
       [](const Input& in) { return letters(in.getButton("Jump"), in.getButtonDown("Jump"), in.getButtonUp("Jump")); }},
      {"pad button", none, [](Input& in, bool h) { in.setPadButton(PadButton::South, h); },
       [](Input& in) { in.pressPadButton(PadButton::South); },
       [](const Input& in) {
         return letters(in.getPadButton(PadButton::South), in.getPadButtonDown(PadButton::South),
                        in.getPadButtonUp(PadButton::South));
       }},
      {"named button override", none, [](Input& in, bool h) { in.setButton("Zoom", h); },
       [](Input& in) { in.pressButton("Zoom"); },
       [](const Input& in) { return letters(in.getButton("Zoom"), in.getButtonDown("Zoom"), in.getButtonUp("Zoom")); }},
      {"virtual button read through getButton", [](Input& in) { in.registerVirtualButton("Shoot"); },
       [](Input& in, bool h) { h ? in.setVirtualButtonDown("Shoot") : in.setVirtualButtonUp("Shoot"); },
       [](Input& in) { in.pressVirtualButton("Shoot"); },
       [](const Input& in) { return letters(in.getButton("Shoot"), in.getButtonDown("Shoot"), in.getButtonUp("Shoot")); }},
  };
}

TEST(Input, ButtonStateChangesOnlyAtLatchAndEveryPressIsSeen) {
  for (const Source& source : sources()) {
    for (const ButtonCase& c : kButtonCases) {
      // A fresh Input for each pair of source and case, so no held state or pending edge carries
      // over.
      Input in;
      source.setup(in);
      for (std::size_t f = 0; f < c.frames.size(); ++f) {
        // Read before the events so that a change leaking through ahead of the latch is caught in
        // every frame, not just the first.
        std::string before = source.read(in);
        for (char e : c.frames[f].events) {
          if (e == 'p') source.press(in);
          else source.set(in, e == '+');
        }
        EXPECT_EQ(source.read(in), before) << "events must wait for the latch";
        in.latch();
        EXPECT_EQ(source.read(in), c.frames[f].expected)
            << source.name << ", " << c.name << ", frame " << f;
      }
    }
  }
}

TEST(Input, AnyKeyDownAndNamedButtonsCombineTheirSources) {
  Input in;
  // Jump now has two sources, the Space key and the on-screen button.
  in.registerVirtualButton("Jump");
  in.setKey(KeyCode::Space, true);
  in.latch();
  EXPECT_TRUE(in.anyKeyDown());
  EXPECT_TRUE(in.getButtonDown("Jump"));
  in.setVirtualButtonDown("Jump");  // the key is still held; the on-screen press is a new press
  in.latch();
  // The on-screen press counts for Jump but not as a key, and the Space press is a frame old.
  // anyKey stays true because Space is still down.
  EXPECT_FALSE(in.anyKeyDown());
  EXPECT_TRUE(in.anyKey());
  EXPECT_TRUE(in.getButtonDown("Jump"));
  in.setKey(KeyCode::Space, false);
  in.latch();
  EXPECT_TRUE(in.getButton("Jump")) << "still held on screen";
  // Unknown names and mouse buttons out of range, including a negative one, read as not pressed.
  EXPECT_FALSE(in.getButton("NoSuchButton"));
  EXPECT_FALSE(in.getMouseButton(7));
  EXPECT_FALSE(in.getMouseButtonDown(-1));
}

TEST(Input, AnyKeyFollowsEveryHeldKeyThroughIdleFrames) {
  Input in;
  in.setKey(KeyCode::A, true);
  in.setMouseButton(0, true);
  in.latch();
  EXPECT_TRUE(in.anyKeyDown());
  // What is held must survive latches that have no events to process, while the down edge must
  // not.
  for (int f = 0; f < 5; ++f) in.latch();  // held and idle: nothing left to latch
  EXPECT_TRUE(in.anyKey());
  EXPECT_FALSE(in.anyKeyDown());
  in.setKey(KeyCode::A, false);
  in.latch();
  EXPECT_TRUE(in.getKeyUp(KeyCode::A));
  EXPECT_TRUE(in.anyKey()) << "the mouse button is still held";
  // pressKey queues both the press and its release. The latch below shows the press; the one after
  // shows the release, together with that of the mouse button, leaving nothing held.
  in.pressKey(KeyCode::A);
  in.latch();
  EXPECT_TRUE(in.anyKeyDown());
  in.setMouseButton(0, false);
  in.latch();
  EXPECT_TRUE(in.getMouseButtonUp(0));
  EXPECT_TRUE(in.getKeyUp(KeyCode::A)) << "the press ends";
  EXPECT_FALSE(in.anyKey());
  in.latch();
  EXPECT_FALSE(in.getKeyUp(KeyCode::A) || in.getMouseButtonUp(0)) << "edges last one frame";
}

// ---- axes ----------------------------------------------------------------------------------

TEST(Input, AxesAtRestAnswerEverySourceAgain) {
  struct Source {
    const char* name;
    const char* axis;
    std::function<void(Input&)> start, stop;
    float value;  // at the latch after `start`, dt 0.1
  };
  // The key ramps at 3 per second, so 0.1 s gives 0.3, while the stick is passed on unsmoothed.
  // Pointer and wheel motion are scaled by 0.1: 30 gives 3.0 and -2 gives -0.2. Those two have
  // nothing to stop, since a latch uses their motion up.
  const Source sources[] = {
      {"key", "Horizontal", [](Input& in) { in.setKey(KeyCode::D, true); },
       [](Input& in) { in.setKey(KeyCode::D, false); }, 0.3f},
      {"pad stick", "Horizontal", [](Input& in) { in.setPadAxis(PadAxis::LeftX, -0.5f); },
       [](Input& in) { in.setPadAxis(PadAxis::LeftX, 0.0f); }, -0.5f},
      {"pointer", "Mouse X", [](Input& in) { in.addMouseDelta({30, 0}); },
       [](Input&) {}, 3.0f},
      {"wheel", "Mouse ScrollWheel", [](Input& in) { in.addScroll(-2.0f); }, [](Input&) {}, -0.2f},
  };
  // One Input serves all sources in turn, so each must answer after the axes have been idle and
  // must return to exactly zero before the next begins.
  Input in;
  for (const Source& s : sources) {
    SCOPED_TRACE(s.name);
    for (int f = 0; f < 3; ++f) in.latch(0.1f);  // everything at rest
    EXPECT_EQ(in.getAxis(s.axis), 0.0f);
    s.start(in);
    in.latch(0.1f);
    EXPECT_NEAR(in.getAxis(s.axis), s.value, 1e-5f);
    s.stop(in);
    for (int f = 0; f < 10; ++f) in.latch(0.1f);
    EXPECT_EQ(in.getAxis(s.axis), 0.0f) << "and back at rest";
  }
}


TEST(Input, KeyboardAxesFollowKeysWithSmoothingAndSnap) {
  Input in;
  struct Step {
    std::vector<std::pair<KeyCode, bool>> keys;
    float dt;
    float raw, smooth;
  };
  // Each step continues from the one before. The third adds 3 x 0.5 = 1.5 to 0.6 and is capped at
  // 1. Releasing takes 0.3 off, leaving 0.7. Pressing A drops that to 0 at once and then moves 0.3
  // the other way, to -0.3. With D added the raw value is 0, and gravity brings the last 0.3 back
  // to rest.
  const Step steps[] = {
      {{{KeyCode::D, true}}, 0.1f, 1.0f, 0.3f},                           // sensitivity 3/s
      {{}, 0.1f, 1.0f, 0.6f},
      {{{KeyCode::RightArrow, true}}, 0.5f, 1.0f, 1.0f},                  // two keys, one direction
      {{{KeyCode::D, false}, {KeyCode::RightArrow, false}}, 0.1f, 0.0f, 0.7f},  // gravity 3/s
      {{{KeyCode::A, true}}, 0.1f, -1.0f, -0.3f},                         // reversal snaps to 0 first
      {{{KeyCode::D, true}}, 0.1f, 0.0f, 0.0f},                           // opposite keys cancel
      {{}, 0.0f, 0.0f, 0.0f},                                             // dt 0: smoothed == raw
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    for (auto [k, held] : steps[i].keys) in.setKey(k, held);
    in.latch(steps[i].dt);
    // The raw value jumps with the keys, whatever dt is; only getAxis is smoothed.
    EXPECT_FLOAT_EQ(in.getAxisRaw("Horizontal"), steps[i].raw) << "step " << i;
    EXPECT_NEAR(in.getAxis("Horizontal"), steps[i].smooth, 1e-5f) << "step " << i;
  }
  in.setKey(KeyCode::W, true);
  // Without elapsed time there is no ramp, so the axis is at full value at once.
  in.latch(0.0f);
  EXPECT_FLOAT_EQ(in.getAxis("Vertical"), 1.0f);
}

TEST(Input, OverridesWinUntilClearedAndUnknownAxesReadZero) {
  Input in;
  in.setKey(KeyCode::D, true);
  // Set while D is held, so the two disagree and the result shows which one wins.
  in.setAxis("Horizontal", -0.25f);
  // An override also brings into being an axis that Input had no source for.
  in.setAxis("Made Up", 2.0f);
  EXPECT_EQ(in.getAxis("Made Up"), 0.0f) << "overrides wait for the latch";
  in.latch();
  EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), -0.25f);
  EXPECT_FLOAT_EQ(in.getAxisRaw("Horizontal"), -0.25f);
  EXPECT_FLOAT_EQ(in.getAxis("Made Up"), 2.0f);
  // D has been held all along, so once the override is gone the key answers again.
  in.clearAxis("Horizontal");
  in.latch();
  EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), 1.0f);
  EXPECT_FALSE(in.isAxisKnown("Nothing"));
  EXPECT_EQ(in.getAxis("Nothing"), 0.0f);
}

TEST(Input, PointerAndWheelAxesCountMotionSinceTheLastLatch) {
  Input in;
  in.setMousePosition({500, 400});  // first placement is not motion
  in.latch();
  EXPECT_EQ(in.getAxis("Mouse X"), 0.0f);
  EXPECT_EQ(in.mousePosition(), Vector2(500, 400));
  // Two moves of 5 and an extra delta of 2 add up to 12 across, scaled to 1.2. The position's y
  // falls from 400 to 380, and because y grows downwards the axis reads +2.0.
  in.setMousePosition({505, 390});
  in.setMousePosition({510, 380});
  in.addMouseDelta({2, 0});
  in.addScroll(1.0f);
  in.latch();
  EXPECT_FLOAT_EQ(in.getAxis("Mouse X"), 1.2f);
  EXPECT_FLOAT_EQ(in.getAxis("Mouse Y"), 2.0f) << "pointer moved up the screen";
  EXPECT_FLOAT_EQ(in.getAxisRaw("Mouse ScrollWheel"), 0.1f);
  in.latch();
  EXPECT_EQ(in.getAxis("Mouse X"), 0.0f);
  EXPECT_EQ(in.getAxisRaw("Mouse ScrollWheel"), 0.0f);
  // The relative delta of 2 fed the axis but did not move the pointer, so x is 510 and not 512.
  EXPECT_EQ(in.mousePosition(), Vector2(510, 380));
}

// ---- on-screen control kit ---------------------------------------------------------------

TEST(Input, VirtualAxesAreReadThroughGetAxisWhenTheDeviceIsSilent) {
  Input in;
  // Setting an axis before it is registered is refused, and a second registration returns false as
  // well.
  EXPECT_FALSE(in.setVirtualAxis("Mouse X touch", 0.5f)) << "unregistered";
  EXPECT_TRUE(in.registerVirtualAxis("Mouse X touch"));
  EXPECT_FALSE(in.registerVirtualAxis("Mouse X touch")) << "second registration";
  EXPECT_TRUE(in.registerVirtualAxis("Horizontal"));
  EXPECT_TRUE(in.isVirtualAxisRegistered("Horizontal"));
  EXPECT_TRUE(in.setVirtualAxis("Mouse X touch", 0.5f));
  EXPECT_TRUE(in.setVirtualAxis("Horizontal", -0.75f));
  EXPECT_EQ(in.virtualAxis("Mouse X touch"), 0.0f) << "values latch";
  in.latch();
  EXPECT_FLOAT_EQ(in.getAxis("Mouse X touch"), 0.5f);
  EXPECT_FLOAT_EQ(in.getAxisRaw("Mouse X touch"), 0.5f);
  EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), -0.75f) << "keyboard idle: the stick answers";
  in.setKey(KeyCode::D, true);
  in.latch();
  // The stick still holds -0.75, but the keyboard has priority while one of its keys is down.
  EXPECT_FLOAT_EQ(in.getAxis("Horizontal"), 1.0f) << "a key in use wins";
  EXPECT_TRUE(in.unregisterVirtualAxis("Mouse X touch"));
  // Unregistering works at once, without waiting for a latch.
  EXPECT_EQ(in.getAxis("Mouse X touch"), 0.0f);
  // The press is refused, and the latch that follows confirms that nothing was queued.
  EXPECT_FALSE(in.pressVirtualButton("Inventory")) << "unregistered button";
  in.latch();
  EXPECT_FALSE(in.getButtonDown("Inventory"));
}

// ---- touches -------------------------------------------------------------------------------

TEST(Input, TouchesReportEveryPhaseEvenForATapShorterThanAFrame) {
  Input in;
  in.beginTouch(3, {100, 200});
  in.beginTouch(7, {10, 10});
  in.moveTouch(7, {12, 10});
  // The whole tap happens before one latch. It is still reported as Began first and Ended a frame
  // later, so a reader that waits for either phase sees it.
  in.endTouch(7);  // tap inside one frame
  in.moveTouch(9, {0, 0});  // finger not down: ignored
  in.latch();
  ASSERT_EQ(in.touchCount(), 2);
  EXPECT_EQ(in.getTouch(0).fingerId, 3);
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Began);
  // The finger moved before its first latch, but the phase stays Began; the move only shows in the
  // position.
  EXPECT_EQ(in.getTouch(1).phase, TouchPhase::Began);
  EXPECT_EQ(in.getTouch(1).position, Vector2(12, 10));

  in.moveTouch(3, {110, 190});
  in.latch();
  ASSERT_EQ(in.touchCount(), 2);
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Moved);
  // Movement since the previous latch: from (100, 200) to (110, 190).
  EXPECT_EQ(in.getTouch(0).deltaPosition, Vector2(10, -10));
  EXPECT_EQ(in.getTouch(1).phase, TouchPhase::Ended);

  in.latch();
  // The ended touch was listed for one frame and is now dropped; finger 3 stays although it did
  // not move.
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(in.getTouch(0).deltaPosition, Vector2(0, 0));
  // getTouch takes an index, not a finger id. Index 5 is past the end and gives a touch with
  // finger id -1.
  EXPECT_EQ(in.getTouch(5).fingerId, -1);

  // A cancelled touch is also reported for one frame before it disappears.
  in.cancelTouch(3);
  in.latch();
  EXPECT_EQ(in.getTouch(0).phase, TouchPhase::Canceled);
  in.latch();
  EXPECT_EQ(in.touchCount(), 0);
}

// ---- key names -----------------------------------------------------------------------------

TEST(Input, KeyNamesRoundTripAndCommonSpellingsAreAccepted) {
  // The cast needs key codes to run from 0 without gaps. The round trip also proves that no two
  // keys share a name, since the second would come back as the first.
  for (std::size_t i = 0; i < kKeyCodeCount; ++i) {
    auto key = static_cast<KeyCode>(i);
    ASSERT_FALSE(keyCodeName(key).empty()) << i;
    EXPECT_EQ(keyCodeFromName(keyCodeName(key)), key) << keyCodeName(key);
  }
  // Letter case and spaces do not matter, and short forms such as "esc", "up" and "left ctrl" are
  // accepted. A bare digit means the Alpha key, so "7" is Alpha7. Empty or unknown names give no
  // key.
  const std::pair<const char*, std::optional<KeyCode>> spellings[] = {
      {"LeftShift", KeyCode::LeftShift}, {"left shift", KeyCode::LeftShift}, {"ESCAPE", KeyCode::Escape},
      {"esc", KeyCode::Escape},          {"space", KeyCode::Space},          {"up", KeyCode::UpArrow},
      {"left ctrl", KeyCode::LeftControl}, {"7", KeyCode::Alpha7},         {"mouse 0", KeyCode::Mouse0},
      {"F12", KeyCode::F12},             {"r", KeyCode::R},                  {"", std::nullopt},
      {"F13", std::nullopt},             {"left shoe", std::nullopt},
  };
  for (auto [name, key] : spellings) EXPECT_EQ(keyCodeFromName(name), key) << name;
  // Short spellings are for reading only; the name written out is the full one.
  EXPECT_EQ(keyCodeName(KeyCode::Alpha0), "Alpha0");
}

}  // namespace
}  // namespace engine

/*
 * Tests the immediate-mode Gui by running interface passes and looking at the records they leave.
 * Clicks, presses, scrolling and typed text are queued first and used up by the controls drawn in
 * the next pass. Results such as a pressed button, a toggled flag or a new scroll position come
 * back from the draw calls, and the test keeps them in its own variables. After the pass, find,
 * findAll and findButton look up what was recorded, and takeErrors returns the misuse that was
 * noticed.
 */
#include "platform/ui/Gui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace engine {
namespace {

// Runs one interface pass of `draw`, as the World does around the interface hooks.
void pass(Gui& gui, const std::function<void(Gui&)>& draw) {
  gui.beginPass();
  draw(gui);
  gui.endPass();
}

TEST(Gui, GroupsAndScrollViewsOffsetTheRecordedRectangles) {
  Gui gui;
  const int W = gui.screenWidth(), H = gui.screenHeight();
  Vector2 scroll{0, 35};
  pass(gui, [&](Gui& g) {
    // The numbers expected below need a 1920 by 1080 screen: 1920 / 2 - 400 = 560 and 1080 / 2 -
    // 200 = 340.
    g.beginGroup({static_cast<float>(W / 2 - 400), static_cast<float>(H / 2 - 200), 800, 400});
    g.button({50, 0, 300, 400}, GuiContent::picture("TeamA"));
    g.button({450, 0, 300, 400}, GuiContent::picture("TeamB"));
    g.beginGroup({100, 50, 200, 100});
    g.label({5, 5, 10, 10}, "nested");
    g.endGroup();
    // Opened after the inner group is closed, so it is offset by the outer group only. The content
    // is as high as the view, 10 * 35 = 350, so the requested 35 is reduced to 0.
    scroll = g.beginScrollView({0, 0, 450, 350}, scroll, {0, 0, 430, 10 * 35});
    g.label({20, 35, 200, 30}, "row 1");
    g.endScrollView();
    g.endGroup();
  });
  EXPECT_EQ(scroll, Vector2(0, 0)) << "content 350 high in a 350 view cannot scroll";
  ASSERT_NE(gui.find(GuiKind::BeginGroup, ""), nullptr);
  EXPECT_EQ(gui.find(GuiKind::BeginGroup, "")->rect, Rect(560, 340, 800, 400));
  EXPECT_EQ(gui.findButton("TeamA")->rect, Rect(610, 340, 300, 400));
  EXPECT_EQ(gui.findButton("TeamB")->rect, Rect(1010, 340, 300, 400));
  // Offsets of nested groups add up: 560 + 100 + 5 = 665 and 340 + 50 + 5 = 395. The clip below is
  // the inner group's own area and starts at 660, 390.
  EXPECT_EQ(gui.find(GuiKind::Label, "nested")->rect, Rect(665, 395, 10, 10));
  EXPECT_EQ(gui.find(GuiKind::Label, "nested")->clip, Rect(660, 390, 200, 100));
  EXPECT_EQ(gui.find(GuiKind::Label, "row 1")->rect, Rect(580, 375, 200, 30));

  // Twelve rows: the view can scroll by 12 * 35 - 350 = 70 pixels at most.
  const std::pair<Vector2, Vector2> scrolls[] = {
      {{0, 35}, {0, 35}}, {{0, 500}, {0, 70}}, {{-5, -1}, {0, 0}}, {{0, NAN}, {0, 0}}};
  // NaN compares false with every number, so a clamp made of plain comparisons could let it
  // through; it has to end up as 0.
  for (auto [asked, kept] : scrolls) {
    pass(gui, [&](Gui& g) {
      scroll = g.beginScrollView({100, 100, 450, 350}, asked, {0, 0, 430, 12 * 35});
      g.label({20, 35, 200, 30}, "row 1");
      g.endScrollView();
    });
    EXPECT_EQ(scroll, kept);
    // Scrolling moves content up: the row starts at 100 + 35 = 135, and with 500 asked and 70 kept
    // it lands at 65.
    EXPECT_EQ(gui.find(GuiKind::Label, "row 1")->rect, Rect(120, 135 - kept.y, 200, 30));
    EXPECT_EQ(gui.find(GuiKind::BeginScrollView, "")->scroll, kept);
  }
  // The point lies inside the view drawn in the next pass. The wheel amount is added to the
  // position the caller passes in, 35 + 20 = 55, which is below the limit of 70.
  gui.scrollAt({200, 200}, {0, 20});
  pass(gui, [&](Gui& g) {
    scroll = g.beginScrollView({100, 100, 450, 350}, {0, 35}, {0, 0, 430, 12 * 35});
    g.endScrollView();
  });
  EXPECT_EQ(scroll, Vector2(0, 55));
  EXPECT_TRUE(gui.takeErrors().empty());
}

TEST(Gui, ClickButtonResolvesExactlyOnceInTheNextPass) {
  Gui gui;
  int resumes = 0, quits = 0;
  auto menu = [&](Gui& g) {
    if (g.button({830, 460, 260, 50}, "Resume")) ++resumes;
    if (g.button({830, 460, 260, 50}, "Resume")) ++resumes;  // same text again: not clicked twice
    if (g.button({830, 520, 260, 50}, "Disconnect")) ++quits;
  };
  pass(gui, [&](Gui& g) {
    menu(g);
    g.clickButton("Resume");  // queued during a pass: for the next one
  });
  EXPECT_EQ(resumes, 0);
  pass(gui, menu);
  EXPECT_EQ(resumes, 1);
  EXPECT_EQ(quits, 0);
  EXPECT_TRUE(gui.lastClickResolved());
  EXPECT_TRUE(gui.findButton("Resume")->value) << "the record shows which button fired";
  pass(gui, menu);
  EXPECT_EQ(resumes, 1) << "a click is used once";

  // A disabled button does not take the click; an enabled one later in the pass may.
  struct Case {
    bool firstEnabled;
    bool secondExists;
    int expectedClicks;
    bool resolved;
  };
  // In the first case no enabled button takes the click, so it stays unresolved. In the last both
  // could take it, but only the first does.
  for (Case c : {Case{false, false, 0, false}, Case{false, true, 1, true}, Case{true, true, 1, true}}) {
    int clicks = 0;
    gui.clickButton("Use");
    pass(gui, [&](Gui& g) {
      g.enabled = c.firstEnabled;
      if (g.button({0, 0, 50, 30}, "Use")) ++clicks;
      g.enabled = true;
      if (c.secondExists && g.button({0, 40, 50, 30}, "Use")) ++clicks;
    });
    EXPECT_EQ(clicks, c.expectedClicks);
    EXPECT_EQ(gui.lastClickResolved(), c.resolved);
    // findButton returns the first record with that text, so this holds even when the second
    // button took the click.
    EXPECT_EQ(gui.findButton("Use")->enabled, c.firstEnabled);
  }
}

TEST(Gui, PressAtHitsTheFirstVisibleButtonOrToggleUnderThePoint) {
  Gui gui;
  bool flag = false;
  std::string hit;
  auto draw = [&](Gui& g) {
    g.beginGroup({100, 100, 200, 100});
    // On screen the button covers x from 250 to 350, but the group ends at 300. A press at 270
    // therefore hits and one at 320 misses.
    if (g.button({150, 0, 100, 40}, "half outside")) hit = "half outside";  // right half clipped
    if (g.button({10, 10, 50, 30}, "<b>Items</b>")) hit = "Items";
    g.endGroup();
    flag = g.toggle({400, 400, 100, 20}, flag, "Show fps");
  };
  const std::pair<Vector2, std::string> presses[] = {
      {{115, 115}, "Items"}, {{270, 110}, "half outside"}, {{320, 110}, ""}, {{50, 50}, ""}};
  for (auto [point, expected] : presses) {
    hit.clear();
    gui.pressAt(point);
    pass(gui, draw);
    EXPECT_EQ(hit, expected) << point.x << "," << point.y;
    // A press that hits nothing is reported as unresolved, so a stale result of an earlier hit
    // would be caught here.
    EXPECT_EQ(gui.lastClickResolved(), !expected.empty());
  }
  gui.clickButton("Items");  // by the text without markup
  pass(gui, draw);
  EXPECT_EQ(hit, "Items");
  // Inside the toggle, which covers 400 to 500 across and 400 to 420 down. The toggle returns the
  // flipped value, and the caller stores it.
  gui.pressAt({450, 410});
  pass(gui, draw);
  EXPECT_TRUE(flag);
  EXPECT_TRUE(gui.find(GuiKind::Toggle, "Show fps")->value);
}

TEST(Gui, StylesAndStateAreRecordedWithEachCall) {
  Gui gui;
  auto shared = std::make_shared<GuiSkin>();
  shared->fontSize = 20;
  GuiStyle title;
  title.name = "title";
  title.fontSize = 30;
  title.alignment = TextAnchor::LowerRight;
  shared->customStyles.push_back(title);
  pass(gui, [&](Gui& g) {
    g.label({0, 0, 10, 10}, "default");
    g.setSkin(shared);
    // After setSkin, skin() gives access to the shared object itself and not a copy, so these
    // edits outlast the pass, as the "shared" label shows further down.
    g.skin().label.fontSize = 50;
    g.skin().label.alignment = TextAnchor::MiddleCenter;
    g.skin().label.textColor = Color::white();
    // Depth and colour apply to the calls that follow, so "default", drawn earlier, is still
    // recorded with depth 0.
    g.depth = 1;
    g.color = Color(1, 1, 1, 0.5f);
    g.label({0, 0, 10, 10}, "Main menu");
    g.button({0, 0, 10, 10}, "plain button");
    g.label({0, 0, 10, 10}, "titled", g.skin().findStyle("title"));
    g.drawTexture({0, 0, 1920, 1080}, "BG", ScaleMode::ScaleToFit);
  });
  const GuiRecord* def = gui.find(GuiKind::Label, "default");
  EXPECT_EQ(def->fontSize, 14);
  EXPECT_EQ(def->style, "label");
  EXPECT_EQ(def->depth, 0);
  const GuiRecord* menu = gui.find(GuiKind::Label, "Main menu");
  EXPECT_EQ(menu->fontSize, 50);
  EXPECT_EQ(menu->alignment, TextAnchor::MiddleCenter);
  EXPECT_EQ(menu->textColor, Color::white());
  EXPECT_EQ(menu->depth, 1);
  EXPECT_EQ(menu->tint, Color(1, 1, 1, 0.5f));
  EXPECT_EQ(gui.findButton("plain button")->fontSize, 20) << "style size 0 takes the skin's";
  EXPECT_EQ(gui.findButton("plain button")->alignment, TextAnchor::MiddleCenter);
  EXPECT_EQ(gui.find(GuiKind::Label, "titled")->alignment, TextAnchor::LowerRight);
  EXPECT_EQ(gui.find(GuiKind::Label, "titled")->style, "title");
  const GuiRecord* bg = gui.find(GuiKind::Texture, "BG");
  ASSERT_NE(bg, nullptr);
  EXPECT_EQ(bg->scaleMode, ScaleMode::ScaleToFit);
  EXPECT_EQ(bg->depth, 1);

  // The next pass starts from the default skin and state; the shared skin keeps its changes.
  pass(gui, [&](Gui& g) {
    g.label({0, 0, 10, 10}, "again");
    g.setSkin(shared);
    g.label({0, 0, 10, 10}, "shared");
  });
  EXPECT_EQ(gui.find(GuiKind::Label, "again")->fontSize, 14);
  EXPECT_EQ(gui.find(GuiKind::Label, "again")->tint, Color::white());
  EXPECT_EQ(gui.find(GuiKind::Label, "shared")->fontSize, 50);
  // The name is matched without regard to case, and so is the style name "Label" below.
  EXPECT_EQ(textAnchorFromName("middlecenter"), TextAnchor::MiddleCenter);
  EXPECT_EQ(textAnchorName(TextAnchor::LowerRight), "LowerRight");
  // Compares addresses: the built-in style itself must be returned, so that changes made through
  // the pointer take effect.
  EXPECT_EQ(gui.skin().findStyle("Label"), &gui.skin().label);
  EXPECT_EQ(gui.skin().findStyle("nothing"), nullptr);
}

TEST(Gui, TypingReplacesFieldTextRespectingLengthInCharacters) {
  Gui gui;
  std::string name = "old";
  std::string note = "n";
  // Covers both ways of passing text: textField changes the caller's string, while textArea
  // returns the new text.
  auto draw = [&](Gui& g) {
    g.textField({0, 0, 200, 30}, name, 4);              // edited in place
    note = g.textArea({0, 40, 200, 90}, note);
  };
  // Index 0 is the first field drawn in the pass. The four letters that fit take 8 bytes, so a
  // limit counted in bytes would stop after two.
  gui.typeInto(0, "Вася\nПупкин");  // Cyrillic: 2 bytes per letter
  gui.typeAt({10, 50}, "line 1\nline 2");
  pass(gui, draw);
  EXPECT_EQ(name, "Вася");
  EXPECT_EQ(note, "line 1\nline 2");
  EXPECT_TRUE(gui.lastTypeResolved());
  EXPECT_TRUE(gui.changed);
  // The lookup uses the new text, so the record is made after the typing has been applied.
  EXPECT_EQ(gui.find(GuiKind::TextField, "Вася")->rect, Rect(0, 0, 200, 30));

  // The pass has just two fields, so index 5 matches none and the text is dropped without changing
  // either.
  gui.typeInto(5, "nobody");
  pass(gui, draw);
  EXPECT_FALSE(gui.lastTypeResolved());
  EXPECT_EQ(name, "Вася");
  EXPECT_EQ(gui.textField({0, 0, 1, 1}, std::string("outside")), "outside");
  // Errors have not been taken before in this test, so the count also shows that typing into a
  // missing field is not reported as one.
  EXPECT_EQ(gui.takeErrors().size(), 1u) << "a call outside a pass is reported";
}

TEST(Gui, UnbalancedGroupsAreReportedAndRepaired) {
  Gui gui;
  pass(gui, [](Gui& g) {
    g.endGroup();                             // nothing open: ignored
    g.beginGroup({10, 10, 100, 100});
    g.endScrollView();                        // wrong kind: ignored
    g.beginScrollView({0, 0, 50, 50}, {}, {0, 0, 50, 50});
  });
  auto errors = gui.takeErrors();
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_NE(errors[0].find("endGroup"), std::string::npos);
  EXPECT_NE(errors[1].find("endScrollView"), std::string::npos);
  EXPECT_NE(errors[2].find("left open"), std::string::npos);
  // The ignored calls leave no record. The single EndGroup and EndScrollView are the ones added
  // when the pass ends, and both open areas share one "left open" error.
  EXPECT_EQ(gui.findAll(GuiKind::EndGroup).size(), 1u);
  EXPECT_EQ(gui.findAll(GuiKind::EndScrollView).size(), 1u);
  pass(gui, [](Gui& g) { g.label({1, 2, 3, 4}, "top level"); });
  EXPECT_EQ(gui.find(GuiKind::Label, "top level")->rect, Rect(1, 2, 3, 4)) << "next pass starts clean";
}

}  // namespace
}  // namespace engine

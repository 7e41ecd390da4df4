/*
 * Checks how rich-text markup is stripped, split into coloured runs and recorded by labels. The
 * first two tests call the parser's free functions on plain strings. The last one draws labels
 * between beginPass and endPass and then looks up their records, so it covers stripping as the GUI
 * applies it. Each test builds its own input and shares no state with the others.
 */
#include "platform/ui/RichText.h"

#include <gtest/gtest.h>

#include "platform/ui/Gui.h"

namespace engine {
namespace {

TEST(RichText, StrippingRemovesKnownTagsAndKeepsEverythingElse) {
  // A closing tag is removed only if it matches an accepted opening tag, while a valid opening tag
  // is removed even if it is never closed.
  const std::pair<const char*, const char*> cases[] = {
      {"Key <color=lime>x 3</color>", "Key x 3"},
      {"<color=#ff0000>red</color> and <color=#00FF0080>green</color>", "red and green"},
      {"<COLOR=\"Yellow\">quoted</color>", "quoted"},
      {"<b>bold</b> <i>it</i> <size=40>big</size>", "bold it big"},
      {"<color=red>a<color=blue>b</color>c</color>", "abc"},
      {"<color=nope>x</color>", "<color=nope>x</color>"},  // unknown colour: both tags are text
      {"<color=#12>x", "<color=#12>x"},             // malformed hex
      {"<size=big>x</size>", "<size=big>x</size>"},
      {"stray </b> close", "stray </b> close"},
      {"a < b <b>c</b>", "a < b c"},
      {"unclosed <b>bold", "unclosed bold"},
      {"<u>not ours</u>", "<u>not ours</u>"},
      {"Выход <color=white>из игры</color>...", "Выход из игры..."},
      {"", ""},
      {"<", "<"},
  };
  for (auto [raw, plain] : cases) EXPECT_EQ(stripRichText(raw), plain) << raw;
}

TEST(RichText, ColouredRunsFollowTheInnermostColour) {
  // Closing the inner colour returns to lime for "!". Uncoloured " end" and the empty red pair
  // give no run, which leaves three.
  auto spans = parseRichTextColors("Key <color=lime>x <color=#0000ff80>3</color>!</color> end<color=red></color>");
  ASSERT_EQ(spans.size(), 3u);
  EXPECT_EQ(spans[0].text, "x ");
  // Position 4 is where "x " stands in the stripped text; in the raw string it starts at 16,
  // behind the tag.
  EXPECT_EQ(spans[0].begin, 4u);
  EXPECT_EQ(spans[0].color, Color(0, 1, 0, 1));
  EXPECT_EQ(spans[1].text, "3");
  EXPECT_EQ(spans[1].color, Color(0, 0, 1, 128.0f / 255.0f));
  EXPECT_EQ(spans[2].text, "!");
  EXPECT_EQ(spans[2].color, Color(0, 1, 0, 1));
  EXPECT_TRUE(parseRichTextColors("no colour <b>here</b>").empty());
  EXPECT_EQ(parseRichTextColor("grey"), Color(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1));
  EXPECT_FALSE(parseRichTextColor("#gg0000").has_value());
}

TEST(RichText, LabelsRecordRawAndPlainTextAndEitherFindsThem) {
  Gui gui;
  gui.beginPass();
  gui.label({20, 0, 200, 30}, "Key <color=lime>x 1</color>");
  GuiStyle literal;
  literal.name = "literal";
  // With rich text off the tags count as content, so plainText equals the raw string and searching
  // for "as is" finds nothing.
  literal.richText = false;
  gui.label({20, 40, 200, 30}, "<b>as is</b>", &literal);
  gui.endPass();
  const GuiRecord* rec = gui.find(GuiKind::Label, "Key x 1");
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->text, "Key <color=lime>x 1</color>");
  EXPECT_EQ(gui.find(GuiKind::Label, "Key <color=lime>x 1</color>"), rec);
  EXPECT_EQ(gui.find(GuiKind::Label, "<b>as is</b>")->plainText, "<b>as is</b>");
  EXPECT_EQ(gui.find(GuiKind::Label, "as is"), nullptr);
}

}  // namespace
}  // namespace engine

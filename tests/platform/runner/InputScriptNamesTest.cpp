// An input timeline may only name axes and buttons of the one input mapping.
#include <gtest/gtest.h>

#include "platform/runner/InputScript.h"

namespace engine {
namespace {

// Feeds short scripts to parseInputScript and checks which names it lets through. Nine well-formed
// lines must give nine events and no error, while a misspelled axis or button must give an error
// and no events. That error opens with the file and line, then lists the known names of its kind.
TEST(InputScriptNames, TheGamesNamesAreAcceptedAndAMisspelledOneIsAnErrorListingTheKnownNames) {
  const InputScriptResult good = parseInputScript(
      "0 axis Horizontal 1\n0 axis Vertical -1\n0 axis Mouse X touch 2\n0 axis Mouse Y touch -0.5\n"
      "0 button Fire3 press\n0 button Inventory hold\n0 button Shoot release\n0 button Zoom press\n"
      "0 button Jump press\n",
      "walk.txt");
  EXPECT_EQ(good.error, "");
  ASSERT_EQ(good.events.size(), 9u);
  EXPECT_EQ(good.events[2].name, "Mouse X touch") << "names with spaces are written as they are";
  EXPECT_FLOAT_EQ(good.events[2].value, 2.0f);

  struct Case {
    const char* line;
    const char* start;
  };
  const Case cases[] = {
      {"1 axis Horizonal 1", "walk.txt:2: unknown axis \"Horizonal\" (known: "},
      {"1 button jump press", "walk.txt:2: unknown button \"jump\" (known: "},
  };
  for (const Case& k : cases) {
    // The comment line in front makes the bad line the second one, so the expected walk.txt:2
    // shows that comment lines are counted.
    const InputScriptResult r = parseInputScript(std::string("# a comment\n") + k.line + "\n", "walk.txt");
    // rfind from position 0 can match only at the very start, so this is a starts-with test.
    EXPECT_EQ(r.error.rfind(k.start, 0), 0u) << r.error;
    EXPECT_TRUE(r.events.empty());
  }
  const InputScriptResult buttons = parseInputScript("1 button Fire4 press\n", "walk.txt");
  for (const char* name : {"\"Fire3\"", "\"Jump\"", "\"Shoot\"", "\"Zoom\"", "\"Inventory\""})
    EXPECT_NE(buttons.error.find(name), std::string::npos) << name;
  const InputScriptResult axes = parseInputScript("1 axis Mouse X tuch 1\n", "walk.txt");
  for (const char* name : {"\"Horizontal\"", "\"Vertical\"", "\"Mouse X touch\"", "\"Mouse Y touch\""})
    EXPECT_NE(axes.error.find(name), std::string::npos) << name;
}

}  // namespace
}  // namespace engine

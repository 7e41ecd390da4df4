// The item text read strictly, as the inventory reads its saved record from the settings store:
// what a damaged record is refused with goes into the log, so it must stay one short clean line.
#include "items/ItemText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ItemText, ADamagedRecordIsRefusedWithAShortCleanReason) {
  const std::string huge(100000, '7');
  struct Case {
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {"a,|1,", "it has 2 sections, not 3"},
      {"a,b,|1,|-1,-1,|", "its sections hold 2 IDs, 1 counts and 2 tags"},
      {"a|1|-1|", "a section does not end with \",\""},
      {",|1,|-1,|", "entry 1 has no item ID"},
      {"a,|0,|-1,|", "entry 1 has the count \"0\""},
      // The record's own bytes: a forged log line, a terminal escape, broken UTF-8, a flood.
      {"a,|1\n[error] forged,|-1,|", "entry 1 has the count \"1\\n[error] forged\""},
      {"a,b,|1,2,|-1,\x1b[2J\xff,|", "entry 2 has the tag \"\\x1b[2J\\xff\""},
      {"a,|" + huge + ",|-1,|", "entry 1 has the count \"" + huge.substr(0, 40) + "\"..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    std::vector<ItemTextEntry> out = {{"left over", 1, -1}};
    std::string error;
    EXPECT_FALSE(readItemTextStrict(c.text, out, error));
    EXPECT_EQ(error, c.error);
    EXPECT_TRUE(out.empty());
  }
}

}  // namespace

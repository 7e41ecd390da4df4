// libFuzzer target for the item text, the inventory as the settings store keeps it: every input
// is such a text, read both ways. The strict reading (the inventory's own saved record) either
// refuses with an empty result and one clean line saying why, or gives entries that are written
// back to the same entries, and that a backpack's lenient reading of the same text also gives.
// The lenient reading never refuses; what it gives is written back to the same entries too.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzPromise.h"
#include "items/ItemText.h"

namespace {

bool sameEntries(const std::vector<ItemTextEntry>& a, const std::vector<ItemTextEntry>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].id != b[i].id || a[i].num != b[i].num || a[i].numTag != b[i].numTag) return false;
  return true;
}

void requireWritableIds(const std::vector<ItemTextEntry>& entries) {
  for (const ItemTextEntry& e : entries)
    fuzz::require(!e.id.empty() && e.id.find_first_of(",|") == std::string::npos,
                  "an entry's ID is non-empty and holds no separator", e.id);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  std::vector<ItemTextEntry> strict = {{"left over", 1, -1}};
  std::string error;
  if (!readItemTextStrict(text, strict, error)) {
    fuzz::require(strict.empty(), "a refused text gives no entries");
    fuzz::require(!error.empty(), "a refused text says why");
    fuzz::require(error.size() <= 200, "an error stays short whatever the text", error);
    fuzz::requireGoodError(error, "");
  } else {
    requireWritableIds(strict);
    for (const ItemTextEntry& e : strict) fuzz::require(e.num >= 1, "a strictly read count is at least 1");
    std::vector<ItemTextEntry> back;
    std::string why;
    fuzz::require(readItemTextStrict(writeItemText(strict), back, why), "what was read strictly is written readably", why);
    fuzz::require(sameEntries(back, strict), "a strictly read text is written back to the same entries");
    fuzz::require(sameEntries(readItemTextLenient(text), strict), "the lenient reading agrees where the strict one accepts");
  }

  const std::vector<ItemTextEntry> lenient = readItemTextLenient(text);
  requireWritableIds(lenient);
  fuzz::require(sameEntries(readItemTextLenient(writeItemText(lenient)), lenient),
                "a leniently read text is written back to the same entries");
  return 0;
}

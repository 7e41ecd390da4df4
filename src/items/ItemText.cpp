/*
 * Converts item entries to one string and back by joining and cutting at separators. Both readers
 * cut the text at "|" first and each section at "," after that, then combine the pieces by
 * position. They share split and parseDecimal and differ in how they treat a bad piece: the
 * lenient reader skips the entry or uses 0, the strict one stops with a message. The pieces are
 * views into the caller's text, so that text must stay alive during a read; the finished entries
 * own copies of their IDs.
 */
#include "items/ItemText.h"

#include <charconv>

#include "platform/services/Log.h"

namespace {

// A count or tag as an error shows it. The text comes from the settings store and the error
// goes into the log: cut short, quoted, control bytes and broken UTF-8 escaped.
std::string shown(std::string_view value) {
  // The cut comes before the quoting, so the limit counts raw bytes and the escaped result can be
  // longer than 40.
  constexpr size_t kShown = 40;
  return engine::Log::quoted(value.substr(0, kShown)) + (value.size() > kShown ? "..." : "");
}

// Empty pieces are kept, so there is one piece more than there are separators: "a,b," gives "a",
// "b" and "", and an empty text gives one empty piece. The readers rely on this when they use
// sections[0] and back() without a test.
std::vector<std::string_view> split(std::string_view text, char sep) {
  std::vector<std::string_view> parts;
  size_t from = 0;
  while (true) {
    const size_t at = text.find(sep, from);
    if (at == std::string_view::npos) {
      parts.push_back(text.substr(from));
      return parts;
    }
    parts.push_back(text.substr(from, at - from));
    // After a separator at the very end this equals text.size(), which find and substr both
    // accept; the last piece is then empty.
    from = at + 1;
  }
}

}  // namespace

// `out` is written only on success, so a caller can put its fallback there first.
bool parseDecimal(std::string_view text, int& out) {
  if (text.empty()) return false;
  int v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The end test rejects "12x", where parsing stops at the x with 12 already read; the error code
  // covers text without digits and values too large for int.
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  out = v;
  return true;
}

std::string writeItemText(const std::vector<ItemTextEntry>& entries) {
  std::string ids, nums, tags;
  for (const ItemTextEntry& e : entries) {
    ids += e.id + ",";
    nums += std::to_string(e.num) + ",";
    tags += std::to_string(e.numTag) + ",";
  }
  return ids + "|" + nums + "|" + tags + "|";
}

std::vector<ItemTextEntry> readItemTextLenient(std::string_view text) {
  const std::vector<std::string_view> sections = split(text, '|');
  const std::vector<std::string_view> ids = split(sections[0], ',');
  const std::vector<std::string_view> nums = sections.size() > 1 ? split(sections[1], ',') : std::vector<std::string_view>{};
  const std::vector<std::string_view> tags = sections.size() > 2 ? split(sections[2], ',') : std::vector<std::string_view>{};
  std::vector<ItemTextEntry> out;
  for (size_t i = 0; i < ids.size(); ++i) {
    // Skipping does not shift the other sections: IDs "a,,b" with counts "1,2,3" give a the count
    // 1 and b the count 3.
    if (ids[i].empty()) continue;
    ItemTextEntry e;
    e.id = std::string(ids[i]);
    e.num = 0;
    // Set explicitly because the member's own default is -1, while a tag that cannot be read has
    // to come out as 0 here.
    e.numTag = 0;
    if (i < nums.size()) parseDecimal(nums[i], e.num);
    if (i < tags.size()) parseDecimal(tags[i], e.numTag);
    out.push_back(std::move(e));
  }
  return out;
}

bool readItemTextStrict(std::string_view text, std::vector<ItemTextEntry>& out, std::string& error) {
  out.clear();
  const std::vector<std::string_view> sections = split(text, '|');
  if (sections.size() < 3) {
    error = "it has " + std::to_string(sections.size()) + " sections, not 3";
    return false;
  }
  const std::vector<std::string_view> ids = split(sections[0], ',');
  const std::vector<std::string_view> nums = split(sections[1], ',');
  const std::vector<std::string_view> tags = split(sections[2], ',');
  // The sizes include the piece after the last ",", hence the - 1 in the message; split returns at
  // least one piece, so the subtraction cannot wrap.
  if (ids.size() != nums.size() || ids.size() != tags.size()) {
    error = "its sections hold " + std::to_string(ids.size() - 1) + " IDs, " + std::to_string(nums.size() - 1) +
            " counts and " + std::to_string(tags.size() - 1) + " tags";
    return false;
  }
  // Equal sizes alone would let "a,b|1,2|3,4" through, and the loop below, which leaves out the
  // last piece, would silently lose b.
  if (!ids.back().empty() || !nums.back().empty() || !tags.back().empty()) {
    error = "a section does not end with \",\"";
    return false;
  }
  // Entries collect in a local list, so a failure at a later entry leaves `out` as empty as it was
  // made at the start.
  std::vector<ItemTextEntry> entries;
  for (size_t i = 0; i + 1 < ids.size(); ++i) {
    ItemTextEntry e;
    e.id = std::string(ids[i]);
    if (e.id.empty()) {
      error = "entry " + std::to_string(i + 1) + " has no item ID";
      return false;
    }
    if (!parseDecimal(nums[i], e.num) || e.num < 1) {
      error = "entry " + std::to_string(i + 1) + " has the count " + shown(nums[i]);
      return false;
    }
    if (!parseDecimal(tags[i], e.numTag)) {
      error = "entry " + std::to_string(i + 1) + " has the tag " + shown(tags[i]);
      return false;
    }
    entries.push_back(std::move(e));
  }
  out = std::move(entries);
  return true;
}

#pragma once
// The item text: the inventory written as text, as the kit saves it and as a backpack can be
// filled from it. Sections are separated by "|", entries within a section by ","; section 1
// holds item IDs, section 2 the counts, section 3 the NumTag values, entry i of each section
// describing the same item. Every entry is written followed by ",", so a section ends with an
// empty entry: IDs a and b, counts 2 and 1, no tags give "a,b,|2,1,|-1,-1,|".
//
// Plain functions; no engine moments.
#include <string>
#include <string_view>
#include <vector>

struct ItemTextEntry {
  std::string id;
  int num = 0;
  int numTag = -1;
};

/// The text of `entries`, every entry followed by ",", every section by "|".
std::string writeItemText(const std::vector<ItemTextEntry>& entries);

/// Lenient reading (what a backpack does): entries with an empty ID are skipped; a count or tag
/// that is not a decimal integer, or that its section does not have, becomes 0. Sections after
/// the third are ignored.
std::vector<ItemTextEntry> readItemTextLenient(std::string_view text);

/// Strict reading (what the inventory does with its own saved record): the text must have the
/// three sections, each with the same number of entries plus the trailing empty one, every ID
/// non-empty, every count a decimal integer >= 1 and every tag a decimal integer. Anything else
/// answers false with `error` saying what is wrong (a bad count or tag quoted, escaped and cut
/// short); `out` is then left empty.
bool readItemTextStrict(std::string_view text, std::vector<ItemTextEntry>& out, std::string& error);

/// A decimal integer filling the whole of `text`, or false.
bool parseDecimal(std::string_view text, int& out);

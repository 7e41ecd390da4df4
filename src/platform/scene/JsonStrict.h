#pragma once
// Strict reading of the JSON text of a scene or template file (engine-internal: only the scene
// loader includes this). Beyond plain JSON it refuses what would make a file mean something
// other than what its author sees: a key repeated in one object (a plain parser keeps the last
// silently), nesting deeper than kMaxDepth (a crafted file must not exhaust the stack of the
// code that walks it), and trailing bytes after the value. Invalid UTF-8 is refused by the
// parser itself.
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine::scenefile {

using Json = nlohmann::json;

inline constexpr int kMaxDepth = 64;                     // nested arrays/objects, top level = 1
inline constexpr std::size_t kMaxFileBytes = 32u << 20;  // 32 MiB

/// Parses `text` into `out`. On failure returns false and sets `error` to "LOCATION: WHAT",
/// where LOCATION is "line L, column C" for syntax errors or a JSON pointer for the checks above.
bool parseStrict(std::string_view text, Json& out, std::string& error);

/// A JSON pointer token for `key` ("~" and "/" escaped).
std::string pointerToken(std::string_view key);

/// `text` with control characters and every byte that is not part of a valid UTF-8 sequence
/// written as \xNN, so that an error line stays one valid UTF-8 line whatever the input was.
std::string safeText(std::string_view text);

}  // namespace engine::scenefile

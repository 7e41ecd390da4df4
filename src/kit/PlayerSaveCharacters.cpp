// PlayerSave's list of saved characters (the records are described in PlayerSave.h).
#include <algorithm>
#include <cctype>

#include "kit/PlayerSave.h"
#include "platform/core/World.h"
#include "platform/services/Log.h"
#include "platform/services/SettingsStore.h"

namespace {

// A key holding this character would be split in two when the list is read back; keys made here
// are letters and digits, so they cannot hold it.
constexpr char kSeparator = ';';

std::string nameKey(const std::string& key) { return "kit_character." + key + ".name"; }
std::string indexKey(const std::string& key) { return "kit_character." + key + ".index"; }

// Keys are made by CreateCharacter ("c" and a number); anything else in the list was not
// written by this game.
bool plausibleKey(const std::string& key) {
  // The cast matters: std::isalnum is undefined for negative values, which a plain char from a
  // damaged list may have.
  return !key.empty() && key.size() <= 32 &&
         std::all_of(key.begin(), key.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
}

}  // namespace

std::vector<std::string> PlayerSave::characterKeys() const {
  std::vector<std::string> keys;
  const std::string list = world().settings().getString(kCharactersKey);
  std::size_t begin = 0;
  // Empty stretches are skipped: "c1;;c2" gives c1 from 0 to 2, nothing at 3, then c2 from 4 to 6.
  // The last key has no separator after it, so the end of the text closes it, and begin then
  // passes the size and stops the loop.
  while (begin <= list.size()) {
    std::size_t end = list.find(kSeparator, begin);
    if (end == std::string::npos) end = list.size();
    if (end > begin) keys.push_back(list.substr(begin, end - begin));
    begin = end + 1;
  }
  return keys;
}

void PlayerSave::storeCharacterKeys(const std::vector<std::string>& keys) {
  std::string list;
  for (const std::string& key : keys) {
    if (!list.empty()) list += kSeparator;
    list += key;
  }
  world().settings().setString(kCharactersKey, list);
}

std::vector<CharacterSaveData> PlayerSave::LoadAllCharacters() {
  const engine::SettingsStore& store = world().settings();
  std::vector<CharacterSaveData> characters;
  for (const std::string& key : characterKeys()) {
    std::string problem;
    if (!plausibleKey(key))
      problem = "its key is not one the game makes";
    else if (store.getString(nameKey(key)).empty())
      problem = "it has no name";
    else if (!store.hasKey(indexKey(key)) || store.getInt(indexKey(key), -1) < 0)
      problem = "it has no preset";
    // The key is tested first, so an implausible one is never used to build store keys. Each
    // damaged key is remembered in warnedDamaged_, which keeps later loads by the same component
    // quiet about it.
    if (!problem.empty()) {
      if (std::find(warnedDamaged_.begin(), warnedDamaged_.end(), key) == warnedDamaged_.end()) {
        warnedDamaged_.push_back(key);
        engine::Log::warning("Saved character " + engine::Log::quoted(key) + " in " + kCharactersKey +
                             " is damaged (" + problem + "): skipped, its record is left in the store");
      }
      continue;
    }
    characters.push_back({store.getString(nameKey(key)), key, store.getInt(indexKey(key))});
  }
  return characters;
}

CharacterSaveData PlayerSave::CreateCharacter(const std::string& playerName, int characterIndex) {
  if (playerName.empty() || characterIndex < 0) return {};
  engine::SettingsStore& store = world().settings();
  std::vector<std::string> keys = characterKeys();
  // A stored number of 0 or less counts as 1, so the first key is c1.
  int next = std::max(1, store.getInt(kNextCharacterKey, 1));
  std::string key;
  // A number is passed over while its key is listed or a name is still stored under it, so a
  // record missing from the list is not overwritten. With 3 stored and c3 taken, the key becomes
  // c4 and 5 is stored for the next character.
  do key = "c" + std::to_string(next++);
  while (std::find(keys.begin(), keys.end(), key) != keys.end() || store.hasKey(nameKey(key)));
  store.setInt(kNextCharacterKey, next);
  store.setString(nameKey(key), playerName);
  store.setInt(indexKey(key), characterIndex);
  // The list is extended after the record is written, so it does not name a character whose name
  // and preset are still to come.
  keys.push_back(key);
  storeCharacterKeys(keys);
  return {playerName, key, characterIndex};
}

void PlayerSave::RemoveCharacter(const std::string& characterKey) {
  std::vector<std::string> keys = characterKeys();
  const auto it = std::find(keys.begin(), keys.end(), characterKey);
  // A key that is not listed leaves the store untouched, even if a record exists under it.
  if (it == keys.end()) return;
  keys.erase(it);
  storeCharacterKeys(keys);
  engine::SettingsStore& store = world().settings();
  store.deleteKey(nameKey(characterKey));
  store.deleteKey(indexKey(characterKey));
}

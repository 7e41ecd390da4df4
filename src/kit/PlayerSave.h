#pragma once
// PlayerSave: the kit's saver of player characters. It gives the device its user ID (made once,
// then kept), puts a newly spawned character back where and how it was last saved under its save
// key, and writes the character's state when the player manager asks.
//
// Engine moments: start (fills the game manager's UserID). No messages, no routines.
//
// Settings-store keys:
//   "kit_user_id"          (string) the device's user ID: 16 lowercase hex digits, made on the
//                                   first launch and never changed afterwards.
//   "<save key>.hp"        (int)    hit points of the saved character; its presence marks a save.
//   "<save key>.position.x", ".position.y", ".position.z"
//                          (float)  world position of the saved character, metres.
//   "<save key>.inventory" (string) the character's inventory as item text (items/ItemText.h);
//                                   written by the inventory whenever it changes.
// The save key is built by the player manager: user ID, scene, character key and user name
// joined by "_" (U1_house_Salary_Player).
//
// Saved characters (the character screen's list), one record per character:
//   "kit_characters"                 (string) the keys of the saved characters in creation
//                                    order, separated by ";"
//   "kit_character_next"             (int)    the number the next new character's key gets
//   "kit_character.<key>.name"       (string) the character's PlayerName (never empty)
//   "kit_character.<key>.index"      (int)    the preset it was created from (0 or more)
// A record whose name or preset is missing or out of range is damaged: it is skipped with one
// warning naming it and left in the store untouched, so nothing is lost by reading it.
#include <string>
#include <vector>

#include "kit/CharacterSaveData.h"
#include "platform/core/Component.h"

class CharacterSystem;

class PlayerSave : public engine::Component {
 public:
  static constexpr const char* kUserIdKey = "kit_user_id";

  /// Applies the state saved under saveKey (position and hit points) to a new character, then
  /// lets the character initialise itself. A character with no save keeps its spawn point and
  /// starting hit points.
  void InstantiateCharacter(CharacterSystem& character, const std::string& saveKey);
  /// Writes the character's current position and hit points. A dead character is not saved: its
  /// successor must not come back dead. Nor is one being removed (caught this frame): its
  /// successor must not come back where it was caught.
  void SavePlayer(CharacterSystem& character);
  /// Forgets the character's saved state.
  void DeleteSave(CharacterSystem& character);
  /// Forgets where the character stood and its hit points, as a death does, and keeps the rest
  /// of its save (what it carries): a caught character's successor starts at a spawner.
  void ForgetPosition(CharacterSystem& character);
  /// Writes the character's inventory (not for a dead character). The inventory calls it
  /// whenever it changed.
  void SaveInventory(CharacterSystem& character);
  /// Puts the inventory saved under saveKey into the character's inventory, and, while the level
  /// is loading, takes the scene's own copies of what it holds out of it (no key found twice). A damaged record is left
  /// out with one warning: the character starts with an empty inventory.
  void RestoreInventory(CharacterSystem& character, const std::string& saveKey);
  /// The stored user ID, made and stored first if there is none yet.
  std::string UserID();
  /// The key a character is saved under: user ID, scene, character key and user name joined by
  /// "_" (U1, Main, K and N give U1_Main_K_N).
  static std::string SaveKey(const std::string& userID, const std::string& scene, const std::string& characterKey,
                             const std::string& userName);

  static constexpr const char* kCharactersKey = "kit_characters";
  static constexpr const char* kNextCharacterKey = "kit_character_next";
  /// Every readable saved character, in creation order; damaged records are skipped (one
  /// warning each).
  std::vector<CharacterSaveData> LoadAllCharacters();
  /// Saves a new character under a fresh key and answers its record; an empty name or a
  /// negative preset makes nothing and answers a record with an empty key.
  CharacterSaveData CreateCharacter(const std::string& playerName, int characterIndex);
  /// Deletes the saved character with that key (its record and its place in the list).
  void RemoveCharacter(const std::string& characterKey);

  void start() override;

 private:
  std::string keyOf(const CharacterSystem& character) const;
  std::vector<std::string> characterKeys() const;
  void storeCharacterKeys(const std::vector<std::string>& keys);
  std::vector<std::string> warnedDamaged_;  // records already reported by this save
};

#pragma once
// Halvik: the process-wide service registry through which every scene reaches its long-lived
// managers, and HalvikManager, the small component that fills it.
//
// The registry is static and never instantiated. Its members are handles: one whose object went
// away with its scene reads as absent, exactly like one never set, so every "if the registry has
// a player manager" test is a plain handle test.
//
// HalvikManager engine moments: wake (fills the registry). Because a scene's objects all wake
// before any of them starts, and before surviving managers hear that the scene loaded, the
// registry is complete from every start hook on. No messages, no routines.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class GameManager;
class GameServer;
class GameClient;
class CharacterManager;
class ItemManager;
class PlayerManager;
class PlayersManager;
class PlayerSave;
class SceneSave;
class StyleManager;
class CharacterHUDCanvas;

class Halvik {
 public:
  Halvik() = delete;

  static inline engine::Ref<GameManager> gameManager;
  static inline engine::Ref<GameServer> gameServer;
  static inline engine::Ref<GameClient> gameClient;
  static inline engine::Ref<CharacterManager> characterManager;
  static inline engine::Ref<ItemManager> itemManager;
  static inline engine::Ref<PlayerManager> playerManager;
  static inline engine::Ref<PlayersManager> playersManager;
  static inline engine::Ref<PlayerSave> playerSave;
  static inline engine::Ref<SceneSave> sceneSave;
  static inline engine::Ref<StyleManager> styleManager;
  static inline engine::Ref<CharacterHUDCanvas> Hud;
  /// The build's compatibility tag; the players list counts a record as connected only while
  /// the record's GameKey equals it.
  static inline std::string GameKeyVersion;
  /// Stays false: every game of this build is played on the device.
  static inline bool IsOnline = false;
};

class HalvikManager : public engine::Component {
 public:
  std::string GameKeyVersion = "first_build";  // copied into the registry when the component wakes

  void awake() override;
};

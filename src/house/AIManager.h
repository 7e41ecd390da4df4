#pragma once
// The target manager: a scene-wide cache of possible targets for simple agents, by tag. An agent
// registers the tags it hunts (Searching) and asks for the current list of one tag
// (GetTargets) instead of searching the scene itself every frame; the manager refreshes every
// registered tag at once every `LoopInterval` seconds of game time (Loop), so the scene search
// by tag runs at most once per interval per tag whatever the number of agents asking. A refresh
// that finds nothing keeps the tag's previous list (whose objects may since be gone).
//
// MassiveAIController holds a player tag and a group of simple agents; it has no behaviour.
//
// Engine moments: start (AIManager: empty table, refresh clock), update (AIManager: the refresh).
// Log lines: "Add new target" for each newly registered tag. Messages: none. Routines: none.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

/// One registered tag and the objects that carried it at the latest refresh that found any.
struct AITarget {
  std::string Tag;
  std::vector<engine::Ref<engine::GameObject>> Targets;  // empty until a refresh finds some
};

class AIManager : public engine::Component {
 public:
  std::vector<AITarget> TargetObject;  // one entry per tag, in registration order; emptied at start
  float timeTemp = 0;                  // s of game time of the last refresh
  float LoopInterval = 0.1f;           // s between refreshes; 0 refreshes every frame

  /// Registers each tag not yet registered (a tag twice in one call is added once).
  void Searching(const std::vector<std::string>& tags);
  /// Whether exactly this tag is registered.
  bool checking(const std::string& tag) const;
  /// The objects of a registered tag as of the latest refresh that found any; null when the tag
  /// is not registered or has not been refreshed yet.
  const std::vector<engine::Ref<engine::GameObject>>* GetTargets(const std::string& targettag) const;
  /// Refreshes every entry now.
  void Loop();

  void start() override;
  void update() override;

 private:
  std::vector<bool> refreshed_;  // per entry: a refresh has run since it was registered
};

class MassiveAIController : public engine::Component {
 public:
  std::string PlayerTag = "Player";
  std::vector<engine::Ref<engine::GameObject>> ai;  // the group's agents
};

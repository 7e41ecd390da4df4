#pragma once
// What a neighbour agent shows to the level designer's tools: the trace (--trace) and the debug
// overlay describe an agent with the same words, from the brain's own fields, without casting a
// ray or touching its routines, so looking never changes what the agent does.
//
// Alert states, from the brain's flags (there is no state variable):
//   calm       unaware of the player
//   cautious   the player is within vision distance
//   reacting   the sighting's reaction wait is running (marker blending to the attack colour)
//   chasing    pursuing the player
//   searching  still chasing, the player out of sight, the lost-trail timer running
//   camping    the chase given up, standing at the last known spot for the camp time
// Facing: degrees about the vertical axis, 0 looking along +z, 90 along +x.
// No engine moments, messages or routines.
#include <optional>
#include <string>

#include "platform/math/Color.h"
#include "platform/math/Vector.h"

class node_AIMovement;

enum class AlertState { calm, cautious, reacting, chasing, searching, camping };

const char* alertStateName(AlertState state);
AlertState alertStateOf(const node_AIMovement& agent);
/// "wander", "nodeWander", "wayPoints" or "guard": the mode in force after start-up's fall-backs.
const char* patrolModeName(const node_AIMovement& agent);

/// Degrees about the vertical axis of a forward direction (0 = +z, 90 = +x), in [0, 360).
float facingOf(engine::Vector3 forward);

struct AgentStateView {
  std::string name;              // the agent's object
  engine::Vector3 position;      // its root, world space
  float facing = 0;              // degrees, see above
  const char* mode = "wander";   // patrolModeName
  AlertState alert = AlertState::calm;
  std::optional<engine::Color> marker;       // the marker's drawn colour, if it has a marker
  bool seesPlayer = false;                   // the latest vision ray found the player
  float distance = 0;                        // m to the player, as the brain measured it
  std::optional<engine::Vector3> destination;  // where its navigation agent is heading
  const char* path = "none";                 // "complete", "partial", "invalid" or "none"
};

AgentStateView describeAgent(const node_AIMovement& agent);

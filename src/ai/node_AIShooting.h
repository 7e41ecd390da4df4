#pragma once
// node_AIShooting: a ranged agent's laser. While its brain grants `attackOk` (chasing within
// attackingDistance) it fires every `fireRate` seconds; a shot whose line reaches the player's
// layer flashes the beam for 0.2 s, plays `shotClip` at the agent and sends "Damage".
//
// Engine moments: wake (finds the player by tag "Player", the brain and the controller; hides
// the beam), update (starts and stops the firing rhythm, keeps the beam's ends on the agent's
// beam object and the player). A player absent at wake (the level's character spawns later) or
// since caught is looked for again every node_AIMovement::kTargetSearchInterval seconds.
// Messages sent: "Damage" (float baseDamage) to the collider hit and its ancestors, no receiver
// required.
// Routines: "laserKill" (float seconds, started by name). Repeating invocation: "Shoot".
#include "platform/animation/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/render/Renderer.h"

class node_AIMovement;

class node_AIShooting : public engine::Component {
 public:
  engine::LayerMask interactLayers;  // what the line of fire can hit: level, player, enemies
  float baseDamage = 1;              // hit points sent with each hit
  engine::AudioClipPtr shotClip;     // played at each hit; none by default
  engine::Ref<engine::LineRenderer> laserShotLine;  // the beam; required
  float fireRate = 0.75f;            // s before the first shot and between shots
  float playerHeightOffSet = 0.4f;   // m above the player's position for the beam's drawn end
  engine::Ref<engine::GameObject> player;
  engine::Ref<node_AIMovement> aiM;
  bool attacking = false;            // the repeating "Shoot" is running
  engine::Ref<engine::Animator> myAnim;

  void awake() override;
  void update() override;
  void Shoot();
  void ShotEffects();
  engine::Routine laserKill(float chillTime);

 private:
  double nextPlayerSearch_ = 0;  // game time of the next search for an absent player
};

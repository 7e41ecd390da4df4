#pragma once
// Components that follow the neighbour's alertness through the colour of its marker: the marker
// shows exactly the neighbour's attack colour while it chases, and each watcher keeps its own
// copy of that colour in `Active` (or `vet`), set in the scene to the same value.
//
//   ActiveMusic  on the marker object: plays the chase music (an instance of the template `ob`,
//                made a child of the marker so it follows the neighbour) exactly while the marker
//                shows the chase colour; a new chase starts it from the beginning. The catch
//                trigger below it stops it (StopMusic); stopped music starts again at the
//                earliest in the next frame, if the marker still shows the chase colour then.
//   ColorUpd     plays `AudioS` once at its position the first time its own renderer shows `vet`
//                (on the marker: the first chase), logging "false" every frame before that and
//                "SoundRun" when it plays.
//   Forceup      switches the collider (and, with ActiveMesh, the mesh renderer) of its object on
//                only while the marker, the renderer of "Cone" unless one is set, shows the chase
//                colour. Nothing changes while no marker exists.
//
// Engine moments: start, update. Messages: none. Routines: none.
#include <cstdint>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/math/Color.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"

class ActiveMusic : public engine::Component {
 public:
  engine::Ref<engine::Renderer> Marker;  // replaced at start by the renderer on this object
  engine::Color Active;                  // the chase colour
  engine::Ref<engine::GameObject> ob;    // template of the music object
  engine::Ref<engine::GameObject> pros;  // the playing music instance, or none

  /// Creates the music instance under this object unless one plays.
  void PlayMusic();
  /// Destroys the music instance, if any.
  void StopMusic();

  void start() override;
  void update() override;

 private:
  int64_t stoppedFrame_ = -1;  // frame of the latest StopMusic
};

class ColorUpd : public engine::Component {
 public:
  engine::Ref<engine::Renderer> rend;  // found on this object at start
  engine::Color vet;                   // the colour to wait for
  engine::AudioClipPtr AudioS;         // played once; none: nothing is heard
  bool block = false;                  // set once the sound has played

  void start() override;
  void update() override;
};

class Forceup : public engine::Component {
 public:
  engine::Ref<engine::Renderer> Marker;    // found by name ("Cone") while empty
  engine::Color Active;                    // the chase colour
  bool ActiveMesh = false;                 // the mesh is shown with the collider
  engine::Ref<engine::MeshRenderer> mesh;  // found on this object at start
  engine::Ref<engine::Collider> collis;    // found on this object at start

  void start() override;
  void update() override;
};

#pragma once
// The neighbour's rest poses. While calm it can rest in a zone of the house (in front of the
// television, in bed), shown with other model parts than its walking model; the moment its marker
// shows the chase colour it snaps back to its ordinary look.
//
//   Neighborswitch     on a trigger volume: while the zone object named `zonaname` stays inside
//                      and the marker does not show the chase colour `Active`, the ordinary set
//                      (`skin1`..`skin10`) is hidden and the zone set (six skinned parts found by
//                      name at start) shown. A stay report raises `signal`; the physics step after
//                      a step without one shows the ordinary set again (and forces it every step
//                      while there is no zone). Empty slots and names that find nothing are skipped.
//   Neighborswitchbed  the same, and the audio source of the object named `soundname` is unmuted
//                      while the zone set shows and muted otherwise.
//   TvZoneFixed        on the television zone's trigger volume: while the neighbour's body
//                      ("NeighborBody(Clone)") stays inside and the neighbour is calm, the blocker
//                      goes on after 2.5 s for `maxsec` seconds, then off, and the cycle repeats;
//                      the television (`driver`, an object whose drawer answers "Pick") is toggled
//                      once in the component's life. A chase switches the blocker off at once. It
//                      does nothing to the body while no marker ("Cone") exists.
//   SleepUp            a one-shot: when its object becomes active it removes the local player's
//                      character (as a catch does), enables the collider of "PictureClose" and
//                      removes its own object.
//
// Engine moments: start, fixedUpdate and onTriggerStay (the switchers and the zone; a stay report
// of one physics step is read by the next step's fixedUpdate).
// Messages sent: "Pick" to `driver` (TvZoneFixed). Log lines (TvZoneFixed, each possibly every
// physics step): "realtime", "triger", "fixedup". Routines: none.
#include <array>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/math/Color.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"

class Neighborswitch : public engine::Component {
 public:
  using Skin = engine::Ref<engine::SkinnedMeshRenderer>;

  engine::Ref<engine::Renderer> Marker;  // the neighbour's marker
  engine::Color Active;                  // the chase colour
  bool signal = false;                   // the zone was reported during the last physics step
  std::string zonaname;                  // name of the zone object
  std::string activeskin, activeskin2, activeskin3, activeskin4, activeskin5, activeskin6;
  engine::Ref<engine::GameObject> modelactive;  // the last object found by name at start
  Skin modelactive2, modelactive3, modelactive4, modelactive5, modelactive6, modelactive7;  // zone set
  Skin skin1, skin2, skin3, skin4, skin5, skin6, skin7, skin8, skin9, skin10;               // ordinary set

  void start() override;
  void fixedUpdate() override;
  void onTriggerStay(engine::Collider& other) override;

 protected:
  virtual void zoneShown() {}
  virtual void ordinaryShown() {}

 private:
  std::array<Skin*, 6> zoneSet();
  std::array<Skin*, 10> ordinarySet();
  void show(bool zone);
};

class Neighborswitchbed : public Neighborswitch {
 public:
  std::string soundname;                       // object whose audio source belongs to the zone
  engine::Ref<engine::AudioSource> soundmaster;  // found at start from soundname

  void start() override;

 protected:
  void zoneShown() override;
  void ordinaryShown() override;
};

class TvZoneFixed : public engine::Component {
 public:
  /// Calm time in the zone before the blocker goes on.
  static constexpr float kWaitSeconds = 2.5f;

  engine::Ref<engine::GameObject> blocker;     // switched on and off by the zone
  float sec = 0;                               // s the blocker has been on in this cycle
  float presec = 0;                            // s of calm stay in this cycle
  float maxsec = 0;                            // s the blocker stays on; set it in the scene
  engine::Ref<engine::GameObject> prepointer;  // not used
  engine::Ref<engine::Renderer> pointer;       // the marker; found by name while empty
  engine::Color Active;                        // the chase colour
  engine::Ref<engine::GameObject> driver;      // the television, toggled once; may be empty
  bool fixi = false;                           // set once driver was toggled

  /// Toggles the television once in the component's life.
  void Tvdraw();

  void fixedUpdate() override;
  void onTriggerStay(engine::Collider& other) override;
};

class SleepUp : public engine::Component {
 public:
  engine::Ref<engine::GameObject> player;  // the character found at start
  engine::Ref<engine::Collider> Picture;   // the collider of "PictureClose"

  void start() override;
};

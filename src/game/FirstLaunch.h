#pragma once
// FirstLaunch: whether the introduction's three slides may be skipped. On the very first launch
// on a device there is no skip button and the marker "firslaunch" is stored at once (a game
// closed during the first introduction counts the next start as a later launch); on every later
// launch the skip button shows for the first 23 seconds. It also offers the wipe of every stored
// setting, after which the next launch is the first again.
//
// Engine moments: start. Messages: none. Routines: TimeClose (started by name on a later launch).
// Settings-store key: "firslaunch" (string; "first" is written, the value is never read).
// Log line: "первый запуск" on the first launch.
// Operations bound to buttons: Skip, SaveDateDelete.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

class FirstLaunch : public engine::Component {
 public:
  static constexpr const char* kMarkerKey = "firslaunch";
  static constexpr float kSkipSeconds = 23.0f;  // how long the skip button stays on a later launch

  engine::Ref<engine::GameObject> skipper;  // the skip button
  engine::Ref<engine::GameObject> slider1;  // the introduction's slides
  engine::Ref<engine::GameObject> slider2;
  engine::Ref<engine::GameObject> slider3;

  /// Hides the three slides and the skip button, in that order.
  void Skip();
  /// Deletes every key of the settings store: all of the game's, not only this marker.
  void SaveDateDelete();
  /// Waits 23 seconds, then hides the skip button if it still exists.
  engine::Routine TimeClose();

  void start() override;
};

/// ClearDates: an empty component kept for scenes that carry it; it does nothing.
class ClearDates : public engine::Component {};

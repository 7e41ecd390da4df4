/*
 * Collects input from keys, pointer, game pad, touches and an on-screen control kit, and turns it
 * into one steady state per frame. Setters write only to pending fields and queues; latch() moves
 * these into the state that the queries read, so answers do not change between two latches. Inside
 * latch() the buttons and deltas go first, because latchAxes() derives the named axes from them;
 * latchTouches() replays queued finger events last. Named axes and buttons then merge device input
 * with script overrides and virtual controls at query time.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <utility>

#include "platform/math/Mathf.h"

namespace engine {

namespace {

// The position in this array is the numeric KeyCode: keyCodeName() and keyCodeFromName() cast
// straight between the two, so the order of the list has to match the enum.
constexpr std::array<std::string_view, kKeyCodeCount> kKeyNames = {
#define HALVIK_KEY_NAME(name) #name,
    HALVIK_KEY_CODES(HALVIK_KEY_NAME)
#undef HALVIK_KEY_NAME
};

// Lower case without spaces, so "Left Shift", "left shift" and "LeftShift" meet.
std::string normalizedKeyName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    // Only the space character is dropped; tabs, dashes and underscores stay and make names
    // differ. The cast to unsigned char is needed because std::tolower is undefined for negative
    // char values.
    if (c != ' ') out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  return out;
}

// A second spelling for a key, tried by keyCodeFromName() after the names in kKeyNames.
struct KeyAlias {
  std::string_view name;  // normalized
  KeyCode key;
};
// The names are compared as they stand with an already normalized string, so an entry with a
// capital or a space could not match. The plain "ctrl", "shift" and "alt" resolve to the left key.
constexpr KeyAlias kKeyAliases[] = {
    {"up", KeyCode::UpArrow},         {"down", KeyCode::DownArrow},
    {"left", KeyCode::LeftArrow},     {"right", KeyCode::RightArrow},
    {"enter", KeyCode::Return},       {"esc", KeyCode::Escape},
    {"leftctrl", KeyCode::LeftControl}, {"rightctrl", KeyCode::RightControl},
    {"ctrl", KeyCode::LeftControl},   {"shift", KeyCode::LeftShift},
    {"alt", KeyCode::LeftAlt},        {"0", KeyCode::Alpha0},
    {"1", KeyCode::Alpha1},           {"2", KeyCode::Alpha2},
    {"3", KeyCode::Alpha3},           {"4", KeyCode::Alpha4},
    {"5", KeyCode::Alpha5},           {"6", KeyCode::Alpha6},
    {"7", KeyCode::Alpha7},           {"8", KeyCode::Alpha8},
    {"9", KeyCode::Alpha9},
};

// Relies on the mouse buttons being consecutive KeyCode values from Mouse0 on. The range is not
// checked here, so callers test validMouseButton() first.
KeyCode mouseKey(int button) { return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button); }
bool validMouseButton(int button) { return button >= 0 && button < kMouseButtonCount; }

// The mapped value of `name`, or nullptr; const-ness follows the map.
template <class Map>
auto* findIn(Map& map, std::string_view name) {
  // Finding by string_view builds no temporary std::string, which requires maps with transparent
  // lookup. The returned pointer is valid only as long as the entry stays in the map.
  auto it = map.find(name);
  return it == map.end() ? nullptr : &it->second;
}

template <class Map>
bool eraseIn(Map& map, std::string_view name) {
  // Goes through an iterator because erasing directly by string_view needs C++23. The result tells
  // whether the name was there.
  auto it = map.find(name);
  if (it == map.end()) return false;
  map.erase(it);
  return true;
}

// An axis driven by two sets of keys: any held key in `positive` pushes towards +1, any in
// `negative` towards -1, and both together cancel out to 0.
AxisMapping keyAxis(std::string name, std::vector<KeyCode> positive, std::vector<KeyCode> negative) {
  AxisMapping m;
  m.name = std::move(name);
  m.positive = std::move(positive);
  m.negative = std::move(negative);
  return m;
}

AxisMapping pointerAxis(std::string name, AxisSource source) {
  AxisMapping m;
  m.name = std::move(name);
  m.source = source;
  return m;
}

// Adds a stick to an existing mapping. With perSecond 0 the stick position itself is the axis
// value; above 0 it is a rate that latchAxes() multiplies by dt, for axes that are read as
// movement per frame.
AxisMapping withPad(AxisMapping m, PadAxis pad, float perSecond = 0.0f) {
  m.pad = pad;
  m.padPerSecond = perSecond;
  return m;
}

// Full tilt of a look stick, axis units per second (a mouse gives 0.1 per pixel).
constexpr float kPadLookPerSecond = 90.0f;

// Values outside the dead zone pass unchanged rather than being rescaled, so the output jumps from
// 0 to kPadDeadZone at the edge. A value of exactly kPadDeadZone passes.
float deadZoned(float v) { return std::fabs(v) < kPadDeadZone ? 0.0f : v; }

bool isTrigger(PadAxis a) { return a == PadAxis::LeftTrigger || a == PadAxis::RightTrigger; }

// The order is that of the map; the callers sort after merging two of these lists.
template <class Map>
std::vector<std::string> keysOf(const Map& map) {
  std::vector<std::string> out;
  for (const auto& [name, value] : map) out.push_back(name);
  return out;
}

}  // namespace

// A value outside the table gives an empty view instead of reading past the array.
std::string_view keyCodeName(KeyCode key) {
  auto i = static_cast<std::size_t>(key);
  return i < kKeyNames.size() ? kKeyNames[i] : std::string_view{};
}

// Tries the enum names first and the aliases second, so a real key name wins over an alias. "Left
// Ctrl" becomes "leftctrl", which matches no enum name and resolves through the alias to
// LeftControl.
std::optional<KeyCode> keyCodeFromName(std::string_view name) {
  const std::string wanted = normalizedKeyName(name);
  // A name that is empty or only spaces names no key.
  if (wanted.empty()) return std::nullopt;
  for (std::size_t i = 0; i < kKeyNames.size(); ++i) {
    if (normalizedKeyName(kKeyNames[i]) == wanted) return static_cast<KeyCode>(i);
  }
  for (const KeyAlias& alias : kKeyAliases) {
    if (alias.name == wanted) return alias.key;
  }
  return std::nullopt;
}

// ---- LatchedButton -----------------------------------------------------------------------

void LatchedButton::set(bool held) {
  // A full queue is dropped before the new state goes in. Presses in between are lost, but the
  // last entry is still the newest state, so the button ends up right.
  if (pending_.size() >= kMaxPending) pending_.clear();
  pending_.push_back(held);
}

// Queues both halves of a tap. From a released button one latch shows it down and the next shows
// it up; on a button already held, the `true` is no change, and the same latch goes on to the
// release.
void LatchedButton::press() {
  set(true);
  set(false);
}

// Takes at most one change from the queue per call, so that a press and release within one frame
// are seen on two frames. With held_ false and the queue {false, true, false}, the first entry is
// skipped as no change, `true` sets down_, and the last `false` stays for the next call.
void LatchedButton::latchChange() {
  down_ = up_ = false;
  std::size_t used = 0;
  while (used < pending_.size()) {
    bool v = pending_[used++];
    if (v != held_) {
      held_ = v;
      (v ? down_ : up_) = true;
      break;
    }
  }
  // Removes what was read, including the skipped repeats; everything after the change is kept in
  // order.
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(used));
}

// ---- Input -------------------------------------------------------------------------------

Input::Input() {
  using K = KeyCode;
  using P = PadButton;
  // Default bindings. They go through the same defineAxis() and defineButton() as later calls, so
  // defining a name again replaces its default.
  defineAxis(withPad(keyAxis("Horizontal", {K::D, K::RightArrow}, {K::A, K::LeftArrow}), PadAxis::LeftX));
  defineAxis(withPad(keyAxis("Vertical", {K::W, K::UpArrow}, {K::S, K::DownArrow}), PadAxis::LeftY));
  defineAxis(pointerAxis("Mouse X", AxisSource::MouseX));
  defineAxis(pointerAxis("Mouse Y", AxisSource::MouseY));
  // These two read the locked delta, which only addMouseDelta() feeds, and take the right stick as
  // a rate. A full tilt at dt 0.02 adds 90 * 0.02 = 1.8 in that frame.
  defineAxis(withPad(pointerAxis("Mouse X touch", AxisSource::LockedMouseX), PadAxis::RightX, kPadLookPerSecond));
  defineAxis(withPad(pointerAxis("Mouse Y touch", AxisSource::LockedMouseY), PadAxis::RightY, kPadLookPerSecond));
  defineAxis(pointerAxis("Mouse ScrollWheel", AxisSource::ScrollWheel));
  defineButton("Fire1", {K::LeftControl, K::Mouse0});
  defineButton("Fire2", {K::LeftAlt, K::Mouse1});
  defineButton("Fire3", {K::E, K::F, K::Mouse2}, {P::West});
  defineButton("Jump", {K::Space}, {P::South});
  // The triggers work as buttons here because setPadAxis() queues a button change when a trigger
  // crosses its threshold.
  defineButton("Shoot", {K::Mouse0}, {P::RightTrigger, P::RightShoulder});
  defineButton("Zoom", {K::Mouse1}, {P::LeftTrigger, P::LeftShoulder});
  defineButton("Inventory", {K::I, K::Tab}, {P::North});
  defineButton("Boost", {K::LeftShift}, {P::LeftStick});
  defineButton("Reload", {K::R}, {P::East});
  defineButton("Submit", {K::Return}, {P::Start});
  defineButton("Cancel", {K::Escape}, {P::Back});
}

// Starts a new frame of input; meant to run once per frame before the queries. What a setter
// queues after this call becomes visible at the next one.
void Input::latch(float dt) {
  ++frame_;
  anyKeyDown_ = false;
  std::size_t stillBusy = 0;
  // Visits just the keys listed by changingKey() instead of the whole keyboard. Keys still busy
  // are moved to the front of the same list; stillBusy cannot overtake the read position, so no
  // unread entry is overwritten.
  for (const std::uint8_t i : busyKeys_) {
    LatchedButton& k = keys_[i];
    const bool wasHeld = k.held();
    k.latch();
    // heldKeys_ is a running count, adjusted only when held() flips. A missed or doubled change
    // here would make anyKey_ wrong from then on.
    if (k.held() != wasHeld) heldKeys_ += k.held() ? 1 : -1;
    anyKeyDown_ = anyKeyDown_ || k.down();
    if (k.busy())
      busyKeys_[stillBusy++] = i;
    else
      keyListed_[i] = false;
  }
  busyKeys_.resize(stillBusy);
  anyKey_ = heldKeys_ > 0;

  // The position is copied and stays pending as the base for the next delta, while the deltas are
  // taken and zeroed so that no movement is counted in two frames.
  mousePosition_ = pendingMousePosition_;
  mouseDelta_ = std::exchange(pendingMouseDelta_, Vector2{});
  lockedDelta_ = std::exchange(pendingLockedDelta_, Vector2{});
  // Stick positions are copied, not reset: a stick held still sends nothing new and has to keep
  // its value.
  for (std::size_t i = 0; i < kPadAxisCount; ++i) padAxes_[i] = pendingPadAxes_[i];
  // All pad buttons are latched while at least one is busy; the flag is then rebuilt from their
  // busy() answers, and setters raise it again.
  if (padButtonsBusy_) {
    padButtonsBusy_ = false;
    for (LatchedButton& b : padButtons_) {
      b.latch();
      padButtonsBusy_ = padButtonsBusy_ || b.busy();
    }
  }
  scrollDelta_ = std::exchange(pendingScroll_, 0.0f);

  // An entry with a value sets the override and one without a value removes it. Both are delayed
  // to this point so that an axis does not change in the middle of a frame.
  for (auto& [name, value] : pendingAxisOverrides_) {
    if (value) {
      axisOverrides_.insert_or_assign(name, *value);
    } else if (auto it = axisOverrides_.find(name); it != axisOverrides_.end()) {
      axisOverrides_.erase(it);
    }
  }
  pendingAxisOverrides_.clear();
  for (auto& [name, button] : buttonOverrides_) button.latch();
  for (auto& [name, axis] : virtualAxes_) axis.value = axis.pending;
  for (auto& [name, button] : virtualButtons_) button.latch();

  // A negative dt would move the smoothing away from its target, so it becomes 0. The axes read
  // key states and deltas, hence their place after those.
  latchAxes(std::max(dt, 0.0f));
  latchTouches();
}

void Input::latchAxes(float dt) {
  // Axes at rest stay there while no key is held and no pointer, wheel or stick moves.
  auto still = [](Vector2 d) { return d.x == 0.0f && d.y == 0.0f; };  // exactly: == on vectors is approximate
  // axesAtRest_ says the last full pass left every axis at zero; with no new input another pass
  // would give the same result. A stick inside the dead zone counts as not moving.
  if (axesAtRest_ && heldKeys_ == 0 && still(mouseDelta_) && still(lockedDelta_) && scrollDelta_ == 0.0f &&
      std::all_of(std::begin(padAxes_), std::end(padAxes_), [](float v) { return deadZoned(v) == 0.0f; }))
    return;
  auto anyHeld = [this](const std::vector<KeyCode>& keys) {
    return std::any_of(keys.begin(), keys.end(), [this](KeyCode k) { return key(k).held(); });
  };
  for (auto& [name, axis] : axes_) {
    const AxisMapping& m = axis.mapping;
    switch (m.source) {
      case AxisSource::Keys: {
        // A value the pad stick stood in with last frame is not the keys' to smooth from.
        if (std::exchange(axis.fromPad, false)) axis.value = 0.0f;
        // Opposite keys held together give 1 - 1 = 0, and the value then falls back by gravity as
        // if nothing were held.
        axis.raw = (anyHeld(m.positive) ? 1.0f : 0.0f) - (anyHeld(m.negative) ? 1.0f : 0.0f);
        if (dt == 0.0f) {
          // With no time passing smoothing could not advance, so the value takes the raw state at
          // once.
          axis.value = axis.raw;
        } else if (axis.raw != 0.0f) {
          // With snap, a reversal starts from zero: at 0.8 with raw -1 the value drops to 0 and
          // moves on from there in the same frame.
          if (m.snap && axis.value * axis.raw < 0.0f) axis.value = 0.0f;
          // For example, sensitivity 3 and dt 0.1 bring a value of 0 to 0.3, and moveTowards stops
          // at the target without passing it.
          axis.value = mathf::moveTowards(axis.value, axis.raw, m.sensitivity * dt);
        } else {
          axis.value = mathf::moveTowards(axis.value, 0.0f, m.gravity * dt);
        }
        // Goes on to the next axis, past the assignment below the switch that would replace the
        // smoothed value with the raw one.
        continue;
      }
      case AxisSource::MouseX: axis.raw = mouseDelta_.x * m.scale; break;
      // The sign is turned: a growing pixel y gives a negative axis value.
      case AxisSource::MouseY: axis.raw = -mouseDelta_.y * m.scale; break;
      case AxisSource::ScrollWheel: axis.raw = scrollDelta_ * m.scale; break;
      case AxisSource::LockedMouseX: axis.raw = lockedDelta_.x * m.scale; break;
      case AxisSource::LockedMouseY: axis.raw = -lockedDelta_.y * m.scale; break;
    }
    axis.value = axis.raw;
  }
  // Pad sticks stand in wherever the keys or pointer of the same axis give nothing.
  axesAtRest_ = true;
  // A second pass, since it needs the finished key and pointer values. It also works out
  // axesAtRest_ for the next frame: a single axis that is not at zero forces another full pass.
  for (auto& [name, axis] : axes_) {
    const AxisMapping& m = axis.mapping;
    if (m.pad) {
      float stick = deadZoned(padAxes_[static_cast<std::size_t>(*m.pad)]);
      // Turns a tilt into movement for this frame: 0.5 at 90 per second and dt 0.02 gives 0.9.
      if (m.padPerSecond > 0.0f) stick *= m.padPerSecond * dt;
      // Both raw and value must be zero, so a key axis still gliding back after release keeps the
      // stick out until it arrives.
      if (axis.raw == 0.0f && axis.value == 0.0f && stick != 0.0f) {
        axis.value = axis.raw = stick;
        // Marks the value as borrowed, so that the next pass over a key axis clears it before
        // smoothing.
        axis.fromPad = true;
      }
    }
    axesAtRest_ = axesAtRest_ && axis.value == 0.0f && axis.raw == 0.0f && !axis.fromPad;
  }
}

// Moves queued finger events into touches_ in three steps: drop touches that ended last frame,
// advance those still down, then add new ones. An ended touch therefore stays visible for exactly
// one latch.
void Input::latchTouches() {
  auto ended = [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; };
  std::erase_if(touches_, ended);

  auto queueOf = [this](int fingerId) -> std::vector<TouchEvent>* {
    for (PendingFinger& f : pendingTouches_) {
      if (f.fingerId == fingerId) return &f.events;
    }
    return nullptr;
  };
  // Fingers already down: moves up to and including an end.
  for (Touch& t : touches_) {
    // Kept so that several moves in one frame give a single delta from last frame's position to
    // the newest one.
    Vector2 before = t.position;
    t.phase = TouchPhase::Stationary;
    std::vector<TouchEvent>* events = queueOf(t.fingerId);
    if (events) {
      std::size_t used = 0;
      while (used < events->size()) {
        const TouchEvent& e = (*events)[used];
        if (e.phase == TouchPhase::Began) break;  // a new touch of this finger, after its end
        ++used;
        if (e.phase == TouchPhase::Moved) {
          t.position = e.position;
          t.phase = TouchPhase::Moved;
        } else {
          // An end or cancel changes only the phase; the position stays at the last move. Reading
          // stops here, so a later touch of the same finger stays queued.
          t.phase = e.phase;
          break;
        }
      }
      events->erase(events->begin(), events->begin() + static_cast<std::ptrdiff_t>(used));
    }
    t.deltaPosition = t.position - before;
  }
  // New fingers: the begin and the moves after it; an end waits for the next frame so that a
  // tap shorter than a frame is still seen as Began, then Ended.
  for (PendingFinger& f : pendingTouches_) {
    // A finger that ended in this latch is still in touches_, so its next begin waits one frame
    // and no finger id appears twice. The queue {Ended, Began, Ended} thus plays out over three
    // frames.
    bool alreadyDown = std::any_of(touches_.begin(), touches_.end(),
                                   [&](const Touch& t) { return t.fingerId == f.fingerId; });
    if (alreadyDown || f.events.empty()) continue;
    if (f.events.front().phase != TouchPhase::Began) {
      f.events.clear();  // events of a finger that is not down mean nothing
      continue;
    }
    Touch t;
    t.fingerId = f.fingerId;
    t.phase = TouchPhase::Began;
    t.position = f.events.front().position;
    // Starts after the Began entry. Moves that follow directly are folded into the starting
    // position, so the touch begins at its newest known place.
    std::size_t used = 1;
    while (used < f.events.size() && f.events[used].phase == TouchPhase::Moved) t.position = f.events[used++].position;
    f.events.erase(f.events.begin(), f.events.begin() + static_cast<std::ptrdiff_t>(used));
    touches_.push_back(t);
  }
  // Fingers whose events are used up leave the list; pendingFinger() adds them again when needed.
  std::erase_if(pendingTouches_, [](const PendingFinger& f) { return f.events.empty(); });
}

// ---- queries -----------------------------------------------------------------------------

bool Input::getKey(KeyCode k) const { return key(k).held(); }
bool Input::getKeyDown(KeyCode k) const { return key(k).down(); }
bool Input::getKeyUp(KeyCode k) const { return key(k).up(); }

// The range check has to come first: mouseKey() of a bad number would point at some other key or
// past the table.
bool Input::getMouseButton(int button) const { return validMouseButton(button) && key(mouseKey(button)).held(); }
bool Input::getMouseButtonDown(int button) const { return validMouseButton(button) && key(mouseKey(button)).down(); }
bool Input::getMouseButtonUp(int button) const { return validMouseButton(button) && key(mouseKey(button)).up(); }

// An index outside the current touches gives a default Touch instead of failing.
Touch Input::getTouch(int index) const {
  if (index < 0 || index >= touchCount()) return Touch{};
  return touches_[static_cast<std::size_t>(index)];
}

const Input::AxisState* Input::deviceAxis(std::string_view name) const { return findIn(axes_, name); }

// Order of precedence: an override, then the device value, then the virtual axis. An override
// counts by being present, so one set to 0 holds the axis at 0, whereas a device value of 0 lets
// the virtual axis through.
float Input::getAxis(std::string_view name) const {
  if (const float* over = findIn(axisOverrides_, name)) return *over;
  const AxisState* axis = deviceAxis(name);
  if (axis && axis->value != 0.0f) return axis->value;
  return virtualAxis(name);
}

// Same order as getAxis(), but with the unsmoothed device value. Virtual axes have no separate raw
// value and answer alike in both.
float Input::getAxisRaw(std::string_view name) const {
  if (const float* over = findIn(axisOverrides_, name)) return *over;
  const AxisState* axis = deviceAxis(name);
  if (axis && axis->raw != 0.0f) return axis->raw;
  return virtualAxis(name);
}

bool Input::isAxisKnown(std::string_view name) const {
  return axisOverrides_.contains(name) || axes_.contains(name) || virtualAxes_.contains(name);
}

template <class Query>
bool Input::anyButtonSource(std::string_view name, Query query) const {
  // Each source is asked on its own and one yes is enough. Unlike an axis override, a button
  // override adds to the other sources and does not hide them. Releasing one of two held keys
  // therefore reports an up while the button is still held.
  if (const auto* keys = findIn(buttonKeys_, name)) {
    for (KeyCode k : *keys) {
      if (query(key(k))) return true;
    }
  }
  if (const auto* pads = findIn(buttonPads_, name)) {
    for (PadButton b : *pads) {
      if (query(padButtons_[static_cast<std::size_t>(b)])) return true;
    }
  }
  const LatchedButton* over = findIn(buttonOverrides_, name);
  const LatchedButton* onScreen = findIn(virtualButtons_, name);
  return (over && query(*over)) || (onScreen && query(*onScreen));
}

bool Input::getButton(std::string_view name) const {
  return anyButtonSource(name, [](const LatchedButton& b) { return b.held(); });
}
bool Input::getButtonDown(std::string_view name) const {
  return anyButtonSource(name, [](const LatchedButton& b) { return b.down(); });
}
bool Input::getButtonUp(std::string_view name) const {
  return anyButtonSource(name, [](const LatchedButton& b) { return b.up(); });
}

void Input::defineAxis(AxisMapping mapping) {
  // Copied out first, because the mapping is moved into the state while the map still needs its
  // key.
  std::string name = mapping.name;
  axes_.insert_or_assign(std::move(name), AxisState{std::move(mapping)});
  // Without this the early return in latchAxes() could skip the new axis.
  axesAtRest_ = false;
}

// Replaces both lists, so redefining a button with an empty pad list drops its former pad buttons.
// The name is copied in the first line and moved only in the second, so the two must stay in this
// order.
void Input::defineButton(std::string name, std::vector<KeyCode> keys, std::vector<PadButton> padButtons) {
  buttonPads_.insert_or_assign(name, std::move(padButtons));
  buttonKeys_.insert_or_assign(std::move(name), std::move(keys));
}

// A name may be both a device and a virtual axis; sorting brings the duplicates together so that
// std::unique can remove them. Names that exist only as overrides are not listed, although
// isAxisKnown() accepts them.
std::vector<std::string> Input::knownAxisNames() const {
  std::vector<std::string> out = keysOf(axes_);
  for (auto& n : keysOf(virtualAxes_)) out.push_back(n);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

std::vector<std::string> Input::knownButtonNames() const {
  std::vector<std::string> out = keysOf(buttonKeys_);
  for (auto& n : keysOf(virtualButtons_)) out.push_back(n);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// ---- game pad ----------------------------------------------------------------------------

float Input::padAxis(PadAxis a) const {
  auto i = static_cast<std::size_t>(a);
  return i < kPadAxisCount ? padAxes_[i] : 0.0f;
}

bool Input::getPadButton(PadButton b) const {
  auto i = static_cast<std::size_t>(b);
  return i < kPadButtonCount && padButtons_[i].held();
}
bool Input::getPadButtonDown(PadButton b) const {
  auto i = static_cast<std::size_t>(b);
  return i < kPadButtonCount && padButtons_[i].down();
}
bool Input::getPadButtonUp(PadButton b) const {
  auto i = static_cast<std::size_t>(b);
  return i < kPadButtonCount && padButtons_[i].up();
}

void Input::setPadAxis(PadAxis a, float value) {
  auto i = static_cast<std::size_t>(a);
  // NaN and infinity are ignored and the former value stays, since one NaN would spread into every
  // axis that uses this stick.
  if (i >= kPadAxisCount || !std::isfinite(value)) return;
  value = mathf::clamp(value, isTrigger(a) ? 0.0f : -1.0f, 1.0f);
  pendingPadAxes_[i] = value;
  if (isTrigger(a)) {
    PadButton b = a == PadAxis::LeftTrigger ? PadButton::LeftTrigger : PadButton::RightTrigger;
    LatchedButton& button = padButtons_[static_cast<std::size_t>(b)];
    // A trigger counts as pressed strictly above half way; 0.5 itself is released.
    bool pulled = value > 0.5f;
    // Only changes are queued: a trigger reports its position many times a frame.
    if (pulled != padTriggerHeld_[i - static_cast<std::size_t>(PadAxis::LeftTrigger)]) {
      // Remembers the last queued state, not the latched one, so a pull and release within one
      // frame are both queued. The index counts from LeftTrigger.
      padTriggerHeld_[i - static_cast<std::size_t>(PadAxis::LeftTrigger)] = pulled;
      button.set(pulled);
      padButtonsBusy_ = true;
    }
  }
}

void Input::setPadButton(PadButton b, bool held) {
  auto i = static_cast<std::size_t>(b);
  if (i < kPadButtonCount) {
    padButtons_[i].set(held);
    padButtonsBusy_ = true;
  }
}

void Input::pressPadButton(PadButton b) {
  auto i = static_cast<std::size_t>(b);
  if (i < kPadButtonCount) {
    padButtons_[i].press();
    padButtonsBusy_ = true;
  }
}

// Lets go of the whole pad, for instance when it is disconnected. Centring the axes also queues
// the trigger releases; the extra `false` for a button that is not held is skipped as no change
// when latched.
void Input::resetPad() {
  for (std::size_t i = 0; i < kPadAxisCount; ++i) setPadAxis(static_cast<PadAxis>(i), 0.0f);
  for (std::size_t i = 0; i < kPadButtonCount; ++i) padButtons_[i].set(false);
  padButtonsBusy_ = true;
}

// ---- on-screen control kit ---------------------------------------------------------------

bool Input::registerVirtualAxis(const std::string& name) { return virtualAxes_.try_emplace(name).second; }
// Returns false when no such axis is registered.
bool Input::unregisterVirtualAxis(std::string_view name) { return eraseIn(virtualAxes_, name); }
bool Input::isVirtualAxisRegistered(std::string_view name) const { return virtualAxes_.contains(name); }

float Input::virtualAxis(std::string_view name) const {
  const VirtualAxis* axis = findIn(virtualAxes_, name);
  return axis ? axis->value : 0.0f;
}

// Takes effect at the next latch and stays until set again. Unregistered names are refused with
// false rather than created.
bool Input::setVirtualAxis(std::string_view name, float value) {
  VirtualAxis* axis = findIn(virtualAxes_, name);
  if (axis) axis->pending = value;
  return axis != nullptr;
}

// False means the name was already registered; the existing button and its state are left as they
// are.
bool Input::registerVirtualButton(const std::string& name) { return virtualButtons_.try_emplace(name).second; }
bool Input::unregisterVirtualButton(std::string_view name) { return eraseIn(virtualButtons_, name); }
bool Input::isVirtualButtonRegistered(std::string_view name) const { return virtualButtons_.contains(name); }

bool Input::setVirtualButtonDown(std::string_view name) {
  LatchedButton* b = findIn(virtualButtons_, name);
  if (b) b->set(true);
  return b != nullptr;
}

bool Input::setVirtualButtonUp(std::string_view name) {
  LatchedButton* b = findIn(virtualButtons_, name);
  if (b) b->set(false);
  return b != nullptr;
}

bool Input::pressVirtualButton(std::string_view name) {
  LatchedButton* b = findIn(virtualButtons_, name);
  if (b) b->press();
  return b != nullptr;
}

bool Input::virtualButton(std::string_view name) const {
  const LatchedButton* b = findIn(virtualButtons_, name);
  return b && b->held();
}
bool Input::virtualButtonDown(std::string_view name) const {
  const LatchedButton* b = findIn(virtualButtons_, name);
  return b && b->down();
}
bool Input::virtualButtonUp(std::string_view name) const {
  const LatchedButton* b = findIn(virtualButtons_, name);
  return b && b->up();
}

// ---- setters -----------------------------------------------------------------------------

static_assert(kKeyCodeCount <= 256, "busy keys are listed by a byte");

// Puts the key on the list that latch() walks; keyListed_ keeps it from being listed twice.
// Changes to a key must go through here, or latch() would not pick them up.
LatchedButton& Input::changingKey(KeyCode k) {
  const auto i = static_cast<std::size_t>(k);
  if (!std::exchange(keyListed_[i], true)) busyKeys_.push_back(static_cast<std::uint8_t>(i));
  return keys_[i];
}

void Input::setKey(KeyCode k, bool held) {
  if (k != KeyCode::None && static_cast<std::size_t>(k) < kKeyCodeCount) changingKey(k).set(held);
}

void Input::pressKey(KeyCode k) {
  if (k != KeyCode::None && static_cast<std::size_t>(k) < kKeyCodeCount) changingKey(k).press();
}

// Mouse buttons share the key table, so button 0 and KeyCode::Mouse0 are one state.
void Input::setMouseButton(int button, bool held) {
  if (validMouseButton(button)) changingKey(mouseKey(button)).set(held);
}

void Input::pressMouseButton(int button) {
  if (validMouseButton(button)) changingKey(mouseKey(button)).press();
}

void Input::setMousePosition(Vector2 pixels) {
  // The first position has nothing to be compared with and gives no delta. Later ones add up:
  // (100, 100) followed by (103, 98) contributes (3, -2).
  if (hasMousePosition_) pendingMouseDelta_ += pixels - pendingMousePosition_;
  hasMousePosition_ = true;
  pendingMousePosition_ = pixels;
}

// Feeds the plain and the locked delta, whereas setMousePosition() feeds only the plain one.
void Input::addMouseDelta(Vector2 pixels) {
  pendingMouseDelta_ += pixels;
  pendingLockedDelta_ += pixels;
}
void Input::addScroll(float notches) { pendingScroll_ += notches; }

// The last setAxis() or clearAxis() for a name before a latch wins, since both write the same
// pending entry. A set override holds until it is cleared.
void Input::setAxis(std::string_view name, float value) { pendingAxisOverrides_.insert_or_assign(std::string(name), value); }
void Input::clearAxis(std::string_view name) {
  pendingAxisOverrides_.insert_or_assign(std::string(name), std::nullopt);
}

void Input::setButton(std::string_view name, bool held) {
  // The entry is created on first use, so a name needs no defineButton() or registration.
  auto it = buttonOverrides_.try_emplace(std::string(name)).first;
  it->second.set(held);
}

void Input::pressButton(std::string_view name) {
  auto it = buttonOverrides_.try_emplace(std::string(name)).first;
  it->second.press();
}

// Finds or creates the queue of one finger. The reference points into a vector that may grow, so
// it must not be kept across another call.
Input::PendingFinger& Input::pendingFinger(int fingerId) {
  for (PendingFinger& f : pendingTouches_) {
    if (f.fingerId == fingerId) return f;
  }
  return pendingTouches_.emplace_back(PendingFinger{fingerId, {}});
}

// Tells whether the finger will be down once everything queued has been played: it starts from the
// latched touches and replays the events. A latched touch with a queued Ended counts as up, so a
// new begin is accepted at once.
bool Input::fingerDown(int fingerId) const {
  bool down = std::any_of(touches_.begin(), touches_.end(), [&](const Touch& t) {
    return t.fingerId == fingerId && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
  });
  for (const PendingFinger& f : pendingTouches_) {
    if (f.fingerId != fingerId) continue;
    for (const TouchEvent& e : f.events) {
      if (e.phase == TouchPhase::Began) down = true;
      if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled) down = false;
    }
  }
  return down;
}

void Input::beginTouch(int fingerId, Vector2 pixels) {
  // A second begin without an end is treated as a move, so a queue cannot hold two begins in a
  // row.
  if (fingerDown(fingerId)) {
    moveTouch(fingerId, pixels);
    return;
  }
  pendingFinger(fingerId).events.push_back({TouchPhase::Began, pixels});
}

void Input::moveTouch(int fingerId, Vector2 pixels) {
  if (!fingerDown(fingerId)) return;
  std::vector<TouchEvent>& events = pendingFinger(fingerId).events;
  // Only the latest position of a run of moves matters; keeps the queue short between frames.
  if (!events.empty() && events.back().phase == TouchPhase::Moved) {
    events.back().position = pixels;
  } else {
    events.push_back({TouchPhase::Moved, pixels});
  }
}

void Input::endTouch(int fingerId) {
  // The empty position is not read: latchTouches() takes only the phase from an end. A finger that
  // is not down queues nothing.
  if (fingerDown(fingerId)) pendingFinger(fingerId).events.push_back({TouchPhase::Ended, {}});
}

void Input::cancelTouch(int fingerId) {
  if (fingerDown(fingerId)) pendingFinger(fingerId).events.push_back({TouchPhase::Canceled, {}});
}

}  // namespace engine

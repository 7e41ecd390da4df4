/*
 * Runs the game in an SDL window with an OpenGL 3.3 context. create() builds the window, renderers
 * and sound device, and attach() hands them to the World's systems. Each frame, pumpEvents() turns
 * SDL events into Input calls, beginFrame() clears, drawGui() passes the interface on, and
 * present() finishes the picture, swaps and waits; frameDelta() supplies the measured time that
 * the later steps use. The state they share lives in Impl. The queue functions push made-up SDL
 * events, which take the same path through pumpEvents() as real ones.
 */
#include "platform/backend/desktop/DesktopBackend.h"

#include <SDL.h>
// Makes glcorearb.h declare the GL functions themselves, so they can be called directly without
// fetching pointers first.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <thread>

#include "platform/audio/AudioSystem.h"
#include "platform/backend/desktop/AudioMixer.h"
#include "platform/backend/desktop/GlRenderer.h"
#include "platform/backend/desktop/InputRecorder.h"
#include "platform/backend/desktop/InterfaceRenderer.h"
#include "platform/core/World.h"
#include "platform/diagnostics/DebugOverlay.h"
#include "platform/interface/Controls.h"
#include "platform/interface/InterfaceSystem.h"
#include "platform/interface/RectTransform.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"

namespace engine {
namespace {

/// Physical key positions (scancodes), so W/A/S/D stay where they are on any layout.
std::optional<KeyCode> keyFromScancode(SDL_Scancode sc) {
  // The four ranges rely on both enumerations being consecutive: scancode C is A + 2 and becomes
  // KeyCode::A + 2. SDL places 0 after 9 in both the digit row and the keypad, so the zeros are
  // handled in the switch instead.
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sc - SDL_SCANCODE_A));
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (sc - SDL_SCANCODE_1));
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sc - SDL_SCANCODE_F1));
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad1) + (sc - SDL_SCANCODE_KP_1));
  switch (sc) {
    case SDL_SCANCODE_0: return KeyCode::Alpha0;
    case SDL_SCANCODE_KP_0: return KeyCode::Keypad0;
    case SDL_SCANCODE_KP_ENTER: return KeyCode::KeypadEnter;
    case SDL_SCANCODE_KP_PLUS: return KeyCode::KeypadPlus;
    case SDL_SCANCODE_KP_MINUS: return KeyCode::KeypadMinus;
    case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
    case SDL_SCANCODE_TAB: return KeyCode::Tab;
    case SDL_SCANCODE_RETURN: return KeyCode::Return;
    case SDL_SCANCODE_ESCAPE: return KeyCode::Escape;
    case SDL_SCANCODE_SPACE: return KeyCode::Space;
    case SDL_SCANCODE_DELETE: return KeyCode::Delete;
    case SDL_SCANCODE_INSERT: return KeyCode::Insert;
    case SDL_SCANCODE_HOME: return KeyCode::Home;
    case SDL_SCANCODE_END: return KeyCode::End;
    case SDL_SCANCODE_PAGEUP: return KeyCode::PageUp;
    case SDL_SCANCODE_PAGEDOWN: return KeyCode::PageDown;
    case SDL_SCANCODE_UP: return KeyCode::UpArrow;
    case SDL_SCANCODE_DOWN: return KeyCode::DownArrow;
    case SDL_SCANCODE_LEFT: return KeyCode::LeftArrow;
    case SDL_SCANCODE_RIGHT: return KeyCode::RightArrow;
    case SDL_SCANCODE_MINUS: return KeyCode::Minus;
    case SDL_SCANCODE_EQUALS: return KeyCode::Equals;
    case SDL_SCANCODE_COMMA: return KeyCode::Comma;
    case SDL_SCANCODE_PERIOD: return KeyCode::Period;
    case SDL_SCANCODE_SLASH: return KeyCode::Slash;
    case SDL_SCANCODE_BACKSLASH: return KeyCode::Backslash;
    case SDL_SCANCODE_SEMICOLON: return KeyCode::Semicolon;
    case SDL_SCANCODE_APOSTROPHE: return KeyCode::Quote;
    case SDL_SCANCODE_GRAVE: return KeyCode::BackQuote;
    case SDL_SCANCODE_LEFTBRACKET: return KeyCode::LeftBracket;
    case SDL_SCANCODE_RIGHTBRACKET: return KeyCode::RightBracket;
    case SDL_SCANCODE_CAPSLOCK: return KeyCode::CapsLock;
    case SDL_SCANCODE_LSHIFT: return KeyCode::LeftShift;
    case SDL_SCANCODE_RSHIFT: return KeyCode::RightShift;
    case SDL_SCANCODE_LCTRL: return KeyCode::LeftControl;
    case SDL_SCANCODE_RCTRL: return KeyCode::RightControl;
    case SDL_SCANCODE_LALT: return KeyCode::LeftAlt;
    case SDL_SCANCODE_RALT: return KeyCode::RightAlt;
    default: return std::nullopt;
  }
}

/// SDL's button numbers (1 left, 2 middle, 3 right, 4, 5) to the engine's (0 left, 1 right, 2 middle).
int pointerButton(Uint8 sdlButton) {
  // The order matters beyond Input: pumpEvents() adds this number to KeyCode::Mouse0 when it
  // records a button. It drops events that give -1.
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return -1;
  }
}

// Read in both directions: feedPad() polls each SDL button listed here, and setVirtualPadButton()
// searches for the engine's button. A button without a row is neither read nor settable.
const std::pair<SDL_GameControllerButton, PadButton> kPadButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, PadButton::South},
    {SDL_CONTROLLER_BUTTON_B, PadButton::East},
    {SDL_CONTROLLER_BUTTON_X, PadButton::West},
    {SDL_CONTROLLER_BUTTON_Y, PadButton::North},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::LeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadButton::RightShoulder},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, PadButton::LeftStick},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, PadButton::RightStick},
    {SDL_CONTROLLER_BUTTON_BACK, PadButton::Back},
    {SDL_CONTROLLER_BUTTON_START, PadButton::Start},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PadButton::DpadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::DpadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::DpadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PadButton::DpadRight},
};

// Called on SDL's audio thread. A stereo frame is two 16-bit samples, 4 bytes, so a 4096-byte
// buffer asks for 1024 frames. `user` is the mixer inside Impl, which must outlive the open
// device.
void audioCallback(void* user, Uint8* stream, int bytes) {
  static_cast<AudioMixer*>(user)->render(reinterpret_cast<std::int16_t*>(stream), bytes / 4);
}

/// Drops the last UTF-8 code point of `s`.
void popCodePoint(std::string& s) {
  // Continuation bytes have the form 10xxxxxx, so popping goes on until a byte of another form has
  // gone. For C3 A9, A9 is removed, then C3, and the loop stops. An empty string stays empty.
  while (!s.empty()) {
    unsigned char c = static_cast<unsigned char>(s.back());
    s.pop_back();
    if ((c & 0xC0) != 0x80) break;
  }
}

}  // namespace

// Null, zero and false mean "not made yet", so the destructor can clean up after a create() that
// stopped halfway.
struct DesktopBackend::Impl {
  DesktopOptions options;
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  bool sdlStarted = false;
  SDL_AudioDeviceID audioDevice = 0;

  // Made once the context exists; they go before it does (their GL objects need it).
  std::unique_ptr<GlRenderer> rendererPtr;
  std::unique_ptr<InterfaceRenderer> uiPtr;
  // The audio callback keeps this member's address, so an Impl must stay where it was allocated
  // while the device is open.
  AudioMixer mixer;
  // Not owned, and null until attach(); the methods that may run earlier test it.
  World* world = nullptr;

  // Never below 1 after readSizes(), since window and drawable sizes both serve as divisors in the
  // coordinate conversions.
  int drawableW = 1, drawableH = 1, windowW = 1, windowH = 1;
  bool fullscreen = false;
  bool focused = true;
  // The pointer mode last asked of SDL. It changes at the end of a pump, so the events of one pump
  // are all read in the same mode.
  bool relative = false;
  bool overlay = false;

  using Clock = std::chrono::steady_clock;
  // Two separate clocks: lastFrame is where frameDelta() measures from, frameStart is where
  // present() starts counting the pacing period.
  Clock::time_point lastFrame = Clock::now(), frameStart = Clock::now();
  // Stays the measured time even when a fixed frame time is handed to the game, so the overlay
  // shows the real speed.
  float lastDelta = 1.0f / 60.0f;
  bool firstFrame = true;
  // Smoothed frame time for the overlay's read-out.
  float shownFrameMs = 16.7f;

  // Set when a screenshot path was given; present() then copies back each frame. Without it
  // `pixels` stays empty.
  bool wantPixels = false;
  std::vector<std::uint8_t> pixels;
  int pixelsW = 0, pixelsH = 0;

  // SDL's finger ids become small numbers for Input. A number is kept from touch down to touch up
  // and not given out again: the first finger gets 0, and after it lifts the next touch gets 1.
  std::map<SDL_FingerID, int> fingers;
  int nextFinger = 0;
  // Keyed by SDL's instance id, the one a removal event carries, not by the device index used for
  // opening.
  std::map<SDL_JoystickID, SDL_GameController*> pads;
  SDL_Joystick* virtualPad = nullptr;  // attachVirtualPad (tests)

  // Text input: the immediate-mode field (by the point that hit it) or a retained field.
  bool typing = false;
  Vector2 typingPoint;
  // The field's whole text, not the latest piece; each edit hands the full string to the field.
  std::string typed;
  Ref<InputField> typingField;

  Vector2 look;  // relative pointer motion of this pump
  std::unique_ptr<InputRecorder> recorder;
  std::vector<OverlayLine> overlayLines;

  GlRenderer& renderer() { return *rendererPtr; }
  InterfaceRenderer& ui() { return *uiPtr; }

  // The order matters. The sound device closes before the mixer member is destroyed, which happens
  // after this body; the renderers go while their context still exists; the context goes before
  // its window, and SDL itself shuts down last.
  ~Impl() {
    for (auto& [id, pad] : pads) SDL_GameControllerClose(pad);
    if (virtualPad) SDL_JoystickClose(virtualPad);
    if (audioDevice) SDL_CloseAudioDevice(audioDevice);
    uiPtr.reset();
    rendererPtr.reset();
    if (gl) SDL_GL_DeleteContext(gl);
    if (window) SDL_DestroyWindow(window);
    if (sdlStarted) SDL_Quit();
  }

  // Both sizes are needed because on a high-density display they differ: events count in window
  // units while GL draws in pixels.
  void readSizes() {
    SDL_GetWindowSize(window, &windowW, &windowH);
    SDL_GL_GetDrawableSize(window, &drawableW, &drawableH);
    drawableW = std::max(1, drawableW);
    drawableH = std::max(1, drawableH);
    windowW = std::max(1, windowW);
    windowH = std::max(1, windowH);
  }
  /// Window units (events) to drawable pixels (the interface's space).
  Vector2 toPixels(float x, float y) const {
    // With a window 1280 units wide and a drawable of 2560 pixels, x = 100 becomes 200.
    return {x * static_cast<float>(drawableW) / static_cast<float>(windowW),
            y * static_cast<float>(drawableH) / static_cast<float>(windowH)};
  }
  // Recorded input is stamped with the game's clock rather than the wall clock, and with 0 before
  // a World is attached.
  double gameTime() const { return world ? world->time().time : 0.0; }

  // The flag follows only when SDL reports success, so a refused switch leaves the toggle in
  // pumpEvents() correct. Sizes are read again at once because later events in the same pump are
  // scaled with them.
  void setFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen = on;
    readSizes();
  }

  // Called for each left press while the pointer is free. Any earlier focus is dropped first; then
  // immediate-mode fields are tried before retained ones, and the first hit wins. A press on no
  // field clears the focus rectangle and turns SDL's text events off.
  void startTyping(Vector2 p) {
    InterfaceRenderer& ui = *uiPtr;
    typing = false;
    typingField = nullptr;
    if (!world) return;
    // An immediate-mode field of the last pass under the point?
    for (const GuiRecord& r : world->gui().lastPass()) {
      // The point must also lie within the clip, so the cut-off part of a scrolled field does not
      // take the focus.
      if ((r.kind == GuiKind::TextField || r.kind == GuiKind::TextArea) && r.rect.contains(p) && r.clip.contains(p)) {
        typing = true;
        typingPoint = p;
        typed = r.text;
        ui.setFocusRect(r.rect);
        SDL_StartTextInput();
        return;
      }
    }
    for (InputField* f : world->findObjectsOfType<InputField>()) {
      auto* rt = f->gameObject().getComponent<RectTransform>();
      if (f->canAct() && rt && rt->screenRect().contains(p)) {
        typing = true;
        typingField = f;
        // Editing starts from the text already there, so typing appends to it and Backspace
        // removes from its end.
        typed = f->text;
        ui.setFocusRect(rt->screenRect());
        SDL_StartTextInput();
        return;
      }
    }
    ui.setFocusRect({});
    SDL_StopTextInput();
  }

  // Pushes the whole edited string to the focused field. A retained field is asked again whether
  // it can act, since that may have changed after it took the focus. An immediate-mode field is
  // found again by the point that was pressed.
  void applyTyped() {
    if (!world) return;
    if (typingField) {
      if (!typingField->canAct()) return;
      typingField->setText(typed);
      typed = typingField->text;  // the field's limit may cut it
    } else {
      world->gui().typeAt(typingPoint, typed);
    }
  }

  // Enter passes submit = true and Escape false. The text was already applied at each edit, so
  // Escape does not bring the old text back; it only leaves out endEdit().
  void stopTyping(bool submit) {
    InterfaceRenderer& ui = *uiPtr;
    if (typing && submit && typingField && typingField->canAct()) typingField->endEdit();
    typing = false;
    typingField = nullptr;
    ui.setFocusRect({});
    SDL_StopTextInput();
  }

  // `index` is SDL's current device index and may be any joystick; those without a game controller
  // mapping are ignored.
  void openPad(int index) {
    if (!SDL_IsGameController(index)) return;
    if (SDL_GameController* pad = SDL_GameControllerOpen(index)) {
      SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
      // The same pad can arrive twice, from the loop in create() and from SDL's device-added
      // event. SDL counts opens, so the surplus one is closed to keep the count at one per map
      // entry.
      if (!pads.count(id)) pads[id] = pad; else SDL_GameControllerClose(pad);
    }
  }

  /// The game pad (the first one connected) into Input's raw pad state; the one default
  /// mapping of docs/controls.md turns it into the named axes and buttons.
  void feedPad(Input& input) {
    // Without a pad, Input's pad state is left as it is.
    if (pads.empty()) return;
    SDL_GameController* pad = pads.begin()->second;
    // SDL's range is -32768 to 32767, so the lowest value would divide to slightly less than -1;
    // the clamp cuts that off.
    auto axis = [&](SDL_GameControllerAxis a) { return std::clamp(SDL_GameControllerGetAxis(pad, a) / 32767.0f, -1.0f, 1.0f); };
    input.setPadAxis(PadAxis::LeftX, axis(SDL_CONTROLLER_AXIS_LEFTX));
    input.setPadAxis(PadAxis::LeftY, -axis(SDL_CONTROLLER_AXIS_LEFTY));  // SDL counts down as positive
    input.setPadAxis(PadAxis::RightX, axis(SDL_CONTROLLER_AXIS_RIGHTX));
    input.setPadAxis(PadAxis::RightY, -axis(SDL_CONTROLLER_AXIS_RIGHTY));
    input.setPadAxis(PadAxis::LeftTrigger, std::max(0.0f, axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT)));
    input.setPadAxis(PadAxis::RightTrigger, std::max(0.0f, axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT)));
    for (auto [sdl, button] : kPadButtons) input.setPadButton(button, SDL_GameControllerGetButton(pad, sdl) != 0);
  }

  // Setting and recording go together, so a replay also gets the releases that pumpEvents() makes
  // up when focus is lost.
  void setKey(Input& input, KeyCode k, bool held) {
    input.setKey(k, held);
    if (recorder) recorder->key(gameTime(), k, held);
  }
};

// Accepts text such as "1280x720" or "1280X720". The first x splits it, and width and height are
// written only when both halves are valid, so a failed parse leaves the caller's values alone.
bool parseWindowSize(const std::string& text, int& width, int& height) {
  size_t x = text.find_first_of("xX");
  if (x == std::string::npos) return false;
  auto num = [](std::string_view s, int& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    // The number must use up its whole half: "720p" fails, and so does "2x3", the rest of "1x2x3".
    // Sides outside 64 to 16384 are refused, negative ones included.
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && !s.empty() && out >= 64 && out <= 16384;
  };
  std::string_view t(text);
  int w = 0, h = 0;
  if (!num(t.substr(0, x), w) || !num(t.substr(x + 1), h)) return false;
  width = w;
  height = h;
  return true;
}

DesktopBackend::DesktopBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

DesktopBackend::~DesktopBackend() {
  // The World owns this backend and has let its systems go by now: they are not touched here.
  finishRecording();
  if (impl_ && impl_->audioDevice) {
    SDL_CloseAudioDevice(impl_->audioDevice);  // the callback stops before the mixer goes
    // Zeroed so that ~Impl does not close the device a second time.
    impl_->audioDevice = 0;
  }
}

// Builds step by step and returns null with `error` filled at the first step the game cannot do
// without. Dropping the half-built Impl then releases what was already made. Sound is the
// exception: its failure does not end the start.
std::unique_ptr<DesktopBackend> DesktopBackend::create(const DesktopOptions& options, std::string& error) {
  auto impl = std::make_unique<Impl>();
  impl->options = options;
  impl->overlay = options.debugOverlay;
  impl->wantPixels = !options.screenshotPath.empty();

  // Must come before SDL_Init. SDL would otherwise catch SIGINT and SIGTERM and turn them into
  // quit events.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) != 0) {
    error = std::string("no display to open a window on (") + SDL_GetError() + ")";
    // sdlStarted is still false here, so ~Impl would not make this call.
    SDL_Quit();
    return nullptr;
  }
  impl->sdlStarted = true;
  // SDL reads these attributes when it makes the window and the context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                 (options.hiddenWindow ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
  impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  options.width, options.height, flags);
  if (!impl->window) {
    error = std::string("the window cannot be made (") + SDL_GetError() + ")";
    return nullptr;
  }
  impl->gl = SDL_GL_CreateContext(impl->window);
  if (!impl->gl) {
    error = std::string("no OpenGL 3.3 core context (") + SDL_GetError() + ")";
    return nullptr;
  }
  // A driver may hand out another version than the one requested, so the real one is checked: 3.2
  // gives 32 and is refused, 4.6 gives 46 and passes.
  int major = 0, minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  if (major * 10 + minor < 33) {
    error = "the OpenGL driver offers " + std::to_string(major) + "." + std::to_string(minor) + ", not 3.3 core";
    return nullptr;
  }
  // The swap interval belongs to the current context, so this can only follow its creation.
  if (options.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);  // adaptive, else plain
  if (!options.vsync) SDL_GL_SetSwapInterval(0);
  impl->rendererPtr = std::make_unique<GlRenderer>();
  impl->uiPtr = std::make_unique<InterfaceRenderer>();
  if (!impl->renderer().init(error)) return nullptr;
  if (!impl->ui().init(error)) return nullptr;
  impl->readSizes();
  if (options.fullscreen) impl->setFullscreen(true);
  // Opens the pads that are already plugged in; later ones come through pumpEvents().
  for (int i = 0; i < SDL_NumJoysticks(); ++i) impl->openPad(i);

  // Sound: a missing device is one warning; the game goes on silent.
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    SDL_AudioSpec want{}, have{};
    want.freq = impl->mixer.outputRate();
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    // At 48000 frames a second, 1024 frames are about 21 ms of sound per callback.
    want.samples = 1024;
    want.callback = audioCallback;
    want.userdata = &impl->mixer;
    // The final 0 allows no changes to the format: SDL converts for the hardware if it must, and
    // the callback keeps getting 16-bit stereo at the mixer's rate. That is why `have` is not
    // looked at afterwards. A device opens paused, and the next line starts it.
    impl->audioDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (impl->audioDevice) SDL_PauseAudioDevice(impl->audioDevice, 0);
  }
  if (!impl->audioDevice) Log::warning(std::string("no sound device (") + SDL_GetError() + "): the game goes on silent");

  // The seed is not known yet and stands at 0; attach() replaces this recorder with one that holds
  // the World's seed.
  if (!options.recordPath.empty())
    impl->recorder = std::make_unique<InputRecorder>(options.fixedFrameTime > 0 ? options.fixedFrameTime : 1.0f / 60.0f, 0);
  error.clear();
  return std::unique_ptr<DesktopBackend>(new DesktopBackend(std::move(impl)));
}

// Connects the devices made by create() to the World's systems. Call it before the first pump: a
// recorder is made anew here, so input recorded earlier would be dropped.
void DesktopBackend::attach(World& world) {
  Impl& s = *impl_;
  s.world = &world;
  world.application().setHeadless(false);
  world.system<RenderSystem>().setDevice(&s.renderer());
  world.system<InterfaceSystem>().setDevice(&s.ui());
  world.system<AudioSystem>().setDevice(&s.mixer);
  world.system<DebugOverlay>();
  if (s.recorder) s.recorder = std::make_unique<InputRecorder>(s.options.fixedFrameTime > 0 ? s.options.fixedFrameTime : 1.0f / 60.0f,
                                                               static_cast<unsigned long long>(world.options().seed));
}

// Drains SDL's queue first, then polls the pad, hands over the collected look motion and updates
// the pointer lock. A close request only clears `open`, so the remaining events are still handled
// before the answer is returned.
bool DesktopBackend::pumpEvents(Input& input) {
  Impl& s = *impl_;
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: open = false; break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) s.readSizes();
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) s.focused = true;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          s.focused = false;
          // Keys held while the window lost focus would never see their release.
          for (size_t k = 1; k < kKeyCodeCount; ++k)
            if (input.getKey(static_cast<KeyCode>(k))) s.setKey(input, static_cast<KeyCode>(k), false);
        }
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const bool down = e.type == SDL_KEYDOWN;
        const SDL_Scancode sc = e.key.keysym.scancode;
        // Holding F11 or F3 must not flip the setting over and over, so repeats are left out.
        // These shortcuts are tested ahead of the typing branch and therefore work inside a text
        // field too.
        if (down && !e.key.repeat) {
          if (sc == SDL_SCANCODE_F11 || (sc == SDL_SCANCODE_RETURN && (e.key.keysym.mod & KMOD_ALT)))
            s.setFullscreen(!s.fullscreen);
          if (sc == SDL_SCANCODE_F3) s.overlay = !s.overlay;
        }
        // Only presses are swallowed. A release still goes on to Input, so a key that was down
        // before typing began does not stay held. Repeats are let in here, which lets a held
        // Backspace keep deleting.
        if (s.typing && down) {
          if (sc == SDL_SCANCODE_BACKSPACE) {
            popCodePoint(s.typed);
            s.applyTyped();
          } else if (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER || sc == SDL_SCANCODE_ESCAPE) {
            s.stopTyping(sc != SDL_SCANCODE_ESCAPE);
          }
          break;  // typing keys do not move the player
        }
        if (e.key.repeat) break;
        if (auto k = keyFromScancode(sc)) s.setKey(input, *k, down);
        break;
      }
      case SDL_TEXTINPUT:
        if (s.typing) {
          s.typed += e.text.text;
          s.applyTyped();
        }
        break;
      case SDL_MOUSEMOTION:
        // SDL also makes mouse events out of touches. The finger events below already report
        // those, so taking both would count one touch twice.
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        if (s.relative) {
          // Several motion events may arrive in one pump, so they are added up and delivered once
          // after the loop.
          s.look = s.look + s.toPixels(static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel));
        } else {
          input.setMousePosition(s.toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        const int b = pointerButton(e.button.button);
        if (b < 0) break;
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        // With the pointer locked, the event's position means nothing: Input keeps its last
        // position, no field takes the focus, and a recorded tap uses that kept position.
        if (!s.relative) {
          Vector2 p = s.toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
          input.setMousePosition(p);
          if (down && b == 0) {
            s.startTyping(p);
            if (s.recorder) s.recorder->tap(s.gameTime(), p);
          }
        } else if (down && b == 0 && s.recorder) {
          s.recorder->tap(s.gameTime(), input.mousePosition());
        }
        input.setMouseButton(b, down);
        // The left button is already recorded as a tap with its position, so only the others are
        // stored as keys: the right button, 1, becomes Mouse0 + 1.
        if (s.recorder && b > 0) s.recorder->key(s.gameTime(), static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + b), down);
        break;
      }
      case SDL_MOUSEWHEEL: {
        float y = static_cast<float>(e.wheel.y);
        // With reversed scrolling SDL reports opposite signs and marks the event; negating
        // restores the usual direction.
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
        input.addScroll(y);
        break;
      }
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // Finger positions come as fractions of the window: x = 0.5 on a drawable 1920 pixels wide
        // is 960.
        Vector2 p{e.tfinger.x * static_cast<float>(s.drawableW), e.tfinger.y * static_cast<float>(s.drawableH)};
        if (e.type == SDL_FINGERDOWN) {
          int id = s.fingers.count(e.tfinger.fingerId) ? s.fingers[e.tfinger.fingerId] : (s.fingers[e.tfinger.fingerId] = s.nextFinger++);
          // Moves and releases of a finger whose press was not seen are ignored, since it has no
          // number in the map.
          input.beginTouch(id, p);
        } else if (auto it = s.fingers.find(e.tfinger.fingerId); it != s.fingers.end()) {
          if (e.type == SDL_FINGERMOTION) {
            input.moveTouch(it->second, p);
          } else {
            input.endTouch(it->second);
            s.fingers.erase(it);
          }
        }
        break;
      }
      // For an added device `which` is a device index, as openPad() expects; for a removed one it
      // is the instance id, the key of `pads`.
      case SDL_CONTROLLERDEVICEADDED: s.openPad(e.cdevice.which); break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (auto it = s.pads.find(e.cdevice.which); it != s.pads.end()) {
          SDL_GameControllerClose(it->second);
          s.pads.erase(it);
          input.resetPad();  // a pad pulled out mid-stride must not keep walking
        }
        break;
      default: break;
    }
  }
  // Polled after the queue is empty, so pads added or removed in this pump are already accounted
  // for. If one pad was pulled out and another remains, this fills the reset state from the
  // remaining one.
  s.feedPad(input);
  if (s.recorder) {
    // Recording: look motion reaches the game as the axis values the replay will set, so both
    // runs see exactly the same numbers (the default mapping's 0.1 axis units per pixel).
    const float ax = s.look.x * 0.1f, ay = s.look.y != 0 ? -s.look.y * 0.1f : 0.0f;
    // Moving 30 pixels right and 10 down gives 3 and -1. Both names of an axis get the same value,
    // and it is set and recorded on each pump, zero included.
    for (const char* name : {"Mouse X", "Mouse X touch"}) {
      input.setAxis(name, ax);
      s.recorder->axis(s.gameTime(), name, ax);
    }
    for (const char* name : {"Mouse Y", "Mouse Y touch"}) {
      input.setAxis(name, ay);
      s.recorder->axis(s.gameTime(), name, ay);
    }
  } else if (s.look.x != 0 || s.look.y != 0) {
    input.addMouseDelta(s.look);
  }
  // Without this the same motion would be delivered again at the next pump.
  s.look = {};

  // Pointer lock follows the game's flag while the window has focus.
  const bool wantRelative = s.focused && s.options.pointerLocked && s.options.pointerLocked();
  // SDL is called only when the wish changes, not on each frame. Losing the focus makes the wish
  // false, which frees the pointer.
  if (wantRelative != s.relative) {
    s.relative = wantRelative;
    SDL_SetRelativeMouseMode(wantRelative ? SDL_TRUE : SDL_FALSE);
  }
  return open;
}

// Sizes are read again because the window may have changed since the events were pumped; viewport
// and interface then work with the same numbers for this frame.
void DesktopBackend::beginFrame() {
  Impl& s = *impl_;
  s.readSizes();
  s.renderer().setViewport(s.drawableW, s.drawableH);
  s.renderer().clear({0.10f, 0.10f, 0.12f, 1.0f});
  s.ui().beginFrame(s.drawableW, s.drawableH, s.lastDelta);
}

void DesktopBackend::drawGui(const std::vector<GuiRecord>& records) { impl_->ui().drawGui(records); }

// The order is fixed: overlay lines, labels, the interface, the optional copy of the pixels, the
// swap, and last the wait. Labels must be handed over before ui().render().
void DesktopBackend::present() {
  Impl& s = *impl_;
  if (s.overlay && s.world) {
    const DebugOverlayData& data = s.world->system<DebugOverlay>().collect();
    s.overlayLines.clear();
    for (const OverlayLineRecord& l : data.lines) s.overlayLines.push_back({l.from, l.to, l.color});
    s.renderer().drawOverlayLines(s.overlayLines);
    float vp[16];
    if (s.renderer().lastViewProjection(vp)) {
      for (const OverlayLabel& l : data.labels) {
        const Vector3& p = l.position;
        // The matrix is stored column by column, with the translation in elements 12 to 15. The
        // depth row is left out, as only the place on the screen is needed.
        float cx = vp[0] * p.x + vp[4] * p.y + vp[8] * p.z + vp[12];
        float cy = vp[1] * p.x + vp[5] * p.y + vp[9] * p.z + vp[13];
        float cw = vp[3] * p.x + vp[7] * p.y + vp[11] * p.z + vp[15];
        if (cw <= 1e-3f) continue;  // behind the camera
        // Dividing by cw gives -1 to 1, which is mapped to pixels with y turned over, because the
        // interface counts from the top. On 1920 x 1080, 0.5 and 0.5 land at x = 1440, y = 270.
        Vector2 screen{(cx / cw * 0.5f + 0.5f) * static_cast<float>(s.drawableW),
                       (1.0f - (cy / cw * 0.5f + 0.5f)) * static_cast<float>(s.drawableH)};
        s.ui().drawLabel(screen, l.text, l.color, 16);
      }
    }
    // Moves a tenth of the way to the newest time: showing 16.7, a frame of 26.7 ms changes it to
    // 17.7. One slow frame thus barely shakes the read-out.
    s.shownFrameMs += (s.lastDelta * 1000.0f - s.shownFrameMs) * 0.1f;
    char line[96];
    std::snprintf(line, sizeof line, "%.1f ms  %.0f fps", s.shownFrameMs, 1000.0f / std::max(0.01f, s.shownFrameMs));
    s.ui().drawLabel({90, 16}, line, Color::white(), 16);
  }
  s.ui().render();
  // Has to happen before the swap, after which the back buffer's content is undefined, and after
  // ui().render() so that the interface is in the picture.
  if (s.wantPixels) {
    s.pixelsW = s.drawableW;
    s.pixelsH = s.drawableH;
    const size_t row = static_cast<size_t>(s.pixelsW) * 4;
    s.pixels.resize(row * static_cast<size_t>(s.pixelsH));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, s.pixelsW, s.pixelsH, GL_RGBA, GL_UNSIGNED_BYTE, s.pixels.data());
    // Swapping up to half the height is enough: with 5 rows, 0 trades with 4 and 1 with 3, and row
    // 2 stays.
    for (int y = 0; y < s.pixelsH / 2; ++y)  // GL counts rows from the bottom
      std::swap_ranges(s.pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y)),
                       s.pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y + 1)),
                       s.pixels.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(s.pixelsH - 1 - y)));
  }
  SDL_GL_SwapWindow(s.window);

  // Pace to the application's target frame rate; with a fixed frame time, to that (so the
  // game's clock keeps to the wall clock while recording).
  const int target = s.world ? s.world->application().targetFrameRate() : -1;
  double period = target > 0 ? 1.0 / target : 0.0;
  // The longer period wins: a target of 60 with a fixed frame time of 1/30 second waits for 1/30.
  // With neither set, the period is 0 and there is no wait.
  if (s.options.fixedFrameTime > 0) period = std::max(period, static_cast<double>(s.options.fixedFrameTime));
  if (period > 0) {
    // A frame that took too long has a due time in the past, so the sleep returns at once. The
    // next period counts from the present moment, so lost time is not made up by rushing later
    // frames.
    const auto due = s.frameStart + std::chrono::duration_cast<Impl::Clock::duration>(std::chrono::duration<double>(period));
    std::this_thread::sleep_until(due);
  }
  s.frameStart = Impl::Clock::now();
}

// Measures the time since its previous call, so it should be called once per frame. The result is
// the fixed frame time if one is set, else the measured one.
float DesktopBackend::frameDelta() {
  Impl& s = *impl_;
  const auto now = Impl::Clock::now();
  float measured = std::chrono::duration<float>(now - s.lastFrame).count();
  s.lastFrame = now;
  // The first measurement would include loading since the backend was made, so a sixtieth of a
  // second stands in for it.
  if (s.firstFrame) {
    s.firstFrame = false;
    s.frameStart = now;
    measured = 1.0f / 60.0f;
  }
  // The lower limit keeps the step above zero, and the upper one stops a long stall from reaching
  // the game as one huge step.
  s.lastDelta = std::clamp(measured, 1e-4f, kMaxFrameDelta);
  if (s.options.fixedFrameTime > 0) return s.options.fixedFrameTime;
  return s.lastDelta;
}

// Writes the picture that the last present() copied, so at least one frame must have been
// presented with a screenshot path set.
bool DesktopBackend::writeScreenshot(std::string& error) {
  Impl& s = *impl_;
  if (s.pixels.empty()) {
    error = "no frame was drawn to take a screenshot of";
    return false;
  }
  if (!stbi_write_png(s.options.screenshotPath.c_str(), s.pixelsW, s.pixelsH, 4, s.pixels.data(), s.pixelsW * 4)) {
    error = "cannot write the screenshot " + s.options.screenshotPath;
    return false;
  }
  return true;
}

void DesktopBackend::finishRecording() {
  if (!impl_ || !impl_->recorder) return;
  std::string err;
  // Not a log line: the recording run's log must read the same as its headless replay's.
  if (!impl_->recorder->save(impl_->options.recordPath, err)) Log::error(err);
  else std::fprintf(stderr, "halvik: recorded input written to %s\n", impl_->options.recordPath.c_str());
  // Dropped whether or not the save worked, so the destructor's call does nothing after an
  // explicit one.
  impl_->recorder.reset();
}

void DesktopBackend::addAssetFolder(const std::filesystem::path& folder) { impl_->ui().addAssetFolder(folder); }

// Searches keyFromScancode() backwards, so the mapping is kept in one place. A key that no
// scancode produces, such as a mouse button, queues nothing.
void DesktopBackend::queueKey(KeyCode key, bool down) {
  for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
    if (keyFromScancode(static_cast<SDL_Scancode>(sc)) != key) continue;
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = static_cast<SDL_Scancode>(sc);
    e.key.keysym.sym = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(sc));
    e.key.windowID = SDL_GetWindowID(impl_->window);
    SDL_PushEvent(&e);
    return;
  }
}

// Reverses toPixels() and rounds to whole window units: on a drawable twice the window's size, 5
// pixels become 3 units and arrive as 6. It acts as look motion only while the pointer is locked;
// otherwise pumpEvents() reads the absolute position, which is 0 here.
void DesktopBackend::queuePointerMotion(Vector2 rel) {
  const Impl& s = *impl_;
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.windowID = SDL_GetWindowID(s.window);
  e.motion.xrel = static_cast<Sint32>(std::lround(rel.x * static_cast<float>(s.windowW) / static_cast<float>(s.drawableW)));
  e.motion.yrel = static_cast<Sint32>(std::lround(rel.y * static_cast<float>(s.windowH) / static_cast<float>(s.drawableH)));
  SDL_PushEvent(&e);
}

void DesktopBackend::queuePointerButton(int button, bool down, Vector2 at) {
  const Impl& s = *impl_;
  // Indexed by the engine's button number, so the order must mirror pointerButton().
  static const Uint8 kSdl[] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE, SDL_BUTTON_X1, SDL_BUTTON_X2};
  if (button < 0 || button >= 5) return;
  SDL_Event e{};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = SDL_GetWindowID(s.window);
  e.button.button = kSdl[button];
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.clicks = 1;
  e.button.x = static_cast<Sint32>(std::lround(at.x * static_cast<float>(s.windowW) / static_cast<float>(s.drawableW)));
  e.button.y = static_cast<Sint32>(std::lround(at.y * static_cast<float>(s.windowH) / static_cast<float>(s.drawableH)));
  SDL_PushEvent(&e);
}

void DesktopBackend::queueText(const std::string& utf8) {
  // SDL carries text in pieces of at most 31 bytes; cut only between code points.
  size_t at = 0;
  while (at < utf8.size()) {
    // One byte of the event's buffer is kept for the closing zero. With 30 letters followed by a
    // two-byte character, the cut at 31 would split it, so the loop below steps back to 30.
    size_t n = std::min<size_t>(utf8.size() - at, SDL_TEXTINPUTEVENT_TEXT_SIZE - 1);
    while (n > 0 && at + n < utf8.size() && (static_cast<unsigned char>(utf8[at + n]) & 0xC0) == 0x80) --n;
    // Reached when a whole piece consists of continuation bytes, which is not valid UTF-8;
    // stopping here prevents an endless loop.
    if (n == 0) return;
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = SDL_GetWindowID(impl_->window);
    std::memcpy(e.text.text, utf8.data() + at, n);
    SDL_PushEvent(&e);
    at += n;
  }
}

void DesktopBackend::queueClose() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
}

// pumpEvents() reads the whole-number field, so 0.4 notches round to 0 and scroll nothing.
void DesktopBackend::queueWheel(float notches) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.windowID = SDL_GetWindowID(impl_->window);
  e.wheel.y = static_cast<Sint32>(std::lround(notches));
  e.wheel.preciseY = notches;
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  SDL_PushEvent(&e);
}

// `at` is in drawable pixels and is divided back into SDL's fractions. Use the same `finger` for
// down, move and up, because pumpEvents() finds the touch by it.
void DesktopBackend::queueTouch(long long finger, FingerAction action, Vector2 at) {
  const Impl& s = *impl_;
  SDL_Event e{};
  e.type = action == FingerAction::Down ? SDL_FINGERDOWN : action == FingerAction::Move ? SDL_FINGERMOTION : SDL_FINGERUP;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = static_cast<SDL_FingerID>(finger);
  e.tfinger.x = at.x / static_cast<float>(s.drawableW);
  e.tfinger.y = at.y / static_cast<float>(s.drawableH);
  e.tfinger.pressure = action == FingerAction::Up ? 0.0f : 1.0f;
  SDL_PushEvent(&e);
}

// Opening the joystick gives the handle that the two setters below write through; calling again
// with a pad attached changes nothing. The game reads the pad through `pads`, so pumpEvents() must
// first handle SDL's device-added event.
bool DesktopBackend::attachVirtualPad(std::string& error) {
  Impl& s = *impl_;
  if (s.virtualPad) return true;
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  if (index < 0 || !(s.virtualPad = SDL_JoystickOpen(index))) {
    error = std::string("no virtual game pad (") + SDL_GetError() + ")";
    return false;
  }
  return true;
}

void DesktopBackend::setVirtualPadAxis(PadAxis axis, float value) {
  static const SDL_GameControllerAxis kSdl[] = {SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY,
                                                SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_RIGHTY,
                                                SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT};
  if (!impl_->virtualPad) return;
  // The engine's sticks count up as positive, SDL's down.
  const bool flip = axis == PadAxis::LeftY || axis == PadAxis::RightY;
  const float v = std::clamp(flip ? -value : value, -1.0f, 1.0f);
  // The axis number indexes kSdl, whose order must match PadAxis. LeftY = 1 is written as -32767,
  // and feedPad() negates it back to 1.
  SDL_JoystickSetVirtualAxis(impl_->virtualPad, kSdl[static_cast<int>(axis)], static_cast<Sint16>(std::lround(v * 32767.0f)));
}

void DesktopBackend::setVirtualPadButton(PadButton button, bool held) {
  if (!impl_->virtualPad) return;
  for (auto [sdl, b] : kPadButtons)
    if (b == button) SDL_JoystickSetVirtualButton(impl_->virtualPad, sdl, held ? 1 : 0);
}

Vector2 DesktopBackend::screenSize() const {
  return {static_cast<float>(impl_->drawableW), static_cast<float>(impl_->drawableH)};
}

bool DesktopBackend::debugOverlayOn() const { return impl_->overlay; }
void DesktopBackend::setDebugOverlay(bool on) { impl_->overlay = on; }
bool DesktopBackend::fullscreen() const { return impl_->fullscreen; }
void DesktopBackend::setFullscreen(bool on) { impl_->setFullscreen(on); }
// Valid for any backend that create() returned, since it gives one out only after both renderers
// were made.
RenderDevice& DesktopBackend::renderDevice() { return *impl_->rendererPtr; }
InterfaceDevice& DesktopBackend::interfaceDevice() { return *impl_->uiPtr; }
AudioDevice& DesktopBackend::audioDevice() { return impl_->mixer; }
// RGBA with the top row first, 4 bytes a pixel; empty unless a screenshot path was set and a frame
// presented.
const std::vector<std::uint8_t>& DesktopBackend::lastFramePixels() const { return impl_->pixels; }
int DesktopBackend::lastFrameWidth() const { return impl_->pixelsW; }
int DesktopBackend::lastFrameHeight() const { return impl_->pixelsH; }

}  // namespace engine

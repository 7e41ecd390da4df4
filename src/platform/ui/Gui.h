#pragma once
// The immediate-mode interface: components draw labels, buttons, boxes, text fields, toggles,
// textures, groups and scroll views from their interface hook, and a button call answers true
// in the pass in which it was clicked. The interface draws nothing itself; it RECORDS every call
// of a pass (kind, absolute rectangle, text, style, colours, depth) so that tests can assert
// layouts and a backend can draw the records.
//
// Engine moments: the World calls `beginPass()`, then every interface hook, then `endPass()`;
// it may run several passes per frame. After each pass it hands `lastPass()` to the backend and
// logs `takeErrors()` as error lines. Between two components' hooks it may call `resetState()`
// so that one component's skin, tint or depth does not leak into the next.
//
// Coordinates are pixels from the top-left corner of the screen, x right, y down. Rectangles of
// calls inside `beginGroup` / `beginScrollView` are relative to the group's corner (or the
// scroll view's content, shifted by the scroll offset); records always hold the absolute
// rectangle.
//
// Clicks and typing come in as scripted actions, queued at any time and resolved by the NEXT
// pass: `clickButton(text)` and `pressAt(point)` make the first enabled button (or toggle) whose
// text matches / whose visible rectangle contains the point answer true, exactly once. A desktop
// backend turns a real pointer press into `pressAt`. Actions the pass does not use are dropped
// when it ends; `lastClickResolved()` tells whether they were used. Depth does not change which
// control a point hits: the first matching call of the pass takes it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector.h"
#include "platform/ui/GuiSkin.h"
#include "platform/ui/RichText.h"

namespace engine {

/// How a texture fills its rectangle (the backend applies it; records carry it).
enum class ScaleMode : std::uint8_t { StretchToFill, ScaleAndCrop, ScaleToFit };

enum class GuiKind : std::uint8_t {
  Label, Button, RepeatButton, Box, TextField, TextArea, Toggle, Texture,
  BeginGroup, EndGroup, BeginScrollView, EndScrollView,
};
/// Enumerator name ("Button").
std::string_view guiKindName(GuiKind kind);

/// What a control shows: a text, a picture (texture name), or both.
struct GuiContent {
  std::string text;
  std::string image;
  GuiContent() = default;
  GuiContent(std::string t) : text(std::move(t)) {}  // NOLINT: texts convert implicitly
  GuiContent(std::string_view t) : text(t) {}        // NOLINT
  GuiContent(const char* t) : text(t ? t : "") {}    // NOLINT
  static GuiContent picture(std::string imageName, std::string text = {}) {
    GuiContent c(std::move(text));
    c.image = std::move(imageName);
    return c;
  }
};

/// One call of a pass.
struct GuiRecord {
  GuiKind kind = GuiKind::Label;
  Rect rect;                      // absolute screen rectangle, after group and scroll offsets
  Rect clip;                      // absolute visible area: the screen cut by enclosing groups and scroll views
  std::string text;               // as given, markup included
  std::string plainText;          // without rich-text markup when the style has richText on
  std::string image;              // texture name (pictures and drawTexture)
  std::string style;              // name of the style used; "" for textures, groups, scroll views
  int fontSize = 0;               // effective size in points (the skin's default filled in)
  TextAnchor alignment = TextAnchor::UpperLeft;
  Color textColor;                // the style's text colour
  Color tint = Color::white();    // the interface tint (Gui::color) at the call
  Color backgroundColor = Color::white();
  Color contentColor = Color::white();
  int depth = 0;                  // Gui::depth at the call; lower depth draws on top
  bool enabled = true;            // Gui::enabled at the call
  bool value = false;             // buttons: answered true; toggles: the value answered
  ScaleMode scaleMode = ScaleMode::StretchToFill;  // textures
  Vector2 scroll;                 // BeginScrollView: the scroll offset answered (clamped)
  Rect content;                   // BeginScrollView: the content rectangle, absolute, scroll applied
};

class Gui {
 public:
  Gui();

  // ---- passes ----------------------------------------------------------------------------
  /// Starts a pass: clears the recording, takes in the actions queued so far, resets the state
  /// (resetState). Beginning while a pass is open ends that pass first and reports an error.
  void beginPass();
  /// Ends the pass: closes groups and scroll views left open (reported as an error), drops
  /// unused actions, and makes the recording available as lastPass().
  void endPass();
  bool inPass() const { return inPass_; }
  /// Skin back to the default, colours white, depth 0, enabled on.
  void resetState();

  /// Records of the last completed pass, in call order.
  const std::vector<GuiRecord>& lastPass() const { return lastPass_; }
  /// Records of the open pass so far.
  const std::vector<GuiRecord>& currentPass() const { return records_; }
  /// First record of the last pass of that kind whose text (raw or without markup) equals
  /// `text`, or -- for text-less pictures -- whose image name does; nullptr when none. Pointers
  /// stay valid until the next endPass.
  const GuiRecord* find(GuiKind kind, std::string_view text) const;
  const GuiRecord* findButton(std::string_view text) const { return find(GuiKind::Button, text); }
  std::vector<const GuiRecord*> findAll(GuiKind kind) const;
  /// Misuse reported since the last call (calls outside a pass, unbalanced groups), each line
  /// saying what happened and how to fix it. The World logs them as errors.
  std::vector<std::string> takeErrors() { return std::exchange(errors_, {}); }

  // ---- screen and state ------------------------------------------------------------------
  int screenWidth() const { return screenWidth_; }
  int screenHeight() const { return screenHeight_; }
  /// Pixels; the World copies the backend's screen size here. Headless default 1920 x 1080.
  void setScreenSize(int width, int height);

  int depth = 0;                          // recorded with each call; lower draws on top
  Color color = Color::white();           // tint of everything drawn (alpha fades)
  Color backgroundColor = Color::white(); // tint of control backgrounds
  Color contentColor = Color::white();    // tint of texts and pictures
  bool enabled = true;                    // false: controls are drawn greyed and ignore actions
  bool changed = false;                   // set when a control's value changed; cleared by beginPass

  /// The current skin. Changes to it stay on the skin (it may be shared with other users).
  GuiSkin& skin() { return *skin_; }
  const std::shared_ptr<GuiSkin>& currentSkin() const { return skin_; }
  /// nullptr selects the default skin.
  void setSkin(std::shared_ptr<GuiSkin> skin);
  GuiSkin& defaultSkin() { return *defaultSkin_; }

  // ---- controls (a null style means the current skin's style for that control) ------------
  void label(const Rect& rect, const GuiContent& content, const GuiStyle* style = nullptr);
  void box(const Rect& rect, const GuiContent& content, const GuiStyle* style = nullptr);
  /// True in the pass that resolves a click on it (enabled buttons only).
  bool button(const Rect& rect, const GuiContent& content, const GuiStyle* style = nullptr);
  /// As button; a scripted click counts as one repeat.
  bool repeatButton(const Rect& rect, const GuiContent& content, const GuiStyle* style = nullptr);
  /// Answers the text after this pass's typing. maxLength counts characters (UTF-8 code
  /// points); -1 = no limit; it cuts typed text only. Line breaks typed into a field are dropped.
  std::string textField(const Rect& rect, const std::string& text, int maxLength = -1,
                        const GuiStyle* style = nullptr);
  /// Same, editing `text` in place as well.
  std::string textField(const Rect& rect, std::string& text, int maxLength = -1, const GuiStyle* style = nullptr);
  /// Multi-line field; keeps line breaks.
  std::string textArea(const Rect& rect, const std::string& text, int maxLength = -1,
                       const GuiStyle* style = nullptr);
  /// Answers the value, flipped when a click resolves on it.
  bool toggle(const Rect& rect, bool value, const GuiContent& content, const GuiStyle* style = nullptr);
  void drawTexture(const Rect& rect, const std::string& texture, ScaleMode scaleMode = ScaleMode::StretchToFill);

  /// Children are placed relative to the group's corner and clipped to it. Pair every call
  /// with endGroup.
  void beginGroup(const Rect& rect);
  void endGroup();
  /// A clipped window of `position` onto the content rectangle `view`, scrolled by `scroll`.
  /// Answers the scroll offset to keep: `scroll` plus any scripted scrolling, clamped to
  /// 0 .. (view size - position size) on each axis. Children use content coordinates.
  Vector2 beginScrollView(const Rect& position, Vector2 scroll, const Rect& view);
  void endScrollView();

  // ---- scripted actions (tests, the input timeline, backends) -----------------------------
  /// The next pass's first enabled button or toggle whose text (raw or without markup), or
  /// image name for a text-less picture, equals `text` takes the click.
  void clickButton(std::string text);
  /// The next pass's first enabled button or toggle whose visible rectangle contains the point.
  void pressAt(Vector2 point);
  /// Replaces the text of the next pass's text field (or area) number `fieldIndex` (0 = the
  /// first field called in the pass) with `text`, as if the player cleared it and typed.
  void typeInto(int fieldIndex, std::string text);
  /// Same for the first field whose visible rectangle contains the point.
  void typeAt(Vector2 point, std::string text);
  /// Scrolls the next pass's first scroll view whose visible area contains the point.
  void scrollAt(Vector2 point, Vector2 delta);
  /// Whether every click queued for the most recent pass that had clicks was taken.
  bool lastClickResolved() const { return lastClickResolved_; }
  /// Whether every typing action of the most recent pass that had any was taken.
  bool lastTypeResolved() const { return lastTypeResolved_; }

 private:
  enum class ActionType : std::uint8_t { Click, Type, Scroll };
  struct Action {
    ActionType type = ActionType::Click;
    std::optional<std::string> text;  // Click by text
    std::optional<Vector2> point;     // by point
    int fieldIndex = -1;              // Type by index
    std::string typed;
    Vector2 delta;
    bool resolved = false;
  };
  struct Frame {
    GuiKind kind;     // BeginGroup or BeginScrollView (the root uses BeginGroup)
    Rect rect;        // absolute rectangle of the group / scroll view
    Vector2 offset;   // where child coordinates (0, 0) land on screen
    Rect clip;
  };

  Action& queue(ActionType type);
  bool checkInPass(std::string_view call);
  GuiRecord& record(GuiKind kind, const Rect& rect, const GuiContent* content, const GuiStyle* style);
  Rect absolute(const Rect& r) const;
  bool takeClick(const GuiRecord& rec);
  std::string editField(GuiKind kind, const Rect& rect, const std::string& text, int maxLength,
                        const GuiStyle* style);
  bool pushButton(GuiKind kind, const Rect& rect, const GuiContent& content, const GuiStyle* style);
  void endFrame(GuiKind beginKind, std::string_view call);

  std::shared_ptr<GuiSkin> defaultSkin_;
  std::shared_ptr<GuiSkin> skin_;
  int screenWidth_ = 1920;
  int screenHeight_ = 1080;

  bool inPass_ = false;
  std::vector<GuiRecord> records_;
  std::vector<GuiRecord> lastPass_;
  std::vector<Frame> frames_;
  int fieldCounter_ = 0;

  std::vector<Action> queued_;
  std::vector<Action> active_;
  bool lastClickResolved_ = false;
  bool lastTypeResolved_ = false;
  std::vector<std::string> errors_;
};

}  // namespace engine

/*
 * Immediate-mode GUI layer that draws nothing itself: controls called between beginPass() and
 * endPass() append records, which endPass() publishes for find() and findAll(). Input is scripted:
 * clicks, typing and scrolls are queued beforehand, become active at the next beginPass(), and are
 * resolved by controls as they are drawn, so draw order decides which control gets an action. A
 * stack of frames holds the offset and clip of the open groups and scroll views, turning local
 * rectangles into screen positions. Misuse such as unpaired calls adds to a capped error list
 * instead of failing.
 */
#include "platform/ui/Gui.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/math/Mathf.h"

namespace engine {

namespace {

// guiKindName() indexes this table by the enum's numeric value, so the order here has to follow
// GuiKind.
constexpr std::array<std::string_view, 12> kKindNames = {
    "Label",  "Button", "RepeatButton", "Box",      "TextField",       "TextArea",
    "Toggle", "Texture", "BeginGroup",  "EndGroup", "BeginScrollView", "EndScrollView",
};

// Errors kept until the World drains them; a component misbehaving every frame must not make
// the list grow without end.
constexpr std::size_t kMaxErrors = 100;

// Rectangles that do not overlap give a zero size, not a negative one: spans 0..10 and 20..30 give
// x0 = 20, x1 = 10 and width max(0, -10) = 0.
Rect intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Both tests are needed because a record keeps its full rectangle; the part cut off by enclosing
// groups is known only from clip.
bool visibleAt(const GuiRecord& rec, Vector2 p) { return rec.rect.contains(p) && rec.clip.contains(p); }

// Text matches either raw or with rich-text markup stripped. The image name counts only for a
// control with no text.
bool matchesText(const GuiRecord& rec, std::string_view text) {
  return rec.text == text || rec.plainText == text || (rec.text.empty() && !rec.image.empty() && rec.image == text);
}

// Cuts to at most maxChars UTF-8 code points, never inside a multi-byte character.
void truncateToCodePoints(std::string& s, int maxChars) {
  // A negative limit means no limit.
  if (maxChars < 0) return;
  std::size_t count = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0u) == 0x80u) continue;  // continuation byte
    // Checked only at the first byte of a character, so the cut falls between characters. For
    // "aéb" (4 bytes) and a limit of 2, count reaches 2 at the "b", i = 3, and the 3 bytes of "aé"
    // remain.
    if (count == static_cast<std::size_t>(maxChars)) {
      s.resize(i);
      return;
    }
    ++count;
  }
}

float clampScroll(float v, float contentSize, float visibleSize) {
  // NaN or infinity is replaced by the start position, since a clamp cannot be relied on to turn
  // NaN into a usable offset.
  if (!std::isfinite(v)) return 0.0f;
  // Content of 300 in a view of 100 scrolls within 0..200; content smaller than the view gives an
  // upper bound of 0, so it stays put.
  return mathf::clamp(v, 0.0f, std::max(0.0f, contentSize - visibleSize));
}

}  // namespace

std::string_view guiKindName(GuiKind kind) {
  auto i = static_cast<std::size_t>(kind);
  return i < kKindNames.size() ? kKindNames[i] : std::string_view{};
}

// skin_ is initialised from defaultSkin_, so defaultSkin_ must be declared first in the class.
Gui::Gui() : defaultSkin_(std::make_shared<GuiSkin>()), skin_(defaultSkin_) {}

void Gui::setScreenSize(int width, int height) {
  screenWidth_ = std::max(0, width);
  screenHeight_ = std::max(0, height);
}

// Null selects the default skin, so the controls can dereference skin_ without checking it.
void Gui::setSkin(std::shared_ptr<GuiSkin> skin) {
  if (!skin) {
    if (skin_ != defaultSkin_) skin_ = defaultSkin_;  // resetState runs for every component: copy only on a change
    return;
  }
  skin_ = std::move(skin);
}

void Gui::resetState() {
  setSkin(nullptr);
  depth = 0;
  color = backgroundColor = contentColor = Color::white();
  enabled = true;
}

// ---- passes ------------------------------------------------------------------------------

void Gui::beginPass() {
  if (inPass_) {
    if (errors_.size() < kMaxErrors) {
      errors_.push_back("Gui: beginPass() while a pass was open; that pass was ended first. Pair every "
                        "beginPass() with endPass().");
    }
    // Publishes the unfinished pass's records and discards its unresolved actions before the new
    // pass starts.
    endPass();
  }
  inPass_ = true;
  records_.clear();
  frames_.clear();
  Rect screen(0, 0, static_cast<float>(screenWidth_), static_cast<float>(screenHeight_));
  // The root frame covers the screen with no offset. It stays on the stack for the whole pass, so
  // frames_.back() is valid there and a size of 1 means no group or view is open.
  frames_.push_back({GuiKind::BeginGroup, screen, {0, 0}, screen});
  fieldCounter_ = 0;
  changed = false;
  // Actions queued while this pass is running go to the emptied queued_ and wait for the next one.
  active_ = std::exchange(queued_, {});
  resetState();
}

void Gui::endPass() {
  if (!inPass_) {
    if (errors_.size() < kMaxErrors) errors_.push_back("Gui: endPass() without beginPass(); ignored.");
    return;
  }
  if (frames_.size() > 1) {
    if (errors_.size() < kMaxErrors) {
      errors_.push_back("Gui: " + std::to_string(frames_.size() - 1) +
                        " group(s) or scroll view(s) were left open at the end of the pass and have been "
                        "closed; end every beginGroup with endGroup and every beginScrollView with "
                        "endScrollView.");
    }
    while (frames_.size() > 1) {
      const Frame f = frames_.back();
      // Popped before recording so the end record gets the parent's clip, as it does in
      // endFrame().
      frames_.pop_back();
      record(f.kind == GuiKind::BeginGroup ? GuiKind::EndGroup : GuiKind::EndScrollView, f.rect, nullptr, nullptr);
    }
  }
  bool anyClick = false, allClicks = true, anyType = false, allTypes = true;
  for (const Action& a : active_) {
    if (a.type == ActionType::Click) {
      anyClick = true;
      allClicks = allClicks && a.resolved;
    } else if (a.type == ActionType::Type) {
      anyType = true;
      allTypes = allTypes && a.resolved;
    }
  }
  // The result is true only if every click of the pass found a control: two clicks with one
  // resolved give false. A pass without clicks keeps the earlier result; typing works the same
  // way.
  if (anyClick) lastClickResolved_ = allClicks;
  if (anyType) lastTypeResolved_ = allTypes;
  // Unresolved actions are dropped here, not carried into the next pass.
  active_.clear();
  frames_.clear();
  // Replacing lastPass_ invalidates pointers handed out earlier by find() and findAll().
  lastPass_ = std::exchange(records_, {});
  inPass_ = false;
}

// Returns the first match in draw order, or null. Searches the last finished pass, so records of a
// pass still open are not seen.
const GuiRecord* Gui::find(GuiKind kind, std::string_view text) const {
  for (const GuiRecord& rec : lastPass_) {
    if (rec.kind == kind && matchesText(rec, text)) return &rec;
  }
  return nullptr;
}

std::vector<const GuiRecord*> Gui::findAll(GuiKind kind) const {
  std::vector<const GuiRecord*> out;
  for (const GuiRecord& rec : lastPass_) {
    if (rec.kind == kind) out.push_back(&rec);
  }
  return out;
}

// ---- recording ---------------------------------------------------------------------------

bool Gui::checkInPass(std::string_view call) {
  // Must come before anything that touches frames_, which is empty outside a pass.
  if (inPass_) return true;
  if (errors_.size() < kMaxErrors) {
    errors_.push_back("Gui." + std::string(call) +
                      " called outside an interface pass; draw only from a component's interface hook.");
  }
  return false;
}

// Frame offsets are already in screen space, so only the innermost is added. A group at (5, 5)
// inside a group at (10, 20) lands at (15, 25).
Rect Gui::absolute(const Rect& r) const {
  Vector2 o = frames_.back().offset;
  return {r.x + o.x, r.y + o.y, r.width, r.height};
}

// Appends a record with a snapshot of the current colours, depth and enabled flag, so later
// changes to them do not affect it. The returned reference is good only until the next record()
// call, which may reallocate records_.
GuiRecord& Gui::record(GuiKind kind, const Rect& absRect, const GuiContent* content, const GuiStyle* style) {
  GuiRecord& r = records_.emplace_back();
  r.kind = kind;
  r.rect = absRect;
  r.clip = frames_.back().clip;
  if (content) {
    r.text = content->text;
    r.image = content->image;
  }
  if (style) {
    r.style = style->name;
    r.fontSize = skin_->effectiveFontSize(*style);
    r.alignment = style->alignment;
    r.textColor = style->textColor;
    r.plainText = style->richText ? stripRichText(r.text) : r.text;
  } else {
    r.plainText = r.text;
  }
  r.tint = color;
  r.backgroundColor = backgroundColor;
  r.contentColor = contentColor;
  r.depth = depth;
  r.enabled = enabled;
  return r;
}

// Gives the control at most one click, the first unresolved one that fits. Two queued clicks on
// "OK" therefore press two different "OK" buttons, and where controls overlap, the one drawn first
// wins.
bool Gui::takeClick(const GuiRecord& rec) {
  // A disabled control leaves the click unresolved, so a later control can still take it.
  if (!rec.enabled) return false;
  for (Action& a : active_) {
    if (a.type != ActionType::Click || a.resolved) continue;
    if ((a.text && matchesText(rec, *a.text)) || (a.point && visibleAt(rec, *a.point))) {
      a.resolved = true;
      return true;
    }
  }
  return false;
}

// ---- controls ----------------------------------------------------------------------------

void Gui::label(const Rect& rect, const GuiContent& content, const GuiStyle* style) {
  if (checkInPass("label")) record(GuiKind::Label, absolute(rect), &content, style ? style : &skin_->label);
}

void Gui::box(const Rect& rect, const GuiContent& content, const GuiStyle* style) {
  if (checkInPass("box")) record(GuiKind::Box, absolute(rect), &content, style ? style : &skin_->box);
}

bool Gui::pushButton(GuiKind kind, const Rect& rect, const GuiContent& content, const GuiStyle* style) {
  if (!checkInPass(kind == GuiKind::Button ? "button" : "repeatButton")) return false;
  GuiRecord& r = record(kind, absolute(rect), &content, style ? style : &skin_->button);
  // Both button kinds report true for just the pass in which a click is taken.
  r.value = takeClick(r);
  return r.value;
}

bool Gui::button(const Rect& rect, const GuiContent& content, const GuiStyle* style) {
  return pushButton(GuiKind::Button, rect, content, style);
}

bool Gui::repeatButton(const Rect& rect, const GuiContent& content, const GuiStyle* style) {
  return pushButton(GuiKind::RepeatButton, rect, content, style);
}

// Returns the new state without storing it; the caller has to pass it back in on the next pass.
bool Gui::toggle(const Rect& rect, bool value, const GuiContent& content, const GuiStyle* style) {
  if (!checkInPass("toggle")) return value;
  GuiRecord& r = record(GuiKind::Toggle, absolute(rect), &content, style ? style : &skin_->toggle);
  if (takeClick(r)) {
    value = !value;
    changed = true;
  }
  r.value = value;
  return value;
}

std::string Gui::editField(GuiKind kind, const Rect& rect, const std::string& text, int maxLength,
                           const GuiStyle* style) {
  const bool singleLine = kind == GuiKind::TextField;
  if (!checkInPass(singleLine ? "textField" : "textArea")) return text;
  const GuiStyle* st = style ? style : (singleLine ? &skin_->textField : &skin_->textArea);
  // Counted before the enabled test, so disabling a field does not shift the indices of those
  // after it. Text fields and text areas share the counter.
  const int index = fieldCounter_++;
  GuiContent content(text);
  GuiRecord& r = record(kind, absolute(rect), &content, st);
  if (!r.enabled) return text;
  for (Action& a : active_) {
    if (a.type != ActionType::Type || a.resolved) continue;
    if (a.fieldIndex != index && !(a.point && visibleAt(r, *a.point))) continue;
    a.resolved = true;
    std::string typed = a.typed;
    // Line breaks go before the length cut so they do not use up the limit: "ab\ncd" with a limit
    // of 3 becomes "abc".
    if (singleLine) std::erase_if(typed, [](char c) { return c == '\n' || c == '\r'; });
    truncateToCodePoints(typed, maxLength);
    // The typed text replaces the old text entirely, and the record is updated so that find() sees
    // the new content.
    r.text = typed;
    r.plainText = st->richText ? stripRichText(typed) : typed;
    r.value = true;
    changed = true;
    return typed;
  }
  return text;
}

std::string Gui::textField(const Rect& rect, const std::string& text, int maxLength, const GuiStyle* style) {
  return editField(GuiKind::TextField, rect, text, maxLength, style);
}

std::string Gui::textField(const Rect& rect, std::string& text, int maxLength, const GuiStyle* style) {
  // Chosen for a non-const string; it writes the edited text back into the caller's variable as
  // well as returning it.
  text = editField(GuiKind::TextField, rect, std::as_const(text), maxLength, style);
  return text;
}

std::string Gui::textArea(const Rect& rect, const std::string& text, int maxLength, const GuiStyle* style) {
  return editField(GuiKind::TextArea, rect, text, maxLength, style);
}

void Gui::drawTexture(const Rect& rect, const std::string& texture, ScaleMode scaleMode) {
  if (!checkInPass("drawTexture")) return;
  GuiContent content = GuiContent::picture(texture);
  record(GuiKind::Texture, absolute(rect), &content, nullptr).scaleMode = scaleMode;
}

// ---- groups and scroll views -------------------------------------------------------------

void Gui::beginGroup(const Rect& rect) {
  if (!checkInPass("beginGroup")) return;
  Rect abs = absolute(rect);
  record(GuiKind::BeginGroup, abs, nullptr, nullptr);
  // Recorded first, pushed second: the begin record carries the parent's clip, while children get
  // the parent's clip narrowed to this group.
  frames_.push_back({GuiKind::BeginGroup, abs, {abs.x, abs.y}, intersect(frames_.back().clip, abs)});
}

void Gui::endGroup() { endFrame(GuiKind::BeginGroup, "endGroup"); }

Vector2 Gui::beginScrollView(const Rect& position, Vector2 scroll, const Rect& view) {
  if (!checkInPass("beginScrollView")) return scroll;
  Rect abs = absolute(position);
  Rect clip = intersect(frames_.back().clip, abs);
  for (Action& a : active_) {
    // The enclosing view is begun first, so with nested views the outer one takes a scroll aimed
    // at a point inside both.
    if (a.type == ActionType::Scroll && !a.resolved && abs.contains(*a.point) && clip.contains(*a.point)) {
      a.resolved = true;
      scroll += a.delta;
    }
  }
  // Clamped after all deltas are added and even when there are none, so an out-of-range position
  // from the caller is corrected too.
  scroll.x = clampScroll(scroll.x, view.width, position.width);
  scroll.y = clampScroll(scroll.y, view.height, position.height);
  GuiRecord& r = record(GuiKind::BeginScrollView, abs, nullptr, &skin_->scrollView);
  r.scroll = scroll;
  r.content = {abs.x - scroll.x, abs.y - scroll.y, view.width, view.height};
  // Subtracting view.x and view.y puts the view's own origin at the top left when scroll is zero.
  // With abs.x = 10, scroll.x = 30 and view.x = 0, a child at x = 50 is placed at 50 + 10 - 30 =
  // 30.
  frames_.push_back({GuiKind::BeginScrollView, abs, {abs.x - scroll.x - view.x, abs.y - scroll.y - view.y}, clip});
  return scroll;
}

void Gui::endScrollView() { endFrame(GuiKind::BeginScrollView, "endScrollView"); }

void Gui::endFrame(GuiKind beginKind, std::string_view call) {
  if (!checkInPass(call)) return;
  const bool group = beginKind == GuiKind::BeginGroup;
  // The size test protects the root frame, whose kind is also BeginGroup. On a mismatch the stack
  // is left alone, so the open frame can still be closed by its proper call.
  if (frames_.size() <= 1 || frames_.back().kind != beginKind) {
    if (errors_.size() < kMaxErrors) {
      errors_.push_back("Gui." + std::string(call) + " without a matching " +
                        (group ? "beginGroup" : "beginScrollView") + " in this pass; ignored.");
    }
    return;
  }
  const Frame f = frames_.back();
  frames_.pop_back();
  record(group ? GuiKind::EndGroup : GuiKind::EndScrollView, f.rect, nullptr, nullptr);
}

// ---- scripted actions --------------------------------------------------------------------

Gui::Action& Gui::queue(ActionType type) {
  // The reference is for filling in the action at once; queueing another may move it.
  Action& a = queued_.emplace_back();
  a.type = type;
  return a;
}

void Gui::clickButton(std::string text) { queue(ActionType::Click).text = std::move(text); }
void Gui::pressAt(Vector2 point) { queue(ActionType::Click).point = point; }

// fieldIndex counts from 0 in draw order across text fields and text areas.
void Gui::typeInto(int fieldIndex, std::string text) {
  Action& a = queue(ActionType::Type);
  a.fieldIndex = fieldIndex;
  a.typed = std::move(text);
}

void Gui::typeAt(Vector2 point, std::string text) {
  Action& a = queue(ActionType::Type);
  a.point = point;
  a.typed = std::move(text);
}

// The delta is added to the scroll position, so a positive y reveals content further down.
void Gui::scrollAt(Vector2 point, Vector2 delta) {
  Action& a = queue(ActionType::Scroll);
  a.point = point;
  a.delta = delta;
}

}  // namespace engine

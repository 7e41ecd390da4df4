/*
 * Turns the recorded draws of the retained interface and the immediate-mode GUI into textured and
 * coloured shapes in ImGui draw lists, and sends them to OpenGL once per frame. A frame runs from
 * beginFrame through the draw calls to render; outside that span the draw calls return without
 * effect. Both record lists are drawn through a sorted index list, and share the helpers that pick
 * a font, load a picture, lay out text and fit an image. Textures are cached by path until the
 * renderer is destroyed, which has to happen while the GL context is still current.
 */
#include "platform/backend/desktop/InterfaceRenderer.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <imgui.h>
#include <imgui/backends/imgui_impl_opengl3.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <string_view>
#include <system_error>
#include <unordered_map>

#include "platform/interface/Graphic.h"
#include "platform/interface/RectTransform.h"
#include "platform/services/Log.h"
#include "platform/ui/RichText.h"

namespace engine {
namespace {

// Searched in order by init; the first folder holding the font file wins.
const char* const kFontFolders[] = {"/usr/share/fonts/truetype/dejavu"};
// Ascending order matters: font() takes the first size that is large enough. Impl::regular runs
// parallel to this table and has the same length.
constexpr float kBakedSizes[] = {16.0f, 32.0f, 64.0f};

// Clamps first, so tints above 1 cannot spill into a neighbouring channel, then rounds to nearest:
// 0.5 gives 127.5 + 0.5 = 128.
ImU32 toU32(const Color& c) {
  auto ch = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return IM_COL32(ch(c.r), ch(c.g), ch(c.b), ch(c.a));
}

Color mul(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

ImVec2 v(float x, float y) { return ImVec2(x, y); }

// Both helpers rely on the nine anchors being numbered row by row: value 5 gives column 2 and row
// 1, the middle right.
int column(TextAnchor a) { return static_cast<int>(a) % 3; }  // 0 left, 1 centre, 2 right
int row(TextAnchor a) { return static_cast<int>(a) / 3; }     // 0 upper, 1 middle, 2 lower

// Compares the extension in lower case, so "A.PNG" counts too. The lambda takes unsigned char
// because tolower is undefined for negative values.
bool isPicture(const std::filesystem::path& p) {
  std::string e = p.extension().string();
  std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return e == ".png" || e == ".jpg" || e == ".jpeg" || e == ".bmp" || e == ".tga";
}

}  // namespace

// Holds the GL and ImGui state behind the header, so that users of the class need neither
// library's headers. The order, spans and stripped members are scratch space, overwritten by later
// draws.
struct InterfaceRenderer::Impl {
  // One font per entry of kBakedSizes, owned by ImGui's atlas. All stay null when the font file
  // was not found.
  ImFont* regular[3] = {};
  bool glReady = false;
  // True between beginFrame and render; the draw calls test it because ImGui's draw lists may be
  // used only inside a frame.
  bool frameOpen = false;
  int width = 1, height = 1;
  std::unordered_map<std::string, GLuint> texturesByPath;  // 0 = could not be decoded
  std::unordered_map<std::string, std::string> pathsByName;
  std::vector<size_t> order;  // draw order of the current list (capacity kept)
  std::vector<RichTextSpan> spans;
  std::string stripped;  // the current text without markup

  // Deletes GL objects, so the context must be current here. Paths that failed to decode hold 0
  // and are skipped.
  ~Impl() {
    for (auto& [p, id] : texturesByPath)
      if (id) glDeleteTextures(1, &id);
  }

  // Prefers shrinking a larger bake to enlarging a smaller one: size 20 takes the 32 px font,
  // while size 80 exceeds them all and takes the 64 px one. Without baked fonts it falls back to
  // the atlas's first font, or null if there is none.
  ImFont* font(float size) {
    for (int i = 0; i < 3; ++i)
      if (regular[i] && kBakedSizes[i] >= size) return regular[i];
    for (int i = 2; i >= 0; --i)
      if (regular[i]) return regular[i];
    return ImGui::GetIO().Fonts->Fonts.empty() ? nullptr : ImGui::GetIO().Fonts->Fonts[0];
  }

  // Decodes a file on its first request and answers from the cache afterwards. Changes to the file
  // on disk are therefore not picked up later.
  GLuint texture(const std::string& path) {
    if (path.empty()) return 0;
    auto it = texturesByPath.find(path);
    if (it != texturesByPath.end()) return it->second;
    GLuint id = 0;
    int w = 0, h = 0, n = 0;
    // The last argument forces four channels whatever the file has, which matches the GL_RGBA
    // upload below.
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!pixels) {
      Log::warning("interface picture " + Log::quoted(path) + " cannot be decoded: drawn without it");
    } else {
      glGenTextures(1, &id);
      glBindTexture(GL_TEXTURE_2D, id);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glBindTexture(GL_TEXTURE_2D, 0);
      stbi_image_free(pixels);
    }
    // Failures are cached as 0 too, so a broken picture costs one decode attempt and one warning
    // instead of one per frame.
    texturesByPath.emplace(path, id);
    return id;
  }

  GLuint textureNamed(const std::string& name) {
    auto it = pathsByName.find(name);
    return it == pathsByName.end() ? 0 : texture(it->second);
  }

  /// Text inside `r` (minus padding) with alignment; colour runs from `markup` when given.
  void text(ImDrawList* dl, const Rect& r, std::string_view plain, std::string_view markup, Color base,
            float size, TextAnchor align, bool wrap, float padding) {
    if (plain.empty() || size <= 0) return;
    ImFont* f = font(size);
    if (!f) return;
    // The block is placed inside the padded rectangle; w and h are held at 0 when the padding is
    // larger than the rectangle.
    const float x0 = r.x + padding, y0 = r.y + padding;
    const float w = std::max(0.0f, r.width - 2 * padding), h = std::max(0.0f, r.height - 2 * padding);
    const char* b = plain.data();
    const char* e = b + plain.size();
    if (wrap) {
      // Measures with the same wrap width that AddText gets below, so the height used for vertical
      // alignment matches the lines drawn.
      ImVec2 sz = f->CalcTextSizeA(size, FLT_MAX, w, b, e);
      float y = y0 + (row(align) == 0 ? 0 : row(align) == 1 ? (h - sz.y) * 0.5f : h - sz.y);
      dl->AddText(f, size, v(x0, y), toU32(base), b, e, w);
      return;
    }
    spans.clear();
    // Span offsets count bytes in the plain text, not in the markup. Markup equal to the plain
    // text has no tags, so parsing is skipped.
    if (!markup.empty() && markup != plain) spans = parseRichTextColors(markup);
    int lines = 1;
    for (const char* p = b; p < e; ++p) lines += *p == '\n';
    const float lineH = size * 1.15f;
    const float total = lineH * static_cast<float>(lines);
    // Aligns the block of lines as a whole. Three lines at size 20 take 3 x 23 = 69 px, so in a
    // height of 100 a middle anchor starts 15.5 px down.
    float y = y0 + (row(align) == 0 ? 0 : row(align) == 1 ? (h - total) * 0.5f : h - total);
    const char* line = b;
    // Uses <= so that a text ending in a newline still gets its empty last line; the loop leaves
    // through the break once a line reaches the end.
    while (line <= e) {
      const char* end = std::find(line, e, '\n');
      float lw = f->CalcTextSizeA(size, FLT_MAX, 0, line, end).x;
      float x = x0 + (column(align) == 0 ? 0 : column(align) == 1 ? (w - lw) * 0.5f : w - lw);
      // Segments of one colour: the default, or a run's.
      const char* p = line;
      // Cuts the line where the colour changes. With "ab cd" and a span over "cd" starting at 3,
      // the first pass draws "ab " in the base colour up to offset 3, and the second draws "cd" in
      // the span's colour. Stopping at the first span beyond the offset relies on spans being
      // sorted by start.
      while (p < end) {
        size_t off = static_cast<size_t>(p - b);
        Color c = base;
        const char* segEnd = end;
        for (const RichTextSpan& s : spans) {
          if (off >= s.begin && off < s.begin + s.text.size()) {
            // The run's alpha is multiplied by the base alpha, so coloured words fade together
            // with the rest of a faded text.
            c = Color(s.color.r, s.color.g, s.color.b, s.color.a * base.a);
            segEnd = std::min(end, b + s.begin + s.text.size());
            break;
          }
          if (s.begin > off) {
            segEnd = std::min(segEnd, b + s.begin);
            break;
          }
        }
        dl->AddText(f, size, v(x, y), toU32(c), p, segEnd);
        // Advances by the measured width of the segment, so the next colour continues where this
        // one ended.
        x += f->CalcTextSizeA(size, FLT_MAX, 0, p, segEnd).x;
        p = segEnd;
      }
      y += lineH;
      if (end == e) break;
      line = end + 1;
    }
  }

  // Draws nothing for texture 0, so callers need not check a failed lookup. StretchToFill uses the
  // given uv range as it is; cropping replaces the range on the axis it cuts.
  void image(ImDrawList* dl, GLuint id, const Rect& r, Color tint, ScaleMode mode, Vector2 uv0 = {0, 0},
             Vector2 uv1 = {1, 1}) {
    if (!id) return;
    Rect dst = r;
    if (mode != ScaleMode::StretchToFill) {
      int tw = 1, th = 1;
      // The cache keeps only texture ids, so the picture's size is asked from GL when the aspect
      // ratio matters.
      glBindTexture(GL_TEXTURE_2D, id);
      glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &tw);
      glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &th);
      glBindTexture(GL_TEXTURE_2D, 0);
      float ta = static_cast<float>(tw) / static_cast<float>(std::max(1, th));
      float ra = r.width / std::max(1e-3f, r.height);
      if (mode == ScaleMode::ScaleToFit) {
        // Fits the whole picture and centres it: a 200x100 texture (ratio 2) in a 100x100
        // rectangle becomes 100x50, moved down by 25.
        if (ta > ra) dst.height = r.width / ta; else dst.width = r.height * ta;
        dst.x = r.x + (r.width - dst.width) * 0.5f;
        dst.y = r.y + (r.height - dst.height) * 0.5f;
      } else {  // crop: cut the texture's excess on the long side
        if (ta > ra) {
          // Keeps the middle part of the texture: ratio 2 in a square gives keep = 0.5, so u runs
          // from 0.25 to 0.75.
          float keep = ra / ta;
          uv0.x = (1 - keep) * 0.5f, uv1.x = 1 - uv0.x;
        } else {
          float keep = ta / ra;
          uv0.y = (1 - keep) * 0.5f, uv1.y = 1 - uv0.y;
        }
      }
    }
    // Pictures are stored top row first, as the interface counts y.
    dl->AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(id)), v(dst.x, dst.y),
                 v(dst.x + dst.width, dst.y + dst.height), v(uv0.x, uv0.y), v(uv1.x, uv1.y), toU32(tint));
  }
};

InterfaceRenderer::InterfaceRenderer() : impl_(std::make_unique<Impl>()) {}

// Order matters: textures are deleted first, then the GL backend shuts down, and the ImGui context
// it lives in goes last. When init failed it has already destroyed the context, so there is
// nothing to undo here.
InterfaceRenderer::~InterfaceRenderer() {
  if (impl_->glReady) {
    impl_.reset();  // textures go while the context lives
    ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext();
  }
}

bool InterfaceRenderer::init(std::string& error) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  // Null names stop ImGui from writing its settings and log files into the working directory.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  std::string regularPath;
  for (const char* folder : kFontFolders) {
    std::error_code ec;
    if (regularPath.empty() && std::filesystem::exists(std::string(folder) + "/DejaVuSans.ttf", ec))
      regularPath = std::string(folder) + "/DejaVuSans.ttf";
  }
  if (regularPath.empty()) {
    Log::warning("no DejaVu Sans font found (install fonts-dejavu-core): interface texts use a built-in font "
                 "without Cyrillic");
    io.Fonts->AddFontDefault();
  } else {
    const ImWchar* ranges = io.Fonts->GetGlyphRangesCyrillic();
    for (int i = 0; i < 3; ++i) impl_->regular[i] = io.Fonts->AddFontFromFileTTF(regularPath.c_str(), kBakedSizes[i], nullptr, ranges);
  }
  if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
    error = "the interface renderer cannot start on this OpenGL context";
    ImGui::DestroyContext();
    return false;
  }
  impl_->glReady = true;
  return true;
}

void InterfaceRenderer::addAssetFolder(const std::filesystem::path& assets) {
  std::error_code ec;
  // Uses the error_code forms so that a missing or unreadable folder ends the walk instead of
  // throwing.
  for (auto it = std::filesystem::recursive_directory_iterator(assets, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file(ec) && isPicture(it->path()))
      impl_->pathsByName.emplace(it->path().stem().string(), it->path().string());
  }
}

// Opens an ImGui frame of the given pixel size. A frame left open by a missing render is ended
// first and its draws are dropped.
void InterfaceRenderer::beginFrame(int width, int height, float dt) {
  Impl& s = *impl_;
  if (s.frameOpen) ImGui::EndFrame();
  // A minimised window can report size 0; a minimum of 1 keeps the display size and viewport
  // usable.
  s.width = std::max(1, width);
  s.height = std::max(1, height);
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = v(static_cast<float>(s.width), static_cast<float>(s.height));
  io.DisplayFramebufferScale = v(1, 1);
  // ImGui asserts on a time step that is not positive, so a paused frame passes a tiny one.
  io.DeltaTime = std::max(dt, 1e-4f);
  ImGui_ImplOpenGL3_NewFrame();
  ImGui::NewFrame();
  s.frameOpen = true;
}

void InterfaceRenderer::drawInterface(const InterfaceFrame& frame) {
  Impl& s = *impl_;
  if (!s.frameOpen) return;
  // ImGui renders the background list before the foreground list, so this interface stays below
  // drawGui and drawLabel whichever is called first.
  ImDrawList* dl = ImGui::GetBackgroundDrawList();
  // Blur is shown as a translucent black veil over the 3D frame, added first so that it lies under
  // the interface itself.
  if (frame.blur) dl->AddRectFilled(v(0, 0), v(static_cast<float>(s.width), static_cast<float>(s.height)), IM_COL32(0, 0, 0, 110));
  s.order.resize(frame.draws.size());
  for (size_t i = 0; i < s.order.size(); ++i) s.order[i] = i;
  // Sorts indices rather than the draws, which are const. The sort must be stable, since draws
  // with equal sortingOrder keep their record order.
  std::stable_sort(s.order.begin(), s.order.end(),
                   [&](size_t a, size_t b) { return frame.draws[a].sortingOrder < frame.draws[b].sortingOrder; });
  for (size_t i : s.order) {
    const InterfaceDraw& d = frame.draws[i];
    const Rect& r = d.rect;
    switch (d.kind) {
      case InterfaceDrawKind::Text: {
        bool rich = true;
        if (auto* t = dynamic_cast<const Text*>(d.graphic.get())) rich = t->richText;
        // Only a text with markup needs a stripped copy; the rest draw as they stand.
        rich = rich && d.text.find('<') != std::string::npos;
        std::string_view plain = d.text;
        // The view must point at the member, not at the temporary stripRichText returns; it stays
        // valid until the next stripped text.
        if (rich) plain = s.stripped = stripRichText(d.text);
        s.text(dl, r, plain, rich ? std::string_view(d.text) : std::string_view(), d.color,
               static_cast<float>(d.fontSize), d.alignment, false, 0);
        break;
      }
      case InterfaceDrawKind::Image: {
        const auto* img = dynamic_cast<const Image*>(d.graphic.get());
        GLuint id = img && img->sprite ? s.texture(img->sprite->path()) : 0;
        // Width and right texture edge shrink together, so a partial fill uncovers the picture
        // instead of squeezing it: 0.25 of a 200 px image draws 50 px showing its left quarter.
        // Without a texture the same area is filled with plain colour.
        Rect filled = r;
        filled.width = r.width * std::clamp(d.fillAmount, 0.0f, 1.0f);
        if (id)
          s.image(dl, id, filled, d.color, ScaleMode::StretchToFill, {0, 0}, {std::clamp(d.fillAmount, 0.0f, 1.0f), 1});
        else
          dl->AddRectFilled(v(filled.x, filled.y), v(filled.x + filled.width, filled.y + filled.height), toU32(d.color));
        break;
      }
      case InterfaceDrawKind::RawImage: {
        const auto* raw = dynamic_cast<const RawImage*>(d.graphic.get());
        GLuint id = raw && raw->texture ? s.texture(raw->texture->path()) : 0;
        const Rect& uv = d.uvRect;
        if (id)
          s.image(dl, id, r, d.color, ScaleMode::StretchToFill, {uv.x, uv.y}, {uv.x + uv.width, uv.y + uv.height});
        else
          dl->AddRectFilled(v(r.x, r.y), v(r.xMax(), r.yMax()), toU32(d.color));
        break;
      }
    }
  }
}

// Draws each record inside its own clip rectangle: panel first, then the picture, then the text,
// so text ends on top.
void InterfaceRenderer::drawGui(const std::vector<GuiRecord>& records) {
  Impl& s = *impl_;
  if (!s.frameOpen) return;
  ImDrawList* dl = ImGui::GetForegroundDrawList();
  s.order.resize(records.size());
  for (size_t i = 0; i < s.order.size(); ++i) s.order[i] = i;
  // Lower depth on top: draw the deepest first.
  std::stable_sort(s.order.begin(), s.order.end(), [&](size_t a, size_t b) { return records[a].depth > records[b].depth; });
  for (size_t i : s.order) {
    const GuiRecord& r = records[i];
    const Rect& q = r.rect;
    // Fully clipped records are skipped before the push, which keeps PushClipRect and PopClipRect
    // paired.
    if (r.clip.width <= 0 || r.clip.height <= 0) continue;
    dl->PushClipRect(v(r.clip.x, r.clip.y), v(r.clip.xMax(), r.clip.yMax()), false);
    const float fade = r.enabled ? 1.0f : 0.5f;
    Color tint = r.tint;
    // The fade goes into the tint, from which bg and fg are both derived, so a disabled control
    // has its panel, picture and text at half alpha.
    tint.a *= fade;
    const Color bg = mul(r.backgroundColor, tint);
    const Color fg = mul(mul(r.textColor, r.contentColor), tint);
    const float size = static_cast<float>(r.fontSize > 0 ? r.fontSize : 14);
    bool drawText = true;
    float textInset = 0;
    // Records carry the style's name, not its background picture: controls get flat panels.
    auto back = [&](Color base) { dl->AddRectFilled(v(q.x, q.y), v(q.xMax(), q.yMax()), toU32(mul(base, bg)), 3.0f); };
    switch (r.kind) {
      case GuiKind::Box: back({0.08f, 0.08f, 0.09f, 0.72f}); break;
      case GuiKind::Button:
      case GuiKind::RepeatButton:
        back({0.26f, 0.27f, 0.30f, 0.92f});
        dl->AddRect(v(q.x, q.y), v(q.xMax(), q.yMax()), toU32(mul({0.6f, 0.6f, 0.65f, 0.9f}, bg)), 3.0f);
        break;
      case GuiKind::TextField:
      case GuiKind::TextArea:
        back({0.04f, 0.04f, 0.05f, 0.88f});
        dl->AddRect(v(q.x, q.y), v(q.xMax(), q.yMax()), toU32(mul({0.5f, 0.5f, 0.55f, 1.0f}, bg)));
        textInset = 4;
        // Matches the focused field by testing whether the focus rectangle covers this field's
        // centre, which tolerates small differences between the two.
        if (focus_.width > 0 && focus_.contains(q.center()))
          dl->AddRect(v(q.x, q.y), v(q.xMax(), q.yMax()), IM_COL32(120, 170, 255, 255), 0, 0, 2.0f);
        break;
      case GuiKind::Toggle: {
        // The box is at most 18 px and centred vertically: in a 30 px high toggle it starts 6 px
        // down, and the text begins 24 px from the left.
        float box = std::min(q.height, 18.0f);
        float by = q.y + (q.height - box) * 0.5f;
        dl->AddRectFilled(v(q.x, by), v(q.x + box, by + box), toU32(mul({0.15f, 0.15f, 0.17f, 0.95f}, bg)), 2.0f);
        if (r.value) dl->AddRectFilled(v(q.x + 4, by + 4), v(q.x + box - 4, by + box - 4), toU32(fg), 1.0f);
        textInset = box + 6;
        break;
      }
      case GuiKind::Texture:
        s.image(dl, s.textureNamed(r.image), q, mul(r.contentColor, tint), r.scaleMode);
        drawText = false;
        break;
      case GuiKind::BeginGroup:
      case GuiKind::EndGroup:
      case GuiKind::BeginScrollView:
      case GuiKind::EndScrollView:
        drawText = false;
        break;
      case GuiKind::Label: break;
    }
    if (r.kind != GuiKind::Texture && !r.image.empty())
      s.image(dl, s.textureNamed(r.image), q, mul(r.contentColor, tint), ScaleMode::ScaleToFit);
    if (drawText) {
      Rect tr{q.x + textInset, q.y, q.width - textInset, q.height};
      bool wrap = r.kind == GuiKind::TextArea;
      s.text(dl, tr, r.plainText, r.text, fg, size, r.alignment, wrap, 2.0f);
    }
    dl->PopClipRect();
  }
}

void InterfaceRenderer::drawLabel(Vector2 point, const std::string& text, Color color, int size) {
  Impl& s = *impl_;
  if (!s.frameOpen || text.empty()) return;
  ImDrawList* dl = ImGui::GetForegroundDrawList();
  ImFont* f = s.font(static_cast<float>(size));
  if (!f) return;
  ImVec2 sz = f->CalcTextSizeA(static_cast<float>(size), FLT_MAX, 0, text.data(), text.data() + text.size());
  float x = point.x - sz.x * 0.5f, y = point.y - sz.y * 0.5f;
  // The backing reaches 4 px past the text at the sides and 2 px above and below, and is added
  // first so that it lies behind the text.
  dl->AddRectFilled(v(x - 4, y - 2), v(x + sz.x + 4, y + sz.y + 2), IM_COL32(0, 0, 0, 170), 3.0f);
  dl->AddText(f, static_cast<float>(size), v(x, y), toU32(color), text.data(), text.data() + text.size());
}

void InterfaceRenderer::render() {
  Impl& s = *impl_;
  if (!s.frameOpen) return;
  // Closing the frame first makes a second render, or a draw before the next beginFrame, do
  // nothing.
  s.frameOpen = false;
  ImGui::Render();
  glViewport(0, 0, s.width, s.height);
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace engine

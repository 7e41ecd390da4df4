/*
 * Turns a JSON skin file into a shared GuiSkin, or into one error line naming the file and the
 * place. loadGuiSkin first asks the table of live skins, and only on a miss reads and parses the
 * file and hands the document to a SkinReader. The reader starts from a default-constructed skin
 * and overwrites just the keys present, stopping at the first bad one. A skin enters the table
 * only after it was read completely, so a failed load shares nothing and the next call tries
 * again.
 */
#include "platform/ui/GuiSkinFile.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/render/JsonColor.h"
#include "platform/scene/JsonStrict.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// Serves one file: the path is kept for messages, and error is meaningful only after a read has
// failed.
class SkinReader {
 public:
  explicit SkinReader(std::string file) : file_(std::move(file)) {}

  // Writes into s key by key, so keys not mentioned keep their earlier values. On failure s may
  // already be partly changed; read then drops the whole skin, so no caller gets to see it.
  bool readStyle(const Json& j, const std::string& at, GuiStyle& s) {
    if (!j.is_object()) return fail(at, "a style is an object such as {\"fontSize\": 20}");
    for (auto& item : j.items()) {
      const std::string& k = item.key();
      const Json& v = item.value();
      const std::string here = at + "/" + k;
      // A name that is not a string fails this test and falls through to the unknown-key error at
      // the end.
      if (k == "name" && v.is_string()) {
        s.name = v.get<std::string>();
      } else if (k == "fontSize" || k == "padding" || k == "margin") {
        // The type is tested first because get throws on a value of the wrong type. The range is
        // checked as long long before narrowing to int. 20 passes, while 20.0 is refused because
        // JSON holds it as a floating-point number.
        if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 1000)
          return fail(here, "a whole number of pixels from 0 to 1000");
        (k == "fontSize" ? s.fontSize : k == "padding" ? s.padding : s.margin) = v.get<int>();
      } else if (k == "fixedWidth" || k == "fixedHeight") {
        if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 100000)
          return fail(here, "a number of pixels from 0 to 100000");
        (k == "fixedWidth" ? s.fixedWidth : s.fixedHeight) = v.get<float>();
      } else if (k == "alignment") {
        auto a = v.is_string() ? textAnchorFromName(v.get<std::string>()) : std::nullopt;
        if (!a) return fail(here, "an alignment such as \"MiddleCenter\" or \"UpperLeft\"");
        s.alignment = *a;
      } else if (k == "textColor") {
        if (!colorFromJson(v, s.textColor)) return fail(here, "a colour [r, g, b(, a)] in 0..1 or \"#rrggbb(aa)\"");
      } else if (k == "background") {
        if (!v.is_string()) return fail(here, "a texture name");
        s.background = v.get<std::string>();
      } else if (k == "richText" || k == "wordWrap") {
        if (!v.is_boolean()) return fail(here, "true or false");
        (k == "richText" ? s.richText : s.wordWrap) = v.get<bool>();
      } else {
        return fail(here, "unknown style key");
      }
    }
    return true;
  }

  // Each failure uses the comma operator: fail records the message, then nullptr becomes the
  // result.
  std::shared_ptr<GuiSkin> read(const Json& j) {
    if (!j.is_object()) return fail("", "a skin file is a JSON object such as {\"fontSize\": 18}"), nullptr;
    auto skin = std::make_shared<GuiSkin>();
    // Pointers to members let one loop fill whichever style a key names. These keys are matched
    // with exact case, unlike the built-in names in GuiSkin::findStyle, so "textfield" is an error
    // here.
    const std::map<std::string, GuiStyle GuiSkin::*> builtIn = {
        {"box", &GuiSkin::box},         {"button", &GuiSkin::button},   {"label", &GuiSkin::label},
        {"textField", &GuiSkin::textField}, {"textArea", &GuiSkin::textArea}, {"window", &GuiSkin::window},
        {"toggle", &GuiSkin::toggle},   {"scrollView", &GuiSkin::scrollView}};
    for (auto& item : j.items()) {
      const std::string& k = item.key();
      const Json& v = item.value();
      if (k == "name" && v.is_string()) {
        skin->name = v.get<std::string>();
      } else if (k == "font" && v.is_string()) {
        skin->font = v.get<std::string>();
      } else if (k == "fontSize") {
        // Starts at 1, not 0 as for a style: a style's 0 means "use the skin's size", and the skin
        // has nothing further to fall back on.
        if (!v.is_number_integer() || v.get<long long>() < 1 || v.get<long long>() > 1000)
          return fail("/fontSize", "a whole number of points from 1 to 1000"), nullptr;
        skin->fontSize = v.get<int>();
      } else if (k == "styles" && v.is_object()) {
        for (auto& st : v.items()) {
          auto it = builtIn.find(st.key());
          if (it == builtIn.end())
            return fail("/styles/" + st.key(), "unknown style (box, button, label, textField, textArea, window, toggle, scrollView)"), nullptr;
          // Edits the style the constructor prepared: {"label": {"fontSize": 24}} keeps the
          // label's word wrap and its padding of 2.
          if (!readStyle(st.value(), "/styles/" + st.key(), (*skin).*(it->second))) return nullptr;
        }
      } else if (k == "custom" && v.is_array()) {
        for (size_t i = 0; i < v.size(); ++i) {
          // Custom styles start from the plain GuiStyle defaults, not from a built-in. Duplicate
          // names are all kept, and findStyle answers with the first.
          GuiStyle s;
          if (!readStyle(v[i], "/custom/" + std::to_string(i), s)) return nullptr;
          if (s.name.empty()) return fail("/custom/" + std::to_string(i), "a custom style needs a \"name\""), nullptr;
          skin->customStyles.push_back(std::move(s));
        }
      } else {
        return fail("/" + k, "unknown key or wrong value (name, font, fontSize, styles {...}, custom [...])"), nullptr;
      }
    }
    return skin;
  }

  std::string error;

 private:
  // An empty place is printed as "/". Returning false lets readStyle report and leave in one
  // statement.
  bool fail(const std::string& at, const std::string& what) {
    // Keys come from the file: control bytes and broken UTF-8 are escaped, as the scene loader does.
    error = file_ + ": " + (at.empty() ? "/" : scenefile::safeText(at)) + ": " + what;
    return false;
  }
  std::string file_;
};

// One live skin object per file, shared by every field that names it.
std::map<std::string, std::weak_ptr<GuiSkin>>& liveSkins() {
  // Weak references let a skin die with its last holder; loading that path again then rereads the
  // file, and changes made at run time are gone. The key is the path as spelled, so two spellings
  // of one file give two skins.
  static std::map<std::string, std::weak_ptr<GuiSkin>> skins;
  return skins;
}

}  // namespace

std::shared_ptr<GuiSkin> loadGuiSkin(const std::string& path, std::string& error) {
  // Indexing creates an empty entry for a new path, and locking that gives null just as an expired
  // one does.
  if (auto live = liveSkins()[path].lock()) return live;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read";
    return nullptr;
  }
  std::ostringstream text;
  text << in.rdbuf();
  // With exceptions off, bad syntax yields a discarded value, which has to be checked before the
  // document is used.
  Json j = Json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded()) {
    error = path + ": not valid JSON";
    return nullptr;
  }
  SkinReader reader(path);
  std::shared_ptr<GuiSkin> skin = reader.read(j);
  if (!skin) {
    error = reader.error;
    return nullptr;
  }
  liveSkins()[path] = skin;
  return skin;
}

}  // namespace engine

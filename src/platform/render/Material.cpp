/*
 * Builds a Material from JSON text and resolves the texture it names. read() loads the file's
 * bytes and passes them to parse() with a lookup that confines texture paths to the material's
 * folder; other callers of parse() supply their own lookup. The first bad key or value stops
 * parsing with a null result and a message in `error`, so a half-filled material is never
 * returned.
 */
#include "platform/render/Material.h"

#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/render/JsonColor.h"
#include "platform/scene/JsonStrict.h"

namespace engine {
namespace {

// A texture path of a material file: relative, no "..", and still inside the material's own
// folder once symbolic links are followed, so a material can never reach outside assets/.
bool resolveTexturePath(const std::filesystem::path& materialFile, const std::string& rel,
                        std::filesystem::path& out, std::string& why) {
  namespace fs = std::filesystem;
  fs::path p(rel);
  // A Windows path such as "C:wood.png" is not absolute but has a root name, and joining it would
  // replace the folder, hence the separate test.
  if (rel.empty() || p.is_absolute() || p.has_root_name()) {
    why = "must be a path relative to the material's folder";
    return false;
  }
  for (const auto& part : p)
    if (part == "..") {
      why = "must not use \"..\"";
      return false;
    }
  std::error_code ec;
  fs::path folder = fs::weakly_canonical(materialFile.parent_path(), ec);
  fs::path full = fs::weakly_canonical(materialFile.parent_path() / p, ec);
  if (ec || !fs::exists(full)) {
    why = "names no file";
    return false;
  }
  // Compared part by part, not as text: for the folder /a/mat, the file /a/mat2/x.png differs at
  // mat2, although its text starts with the folder's.
  auto [f, e] = std::mismatch(folder.begin(), folder.end(), full.begin(), full.end());
  if (f != folder.end()) {
    why = "leaves the material's folder through a link";
    return false;
  }
  out = full;
  return true;
}

}  // namespace

const std::string& Material::shaderName() const {
  // Returned by reference, so the empty name has to outlive the call.
  static const std::string none;
  return shader ? shader->name() : none;
}

std::shared_ptr<const Material> Material::read(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open the material file";
    return nullptr;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return parse(text.str(), path, [&path](const std::string& written, std::string& why) -> TexturePtr {
    std::filesystem::path file;
    if (!resolveTexturePath(path, written, file, why)) {
      // parse() puts the key in front, so a missing picture reads: wood.json: /texture: texture
      // "x.png" names no file.
      why = "\"" + written + "\" " + why;
      return nullptr;
    }
    return Texture::load(file.string(), why);
  }, error);
}

std::shared_ptr<const Material> Material::parse(std::string_view text, const std::string& label,
                                                const TextureLookup& texture, std::string& error) {
  // With exceptions off, malformed text yields a discarded value, which the next test turns into
  // an error.
  nlohmann::json j = nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (j.is_discarded() || !j.is_object()) {
    error = scenefile::safeText(label) + ": a material file must be a JSON object such as {\"color\": [1, 0, 0], \"shader\": \"Mobile/Diffuse\"}";
    return nullptr;
  }
  // Keys the file leaves out keep the values set here, so an empty object is a valid material.
  auto m = std::make_shared<Material>(assetNameFromPath(label));
  for (auto& item : j.items()) {
    const std::string& key = item.key();
    auto& value = item.value();
    auto fail = [&](const std::string& what) {
      // Keys and names come from the file: control bytes and broken UTF-8 are escaped.
      error = scenefile::safeText(label + ": /" + key + ": " + what);
      return nullptr;
    };
    if (key == "color") {
      if (!colorFromJson(value, m->color))
        return fail("a colour is [r, g, b], [r, g, b, a] with values 0..1, or \"#rrggbb\" / \"#rrggbbaa\"");
    } else if (key == "shader") {
      if (!value.is_string()) return fail("the shader is a name such as \"Mobile/Diffuse\"");
      std::string why;
      m->shader = Shader::fromSceneText(value.get<std::string>(), why);
      if (!m->shader) return fail(why);
    } else if (key == "texture") {
      if (!value.is_string()) return fail("the texture is a picture path relative to the material's folder");
      std::string why;
      // An empty lookup function counts as a failed lookup: a material that names a texture is
      // refused rather than returned without it.
      m->mainTexture = texture ? texture(value.get<std::string>(), why) : nullptr;
      if (!m->mainTexture) return fail("texture " + why);
    } else {
      return fail("unknown key \"" + key + "\" (a material has \"color\", \"shader\" and \"texture\")");
    }
  }
  return m;
}

}  // namespace engine

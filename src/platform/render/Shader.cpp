/*
 * Keeps one process-wide table from exact shader name to a shared, immutable Shader and answers
 * lookups, additions and scene-file references from it. The table fills itself with the built-in
 * names on first use, so no set-up call has to come before a lookup. Nothing here removes or
 * replaces an entry, so every lookup of a name answers the same object.
 */
#include "platform/render/Shader.h"

#include <algorithm>
#include <map>

namespace engine {
namespace {

// What the desktop backend draws: lit and unlit, opaque and transparent, for meshes, sprites,
// the retained interface and particles. The "Mobile/..." names are the cheap variants the
// streamed models are switched to.
const char* const kBuiltIn[] = {
    "Standard",
    "Diffuse",
    "Specular",
    "Bumped Diffuse",
    "Transparent/Diffuse",
    "Unlit/Color",
    "Unlit/Texture",
    "Unlit/Transparent",
    "Unlit/Transparent Cutout",
    "Mobile/Diffuse",
    "Mobile/Bumped Diffuse",
    "Mobile/Bumped Specular",
    "Mobile/Unlit (Supports Lightmap)",
    "Mobile/Particles/Additive",
    "Mobile/Particles/Alpha Blended",
    "Legacy Shaders/Diffuse",
    "Legacy Shaders/Transparent/Diffuse",
    "Particles/Standard Unlit",
    "Sprites/Default",
    "UI/Default",
    "Skybox/Procedural",
};

// The comparator std::less<> lets find() take a string_view without building a std::string first.
std::map<std::string, std::shared_ptr<const Shader>, std::less<>>& registry() {
  static std::map<std::string, std::shared_ptr<const Shader>, std::less<>> r = [] {
    std::map<std::string, std::shared_ptr<const Shader>, std::less<>> m;
    for (const char* n : kBuiltIn) m.emplace(n, std::make_shared<const Shader>(n));
    return m;
  }();
  return r;
}

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

std::shared_ptr<const Shader> Shader::find(std::string_view name) {
  auto it = registry().find(name);
  return it == registry().end() ? nullptr : it->second;
}

std::shared_ptr<const Shader> Shader::add(std::string_view name) {
  auto& r = registry();
  auto it = r.find(name);
  // A known name keeps its first object, so pointers already handed out still match later lookups.
  if (it != r.end()) return it->second;
  auto s = std::make_shared<const Shader>(std::string(name));
  r.emplace(std::string(name), s);
  return s;
}

std::vector<std::string> Shader::knownNames() {
  std::vector<std::string> out;
  for (auto& [n, s] : registry()) out.push_back(n);
  return out;
}

std::shared_ptr<const Shader> Shader::defaultShader() {
  static const std::shared_ptr<const Shader> s = find("Standard");
  return s;
}

std::shared_ptr<const Shader> Shader::fromSceneText(const std::string& name, std::string& error) {
  if (auto s = find(name)) return s;
  // Suggest names that differ only in case or share the last path part, the usual slips.
  std::string wanted = lower(name);
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is the leaf;
  // "mobile/diffuse" gives "diffuse".
  std::string leaf = wanted.substr(wanted.rfind('/') + 1);
  std::string similar;
  for (auto& [n, s] : registry()) {
    std::string l = lower(n);
    // With the built-in names, "diffuse" suggests "Diffuse", "Mobile/Diffuse" and
    // "Transparent/Diffuse" among others, but not "Bumped Diffuse", whose whole leaf differs.
    if (l == wanted || l.substr(l.rfind('/') + 1) == leaf) similar += (similar.empty() ? "" : ", ") + ("\"" + n + "\"");
  }
  error = "no shader is registered under this name" + (similar.empty() ? "" : " (did you mean " + similar + "?)") +
          "; names are exact, e.g. \"Mobile/Diffuse\"";
  return nullptr;
}

}  // namespace engine

/*
 * Builds a set of object templates from bundle bytes and registers them in a World, all or none.
 * Loading runs in stages: the container is split into entries, pictures and meshes are decoded,
 * materials are resolved against those pictures, and templates are parsed and checked as plans.
 * The World is changed only after the last check has passed. From then on the bundle holds just
 * the template names, which it uses to look the templates up and finally to remove them, so the
 * World must outlive it.
 */
#include "platform/bundle/AssetBundle.h"

#include "platform/bundle/BundleFormat.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"
#include "platform/scene/JsonStrict.h"
#include "platform/scene/SceneFile.h"

namespace engine {
namespace {

using bundle::EntryKind;
using bundle::EntryView;

// "a/b/c.json" + "../x.png" style joins are refused: a material names pictures in its own
// folder or below it, inside the bundle as on disk.
bool texturePath(const std::string& material, const std::string& written, std::string& out, std::string& why) {
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the folder is empty: "wood.json"
  // gives "" and "materials/wood.json" gives "materials/".
  std::string folder = material.substr(0, material.rfind('/') + 1);  // "" or "materials/"
  out = folder + written;
  // Refuses ".." anywhere in the written path, even inside a file name such as "a..png", and
  // replaces validName's reason with one that quotes what the material said.
  if (!bundle::validName(out, why) || written.find("..") != std::string::npos) {
    why = "\"" + written + "\" must be a path inside the material's own folder of the bundle";
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<AssetBundle> AssetBundle::loadFromMemory(World& world, std::span<const uint8_t> bytes,
                                                         const std::string& label, std::string& error) {
  std::vector<EntryView> entries;
  if (!bundle::read(bytes, entries, error)) {
    error = label + ": " + error;
    return nullptr;
  }
  auto entryLabel = [&](const EntryView& e) { return label + "/" + e.name; };

  // Readers quote what they could not read; safeText keeps such quotes one valid UTF-8 line.
  // Pictures first, then meshes, then materials (which name pictures); templates last.
  StringMap<scenefile::MemoryAsset> assets;
  // Finishing this pass before the materials makes the order of entries in the bundle irrelevant.
  for (const EntryView& e : entries) {
    std::string why;
    if (e.kind == EntryKind::Texture) {
      // Copies the bytes, because the entry is only a view into the caller's buffer.
      auto encoded = std::make_shared<const std::vector<unsigned char>>(e.data.begin(), e.data.end());
      auto t = Texture::fromEncoded(std::move(encoded), entryLabel(e), why);
      // The comma expression sets the error and then returns null; the World is still untouched at
      // this point.
      if (!t) return error = scenefile::safeText(why), nullptr;
      assets[e.name] = {Texture::kAssetKind, t};
    } else if (e.kind == EntryKind::Mesh) {
      auto m = Mesh::fromObjText(e.data, entryLabel(e), why);
      if (!m) return error = scenefile::safeText(why), nullptr;
      assets[e.name] = {Mesh::kAssetKind, m};
    }
  }
  for (const EntryView& e : entries) {
    if (e.kind != EntryKind::Material) continue;
    std::string why;
    auto lookup = [&](const std::string& written, std::string& whyNot) -> TexturePtr {
      std::string name;
      if (!texturePath(e.name, written, name, whyNot)) return nullptr;
      auto it = assets.find(name);
      // The kind check is what makes the static cast below valid, since meshes share this map.
      if (it == assets.end() || it->second.kind != Texture::kAssetKind) {
        whyNot = "\"" + written + "\" names no texture of the bundle";
        return nullptr;
      }
      return std::static_pointer_cast<const Texture>(it->second.asset);
    };
    auto m = Material::parse(e.data, entryLabel(e), lookup, why);
    if (!m) return error = scenefile::safeText(why), nullptr;
    assets[e.name] = {Material::kAssetKind, m};
  }

  scenefile::Context ctx;
  ctx.world = &world;
  ctx.memoryAssets = &assets;
  // Copies the World's layer names into the context, leaving out unnamed layers.
  for (int layer = 0; layer < 32; ++layer)
    if (std::string n = Physics::layerToName(world, layer); !n.empty()) ctx.layers.names[static_cast<size_t>(layer)] = n;

  // Plans are held by pointer because pendingTemplates keeps raw pointers to them, which must
  // survive growth of this vector.
  std::vector<std::unique_ptr<scenefile::FilePlan>> plans;
  std::vector<std::string> names;
  std::vector<std::string> errors;
  for (const EntryView& e : entries) {
    if (e.kind != EntryKind::Template) continue;
    // Problems are collected in the plan rather than ending the load, so the final message can
    // count them over all templates.
    auto plan = scenefile::readFile(scenefile::FileKind::Template, entryLabel(e), e.data, ctx);
    const std::string& name = plan->templateName();
    if (!plan->objects.empty() && !name.empty()) {
      if (auto known = ctx.pendingTemplates.find(name); known != ctx.pendingTemplates.end())
        plan->error("/template/name", "a template named \"" + name + "\" is already defined in " + known->second->label);
      else if (world.findTemplate(name))
        plan->error("/template/name", "a template named \"" + name + "\" is already loaded (the library or another bundle has it)");
      else
        ctx.pendingTemplates.emplace(name, plan.get());
      names.push_back(name);
    }
    plans.push_back(std::move(plan));
  }
  ctx.templateNames = names;
  std::vector<scenefile::FilePlan*> all;
  for (auto& p : plans) all.push_back(p.get());
  // Runs after every plan is registered, so a template can refer to one that comes later in the
  // bundle.
  scenefile::checkFields(all, ctx);
  for (auto& p : plans) errors.insert(errors.end(), p->errors.begin(), p->errors.end());
  if (!errors.empty()) {
    // Reports the first problem and counts the rest: three errors give the first one followed by
    // "(and 2 more errors)".
    error = errors.front();
    if (errors.size() > 1) error += " (and " + std::to_string(errors.size() - 1) + " more errors)";
    return nullptr;
  }

  world.beginBatch();
  // All objects of all templates exist before the first field is applied, whatever order the
  // templates have.
  for (auto& p : plans) scenefile::createObjects(*p, world);
  for (auto& p : plans) scenefile::applyFields(*p, ctx);
  world.endBatch();
  // The constructor is private, so make_unique cannot reach it.
  return std::unique_ptr<AssetBundle>(new AssetBundle(world, std::move(names)));
}

AssetBundle::~AssetBundle() { unload(); }

std::vector<GameObject*> AssetBundle::loadAllTemplates() const {
  std::vector<GameObject*> out;
  if (!loaded_) return out;
  // Looks the names up afresh on each call, so a template that has since left the library is
  // skipped instead of returned as a stale pointer.
  for (const std::string& n : names_)
    if (GameObject* t = world_.findTemplate(n)) out.push_back(t);
  return out;
}

void AssetBundle::unload() {
  if (!loaded_) return;
  loaded_ = false;
  for (const std::string& n : names_) world_.removeTemplate(n);
}

}  // namespace engine

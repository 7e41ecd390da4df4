#pragma once
// Small bundles made in code: a grey box mesh, a material, a picture header and templates that
// draw with them, packed the way halvik-bundle packs a folder.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/bundle/BundleFormat.h"

namespace testing_support {

/// A unit box: 8 corners, 12 triangles.
inline std::string boxObj() {
  return "v -0.5 0 -0.5\nv 0.5 0 -0.5\nv 0.5 0 0.5\nv -0.5 0 0.5\n"
         "v -0.5 1 -0.5\nv 0.5 1 -0.5\nv 0.5 1 0.5\nv -0.5 1 0.5\n"
         "f 1 2 3 4\nf 5 8 7 6\nf 1 5 6 2\nf 2 6 7 3\nf 3 7 8 4\nf 4 8 5 1\n";
}

/// The signature and header chunk of a 32 x 16 PNG: all a texture reads.
inline std::string pngHeader() {
  const unsigned char bytes[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                 0,    0,   0,   32,  0,    0,    0,    16,   8, 6, 0, 0,  0,   0,   0,   0, 0, 0, 0};
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

/// A template object drawn with the bundle's box and wood material at `position` ("[x, y, z]"),
/// with an inactive child whose renderer uses the "Standard" shader.
inline std::string boxTemplate(const std::string& name, const std::string& position) {
  return R"({"template": {"name": ")" + name + R"(", "transform": {"position": )" + position +
         R"(, "rotation": [0, 90, 0]},
    "components": [{"type": "MeshRenderer", "mesh": "meshes/box.obj", "material": "materials/wood.json"}],
    "children": [{"name": "Hidden", "active": false,
      "components": [{"type": "MeshRenderer", "mesh": "meshes/box.obj", "material": "materials/plain.json"}]}]}})";
}

/// The entries of a bundle with the templates `names`, in that order, one metre apart.
inline std::vector<engine::bundle::Entry> boxEntries(const std::vector<std::string>& names) {
  using engine::bundle::EntryKind;
  std::vector<engine::bundle::Entry> e = {
      {EntryKind::Texture, "materials/wood.png", pngHeader()},
      {EntryKind::Mesh, "meshes/box.obj", boxObj()},
      {EntryKind::Material, "materials/wood.json", R"({"color": [0.6, 0.4, 0.2], "shader": "Diffuse", "texture": "wood.png"})"},
      {EntryKind::Material, "materials/plain.json", R"({"shader": "Standard"})"},
  };
  for (size_t i = 0; i < names.size(); ++i)
    e.push_back({EntryKind::Template, "templates/" + names[i] + ".json",
                 boxTemplate(names[i], "[" + std::to_string(i) + ", 0, 2]")});
  return e;
}

inline std::vector<uint8_t> scrambled(std::vector<uint8_t> bytes, uint8_t key) {
  for (auto& b : bytes) b ^= key;
  return bytes;
}

}  // namespace testing_support

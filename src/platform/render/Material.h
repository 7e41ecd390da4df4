#pragma once
// How a renderer's surface looks: a colour, the shader that draws it and an optional main
// texture. Material files are shared by every renderer that names them; a renderer that changes
// its material changes its own copy (Renderer::material()), never the shared one.
//
// Scene files: a path relative to assets/ ("materials/wood.json"). A material file is a JSON
// object with any of
//   "color":   [r, g, b], [r, g, b, a] (0..1) or "#rrggbb" / "#rrggbbaa"   (default white)
//   "shader":  a shader name, e.g. "Mobile/Diffuse"                        (default "Standard")
//   "texture": a picture path relative to the material file's own folder, which must stay
//              inside that folder ("wood.png", "textures/wood.png")        (default none)
// and nothing else; any other key, a bad value or an unknown shader is an error naming the file
// and the key.
// Engine moments: none (plain data). Messages: none. Routines: none.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/math/Color.h"
#include "platform/render/Asset.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"

namespace engine {

class Material {
 public:
  static constexpr const char* kAssetKind = "Material";

  Material() = default;
  explicit Material(std::string materialName, Color c = Color::white(), ShaderPtr s = Shader::defaultShader())
      : name(std::move(materialName)), color(c), shader(std::move(s)) {}

  static std::shared_ptr<const Material> load(const std::string& path, std::string& error) {
    return loadAsset<Material>(path, error);
  }
  static std::shared_ptr<const Material> fromSceneText(const std::string& path, std::string& error) {
    return load(path, error);
  }
  static std::shared_ptr<const Material> read(const std::string& path, std::string& error);
  /// Finds the picture a material's "texture" key names; null with `why` when there is none.
  using TextureLookup = std::function<TexturePtr(const std::string& written, std::string& why)>;
  /// Reads material JSON text held in memory (an asset bundle's entry); `label` names it in
  /// errors ("<label>: /<key>: <problem>") and gives its name; `texture` resolves "texture".
  static std::shared_ptr<const Material> parse(std::string_view text, const std::string& label,
                                               const TextureLookup& texture, std::string& error);

  /// "" when the material has no shader.
  const std::string& shaderName() const;

  std::string name;                          // file name without extension; copies add " (Instance)"
  Color color = Color::white();              // main colour, 0..1
  ShaderPtr shader = Shader::defaultShader();
  TexturePtr mainTexture;                    // none by default
};

using MaterialPtr = std::shared_ptr<const Material>;

}  // namespace engine

#pragma once
// Shaders by name. Materials name the shader that draws them; the game looks shaders up by name
// (`Shader::find("Mobile/Diffuse")`) and gives them to materials. The registry holds the names
// every backend can draw (the table in Shader.cpp); a backend may register more. A name that is
// not registered finds nothing, and the material keeps the shader it had.
// Scene files: the shader's name ("Mobile/Diffuse"), not a path; an unknown name is an error.
// Engine moments: none (plain data, main thread). Messages: none. Routines: none.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Asset.h"

namespace engine {

class Shader {
 public:
  static constexpr const char* kAssetKind = "Shader";

  /// The registered shader of that name (exact, case-sensitive), or null.
  static std::shared_ptr<const Shader> find(std::string_view name);
  /// Adds a name to the registry (a backend's own shaders); answers the registered shader,
  /// the existing one when the name is known already.
  static std::shared_ptr<const Shader> add(std::string_view name);
  /// Every registered name, sorted.
  static std::vector<std::string> knownNames();
  /// The shader materials get when nothing else is said: "Standard".
  static std::shared_ptr<const Shader> defaultShader();
  /// For scene files: the shader of that name, or null with an error listing similar names.
  static std::shared_ptr<const Shader> fromSceneText(const std::string& name, std::string& error);

  const std::string& name() const { return name_; }

  explicit Shader(std::string name) : name_(std::move(name)) {}

 private:
  std::string name_;
};

using ShaderPtr = std::shared_ptr<const Shader>;

}  // namespace engine

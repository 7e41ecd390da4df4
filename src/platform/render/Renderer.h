#pragma once
// Things that draw: a mesh (MeshRenderer), a skinned character model (SkinnedMeshRenderer) and a
// line strip such as a laser beam (LineRenderer). Each can be switched on and off with its
// `enabled` flag; RenderSystem draws those that are enabled on active objects.
//
// Materials: a renderer names shared materials (`material`, `additionalMaterials`). The first
// call to material() (or materials()) gives the renderer its own copy of each, and from then on
// it is drawn with its copies, so changing its colour or shader never touches the shared
// material or any other renderer that uses it. sharedMaterial() is the shared one; giving a new
// shared material drops the renderer's copy of that slot. A renderer without any material gets
// a white "Default-Material" copy when asked, so material() always answers.
//
// Engine moments: awake (joins the RenderSystem). Messages: none. Routines: none.
// A component deriving from one of these that overrides awake() must call the base's awake().
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Matrix4x4.h"
#include "platform/render/Mesh.h"

namespace engine {

/// Common base of every renderer (a field of type Ref<Renderer> takes any of them).
class Renderer : public Component {
 public:
  Renderer(const Renderer& o);
  Renderer& operator=(const Renderer&) = delete;

  void awake() override;

  /// The renderer's own copy of the first material, made on first use.
  Material& material() { return ownCopy(0); }
  /// Replaces the renderer's own first material with a copy of `m`.
  void setMaterial(const Material& m);
  /// The shared first material (what the scene named), or null.
  MaterialPtr sharedMaterial() const { return material_; }
  /// Gives a new shared first material and drops the renderer's own copy of it.
  void setSharedMaterial(MaterialPtr m);
  /// Own copies of every material slot, made on first use (at least one slot).
  std::vector<Material*> materials();
  /// The shared materials of every slot (first, then the additional ones); null slots included.
  std::vector<MaterialPtr> sharedMaterials() const;
  /// What slot `i` is drawn with: the own copy when there is one, else the shared material;
  /// null for an empty slot.
  const Material* drawnMaterial(size_t slot = 0) const;
  size_t materialCount() const { return 1 + additionalMaterials_.size(); }
  /// True once this renderer draws with copies of its own.
  bool hasOwnMaterials() const;

  /// Object-to-world matrix of the renderer's object (position, rotation, lossy scale).
  Matrix4x4 localToWorldMatrix() const;

  static void declareFields(TypeBuilder<Renderer>& type);

 protected:
  Renderer();

 private:
  Material& ownCopy(size_t slot);
  MaterialPtr sharedSlot(size_t slot) const;

  MaterialPtr material_;                          // "material": the first shared material; none
  std::vector<MaterialPtr> additionalMaterials_;  // "additionalMaterials": slots 1.. (sub-meshes)
  std::vector<std::shared_ptr<Material>> own_;    // per slot; empty until material() is first used
};

/// Draws a mesh with its materials at its object's transform.
class MeshRenderer : public Renderer {
 public:
  MeshRenderer() = default;
  MeshRenderer(const MeshRenderer&) = default;

  MeshPtr mesh;  // none by default: nothing is drawn until a mesh is given

  /// The mesh's bounds in world space (zero box at the object's position without a mesh).
  Bounds worldBounds() const;
};

/// Draws a character model. Headless it is a mesh renderer of its own kind, so the game can
/// switch a model's parts on and off and tests can see which parts are drawn.
class SkinnedMeshRenderer : public Renderer {
 public:
  SkinnedMeshRenderer() = default;
  SkinnedMeshRenderer(const SkinnedMeshRenderer&) = default;

  MeshPtr sharedMesh;                 // none by default
  bool updateWhenOffscreen = false;   // carried for the desktop backend
};

/// A strip of line segments through `positions`, `width` metres wide, in `color`.
class LineRenderer : public Renderer {
 public:
  LineRenderer() = default;
  LineRenderer(const LineRenderer&) = default;

  std::vector<Vector3> positions;     // metres; empty by default
  float width = 0.1f;                 // metres
  Color color = Color::white();       // tint over the material colour
  bool useWorldSpace = true;          // false: positions are in the object's own space

  int positionCount() const { return static_cast<int>(positions.size()); }
  /// Grows (with zero points) or shrinks the strip.
  void setPositionCount(int n);
  /// Sets point `i`; an index outside 0..positionCount()-1 is ignored.
  void setPosition(int i, Vector3 p);
  /// Point `i`, or zero for an index outside the strip.
  Vector3 getPosition(int i) const;
  void setPositions(std::vector<Vector3> points) { positions = std::move(points); }
  /// The points in world space (applies the object's transform when !useWorldSpace).
  std::vector<Vector3> worldPositions() const;
};

}  // namespace engine

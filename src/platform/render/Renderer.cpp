/*
 * Keeps the material slots of a renderer, computes its world matrix, bounds and line points, and
 * registers the renderer types with their scene fields. Each slot has a shared material, which is
 * never modified here, and may have a private copy in own_, which takes precedence when drawing.
 * After awake() has listed the renderer, RenderSystem reads drawnMaterial(0), the matrix and any
 * line points for each frame.
 */
#include "platform/render/Renderer.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/RenderSystem.h"

namespace engine {

Renderer::Renderer() = default;

Renderer::Renderer(const Renderer& o)
    : Component(o), material_(o.material_), additionalMaterials_(o.additionalMaterials_) {
  // A clone gets copies of the original's own materials, never the same objects: changing the
  // clone's colour must not change the original's.
  for (const auto& m : o.own_) own_.push_back(m ? std::make_shared<Material>(*m) : nullptr);
}

void Renderer::awake() { world().system<RenderSystem>().add(*this); }

// Slot 0 is material_ and slot n is additionalMaterials_[n - 1], so slot 2 reads index 1. A slot
// past the end gives null.
MaterialPtr Renderer::sharedSlot(size_t slot) const {
  if (slot == 0) return material_;
  return slot - 1 < additionalMaterials_.size() ? additionalMaterials_[slot - 1] : nullptr;
}

// Makes the slot's private copy on first use and returns the same one afterwards. `slot` must be
// below materialCount(), since own_ is indexed without a check.
Material& Renderer::ownCopy(size_t slot) {
  if (own_.size() < materialCount()) own_.resize(materialCount());
  // Taken after the resize, which may move the elements of own_.
  auto& own = own_[slot];
  if (!own) {
    MaterialPtr shared = sharedSlot(slot);
    own = shared ? std::make_shared<Material>(*shared) : std::make_shared<Material>("Default-Material");
    own->name += " (Instance)";
  }
  return *own;
}

void Renderer::setMaterial(const Material& m) {
  if (own_.size() < materialCount()) own_.resize(materialCount());
  // The copy is complete before the old one is released, so `m` may be this renderer's own slot 0
  // material. material_ is left as it was.
  own_[0] = std::make_shared<Material>(m);
}

void Renderer::setSharedMaterial(MaterialPtr m) {
  material_ = std::move(m);
  // drawnMaterial() looks in own_ first, so the new material would stay hidden behind an old copy.
  // References to that copy must not be used afterwards.
  if (!own_.empty()) own_[0].reset();
}

// Even a caller that only reads gives every slot a private copy; sharedMaterials() makes none.
std::vector<Material*> Renderer::materials() {
  std::vector<Material*> out;
  for (size_t i = 0; i < materialCount(); ++i) out.push_back(&ownCopy(i));
  return out;
}

std::vector<MaterialPtr> Renderer::sharedMaterials() const {
  std::vector<MaterialPtr> out{material_};
  out.insert(out.end(), additionalMaterials_.begin(), additionalMaterials_.end());
  return out;
}

const Material* Renderer::drawnMaterial(size_t slot) const {
  if (slot < own_.size() && own_[slot]) return own_[slot].get();
  return sharedSlot(slot).get();
}

bool Renderer::hasOwnMaterials() const {
  for (const auto& m : own_)
    if (m) return true;
  return false;
}

Matrix4x4 Renderer::localToWorldMatrix() const {
  const Transform& t = transform();
  return Matrix4x4::trs(t.position(), t.rotation(), t.lossyScale());
}

void Renderer::declareFields(TypeBuilder<Renderer>& type) {
  type.field("material", &Renderer::material_);
  type.field("additionalMaterials", &Renderer::additionalMaterials_);
}

Bounds MeshRenderer::worldBounds() const {
  Vector3 origin = transform().position();
  if (!mesh) return Bounds{origin, origin};
  // The eight corners of the object-space box, carried to world space.
  const Bounds& b = mesh->bounds();
  Matrix4x4 m = localToWorldMatrix();
  // Starts from a real corner, because a box starting at zero would always stretch to the world
  // origin.
  Bounds out{m.multiplyPoint(b.min), m.multiplyPoint(b.min)};
  for (int i = 0; i < 8; ++i) {
    // Each bit of i picks min or max on one axis: i = 5 takes max x, min y, max z. All eight are
    // needed, as rotation can make any corner the outermost.
    Vector3 corner{(i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z};
    Vector3 w = m.multiplyPoint(corner);
    out.min = Vector3::min(out.min, w);
    out.max = Vector3::max(out.max, w);
  }
  return out;
}

// A negative count becomes 0 before the cast, which would otherwise turn it into a huge size.
void LineRenderer::setPositionCount(int n) { positions.resize(static_cast<size_t>(std::max(0, n))); }

// Does not grow the line: an index outside the current count is ignored, so setPositionCount()
// comes first.
void LineRenderer::setPosition(int i, Vector3 p) {
  if (i >= 0 && i < positionCount()) positions[static_cast<size_t>(i)] = p;
}

Vector3 LineRenderer::getPosition(int i) const {
  return i >= 0 && i < positionCount() ? positions[static_cast<size_t>(i)] : Vector3::zero();
}

std::vector<Vector3> LineRenderer::worldPositions() const {
  if (useWorldSpace) return positions;
  std::vector<Vector3> out;
  out.reserve(positions.size());
  for (const Vector3& p : positions) out.push_back(transform().transformPoint(p));
  return out;
}

namespace {
// The base is registered without a name: it cannot be made from a file, but its fields are
// inherited by every renderer type.
[[maybe_unused]] const bool rendererRegistered = [] {
  TypeBuilder<Renderer> type(TypeRegistry::instance().of<Renderer>());
  Renderer::declareFields(type);
  return true;
}();
}  // namespace

}  // namespace engine

HALVIK_COMPONENT_AS(engine::MeshRenderer, MeshRenderer) {
  type.inherits<engine::Renderer>();
  type.field("mesh", &engine::MeshRenderer::mesh);
}

HALVIK_COMPONENT_AS(engine::SkinnedMeshRenderer, SkinnedMeshRenderer) {
  type.inherits<engine::Renderer>();
  // The file key is "mesh", as for MeshRenderer, although the member is sharedMesh.
  type.field("mesh", &engine::SkinnedMeshRenderer::sharedMesh);
  type.field("updateWhenOffscreen", &engine::SkinnedMeshRenderer::updateWhenOffscreen);
}

HALVIK_COMPONENT_AS(engine::LineRenderer, LineRenderer) {
  type.inherits<engine::Renderer>();
  type.field("positions", &engine::LineRenderer::positions);
  type.field("width", &engine::LineRenderer::width);
  type.field("color", &engine::LineRenderer::color);
  type.field("useWorldSpace", &engine::LineRenderer::useWorldSpace);
}

#include "platform/render/Mesh.h"

#include "platform/navigation/ObjMesh.h"

namespace engine {

std::shared_ptr<Mesh> Mesh::create(std::string name, std::vector<Vector3> vertices, std::vector<int> triangles) {
  auto m = std::make_shared<Mesh>();
  m->name_ = std::move(name);
  m->vertices_ = std::move(vertices);
  m->triangles_ = std::move(triangles);
  // Indices from code are trusted no more than a file's: a triangle naming a missing vertex
  // is dropped rather than read out of bounds later.
  std::vector<int> kept;
  const int n = static_cast<int>(m->vertices_.size());
  for (size_t i = 0; i + 2 < m->triangles_.size(); i += 3) {
    int a = m->triangles_[i], b = m->triangles_[i + 1], c = m->triangles_[i + 2];
    if (a >= 0 && a < n && b >= 0 && b < n && c >= 0 && c < n) kept.insert(kept.end(), {a, b, c});
  }
  m->triangles_ = std::move(kept);
  m->finish();
  return m;
}

std::shared_ptr<const Mesh> Mesh::read(const std::string& path, std::string& error) {
  ObjMesh obj;
  if (!loadObjFile(path, obj, error)) return nullptr;
  auto m = create(assetNameFromPath(path), std::move(obj.vertices), std::move(obj.indices));
  m->path_ = path;
  return m;
}

std::shared_ptr<const Mesh> Mesh::fromObjText(std::string_view text, const std::string& name, std::string& error) {
  ObjMesh obj;
  if (!parseObj(text, name, obj, error)) return nullptr;
  return create(assetNameFromPath(name), std::move(obj.vertices), std::move(obj.indices));
}

void Mesh::finish() {
  normals_.assign(vertices_.size(), Vector3::zero());
  for (size_t i = 0; i + 2 < triangles_.size(); i += 3) {
    int a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
    // The cross product's length is twice the triangle's area: larger faces weigh more.
    Vector3 n = Vector3::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
    normals_[a] += n;
    normals_[b] += n;
    normals_[c] += n;
  }
  for (Vector3& n : normals_) {
    n = n.normalized();
    if (n == Vector3::zero()) n = Vector3::up();  // a vertex of no (or only degenerate) faces
  }
  bounds_ = Bounds{};
  if (!vertices_.empty()) {
    bounds_.min = bounds_.max = vertices_[0];
    for (const Vector3& v : vertices_) {
      bounds_.min = Vector3::min(bounds_.min, v);
      bounds_.max = Vector3::max(bounds_.max, v);
    }
  }
}

}  // namespace engine

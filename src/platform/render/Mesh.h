#pragma once
// Triangle geometry drawn by mesh and skinned-mesh renderers, read from Wavefront OBJ files
// (the same reader as the navigation's level geometry: `v` and `f` lines, polygons fanned into
// triangles). Vertex normals are the area-weighted average of the faces around each vertex, so
// a file's own `vn` lines are not needed.
// Scene files: a path relative to assets/ ("meshes/house/wall.obj").
// Engine moments: none (plain data). Messages: none. Routines: none.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Vector.h"
#include "platform/render/Asset.h"

namespace engine {

/// An axis-aligned box, metres.
struct Bounds {
  Vector3 min, max;
  Vector3 center() const { return (min + max) * 0.5f; }
  Vector3 size() const { return max - min; }
  Vector3 extents() const { return size() * 0.5f; }
  bool contains(Vector3 p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
  }
};

class Mesh {
 public:
  static constexpr const char* kAssetKind = "Mesh";

  /// A mesh made in code; normals and bounds are computed from the triangles.
  static std::shared_ptr<Mesh> create(std::string name, std::vector<Vector3> vertices, std::vector<int> triangles);
  /// Reads an OBJ file, cached by path (see Asset.h). Null with `error` saying
  /// "<path>:<line>: <problem>" when the file is not valid OBJ.
  static std::shared_ptr<const Mesh> load(const std::string& path, std::string& error) {
    return loadAsset<Mesh>(path, error);
  }
  static std::shared_ptr<const Mesh> fromSceneText(const std::string& path, std::string& error) {
    return load(path, error);
  }
  static std::shared_ptr<const Mesh> read(const std::string& path, std::string& error);
  /// Parses OBJ text held in memory (an asset bundle's entry). `name` names the mesh and, in
  /// `error`, the source ("<name>:<line>: <problem>"). The mesh has no file path.
  static std::shared_ptr<const Mesh> fromObjText(std::string_view text, const std::string& name, std::string& error);

  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }
  const std::vector<Vector3>& vertices() const { return vertices_; }   // metres, object space
  const std::vector<Vector3>& normals() const { return normals_; }     // unit, one per vertex
  const std::vector<int>& triangles() const { return triangles_; }     // 3 vertex indices each
  int triangleCount() const { return static_cast<int>(triangles_.size() / 3); }
  /// Box around every vertex in object space; zero size at the origin for an empty mesh.
  const Bounds& bounds() const { return bounds_; }

 private:
  void finish();

  std::string name_, path_;
  std::vector<Vector3> vertices_, normals_;
  std::vector<int> triangles_;
  Bounds bounds_;
};

using MeshPtr = std::shared_ptr<const Mesh>;

}  // namespace engine

#pragma once
// Reads the triangles of a Wavefront OBJ file for mesh colliders: `v x y z` vertices and `f`
// faces (indices 1-based or negative, with or without /texture/normal parts; polygons are
// split into a fan of triangles). Everything else (normals, texture coordinates, groups,
// materials, comments) is skipped.
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/physics/PhysicsWorld.h"

namespace engine {

/// Parses OBJ text. On failure returns false and sets `error` to "<name>:<line>: <what>".
bool parseObjMesh(std::string_view text, const std::string& name, TriangleMesh& out, std::string& error);
/// Reads and parses a file; errors name the file (and the line, for bad content).
bool loadObjMesh(const std::filesystem::path& file, TriangleMesh& out, std::string& error);

}  // namespace engine

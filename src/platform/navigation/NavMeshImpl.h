#pragma once
// Inside of NavMesh, shared by the navigation layer's own sources only (it includes Detour).
// Game code never includes this header.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <string>
#include <vector>

#include "platform/navigation/NavMesh.h"

namespace engine {

struct NavMesh::Impl {
  NavBuildSettings settings;
  uint64_t key = 0;
  dtNavMesh* nav = nullptr;        // owned; nullptr for an empty mesh
  dtNavMeshQuery* query = nullptr; // owned
  Vector3 bmin, bmax;
  int polyCount = 0;

  ~Impl();
};

namespace navdetail {

inline const float* ptr(const Vector3& v) { return &v.x; }
inline float* ptr(Vector3& v) { return &v.x; }
inline Vector3 vec(const float* p) { return {p[0], p[1], p[2]}; }

/// Query filter that admits the polygons whose area bit is in `areaMask`.
inline dtQueryFilter makeFilter(int areaMask) {
  dtQueryFilter f;
  f.setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
  f.setExcludeFlags(0);
  return f;
}

/// Maximum polygons in a computed path; longer routes come back partial and are extended
/// by agents as they walk.
inline constexpr int kMaxPathPolys = 1024;
inline constexpr int kMaxCorners = 256;
inline constexpr int kQueryNodes = 4096;

/// Wraps Detour tile data (`data` is taken over and freed on failure) into a mesh and its query.
bool makeDetour(unsigned char* data, int size, NavMesh::Impl& impl, std::string& error);

/// Checks tile data written by this layer before Detour reads it: sizes, counts and every
/// index that Detour follows without checking. `why` says what is wrong.
bool validateTileData(const unsigned char* data, size_t size, std::string& why);

/// Reads a cache file; false with `why` when missing, damaged or not for `key`.
bool readCacheFile(const std::string& path, uint64_t key, std::vector<unsigned char>& data, std::string& why);
/// Writes a cache file atomically (temporary file, then rename).
bool writeCacheFile(const std::string& path, uint64_t key, const unsigned char* data, size_t size, std::string& why);

}  // namespace navdetail
}  // namespace engine

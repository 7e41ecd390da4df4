// The on-disk form of a bake and the checks that make a damaged file harmless.
//
// File: a 48-byte header (magic "HLVKNAV\0", format version, reserved, key, data size, data
// checksum), then the Detour tile data. Detour follows the indices inside tile data without
// checking them, so loading validates the data structurally before Detour sees it; the
// checksum catches ordinary damage early.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/navigation/NavMeshImpl.h"

namespace engine::navdetail {
namespace {

constexpr char kMagic[8] = {'H', 'L', 'V', 'K', 'N', 'A', 'V', '\0'};
constexpr uint32_t kFormatVersion = 1;

struct FileHeader {
  char magic[8];
  uint32_t version;
  uint32_t reserved;
  uint64_t key;
  uint64_t dataSize;
  uint64_t checksum;
  uint64_t reserved2;
};
static_assert(sizeof(FileHeader) == 48);

uint64_t checksum(const unsigned char* p, size_t n) {
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return h;
}

constexpr size_t align4(size_t x) { return (x + 3) & ~size_t(3); }

// Positions beyond this (metres) are not a level: squared distances of them lose all precision.
constexpr float kMaxCoordinate = 1.0e5f;
// A tile narrower than this is never baked (the bake needs room for an agent).
constexpr float kMinTileWidth = 0.05f;

bool finite3(const float* v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// Copies `count` records out of the (possibly unaligned) tile bytes.
template <class T>
std::vector<T> records(const unsigned char* p, size_t count) {
  std::vector<T> out(count);
  if (count) std::memcpy(out.data(), p, sizeof(T) * count);
  return out;
}

}  // namespace

bool validateTileData(const unsigned char* data, size_t size, std::string& why) {
  auto bad = [&](const std::string& w) {
    why = w;
    return false;
  };
  if (size < sizeof(dtMeshHeader)) return bad("tile data shorter than its header");
  dtMeshHeader h;
  std::memcpy(&h, data, sizeof(h));
  if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return bad("not a navigation mesh tile of this version");
  if (h.polyCount <= 0 || h.vertCount <= 0 || h.vertCount > 0xffff || h.maxLinkCount < 0 || h.detailMeshCount != h.polyCount ||
      h.detailVertCount < 0 || h.detailTriCount < 0 || h.bvNodeCount < 0 || h.offMeshConCount != 0 || h.x != 0 || h.y != 0 ||
      h.layer != 0)
    return bad("tile counts out of range");
  if (!finite3(h.bmin) || !finite3(h.bmax) || !std::isfinite(h.bvQuantFactor) || !std::isfinite(h.walkableClimb) ||
      !std::isfinite(h.walkableHeight) || !std::isfinite(h.walkableRadius))
    return bad("tile bounds are not finite");
  // Detour divides positions by the tile's width to find tiles: a tiny, zero-width or inverted
  // tile makes it walk billions of tile slots or turn huge floats into ints. The bake never
  // writes a tile narrower than kMinTileWidth nor wider than its quantised bounding volumes hold.
  for (int a = 0; a < 3; ++a) {
    if (std::fabs(h.bmin[a]) > kMaxCoordinate || std::fabs(h.bmax[a]) > kMaxCoordinate) return bad("tile bounds out of range");
    if (!(h.bmax[a] - h.bmin[a] >= (a == 1 ? 0.0f : kMinTileWidth))) return bad("tile bounds are empty or inverted");
  }
  if (!(h.bvQuantFactor > 0) || (h.bmax[0] - h.bmin[0]) * h.bvQuantFactor > 65535.0f ||
      (h.bmax[2] - h.bmin[2]) * h.bvQuantFactor > 65535.0f)
    return bad("tile bounds out of range for its bounding volumes");
  if (h.walkableClimb < 0 || h.walkableHeight < 0 || h.walkableRadius < 0 || h.walkableClimb > kMaxCoordinate ||
      h.walkableHeight > kMaxCoordinate || h.walkableRadius > kMaxCoordinate)
    return bad("tile agent sizes out of range");
  // Every vertex lies inside the tile (with slack for the detail heights), so distances Detour
  // squares stay finite.
  const float slack = 1.0f + 0.01f * std::max({h.bmax[0] - h.bmin[0], h.bmax[1] - h.bmin[1], h.bmax[2] - h.bmin[2]});
  auto inside = [&](const float* v) {
    for (int a = 0; a < 3; ++a)
      if (!(v[a] >= h.bmin[a] - slack && v[a] <= h.bmax[a] + slack)) return false;
    return true;
  };
  // Same layout as Detour's addTile.
  const size_t headerSize = align4(sizeof(dtMeshHeader));
  const size_t vertsSize = align4(sizeof(float) * 3 * size_t(h.vertCount));
  const size_t polysSize = align4(sizeof(dtPoly) * size_t(h.polyCount));
  const size_t linksSize = align4(sizeof(dtLink) * size_t(h.maxLinkCount));
  const size_t detailMeshesSize = align4(sizeof(dtPolyDetail) * size_t(h.detailMeshCount));
  const size_t detailVertsSize = align4(sizeof(float) * 3 * size_t(h.detailVertCount));
  const size_t detailTrisSize = align4(4 * size_t(h.detailTriCount));
  const size_t bvSize = align4(sizeof(dtBVNode) * size_t(h.bvNodeCount));
  const size_t total = headerSize + vertsSize + polysSize + linksSize + detailMeshesSize + detailVertsSize + detailTrisSize + bvSize;
  if (total != size) return bad("tile size does not match its counts");

  const unsigned char* p = data + headerSize;
  const std::vector<float> verts = records<float>(p, size_t(h.vertCount) * 3);
  for (size_t i = 0; i < verts.size(); i += 3)
    if (!inside(&verts[i])) return bad("vertex is not finite or outside the tile");
  p += vertsSize;
  const std::vector<dtPoly> polys = records<dtPoly>(p, size_t(h.polyCount));
  p += polysSize + linksSize;
  const std::vector<dtPolyDetail> details = records<dtPolyDetail>(p, size_t(h.detailMeshCount));
  p += detailMeshesSize;
  const std::vector<float> dverts = records<float>(p, size_t(h.detailVertCount) * 3);
  for (size_t i = 0; i < dverts.size(); i += 3)
    if (!inside(&dverts[i])) return bad("detail vertex is not finite or outside the tile");
  p += detailVertsSize;
  const unsigned char* tris = p;
  p += detailTrisSize;
  const std::vector<dtBVNode> nodes = records<dtBVNode>(p, size_t(h.bvNodeCount));

  long links = 0;
  for (size_t i = 0; i < polys.size(); ++i) {
    const dtPoly& poly = polys[i];
    if (poly.getType() != DT_POLYTYPE_GROUND) return bad("polygon of an unknown kind");
    if (poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON) return bad("polygon corner count out of range");
    for (int j = 0; j < poly.vertCount; ++j) {
      if (poly.verts[j] >= h.vertCount) return bad("polygon corner index out of range");
      unsigned short n = poly.neis[j];
      if (n == 0) continue;
      if (n & DT_EXT_LINK) return bad("polygon links to another tile");
      if (n - 1 >= h.polyCount) return bad("polygon neighbour index out of range");
      ++links;
    }
    const dtPolyDetail& d = details[i];
    if (size_t(d.vertBase) + d.vertCount > size_t(h.detailVertCount) || size_t(d.triBase) + d.triCount > size_t(h.detailTriCount))
      return bad("detail mesh range out of bounds");
    // Detour's closest-point search walks the detail triangles' edges and reads the nearest
    // one it found: a polygon needs triangles, and one of them must mark a boundary edge.
    if (d.triCount == 0) return bad("polygon without detail triangles");
    bool boundary = false;
    for (unsigned t = 0; t < d.triCount; ++t) {
      const unsigned char* tri = tris + 4 * (size_t(d.triBase) + t);
      for (int k = 0; k < 3; ++k) {
        if (tri[k] >= poly.vertCount + d.vertCount) return bad("detail triangle index out of range");
        if (dtGetDetailTriEdgeFlags(tri[3], k) & DT_DETAIL_EDGE_BOUNDARY) boundary = true;
      }
    }
    if (!boundary) return bad("polygon without a detail boundary edge");
  }
  if (links > h.maxLinkCount) return bad("more polygon links than the tile has room for");
  for (size_t i = 0; i < nodes.size(); ++i) {
    const int idx = nodes[i].i;
    if (idx >= 0 ? idx >= h.polyCount : size_t(-static_cast<long>(idx)) > nodes.size() - i)
      return bad("bounding-volume tree index out of range");
  }
  return true;
}

bool readCacheFile(const std::string& path, uint64_t key, std::vector<unsigned char>& data, std::string& why) {
  data.clear();
  std::error_code kindError;
  const auto kind = std::filesystem::status(path, kindError).type();
  if (kind == std::filesystem::file_type::not_found) {
    why = "missing";
    return false;
  }
  // A pipe or device under the cache's name would block or never end.
  if (kind != std::filesystem::file_type::regular) {
    why = "not a regular file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = "missing";
    return false;
  }
  FileHeader fh;
  if (!in.read(reinterpret_cast<char*>(&fh), sizeof(fh))) {
    why = "shorter than its header";
    return false;
  }
  if (std::memcmp(fh.magic, kMagic, sizeof(kMagic)) != 0) {
    why = "not a navigation cache file";
    return false;
  }
  if (fh.version != kFormatVersion) {
    why = "written by another version";
    return false;
  }
  if (fh.key != key) {
    why = "made for other geometry or settings";
    return false;
  }
  if (fh.dataSize == 0 || fh.dataSize > (uint64_t(1) << 31)) {
    why = "data size out of range";
    return false;
  }
  // Compare with the real file size before allocating, so a damaged size cannot make us
  // reserve gigabytes.
  std::error_code ec;
  const auto fileSize = std::filesystem::file_size(path, ec);
  if (ec || fileSize != sizeof(FileHeader) + fh.dataSize) {
    why = "truncated or padded";
    return false;
  }
  data.resize(static_cast<size_t>(fh.dataSize));
  if (!in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()))) {
    why = "truncated";
    data.clear();
    return false;
  }
  if (checksum(data.data(), data.size()) != fh.checksum) {
    why = "checksum mismatch";
    data.clear();
    return false;
  }
  if (!validateTileData(data.data(), data.size(), why)) {
    data.clear();
    return false;
  }
  return true;
}

bool writeCacheFile(const std::string& path, uint64_t key, const unsigned char* data, size_t size, std::string& why) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path target(path);
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  if (ec) {
    why = "cannot create the folder " + target.parent_path().string() + " (" + ec.message() + ")";
    return false;
  }
  FileHeader fh{};
  std::memcpy(fh.magic, kMagic, sizeof(kMagic));
  fh.version = kFormatVersion;
  fh.key = key;
  fh.dataSize = size;
  fh.checksum = checksum(data, size);
  // A fresh temporary name, created exclusively: a planted file or symbolic link under a
  // predictable name can never redirect the write outside the cache folder.
  std::string tmp = path + ".tmp.XXXXXX";
  const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) {
    why = "cannot write " + path + ".tmp (" + std::strerror(errno) + ")";
    return false;
  }
  ::fchmod(fd, 0644);
  auto writeAll = [fd](const void* bytes, size_t n) {
    const char* p = static_cast<const char*>(bytes);
    while (n > 0) {
      const ssize_t w = ::write(fd, p, n);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      p += w;
      n -= static_cast<size_t>(w);
    }
    return true;
  };
  const bool written = writeAll(&fh, sizeof(fh)) && writeAll(data, size);
  if (::close(fd) != 0 || !written) {
    why = "writing " + tmp + " failed";
    fs::remove(tmp, ec);
    return false;
  }
  fs::rename(tmp, target, ec);
  if (ec) {
    why = "cannot replace " + path + " (" + ec.message() + ")";
    fs::remove(tmp, ec);
    return false;
  }
  return true;
}

}  // namespace engine::navdetail

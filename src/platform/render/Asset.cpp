/*
 * Keeps one process-wide map of loaded assets and hands out shared pointers to them.
 * loadCachedAsset returns the stored asset while the file's modification time and size still
 * match, and otherwise calls the reader and stores its result. The map has no lock, so calls must
 * not overlap across threads.
 */
#include "platform/render/Asset.h"

#include <map>
#include <system_error>

namespace engine {
namespace {

struct CachedAsset {
  std::shared_ptr<const void> asset;
  std::filesystem::file_time_type modified;
  std::uintmax_t size = 0;
};

std::map<std::string, CachedAsset>& cache() {
  static std::map<std::string, CachedAsset> c;
  return c;
}

}  // namespace

namespace detail {

std::shared_ptr<const void> loadCachedAsset(const char* kind, const std::string& path, std::string& error,
                                            const AssetReader& read) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path canonical = fs::weakly_canonical(fs::path(path), ec);
  if (ec) canonical = fs::path(path);
  // Taken before the read: if the file is rewritten meanwhile, the older time is stored and the
  // next load can notice the change.
  auto modified = fs::last_write_time(canonical, ec);
  if (ec) {
    error = path + ": cannot read the file (" + ec.message() + ")";
    return nullptr;
  }
  std::uintmax_t size = fs::file_size(canonical, ec);
  if (ec) {
    error = path + ": cannot read the file (" + ec.message() + ")";
    return nullptr;
  }
  // The kind is part of the key: one file could in principle be read as two asset types.
  std::string key = std::string(kind) + '\n' + canonical.string();
  auto it = cache().find(key);
  if (it != cache().end() && it->second.modified == modified && it->second.size == size) return it->second.asset;
  std::shared_ptr<const void> asset = read(path, error);
  if (!asset) {
    // Drops the copy of the earlier contents too, so a changed file that fails to read leaves no
    // entry.
    cache().erase(key);
    return nullptr;
  }
  error.clear();
  cache()[key] = CachedAsset{asset, modified, size};
  return asset;
}

}  // namespace detail

void clearAssetCache() { cache().clear(); }
size_t assetCacheSize() { return cache().size(); }

// Only the last extension goes: "rock.big.png" gives "rock.big".
std::string assetNameFromPath(const std::string& path) { return std::filesystem::path(path).stem().string(); }

}  // namespace engine

/*
 * Turns a path written in a content file into the canonical path of an existing regular file, or a
 * reason for refusing it. The text is checked first, then the folders are tried in order, and a
 * result counts only if isInside still finds it under that folder once symbolic links are
 * followed. The roots must be canonical, because isInside compares path components and does not
 * touch the disk.
 */
#include "platform/scene/AssetPath.h"

#include <algorithm>
#include <system_error>
#include <vector>

namespace engine {

bool isInside(const std::filesystem::path& root, const std::filesystem::path& path) {
  auto r = root.begin(), p = path.begin();
  for (; r != root.end(); ++r, ++p) {
    if (r->empty()) continue;  // a trailing separator of the root
    // Whole components are compared, so /data/assets2 is not inside /data/assets, which a plain
    // text prefix would allow.
    if (p == path.end() || *r != *p) return false;
  }
  return true;
}

bool resolveAssetPath(const std::filesystem::path& assetsRoot, std::string_view written,
                      std::filesystem::path& out, std::string& why) {
  return resolveAssetPath(std::vector<std::filesystem::path>{assetsRoot}, written, out, why);
}

bool resolveAssetPath(const std::vector<std::filesystem::path>& roots, std::string_view written,
                      std::filesystem::path& out, std::string& why) {
  namespace fs = std::filesystem;
  std::string folders;  // "level/ or assets/"
  for (const fs::path& r : roots) folders += (folders.empty() ? "" : " or ") + r.filename().string() + "/";
  const std::string folder = roots.empty() ? std::string("assets/") : roots.front().filename().string() + "/";
  if (written.empty()) {
    why = "an empty path; write a path relative to " + folder;
    return false;
  }
  if (written.find('\0') != std::string_view::npos) {
    why = "the path contains a NUL character";
    return false;
  }
  if (written.find('\\') != std::string_view::npos) {
    why = "the path contains a backslash; use forward slashes";
    return false;
  }
  fs::path rel{std::string(written)};
  // Joining root / rel with an absolute rel would discard the root, so this has to be refused
  // before the loop below.
  if (rel.is_absolute() || rel.has_root_name() || written.front() == '/') {
    why = "an absolute path; write it relative to " + folder;
    return false;
  }
  // Judged on the written text, so "a/../b.png" is refused even though it would stay inside, while
  // a name such as "a..b" passes.
  if (std::any_of(rel.begin(), rel.end(), [](const fs::path& part) { return part == ".."; })) {
    why = "the path steps out with \"..\"; assets must stay inside " + folder;
    return false;
  }
  // The first folder that has the path answers for it, confinement included: a file there
  // that leaves its folder is an error, not a reason to look further.
  for (const fs::path& root : roots) {
    std::error_code ec;
    fs::path full = fs::canonical(root / rel, ec);
    if (ec) continue;
    const std::string here = root.filename().string() + "/";
    if (!isInside(root, full)) {
      why = "the path leaves " + here + " through a symbolic link";
      return false;
    }
    if (!fs::is_regular_file(full, ec)) {
      why = "not a file";
      return false;
    }
    out = std::move(full);
    return true;
  }
  why = "no such file in " + (folders.empty() ? folder : folders);
  return false;
}

}  // namespace engine

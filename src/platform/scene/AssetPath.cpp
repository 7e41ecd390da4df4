#include "platform/scene/AssetPath.h"

#include <algorithm>
#include <system_error>

namespace engine {

bool isInside(const std::filesystem::path& root, const std::filesystem::path& path) {
  auto r = root.begin(), p = path.begin();
  for (; r != root.end(); ++r, ++p) {
    if (r->empty()) continue;  // a trailing separator of the root
    if (p == path.end() || *r != *p) return false;
  }
  return true;
}

bool resolveAssetPath(const std::filesystem::path& assetsRoot, std::string_view written,
                      std::filesystem::path& out, std::string& why) {
  namespace fs = std::filesystem;
  const std::string folder = assetsRoot.filename().string() + "/";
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
  if (rel.is_absolute() || rel.has_root_name() || written.front() == '/') {
    why = "an absolute path; write it relative to " + folder;
    return false;
  }
  if (std::any_of(rel.begin(), rel.end(), [](const fs::path& part) { return part == ".."; })) {
    why = "the path steps out with \"..\"; assets must stay inside " + folder;
    return false;
  }
  std::error_code ec;
  fs::path full = fs::canonical(assetsRoot / rel, ec);
  if (ec) {
    why = "no such file in " + folder;
    return false;
  }
  if (!isInside(assetsRoot, full)) {
    why = "the path leaves " + folder + " through a symbolic link";
    return false;
  }
  if (!fs::is_regular_file(full, ec)) {
    why = "not a file";
    return false;
  }
  out = std::move(full);
  return true;
}

}  // namespace engine

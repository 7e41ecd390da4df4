#pragma once
// Asset paths as content files write them: relative to the assets folder, forward slashes,
// never leaving it. The scene loader checks every asset field with this before the asset type
// reads the file; anything else that follows a path written in content (a material naming its
// texture, say) should do the same.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Resolves `written` (e.g. "sounds/bang.wav") inside `assetsRoot`, which must already be
/// canonical (std::filesystem::canonical). Refuses an empty path, an absolute path, a
/// backslash, a ".." step, a path that leaves the folder through a symbolic link, and a path
/// that names no regular file. On success `out` is the canonical absolute path; on failure
/// `why` says what is wrong, for an error line ("leaves assets/ through a symbolic link").
bool resolveAssetPath(const std::filesystem::path& assetsRoot, std::string_view written,
                      std::filesystem::path& out, std::string& why);
/// The same over several folders (each canonical), searched in order: the first folder in which
/// the path names something answers, with that folder's confinement rules ("--assets DIR"
/// given more than once, the project's assets last).
bool resolveAssetPath(const std::vector<std::filesystem::path>& roots, std::string_view written,
                      std::filesystem::path& out, std::string& why);

/// Whether canonical `path` is `root` or lies under it (both canonical).
bool isInside(const std::filesystem::path& root, const std::filesystem::path& path);

}  // namespace engine

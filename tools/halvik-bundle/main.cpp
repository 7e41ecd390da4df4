// halvik-bundle: packs a folder of templates, meshes, materials and textures into a scrambled
// streaming bundle (docs/bundle-format.md), and lists what a bundle holds.
//
//   halvik-bundle [--key N] [--assets DIR] SOURCE_DIR OUTPUT_FILE   pack
//   halvik-bundle [--key N] --list BUNDLE_FILE                      list the entries
//
// What a file of SOURCE_DIR becomes is told by where it is and its extension:
//   templates/**/*.json   an object template (the same JSON as assets/templates/)
//   **/*.obj              a mesh (Wavefront OBJ)
//   **/*.png              a texture
//   any other **/*.json   a material
// Anything else is an error. Entries are written sorted by path, the templates last, so the
// same folder always gives the same bytes and the templates come in the order of their paths.
// Before writing, the bundle is built once in a scratch world with the project's content
// (--assets, default the source tree's assets/), so a template that would not load is
// reported here, with its file and JSON location, and no file is written.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "loading/SecureLoader.h"
#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/BundleFormat.h"
#include "platform/bundle/Scramble.h"
#include "platform/core/World.h"
#include "platform/scene/SceneLoader.h"
#include "platform/services/Log.h"

namespace fs = std::filesystem;
using engine::bundle::Entry;
using engine::bundle::EntryKind;

namespace {

int usage() {
  std::cerr << "usage: halvik-bundle [--key N] [--assets DIR] SOURCE_DIR OUTPUT_FILE\n"
               "       halvik-bundle [--key N] --list BUNDLE_FILE\n"
               "  --key N     scrambling key 0..255 (decimal or 0x..); default "
            << int(SecureLoader::kDefaultKey) << "\n";
  return 2;
}

bool readFile(const fs::path& p, std::string& out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = std::move(s).str();
  return !in.bad();
}

bool collect(const fs::path& root, std::vector<Entry>& entries) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file(ec)) files.push_back(it->path());
  if (ec) {
    std::cerr << root.string() << ": cannot list the folder: " << ec.message() << "\n";
    return false;
  }
  bool ok = true;
  std::vector<Entry> templates, assets;
  for (const fs::path& f : files) {
    std::string name = f.lexically_relative(root).generic_string();
    std::string why;
    if (!engine::bundle::validName(name, why)) {
      std::cerr << f.string() << ": cannot be an entry: " << why << "\n";
      ok = false;
      continue;
    }
    std::string ext = f.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    Entry e;
    e.name = name;
    if (name.rfind("templates/", 0) == 0 && ext == ".json") e.kind = EntryKind::Template;
    else if (ext == ".obj") e.kind = EntryKind::Mesh;
    else if (ext == ".png") e.kind = EntryKind::Texture;
    else if (ext == ".json") e.kind = EntryKind::Material;
    else {
      std::cerr << f.string() << ": not a template, mesh (.obj), texture (.png) or material (.json)\n";
      ok = false;
      continue;
    }
    if (!readFile(f, e.data)) {
      std::cerr << f.string() << ": cannot read the file\n";
      ok = false;
      continue;
    }
    if (e.data.size() > 0xFFFFFFFFu) {
      std::cerr << f.string() << ": larger than an entry may be (4 GiB)\n";
      ok = false;
      continue;
    }
    (e.kind == EntryKind::Template ? templates : assets).push_back(std::move(e));
  }
  auto byName = [](const Entry& a, const Entry& b) { return a.name < b.name; };
  std::sort(assets.begin(), assets.end(), byName);
  std::sort(templates.begin(), templates.end(), byName);
  entries = std::move(assets);
  entries.insert(entries.end(), std::make_move_iterator(templates.begin()), std::make_move_iterator(templates.end()));
  return ok;
}

bool parseKey(const std::string& text, uint8_t& key) {
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 0);
  if (text.empty() || *end != '\0' || v < 0 || v > 255) return false;
  key = static_cast<uint8_t>(v);
  return true;
}

int list(const fs::path& file, uint8_t key) {
  std::string text;
  if (!readFile(file, text)) {
    std::cerr << file.string() << ": cannot read the file\n";
    return 1;
  }
  std::vector<uint8_t> bytes(text.begin(), text.end());
  engine::xorScramble(bytes.data(), bytes.size(), key);
  std::vector<engine::bundle::EntryView> entries;
  std::string why;
  if (!engine::bundle::read(bytes, entries, why)) {
    std::cerr << file.string() << ": " << why << "\n";
    return 1;
  }
  for (const auto& e : entries)
    std::printf("%-9s %8zu  %s\n", engine::bundle::kindName(e.kind), e.data.size(), e.name.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  uint8_t key = SecureLoader::kDefaultKey;
  fs::path assets = HALVIK_ASSETS_DIR;
  fs::path listFile;
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if ((a == "--key" || a == "--assets" || a == "--list") && i + 1 >= args.size()) return usage();
    if (a == "--key") {
      if (!parseKey(args[++i], key)) {
        std::cerr << "halvik-bundle: --key takes 0..255, not \"" << args[i] << "\"\n";
        return 2;
      }
    } else if (a == "--assets") {
      assets = args[++i];
    } else if (a == "--list") {
      listFile = args[++i];
    } else if (a == "--help" || a == "-h") {
      usage();
      return 0;
    } else if (!a.empty() && a[0] == '-') {
      std::cerr << "halvik-bundle: unknown option " << a << "\n";
      return usage();
    } else {
      positional.push_back(a);
    }
  }
  engine::Log::setEcho(true);
  if (!listFile.empty()) return positional.empty() ? list(listFile, key) : usage();
  if (positional.size() != 2) return usage();
  const fs::path source = positional[0], output = positional[1];
  if (!fs::is_directory(source)) {
    std::cerr << source.string() << ": not a folder\n";
    return 1;
  }
  std::vector<Entry> entries;
  if (!collect(source, entries)) return 1;
  std::vector<uint8_t> bytes = engine::bundle::write(entries);

  // Build it once the way the game will, with the project's layers and template library.
  {
    engine::World scratch;
    std::vector<std::string> errors;
    if (!engine::loadContent(scratch, assets, errors)) {
      for (auto& e : errors) std::cerr << e << "\n";
      std::cerr << assets.string() << ": the project's content does not load; the bundle is checked against it\n";
      return 1;
    }
    std::string why;
    auto built = engine::AssetBundle::loadFromMemory(scratch, bytes, output.filename().string(), why);
    if (!built) {
      std::cerr << why << "\n";
      return 1;
    }
    size_t templates = built->templateNames().size();
    std::cout << output.string() << ": " << entries.size() << " entries, " << templates << " templates, "
              << bytes.size() << " bytes, key " << int(key) << "\n";
  }

  engine::xorScramble(bytes.data(), bytes.size(), key);
  fs::path tmp = output;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::cerr << tmp.string() << ": cannot write the file\n";
      return 1;
    }
  }
  std::error_code ec;
  fs::rename(tmp, output, ec);
  if (ec) {
    std::cerr << output.string() << ": cannot replace the file: " << ec.message() << "\n";
    return 1;
  }
  return 0;
}

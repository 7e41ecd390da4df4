// Writes the binary seed corpora of the fuzz targets from the engine's own writers, so that the
// seeds are well-formed files of today's formats: navigation cache tiles, settings store files
// (with and without a journal) and WAV sounds. Re-run after a format changes:
//   build-fuzz/fuzz/halvik_fuzz_seeds fuzz/corpus
#include <cstdint>
#include <cstdio>
#include <unistd.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/navigation/NavGeometry.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/NavMeshImpl.h"
#include "platform/services/Log.h"
#include "platform/services/SettingsStore.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Truncating lets a re-run replace a seed of the same name; seeds under other names stay in the
// folder.
void writeSeed(const fs::path& folder, const std::string& name, const std::string& bytes) {
  fs::create_directories(folder);
  std::ofstream(folder / name, std::ios::binary | std::ios::trunc) << bytes;
}

// The level of the navigation-cache target, and a larger one with a room and a door.
void navCacheSeeds(const fs::path& out, const fs::path& scratch) {
  // Keep these two boxes equal to level() in the navigation-cache target: it computes its cache
  // key from that geometry, and file0 carries the key of this one.
  NavGeometry small;
  small.addBox({0, -0.1f, 0}, {12, 0.2f, 8}, {}, NavArea::Walkable);
  small.addBox({2, 1, 0}, {1, 2, 3}, {}, NavArea::NotWalkable);
  NavGeometry room = small;
  room.addBox({0, 0.5f, 2}, {8, 1, 0.2f}, {}, NavArea::NotWalkable);
  room.addBox({-3, 0.25f, -2}, {2, 0.5f, 2}, {}, NavArea::Walkable);
  int n = 0;
  for (const NavGeometry* g : {&small, &room}) {
    const NavBakeResult r = NavMesh::bake(*g, {}, (scratch / "navcache").string());
    const dtMeshTile* tile = r.mesh->detourMesh()->getTile(0);
    // The tile's bytes belong to the mesh in r, so they are copied out while r is alive.
    const std::string tileBytes(reinterpret_cast<const char*>(tile->data), static_cast<size_t>(tile->dataSize));
    writeSeed(out / "nav_cache", "tile" + std::to_string(n), tileBytes);
    writeSeed(out / "nav_cache", "file" + std::to_string(n), readAll(r.cacheFile));  // starts with 'H'
    ++n;
  }
}

void settingsSeeds(const fs::path& out, const fs::path& scratch) {
  const fs::path dir = scratch / "settings";
  {
    auto store = SettingsStore::open(dir);
    store->setString("UserId", "player-7");
    store->setString("StartScene", "house");
    store->setInt("Level", 2);
    store->setFloat("Volume", 0.8f);
    store->setString("x", "gone soon");
  }
  // Read only after the block above has destroyed the store, because the destructor commits what
  // is still pending.
  writeSeed(out / "settings_store", "closed.db", readAll(dir / "settings.db"));
  {
    // An open store keeps its last commits in the journal: the file and the journal together.
    auto store = SettingsStore::open(dir);
    // Values grow by 7 bytes a step, from an empty one for k0 to 133 bytes for k19.
    for (int i = 0; i < 20; ++i) store->setString("k" + std::to_string(i), std::string(static_cast<size_t>(i * 7), 'v'));
    store->commit();
    // Both files are read while the store is still open, since closing it can fold the journal
    // into the main file. The target splits at the first "-WAL-".
    writeSeed(out / "settings_store", "with-journal.db", readAll(dir / "settings.db") + "-WAL-" + readAll(dir / "settings.db-wal"));
  }
  std::string newer = readAll(dir / "settings.db");
  // The size test keeps the index in range if the file was read as empty.
  if (newer.size() > 20) newer[18] = 3;
  writeSeed(out / "settings_store", "newer-write-format.db", newer);
}

// Lowest byte first: le(0x1234, 2) gives 34 12. Higher bytes are dropped, and bytes must not
// exceed 4, the width of v.
std::string le(uint32_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
  return s;
}

// Chunks are built before their headers so that each size comes from the real content. For stereo
// 8-bit at 22050 Hz, the byte rate is 22050 * 2 * 8 / 8 = 44100 and a frame takes 2 bytes.
std::string wav(int channels, int bits, int rate, int frames, bool extraChunk) {
  std::string fmt = le(1, 2) + le(static_cast<uint32_t>(channels), 2) + le(static_cast<uint32_t>(rate), 4) +
                    le(static_cast<uint32_t>(rate * channels * bits / 8), 4) + le(static_cast<uint32_t>(channels * bits / 8), 2) +
                    le(static_cast<uint32_t>(bits), 2);
  std::string samples;
  // 8-bit samples are unsigned around 128, here 128 to 177. 16-bit ones are signed, so i = 33
  // gives 32901, which reads back as -32635.
  for (int i = 0; i < frames * channels; ++i)
    samples += bits == 8 ? le(static_cast<uint32_t>(128 + (i % 50)), 1) : le(static_cast<uint32_t>((i * 997) & 0xffff), 2);
  std::string body = "WAVE";
  body += "fmt " + le(static_cast<uint32_t>(fmt.size()), 4) + fmt;
  // The chunk's size says 5, but RIFF chunks start on even offsets, so an uncounted zero byte
  // follows.
  if (extraChunk) body += "LIST" + le(5, 4) + "abcde" + std::string(1, '\0');
  body += "data" + le(static_cast<uint32_t>(samples.size()), 4) + samples;
  // The RIFF size leaves out its own 8-byte header: with no samples the body is 36 bytes and the
  // file 44.
  return "RIFF" + le(static_cast<uint32_t>(body.size()), 4) + body;
}

void wavSeeds(const fs::path& out) {
  writeSeed(out / "wav", "mono16.wav", wav(1, 16, 8000, 40, false));
  writeSeed(out / "wav", "stereo8.wav", wav(2, 8, 22050, 30, false));
  writeSeed(out / "wav", "list-chunk.wav", wav(1, 16, 44100, 10, true));
  writeSeed(out / "wav", "empty-data.wav", wav(2, 16, 11025, 0, false));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: halvik_fuzz_seeds CORPUS_FOLDER (fuzz/corpus)\n");
    return 2;
  }
  Log::setEcho(false);
  const fs::path out = argv[1];
  const fs::path scratch = fs::temp_directory_path() / ("halvik-seeds-" + std::to_string(::getpid()));
  // A folder left by an earlier process with the same ID would otherwise feed old cache and
  // settings files into the seeds.
  fs::remove_all(scratch);
  navCacheSeeds(out, scratch);
  settingsSeeds(out, scratch);
  wavSeeds(out);
  fs::remove_all(scratch);
  return 0;
}

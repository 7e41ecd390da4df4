#pragma once
// The container of a streamed asset bundle (docs/bundle-format.md): a 32-byte header, then
// entries one after another, each a small record header, its name and its bytes. The header
// carries a magic, a version, the entry count, the payload length and a CRC-32 of the payload,
// so a wrong key, a truncated or padded file and flipped bytes are all caught before anything
// is used. All numbers are little-endian.
//
//   header  0  8  magic "HLVKBNDL"
//           8  4  version (1)
//          12  4  entry count
//          16  8  payload length: the bytes after the header (file length - 32)
//          24  4  CRC-32 (IEEE, as zlib's crc32) of the payload
//          28  4  reserved, 0
//   entry   0  1  kind: 1 template, 2 mesh, 3 material, 4 texture
//           1  1  reserved, 0
//           2  2  name length N, 1..1024
//           4  4  data length D
//           8  N  name: a relative path with forward slashes ("meshes/sofa.obj")
//         8+N  D  data: template JSON, OBJ text, material JSON or an encoded picture
//
// Engine moments: none (plain functions, any thread). Messages: none. Routines: none.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::bundle {

inline constexpr char kMagic[8] = {'H', 'L', 'V', 'K', 'B', 'N', 'D', 'L'};
inline constexpr uint32_t kVersion = 1;
inline constexpr size_t kHeaderSize = 32;
inline constexpr size_t kEntryHeaderSize = 8;
inline constexpr size_t kMaxNameBytes = 1024;
inline constexpr size_t kMaxBundleBytes = size_t{512} << 20;  // 512 MiB, far above any shipped file

enum class EntryKind : uint8_t { Template = 1, Mesh = 2, Material = 3, Texture = 4 };

/// "template", "mesh", "material", "texture" (or "unknown").
const char* kindName(EntryKind kind);

/// One entry as read: `data` points into the bytes given to read().
struct EntryView {
  EntryKind kind = EntryKind::Template;
  std::string name;
  std::string_view data;
  size_t offset = 0;  // of the entry's record header, from the start of the bundle
};

/// One entry to write.
struct Entry {
  EntryKind kind = EntryKind::Template;
  std::string name;
  std::string data;
};

/// Checks the whole container and lists its entries in order. On failure `out` is empty and
/// `error` says where and what: "byte 16: the header gives a payload of 900 bytes, but 412
/// follow it (the file is truncated)". Never reads outside `bytes`.
bool read(std::span<const uint8_t> bytes, std::vector<EntryView>& out, std::string& error);

/// The container bytes for `entries`, in that order. Names are written as given; check them
/// with validName first.
std::vector<uint8_t> write(const std::vector<Entry>& entries);

/// Whether `name` can name an entry: 1..1024 bytes, relative, forward slashes, no empty, "."
/// or ".." steps, no control characters. `why` says what is wrong.
bool validName(std::string_view name, std::string& why);

/// CRC-32 (IEEE 802.3 polynomial, reflected, the value zlib's crc32 gives) of `size` bytes,
/// continuing from `crc` (0 to start).
uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc = 0);

/// Writes the CRC of the payload into a header (the fuzzer uses this so that mutated bytes
/// reach the entry reader). Does nothing to bytes shorter than a header.
void sealChecksum(std::span<uint8_t> bytes);

}  // namespace engine::bundle

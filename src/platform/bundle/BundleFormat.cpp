/*
 * Reads and writes the bundle container: a 32-byte header followed by records of kind, name and
 * data, with all numbers little-endian. Reading checks the header, then the payload's length and
 * checksum, then each record in turn, and reports the first problem with its byte offset. Names
 * pass one shared validity check, which other code can use for paths inside a bundle. Writing lays
 * out the same structure with blank length and checksum fields and fills them in at the end. The
 * entries that reading returns are views into the input, so that buffer must outlive them.
 */
#include "platform/bundle/BundleFormat.h"

#include <array>
#include <cstring>
#include <set>

namespace engine::bundle {
namespace {

// Builds the value from single bytes, so it works on any host byte order and on unaligned
// addresses: 01 02 00 00 gives 1 + 2 x 256 = 513.
uint32_t le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint64_t le64(const uint8_t* p) { return static_cast<uint64_t>(le32(p)) | static_cast<uint64_t>(le32(p + 4)) << 32; }

void put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void put64(std::vector<uint8_t>& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void set32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Eight tables, so the checksum takes eight bytes a step ("slicing by 8"): a bundle is checked
// at several GB/s and the check costs little next to building what it holds.
using CrcTables = std::array<std::array<uint32_t, 256>, 8>;

// Built once on first use; initialisation of a local static is thread-safe.
const CrcTables& crcTables() {
  static const CrcTables t = [] {
    CrcTables tables{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      // Eight shift steps of the reflected CRC-32 give the checksum effect of one byte value.
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      tables[0][i] = c;
    }
    // tables[k][i] is the effect of byte i followed by k zero bytes. Each table derives from the
    // one before, so k must run upwards.
    for (uint32_t i = 0; i < 256; ++i)
      for (size_t k = 1; k < 8; ++k) tables[k][i] = (tables[k - 1][i] >> 8) ^ tables[0][tables[k - 1][i] & 0xFFu];
    return tables;
  }();
  return t;
}

// Names end up in log lines: they must be whole UTF-8 (no overlong forms or surrogates).
bool validUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the sequence length; a stray continuation byte gives 0 and is
    // refused.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return false;
    // The mask keeps the payload bits of the lead byte. For C3 A9 the length is 2, so C3 & 1F = 3,
    // and joining the low six bits of A9 gives E9.
    uint32_t cp = len == 1 ? c : c & (0x7Fu >> len);
    for (size_t k = 1; k < len; ++k) {
      unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d >> 6) != 2) return false;
      cp = cp << 6 | (d & 0x3Fu);
    }
    // Smallest code point allowed per length, which catches overlong forms: C0 AF decodes to 2F,
    // below the 80 that two bytes require.
    static constexpr uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

std::string at(size_t offset) { return "byte " + std::to_string(offset) + ": "; }

}  // namespace

// The switch has no default, so compilers can warn when a new kind is not handled; values outside
// the enum fall through to "unknown".
const char* kindName(EntryKind kind) {
  switch (kind) {
    case EntryKind::Template: return "template";
    case EntryKind::Mesh: return "mesh";
    case EntryKind::Material: return "material";
    case EntryKind::Texture: return "texture";
  }
  return "unknown";
}

// Inverts the state on entry and again on exit, so passing an earlier result as crc continues that
// checksum over the next block.
uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc) {
  const CrcTables& t = crcTables();
  crc = ~crc;
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    // The running state is folded into the first four bytes. The earliest byte has seven more
    // behind it in the step, hence table 7, and the last has none, hence table 0.
    const uint32_t lo = le32(data + i) ^ crc;
    const uint32_t hi = le32(data + i + 4);
    crc = t[7][lo & 0xFFu] ^ t[6][(lo >> 8) & 0xFFu] ^ t[5][(lo >> 16) & 0xFFu] ^ t[4][lo >> 24] ^
          t[3][hi & 0xFFu] ^ t[2][(hi >> 8) & 0xFFu] ^ t[1][(hi >> 16) & 0xFFu] ^ t[0][hi >> 24];
  }
  // Handles the remaining 0 to 7 bytes singly: 19 bytes take two steps of eight and then three of
  // one.
  for (; i < size; ++i) crc = t[0][(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
  return ~crc;
}

bool validName(std::string_view name, std::string& why) {
  if (name.empty() || name.size() > kMaxNameBytes) {
    why = "a name has 1.." + std::to_string(kMaxNameBytes) + " bytes";
    return false;
  }
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7F || c == '\\') {
      why = "a name has no control characters or backslashes";
      return false;
    }
  if (!validUtf8(name)) {
    why = "a name is UTF-8 text";
    return false;
  }
  if (name.front() == '/') {
    why = "a name is a relative path (no leading \"/\")";
    return false;
  }
  size_t start = 0;
  // Uses <= so that a trailing slash is caught: for "a/" the second pass starts at 2, the name's
  // length, and finds an empty step.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view step = name.substr(start, end - start);
    if (step.empty() || step == "." || step == "..") {
      why = "a name has no empty, \".\" or \"..\" steps";
      return false;
    }
    start = end + 1;
  }
  return true;
}

// Clears out first and fills it only on success, so a failed read leaves it empty rather than
// partly filled.
bool read(std::span<const uint8_t> bytes, std::vector<EntryView>& out, std::string& error) {
  out.clear();
  if (bytes.size() < kHeaderSize) {
    error = bytes.empty() ? "the file is empty (a bundle starts with a 32-byte header)"
                          : "byte 0: the file has " + std::to_string(bytes.size()) +
                                " bytes, fewer than the 32 of a bundle header";
    return false;
  }
  const uint8_t* p = bytes.data();
  if (std::memcmp(p, kMagic, sizeof kMagic) != 0) {
    error = at(0) + "not a bundle (no \"HLVKBNDL\" magic; a wrong scrambling key looks like this)";
    return false;
  }
  // Checked before the other fields, because their layout is known for this version only.
  if (uint32_t v = le32(p + 8); v != kVersion) {
    error = at(8) + "bundle version " + std::to_string(v) + ", this game reads version " + std::to_string(kVersion);
    return false;
  }
  const uint32_t count = le32(p + 12);
  const uint64_t payload = le64(p + 16);
  // Cannot wrap below zero, since shorter input was refused above.
  const size_t follows = bytes.size() - kHeaderSize;
  if (bytes.size() > kMaxBundleBytes) {
    error = at(0) + "the file has " + std::to_string(bytes.size()) + " bytes, more than a bundle may have";
    return false;
  }
  if (payload != follows) {
    error = at(16) + "the header gives a payload of " + std::to_string(payload) + " bytes, but " +
            std::to_string(follows) + " follow it (" + (payload > follows ? "the file is truncated" : "bytes were added") + ")";
    return false;
  }
  if (le32(p + 28) != 0) {
    error = at(28) + "the reserved header field is not 0";
    return false;
  }
  // The checksum covers the payload but not the header, so the header fields need their own
  // checks.
  const uint32_t want = le32(p + 24);
  const uint32_t got = crc32(p + kHeaderSize, follows);
  if (want != got) {
    error = at(24) + "the payload's checksum does not match (the file is damaged)";
    return false;
  }
  // Every entry takes at least a record header and a one-byte name: more cannot fit.
  if (count > follows / (kEntryHeaderSize + 1)) {
    error = at(12) + "the header names " + std::to_string(count) + " entries, more than " +
            std::to_string(follows) + " bytes can hold";
    return false;
  }
  std::vector<EntryView> entries;
  // The count was bounded by the payload size just above, so a wrong header cannot ask for a huge
  // reservation here.
  entries.reserve(count);
  std::set<std::string, std::less<>> names;
  // Start of the current record. It stays at or below bytes.size(), because each record is checked
  // to fit before pos moves on, so the subtractions below do not wrap.
  size_t pos = kHeaderSize;
  for (uint32_t i = 0; i < count; ++i) {
    const std::string which = "entry " + std::to_string(i) + ": ";
    if (bytes.size() - pos < kEntryHeaderSize) {
      error = at(pos) + which + "the record header runs past the end of the bundle";
      return false;
    }
    const uint8_t kind = p[pos];
    if (kind < 1 || kind > 4) {
      error = at(pos) + which + "unknown entry kind " + std::to_string(kind) + " (1 template, 2 mesh, 3 material, 4 texture)";
      return false;
    }
    if (p[pos + 1] != 0) {
      error = at(pos + 1) + which + "the reserved byte is not 0";
      return false;
    }
    const size_t nameLen = le16(p + pos + 2);
    const size_t dataLen = le32(p + pos + 4);
    const size_t left = bytes.size() - pos - kEntryHeaderSize;
    // Compares by subtraction instead of adding the lengths, which could overflow. With 10 bytes
    // left and a 4-byte name, 7 data bytes are refused because 7 > 6.
    if (nameLen > left || dataLen > left - nameLen) {
      error = at(pos) + which + "its name and data (" + std::to_string(nameLen) + " + " + std::to_string(dataLen) +
              " bytes) run past the end of the bundle";
      return false;
    }
    EntryView e;
    e.kind = static_cast<EntryKind>(kind);
    e.offset = pos;
    e.name.assign(reinterpret_cast<const char*>(p + pos + kEntryHeaderSize), nameLen);
    std::string why;
    if (!validName(e.name, why)) {
      error = at(pos + kEntryHeaderSize) + which + "bad name: " + why;
      return false;
    }
    // Entries are looked up by name, so a repeated name would be ambiguous.
    if (!names.insert(e.name).second) {
      error = at(pos + kEntryHeaderSize) + which + "the name \"" + e.name + "\" is used twice";
      return false;
    }
    // The name was copied, but the data remains a view into the caller's bytes.
    e.data = std::string_view(reinterpret_cast<const char*>(p + pos + kEntryHeaderSize + nameLen), dataLen);
    pos += kEntryHeaderSize + nameLen + dataLen;
    entries.push_back(std::move(e));
  }
  // Catches a header count that is too small, which would otherwise drop the remaining records
  // silently.
  if (pos != bytes.size()) {
    error = at(pos) + std::to_string(bytes.size() - pos) + " bytes follow the last of the " + std::to_string(count) +
            " entries";
    return false;
  }
  out = std::move(entries);
  return true;
}

// The order of the puts defines the header offsets that read uses: version at 8, count at 12,
// payload length at 16, checksum at 24, reserved at 28.
std::vector<uint8_t> write(const std::vector<Entry>& entries) {
  std::vector<uint8_t> out(kMagic, kMagic + sizeof kMagic);
  put32(out, kVersion);
  put32(out, static_cast<uint32_t>(entries.size()));
  put64(out, 0);  // payload length, below
  put32(out, 0);  // checksum, below
  put32(out, 0);
  for (const Entry& e : entries) {
    out.push_back(static_cast<uint8_t>(e.kind));
    out.push_back(0);
    out.push_back(static_cast<uint8_t>(e.name.size()));
    out.push_back(static_cast<uint8_t>(e.name.size() >> 8));
    put32(out, static_cast<uint32_t>(e.data.size()));
    out.insert(out.end(), e.name.begin(), e.name.end());
    out.insert(out.end(), e.data.begin(), e.data.end());
  }
  const uint64_t payload = out.size() - kHeaderSize;
  // Patches the length into bytes 16 to 23, lowest byte first: 300 is stored as 2C 01 and six
  // zeros.
  for (int i = 0; i < 8; ++i) out[16 + static_cast<size_t>(i)] = static_cast<uint8_t>(payload >> (8 * i));
  sealChecksum(out);
  return out;
}

// Must run again after any change to the payload, or read refuses the bundle. Input shorter than a
// header is left unchanged.
void sealChecksum(std::span<uint8_t> bytes) {
  if (bytes.size() < kHeaderSize) return;
  set32(bytes.data() + 24, crc32(bytes.data() + kHeaderSize, bytes.size() - kHeaderSize));
}

}  // namespace engine::bundle

#include "platform/navigation/ObjMesh.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/scene/JsonStrict.h"

namespace engine {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// Splits the next whitespace-separated token off `line`.
std::string_view nextToken(std::string_view& line) {
  size_t b = 0;
  while (b < line.size() && isSpace(line[b])) ++b;
  size_t e = b;
  while (e < line.size() && !isSpace(line[e])) ++e;
  std::string_view tok = line.substr(b, e - b);
  line.remove_prefix(e);
  return tok;
}

bool parseFloat(std::string_view tok, float& out) {
  if (tok.empty()) return false;
  // strtof accepts exponents and the forms exporters write; from_chars for floats is not in
  // every standard library of this toolchain's age, so copy to a small buffer.
  char buf[64];
  if (tok.size() >= sizeof(buf)) return false;
  std::memcpy(buf, tok.data(), tok.size());
  buf[tok.size()] = '\0';
  char* end = nullptr;
  errno = 0;
  float v = std::strtof(buf, &end);
  if (end != buf + tok.size() || errno == ERANGE || !std::isfinite(v)) return false;
  out = v;
  return true;
}

}  // namespace

namespace {

// A token as an error shows it: cut short, so a huge one cannot flood the log.
std::string shown(std::string_view tok) {
  constexpr size_t kShown = 40;
  return tok.size() > kShown ? std::string(tok.substr(0, kShown)) + "..." : std::string(tok);
}

}  // namespace

bool parseObj(std::string_view text, std::string_view sourceName, ObjMesh& out, std::string& error) {
  out = ObjMesh{};
  ObjMesh mesh;
  int lineNo = 0;
  auto fail = [&](const std::string& what) {
    std::ostringstream s;
    s << sourceName << ":" << lineNo << ": " << what;
    // Tokens come from the file: control bytes and broken UTF-8 are escaped.
    error = scenefile::safeText(s.str());
    return false;
  };
  std::vector<int> polygon;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t eol = text.find('\n', pos);
    if (eol == std::string_view::npos) eol = text.size();
    std::string_view line = text.substr(pos, eol - pos);
    pos = eol + 1;
    ++lineNo;
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    std::string_view rest = line;
    std::string_view kind = nextToken(rest);
    if (kind == "v") {
      Vector3 v;
      for (int i = 0; i < 3; ++i) {
        std::string_view tok = nextToken(rest);
        if (tok.empty()) return fail("vertex needs three coordinates (x y z)");
        if (!parseFloat(tok, v[i])) return fail("vertex coordinate '" + shown(tok) + "' is not a finite number");
      }
      mesh.vertices.push_back(v);
    } else if (kind == "f") {
      polygon.clear();
      for (std::string_view tok = nextToken(rest); !tok.empty(); tok = nextToken(rest)) {
        std::string_view index = tok.substr(0, tok.find('/'));
        long value = 0;
        auto [ptr, ec] = std::from_chars(index.data(), index.data() + index.size(), value);
        if (index.empty() || ec != std::errc() || ptr != index.data() + index.size())
          return fail("face corner '" + shown(tok) + "' does not start with a vertex index");
        const long count = static_cast<long>(mesh.vertices.size());
        if (value == 0) return fail("face refers to vertex 0; indices start at 1 (or count back from -1)");
        long resolved = value > 0 ? value - 1 : count + value;
        if (resolved < 0 || resolved >= count) {
          std::ostringstream s;
          s << "face refers to vertex " << value << ", but only " << count << " vertices are defined before this line";
          return fail(s.str());
        }
        polygon.push_back(static_cast<int>(resolved));
      }
      if (polygon.size() < 3) return fail("face needs at least three corners");
      for (size_t i = 1; i + 1 < polygon.size(); ++i) {
        mesh.indices.push_back(polygon[0]);
        mesh.indices.push_back(polygon[i]);
        mesh.indices.push_back(polygon[i + 1]);
      }
    }
    // Every other line kind carries nothing the level geometry needs.
  }
  out = std::move(mesh);
  error.clear();
  return true;
}

bool loadObjFile(const std::string& path, ObjMesh& out, std::string& error) {
  out = ObjMesh{};
  // Only a regular file of bounded size: a device or a pipe would be read without end.
  constexpr std::uintmax_t kMaxBytes = 256u * 1024 * 1024;
  std::error_code ec;
  if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec)) {
    error = path + ": not a regular file";
    return false;
  }
  if (const auto bytes = std::filesystem::file_size(path, ec); !ec && bytes > kMaxBytes) {
    error = path + ": larger than 256 MB, not a level mesh";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open the file (" + std::strerror(errno) + ")";
    return false;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) {
    error = path + ": reading the file failed";
    return false;
  }
  return parseObj(buffer.str(), path, out, error);
}

}  // namespace engine

/*
 * Turns OBJ text into an indexed triangle list. loadObjMesh() reads the whole file into memory and
 * passes it to parseObjMesh(), which takes it line by line and splits words off as views, without
 * copying them. Faces are resolved against the vertices read so far, so a vertex must come before
 * the faces that use it. The result grows in a local mesh and is moved out at the end, so a failed
 * parse leaves `out` as it was.
 */
#include "platform/physics/ObjMesh.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

namespace engine {

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Splits off the next blank-separated word of `s`.
std::string_view nextWord(std::string_view& s) {
  // Gives an empty word once the line is used up, which ends the corner loop and makes
  // parseFloat() fail on a missing number.
  s = trim(s);
  size_t end = s.find_first_of(" \t");
  std::string_view word = s.substr(0, end);
  s = end == std::string_view::npos ? std::string_view{} : s.substr(end);
  return word;
}

bool parseFloat(std::string_view w, float& out) {
  auto [ptr, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
  // The whole word must be a number, so "1.5x" fails; from_chars also accepts "inf" and "nan",
  // which isfinite() turns away.
  return ec == std::errc() && ptr == w.data() + w.size() && std::isfinite(out);
}

}  // namespace

bool parseObjMesh(std::string_view text, const std::string& name, TriangleMesh& out, std::string& error) {
  TriangleMesh mesh;
  int lineNo = 0;
  auto fail = [&](const std::string& what) {
    error = name + ":" + std::to_string(lineNo) + ": " + what;
    return false;
  };
  while (!text.empty()) {
    ++lineNo;
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    std::string_view rest = line;
    std::string_view key = nextWord(rest);
    if (key == "v") {
      Vector3 v;
      for (int i = 0; i < 3; ++i)
        if (!parseFloat(nextWord(rest), v[i])) return fail("a vertex needs three numbers");
      mesh.vertices.push_back(v);
    } else if (key == "f") {
      std::vector<uint32_t> corners;
      for (std::string_view w = nextWord(rest); !w.empty(); w = nextWord(rest)) {
        // Keeps the part before the first slash: "7/2/5" gives "7", and a word without a slash is
        // kept whole.
        std::string_view first = w.substr(0, w.find('/'));
        long index = 0;
        auto [ptr, ec] = std::from_chars(first.data(), first.data() + first.size(), index);
        if (ec != std::errc() || ptr != first.data() + first.size() || index == 0)
          return fail("bad vertex index \"" + std::string(w) + "\"");
        long count = long(mesh.vertices.size());
        // With 8 vertices so far, 1 becomes 0 and 8 becomes 7, while -1 becomes 7 and -8 becomes
        // 0. Both 9 and -9 fall outside 0..7 and are refused below.
        long resolved = index > 0 ? index - 1 : count + index;
        if (resolved < 0 || resolved >= count)
          return fail("vertex index " + std::to_string(index) + " out of range (" + std::to_string(count) +
                      " vertices so far)");
        corners.push_back(uint32_t(resolved));
      }
      if (corners.size() < 3) return fail("a face needs at least three vertices");
      // A fan around the first corner: four corners 0 1 2 3 give triangles 0 1 2 and 0 2 3, so n
      // corners give n - 2 triangles.
      for (size_t i = 1; i + 1 < corners.size(); ++i)
        mesh.indices.insert(mesh.indices.end(), {corners[0], corners[i], corners[i + 1]});
    }
  }
  if (mesh.indices.empty()) {
    error = name + ": no faces";
    return false;
  }
  out = std::move(mesh);
  return true;
}

bool loadObjMesh(const std::filesystem::path& file, TriangleMesh& out, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file.string() + ": cannot be opened";
    return false;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  // The temporary string lives until the call returns, so the parser's views into it stay valid;
  // what the mesh keeps is copied out as numbers.
  return parseObjMesh(buffer.str(), file.string(), out, error);
}

}  // namespace engine

/*
 * Reads JSON text into a document through parser events and makes keys and other input printable
 * for error lines. parseStrict checks the size, then lets the parser call StrictBuilder, whose
 * handlers put each value in place and stop the parse by returning false with error_ set. The
 * builder keeps a stack of open containers with the key being read in each, from which pointer()
 * names the current location. Keys and parser messages pass through safeText before they reach an
 * error line.
 */
#include "platform/scene/JsonStrict.h"

#include <utility>
#include <vector>

namespace engine::scenefile {

namespace {

// Builds the document from parser events, checking depth and repeated keys as it goes and
// knowing at every moment the JSON pointer of the value being read.
class StrictBuilder {
 public:
  explicit StrictBuilder(Json& root) : root_(root) {}

  bool null() { return put(Json(nullptr)); }
  bool boolean(bool v) { return put(Json(v)); }
  bool number_integer(Json::number_integer_t v) { return put(Json(v)); }
  bool number_unsigned(Json::number_unsigned_t v) { return put(Json(v)); }
  bool number_float(Json::number_float_t v, const Json::string_t&) { return put(Json(v)); }
  bool string(Json::string_t& v) { return put(Json(std::move(v))); }
  bool binary(Json::binary_t&) { return fail("", "binary values are not JSON text"); }

  bool start_object(std::size_t) { return open(Json::value_t::object); }
  bool start_array(std::size_t) { return open(Json::value_t::array); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  bool key(Json::string_t& k) {
    Json& obj = *stack_.back();
    if (obj.contains(k)) {
      error_ = pointer(true) + "/" + pointerToken(k) + ": the key \"" + safeText(k) +
               "\" appears twice in this object; keep one";
      return false;
    }
    // Inserting the key now, with a null value, is what lets contains() see a second occurrence;
    // place() later overwrites that null through slot_.
    slot_ = &obj[k];
    keys_.back() = k;
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
    std::string what = ex.what();
    // "[json.exception.parse_error.101] parse error at line 3, column 1: syntax error ..."
    size_t at = what.find(" at line ");
    if (at != std::string::npos) {
      what = what.substr(at + 4);
    } else {
      // Not a syntax error (a number too large even for a double): name the value instead.
      if (size_t p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
      std::string ptr = pointer(false);
      what = (ptr.empty() ? std::string("top level") : ptr) + ": " + what;
    }
    error_ = safeText(what);
    return false;
  }

  const std::string& error() const { return error_; }

 private:
  // Where the next value goes; returns it.
  Json* place(Json&& v) {
    if (stack_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    Json& top = *stack_.back();
    if (top.is_array()) {
      top.push_back(std::move(v));
      return &top.back();
    }
    *slot_ = std::move(v);
    return slot_;
  }
  bool put(Json&& v) {
    place(std::move(v));
    return true;
  }
  bool open(Json::value_t t) {
    if (stack_.size() >= static_cast<size_t>(kMaxDepth)) {
      error_ = pointer(false) + ": arrays and objects nest deeper than " + std::to_string(kMaxDepth) +
               " levels here; flatten the file";
      return false;
    }
    // The stored address stays valid while the container is open: an array gets no further element
    // until its open child is closed, and object members do not move when others are added.
    stack_.push_back(place(Json(t)));
    // An array gets an entry too, left empty, so that keys_ and stack_ stay the same length and
    // share indexes.
    keys_.emplace_back();
    return true;
  }
  bool close() {
    stack_.pop_back();
    keys_.pop_back();
    return true;
  }
  bool fail(std::string ptr, std::string what) {
    error_ = std::move(ptr) + ": " + std::move(what);
    return false;
  }

  // The pointer of the innermost open container (containerOnly) or of the value being read.
  std::string pointer(bool containerOnly) const {
    std::string p;
    size_t n = stack_.size();
    for (size_t i = 0; i < n; ++i) {
      bool last = i + 1 == n;
      if (last && containerOnly) break;
      const Json& c = *stack_[i];
      p += '/';
      // An outer array already holds its open child, so the index is size - 1; in the innermost
      // one the value being read is not stored yet, so the index is size. With one finished
      // element in "objects", the next is /objects/1.
      if (c.is_array())
        p += std::to_string(last ? c.size() : c.size() - 1);
      else
        p += pointerToken(keys_[i]);
    }
    return p;
  }

  Json& root_;
  std::vector<Json*> stack_;
  std::vector<std::string> keys_;  // the key being read, per open object
  Json* slot_ = nullptr;
  std::string error_;
};

}  // namespace

bool parseStrict(std::string_view text, Json& out, std::string& error) {
  if (text.size() > kMaxFileBytes) {
    error = "the file has " + std::to_string(text.size()) + " bytes, more than the " +
            std::to_string(kMaxFileBytes >> 20) + " MiB a scene file may have";
    return false;
  }
  out = Json();
  StrictBuilder b(out);
  // The last two arguments make the parser refuse bytes after the value and refuse comments.
  if (Json::sax_parse(text.begin(), text.end(), &b, nlohmann::json::input_format_t::json, true, false)) return true;
  error = b.error().empty() ? "the file is not valid JSON" : b.error();
  out = Json();
  return false;
}

std::string pointerToken(std::string_view key) {
  std::string t;
  t.reserve(key.size());
  // One pass keeps the escapes from being escaped again: "a/b~c" becomes "a~1b~0c".
  for (char c : key) {
    if (c == '~')
      t += "~0";
    else if (c == '/')
      t += "~1";
    else
      t += c;
  }
  return safeText(t);
}

std::string safeText(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  static const char* hex = "0123456789abcdef";
  size_t i = 0;
  while (i < s.size()) {
    auto b = static_cast<unsigned char>(s[i]);
    size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    bool ok = len > 0 && i + len <= s.size() && b >= 0x20 && b != 0x7F;
    for (size_t k = 1; ok && k < len; ++k) ok = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    if (ok && len > 1) {
      // Refuse overlong forms, surrogates and values past U+10FFFF.
      uint32_t cp = b & (0xFF >> (len + 1));
      for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
      // Smallest code point each length may carry: the bytes C0 80 decode to 0, below 0x80, so
      // they are refused as overlong.
      static const uint32_t minOf[5] = {0, 0, 0x80, 0x800, 0x10000};
      ok = cp >= minOf[len] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    }
    if (ok) {
      out.append(s.substr(i, len));
      i += len;
    } else {
      out += "\\x";
      out += hex[b >> 4];
      out += hex[b & 0xF];
      // Only one byte is skipped, so a valid character right after a broken lead byte is still
      // read whole.
      ++i;
    }
  }
  return out;
}

}  // namespace engine::scenefile

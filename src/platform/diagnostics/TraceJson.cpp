#include "platform/diagnostics/TraceJson.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace engine {

void TraceJson::open(char bracket) {
  text_ += bracket;
  first_.push_back(true);
}

void TraceJson::keyed(std::string_view key) {
  const bool comma = !first_.back();
  first_.back() = false;
  const bool usesPending = key.empty() && !pending_.empty();
  if (usesPending) key = pending_;
  if (key.empty()) {
    if (comma) text_ += ',';
    return;
  }
  // The usual key is a short plain word: `,"key":` goes in with one append.
  char buf[64];
  const bool plain = key.size() + 4 <= sizeof buf &&
                     std::all_of(key.begin(), key.end(), [](char c) { return c >= 0x20 && c != '"' && c != '\\'; });
  if (plain) {
    size_t n = 0;
    if (comma) buf[n++] = ',';
    buf[n++] = '"';
    key.copy(buf + n, key.size());
    n += key.size();
    buf[n++] = '"';
    buf[n++] = ':';
    text_.append(buf, n);
  } else {
    if (comma) text_ += ',';
    appendString(text_, key);
    text_ += ':';
  }
  if (usesPending) pending_.clear();
}

void TraceJson::beginObject(std::string_view key) {
  keyed(key);
  open('{');
}

void TraceJson::endObject() {
  text_ += '}';
  first_.pop_back();
}

void TraceJson::beginArray(std::string_view key) {
  keyed(key);
  open('[');
}

void TraceJson::endArray() {
  text_ += ']';
  first_.pop_back();
}

void TraceJson::field(std::string_view key, double v) {
  keyed(key);
  appendNumber(text_, v);
}

void TraceJson::field(std::string_view key, int64_t v) {
  keyed(key);
  char buf[24];
  const int n = std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
  text_.append(buf, static_cast<size_t>(n));
}

void TraceJson::field(std::string_view key, bool v) {
  keyed(key);
  text_ += v ? "true" : "false";
}

void TraceJson::field(std::string_view key, std::string_view v) {
  keyed(key);
  appendString(text_, v);
}

void TraceJson::field(std::string_view key, Vector3 v) {
  keyed(key);
  appendNumbers({v.x, v.y, v.z});
}

void TraceJson::field(std::string_view key, Color c) {
  keyed(key);
  appendNumbers({c.r, c.g, c.b, c.a});
}

void TraceJson::null(std::string_view key) {
  keyed(key);
  text_ += "null";
}

const std::string& TraceJson::finish() {
  if (first_.size() == 1) endObject();  // the line's own object; inner ones are the writer's to close
  return text_;
}

void TraceJson::clear() {
  text_.clear();
  pending_.clear();
  first_.clear();
  open('{');
}

namespace {

// Writes `v` as the trace spells numbers into `buf` (at least 32 bytes); returns the length.
size_t formatNumber(char* buf, double v) {
  if (!std::isfinite(v)) {
    std::memcpy(buf, "null", 4);  // JSON has no infinity; a path length of "unknown" reads as null
    return 4;
  }
  // Thousandths as an integer: exact, locale-free, and never "-0".
  // Half away from zero, as std::round, without the library call.
  const double scaled = v * 1000.0 + (v < 0 ? -0.5 : 0.5);
  if (!(scaled < 9.0e15 && scaled > -9.0e15))
    return static_cast<size_t>(std::snprintf(buf, 32, "%.17g", v));  // far outside any level; exact, with an exponent
  long long m = static_cast<long long>(scaled);  // truncation completes the rounding
  // Written backwards, then moved to the front: a sample writes dozens of numbers, no allocation.
  char tmp[32];
  char* end = tmp + sizeof tmp;
  char* p = end;
  const bool negative = m < 0;
  if (negative) m = -m;
  long long frac = m % 1000;
  long long whole = m / 1000;
  if (frac) {
    int digits = 3;
    while (frac % 10 == 0) {
      frac /= 10;
      --digits;
    }
    for (int i = 0; i < digits; ++i) {
      *--p = static_cast<char>('0' + frac % 10);
      frac /= 10;
    }
    *--p = '.';
  }
  do {
    *--p = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole);
  if (negative) *--p = '-';
  const size_t n = static_cast<size_t>(end - p);
  std::memcpy(buf, p, n);
  return n;
}

}  // namespace

void TraceJson::appendNumber(std::string& out, double v) {
  char buf[32];
  out.append(buf, formatNumber(buf, v));
}

void TraceJson::appendNumbers(std::initializer_list<double> values) {
  char buf[160];
  size_t n = 0;
  buf[n++] = '[';
  for (double v : values) {
    if (n > 1) buf[n++] = ',';
    n += formatNumber(buf + n, v);
  }
  buf[n++] = ']';
  text_.append(buf, n);
}

void TraceJson::appendString(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  // Runs of characters that need no escape go in whole: names and keys almost always are one.
  size_t run = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(s.data() + run, i - run);
    run = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
  }
  out.append(s.data() + run, s.size() - run);
  out += '"';
}

}  // namespace engine

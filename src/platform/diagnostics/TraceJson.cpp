#include "platform/diagnostics/TraceJson.h"

#include <cmath>
#include <cstdio>

namespace engine {

void TraceJson::open(char bracket) {
  text_ += bracket;
  first_.push_back(true);
}

void TraceJson::keyed(std::string_view key) {
  if (!first_.back()) text_ += ',';
  first_.back() = false;
  if (key.empty() && !pending_.empty()) {
    appendString(text_, pending_);
    text_ += ':';
    pending_.clear();
  } else if (!key.empty()) {
    appendString(text_, key);
    text_ += ':';
  }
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
  text_ += '[';
  appendNumber(text_, v.x);
  text_ += ',';
  appendNumber(text_, v.y);
  text_ += ',';
  appendNumber(text_, v.z);
  text_ += ']';
}

void TraceJson::field(std::string_view key, Color c) {
  keyed(key);
  text_ += '[';
  appendNumber(text_, c.r);
  text_ += ',';
  appendNumber(text_, c.g);
  text_ += ',';
  appendNumber(text_, c.b);
  text_ += ',';
  appendNumber(text_, c.a);
  text_ += ']';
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

void TraceJson::appendNumber(std::string& out, double v) {
  if (!std::isfinite(v)) {
    out += "null";  // JSON has no infinity; a path length of "unknown" reads as null
    return;
  }
  // Thousandths as an integer: exact, locale-free, and never "-0".
  const double scaled = std::round(v * 1000.0);
  if (std::fabs(scaled) >= 9.0e15) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", v);  // far outside any level; exact, with an exponent
    out += buf;
    return;
  }
  long long m = static_cast<long long>(scaled);
  // Written backwards into a small buffer: a sample writes dozens of numbers, so no allocation.
  char buf[32];
  char* end = buf + sizeof buf;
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
  out.append(p, static_cast<size_t>(end - p));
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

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
  text_ += std::to_string(v);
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
  if (m < 0) {
    out += '-';
    m = -m;
  }
  out += std::to_string(m / 1000);
  if (long long frac = m % 1000) {
    char digits[4] = {static_cast<char>('0' + frac / 100), static_cast<char>('0' + frac / 10 % 10),
                      static_cast<char>('0' + frac % 10), 0};
    int len = 3;
    while (digits[len - 1] == '0') --len;
    out += '.';
    out.append(digits, static_cast<size_t>(len));
  }
}

void TraceJson::appendString(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (char ch : s) {
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

}  // namespace engine

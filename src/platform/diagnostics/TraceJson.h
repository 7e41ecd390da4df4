#pragma once
// TraceJson: writes one JSON object on one line, for the trace (docs/trace-format.md). Keys keep
// the order they are written in and numbers are written with a fixed rule (at most three
// decimals, no exponent, no "-0"), so the same values always give the same bytes.
//
// In an object every value needs a key; in an array values take none (an empty key). Begin and
// end calls must pair up; text() is the finished line once every object and array is closed.
// No engine moments, messages or routines.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector.h"

namespace engine {

class TraceJson {
 public:
  TraceJson() { open('{'); }

  void beginObject(std::string_view key = {});
  void endObject();
  void beginArray(std::string_view key = {});
  void endArray();

  void field(std::string_view key, double v);
  void field(std::string_view key, float v) { field(key, static_cast<double>(v)); }
  void field(std::string_view key, int64_t v);
  void field(std::string_view key, int v) { field(key, static_cast<int64_t>(v)); }
  void field(std::string_view key, bool v);
  void field(std::string_view key, std::string_view v);
  void field(std::string_view key, const char* v) { field(key, std::string_view(v)); }
  void field(std::string_view key, const std::string& v) { field(key, std::string_view(v)); }
  /// [x, y, z]
  void field(std::string_view key, Vector3 v);
  /// [r, g, b, a]
  void field(std::string_view key, Color c);
  void null(std::string_view key);
  /// The key of the next value written with an empty key (how a sampler's value gets the
  /// sampler's key).
  void key(std::string_view k) { pending_ = k; }
  bool keyPending() const { return !pending_.empty(); }

  /// The line so far (complete once the outer object is closed by finish()).
  const std::string& finish();
  void clear();

  /// A number as the trace writes it: 1.5, -0.25, 3, 0.001 (rounded to three decimals).
  static void appendNumber(std::string& out, double v);
  /// A JSON string literal with its quotes.
  static void appendString(std::string& out, std::string_view s);

 private:
  void open(char bracket);
  void appendNumbers(std::initializer_list<double> values);  // "[a,b,c]", at most 4 values
  void keyed(std::string_view key);
  std::string text_;
  std::string pending_;
  std::vector<bool> first_;  // per open level: no value written yet
};

}  // namespace engine

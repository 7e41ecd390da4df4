/*
 * Turns a JSON string or array into a Color, writing `out` only after every channel has passed;
 * without a fourth channel, alpha stays 1.
 */
#include "platform/render/JsonColor.h"

#include <cctype>
#include <string>

namespace engine {

namespace {

bool parseHexColor(const std::string& s, Color& out) {
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  float c[4] = {0, 0, 0, 1};
  for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
    // Checked before std::stoi, which throws on "zz" and would accept "+f".
    if (!std::isxdigit(static_cast<unsigned char>(s[i])) || !std::isxdigit(static_cast<unsigned char>(s[i + 1])))
      return false;
    // "#ff8000" gives 255, 128, 0, so 1, about 0.502, and 0.
    c[k] = static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f;
  }
  out = Color(c[0], c[1], c[2], c[3]);
  return true;
}

}  // namespace

bool colorFromJson(const nlohmann::json& v, Color& out) {
  if (v.is_string()) return parseHexColor(v.get<std::string>(), out);
  if (!v.is_array() || (v.size() != 3 && v.size() != 4)) return false;
  float c[4] = {0, 0, 0, 1};
  for (size_t i = 0; i < v.size(); ++i) {
    if (!v[i].is_number()) return false;
    c[i] = v[i].get<float>();
    // The negated test also refuses NaN.
    if (!(c[i] >= 0.0f && c[i] <= 1.0f)) return false;
  }
  out = Color(c[0], c[1], c[2], c[3]);
  return true;
}

}  // namespace engine

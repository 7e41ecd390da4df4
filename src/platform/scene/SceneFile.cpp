/*
 * Turns the JSON text of a scene or template into live objects in steps that share one FilePlan.
 * readFile parses the text and lists objects and components in the plan, checkFields decodes the
 * fields into scratch components to find errors, createObjects makes the real objects, and
 * applyFields decodes the same fields again into them. Plans point into their own JSON document,
 * so it must stay unchanged until the last step. createObjects expects a plan without errors, and
 * applyFields expects the objects a file refers to to be built. Errors gather in the plan.
 */
#include "platform/scene/SceneFile.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <typeindex>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/scene/AssetPath.h"
#include "platform/scene/OperationBinding.h"
#include "platform/services/Log.h"

namespace engine::scenefile {

// ---- small helpers ----------------------------------------------------------------------------

LayerTable::LayerTable() {
  // Slots left out here, such as 3, stay empty, which find() and list() take as having no name.
  names[0] = "Default";
  names[1] = "TransparentFX";
  names[2] = "Ignore Raycast";
  names[4] = "Water";
  names[5] = "UI";
}

// Has to name the same indexes as the constructor above.
bool LayerTable::builtIn(int layer) { return layer == 0 || layer == 1 || layer == 2 || layer == 4 || layer == 5; }

int LayerTable::find(std::string_view name) const {
  // Without this an empty name would match the first unnamed slot.
  if (name.empty()) return -1;
  for (int i = 0; i < 32; ++i)
    if (names[static_cast<size_t>(i)] == name) return i;
  return -1;
}

std::string LayerTable::list() const {
  std::string out;
  for (auto& n : names)
    if (!n.empty()) out += (out.empty() ? "" : ", ") + n;
  return out;
}

void FilePlan::error(std::string_view pointer, std::string_view what) {
  // One closing line is added at the limit, so the list can grow to kMaxErrorsPerFile + 1 entries
  // and then stays as it is.
  if (errors.size() > kMaxErrorsPerFile) return;
  if (errors.size() == kMaxErrorsPerFile) {
    errors.push_back(label + ": more than " + std::to_string(kMaxErrorsPerFile) +
                     " errors; the rest are not listed");
    return;
  }
  std::string line = label;
  line += ": ";
  line += pointer.empty() ? std::string_view("top level") : pointer;
  line += ": ";
  line += what;
  errors.push_back(std::move(line));
}

const std::string& FilePlan::templateName() const {
  // Static, so that the returned reference outlives the call when the plan has no objects. In a
  // template the first object is the root, since a parent is listed before its children.
  static const std::string none;
  return objects.empty() ? none : objects.front().name;
}

// Finds the candidate with the fewest single-character edits from word, ignoring case, or returns
// an empty string when none is near enough. "Positon" is one insertion away from "position".
std::string closestName(std::string_view word, const std::vector<std::string>& candidates) {
  auto distance = [](std::string_view a, std::string_view b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    // A single row of the edit table is reused: before row[j] is overwritten it holds the value
    // from the line above, and diag keeps the one above and to the left.
    for (size_t i = 1; i <= a.size(); ++i) {
      size_t diag = row[0];
      row[0] = i;
      for (size_t j = 1; j <= b.size(); ++j) {
        size_t up = row[j];
        bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) == std::tolower(static_cast<unsigned char>(b[j - 1]));
        row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (same ? 0 : 1)});
        diag = up;
      }
    }
    return row[b.size()];
  };
  if (word.size() > 64) return {};
  std::string best;
  // One more than the edits allowed, as the test below is strict: a 6-letter word allows max(2, 2)
  // = 2 edits, a 12-letter word 4. On a tie the earlier candidate stays.
  size_t bestD = std::max<size_t>(2, word.size() / 3) + 1;
  for (auto& c : candidates) {
    if (c.size() > 64) continue;
    size_t d = distance(word, c);
    if (d < bestD) {
      bestD = d;
      best = c;
    }
  }
  return best;
}

namespace {

std::string inQuotes(std::string_view s) { return "\"" + safeText(s) + "\""; }

std::string formatNumber(double d) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.9g", d);
  return buf;
}

/// A short description of a value for "found ..." in error lines.
std::string describe(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return v.get<bool>() ? "true" : "false";
    case Json::value_t::number_integer: return std::to_string(v.get<int64_t>());
    case Json::value_t::number_unsigned: return std::to_string(v.get<uint64_t>());
    case Json::value_t::number_float: return formatNumber(v.get<double>());
    case Json::value_t::string: {
      const std::string& s = v.get_ref<const std::string&>();
      if (s.size() <= 40) return "the string " + inQuotes(s);
      // If a two-byte character starts at byte 39, s[40] is its second byte and the cut moves back
      // to 39, so safeText does not have to escape half a character.
      size_t cut = 40;
      while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;  // whole characters
      return "the string " + inQuotes(s.substr(0, cut)) + "...";
    }
    case Json::value_t::array: return "an array of " + std::to_string(v.size());
    case Json::value_t::object: return "an object";
    default: return "a binary value";
  }
}

std::string joinNames(const std::vector<std::string>& names, size_t max = 12) {
  std::string out;
  for (size_t i = 0; i < names.size() && i < max; ++i) out += (i ? ", " : "") + names[i];
  if (names.size() > max) out += ", ... (" + std::to_string(names.size()) + " in all)";
  return out;
}

/// "(did you mean "x"?)" or "(expected a, b, c)" for an unknown name.
std::string hint(std::string_view word, const std::vector<std::string>& known, const char* listLabel) {
  std::string close = closestName(word, known);
  if (!close.empty()) return " (did you mean " + inQuotes(close) + "?)";
  if (known.empty()) return "";
  return std::string(" (") + listLabel + " " + joinNames(known) + ")";
}

/// Appends a pointer token for the life of the scope.
class Step {
 public:
  // mark_ keeps the length before the token. Steps on one string must end in reverse order, as
  // nested scopes do, or the pointer is cut at the wrong place.
  Step(std::string& ptr, std::string_view key) : ptr_(ptr), mark_(ptr.size()) {
    ptr_ += '/';
    ptr_ += pointerToken(key);
  }
  Step(std::string& ptr, size_t index) : ptr_(ptr), mark_(ptr.size()) {
    ptr_ += '/';
    ptr_ += std::to_string(index);
  }
  // Cuts back to the stored length: "/objects/3" becomes "/objects" again.
  ~Step() { ptr_.resize(mark_); }
  Step(const Step&) = delete;
  Step& operator=(const Step&) = delete;

 private:
  std::string& ptr_;
  size_t mark_;
};

bool toFloat(const Json& v, float& out, FilePlan& f, const std::string& ptr) {
  if (!v.is_number()) {
    f.error(ptr, "expected a number, found " + describe(v));
    return false;
  }
  // Checked as a double before narrowing: 1e39 is a finite double but too large for a float.
  double d = v.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) {
    f.error(ptr, describe(v) + " is out of range for a float (at most ±3.4e38)");
    return false;
  }
  out = static_cast<float>(d);
  return true;
}

/// An array of exactly `n` numbers; `shape` names it for the error ("[x, y, z]").
bool toFloats(const Json& v, size_t n, float* out, const char* shape, FilePlan& f, std::string& ptr) {
  if (!v.is_array() || v.size() != n) {
    f.error(ptr, std::string("expected ") + shape + ", found " + describe(v));
    return false;
  }
  bool ok = true;
  for (size_t i = 0; i < n; ++i) {
    Step s(ptr, i);
    // toFloat comes first in the expression so that it still runs after a failure and each bad
    // element gets its own line. out may then be partly written, which is why callers pass a local
    // array.
    ok = toFloat(v[i], out[i], f, ptr) && ok;
  }
  return ok;
}

bool toVector3(const Json& v, Vector3& out, FilePlan& f, std::string& ptr) {
  float a[3];
  if (!toFloats(v, 3, a, "[x, y, z] (3 numbers)", f, ptr)) return false;
  out = {a[0], a[1], a[2]};
  return true;
}

bool toLayer(const Json& v, int& out, FilePlan& f, const std::string& ptr, const LayerTable& layers) {
  if (v.is_number_integer()) {
    // The sign is tested first because reading a negative number as uint64_t would wrap it.
    bool neg = v.is_number_integer() && !v.is_number_unsigned() && v.get<int64_t>() < 0;
    if (neg || v.get<uint64_t>() > 31) {
      f.error(ptr, "layer " + describe(v) + " is out of range (0..31)");
      return false;
    }
    out = static_cast<int>(v.get<uint64_t>());
    return true;
  }
  if (v.is_string()) {
    const std::string& name = v.get_ref<const std::string&>();
    int l = layers.find(name);
    if (l < 0) {
      std::vector<std::string> known;
      for (auto& n : layers.names)
        if (!n.empty()) known.push_back(n);
      f.error(ptr, "unknown layer " + inQuotes(name) + hint(name, known, "layers:") +
                       "; project layers are named in scenes/build.json");
      return false;
    }
    out = l;
    return true;
  }
  f.error(ptr, "expected a layer number 0..31 or a layer name, found " + describe(v));
  return false;
}

/// The registered name of a component C++ type, for error lines.
std::string componentTypeName(const std::type_info* t) {
  if (!t) return "component";
  for (const TypeInfo* info : TypeRegistry::instance().registered())
    if (info->type == std::type_index(*t)) return info->name;
  return "component of the field's type";
}

// Walks the base chain from t itself, so a type counts as its own kind. Types are compared by
// address, which needs one TypeInfo per type.
bool isA(const TypeInfo& t, const TypeInfo& wanted) {
  for (const TypeInfo* p = &t; p; p = p->base)
    if (p == &wanted) return true;
  return false;
}

std::vector<std::string> registeredNames() {
  std::vector<std::string> out;
  for (const TypeInfo* t : TypeRegistry::instance().registered()) out.push_back(t->name);
  return out;
}

// ---- reading the objects ----------------------------------------------------------------------

class ObjectReader {
 public:
  ObjectReader(FilePlan& f, const Context& ctx) : f_(f), ctx_(ctx) {}

  // Adds one object to the plan and then its components and children, recursively. A parent is
  // stored before its children, so its index is the lower one, and createObjects depends on that
  // order. parent is -1 for a root. The depth limit in parseStrict bounds the recursion.
  void object(const Json& v, std::string& ptr, int parent) {
    if (!v.is_object()) {
      f_.error(ptr, "expected an object {\"name\": ...}, found " + describe(v));
      return;
    }
    const int index = static_cast<int>(f_.objects.size());
    f_.objects.emplace_back();
    {
      ObjectPlan& o = f_.objects.back();
      o.node = &v;
      o.pointer = ptr;
      o.parent = parent;
    }
    if (parent >= 0)
      f_.objects[static_cast<size_t>(parent)].children.push_back(index);
    else
      f_.roots.push_back(index);
    // Looks the plan up again on each use. Reading children appends to f_.objects, which may move
    // its elements and leave a stored reference dangling.
    auto o = [&]() -> ObjectPlan& { return f_.objects[static_cast<size_t>(index)]; };

    bool named = false;
    // Json keeps object members sorted by key, so "children" is read before "id" and "name"
    // whatever the order in the file. Nothing below may rely on the object's own name being set
    // already.
    for (auto it = v.begin(); it != v.end() && !f_.full(); ++it) {
      const std::string& key = it.key();
      const Json& val = it.value();
      Step s(ptr, key);
      if (key == "name") {
        if (!val.is_string())
          f_.error(ptr, "expected a string, found " + describe(val));
        else if (f_.kind == FileKind::Template && parent < 0 && val.get_ref<const std::string&>().empty())
          f_.error(ptr, "a template needs a name: it is found by it");
        else
          o().name = val.get<std::string>(), named = true;
      } else if (key == "id") {
        if (!val.is_string() || val.get_ref<const std::string&>().empty()) {
          f_.error(ptr, "expected a non-empty string, found " + describe(val));
        } else {
          // emplace keeps the first entry when the id exists, so pos leads to the earlier owner,
          // whose pointer goes into the message. With the sorted keys, a child's id is entered
          // before its parent's.
          auto [pos, fresh] = f_.ids.emplace(val.get<std::string>(), index);
          if (!fresh)
            f_.error(ptr, "duplicate id " + inQuotes(val.get_ref<const std::string&>()) + " (first used at " +
                              f_.objects[static_cast<size_t>(pos->second)].pointer + "/id)");
        }
      } else if (key == "tag") {
        if (!val.is_string())
          f_.error(ptr, "expected a string, found " + describe(val));
        else
          o().tag = val.get<std::string>();
      } else if (key == "layer") {
        toLayer(val, o().layer, f_, ptr, ctx_.layers);
      } else if (key == "active") {
        if (!val.is_boolean())
          f_.error(ptr, "expected true or false, found " + describe(val));
        else
          o().active = val.get<bool>();
      } else if (key == "transform") {
        transform(val, o(), ptr);
      } else if (key == "components") {
        eachElement(val, ptr, "components", [&](const Json& e) { component(e, ptr, index); });
      } else if (key == "children") {
        eachElement(val, ptr, "objects", [&](const Json& e) { object(e, ptr, index); });
      } else {
        static const std::vector<std::string> keys{"name", "id", "tag", "layer", "active", "transform",
                                                   "components", "children"};
        f_.error(ptr, "unknown key " + inQuotes(key) + " in an object" + hint(key, keys, "keys:"));
      }
    }
    // A "name" with a bad value is reported in the loop, so only an absent key counts here.
    if (!named && (v.find("name") == v.end())) f_.error(ptr, "missing \"name\"");
  }

 private:
  // Calls read for each element with the index on ptr, so a child's pointer looks like
  // /objects/0/children/2. It stops once f_.full() holds.
  template <class F>
  void eachElement(const Json& v, std::string& ptr, const char* what, F&& read) {
    if (!v.is_array()) {
      f_.error(ptr, std::string("expected an array of ") + what + ", found " + describe(v));
      return;
    }
    for (size_t i = 0; i < v.size() && !f_.full(); ++i) {
      Step s(ptr, i);
      read(v[i]);
    }
  }

  // Keys that are absent or malformed leave the values in the ObjectPlan untouched. The rotation
  // is kept as Euler angles and turned into a quaternion in createObjects. Taking o by reference
  // works here because no object is added meanwhile.
  void transform(const Json& v, ObjectPlan& o, std::string& ptr) {
    if (!v.is_object()) {
      f_.error(ptr, "expected {\"position\": [x, y, z], \"rotation\": [pitch, yaw, roll], \"scale\": [x, y, z]}, found " +
                        describe(v));
      return;
    }
    for (auto it = v.begin(); it != v.end(); ++it) {
      Step s(ptr, it.key());
      if (it.key() == "position")
        toVector3(it.value(), o.position, f_, ptr);
      else if (it.key() == "rotation")
        toVector3(it.value(), o.euler, f_, ptr);
      else if (it.key() == "scale")
        toVector3(it.value(), o.scale, f_, ptr);
      else
        f_.error(ptr, "unknown key " + inQuotes(it.key()) + " in a transform (keys: position, rotation, scale)");
    }
  }

  // Adds a component to the plan even when its type is refused. Its type then stays null, and
  // checkFields and FieldWriter pass over it, so no field errors pile up on top of the type error.
  void component(const Json& v, std::string& ptr, int object) {
    if (!v.is_object()) {
      f_.error(ptr, "expected a component {\"type\": ...}, found " + describe(v));
      return;
    }
    ComponentPlan cp;
    cp.node = &v;
    cp.pointer = ptr;
    auto type = v.find("type");
    if (type == v.end()) {
      f_.error(ptr, "missing \"type\" (the registered name of the component type)");
    } else {
      Step s(ptr, "type");
      if (!type->is_string()) {
        f_.error(ptr, "expected a component type name, found " + describe(*type));
      } else {
        const std::string& name = type->get_ref<const std::string&>();
        const TypeInfo* info = TypeRegistry::instance().byName(name);
        if (!info) {
          std::string close = closestName(name, registeredNames());
          f_.error(ptr, "unknown component type " + inQuotes(name) +
                            (close.empty() ? " (no component is registered under that name)"
                                           : " (did you mean " + inQuotes(close) + "?)"));
        } else if (!info->create) {
          f_.error(ptr, name + " cannot be made from a file: it has no default constructor");
        } else if (f_.kind == FileKind::Template && !info->clone) {
          f_.error(ptr, name + " cannot be part of a template: it cannot be copied when the template is instantiated");
        } else {
          // Set only once the type has passed the checks above; later steps take a non-null type
          // as one they can create.
          cp.type = info;
        }
      }
    }
    if (auto en = v.find("enabled"); en != v.end()) {
      Step s(ptr, "enabled");
      if (!en->is_boolean())
        f_.error(ptr, "expected true or false, found " + describe(*en));
      else
        cp.enabled = en->get<bool>();
    }
    f_.objects[static_cast<size_t>(object)].components.push_back(std::move(cp));
  }

  FilePlan& f_;
  const Context& ctx_;
};

// ---- decoding fields ---------------------------------------------------------------------------

enum class Mode { Check, Build };

/// Where a reference points: an object of a file being loaded, or an existing World object.
struct Target {
  bool none = true;
  bool unchecked = false;  // a library template that failed to load (check runs only)
  const FilePlan* file = nullptr;
  int object = -1;
  GameObject* existing = nullptr;
  std::string description;  // for error lines: object "Door1" (/objects/3)

  // Null until createObjects has built the object, so the result is of use only in Build mode or
  // for an existing template.
  GameObject* gameObject() const {
    if (existing) return existing;
    return file && object >= 0 ? file->objects[static_cast<size_t>(object)].built : nullptr;
  }
  template <class F>
  void eachComponent(F&& f) const {
    // Components of an object in the World are the live ones; those of a plan are scratch
    // instances during checkFields and live ones after createObjects. A plan component without an
    // instance is skipped, so it cannot satisfy a reference.
    if (existing) {
      for (auto& c : existing->components()) f(c->typeInfo(), c.get());
    } else if (file && object >= 0) {
      for (auto& cp : file->objects[static_cast<size_t>(object)].components)
        if (cp.type && cp.instance) f(*cp.type, cp.instance);
    }
  }
};

class FieldWriter {
 public:
  // Both modes decode and report alike, with two differences: Check does not write object
  // references, as there are no built objects yet, and it is the only mode that checks operation
  // bindings.
  FieldWriter(FilePlan& f, const Context& ctx, Mode mode) : f_(f), ctx_(ctx), mode_(mode) {}

  void component(const ComponentPlan& cp) {
    if (!cp.type || !cp.instance) return;
    ptr_ = cp.pointer;
    for (auto it = cp.node->begin(); it != cp.node->end() && !f_.full(); ++it) {
      const std::string& key = it.key();
      if (key == "type" || key == "enabled") continue;
      Step s(ptr_, key);
      void* owner = nullptr;
      // findField also fills owner, and the field's address must be taken from owner, not from
      // cp.instance.
      const FieldInfo* field = cp.type->findField(key, cp.instance, owner);
      if (!field) {
        std::vector<std::string> names;
        for (auto& [fi, t] : cp.type->allFields()) names.push_back(fi->name);
        f_.error(ptr_, "unknown field " + inQuotes(key) + " of " + cp.type->name +
                           (names.empty() ? std::string(" (it has no fields)") : hint(key, names, "fields:")));
        continue;
      }
      value(it.value(), *field->type, field->addressIn(owner));
    }
  }

 private:
  void error(const std::string& what) { f_.error(ptr_, what); }
  void expected(const char* what, const Json& v) { error(std::string("expected ") + what + ", found " + describe(v)); }

  // Decodes v into the field at addr, which must really have the C++ type that t.kind stands for,
  // since the casts are unchecked. Nested values come back here through structure() and list().
  void value(const Json& v, const TypeDesc& t, void* addr) {
    switch (t.kind) {
      case FieldKind::Bool:
        if (!v.is_boolean()) return expected("true or false", v);
        *static_cast<bool*>(addr) = v.get<bool>();
        return;
      case FieldKind::Int: return integer(v, *static_cast<int*>(addr));
      case FieldKind::Byte: {
        // Read as an int first, so 300 gets the byte range in its message and 1.5 is refused as
        // not an integer.
        int x = 0;
        size_t before = f_.errors.size();
        integer(v, x);
        if (f_.errors.size() != before) return;
        if (x < 0 || x > 255) return error(describe(v) + " is out of range for a byte (0..255)");
        *static_cast<uint8_t*>(addr) = static_cast<uint8_t>(x);
        return;
      }
      case FieldKind::Float: {
        float x;
        if (toFloat(v, x, f_, ptr_)) *static_cast<float*>(addr) = x;
        return;
      }
      case FieldKind::String:
        if (!v.is_string()) return expected("a string", v);
        *static_cast<std::string*>(addr) = v.get<std::string>();
        return;
      case FieldKind::Vector2: {
        float a[2];
        if (toFloats(v, 2, a, "[x, y] (2 numbers)", f_, ptr_)) *static_cast<Vector2*>(addr) = {a[0], a[1]};
        return;
      }
      case FieldKind::Vector3: {
        Vector3 x;
        if (toVector3(v, x, f_, ptr_)) *static_cast<Vector3*>(addr) = x;
        return;
      }
      case FieldKind::Quaternion: {
        float a[3];
        if (toFloats(v, 3, a, "Euler degrees [pitch, yaw, roll]", f_, ptr_))
          *static_cast<Quaternion*>(addr) = Quaternion::euler(a[0], a[1], a[2]);
        return;
      }
      case FieldKind::Color: return color(v, *static_cast<Color*>(addr));
      case FieldKind::Rect: {
        float a[4];
        if (toFloats(v, 4, a, "[x, y, width, height] (4 numbers)", f_, ptr_))
          *static_cast<Rect*>(addr) = {a[0], a[1], a[2], a[3]};
        return;
      }
      case FieldKind::LayerMask: return layerMask(v, *static_cast<LayerMask*>(addr));
      case FieldKind::Enum: return enumeration(v, t, addr);
      case FieldKind::Struct: return structure(v, t, addr);
      case FieldKind::List: return list(v, t, addr);
      case FieldKind::ObjectRef: {
        Target target;
        if (!resolve(v, target)) return;
        // In Check mode the objects are not built, so resolving serves only to report errors. In
        // Build mode a null target stores an empty reference.
        if (mode_ == Mode::Build) *static_cast<Ref<GameObject>*>(addr) = Ref<GameObject>(target.gameObject());
        return;
      }
      case FieldKind::ComponentRef: return componentRef(v, t, addr);
      case FieldKind::Custom: return custom(v, t, addr);
    }
  }

  void integer(const Json& v, int& out) {
    if (v.is_number_integer()) {
      // Unsigned values are compared as unsigned, so 3000000000 is refused instead of wrapping to
      // a negative int, and so are values above the int64_t range.
      bool ok = v.is_number_unsigned() ? v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max())
                                       : v.get<int64_t>() >= std::numeric_limits<int>::min() &&
                                             v.get<int64_t>() <= std::numeric_limits<int>::max();
      if (!ok) return error(describe(v) + " is out of range for an int (-2147483648..2147483647)");
      out = static_cast<int>(v.get<int64_t>());
      return;
    }
    if (v.is_number_float()) {
      double d = v.get<double>();
      if (std::isfinite(d) && d == std::floor(d))
        return error(describe(v) + " is out of range for an int (-2147483648..2147483647)");
      return expected("an integer", v);
    }
    expected("an integer", v);
  }

  void color(const Json& v, Color& out) {
    if (v.is_string()) {
      const std::string& s = v.get_ref<const std::string&>();
      // The digits are checked here so that stoi below cannot throw.
      bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                std::all_of(s.begin() + 1, s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
      if (!ok) return expected("a colour \"#rrggbb\", \"#rrggbbaa\", [r, g, b] or [r, g, b, a]", v);
      // "#ff8000" gives byte(1) = 255/255 = 1, byte(3) = 128/255, about 0.502, and byte(5) = 0;
      // with 7 characters there is no alpha pair and 1 is used.
      auto byte = [&](size_t i) { return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f; };
      out = Color(byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f);
      return;
    }
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
      // Alpha starts at 1 because a 3-element array fills only the first three places.
      float a[4] = {0, 0, 0, 1};
      if (toFloats(v, v.size(), a, "[r, g, b] or [r, g, b, a]", f_, ptr_)) out = Color(a[0], a[1], a[2], a[3]);
      return;
    }
    expected("a colour \"#rrggbb\", \"#rrggbbaa\", [r, g, b] or [r, g, b, a]", v);
  }

  void layerMask(const Json& v, LayerMask& out) {
    if (v.is_number_integer()) {
      // A number is taken as the 32 mask bits themselves, not as a layer index.
      bool ok = v.is_number_unsigned() ? v.get<uint64_t>() <= 0xFFFFFFFFull : v.get<int64_t>() >= 0;
      if (!ok) return error("layer mask " + describe(v) + " is out of range (0..4294967295)");
      out = LayerMask(static_cast<uint32_t>(v.get<uint64_t>()));
      return;
    }
    if (!v.is_array()) return expected("a list of layer names or a number", v);
    uint32_t bits = 0;
    bool ok = true;
    for (size_t i = 0; i < v.size(); ++i) {
      Step s(ptr_, i);
      // Numbers are refused in a list even though toLayer would take them, so a list holds names
      // only.
      if (!v[i].is_string()) {
        expected("a layer name", v[i]);
        ok = false;
        continue;
      }
      int l = -1;
      if (!toLayer(v[i], l, f_, ptr_, ctx_.layers)) {
        ok = false;
        continue;
      }
      // toLayer has returned 0..31, so the shift is in range. ["Default", "UI"] gives 1<<0 | 1<<5
      // = 33, and an empty list gives 0.
      bits |= 1u << l;
    }
    // One bad entry keeps the whole mask from being changed.
    if (ok) out = LayerMask(bits);
  }

  void enumeration(const Json& v, const TypeDesc& t, void* addr) {
    std::vector<std::string> names;
    for (auto& [n, x] : t.enumValues) names.push_back(n);
    if (!v.is_string()) return expected(("one of " + joinNames(names, 64)).c_str(), v);
    const std::string& s = v.get_ref<const std::string&>();
    for (auto& [n, x] : t.enumValues)
      if (n == s) {
        t.setEnum(addr, x);
        return;
      }
    error("unknown value " + inQuotes(s) + " (expected " + joinNames(names, 64) + ")");
  }

  void structure(const Json& v, const TypeDesc& t, void* addr) {
    if (!v.is_object()) return expected(("an object of " + t.name + " fields").c_str(), v);
    for (auto it = v.begin(); it != v.end() && !f_.full(); ++it) {
      Step s(ptr_, it.key());
      const FieldInfo* field = nullptr;
      for (const FieldInfo& fi : *t.structFields)
        if (fi.name == it.key()) field = &fi;
      if (!field) {
        std::vector<std::string> names;
        for (const FieldInfo& fi : *t.structFields) names.push_back(fi.name);
        error("unknown field " + inQuotes(it.key()) + " of " + t.name + hint(it.key(), names, "fields:"));
        continue;
      }
      value(it.value(), *field->type, field->addressIn(addr));
    }
    // Type descriptions are compared by address. The check is limited to one mode so that
    // applyFields does not report the same binding again.
    if (&t == &typeDescOf<OperationBinding>() && mode_ == Mode::Check) binding(v);
  }

  void list(const Json& v, const TypeDesc& t, void* addr) {
    if (!v.is_array()) return expected(("an array (" + t.name + ")").c_str(), v);
    // Resized before an element address is taken, since resizing may move the elements. The file's
    // length replaces whatever length the constructor set.
    t.listResize(addr, v.size());
    for (size_t i = 0; i < v.size() && !f_.full(); ++i) {
      Step s(ptr_, i);
      value(v[i], *t.element, t.listAt(addr, i));
    }
  }

  // {"ref": "id"}, {"ref": "/Root/Child"}, {"template": "Name"} or null.
  bool resolve(const Json& v, Target& out) {
    // Starting from a fresh Target makes a JSON null come out as none = true. A false result means
    // that an error has been reported.
    out = Target{};
    if (v.is_null()) return true;
    const char* shape = "{\"ref\": \"<id or /path>\"}, {\"template\": \"<name>\"} or null";
    // expected() returns nothing, so the comma operator supplies the false.
    if (!v.is_object() || v.size() != 1) return expected(shape, v), false;
    auto it = v.begin();
    if (it.key() != "ref" && it.key() != "template") return expected(shape, v), false;
    Step s(ptr_, it.key());
    if (!it.value().is_string()) return expected("a string", it.value()), false;
    const std::string& name = it.value().get_ref<const std::string&>();
    out.none = false;
    if (it.key() == "template") return resolveTemplate(name, out);
    // A leading "/" picks the path form before ids are tried. An empty string falls through to the
    // ids and fails, since an id cannot be empty.
    if (!name.empty() && name[0] == '/') return resolvePath(name, out);
    auto found = f_.ids.find(name);
    if (found == f_.ids.end()) {
      std::vector<std::string> ids;
      for (auto& [k, i] : f_.ids) ids.push_back(k);
      std::string close = closestName(name, ids);
      error("no object with id " + inQuotes(name) + " in this file" +
            (close.empty() ? std::string() : " (did you mean " + inQuotes(close) + "?)") +
            "; a path of names starts with \"/\"");
      return false;
    }
    setTarget(out, found->second);
    return true;
  }

  void setTarget(Target& out, int index) {
    out.file = &f_;
    out.object = index;
    const ObjectPlan& o = f_.objects[static_cast<size_t>(index)];
    out.description = "object " + inQuotes(o.name) + " (" + o.pointer + ")";
  }

  // Walks from the roots down, one name per step: "/Root/Child" gives "Root" from positions 1 to 4
  // and then "Child" from position 6. Names that contain "/" cannot be reached this way and need
  // an id. Each step must match exactly one object.
  bool resolvePath(const std::string& path, Target& out) {
    const std::vector<int>* level = &f_.roots;
    std::string walked;
    int current = -1;
    size_t start = 1;
    while (true) {
      size_t end = path.find('/', start);
      std::string_view part = std::string_view(path).substr(start, end == std::string::npos ? std::string::npos : end - start);
      // Catches "/", "//" and a trailing slash such as "/Root/".
      if (part.empty()) {
        error("the path " + inQuotes(path) + " has an empty step");
        return false;
      }
      int match = -1, count = 0;
      // Siblings are counted to the end, as names may repeat; match keeps the first, but is used
      // only if it is the only one.
      for (int i : *level)
        if (f_.objects[static_cast<size_t>(i)].name == part) {
          if (count++ == 0) match = i;
        }
      std::string where = current < 0 ? std::string("no root object") : inQuotes(walked) + " has no child";
      if (count == 0) {
        error("no object at " + inQuotes(path) + " in this file: " + where + " named " + inQuotes(part));
        return false;
      }
      if (count > 1) {
        error("the path " + inQuotes(path) + " is ambiguous: " +
              (current < 0 ? std::string("there are ") : inQuotes(walked) + " has ") + std::to_string(count) + " " +
              (current < 0 ? "root objects" : "children") + " named " + inQuotes(part) +
              "; give the one you mean an \"id\" and refer to that");
        return false;
      }
      walked += "/";
      walked += part;
      current = match;
      if (end == std::string::npos) break;
      // Points at the child list of the matched object; it stays valid because decoding adds no
      // objects to the plan.
      level = &f_.objects[static_cast<size_t>(current)].children;
      start = end + 1;
    }
    setTarget(out, current);
    return true;
  }

  bool resolveTemplate(const std::string& name, Target& out) {
    out.description = "template " + inQuotes(name);
    // A template being loaded now wins over one of the same name in the World. Its root is object
    // 0. Its file has to be among those given to checkFields, or its components have no instances
    // and a component reference to it fails.
    if (auto p = ctx_.pendingTemplates.find(name); p != ctx_.pendingTemplates.end()) {
      out.file = p->second;
      out.object = 0;
      return true;
    }
    if (ctx_.world) {
      if (GameObject* t = ctx_.world->findTemplate(name)) {
        out.existing = t;
        return true;
      }
    }
    // The name is known but there is nothing to look into, so callers skip their checks instead of
    // adding follow-on errors.
    if (ctx_.brokenTemplates.count(name)) {
      out.unchecked = true;
      return true;
    }
    std::string close = closestName(name, ctx_.templateNames);
    error("no template named " + inQuotes(name) +
          (close.empty() ? std::string(" (templates are the files under templates/)") : " (did you mean " + inQuotes(close) + "?)"));
    return false;
  }

  // Writes in both modes, unlike an object reference. In Check mode the pointer lands in a scratch
  // component, which is destroyed at the end of checkFields.
  void componentRef(const Json& v, const TypeDesc& t, void* addr) {
    Target target;
    if (!resolve(v, target)) return;
    if (target.none) {
      t.assignComponent(addr, nullptr);
      return;
    }
    if (target.unchecked) return;
    bool found = false;
    target.eachComponent([&](const TypeInfo&, Component* c) {
      // assignComponent tells whether c fits the field's type. The first fitting component is
      // taken; eachComponent cannot stop early, so found blocks later ones.
      if (!found && t.assignComponent(addr, c)) found = true;
    });
    if (!found)
      error(target.description + " has no " + componentTypeName(t.componentType) + " component for this field");
  }

  void custom(const Json& v, const TypeDesc& t, void* addr) {
    if (!t.parseText) return error("the field type " + t.name + " cannot be read from a file");
    const bool shader = t.customKind == "Shader";
    if (!v.is_string()) return expected(shader ? "a shader name" : "a path relative to the assets folder", v);
    const std::string& text = v.get_ref<const std::string&>();
    std::string why;
    if (shader) {
      if (text.empty()) return error("expected a shader name, found an empty string");
      if (!t.parseText(addr, text, why)) error("shader " + inQuotes(text) + ": " + safeText(why));
      return;
    }
    // With in-memory assets the text is a key into that map, and the path rules below do not
    // apply.
    if (ctx_.memoryAssets) return memoryAsset(text, t, addr);
    std::filesystem::path full;
    const bool found = ctx_.assetRoots.empty() ? resolveAssetPath(ctx_.assetsRoot, text, full, why)
                                               : resolveAssetPath(ctx_.assetRoots, text, full, why);
    if (!found) return error(inQuotes(text) + ": " + why);
    // Runs in both modes, so an asset that cannot be read shows up in checkFields, before objects
    // are created.
    if (!t.parseText(addr, full.string(), why))
      error("cannot read " + inQuotes(text) + " as " + (t.customKind.empty() ? t.name : t.customKind) + ": " + safeText(why));
  }

  void memoryAsset(const std::string& text, const TypeDesc& t, void* addr) {
    auto it = ctx_.memoryAssets->find(text);
    if (it == ctx_.memoryAssets->end()) {
      std::vector<std::string> names;
      for (auto& [n, a] : *ctx_.memoryAssets)
        if (a.kind == t.customKind) names.push_back(n);
      std::string close = closestName(text, names);
      return error(inQuotes(text) + ": no " + t.customKind + " of that name in the bundle" +
                   (close.empty() ? std::string() : " (did you mean " + inQuotes(close) + "?)"));
    }
    if (it->second.kind != t.customKind || !t.assignAsset)
      return error(inQuotes(text) + " is a " + it->second.kind + ", not a " +
                   (t.customKind.empty() ? t.name : t.customKind));
    t.assignAsset(addr, it->second.asset);
  }

  // Sliders and input fields hand their own value (or themselves) to a binding without "arg"
  // (platform/interface/Binding.h); a button's click and the pointer events carry no value.
  bool passesControlValue() const {
    // The binding's pointer holds the field name, as in /objects/2/components/1/onValueChanged/0,
    // so a one-argument operation may lack "arg" there.
    return ptr_.find("/onValueChanged/") != std::string::npos || ptr_.find("/onEndEdit/") != std::string::npos;
  }

  // A button binding: the target carries the named component type and the type has the operation.
  void binding(const Json& v) {
    auto target = v.find("target");
    auto comp = v.find("component");
    auto op = v.find("op");
    auto arg = v.find("arg");
    // structure() has already decoded the keys that are present and reported wrong types. What is
    // left to report is missing keys, and values of a wrong type are passed over quietly below.
    if (target == v.end() || target->is_null()) error("missing \"target\" (the object whose component the button calls)");
    if (comp == v.end()) error("missing \"component\" (the registered type name of the component to call)");
    if (op == v.end()) error("missing \"op\" (the name of the operation to call)");
    if (comp == v.end() || !comp->is_string()) return;
    const std::string& typeName = comp->get_ref<const std::string&>();
    const TypeInfo* type = TypeRegistry::instance().byName(typeName);
    if (!type) {
      Step s(ptr_, "component");
      error("unknown component type " + inQuotes(typeName) + hint(typeName, registeredNames(), "types:"));
      return;
    }
    if (op != v.end() && op->is_string()) {
      Step s(ptr_, "op");
      const std::string& name = op->get_ref<const std::string&>();
      const OpInfo* info = type->findOp(name);
      if (!info) {
        std::vector<std::string> ops;
        for (const TypeInfo* p = type; p; p = p->base)
          for (auto& [n, o] : p->ops) ops.push_back(n);
        std::sort(ops.begin(), ops.end());
        error(typeName + " has no operation " + inQuotes(name) + hint(name, ops, "operations:"));
      } else if (info->arity == 0 && arg != v.end()) {
        error(typeName + "." + name + " takes no argument; remove \"arg\"");
      } else if (info->arity == 1 && arg == v.end() && !passesControlValue()) {
        error(typeName + "." + name + " takes an argument; give it as \"arg\"");
      }
    }
    if (target == v.end() || target->is_null()) return;
    Target t;
    {
      Step s(ptr_, "target");
      size_t before = f_.errors.size();
      if (!resolve(*target, t)) {
        // resolve() already said why; the field decode said it too, so drop the repeat.
        f_.errors.resize(before);
        return;
      }
      if (t.unchecked) return;
      bool carries = false;
      // A component derived from the named type counts too, because isA follows its bases.
      t.eachComponent([&](const TypeInfo& ti, Component*) { carries = carries || isA(ti, *type); });
      if (!carries) error(t.description + " has no " + typeName + " component");
    }
  }

  FilePlan& f_;
  const Context& ctx_;
  Mode mode_;
  std::string ptr_;
};

}  // namespace

// ---- the steps ---------------------------------------------------------------------------------

std::unique_ptr<FilePlan> readFile(FileKind kind, std::string label, std::string_view text, const Context& ctx) {
  // The plan is returned even on failure; callers have to look at its errors before going on.
  auto f = std::make_unique<FilePlan>();
  f->kind = kind;
  f->label = std::move(label);
  std::string err;
  // Parsed straight into the plan, because the object and component plans keep pointers to nodes
  // of this document.
  if (!parseStrict(text, f->doc, err)) {
    f->errors.push_back(f->label + ": " + err);
    return f;
  }
  const Json& d = f->doc;
  const char* top = kind == FileKind::Scene ? "objects" : "template";
  const char* shape = kind == FileKind::Scene ? "a scene {\"objects\": [...]}" : "a template {\"template\": {...}}";
  if (!d.is_object()) {
    f->error("", std::string("expected ") + shape + ", found " + describe(d));
    return f;
  }
  std::string ptr;
  for (auto it = d.begin(); it != d.end(); ++it)
    if (it.key() != top) {
      Step s(ptr, it.key());
      f->error(ptr, "unknown key " + inQuotes(it.key()) + " (" + shape + " has only \"" + top + "\")");
    }
  auto body = d.find(top);
  if (body == d.end()) {
    f->error("", std::string("missing \"") + top + "\" (" + shape + ")");
    return f;
  }
  ObjectReader reader(*f, ctx);
  Step s(ptr, top);
  // A template body is one object, which makes it object 0 of the plan; a scene body is an array
  // of roots.
  if (kind == FileKind::Template) {
    reader.object(*body, ptr, -1);
  } else if (!body->is_array()) {
    f->error(ptr, "expected an array of objects, found " + describe(*body));
  } else {
    for (size_t i = 0; i < body->size(); ++i) {
      Step si(ptr, i);
      reader.object((*body)[i], ptr, -1);
    }
  }
  return f;
}

void checkFields(const std::vector<FilePlan*>& files, const Context& ctx) {
  // Scratch components exist for every file first, so that references between files (and
  // forward references inside one) meet components of their real types.
  std::vector<std::unique_ptr<Component>> scratch;
  for (FilePlan* f : files)
    for (ObjectPlan& o : f->objects)
      for (ComponentPlan& cp : o.components)
        if (cp.type) {
          scratch.emplace_back(cp.type->create());
          cp.instance = scratch.back().get();
        }
  for (FilePlan* f : files) {
    FieldWriter w(*f, ctx, Mode::Check);
    for (ObjectPlan& o : f->objects)
      for (ComponentPlan& cp : o.components) w.component(cp);
  }
  // The scratch components are destroyed on return, so the borrowed pointers are cleared;
  // createObjects sets them again to the live ones.
  for (FilePlan* f : files)
    for (ObjectPlan& o : f->objects)
      for (ComponentPlan& cp : o.components) cp.instance = nullptr;
}

// Needs a plan that passed readFile and checkFields without errors, since cp.type is used here
// without a null test. Field values, including references, wait for applyFields, when all the
// objects of the plan exist.
void createObjects(FilePlan& file, World& world) {
  for (size_t i = 0; i < file.objects.size(); ++i) {
    ObjectPlan& o = file.objects[i];
    // Only the root of a template is made with createTemplate; its children are made like scene
    // objects and join it through setParent.
    GameObject& g = file.kind == FileKind::Template && i == 0 ? world.createTemplate(o.name) : world.createObject(o.name);
    // Parent first: a child of a template becomes part of the prototype before it has components.
    if (o.parent >= 0) g.transform().setParent(&file.objects[static_cast<size_t>(o.parent)].built->transform(), false);
    g.setTag(o.tag);
    g.setLayer(o.layer);
    // Local values, so they count relative to the parent set above.
    g.transform().setLocalPosition(o.position);
    g.transform().setLocalRotation(Quaternion::euler(o.euler));
    g.transform().setLocalScale(o.scale);
    for (ComponentPlan& cp : o.components) {
      Component& c = g.addComponent(*cp.type);
      if (!cp.enabled) c.setEnabled(false);
      cp.instance = &c;
    }
    if (!o.active) g.setActive(false);
    // Read by the children, which come later in the list, and by object references in applyFields.
    o.built = &g;
  }
}

// Run after createObjects for this file and the other files it refers to; an object not yet built
// would give an empty reference. Assets are read again here, so errors can still be added to the
// plan.
void applyFields(FilePlan& file, const Context& ctx) {
  FieldWriter w(file, ctx, Mode::Build);
  for (ObjectPlan& o : file.objects)
    for (ComponentPlan& cp : o.components) w.component(cp);
}

}  // namespace engine::scenefile

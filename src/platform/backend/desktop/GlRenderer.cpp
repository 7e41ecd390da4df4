/*
 * Turns one frame's draw, light and camera records into OpenGL calls. Meshes and textures are
 * uploaded when first drawn and cached by address, while per-draw and light data is rebuilt on the
 * CPU, sent to texture buffers and found by the shader through the draw's index. init has to
 * succeed with a current GL context before drawing starts. drawFrame then culls, picks lights,
 * sorts, packs, draws the meshes and finally the lines. The view-projection and draw list it
 * leaves behind feed drawOverlayLines, lastViewProjection and replayPlainDraws, so those depend on
 * an earlier drawFrame.
 */
#include "platform/backend/desktop/GlRenderer.h"

// Has to precede the GL header: it makes glcorearb.h declare the functions themselves and not just
// their pointer types.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "platform/render/Renderer.h"
#include "platform/services/Log.h"

namespace engine {
namespace {

// Per-draw data (model matrix, normal matrix, colour, chosen lights) lives in a texture buffer
// filled once per frame, so a draw needs one integer uniform instead of a matrix upload each.
// Texels per draw (kDrawTexels): 0-3 model columns, 4-6 normal-matrix columns (texel 4's w:
// light count), 7 colour, 8-9 light indices. Lights: 3 texels each (position + type, direction +
// cosine of the half cone, colour x intensity + range).
const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform samplerBuffer uDraws;
uniform int uDraw;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec3 vObjPos;
out vec3 vObjNormal;
flat out int vDraw;
void main() {
  int b = uDraw * 10;
  mat4 model = mat4(texelFetch(uDraws, b), texelFetch(uDraws, b + 1), texelFetch(uDraws, b + 2), texelFetch(uDraws, b + 3));
  mat3 normalMat = mat3(texelFetch(uDraws, b + 4).xyz, texelFetch(uDraws, b + 5).xyz, texelFetch(uDraws, b + 6).xyz);
  vec4 w = model * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = normalMat * aNormal;
  // Texture coordinates in metres along the object's own axes: a 1 m cube scaled into a 12 m
  // wall repeats its wallpaper twelve times instead of stretching one copy over the whole wall.
  vObjPos = aPos * vec3(length(model[0].xyz), length(model[1].xyz), length(model[2].xyz));
  vObjNormal = aNormal;
  vDraw = uDraw;
  gl_Position = uViewProj * w;
}
)";

// LIGHTING is defined for the lit (and transparent) program.
const char* kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec3 vObjPos;
in vec3 vObjNormal;
flat in int vDraw;
out vec4 fragColor;
uniform samplerBuffer uDraws;
uniform samplerBuffer uLights;
uniform sampler2D uTex;
uniform int uHasTex;
uniform vec3 uCameraPos;
uniform vec3 uAmbient;
vec4 texel() {
  if (uHasTex == 0) return vec4(1.0);
  vec3 n = abs(normalize(vObjNormal));
  vec2 uv = (n.x > n.y && n.x > n.z) ? vObjPos.zy : ((n.y > n.z) ? vObjPos.xz : vObjPos.xy);
  return texture(uTex, uv);
}
void main() {
  int b = vDraw * 10;
  vec4 base = texelFetch(uDraws, b + 7) * texel();
#ifdef LIGHTING
  vec3 n = normalize(vNormal);
  if (dot(n, uCameraPos - vWorld) < 0.0) n = -n;  // two-sided: whatever the winding
  // Light comes back up off the floor: faces turned down (ceilings, table undersides) get
  // more of the ambient than the floor does, so a ceiling away from its lamp is not dull grey.
  vec3 light = uAmbient * (1.0 + 0.4 * max(-n.y, 0.0));
  int count = int(texelFetch(uDraws, b + 4).w + 0.5);
  for (int i = 0; i < count; ++i) {
    int at = int(texelFetch(uDraws, b + 8 + i / 4)[i % 4] + 0.5) * 3;
    vec4 lp = texelFetch(uLights, at), ld = texelFetch(uLights, at + 1), lc = texelFetch(uLights, at + 2);
    int type = int(lp.w + 0.5);
    vec3 L;
    float att = 1.0;
    if (type == 1) {
      L = -ld.xyz;
    } else {
      vec3 d = lp.xyz - vWorld;
      float dist = max(length(d), 1e-4);
      L = d / dist;
      float f = clamp(1.0 - dist / max(lc.a, 1e-4), 0.0, 1.0);
      att = f * f;
      if (type == 0) att *= smoothstep(ld.w, mix(ld.w, 1.0, 0.2), dot(-L, ld.xyz));
    }
    light += lc.rgb * max(dot(n, L), 0.0) * att;
  }
  fragColor = vec4(base.rgb * light, base.a);
#else
  fragColor = base;
#endif
}
)";

// The mesh shaders repeat this as a literal 10 in `uDraw * 10` and `vDraw * 10`, so both sides
// change together. At four floats a texel, one draw takes 40 floats or 160 bytes.
constexpr int kDrawTexels = 10;
// Matches the `* 3` the fragment shader applies to a light index; putLight writes exactly this
// many texels (12 floats) per light.
constexpr int kLightTexels = 3;

// Line positions are already in world space, so this program needs no model matrix and reads
// nothing from the draw buffer.
const char* kLineVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kLineFragment = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Returns 0 on failure, with the driver's log (cut to 1023 characters) in `error` and the shader
// object already deleted, so the caller has nothing to release.
GLuint compile(GLenum kind, const std::string& source, std::string& error) {
  GLuint s = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string("a built-in shader does not compile: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Returns a program the caller owns, or 0 with `error` set by whichever stage failed; on failure
// no shader or program object is left behind.
GLuint link(const std::string& vs, const std::string& fs, std::string& error) {
  GLuint v = compile(GL_VERTEX_SHADER, vs, error);
  if (!v) return 0;
  GLuint f = compile(GL_FRAGMENT_SHADER, fs, error);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // The shaders are still attached, so this only marks them for deletion: GL frees them together
  // with the program. Doing it before the status check covers the failing path too.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error = std::string("a built-in shader does not link: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// Locations stay -1 for uniforms the linker dropped. The unlit program does not use uCameraPos or
// uAmbient, and GL silently ignores a glUniform call on -1, so drawFrame can set the same uniforms
// for both programs.
struct MeshProgram {
  GLuint id = 0;
  GLint viewProj = -1, draw = -1, hasTex = -1, cameraPos = -1, ambient = -1;
  void locate() {
    viewProj = glGetUniformLocation(id, "uViewProj");
    draw = glGetUniformLocation(id, "uDraw");
    hasTex = glGetUniformLocation(id, "uHasTex");
    cameraPos = glGetUniformLocation(id, "uCameraPos");
    ambient = glGetUniformLocation(id, "uAmbient");
    // Texture units never change: 0 the material's texture, 1 the draws, 2 the lights.
    glUseProgram(id);
    // glUniform writes to the program in use, which is why glUseProgram comes first. The values
    // are stored in the program, so once after linking is enough.
    glUniform1i(glGetUniformLocation(id, "uTex"), 0);
    glUniform1i(glGetUniformLocation(id, "uDraws"), 1);
    glUniform1i(glGetUniformLocation(id, "uLights"), 2);
    glUseProgram(0);
  }
};

struct GpuMesh {
  MeshPtr keep;  // holds the mesh so its address is never reused by another while cached
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei indexCount = 0;
};

struct GpuTexture {
  // Held for the same reason as GpuMesh::keep: the cache key is a raw address, which must not be
  // handed to a new texture while the entry exists.
  TexturePtr keep;
  GLuint id = 0;  // 0 = could not be decoded
};

// Seven tightly packed floats (28 bytes), uploaded as they are. The attribute pointers set in init
// depend on this order: position at byte 0, colour at byte 12.
struct LineVertex {
  float x, y, z, r, g, b, a;
};

/// One mesh draw of the frame, after culling.
struct DrawItem {
  // Points into the frame's draw list, as `lights` points into its light list, so an item is valid
  // only while drawFrame runs with that frame.
  const DrawRecord* record = nullptr;
  // Points into the mesh cache. unordered_map keeps element addresses through a rehash, so
  // uploading further meshes in the same frame does not invalidate it.
  const GpuMesh* mesh = nullptr;
  GLuint texture = 0;
  int program = 0;     // index into programs (0 lit, 1 unlit)
  bool blended = false;
  float viewDepth = 0;  // metres in front of the camera (transparent sort)
  Vector3 center;       // world bounds, for light choice
  float radius = 0;
  // Only the first lightCount entries are set; the rest are uninitialised.
  const LightRecord* lights[GlRenderer::kMaxLightsPerDraw];  // lit programs: the lights chosen
  int lightCount = 0;
};

// The little that replayPlainDraws needs to issue a draw again; the rest is looked up by the
// entry's position in the list.
struct PlainDraw {
  GLuint vao;
  GLsizei count;
};

bool containsAny(const std::string& s, std::initializer_list<const char*> parts) {
  for (const char* p : parts)
    if (s.find(p) != std::string::npos) return true;
  return false;
}
bool startsWithAny(const std::string& s, std::initializer_list<const char*> parts) {
  for (const char* p : parts)
    if (s.rfind(p, 0) == 0) return true;
  return false;
}

// Inverts the camera's rigid transform without a general matrix inverse: the rotation is inverted
// and the translation is the negated position turned by it. An unrotated camera at (0, 0, -10)
// gives a translation of (0, 0, 10), which puts the world origin 10 m in front of it.
Matrix4x4 viewMatrix(const CameraRecord& cam) {
  Quaternion inv = cam.rotation.inverse();
  Matrix4x4 r = Matrix4x4::trs(Vector3::zero(), inv, Vector3::one());
  Vector3 t = inv * (cam.position * -1.0f);
  r.at(0, 3) = t.x;
  r.at(1, 3) = t.y;
  r.at(2, 3) = t.z;
  return r;
}

// Perspective matrix with w = z, mapping depth to -1 at the near plane and 1 at the far plane.
// With n = 1 and f = 3 the depth terms are 2 and -3: z = 1 gives -1 / 1 = -1, and z = 3 gives 3 /
// 3 = 1.
Matrix4x4 projection(const CameraRecord& cam, float aspect) {
  // At 0 degrees the tangent would be zero and the scale infinite; at 180 the tangent blows up.
  float fov = std::clamp(cam.fieldOfView, 1e-3f, 179.0f);
  float ty = std::tan(fov * 0.5f * 3.14159265f / 180.0f);
  // Near is at least 0.0001 and far at least 0.001 beyond it, because the depth terms divide by f
  // - n.
  float n = std::max(cam.nearClipPlane, 1e-4f), f = std::max(cam.farClipPlane, n + 1e-3f);
  Matrix4x4 p;
  // Only five entries are written below; the others have to be zero.
  p.m.fill(0);
  p.at(0, 0) = 1.0f / (ty * aspect);
  p.at(1, 1) = 1.0f / ty;
  p.at(2, 2) = (f + n) / (f - n);  // camera space looks along +z
  p.at(2, 3) = -2.0f * f * n / (f - n);
  p.at(3, 2) = 1.0f;
  return p;
}

/// Inverse-transpose of the upper 3x3 (column-major out), up to scale: normals stay normal
/// under non-uniform scale. The shader normalises.
void normalMatrix(const Matrix4x4& m, float out[9]) {
  Vector3 c0{m.at(0, 0), m.at(1, 0), m.at(2, 0)}, c1{m.at(0, 1), m.at(1, 1), m.at(2, 1)},
      c2{m.at(0, 2), m.at(1, 2), m.at(2, 2)};
  // Cross products of the columns give the inverse-transpose multiplied by the determinant, with
  // no division, so a flattened axis cannot divide by zero. A scale of (2, 1, 1) yields the
  // diagonal (1, 2, 2), which is twice the true (0.5, 1, 1); the length is irrelevant after
  // normalising.
  Vector3 r0 = Vector3::cross(c1, c2), r1 = Vector3::cross(c2, c0), r2 = Vector3::cross(c0, c1);
  // This dot product is the determinant. A mirroring scale makes it negative and would turn the
  // normals inside out, so the sign is undone here.
  float sign = Vector3::dot(c0, r0) < 0 ? -1.0f : 1.0f;
  const Vector3 cols[3] = {r0 * sign, r1 * sign, r2 * sign};
  for (int c = 0; c < 3; ++c) {
    out[c * 3 + 0] = cols[c].x;
    out[c * 3 + 1] = cols[c].y;
    out[c * 3 + 2] = cols[c].z;
  }
}

}  // namespace

// Maps a shader name to a built-in program. `known` becomes false only when no rule matched, and
// the result is then Lit as a fallback.
BuiltinProgram builtinProgramFor(const std::string& name, bool& known) {
  static const char* const kLit[] = {"Standard", "Diffuse", "Specular", "Bumped Diffuse", "Mobile/Diffuse",
                                     "Mobile/Bumped Diffuse", "Mobile/Bumped Specular", "Legacy Shaders/Diffuse", ""};
  known = true;
  // Tested before the plain prefixes so that see-through names are caught first.
  // "Particles/Additive" comes out as Unlit and therefore loses its transparency in the return
  // value; classify restores it with a separate blended flag.
  if (containsAny(name, {"Transparent", "Alpha Blended", "Additive"}))
    return startsWithAny(name, {"Unlit/", "Particles/", "Mobile/Particles/"}) ? BuiltinProgram::Unlit
                                                                              : BuiltinProgram::Transparent;
  if (startsWithAny(name, {"Unlit/", "UI/", "Sprites/", "Skybox/", "Particles/", "Mobile/Unlit"}))
    return BuiltinProgram::Unlit;
  for (const char* l : kLit)
    if (name == l) return BuiltinProgram::Lit;
  known = false;
  return BuiltinProgram::Lit;
}

// Owns the GL objects, the caches and the per-frame scratch lists. Creating it makes no GL call,
// so the renderer can be constructed before a context exists.
struct GlRenderer::Impl {
  MeshProgram programs[2];  // lit (also transparent), unlit
  // Two sets, used on alternate frames, so filling this frame's never waits for the GL to
  // finish reading last frame's.
  struct FrameBuffers {
    // Each texture is a view of the buffer beside it, attached once in init; shaders read the
    // buffer only through that view.
    GLuint drawBuffer = 0, drawTexture = 0, lightBuffer = 0, lightTexture = 0;
    // Starts at 0 although init allocates a few bytes, so the first upload with data allocates
    // properly.
    size_t drawCapacity = 0, lightCapacity = 0;  // bytes
  } buffers[2];
  int bufferSet = 0;
  int maxDraws = 0;          // the draw buffer's texel limit / kDrawTexels
  std::vector<float> drawData, lightData;
  GLuint lineProgram = 0;
  GLint lineViewProj = -1;
  GLuint lineVao = 0, lineVbo = 0;
  size_t lineCapacity = 0;  // vertices the buffer holds

  // Entries stay until the renderer is destroyed, and each keeps its mesh alive; the same holds
  // for the texture cache below.
  std::unordered_map<const Mesh*, GpuMesh> meshes;
  std::unordered_map<const Texture*, GpuTexture> textures;
  std::unordered_map<std::string, std::pair<BuiltinProgram, bool>> shaderNames;  // name -> program, blended

  // per-frame lists (capacity kept)
  std::vector<DrawItem> items;
  std::vector<std::pair<std::uint64_t, std::uint32_t>> order;  // sort key, index into items
  std::vector<const LightRecord*> directional, local;
  std::vector<LineVertex> lineVerts;
  // Entry k belongs to the k-th draw in the packed draw data.
  std::vector<PlainDraw> plain;

  int width = 1, height = 1;
  Color defaultClear{0.10f, 0.10f, 0.12f, 1.0f};
  Matrix4x4 viewProj;
  // True only if the last drawFrame had a camera; viewProj must not be used otherwise.
  bool hasView = false;
  Vector3 cameraPos;

  // Needs the context that created these objects to be current once something has been uploaded.
  // Names that are still 0, as after a failed init, are skipped.
  ~Impl() {
    for (auto& [k, m] : meshes) {
      glDeleteVertexArrays(1, &m.vao);
      glDeleteBuffers(1, &m.vbo);
      glDeleteBuffers(1, &m.ebo);
    }
    for (auto& [k, t] : textures)
      if (t.id) glDeleteTextures(1, &t.id);
    for (auto& p : programs)
      if (p.id) glDeleteProgram(p.id);
    for (FrameBuffers& f : buffers) {
      for (GLuint b : {f.drawBuffer, f.lightBuffer})
        if (b) glDeleteBuffers(1, &b);
      for (GLuint t : {f.drawTexture, f.lightTexture})
        if (t) glDeleteTextures(1, &t);
    }
    if (lineProgram) glDeleteProgram(lineProgram);
    if (lineVao) glDeleteVertexArrays(1, &lineVao);
    if (lineVbo) glDeleteBuffers(1, &lineVbo);
  }

  // Uploads a mesh on first use and returns the cached copy afterwards. The arrays are read only
  // that once, so they should be final before the mesh is first drawn. A mesh without triangles is
  // cached too, with indexCount 0, and drawFrame skips it.
  const GpuMesh* gpuMesh(const MeshPtr& mesh) {
    auto it = meshes.find(mesh.get());
    if (it != meshes.end()) return &it->second;
    GpuMesh g;
    g.keep = mesh;
    std::vector<float> interleaved;
    const auto& v = mesh->vertices();
    const auto& n = mesh->normals();
    interleaved.reserve(v.size() * 6);
    for (size_t i = 0; i < v.size(); ++i) {
      // A vertex without a normal gets one pointing straight up, which keeps the interleaved
      // layout at six floats per vertex.
      Vector3 nn = i < n.size() ? n[i] : Vector3{0, 1, 0};
      interleaved.insert(interleaved.end(), {v[i].x, v[i].y, v[i].z, nn.x, nn.y, nn.z});
    }
    std::vector<GLuint> indices;
    indices.reserve(mesh->triangles().size());
    for (int t : mesh->triangles())
      if (t >= 0 && static_cast<size_t>(t) < v.size()) indices.push_back(static_cast<GLuint>(t));
    // Rounds down to whole triangles: 7 indices become 7 / 3 * 3 = 6.
    indices.resize(indices.size() / 3 * 3);
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)), interleaved.data(),
                 GL_STATIC_DRAW);
    glGenBuffers(1, &g.ebo);
    // The element buffer binding is stored in the bound vertex array, so this has to happen while
    // g.vao is bound, and the vertex array is unbound before other buffers are touched.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // Stride 24 bytes, position first and normal at byte 12. The call also records the currently
    // bound array buffer, which must be g.vbo here.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    g.indexCount = static_cast<GLsizei>(indices.size());
    return &meshes.emplace(mesh.get(), std::move(g)).first->second;
  }

  // Returns the GL name of a texture, decoding its file on first use. 0 stands for a null texture,
  // one without a path, or a failed decode, and makes the shader use plain white. Failures are
  // cached as well, so the file is not retried and the warning appears once per texture.
  GLuint gpuTexture(const TexturePtr& tex) {
    if (!tex) return 0;
    auto it = textures.find(tex.get());
    if (it != textures.end()) return it->second.id;
    GpuTexture g;
    g.keep = tex;
    if (!tex->path().empty()) {
      int w = 0, h = 0, n = 0;
      // Four channels are forced whatever the file holds. That matches GL_RGBA below and keeps
      // each row a multiple of 4 bytes, as GL's default unpack alignment expects.
      unsigned char* pixels = stbi_load(tex->path().c_str(), &w, &h, &n, 4);
      if (!pixels) {
        Log::warning("texture " + Log::quoted(tex->path()) + " cannot be decoded (" +
                     (stbi_failure_reason() ? stbi_failure_reason() : "unknown") + "): drawn without it");
      } else {
        glGenTextures(1, &g.id);
        glBindTexture(GL_TEXTURE_2D, g.id);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Texture coordinates are in metres and run far past 1 on large objects, so the picture
        // has to repeat.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        stbi_image_free(pixels);
      }
    }
    GLuint id = g.id;
    textures.emplace(tex.get(), std::move(g));
    return id;
  }

  // Caches the decision by name, so the string searches and the warning for an unknown shader
  // happen once per name.
  std::pair<BuiltinProgram, bool> classify(const std::string& shader) {
    auto it = shaderNames.find(shader);
    if (it != shaderNames.end()) return it->second;
    bool known = true;
    BuiltinProgram p = builtinProgramFor(shader, known);
    if (!known) Log::warning("shader " + Log::quoted(shader) + " has no desktop program: drawn with the lit one");
    // Blending is decided apart from the program: "Unlit/Transparent" uses the unlit program but
    // must still be drawn among the blended items.
    bool blended = p == BuiltinProgram::Transparent || containsAny(shader, {"Transparent", "Alpha Blended", "Additive"});
    return shaderNames.emplace(shader, std::make_pair(p, blended)).first->second;
  }

  // Grows to the larger of the need and double the old size: from 4096, a need of 5000 gives 8192
  // and a need of 10000 gives 10000. glBufferData discards the old contents, so this runs before
  // the vertices are written. The buffer name is unchanged, so lineVao stays valid.
  void ensureLineCapacity(size_t vertices) {
    if (vertices <= lineCapacity) return;
    lineCapacity = std::max(vertices, lineCapacity * 2);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(lineCapacity * sizeof(LineVertex)), nullptr, GL_STREAM_DRAW);
  }

  // Draws whatever is in lineVerts with the last view-projection. Blending and depth state are the
  // caller's business, as are clearing the list and unbinding the program afterwards.
  void drawLineVertices(GLenum mode) {
    if (lineVerts.empty()) return;
    glUseProgram(lineProgram);
    glUniformMatrix4fv(lineViewProj, 1, GL_FALSE, viewProj.m.data());
    glBindVertexArray(lineVao);
    ensureLineCapacity(lineVerts.size());
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(lineVerts.size() * sizeof(LineVertex)), lineVerts.data());
    glDrawArrays(mode, 0, static_cast<GLsizei>(lineVerts.size()));
    glBindVertexArray(0);
  }

  /// Fills a texture buffer, growing it (to twice the need) only when the data outgrows it.
  static void upload(GLuint buffer, size_t& capacity, const std::vector<float>& data) {
    const size_t bytes = data.size() * sizeof(float);
    glBindBuffer(GL_TEXTURE_BUFFER, buffer);
    if (bytes > capacity) {
      // 100 draws need 16000 bytes and so get 32000; the 4096 floor spares tiny scenes repeated
      // growth. New storage under the same buffer name is seen by the attached texture without
      // attaching it again.
      capacity = std::max<size_t>(bytes * 2, 4096);
      glBufferData(GL_TEXTURE_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    if (bytes) glBufferSubData(GL_TEXTURE_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data.data());
    glBindBuffer(GL_TEXTURE_BUFFER, 0);
  }

  void pushLineVertex(Vector3 p, const Color& c) { lineVerts.push_back({p.x, p.y, p.z, c.r, c.g, c.b, c.a}); }
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}
GlRenderer::~GlRenderer() = default;

// Requires a current GL context. Stops at the first program that fails to build, with the reason
// in `error`; what was created up to then is released by Impl's destructor.
bool GlRenderer::init(std::string& error) {
  Impl& s = *impl_;
  // GLSL wants #version ahead of everything else, so the shared fragment source leaves it out and
  // gets it here, together with the define that selects the lit branch.
  const std::string litFs = std::string("#version 330 core\n#define LIGHTING 1\n") + kMeshFragment;
  const std::string unlitFs = std::string("#version 330 core\n") + kMeshFragment;
  s.programs[0].id = link(kMeshVertex, litFs, error);
  if (!s.programs[0].id) return false;
  s.programs[1].id = link(kMeshVertex, unlitFs, error);
  if (!s.programs[1].id) return false;
  for (auto& p : s.programs) p.locate();
  for (auto& f : s.buffers) {
    for (auto [buffer, texture] : {std::pair{&f.drawBuffer, &f.drawTexture}, std::pair{&f.lightBuffer, &f.lightTexture}}) {
      glGenBuffers(1, buffer);
      glBindBuffer(GL_TEXTURE_BUFFER, *buffer);
      // 16 bytes is one RGBA32F texel, a placeholder until the first upload.
      glBufferData(GL_TEXTURE_BUFFER, 16, nullptr, GL_STREAM_DRAW);
      glGenTextures(1, texture);
      glBindTexture(GL_TEXTURE_BUFFER, *texture);
      glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, *buffer);
    }
  }
  glBindTexture(GL_TEXTURE_BUFFER, 0);
  glBindBuffer(GL_TEXTURE_BUFFER, 0);
  GLint texels = 0;
  glGetIntegerv(GL_MAX_TEXTURE_BUFFER_SIZE, &texels);
  // GL 3.3 guarantees at least 65536 texels, which makes 6553 draws. drawFrame drops what exceeds
  // the limit.
  s.maxDraws = std::max(1, texels / kDrawTexels);
  s.drawData.reserve(1024 * kDrawTexels * 4);
  s.lightData.reserve(256 * kLightTexels * 4);
  s.lineProgram = link(kLineVertex, kLineFragment, error);
  if (!s.lineProgram) return false;
  s.lineViewProj = glGetUniformLocation(s.lineProgram, "uViewProj");
  glGenVertexArrays(1, &s.lineVao);
  glBindVertexArray(s.lineVao);
  glGenBuffers(1, &s.lineVbo);
  glBindBuffer(GL_ARRAY_BUFFER, s.lineVbo);
  s.lineCapacity = 0;
  // Capacity is 0 at this point, so this always allocates room for 4096 vertices.
  s.ensureLineCapacity(4096);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex), reinterpret_cast<void*>(3 * sizeof(float)));
  glBindVertexArray(0);
  s.items.reserve(1024);
  s.order.reserve(1024);
  s.plain.reserve(1024);
  s.lineVerts.reserve(4096);
  s.directional.reserve(16);
  s.local.reserve(256);
  return true;
}

// Sizes below 1 are raised to 1, because drawFrame divides by the height for the aspect ratio. GL
// learns the new size at the next clear or draw.
void GlRenderer::setViewport(int width, int height) {
  impl_->width = std::max(1, width);
  impl_->height = std::max(1, height);
}

void GlRenderer::clear(Color color) {
  // Remembered so that drawFrame can clear to the same colour when there is no camera.
  impl_->defaultClear = color;
  glViewport(0, 0, impl_->width, impl_->height);
  glClearColor(color.r, color.g, color.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Renders a whole frame and resets the statistics. The order of steps matters: culling fills
// items, sorting fixes the draw order, and packing and drawing both walk that order so that index
// k means the same draw in each.
void GlRenderer::drawFrame(const RenderFrame& frame) {
  Impl& s = *impl_;
  stats_ = RenderStats{};
  glViewport(0, 0, s.width, s.height);
  if (!frame.camera.camera) {
    // With no camera there is no projection, so overlay lines and lastViewProjection are switched
    // off until a frame has one.
    s.hasView = false;
    glClearColor(s.defaultClear.r, s.defaultClear.g, s.defaultClear.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return;
  }
  const CameraRecord& cam = frame.camera;
  const Color bg = cam.camera->backgroundColor;
  glClearColor(bg.r, bg.g, bg.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  const float aspect = static_cast<float>(s.width) / static_cast<float>(s.height);
  const Matrix4x4 view = viewMatrix(cam);
  // Matrices apply right to left: world to camera first, then camera to clip space.
  s.viewProj = projection(cam, aspect) * view;
  s.hasView = true;
  s.cameraPos = cam.position;
  const Vector3 camForward = cam.rotation * Vector3::forward();

  // Frustum planes (a, b, c, d), inside when a x + b y + c z + d >= 0.
  float planes[6][4];
  for (int i = 0; i < 3; ++i)
    for (int sgn = 0; sgn < 2; ++sgn) {
      float* p = planes[i * 2 + sgn];
      // A point is visible when -w <= x <= w, and likewise for y and z, so each plane is the w row
      // plus or minus one other row. The planes are not normalised; the test below scales distance
      // and radius alike, so it makes no difference.
      for (int c = 0; c < 4; ++c) p[c] = s.viewProj.at(3, c) + (sgn ? -1.0f : 1.0f) * s.viewProj.at(i, c);
    }

  s.directional.clear();
  s.local.clear();
  // Stores pointers into frame.lights, not copies: packing later recovers a light's index by
  // subtracting the start of that array.
  for (const LightRecord& l : frame.lights) (l.type == LightType::Directional ? s.directional : s.local).push_back(&l);
  const bool noLights = frame.lights.empty();

  // Cull, classify, choose lights.
  s.items.clear();
  s.order.clear();
  const Mesh* lastMesh = nullptr;
  const GpuMesh* lastGpuMesh = nullptr;
  const Shader* lastShader = nullptr;
  std::pair<BuiltinProgram, bool> lastClass{BuiltinProgram::Lit, false};
  for (const DrawRecord& d : frame.draws) {
    // Line records are drawn separately after the meshes.
    if (d.kind == DrawKind::Line || !d.meshData) continue;
    const Bounds& b = d.meshData->bounds();
    const Matrix4x4& m = d.world;
    Vector3 c = m.multiplyPoint(b.center());
    Vector3 e = b.extents();
    // World-space half-size of the box around the transformed bounds, using absolute matrix
    // entries so that contributions never cancel. A 1 m cube turned 45 degrees about y gets 0.707
    // * 0.5 + 0.707 * 0.5 = 0.707 along x.
    Vector3 we{std::fabs(m.at(0, 0)) * e.x + std::fabs(m.at(0, 1)) * e.y + std::fabs(m.at(0, 2)) * e.z,
               std::fabs(m.at(1, 0)) * e.x + std::fabs(m.at(1, 1)) * e.y + std::fabs(m.at(1, 2)) * e.z,
               std::fabs(m.at(2, 0)) * e.x + std::fabs(m.at(2, 1)) * e.y + std::fabs(m.at(2, 2)) * e.z};
    bool inside = true;
    for (auto& p : planes) {
      float dist = p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3];
      // The box's reach towards this plane. It is rejected only when its centre lies further
      // outside than that, so a box crossing a plane is kept, and so is one near a corner that no
      // single plane excludes.
      float r = std::fabs(p[0]) * we.x + std::fabs(p[1]) * we.y + std::fabs(p[2]) * we.z;
      if (dist < -r) {
        inside = false;
        break;
      }
    }
    if (!inside) {
      ++stats_.culled;
      continue;
    }
    DrawItem it;
    it.record = &d;
    // Neighbouring records mostly share mesh and shader: one-entry caches skip the lookups.
    if (d.meshData.get() != lastMesh) {
      lastMesh = d.meshData.get();
      lastGpuMesh = s.gpuMesh(d.meshData);
    }
    it.mesh = lastGpuMesh;
    if (it.mesh->indexCount == 0) continue;
    const Material* mat = d.renderer ? d.renderer->drawnMaterial(0) : nullptr;
    const Shader* shader = mat ? mat->shader.get() : nullptr;
    // The shader pointer is only the key of the one-entry cache; the classification itself goes by
    // the record's shader name. Without a shader pointer there is no key, so the name is looked up
    // each time.
    if (!shader || shader != lastShader) {
      lastShader = shader;
      lastClass = s.classify(d.shader);
    }
    it.program = lastClass.first == BuiltinProgram::Unlit ? 1 : 0;
    // A colour with alpha below 0.999 makes even an opaque shader's draw blended.
    it.blended = lastClass.second || d.color.a < 0.999f;
    if (mat && mat->mainTexture) it.texture = s.gpuTexture(mat->mainTexture);
    it.center = c;
    // Half the diagonal of the world box, so the sphere encloses the whole box.
    it.radius = we.magnitude();
    it.viewDepth = Vector3::dot(c - cam.position, camForward);
    if (it.program == 0) {
      // Every directional light, then the nearest local lights in reach, by insertion into a
      // small fixed array.
      int nc = 0;
      for (const LightRecord* l : s.directional)
        if (nc < kMaxLightsPerDraw) it.lights[nc++] = l;
      const LightRecord* best[kMaxLightsPerDraw];
      float bestDist[kMaxLightsPerDraw];
      int nb = 0;
      // Directional lights are placed first and can use up all the slots, which leaves no room for
      // local ones.
      const int room = kMaxLightsPerDraw - nc;
      for (const LightRecord* l : s.local) {
        // In reach when the light's sphere touches the bounds' sphere; nearest by squared
        // distance (same order, no square root).
        const float dist = (l->position - c).sqrMagnitude();
        const float reach = l->range + it.radius;
        // With a range of 5 and a radius of 1 the reach is 6, so the light counts up to a squared
        // distance of 36.
        if (dist > reach * reach || room <= 0) continue;
        int at = nb;
        while (at > 0 && bestDist[at - 1] > dist) --at;
        if (at >= room) continue;
        // When the list is full the farthest entry is overwritten. With room for 2, squared
        // distances 4 and 9 and a new 6: at = 1 and last = 1, nothing moves, and 6 replaces 9.
        int last = std::min(nb, room - 1);
        for (int k = last; k > at; --k) best[k] = best[k - 1], bestDist[k] = bestDist[k - 1];
        best[at] = l;
        bestDist[at] = dist;
        nb = std::min(nb + 1, room);
      }
      for (int k = 0; k < nb; ++k) it.lights[nc++] = best[k];
      it.lightCount = nc;
    }

    // One sort key: opaque draws by program, texture and mesh (fewest state changes),
    // then the blended ones far to near.
    std::uint64_t key;
    if (it.blended) {
      std::uint32_t bits;
      std::memcpy(&bits, &it.viewDepth, sizeof bits);
      bits = (bits & 0x80000000u) ? ~bits : (bits | 0x80000000u);  // float order as integer order
      // Inverting the bits makes larger depths sort first: 2.0 becomes 0x3FFFFFFF and 1.0 becomes
      // 0x407FFFFF, so the item 2 m away is drawn before the one at 1 m. Bit 63 places blended
      // items after all opaque ones.
      key = (1ull << 63) | static_cast<std::uint64_t>(~bits);
    } else {
      // Program in bit 62, texture in bits 32 to 55, vertex array in the low 32. Cutting the
      // texture name to 24 bits can only affect grouping, since the draw loop compares full names.
      key = (static_cast<std::uint64_t>(it.program) << 62) | (static_cast<std::uint64_t>(it.texture & 0xffffffu) << 32) |
            (static_cast<std::uint64_t>(it.mesh->vao) & 0xffffffffu);
    }
    // Equal keys are ordered by this index, so ties keep the order in which the records came and
    // do not flicker between frames.
    s.order.push_back({key, static_cast<std::uint32_t>(s.items.size())});
    s.items.push_back(it);
  }
  std::sort(s.order.begin(), s.order.end());


  // The frame's lights, then every drawn item's data, in draw order, into the texture buffers.
  s.lightData.clear();
  auto putLight = [&](const LightRecord& l) {
    // These codes are what the fragment shader branches on: 0 cone, 1 directional, anything else a
    // point light.
    const float type = l.type == LightType::Spot ? 0.0f : (l.type == LightType::Directional ? 1.0f : 2.0f);
    const Vector3 fwd = l.direction.normalized();
    // The shader compares cosines, so the full angle is halved here: 60 degrees gives cos 30 =
    // 0.866.
    const float cosHalf = std::cos(std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f * 3.14159265f / 180.0f);
    s.lightData.insert(s.lightData.end(), {l.position.x, l.position.y, l.position.z, type, fwd.x, fwd.y, fwd.z, cosHalf,
                                           l.color.r * l.intensity, l.color.g * l.intensity, l.color.b * l.intensity, l.range});
  };
  // Written in the order of frame.lights and without filtering, because items refer to lights by
  // their position in that list.
  for (const LightRecord& l : frame.lights) putLight(l);
  if (noLights) {  // a soft light from above, so that an unlit scene is not black
    LightRecord sky;
    sky.type = LightType::Directional;
    sky.direction = Vector3{0.3f, -1.0f, 0.5f}.normalized();
    sky.intensity = 0.8f;
    putLight(sky);
  }
  if (s.order.size() > static_cast<size_t>(s.maxDraws)) {
    stats_.culled += static_cast<int>(s.order.size()) - s.maxDraws;  // beyond the buffer's reach
    // Cuts the tail of the sorted order, so blended items go first, starting with the nearest.
    s.order.resize(static_cast<size_t>(s.maxDraws));
  }
  s.drawData.resize(s.order.size() * kDrawTexels * 4);
  s.plain.clear();
  for (size_t k = 0; k < s.order.size(); ++k) {
    const DrawItem& it = s.items[s.order[k].second];
    const DrawRecord& d = *it.record;
    float* out = &s.drawData[k * kDrawTexels * 4];
    std::copy(d.world.m.begin(), d.world.m.end(), out);
    float nm[9];
    normalMatrix(d.world, nm);
    for (int c = 0; c < 3; ++c) {
      // Normal columns fill the xyz of texels 4 to 6. Their w is zeroed here, so the light count
      // has to be stored in out[19] after this loop.
      out[16 + c * 4] = nm[c * 3], out[17 + c * 4] = nm[c * 3 + 1], out[18 + c * 4] = nm[c * 3 + 2];
      out[19 + c * 4] = 0;
    }
    // Without scene lights a lit item uses one light, the substitute at index 0; unlit items use
    // none.
    const int lights = noLights ? (it.program == 0 ? 1 : 0) : it.lightCount;
    out[19] = static_cast<float>(lights);
    out[28] = d.color.r, out[29] = d.color.g, out[30] = d.color.b, out[31] = d.color.a;
    // Texels 8 and 9 hold eight indices, so kMaxLightsPerDraw must not exceed 8: the shader trusts
    // the count in out[19] and would read past the item's texels.
    for (int i = 0; i < 8; ++i)
      out[32 + i] = i < lights ? static_cast<float>(noLights ? 0 : it.lights[i] - frame.lights.data()) : 0.0f;
    s.plain.push_back({it.mesh->vao, it.mesh->indexCount});
  }
  s.bufferSet ^= 1;
  Impl::FrameBuffers& fb = s.buffers[s.bufferSet];
  s.upload(fb.drawBuffer, fb.drawCapacity, s.drawData);
  s.upload(fb.lightBuffer, fb.lightCapacity, s.lightData);
  // Units 1 and 2 match the samplers set in MeshProgram::locate. Unit 0 is made active again
  // because the draw loop binds material textures to it.
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_BUFFER, fb.drawTexture);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_BUFFER, fb.lightTexture);
  glActiveTexture(GL_TEXTURE0);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Both sides of each face are drawn; the lit shader turns the normal towards the camera.
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);

  int currentProgram = -1;
  // Texture 0 is a real value here, meaning none, so the start value has to be one that no item
  // uses; the first item then always sets uHasTex.
  GLuint currentTexture = ~0u;
  bool blending = false;
  for (size_t k = 0; k < s.order.size(); ++k) {
    const DrawItem& it = s.items[s.order[k].second];
    // Happens at most once, because the sort puts the blended items last. They are still tested
    // against opaque depth but do not write their own, so one see-through surface does not hide
    // another.
    if (it.blended && !blending) {
      blending = true;
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
    }
    const MeshProgram& p = s.programs[it.program];
    if (it.program != currentProgram) {
      currentProgram = it.program;
      ++stats_.programSwitches;
      glUseProgram(p.id);
      glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, s.viewProj.m.data());
      glUniform3f(p.cameraPos, cam.position.x, cam.position.y, cam.position.z);
      glUniform3f(p.ambient, 0.35f, 0.35f, 0.38f);
      // uHasTex is stored per program, so after a switch it has to be sent again even if the
      // texture is unchanged.
      currentTexture = ~0u;
    }
    if (it.texture != currentTexture) {
      currentTexture = it.texture;
      ++stats_.textureSwitches;
      glBindTexture(GL_TEXTURE_2D, it.texture);
      glUniform1i(p.hasTex, it.texture ? 1 : 0);
    }
    // Selects the k-th block of packed data; this loop must walk the same order as the packing
    // loop.
    glUniform1i(p.draw, static_cast<GLint>(k));
    glBindVertexArray(it.mesh->vao);
    glDrawElements(GL_TRIANGLES, it.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats_.drawn;
  }
  glBindVertexArray(0);

  // Line renderers as camera-facing ribbons, then debug lines.
  s.lineVerts.clear();
  for (const DrawRecord& d : frame.draws) {
    if (d.kind != DrawKind::Line) continue;
    ++stats_.lines;
    const float half = std::max(d.width, 0.002f) * 0.5f;
    // N points make N - 1 segments. Writing it as i + 1 < size avoids the unsigned wrap that size
    // - 1 would give on an empty list.
    for (size_t i = 0; i + 1 < d.points.size(); ++i) {
      Vector3 a = d.points[i], b = d.points[i + 1];
      // Perpendicular to both the segment and the direction to the camera, which turns the flat
      // side of the ribbon towards the viewer.
      Vector3 side = Vector3::cross(b - a, cam.position - (a + b) * 0.5f).normalized() * half;
      // A segment of no length, or one aimed straight at the camera, has no sideways direction. A
      // valid one has a half-width of at least 0.001, so its square of 0.000001 is well above this
      // threshold.
      if (side.sqrMagnitude() < 1e-12f) continue;
      s.pushLineVertex(a - side, d.color), s.pushLineVertex(a + side, d.color), s.pushLineVertex(b + side, d.color);
      s.pushLineVertex(a - side, d.color), s.pushLineVertex(b + side, d.color), s.pushLineVertex(b - side, d.color);
    }
  }
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Ribbons and debug lines are hidden by solid objects in front of them but leave the depth
  // buffer as it is.
  glDepthMask(GL_FALSE);
  s.drawLineVertices(GL_TRIANGLES);
  s.lineVerts.clear();
  for (const DebugLine& l : frame.debugLines) s.pushLineVertex(l.from, l.color), s.pushLineVertex(l.to, l.color);
  s.drawLineVertices(GL_LINES);
  // glClear obeys the depth mask, so leaving it off would keep this frame's depth through the next
  // clear.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glUseProgram(0);
}

// Draws lines over the finished scene with the camera of the last drawFrame; does nothing if that
// frame had none.
void GlRenderer::drawOverlayLines(const std::vector<OverlayLine>& lines) {
  Impl& s = *impl_;
  if (!s.hasView || lines.empty()) return;
  s.lineVerts.clear();
  for (const OverlayLine& l : lines) s.pushLineVertex(l.from, l.color), s.pushLineVertex(l.to, l.color);
  glViewport(0, 0, s.width, s.height);
  // Lines show through walls. The test stays off afterwards; drawFrame enables it again for
  // itself.
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  s.drawLineVertices(GL_LINES);
  glDisable(GL_BLEND);
  glUseProgram(0);
}

void GlRenderer::replayPlainDraws() {
  // The same draw calls in the same GL state (program, this frame's draw buffer), without the
  // culling, sorting, light choice, packing and state tracking of drawFrame.
  Impl& s = *impl_;
  // Relies on drawFrame having left the draw and light textures bound to units 1 and 2. Everything
  // goes through the lit program here, including items that were drawn unlit.
  const MeshProgram& p = s.programs[0];
  glUseProgram(p.id);
  glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, s.viewProj.m.data());
  for (size_t k = 0; k < s.plain.size(); ++k) {
    glUniform1i(p.draw, static_cast<GLint>(k));
    glBindVertexArray(s.plain[k].vao);
    glDrawElements(GL_TRIANGLES, s.plain[k].count, GL_UNSIGNED_INT, nullptr);
  }
  glBindVertexArray(0);
  glUseProgram(0);
}

// Blocks until the GL has completed all commands issued so far.
void GlRenderer::finish() { glFinish(); }

// Copies the matrix in its stored element order. `out` is left untouched when the result is false.
bool GlRenderer::lastViewProjection(float out[16]) const {
  if (!impl_->hasView) return false;
  std::copy(impl_->viewProj.m.begin(), impl_->viewProj.m.end(), out);
  return true;
}

}  // namespace engine

/*
 * Walks either the world's active objects or one subtree and offers their components to the
 * registered sources, which append to one shared output. The source list is process-wide and has
 * no lock. A source must be registered before a collection to take part in it.
 */
#include "platform/navigation/NavSceneGeometry.h"

#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/navigation/NavMeshArea.h"

namespace engine {
namespace {

struct Registry {
  int next = 1;
  std::vector<std::pair<int, NavGeometrySource>> sources;
};

Registry& registry() {
  static Registry r;
  return r;
}

// Sources are asked in registration order and the first to return true ends the search for that
// component. A source must not register or unregister sources during its call, as this loop is
// iterating their vector.
void collectObject(GameObject& obj, LayerMask layers, NavGeometry& out) {
  if (!layers.contains(obj.layer())) return;
  const NavArea area = navAreaOf(obj);
  for (Component* c : obj.getComponents<Component>())
    for (auto& [handle, source] : registry().sources)
      if (source(*c, area, out)) break;
}

void collectTree(GameObject& obj, LayerMask layers, NavGeometry& out) {
  // An inactive object prunes its whole subtree, whereas a layer mismatch in collectObject drops
  // just that object and its children are still visited.
  if (!obj.activeInHierarchy()) return;
  collectObject(obj, layers, out);
  for (Transform* child : obj.transform().children()) collectTree(child->gameObject(), layers, out);
}

}  // namespace

int registerNavGeometrySource(NavGeometrySource source) {
  Registry& r = registry();
  r.sources.emplace_back(r.next, std::move(source));
  // Handles count up from 1 and are not reused after removal.
  return r.next++;
}

void unregisterNavGeometrySource(int handle) {
  auto& s = registry().sources;
  for (auto it = s.begin(); it != s.end(); ++it)
    if (it->first == handle) {
      s.erase(it);
      return;
    }
}

NavGeometry collectSceneGeometry(const World& world, LayerMask layers, const std::function<bool(GameObject&)>& skip) {
  NavGeometry out;
  for (GameObject* obj : world.activeObjects())
    if (!skip || !skip(*obj)) collectObject(*obj, layers, out);
  return out;
}

NavGeometry collectGeometryUnder(GameObject& root, LayerMask layers) {
  NavGeometry out;
  collectTree(root, layers, out);
  return out;
}

NavPlacement placementOf(const GameObject& object) {
  const Transform& t = object.transform();
  return {t.position(), t.rotation(), t.lossyScale()};
}

}  // namespace engine

#pragma once
// Gathers a scene's static level geometry for a navigation bake.
//
// A component counts when one of the registered geometry sources recognises it as static
// collision geometry (a collider that is no trigger, enabled, on an active object whose
// hierarchy carries no rigid body, character controller or navigation agent). Each source knows
// one collider kind; the physics layer's colliders are wired in NavColliderSources.cpp, so this
// layer does not depend on how the physics components are written, and tests may add sources
// of their own.
// The area of an object's geometry is that of the nearest NavMeshArea on it or above it
// (Walkable without one).
// No engine moments, messages or routines.
#include <cstdint>
#include <functional>

#include "platform/math/LayerMask.h"
#include "platform/navigation/NavGeometry.h"

namespace engine {

class Component;
class GameObject;
class World;

/// Appends `component`'s static geometry in world space with `area`; false when the component
/// is not static level geometry (the next source is asked then).
using NavGeometrySource = std::function<bool(const Component& component, NavArea area, NavGeometry& out)>;

/// Adds a source for every later collection; returns its handle for removal.
int registerNavGeometrySource(NavGeometrySource source);
void unregisterNavGeometrySource(int handle);

/// Geometry of every active object of the world on a layer in `layers`, leaving out the
/// objects for which `skip` (when given) returns true.
NavGeometry collectSceneGeometry(const World& world, LayerMask layers = LayerMask::everything(),
                                 const std::function<bool(GameObject&)>& skip = {});
/// Geometry of `root` and the active objects below it on a layer in `layers`.
NavGeometry collectGeometryUnder(GameObject& root, LayerMask layers = LayerMask::everything());

class Collider;
/// The bake rule for one physics collider: enabled on an active object, no trigger, no rigid
/// body on or above it, no character controller or navigation agent on or above it.
bool isStaticLevelCollider(const Collider& collider);

/// The world placement of an object (its transform's position, rotation and lossy scale).
NavPlacement placementOf(const GameObject& object);

}  // namespace engine

#pragma once
// NavMeshSurface: bakes navigation over the static colliders of its object and the objects
// below it, on request and synchronously, for levels assembled at run time (pieces placed,
// then BuildNavMesh(), then agents created). Its geometry joins the world's one navigation
// mesh (see NavigationSystem.h); agents already walking are moved onto the new mesh.
// Its agent settings also size the scene's bake when a scene loads.
//
// Engine moments: onDisable takes its geometry out of the world's mesh (re-baked at once,
// except while a scene loads or the application quits). Messages: none. Routines: none.
#include "platform/core/Component.h"
#include "platform/math/LayerMask.h"
#include "platform/navigation/NavTypes.h"

namespace engine {

class NavMeshSurface : public Component {
 public:
  float agentRadius = 0.5f;    ///< m; default 0.5
  float agentHeight = 2.0f;    ///< m; default 2
  float agentMaxClimb = 0.4f;  ///< m, highest step; default 0.4
  float agentMaxSlope = 45.0f; ///< degrees; default 45
  LayerMask layerMask = LayerMask::everything();  ///< colliders on these layers count; default all

  /// Collects the geometry under this object and bakes the world's mesh now. False when the
  /// bake failed (the error is logged and the previous mesh stays).
  bool BuildNavMesh();

  NavBuildSettings buildSettings() const;

  void onDisable() override;
};

}  // namespace engine

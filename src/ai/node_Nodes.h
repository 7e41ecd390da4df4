#pragma once
// The scene side of node wander: the node manager that lists the level's navigation nodes, the
// nodes themselves (with the group name an agent may be restricted to), and a marker shape that
// level designers put on any object to see it in the editor.
//
// node_NodeManager (on the object tagged "GameController"): engine moment wake — with
//   `nodesAreChildren`, appends its object's direct children, in hierarchy order, after the
//   nodes set in the scene. node_AIMovement reads `nodes` when it starts.
// node_Node, node_Gizmo: markers for an editor view (a sphere of myRadius / gizmoSize, or a
//   cube of edge gizmoSize, in their colour); nothing is drawn in play, so they use no engine
//   moment.
// No messages, routines or invocations.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/math/Color.h"

class node_NodeManager : public engine::Component {
 public:
  bool nodesAreChildren = false;                      // collect the direct children on wake
  std::vector<engine::Ref<engine::GameObject>> nodes;  // the level's nodes, in order

  void awake() override;
};

class node_Node : public engine::Component {
 public:
  engine::Color myColor{1, 0, 0, 1};  // editor marker colour; default red
  float myRadius = 0.5f;              // m, editor marker sphere radius
  std::string nodeGroup;              // matched exactly against an agent's nodeGroupName
};

enum class GizmoShape : int { Sphere = 0, Cube = 1 };

class node_Gizmo : public engine::Component {
 public:
  GizmoShape gizmoShape = GizmoShape::Sphere;
  engine::Color gizmoColor{1, 0, 0, 1};  // default red
  float gizmoSize = 1;                   // m, sphere radius or cube edge
};

HALVIK_ENUM(GizmoShape, {{"Sphere", GizmoShape::Sphere}, {"Cube", GizmoShape::Cube}})

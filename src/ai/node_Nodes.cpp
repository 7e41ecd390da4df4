/*
 * Fills the manager's node list on wake when asked to, and registers the fields of manager, node
 * and marker by name.
 */
#include "ai/node_Nodes.h"

void node_NodeManager::awake() {
  if (!nodesAreChildren) return;
  // Nothing checks for duplicates: a child the scene already listed appears twice.
  for (engine::Transform* child : transform().children()) nodes.emplace_back(&child->gameObject());
}

HALVIK_COMPONENT(node_NodeManager) {
  type.field("nodesAreChildren", &node_NodeManager::nodesAreChildren);
  type.field("nodes", &node_NodeManager::nodes);
}

HALVIK_COMPONENT(node_Node) {
  type.field("myColor", &node_Node::myColor);
  type.field("myRadius", &node_Node::myRadius);
  type.field("nodeGroup", &node_Node::nodeGroup);
}

HALVIK_COMPONENT(node_Gizmo) {
  type.field("gizmoShape", &node_Gizmo::gizmoShape);
  type.field("gizmoColor", &node_Gizmo::gizmoColor);
  type.field("gizmoSize", &node_Gizmo::gizmoSize);
}

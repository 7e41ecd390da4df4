/*
 * Wraps raw object and component pointers and references in Ref handles before storing them as
 * values.
 */
#include "platform/core/Value.h"

#include "platform/core/GameObject.h"

namespace engine {

Value::Value(GameObject* v) : v_(Ref<GameObject>(v)) {}
Value::Value(GameObject& v) : v_(Ref<GameObject>(&v)) {}
Value::Value(Component* v) : v_(Ref<Component>(v)) {}
Value::Value(Component& v) : v_(Ref<Component>(&v)) {}

}  // namespace engine

/*
 * Ties a component to its object and world: enabling, routines and timed calls all pass through
 * the owner to shared lists and tasks in World. Named calls first look the name up in the
 * component's type info, so most calls here need the component to be attached, which sets both
 * owner and type.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/services/Log.h"

namespace engine {

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }

// The flag is stored even on a template or before waking, but the world hears of it only once the
// component has awoken. Enabling under an inactive object therefore passes false.
void Component::setEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  if (!owner_ || owner_->isTemplate_ || !awoken_) return;
  owner_->world_->setActiveAndEnabled(*this, e && owner_->activeInHierarchy_);
}

RoutineHandle Component::startRoutine(Routine r) { return world().startTask(*this, std::move(r), {}); }

RoutineHandle Component::startRoutine(std::string_view name, const Value& arg) {
  const RoutineOpInfo* info = type_->findRoutine(name);
  if (!info) {
    Log::error("Coroutine '" + std::string(name) + "' couldn't be started: " +
               (type_->name.empty() ? std::string("this component") : type_->name) + " has no such routine");
    return {};
  }
  Routine r;
  std::string err;
  if (!info->make(*this, arg, r, err)) {
    Log::error(err);
    return {};
  }
  // The name is stored with the task so that stopRoutine(name) can match it; the overload above
  // leaves it empty.
  return world().startTask(*this, std::move(r), std::string(name));
}

void Component::stopRoutine(RoutineHandle& h) {
  // Only this component's own routines: a handle copied into a clone names the original's.
  if (auto t = h.task_.lock(); t && t->owner == this) world().stopTask(*t);
  h = {};
}

void Component::stopRoutine(std::string_view name) { world().stopTasksOf(*this, name); }
void Component::stopAllRoutines() { world().stopTasksOf(*this); }

void Component::invoke(std::string_view op, float delay) {
  World& w = world();
  // The due time is absolute: at time 10 a delay of 2 gives 12. A period of 0 marks a single call.
  w.invocations_.push_back({this, Ref<Component>(this), std::string(op), w.time_.time + delay, 0.0f,
                            w.time_.frameCount});
}

void Component::invokeRepeating(std::string_view op, float delay, float period) {
  World& w = world();
  w.invocations_.push_back({this, Ref<Component>(this), std::string(op), w.time_.time + delay,
                            period > 0 ? period : 0.0f, w.time_.frameCount});
  // A non-positive period would call every frame forever; treat it as a single call like the
  // engine's editor warns about.
}

void Component::cancelInvoke() {
  for (auto& i : world().invocations_)
    if (i.owner == this) i.cancelled = true;
}

void Component::cancelInvoke(std::string_view op) {
  for (auto& i : world().invocations_)
    if (i.owner == this && i.op == op) i.cancelled = true;
}

bool Component::isInvoking(std::string_view op) const {
  for (auto& i : world().invocations_)
    if (i.owner == this && !i.cancelled && i.op == op) return true;
  return false;
}

// False means either no such operation or a failed call; only the failure is logged.
bool Component::callOperation(std::string_view op, const Value& arg) {
  const OpInfo* info = type_->findOp(op);
  if (!info) return false;
  std::string err;
  LogSpeaker who(owner_->name());
  if (!info->call(*this, arg, err)) {
    Log::error(err);
    return false;
  }
  return true;
}

}  // namespace engine

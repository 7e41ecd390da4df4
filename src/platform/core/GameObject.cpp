/*
 * Keeps an object's active state in step with its ancestors and delivers named messages to its
 * components. A change of active flag or parent runs refreshActive down the subtree, which has the
 * world wake, enable or disable components. Messages start only from an object active in the
 * hierarchy and reach components through deliver.
 */
#include "platform/core/GameObject.h"

#include "platform/core/World.h"
#include "platform/services/Log.h"

namespace engine {

GameObject::GameObject(World& w, std::string name) : world_(&w), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

// Layers run from 0 to 31; a value outside, such as 32, becomes 0.
void GameObject::setLayer(int l) { layer_ = (l >= 0 && l < 32) ? l : 0; }

Component& GameObject::attach(std::unique_ptr<Component> c, const TypeInfo& type) {
  Component& ref = *c;
  // Owner and type must be set before registering or waking, since hooks may use both.
  ref.owner_ = this;
  ref.type_ = &type;
  components_.push_back(std::move(c));
  if (isTemplate_) return ref;
  world_->registerComponent(ref);
  if (activeInHierarchy_ && awoken_) world_->wakeComponent(ref);
  return ref;
}

Component& GameObject::addComponent(const TypeInfo& type) {
  return attach(std::unique_ptr<Component>(type.create()), type);
}

void GameObject::setActive(bool a) {
  if (activeSelf_ == a) return;
  activeSelf_ = a;
  refreshActive(true);
}

// Works from the top down, because each child reads its parent's fresh activeInHierarchy_.
// Switching a parent off makes its children inactive but keeps their activeSelf_, so switching it
// on again restores just those that were on. With wakeAllowed false the flags change on activation
// but no component is woken or enabled.
void GameObject::refreshActive(bool wakeAllowed) {
  bool parentActive = !transform_.parent() || transform_.parent()->gameObject().activeInHierarchy_;
  bool now = !isTemplate_ && activeSelf_ && parentActive;
  if (now != activeInHierarchy_) {
    activeInHierarchy_ = now;
    if (now) {
      if (wakeAllowed && awoken_) {
        // Indexed loop with the size read each time, because a hook may add a component and
        // reallocate the vector.
        for (size_t i = 0; i < components_.size(); ++i) {
          Component& c = *components_[i];
          if (!c.awoken_)
            world_->wakeComponent(c);
          else if (c.enabled_)
            world_->setActiveAndEnabled(c, true);
        }
      }
    } else {
      for (size_t i = 0; i < components_.size(); ++i) {
        Component& c = *components_[i];
        world_->setActiveAndEnabled(c, false);
        // Routines end on deactivation, and reactivating does not restart them here.
        world_->stopTasksOf(c);
      }
    }
  }
  for (size_t i = 0; i < transform_.children().size(); ++i)
    transform_.children()[i]->gameObject().refreshActive(wakeAllowed);
}

void GameObject::onParentChanged() {
  Transform* p = transform_.parent();
  if (p && p->gameObject().isTemplate_ && !isTemplate_) {
    // Joining a template: this subtree becomes part of the prototype and never runs.
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
      GameObject* g = stack.back();
      stack.pop_back();
      g->isTemplate_ = true;
      g->activeInHierarchy_ = false;
      for (auto& c : g->components_) world_->unregisterComponent(*c);
      for (Transform* ch : g->transform_.children()) stack.push_back(&ch->gameObject());
    }
    return;
  }
  refreshActive(true);
}

bool GameObject::deliver(std::string_view name, const Value& arg) {
  bool answered = false;
  for (size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    const OpInfo* op = c.type_->findOp(name);
    if (!op) continue;
    // Having the operation counts as an answer even if the call then fails, so a failure is logged
    // once and not also as a missing receiver.
    answered = true;
    std::string err;
    LogSpeaker who(name_);
    if (!op->call(c, arg, err)) Log::error(err + " (message sent to \"" + name_ + "\")");
  }
  return answered;
}

static void reportNoReceiver(std::string_view msg, const std::string& obj) {
  Log::error("SendMessage " + std::string(msg) + " has no receiver! (object \"" + obj + "\")");
}

bool GameObject::sendMessage(std::string_view name, const Value& arg, bool requireReceiver) {
  // An inactive object counts as unanswered, so requireReceiver logs an error for it too.
  bool answered = activeInHierarchy_ && deliver(name, arg);
  if (!answered && requireReceiver) reportNoReceiver(name, name_);
  return answered;
}

bool GameObject::sendMessageUpwards(std::string_view name, const Value& arg, bool requireReceiver) {
  bool answered = false;
  // Ancestors need no check of their own, as an object is active in the hierarchy only when its
  // parents are. The |= keeps going after the first answer.
  if (activeInHierarchy_)
    for (Transform* t = &transform_; t; t = t->parent()) answered |= t->gameObject().deliver(name, arg);
  if (!answered && requireReceiver) reportNoReceiver(name, name_);
  return answered;
}

bool GameObject::broadcastMessage(std::string_view name, const Value& arg, bool requireReceiver) {
  bool answered = false;
  if (activeInHierarchy_) {
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
      GameObject* g = stack.back();
      stack.pop_back();
      // Tested when popped, so an object switched off by an earlier receiver is skipped along with
      // its subtree.
      if (!g->activeInHierarchy_) continue;
      answered |= g->deliver(name, arg);
      auto& ch = g->transform_.children();
      // Pushed in reverse so the first child is popped first: with children A and B, A and its
      // descendants get the message before B.
      for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
  }
  if (!answered && requireReceiver) reportNoReceiver(name, name_);
  return answered;
}

}  // namespace engine

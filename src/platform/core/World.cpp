/*
 * Owns the game objects and advances them: step() runs one frame in a fixed order, from time and
 * physics through input, updates, routines and drawing to destruction. Hooks are called from
 * per-hook lists whose entries are nulled on removal and squeezed out late in the frame, so a pass
 * can go on while components come and go. destroy() only queues, and flushDestructions() runs the
 * destroy hooks and then frees the dead objects together. Changes of component activity go through
 * setActiveAndEnabled(), which queues start() and informs the systems.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/backend/Backend.h"
#include "platform/input/Input.h"
#include "platform/services/Application.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Gui.h"

namespace engine {

namespace {
// Game time is a double sum of float steps; deadlines within this of "now" count as reached.
constexpr double kTimeEpsilon = 1e-5;
}  // namespace

// ---- routines -------------------------------------------------------------------------------

void detail::RoutineTask::suspend(WaitKind k, std::coroutine_handle<> h, double seconds) {
  kind = k;
  resumeAt = h;
  wakeTime = world->time_.time + seconds;
  // Physics waits are counted in physics steps and the others in frames, because one frame can
  // hold no physics step or several. resumeTasks() compares against the same counter.
  suspendFrame = k == WaitKind::PhysicsStep ? world->physicsStepCount_ : world->time_.frameCount;
}

void Routine::promise_type::unhandled_exception() {
  // Nothing throws across components: a failing routine ends with an error line.
  try {
    // Rethrows the exception in flight so the handlers below can sort it by type.
    throw;
  } catch (const std::exception& e) {
    Log::error(std::string("A routine ended with an exception: ") + e.what());
  } catch (...) {
    Log::error("A routine ended with an unknown exception");
  }
}

// The routine runs at once up to its first wait, so it may already be finished when the handle is
// returned. An empty routine or an inactive owner gives an empty handle.
RoutineHandle World::startTask(Component& owner, Routine r, std::string name) {
  auto h = r.release();
  if (!h) return {};
  if (!owner.gameObject().activeInHierarchy()) {
    Log::error("Coroutine couldn't be started because the game object '" + owner.gameObject().name() +
               "' is inactive!");
    // release() gave up ownership, so the coroutine frame has to be destroyed here.
    h.destroy();
    return {};
  }
  auto task = std::make_shared<detail::RoutineTask>();
  task->top = h;
  task->owner = &owner;
  task->world = this;
  task->id = nextTaskId_++;
  task->name = std::move(name);
  // Set before the first resume, since the body may reach a wait during it.
  h.promise().task = task.get();
  tasks_.push_back(task);
  // Passes the local pointer rather than the element of tasks_, because the routine may start
  // others and reallocate the vector.
  resumeTask(task);
  return RoutineHandle(task);
}

void World::resumeTask(const std::shared_ptr<detail::RoutineTask>& t) {
  if (t->finished || t->stopped || !t->top) return;
  std::coroutine_handle<> h = t->resumeAt ? t->resumeAt : t->top;
  // Cleared before resuming: the next wait stores its own values during resume(), and clearing
  // afterwards would lose them.
  t->resumeAt = {};
  t->kind = WaitKind::None;
  // While this is set, stopTask() only marks the task, as a coroutine frame must not be destroyed
  // while it executes.
  t->running = true;
  {
    LogSpeaker who(t->owner->gameObject().name());
    h.resume();
  }
  t->running = false;
  if (t->top.done()) {
    t->finished = true;
    t->top.destroy();
    t->top = {};
  } else if (t->stopped) {
    // The routine was stopped while it ran, so its frame is destroyed now that it is suspended.
    t->top.destroy();
    t->top = {};
  }
}

// Stopping twice, or stopping a finished routine, does nothing. A suspended routine loses its
// frame at once, which also runs the destructors of its locals.
void World::stopTask(detail::RoutineTask& t) {
  if (t.finished || t.stopped) return;
  t.stopped = true;
  if (!t.running && t.top) {
    t.top.destroy();
    t.top = {};
  }
}

// An empty name matches every routine of the component.
void World::stopTasksOf(Component& c, std::string_view name) {
  for (size_t i = 0; i < tasks_.size(); ++i) {
    auto& t = *tasks_[i];
    if (t.owner == &c && (name.empty() || t.name == name)) stopTask(t);
  }
}

void World::resumeTasks(WaitKind kind) {
  // Collect first: a routine that waits again during this pass resumes in a later one.
  std::vector<std::shared_ptr<detail::RoutineTask>> due;
  for (auto& t : tasks_) {
    if (t->finished || t->stopped || t->running) continue;
    bool ready = false;
    if (kind == WaitKind::PhysicsStep) {
      // A routine that starts waiting in fixedUpdate while the count is 4 resumes in the same
      // step, after the count becomes 5. One that waits again during this pass stores 5 and needs
      // the next step.
      ready = t->kind == WaitKind::PhysicsStep && physicsStepCount_ > t->suspendFrame;
    } else if (kind == WaitKind::EndOfFrame) {
      ready = t->kind == WaitKind::EndOfFrame;
    } else {  // the routine step: next-frame and seconds waits, in start order
      if (t->kind == WaitKind::NextFrame) ready = time_.frameCount > t->suspendFrame;
      // Even a wait of zero seconds lasts until a later frame. A wait of 0.5 begun at time 2.0
      // ends in the first later frame whose time is at least 2.5, less the epsilon.
      if (t->kind == WaitKind::Seconds)
        ready = time_.frameCount > t->suspendFrame && time_.time + kTimeEpsilon >= t->wakeTime;
    }
    if (ready) due.push_back(t);
  }
  for (auto& t : due) {
    WaitKind k = t->kind;
    if (k == WaitKind::None) continue;
    // A routine stopped by an earlier one in this pass is still in the list; resumeTask() turns it
    // away, and the shared pointer keeps its record valid.
    resumeTask(t);
  }
}

// Running tasks are kept even when stopped, because resumeTask() still has to destroy their
// frames.
void World::compactTasks() {
  tasks_.erase(std::remove_if(tasks_.begin(), tasks_.end(),
                              [](const auto& t) { return (t->finished || t->stopped) && !t->running; }),
               tasks_.end());
}

void World::runInvocations() {
  // The count is fixed up front, so invocations added by a call are first looked at in the next
  // frame.
  size_t n = invocations_.size();
  for (size_t i = 0; i < n; ++i) {
    Invocation& inv = invocations_[i];
    if (inv.cancelled) continue;
    if (!inv.ref) {
      inv.cancelled = true;
      continue;
    }
    // An invocation does not fire in the frame that scheduled it, even with no delay.
    if (time_.frameCount <= inv.scheduledFrame || time_.time + kTimeEpsilon < inv.due) continue;
    Component* c = inv.owner;
    // Copied because the call below may reallocate the vector that holds the entry.
    std::string op = inv.op;
    if (inv.period > 0) {
      // Stepping from the old due time keeps the rhythm when a frame is slightly late: due 1.0
      // with period 0.1 at time 1.02 gives 1.1. At time 1.5 the result 1.1 is already past, so the
      // next call is set to 1.6 and the missed ones are dropped.
      inv.due += inv.period;
      // Frame granularity: at most one call per frame; a long frame does not queue a burst.
      if (inv.due + kTimeEpsilon < time_.time) inv.due = time_.time + inv.period;
    } else {
      // A single call is used up before it is made, and the entry is erased after the loop so that
      // indices hold.
      inv.cancelled = true;
    }
    // The timer has already moved on, so a call that falls due while the owner is inactive is
    // lost, not postponed.
    if (!c->gameObject().activeInHierarchy()) continue;
    if (!c->type_->findOp(op)) {
      Log::error("Trying to Invoke method: " + (c->type_->name.empty() ? std::string("component") : c->type_->name) +
                 "." + op + " couldn't be called.");
      continue;
    }
    c->callOperation(op);  // may add invocations: `invocations_` can reallocate, `inv` is not used after
  }
  invocations_.erase(std::remove_if(invocations_.begin(), invocations_.end(),
                                    [](const Invocation& i) { return i.cancelled; }),
                     invocations_.end());
}

// ---- construction -----------------------------------------------------------------------------

World::World(WorldOptions options) : options_(std::move(options)), scenes_(*this) {
  Random::seed(options_.seed);
  settings_ = options_.dataDir.empty() ? SettingsStore::inMemory() : SettingsStore::open(options_.dataDir);
  input_ = std::make_unique<Input>();
  gui_ = std::make_unique<Gui>();
  app_ = std::make_unique<Application>();
  app_->setHeadless(options_.headless);
  // Stands in until setBackend() replaces it, so step() can use backend_ without a null check.
  backend_ = std::make_unique<HeadlessBackend>();
  if (Log::claimClock(this)) Log::setGameTime(this, 0);
}

World::~World() {
  // Quit hooks run first, while the objects are still whole; if quitNow() was called earlier this
  // does nothing.
  quitNow();
  // Everything goes, with its disable and destroy hooks (isQuitting() reads true).
  app_->quit();
  // Only roots are queued, since destroyNow() takes the children along. Templates get no destroy
  // hooks here and go with objects_.
  for (auto& o : objects_)
    if (o && !o->transform_.parent() && !o->isTemplate_) pendingDestroy_.push_back(o.get());
  flushDestructions();
  // Remaining coroutine frames are destroyed before systems and objects are freed, so destructors
  // of their locals can still reach both.
  for (auto& t : tasks_) stopTask(*t);
  tasks_.clear();
  systems_.clear();
  objects_.clear();
  settings_.reset();
  Log::releaseClock(this);
}

void World::setBackend(std::unique_ptr<Backend> b) { backend_ = std::move(b); }

std::size_t World::nextSystemSlot() {
  // The counter is shared by all Worlds, so a slot number means the same in each of them, and the
  // atomic keeps numbers unique across threads.
  static std::atomic<std::size_t> next{0};
  return next++;
}

bool World::isQuitting() const { return app_->isQuitting(); }

void World::quitNow() {
  if (quitHooksRan_) return;
  quitHooksRan_ = true;
  // Walks a copy of the object list, because a hook may create objects. Disabled components are
  // called too, as long as they have been woken.
  for (auto* o : activeObjects())
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if ((c.type_->hooks & kHookAppQuit) && c.awoken_) {
        LogSpeaker who(c.owner_->name());
        c.onApplicationQuit();
      }
    }
}

// ---- objects ---------------------------------------------------------------------------------

GameObject& World::createObject(std::string name) {
  auto obj = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
  GameObject& ref = *obj;
  ref.creationIndex_ = nextCreationIndex_++;
  ref.activeInHierarchy_ = true;
  // The list holds pointers, so the returned reference stays valid when the vector grows.
  objects_.push_back(std::move(obj));
  // Inside a batch the object stays unwoken until endBatch(), when its hierarchy and handles are
  // complete.
  if (batchDepth_ > 0)
    batchObjects_.push_back(&ref);
  else
    ref.awoken_ = true;
  return ref;
}

GameObject& World::createTemplate(const std::string& name) {
  GameObject& t = createObject(name);
  t.isTemplate_ = true;
  // Being inactive keeps a template out of find(), the tag searches and activeObjects(), although
  // it sits in the same list as scene objects.
  t.activeInHierarchy_ = false;
  t.awoken_ = true;
  templates_[name] = &t;
  return t;
}

GameObject* World::findTemplate(std::string_view name) const {
  auto it = templates_.find(name);
  return it == templates_.end() ? nullptr : it->second;
}

void World::removeTemplate(std::string_view name) {
  auto it = templates_.find(name);
  if (it == templates_.end()) return;
  GameObject* t = it->second;
  templates_.erase(it);
  // Templates are destroyed and freed at once, not at the end of the frame, so pointers obtained
  // from findTemplate() end here.
  destroyNow(*t);
  freeDeadObjects();
}

// Batches nest, and only the outermost endBatch() wakes the objects.
void World::beginBatch() { ++batchDepth_; }

void World::endBatch() {
  if (--batchDepth_ > 0) return;
  std::vector<GameObject*> objs;
  // Taken out first, because the hooks below may open batches of their own and fill the member
  // again.
  objs.swap(batchObjects_);
  // The whole batch is marked before the first hook runs, so awake() on one object does not meet
  // another that still counts as unwoken.
  for (GameObject* o : objs) o->awoken_ = true;
  for (GameObject* o : objs)
    if (o->alive()) wakeObject(*o);
}

void World::wakeObject(GameObject& o) {
  if (o.isTemplate_ || !o.activeInHierarchy_) return;
  // Indexed rather than iterated, since awake() may add components and reallocate the vector.
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    if (!c.awoken_ && !c.destroyPending_) wakeComponent(c);
  }
}

void World::wakeComponent(Component& c) {
  // Set before the hook so that a nested wake does not call awake() twice.
  c.awoken_ = true;
  LogSpeaker who(c.owner_->name());
  if (c.type_->hooks & kHookAwake) c.awake();
  // awake() also runs on disabled components, but onEnable() does not. The state is tested after
  // awake(), which may have disabled the component or asked for its destruction.
  if (c.enabled_ && c.owner_->activeInHierarchy_ && !c.destroyPending_) setActiveAndEnabled(c, true);
}

void World::setActiveAndEnabled(Component& c, bool on) {
  // Repeated calls with the same state end here, so enable and disable hooks alternate.
  if (c.activeAndEnabled_ == on) return;
  c.activeAndEnabled_ = on;
  // A component that has not started does not tick yet, which keeps update() from coming before
  // start().
  c.ticking_ = on && c.started_;
  LogSpeaker who(c.owner_->name());
  if (on) {
    // The queued flag keeps a component that is switched off and on before runStarts() from
    // entering the list twice.
    if (!c.started_ && !c.startQueued_) {
      c.startQueued_ = true;
      pendingStart_.push_back(&c);
    }
    if (c.type_->hooks & kHookOnEnable) c.onEnable();
  } else {
    if (c.type_->hooks & kHookOnDisable) c.onDisable();
  }
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->componentActivityChanged(c, on);  // a hook may add a system
}

void World::registerComponent(Component& c) {
  static constexpr uint32_t bits[kListCount] = {kHookUpdate, kHookFixedUpdate, kHookLateUpdate, kHookOnGUI};
  for (int l = 0; l < kListCount; ++l)
    if (c.type_->hooks & bits[l]) {
      // The slot remembers the position in the list, so removal needs no search.
      c.slots_[l] = static_cast<int>(lists_[l].size());
      lists_[l].push_back(&c);
    }
}

void World::unregisterComponent(Component& c) {
  for (int l = 0; l < kListCount; ++l)
    if (c.slots_[l] >= 0) {
      // Nulled instead of erased: runList() may be walking this list, and erasing would shift
      // entries it has yet to visit.
      lists_[l][static_cast<size_t>(c.slots_[l])] = nullptr;
      c.slots_[l] = -1;
      listsDirty_ = true;
    }
}

void World::compactLists() {
  if (!listsDirty_) return;
  for (int l = 0; l < kListCount; ++l) {
    auto& list = lists_[l];
    size_t w = 0;
    for (size_t r = 0; r < list.size(); ++r)
      if (list[r]) {
        // Entries move down in order and their slots follow: in A, null, C the entry C goes from
        // slot 2 to slot 1.
        list[r]->slots_[l] = static_cast<int>(w);
        list[w++] = list[r];
      }
    list.resize(w);
  }
  listsDirty_ = false;
}

template <class F>
void World::runList(HookList l, F&& call) {
  auto& list = lists_[l];
  const size_t n = list.size();  // components added during the pass wait for the next frame
  for (size_t i = 0; i < n; ++i) {
    // Read afresh from the list each turn, since a hook may have grown the vector or nulled this
    // entry.
    Component* c = list[i];
    if (c && c->ticking_) {
      LogSpeaker who(c->owner_->name());
      call(c);
    }
  }
}

void World::runStarts() {
  // Repeats until the queue stays empty, so components enabled by a start() hook are started in
  // the same frame.
  while (!pendingStart_.empty()) {
    std::vector<Component*> batch;
    batch.swap(pendingStart_);
    for (Component* c : batch) {
      // Cleared even if start() is skipped below, so that enabling the component later can queue
      // it again.
      c->startQueued_ = false;
      if (c->started_ || !c->activeAndEnabled_ || c->destroyPending_) continue;
      c->started_ = true;
      c->ticking_ = true;
      LogSpeaker who(c->owner_->name());
      if (c->type_->hooks & kHookStart) c->start();
    }
  }
}

// Searches in creation order, so the oldest active match wins; objects already marked for
// destruction are passed over.
GameObject* World::find(std::string_view name) const {
  for (auto& o : objects_)
    if (o && o->activeInHierarchy_ && !o->destroyPending_ && o->name_ == name) return o.get();
  return nullptr;
}

std::vector<GameObject*> World::findWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (o && o->activeInHierarchy_ && !o->destroyPending_ && o->tag_ == tag) out.push_back(o.get());
  return out;
}

GameObject* World::findWithTagFirst(std::string_view tag) const {
  for (auto& o : objects_)
    if (o && o->activeInHierarchy_ && !o->destroyPending_ && o->tag_ == tag) return o.get();
  return nullptr;
}

// Returns a snapshot, which lets callers run hooks that create objects while they walk it.
std::vector<GameObject*> World::activeObjects() const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (o && o->activeInHierarchy_ && !o->destroyPending_) out.push_back(o.get());
  return out;
}

// ---- instantiation -------------------------------------------------------------------------

GameObject& World::cloneHierarchy(const GameObject& src, Transform* parent,
                                  std::vector<std::pair<const GameObject*, GameObject*>>& map) {
  GameObject& dst = createObject(src.name_);
  // The pairs let instantiate() find the copy of any object in the hierarchy once all copies
  // exist.
  map.emplace_back(&src, &dst);
  dst.tag_ = src.tag_;
  dst.layer_ = src.layer_;
  dst.activeSelf_ = src.activeSelf_;
  // The copy keeps its local pose under the new parent, so the world pose is not preserved.
  if (parent) dst.transform_.setParent(parent, false);
  dst.transform_.setLocalPosition(src.transform_.localPosition());
  dst.transform_.setLocalRotation(src.transform_.localRotation());
  dst.transform_.setLocalScale(src.transform_.localScale());
  dst.refreshActive(false);
  for (auto& c : src.components_) {
    if (c->destroyPending_) continue;
    if (!c->type_->clone) {
      Log::error("Cannot instantiate component of \"" + src.name_ + "\": its type cannot be copied");
      continue;
    }
    // Handles in the copied fields still name the original objects until instantiate() remaps
    // them.
    dst.attach(std::unique_ptr<Component>(c->type_->clone(*c)), *c->type_);
  }
  for (Transform* ch : src.transform_.children()) cloneHierarchy(ch->gameObject(), &dst.transform_, map);
  return dst;
}

namespace {

using ObjectMap = std::vector<std::pair<const GameObject*, GameObject*>>;

GameObject* mapped(const ObjectMap& m, const GameObject* o) {
  // A null handle matches no entry, and neither does an object outside the hierarchy, so both are
  // left as they are.
  for (auto& [s, d] : m)
    if (s == o) return d;
  return nullptr;
}

// Points handles that named objects inside the original hierarchy at their copies.
void remapField(void* addr, const TypeDesc& t, const ObjectMap& m) {
  switch (t.kind) {
    case FieldKind::ObjectRef: {
      auto* r = static_cast<Ref<GameObject>*>(addr);
      if (GameObject* d = mapped(m, r->get())) *r = Ref<GameObject>(d);
      break;
    }
    case FieldKind::ComponentRef: {
      Component* c = t.readComponent(addr);
      if (!c) break;
      GameObject* d = mapped(m, &c->gameObject());
      if (!d) break;
      auto& srcComps = c->gameObject().components();
      // The copy is found by position: a handle to the third component of an object becomes one to
      // the third component of its copy.
      for (size_t i = 0; i < srcComps.size() && i < d->components().size(); ++i)
        if (srcComps[i].get() == c) {
          t.assignComponent(addr, d->components()[i].get());
          break;
        }
      break;
    }
    case FieldKind::Struct:
      for (auto& f : *t.structFields) remapField(f.addressIn(addr), *f.type, m);
      break;
    case FieldKind::List: {
      // Only lists of handles or structs are walked, which spares long lists of plain values.
      if (t.element->kind != FieldKind::ObjectRef && t.element->kind != FieldKind::ComponentRef &&
          t.element->kind != FieldKind::Struct)
        break;
      size_t n = t.listSize(addr);
      for (size_t i = 0; i < n; ++i) remapField(t.listAt(addr, i), *t.element, m);
      break;
    }
    default:
      break;
  }
}

}  // namespace

GameObject& World::instantiate(const GameObject& original, Transform* parent) {
  // Holds back the hooks until names, pose and handles are final.
  beginBatch();
  ObjectMap map;
  GameObject& root = cloneHierarchy(original, parent, map);
  root.name_ = original.name_ + "(Clone)";
  // Without a parent the clone takes the world pose. An original at local (1,0,0) under a plain
  // parent at (10,0,0) is cloned at (11,0,0), not at (1,0,0). Templates use their local values
  // instead.
  if (!parent) {
    Vector3 p = original.transform_.position();
    Quaternion q = original.transform_.rotation();
    if (original.isTemplate_) {
      p = original.transform_.localPosition();
      q = original.transform_.localRotation();
    }
    root.transform_.setPositionAndRotation(p, q);
  }
  // Needs the finished map, as a handle may name an object that is cloned later than its holder.
  // exact() is asked for the address as seen by the type that declares the field.
  for (auto& [src, dst] : map)
    for (auto& c : dst->components_)
      for (auto& [f, owner] : c->type_->allFields()) remapField(f->addressIn(owner->exact(c.get())), *f->type, map);
  endBatch();
  return root;
}

GameObject& World::instantiate(const GameObject& original) { return instantiate(original, nullptr); }

GameObject& World::instantiate(const GameObject& original, Vector3 position, Quaternion rotation) {
  // This outer batch keeps the inner instantiate() from waking the clone, so awake() already sees
  // the requested pose.
  beginBatch();
  GameObject& root = instantiate(original, nullptr);
  root.transform_.setPositionAndRotation(position, rotation);
  endBatch();
  return root;
}

// ---- destruction --------------------------------------------------------------------------

void World::destroy(GameObject& obj, float delay) {
  if (delay > 0) {
    // Until the delay has passed the object is not marked, so searches still return it. The handle
    // allows it to die earlier by other means.
    delayedDestroy_.push_back({Ref<GameObject>(&obj), time_.time + delay});
    return;
  }
  if (obj.destroyPending_) return;
  // From here on searches skip the object, but it keeps ticking until flushDestructions().
  obj.destroyPending_ = true;
  pendingDestroy_.push_back(&obj);
}

void World::destroy(Component& c) {
  if (c.destroyPending_) return;
  c.destroyPending_ = true;
  pendingComponentDestroy_.push_back(&c);
}

// The mark goes on the root because unloadScene() looks only at roots.
void World::dontDestroyOnLoad(GameObject& obj) { obj.transform_.root().gameObject().survivesLoad_ = true; }

void World::destroyComponentNow(Component& c) {
  // Disabling comes first, so onDisable() precedes onDestroy() and the systems hear of the
  // deactivation before the destruction.
  setActiveAndEnabled(c, false);
  stopTasksOf(c);
  // Only flagged, because runInvocations() may be walking the list; it erases flagged entries
  // after its loop.
  for (auto& i : invocations_)
    if (i.owner == &c) i.cancelled = true;
  // A component that was never woken gets no destroy hook.
  if (c.awoken_ && (c.type_->hooks & kHookOnDestroy)) {
    LogSpeaker who(c.owner_->name());
    c.onDestroy();
  }
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->componentDestroyed(c);
  unregisterComponent(c);
  // The start queue holds plain pointers, and one left behind would dangle once the component is
  // freed.
  pendingStart_.erase(std::remove(pendingStart_.begin(), pendingStart_.end(), &c), pendingStart_.end());
  c.markDead();
}

void World::destroyNow(GameObject& root) {
  if (!root.alive()) return;
  // Collect the subtree, parents first.
  std::vector<GameObject*> all{&root};
  for (size_t i = 0; i < all.size(); ++i)
    for (Transform* ch : all[i]->transform_.children()) all.push_back(&ch->gameObject());
  // The whole subtree is marked before the first hook runs, so hooks no longer find these objects,
  // and destroying one of them again has no effect.
  for (GameObject* g : all) g->destroyPending_ = true;
  for (GameObject* g : all)
    for (size_t i = 0; i < g->components_.size(); ++i) destroyComponentNow(*g->components_[i]);
  // Only the root is unlinked from its surviving parent; links inside the subtree disappear with
  // it.
  if (root.transform_.parent()) {
    auto& sib = root.transform_.parent()->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), &root.transform_), sib.end());
    root.transform_.parent_ = nullptr;
  }
  deadObjects_ = true;
  for (GameObject* g : all) {
    g->markDead();
    if (g->isTemplate_)
      for (auto it = templates_.begin(); it != templates_.end(); ++it)
        if (it->second == g) {
          templates_.erase(it);
          break;
        }
  }
  // The objects are freed together by freeDeadObjects(), in one pass over the World.
}

void World::freeDeadObjects() {
  // Only frames that destroyed something pay for the pass over every object.
  if (!deadObjects_) return;
  deadObjects_ = false;
  // The remaining objects keep their order, on which the first match in find() depends.
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](const auto& o) { return !o || !o->alive(); }),
                 objects_.end());
}

void World::flushDestructions() {
  for (auto& d : delayedDestroy_)
    if (d.obj && time_.time + kTimeEpsilon >= d.due) {
      destroy(*d.obj);
      // An empty handle marks the entry as done, so the erase below also drops entries whose
      // object died before its time.
      d.obj.reset();
    }
  delayedDestroy_.erase(std::remove_if(delayedDestroy_.begin(), delayedDestroy_.end(),
                                       [](const DelayedDestroy& d) { return !d.obj; }),
                        delayedDestroy_.end());
  // Destroy hooks may destroy more; keep going until nothing is pending.
  while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
    std::vector<Component*> comps;
    // Swapped out so that requests made by the hooks collect in an empty queue for the next round.
    comps.swap(pendingComponentDestroy_);
    for (Component* c : comps) {
      if (!c->alive()) continue;
      // The owner is fetched first, because the erase below frees the component.
      GameObject& owner = *c->owner_;
      destroyComponentNow(*c);
      auto& v = owner.components_;
      v.erase(std::remove_if(v.begin(), v.end(), [c](const auto& p) { return p.get() == c; }), v.end());
    }
    std::vector<GameObject*> objs;
    objs.swap(pendingDestroy_);
    // Dead objects stay allocated until freeDeadObjects, so an object that went with its
    // destroyed parent still reads as dead here.
    for (GameObject* o : objs)
      if (o->alive()) destroyNow(*o);
  }
  freeDeadObjects();
}

void World::unloadScene() {
  std::vector<GameObject*> roots;
  for (auto& o : objects_)
    if (o && !o->transform_.parent() && !o->survivesLoad_ && !o->isTemplate_) roots.push_back(o.get());
  for (GameObject* r : roots) {
    // Queued without asking whether the root is already pending; a second entry is skipped as dead
    // in flushDestructions().
    r->destroyPending_ = true;
    pendingDestroy_.push_back(r);
  }
  flushDestructions();
  delayedDestroy_.clear();
}

void World::notifySceneLoaded() {
  for (GameObject* o : activeObjects())
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if ((c.type_->hooks & kHookSceneLoaded) && c.activeAndEnabled_) {
        LogSpeaker who(c.owner_->name());
        c.onSceneLoaded();
      }
    }
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->sceneLoaded();
}

// ---- the frame ------------------------------------------------------------------------------

void World::step(float dt) {
  LogFrame frame(this);
  // 1. time
  ++time_.frameCount;
  time_.time += dt;
  Log::setGameTime(this, time_.time);
  time_.deltaTime = dt;

  // 2. physics steps
  physicsAccumulator_ += dt;
  int steps = 0;
  const double fixed = time_.fixedDeltaTime;
  // With a fixed step of 0.02, a frame of 0.05 runs two steps and carries 0.01 over, so the next
  // such frame runs three. The epsilon stops rounding from putting off a step that is due.
  while (physicsAccumulator_ + kTimeEpsilon >= fixed && steps < time_.maxPhysicsStepsPerFrame) {
    physicsAccumulator_ -= fixed;
    ++steps;
    time_.fixedTime += fixed;
    // Hooks inside the step read the fixed step as deltaTime; the frame's own value is put back
    // after the loop.
    time_.deltaTime = time_.fixedDeltaTime;
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->beforePhysicsStep(time_.fixedDeltaTime);
    runList(kListFixed, [](Component* c) { c->fixedUpdate(); });
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->physicsStep(time_.fixedDeltaTime);
    // Counted before the resume, because waiting routines need a count above the one they stored.
    ++physicsStepCount_;
    resumeTasks(WaitKind::PhysicsStep);
  }
  // At the cap, the backlog is cut to one step, so a long frame does not burden those after it.
  // With a cap of 3 and a step of 0.02, a frame of 1.0 leaves 0.94, which becomes 0.02.
  if (steps == time_.maxPhysicsStepsPerFrame) physicsAccumulator_ = std::min(physicsAccumulator_, fixed);
  time_.deltaTime = dt;

  // 3. input
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->beforeInput();
  // Quitting does not cut the frame short; run() sees it before the next step.
  if (!backend_->pumpEvents(*input_)) app_->quit();
  // Latched after the physics steps, so fixedUpdate() reads the previous frame's input while
  // start() and update() read the new one.
  input_->latch(dt);

  // 4-5. start, update
  runStarts();
  runList(kListUpdate, [](Component* c) { c->update(); });

  // 6. routines and invocations
  resumeTasks(WaitKind::Seconds);
  runInvocations();

  // 7-8. navigation, animation
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->navigationStep(dt);
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->animationStep(dt);

  // 9. late update
  runList(kListLate, [](Component* c) { c->lateUpdate(); });

  // 10. rendering and the interface pass
  backend_->beginFrame();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->render();
  if (!backend_->isHeadless()) {
    Vector2 size = backend_->screenSize();
    gui_->setScreenSize(static_cast<int>(size.x), static_cast<int>(size.y));
  }
  // A real pointer press (mouse or finger) is resolved by the pass like a scripted one.
  if (input_->getMouseButtonDown(0)) gui_->pressAt(input_->mousePosition());
  for (const Touch& t : input_->touches())
    if (t.phase == TouchPhase::Began) gui_->pressAt(t.position);
  gui_->beginPass();
  runList(kListGui, [this](Component* c) {
    c->onGUI();
    gui_->resetState();  // one component's skin, tint or depth does not leak into the next
  });
  gui_->endPass();
  for (const std::string& e : gui_->takeErrors()) Log::error(e);
  backend_->drawGui(gui_->lastPass());
  backend_->present();

  // 11. end of frame routines
  resumeTasks(WaitKind::EndOfFrame);

  // 12. destructions, scene load, bookkeeping
  flushDestructions();
  // Loading waits until the hooks and routines of the frame are done and its destructions are
  // flushed.
  scenes_.runPendingLoad();
  // Slots change here, so this must stay outside the list passes.
  compactLists();
  compactTasks();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->endOfFrame();
  settings_->commit();
}

// Takes whole steps, so the end may be overshot: 0.9 seconds at dt 0.25 takes four steps. The
// epsilon keeps a tiny rounding shortfall from adding one more. dt must be positive for time to
// reach the end.
void World::run(double seconds, float dt) {
  const double end = time_.time + seconds;
  while (time_.time + kTimeEpsilon < end && !isQuitting()) step(dt);
}

}  // namespace engine

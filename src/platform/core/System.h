#pragma once
// An engine subsystem (physics, navigation, animation, audio, rendering) driven by the World at
// fixed points of the frame. Obtain one with world.system<T>(); it is created on first use with
// `explicit T(World&)` and lives as long as the World.
namespace engine {

class World;
class GameObject;
class Component;

class System {
 public:
  virtual ~System() = default;
  /// Step 2, before each physics step's fixedUpdate hooks: sync moved transforms in.
  virtual void beforePhysicsStep(float /*dt*/) {}
  /// Step 2, after the fixedUpdate hooks: simulate, write poses back, deliver reports.
  virtual void physicsStep(float /*dt*/) {}
  /// Step 3, before the frame's input is latched (scripted input, backends).
  virtual void beforeInput() {}
  /// Step 7: navigation agents advance.
  virtual void navigationStep(float /*dt*/) {}
  /// Step 8: animation controllers evaluate.
  virtual void animationStep(float /*dt*/) {}
  /// Step 10, before the interface pass: draw the frame.
  virtual void render() {}
  /// Step 12, after pending destructions and any scene load.
  virtual void endOfFrame() {}
  /// A scene finished loading (after its objects woke).
  virtual void sceneLoaded() {}
  /// Called for each component just before it is destroyed (its onDestroy has run).
  virtual void componentDestroyed(Component& /*c*/) {}
  /// Called when a component becomes active-and-enabled or stops being so.
  virtual void componentActivityChanged(Component& /*c*/, bool /*active*/) {}
};

}  // namespace engine

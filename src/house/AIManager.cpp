/*
 * Agents register tags, a timed refresh fills one list per tag, and agents read those lists back.
 * TargetObject and refreshed_ run in parallel by index, so an entry added to or removed from one
 * needs the same change in the other.
 */
#include "house/AIManager.h"

#include "platform/core/World.h"
#include "platform/services/Log.h"

HALVIK_STRUCT(AITarget) {
  s.field("Tag", &AITarget::Tag);
  s.field("Targets", &AITarget::Targets);
}

void AIManager::start() {
  TargetObject.clear();
  refreshed_.clear();
  timeTemp = static_cast<float>(world().time().time);
}

bool AIManager::checking(const std::string& tag) const {
  for (const AITarget& t : TargetObject)
    if (t.Tag == tag) return true;
  return false;
}

void AIManager::Searching(const std::vector<std::string>& tags) {
  for (const std::string& tag : tags) {
    if (checking(tag)) continue;
    engine::Log::info("Add new target");
    TargetObject.push_back(AITarget{tag, {}});
    refreshed_.push_back(false);
  }
}

// The result points into TargetObject: registering another tag can move the entries, so don't keep
// it across frames.
const std::vector<engine::Ref<engine::GameObject>>* AIManager::GetTargets(const std::string& targettag) const {
  for (size_t i = 0; i < TargetObject.size(); ++i)
    if (TargetObject[i].Tag == targettag) return i < refreshed_.size() && refreshed_[i] ? &TargetObject[i].Targets : nullptr;
  return nullptr;
}

void AIManager::Loop() {
  // Evens out the flags if the public TargetObject field was filled without Searching.
  refreshed_.resize(TargetObject.size(), false);
  for (size_t i = 0; i < TargetObject.size(); ++i) {
    // Set before the empty check, so a tag nobody carries yields an empty list afterwards, not
    // null.
    refreshed_[i] = true;
    std::vector<engine::GameObject*> found = world().findWithTag(TargetObject[i].Tag);
    if (found.empty()) continue;
    TargetObject[i].Targets.assign(found.begin(), found.end());
  }
}

void AIManager::update() {
  const float now = static_cast<float>(world().time().time);
  // With interval 0.1 and a refresh at 2.00, a frame at 2.13 refreshes and the next is due at
  // 2.23.
  if (now >= timeTemp + LoopInterval) {
    Loop();
    timeTemp = now;
  }
}

HALVIK_COMPONENT(AIManager) {
  type.field("TargetObject", &AIManager::TargetObject);
  type.field("timeTemp", &AIManager::timeTemp);
  type.field("LoopInterval", &AIManager::LoopInterval);
  type.op("Loop", &AIManager::Loop);
}

HALVIK_COMPONENT(MassiveAIController) {
  type.field("PlayerTag", &MassiveAIController::PlayerTag);
  type.field("ai", &MassiveAIController::ai);
}

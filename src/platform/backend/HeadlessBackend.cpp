/*
 * Counts frames and interface passes instead of showing them; a close request ends the pump before
 * script or counter runs.
 */
#include "platform/backend/Backend.h"

namespace engine {

bool HeadlessBackend::pumpEvents(Input& input) {
  if (closeRequested_) return false;
  if (script_) script_(input, framesPumped_);
  ++framesPumped_;
  return true;
}

void HeadlessBackend::drawGui(const std::vector<GuiRecord>& records) {
  ++guiPassesDrawn_;
  guiRecordsDrawn_ += static_cast<std::int64_t>(records.size());
}

}  // namespace engine

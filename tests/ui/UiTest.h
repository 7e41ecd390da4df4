#pragma once
// A headless World for interface tests: a chosen screen size and helpers that read the records
// of the last immediate-mode pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Gui.h"
#include "support/TestWorld.h"

namespace ui_test {

class UiTest : public testing_support::WorldTest {
 protected:
  // Headless, the interface keeps the size it is given.
  void screen(int width, int height) { gui().setScreenSize(width, height); }
  engine::Gui& gui() { return world().gui(); }
  /// Texture records of the last pass, in call order.
  std::vector<engine::GuiRecord> textures() {
    std::vector<engine::GuiRecord> out;
    for (const engine::GuiRecord& r : gui().lastPass())
      if (r.kind == engine::GuiKind::Texture) out.push_back(r);
    return out;
  }
  /// The first texture record that shows `image`, or null.
  const engine::GuiRecord* texture(const std::string& image) {
    for (const engine::GuiRecord& r : gui().lastPass())
      if (r.kind == engine::GuiKind::Texture && r.image == image) return &r;
    return nullptr;
  }
};

}  // namespace ui_test

/*
 * Keeps a camera rig's active state equal to its character's IsMine, comparing first so that
 * setActive is called on a change and not every frame.
 */
#include "kit/CharacterView.h"

#include "platform/core/GameObject.h"

void CharacterView::awake() {
  if (!character) character = gameObject().getComponent<CharacterSystem>();
  if (!rig) rig = gameObject().getComponentInChildren<FPSCamera>(true);
  // Settles the rig's state on waking instead of leaving it until the first update.
  update();
}

void CharacterView::update() {
  FPSCamera* r = rig.get();
  if (!r) return;
  const bool mine = character && character->IsMine;
  if (r->gameObject().activeSelf() != mine) r->gameObject().setActive(mine);
}

HALVIK_COMPONENT(CharacterView) {
  type.field("character", &CharacterView::character);
  type.field("rig", &CharacterView::rig);
}

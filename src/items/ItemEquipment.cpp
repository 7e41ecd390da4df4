/*
 * Gives carried equipment its effect on each attack: a sound, plus a flash or a switched object.
 * At start each piece looks up its audio source and its character and keeps both links. Action
 * then plays through the stored source, and a missing source, clip, flash template or target skips
 * just that part.
 */
#include "items/ItemEquipment.h"

#include "kit/CharacterSystem.h"
#include "platform/core/World.h"

namespace {

void playFireSound(const engine::Ref<engine::AudioSource>& source, const engine::AudioClipPtr& clip) {
  engine::AudioSource* s = source.get();
  if (s && s->isActiveAndEnabled() && clip) s->playOneShot(clip);
}

// The character at the root of the equipment's hierarchy takes over its attack sounds.
template <class E>
void findOwner(E& e) {
  e.audioSource = e.gameObject().template getComponent<engine::AudioSource>();
  // The piece must already hang under the character when start runs, because the root is looked up
  // only then.
  e.character = e.transform().root().gameObject().template getComponent<CharacterSystem>();
  // This replaces the sounds the character had, so with several such pieces under one root the
  // last to start decides.
  if (CharacterSystem* c = e.character.get()) c->DamageSound = e.DamageSound;
}

}  // namespace

void ItemWeaponEquipment::start() { findOwner(*this); }

void ItemWeaponEquipment::Action() {
  playFireSound(audioSource, SoundFire);
  if (engine::GameObject* fx = MuzzleFX.get()) {
    engine::GameObject& flash = world().instantiate(*fx, transform().position(), transform().rotation());
    flash.transform().setParent(&transform());
    // Each shot has its own flash and timer: shots at 0 s and 0.5 s leave two flashes up until the
    // first goes at 2 s.
    world().destroy(flash, kMuzzleLifeTime);
  }
}

void ItemToggleEquipment::start() { findOwner(*this); }

void ItemToggleEquipment::Action() {
  playFireSound(audioSource, SoundFire);
  // Repeated actions do not alternate: with IsActive false, the first switches the object off and
  // later ones leave it off.
  if (engine::GameObject* t = ItemToggle.get()) t->setActive(IsActive);
}

HALVIK_COMPONENT(ItemEquipment) {
  type.field("itemType", &ItemEquipment::itemType);
  type.op("Action", &ItemEquipment::Action);
}

HALVIK_COMPONENT(ItemWeaponEquipment) {
  type.inherits<ItemEquipment>();
  type.field("character", &ItemWeaponEquipment::character);
  type.field("MuzzleFX", &ItemWeaponEquipment::MuzzleFX);
  type.field("audioSource", &ItemWeaponEquipment::audioSource);
  type.field("SoundFire", &ItemWeaponEquipment::SoundFire);
  type.field("DamageSound", &ItemWeaponEquipment::DamageSound);
}

HALVIK_COMPONENT(ItemToggleEquipment) {
  type.inherits<ItemEquipment>();
  type.field("character", &ItemToggleEquipment::character);
  type.field("ItemToggle", &ItemToggleEquipment::ItemToggle);
  type.field("IsActive", &ItemToggleEquipment::IsActive);
  type.field("audioSource", &ItemToggleEquipment::audioSource);
  type.field("SoundFire", &ItemToggleEquipment::SoundFire);
  type.field("DamageSound", &ItemToggleEquipment::DamageSound);
}

HALVIK_COMPONENT(ItemSticker) {
  type.field("equipType", &ItemSticker::equipType);
  type.field("Primary", &ItemSticker::Primary);
  type.field("ItemIndex", &ItemSticker::ItemIndex);
  type.field("RotationOffset", &ItemSticker::RotationOffset);
}

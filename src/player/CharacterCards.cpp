/*
 * Builds a row of cards from the preset list and handles the clicks and hovering on them. Draw()
 * copies each preset's icon, name, description and list position into its card, so a card needs no
 * access to the list afterwards. Select() hands that position to the character screen, and Hover()
 * finds the loader through the world to write into its text.
 */
#include "player/CharacterCards.h"

#include "kit/CharacterCreatorCanvas.h"
#include "kit/MainMenuManager.h"
#include "platform/core/World.h"

void GUICharacterPresetLoader::start() { Draw(); }

void GUICharacterPresetLoader::ClearCanvas() {
  engine::GameObject* canvas = Canvas.get();
  if (!canvas) return;
  for (engine::Transform* child : canvas->transform().children()) world().destroy(child->gameObject());
}

void GUICharacterPresetLoader::Draw() {
  engine::GameObject* canvas = Canvas.get();
  engine::GameObject* prefab = CharacterPresetPrefab.get();
  engine::RectTransform* view = View.get();
  engine::RectTransform* prefabRect = prefab ? prefab->getComponent<engine::RectTransform>() : nullptr;
  // All references are checked before the old cards are destroyed, so an incomplete setup or an
  // empty preset list leaves the present strip as it is.
  if (!canvas || !prefab || !view || !prefabRect || CharacterPresets.empty()) return;
  ClearCanvas();

  const float w = prefabRect->sizeDelta.x;
  const auto n = static_cast<float>(CharacterPresets.size());
  // Each card counts with one gap, the last one too. Three cards 100 wide give 315; in a view 515
  // wide the offset a is 100, and in one 300 wide it is 0.
  const float total = (w + kCardGap) * n;
  const float viewWidth = view->size().x;
  const float a = total < viewWidth ? (viewWidth - total) * 0.5f : 0.0f;

  for (std::size_t k = 0; k < CharacterPresets.size(); ++k) {
    const CharacterPreset& preset = CharacterPresets[k];
    engine::GameObject& card = world().instantiate(*prefab, engine::Vector3(), engine::Quaternion::identity());
    card.transform().setParent(&canvas->transform(), false);
    if (GUICharacterPreset* c = card.getComponent<GUICharacterPreset>()) {
      if (engine::RawImage* image = c->GUIImage.get()) image->texture = preset.Icon;
      if (engine::Text* name = c->Name.get()) name->text = preset.Name;
      c->Index = static_cast<int>(k);
      c->Description = preset.Description;
    }
    if (engine::RectTransform* rect = card.getComponent<engine::RectTransform>()) {
      // Half a width is added to place the card at the middle of its slot: with the offset of 100
      // above, the cards sit at 150, 255 and 360.
      rect->anchoredPosition = {a + (w + kCardGap) * static_cast<float>(k) + w * 0.5f, kCardHeight};
      card.transform().setLocalScale(prefab->transform().localScale());
    }
  }
  // A strip that fits gets a canvas exactly as wide as the view (2 * 100 + 315 = 515); a wider
  // strip gets its own width.
  if (engine::RectTransform* canvasRect = canvas->getComponent<engine::RectTransform>())
    canvasRect->setWidth(2 * a + total);
}

void GUICharacterPreset::Select() {
  // The panel is opened before the preset is chosen. The two lookups are independent, so a missing
  // menu does not stop the choice.
  if (MainMenuManager* menu = world().findObjectOfType<MainMenuManager>())
    menu->OpenPanelByName(MainMenuManager::kNewCharacterPanel);
  if (CharacterCreatorCanvas* screen = world().findObjectOfType<CharacterCreatorCanvas>())
    screen->SelectCreateCharacter(Index);
}

void GUICharacterPreset::Hover() {
  GUICharacterPresetLoader* loader = world().findObjectOfType<GUICharacterPresetLoader>();
  if (!loader) return;
  if (engine::Text* text = loader->Description.get()) text->text = Description;
}

HALVIK_COMPONENT(GUICharacterPresetLoader) {
  type.field("CharacterPresetPrefab", &GUICharacterPresetLoader::CharacterPresetPrefab);
  type.field("Canvas", &GUICharacterPresetLoader::Canvas);
  type.field("View", &GUICharacterPresetLoader::View);
  type.field("Description", &GUICharacterPresetLoader::Description);
  type.field("CharacterPresets", &GUICharacterPresetLoader::CharacterPresets);
  type.op("Draw", &GUICharacterPresetLoader::Draw);
  type.op("ClearCanvas", &GUICharacterPresetLoader::ClearCanvas);
}

HALVIK_COMPONENT(GUICharacterPreset) {
  type.field("GUIImage", &GUICharacterPreset::GUIImage);
  type.field("Name", &GUICharacterPreset::Name);
  type.field("Description", &GUICharacterPreset::Description);
  type.field("Index", &GUICharacterPreset::Index);
  type.op("Select", &GUICharacterPreset::Select);
  type.op("Hover", &GUICharacterPreset::Hover);
}

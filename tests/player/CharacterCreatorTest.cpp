// The character screen: the preset cards' strip, the saved characters (made, listed, played,
// deleted, a damaged record skipped) and the creator's stored choice.
#include <gtest/gtest.h>

#include "game/SpineWorld.h"
#include "kit/CharacterCreatorCanvas.h"
#include "kit/MainMenuManager.h"
#include "platform/interface/Graphic.h"
#include "platform/interface/RectTransform.h"
#include "player/CharacterBadge.h"
#include "player/CharacterCards.h"
#include "player/CharacterCreator.h"

using namespace engine;

namespace {

// Fixture for tests that need the menu scene. SetUp works on whatever world is current, so a test
// that calls freshWorld() or restartWorld() calls SetUp again before it looks for anything from
// the scene.
class CharacterScreenTest : public spine::SpineTest {
 protected:
  void SetUp() override {
    world().scenes().registerScene("menu", &SpineTest::buildMenu);
    ASSERT_TRUE(world().scenes().loadSceneNow("menu"));
  }

  /// Five presets named P0..P4 with descriptions D0..D4.
  static std::vector<CharacterPreset> presets() {
    std::vector<CharacterPreset> list(5);
    for (int i = 0; i < 5; ++i) {
      list[static_cast<size_t>(i)].Name = "P" + std::to_string(i);
      list[static_cast<size_t>(i)].Description = "D" + std::to_string(i);
    }
    return list;
  }

  // Builds a card template 100 wide and a loader whose view has the given width. The strip starts
  // only 10 wide, so the width a test later reads must have been set by the loader. The frame at
  // the end lets the loader draw its first set of cards.
  GUICharacterPresetLoader& cardLoader(float viewWidth) {
    GameObject& card = world().createTemplate("Card");
    card.addComponent<RectTransform>().sizeDelta = {100, 150};
    card.addComponent<GUICharacterPreset>();
    GUICharacterPresetLoader* loader = nullptr;
    make("Cards", [&](GameObject& o) {
      GameObject& view = world().createObject("View");
      view.addComponent<RectTransform>().sizeDelta = {viewWidth, 200};
      GameObject& canvas = world().createObject("Strip");
      canvas.addComponent<RectTransform>().sizeDelta = {10, 200};
      GameObject& description = world().createObject("Description");
      loader = &o.addComponent<GUICharacterPresetLoader>();
      loader->CharacterPresetPrefab = card;
      loader->Canvas = canvas;
      loader->View = *view.getComponent<RectTransform>();
      loader->Description = description.addComponent<Text>();
      loader->CharacterPresets = presets();
    });
    frames(1);
    return *loader;
  }

  // Returns the live cards in child order. Cards already marked for destruction can still be
  // children of the strip, and counting them would show two sets after a redraw.
  std::vector<GUICharacterPreset*> cards(const GUICharacterPresetLoader& loader) {
    std::vector<GUICharacterPreset*> out;
    for (Transform* t : loader.Canvas->transform().children())
      if (!t->gameObject().isDestroyPending()) out.push_back(t->gameObject().getComponent<GUICharacterPreset>());
    return out;
  }

  /// The character screen with the five presets in the character manager and a badge template.
  CharacterCreatorCanvas& characterScreen() {
    // The manager has to exist before the screen is made, because the setup of the screen looks it
    // up in the world.
    make("Characters", [](GameObject& o) { o.addComponent<CharacterManager>().CharacterPresets = presets(); });
    GameObject& badge = world().createTemplate("Badge");
    badge.addComponent<RectTransform>().sizeDelta = {300, 60};
    badge.addComponent<CharacterBadge>();
    CharacterCreatorCanvas* screen = nullptr;
    make("Screen", [&](GameObject& o) {
      screen = &o.addComponent<CharacterCreatorCanvas>();
      screen->BadgePrefab = badge;
      screen->BadgesParent = world().createObject("List");
      o.addComponent<MainMenuManager>();
      // The list's panel: shown with the screen, so its refresher loads the list at once.
      o.addComponent<CharactersBadgesRefresher>().characterCreator = *screen;
      // Set anew with each screen, since a restarted world gets a new manager and the tests read
      // the chosen preset through this pointer.
      Halvik::characterManager = world().findObjectOfType<CharacterManager>();
    });
    frames(1);
    return *screen;
  }

  // Filters like cards(), so a badge that was just deleted is not counted while it waits to be
  // destroyed.
  std::vector<CharacterBadge*> badges(const CharacterCreatorCanvas& screen) {
    std::vector<CharacterBadge*> out;
    for (Transform* t : screen.BadgesParent->transform().children())
      if (!t->gameObject().isDestroyPending()) out.push_back(t->gameObject().getComponent<CharacterBadge>());
    return out;
  }
};

TEST_F(CharacterScreenTest, CardsAreCentredInAWideViewAndScrollInANarrowOne) {
  struct Case {
    float view, canvasWidth;
    std::vector<float> centres;
  };
  // Cards are 100 wide and 105 apart, so five take 525. In a view of 800 the spare 275 is halved:
  // the first centre is 137.5 + 50 = 187.5 and the next 292.5. In a view of 400 nothing is spare,
  // so the first centre is 50.
  for (const Case& c : {Case{800, 800, {187.5f, 292.5f, 397.5f, 502.5f, 607.5f}},
                        Case{400, 525, {50, 155, 260, 365, 470}}}) {
    SCOPED_TRACE("view " + std::to_string(c.view));
    // Each case needs an empty world, or the loader and cards of the previous width would still be
    // there.
    freshWorld();
    SetUp();
    GUICharacterPresetLoader& loader = cardLoader(c.view);
    loader.Draw();  // drawing twice leaves one set
    frames(1);
    const std::vector<GUICharacterPreset*> strip = cards(loader);
    ASSERT_EQ(strip.size(), 5u);
    for (size_t k = 0; k < strip.size(); ++k) {
      const Vector2 at = strip[k]->gameObject().getComponent<RectTransform>()->anchoredPosition;
      EXPECT_FLOAT_EQ(at.x, c.centres[k]);
      EXPECT_FLOAT_EQ(at.y, 5);
      EXPECT_EQ(strip[k]->Index, static_cast<int>(k));
      EXPECT_EQ(strip[k]->Description, "D" + std::to_string(k));
    }
    // The strip is as wide as the view when the cards fit, and as wide as the cards, 525, when
    // they do not.
    EXPECT_FLOAT_EQ(loader.Canvas->getComponent<RectTransform>()->size().x, c.canvasWidth);
  }
}

TEST_F(CharacterScreenTest, HoveringACardShowsItsDescriptionAndChoosingItOpensNewCharacterWithItsPreset) {
  // Both halves are needed: hovering writes to the description of the loader, while choosing has
  // to reach the screen and the menu manager.
  GUICharacterPresetLoader& loader = cardLoader(800);
  CharacterCreatorCanvas& screen = characterScreen();
  std::vector<GUICharacterPreset*> strip = cards(loader);
  strip[3]->Hover();
  EXPECT_EQ(loader.Description->text, "D3");
  strip[3]->Select();
  EXPECT_EQ(world().findObjectOfType<MainMenuManager>()->openPanel, MainMenuManager::kNewCharacterPanel);
  EXPECT_EQ(screen.createIndex, 3);
}

TEST_F(CharacterScreenTest, SavedCharactersAreMadeListedPlayedAndDeletedAcrossRestarts) {
  CharacterCreatorCanvas& screen = characterScreen();
  // The preset is picked first and used by the CreateCharacter call that follows: index 1 is P1,
  // which the log line names.
  screen.SelectCreateCharacter(1);
  screen.CreateCharacter("Ann");
  EXPECT_TRUE(log.contains("Character created : Ann (P1)"));
  EXPECT_EQ(gm().UserName, "Ann");
  EXPECT_EQ(Halvik::characterManager->CharacterIndex, 1);
  EXPECT_EQ(world().findObjectOfType<MainMenuManager>()->openPanel, MainMenuManager::kEnterWorldPanel);
  screen.SelectCreateCharacter(4);
  screen.CreateCharacter("Bob");
  screen.CreateCharacter("");  // an empty name makes nothing
  frames(1);

  // Only what was written to the store outlives the restart, so the badges listed below prove that
  // both characters were saved, in the order they were made.
  restartWorld();
  SetUp();
  CharacterCreatorCanvas& again = characterScreen();
  std::vector<CharacterBadge*> list = badges(again);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->CharacterData.PlayerName, "Ann");
  EXPECT_EQ(list[1]->CharacterData.PlayerName, "Bob");
  EXPECT_EQ(list[1]->CharacterData.CharacterIndex, 4);
  EXPECT_LT(list[1]->gameObject().getComponent<RectTransform>()->anchoredPosition.y, 0) << "stacked downwards";

  // Playing a saved character hands over its name and key and also selects its preset, here 4.
  list[1]->PlayThisCharacter();
  EXPECT_EQ(gm().UserName, "Bob");
  EXPECT_EQ(gm().CharacterKey, list[1]->CharacterData.CharacterKey);
  EXPECT_EQ(Halvik::characterManager->CharacterIndex, 4);

  list[0]->Delete();
  frames(1);
  list = badges(again);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->CharacterData.PlayerName, "Bob");
  // The second restart shows that the deletion reached the store and did not just remove the
  // badge. The records are read straight from PlayerSave, without a screen.
  restartWorld();
  SetUp();
  std::vector<CharacterSaveData> stored = world().findObjectOfType<PlayerSave>()->LoadAllCharacters();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].PlayerName, "Bob");
}

TEST_F(CharacterScreenTest, ADamagedRecordIsSkippedWithOneWarningAndLeftInTheStore) {
  SettingsStore& store = world().settings();
  PlayerSave& save = *world().findObjectOfType<PlayerSave>();
  save.CreateCharacter("Ann", 0);
  // Entries are separated by ';'. The added ones are a record without a preset, a malformed key,
  // an empty entry, which gives no warning, and c1, which repeats the key of Ann.
  store.setString(PlayerSave::kCharactersKey, store.getString(PlayerSave::kCharactersKey) + ";c9;bad key!;;c1");
  store.setString("kit_character.c9.name", "Eve");  // no preset
  // Loading twice gives the same list both times, and the second pass must not repeat the
  // warnings.
  for (int i = 0; i < 2; ++i) {
    std::vector<CharacterSaveData> list = save.LoadAllCharacters();
    ASSERT_EQ(list.size(), 2u) << "Ann, listed twice by the damaged list, still loads";
    EXPECT_EQ(list[0].PlayerName, "Ann");
  }
  size_t warnings = 0;
  // Adds 1 for each warning in the whole log, so an unrelated warning would fail the count as
  // well.
  for (const LogLine& line : log.lines()) warnings += line.level == LogLevel::Warning;
  EXPECT_EQ(warnings, 2u) << "one warning for c9, one for the bad key, once each";
  EXPECT_TRUE(store.hasKey("kit_character.c9.name")) << "nothing is lost by reading it";
}

TEST_F(CharacterScreenTest, TheCreatorClampsTheStoredChoiceAndDoesNothingWithoutSavedCharacters) {
  CharacterCreator* creator = nullptr;
  make("Creator", [&](GameObject& o) { creator = &o.addComponent<CharacterCreator>(); });
  frames(1);
  // A recognisable value, so that any change made by OpenCharacter would show.
  creator->currentCharacter = {"Kept", "c5", 2};
  creator->OpenCharacter();
  EXPECT_EQ(creator->State, 0);
  EXPECT_FLOAT_EQ(creator->delta, 1);
  EXPECT_EQ(creator->currentCharacter.PlayerName, "Kept") << "no saved characters: no selection change";
  // Counts the frames until delta drops below 0.01. The 44 fits a shrink by a tenth each frame:
  // 0.9 to the power 43 is about 0.0108, and to the power 44 about 0.0097.
  int frames44 = 0;
  while (creator->delta >= 0.01f) {
    frames(1);
    ++frames44;
  }
  EXPECT_EQ(frames44, 44);

  PlayerSave& save = *world().findObjectOfType<PlayerSave>();
  save.CreateCharacter("Ann", 0);
  save.CreateCharacter("Bob", 7);
  // The two references are empty because only their number matters here: it is the upper limit for
  // the preset index.
  creator->CharacterBase = {Ref<CharacterSystem>(), Ref<CharacterSystem>()};
  creator->indexCharacter = 9;  // a stored choice outside the list
  creator->OpenCharacter();
  // Two characters are saved, so the stored 9 is clamped to the last index, 1, which is Bob.
  EXPECT_EQ(creator->indexCharacter, 1);
  EXPECT_EQ(creator->currentCharacter.PlayerName, "Bob");
  EXPECT_EQ(creator->PlayerIndex, 1) << "preset 7 clamped into two templates";
  EXPECT_EQ(gm().UserName, "Bob");
}

}  // namespace

#pragma once
// The command line's --play LEVEL: goes down the main menu's single-play road to LEVEL as a
// player pressing the buttons would, with the stored (or the menu's default) user name and
// character. The app calls beginPlayRoad right after it loaded build index 0; over the next
// frames a small driver component picks LEVEL as a level card does, then clicks "Single Player",
// the picked character and "Enter World" through the interface's scripted clicks. It goes away
// with the menu when the level loads.
//
// Log line: the error "--play <level>: the first scene has no main menu" when there is nothing
// to drive.
#include <string>

namespace engine {
class World;
}

void beginPlayRoad(engine::World& world, const std::string& level);

#pragma once
// The game scene "Game": the camera under its turning pivot, the tray that holds the pile, the
// spinning drop point, the background, the level controller and the screens; it also sets the
// physics world's hold for big piles to the game's tuning (game/pile_tuning.h).

namespace engine {
class Engine;
}

void BuildGameScene(engine::Engine& engine);

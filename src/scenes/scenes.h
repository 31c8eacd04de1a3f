#pragma once
// The game's scenes, built by code: the boot scene ("Boot") with the persistent services, and
// the game scene ("Game").

namespace engine {
class Engine;
}

inline constexpr const char* BootSceneName = "Boot";

void RegisterGameScenes(engine::Engine& engine);
void BuildBootScene(engine::Engine& engine);
void BuildGameScene(engine::Engine& engine);

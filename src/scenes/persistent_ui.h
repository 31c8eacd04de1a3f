#pragma once
// The persistent popup layer, built once in the boot scene: the UIManager on its own canvas,
// drawn above the game scene's canvas, with every popup below it, hidden. Because the manager
// survives scene loads, so do the popups; a popup closing while the game scene reloads finishes
// its animation over the new scene.

namespace engine {
class Engine;
}

// Sorting order of the popup canvas; the game scene's canvas uses 0.
inline constexpr int PopupCanvasSortingOrder = 100;

void BuildPersistentUI(engine::Engine& engine);

#pragma once
// Keyboard play for the whole run: the focus and its ring (ui/keyboard_focus.h), with the pile's
// reachable pieces as places the focus can be. Built once, with the boot scene's services.

namespace engine {
class Engine;
}

void BuildKeyboardPlay(engine::Engine& engine);

/*
 * Gives the keyboard focus a canvas of its own and a callback that turns the current level's
 * tappable pieces into focus targets.
 */
#include "scenes/keyboard_play.h"

#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_factory.h"
#include "game/game_manager.h"
#include "ui/keyboard_focus.h"

void BuildKeyboardPlay(engine::Engine& engine) {
  engine::Canvas* canvas =
      engine::UIFactory::CreateCanvas(engine, "KeyboardFocus", KeyboardFocus::kRingSortingOrder);
  canvas->gameObject()->AddComponent<KeyboardFocus>([](KeyboardFocus& focus) {
    // The list lives inside the mutable lambda, so it is kept from one call to the next.
    focus.pieceSource = [pieces = std::vector<GameManager::TappablePiece>()](
                            std::vector<FocusTarget>& out) mutable {
      // Looked up on each call; with no level, `out` stays as it came.
      const GameManager* gm = GameManager::Instance();
      if (!gm) return;
      gm->TappablePieces(pieces);
      for (const auto& p : pieces) {
        FocusTarget t;
        t.object = engine::Ref<engine::GameObject>(p.cube->gameObject());
        t.center = p.point;
        t.ringCenter = p.centre;
        t.halfSize = {p.radius, p.radius};
        t.piece = true;
        out.push_back(t);
      }
    };
  });
}

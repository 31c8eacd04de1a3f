// The guided first level: the hand points at one piece at a time, picture by picture.
#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "game/game_manager.h"

engine::Task GameManager::Tutorial() {
  co_await ShowHandByCombo(0);
  co_await engine::Wait(0.5f);
  co_await ShowHandByCombo(1);
  co_await engine::Wait(0.5f);
  co_await ShowHandByCombo(2);
}

engine::Task GameManager::ShowHandByCombo(int32_t imageIndex) {
  for (int i = 0; i < 3; ++i) {
    CubeObject* next = nullptr;
    for (auto& c : allCubes)
      if (c && !c->IsSelecting() && c->GetImageIndex() == imageIndex) {
        next = c.get();
        break;
      }
    if (!next) co_return;  // the tutorial level lacks a piece of this picture
    co_await ShowHandAtCube(next);
  }
}

engine::Task GameManager::ShowHandAtCube(CubeObject* cube) {
  targetCube = engine::Ref<CubeObject>(cube);
  ShowHand();
  hasJustSelectCube = false;
  // A named predicate: g++ 12 mishandles lambda temporaries inside a co_await expression.
  auto selected = [this] { return hasJustSelectCube; };
  co_await engine::WaitUntil(selected);
  HideHand();
}

void GameManager::ShowHand() {
  // Placed before it appears: the per-frame follow has already run this frame, and the hand
  // still stands where its last target was.
  UpdateTutorialHand();
  if (tutorialHand) tutorialHand->gameObject()->SetActive(true);
}

void GameManager::HideHand() {
  if (tutorialHand) tutorialHand->gameObject()->SetActive(false);
}

void GameManager::UpdateTutorialHand() {
  // The tutorial's target, or the piece a hint points at.
  CubeObject* target = isTutorial ? targetCube.get() : hintCube.get();
  if (!target || !tutorialHand || !camera3d) return;
  engine::Transform* t = target->transform();
  const glm::vec2 p = WorldToCanvasPoint(t->position() + 0.5f * t->up());
  tutorialHand->anchoredPosition = {p.x, p.y - HandOffsetY};
}

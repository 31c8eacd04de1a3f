// Taps and the camera: the tap state on the full-screen receiver, the pick ray, zoom and turn,
// and world-to-canvas conversion for the tutorial hand.
#include <memory>

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"
#include "game/bottom_collider.h"
#include "game/game_manager.h"
#include "game/touch_handler.h"

void GameManager::InitTouchHandler() {
  if (!touchHandler) return;
  // One tap state per installation, shared by the three callbacks.
  auto isRotate = std::make_shared<bool>(false);
  touchHandler->onDownAction = [](const engine::PointerEventData&) {};
  touchHandler->onDragAction = [this, isRotate](const engine::PointerEventData&) {
    if (disableTouch) return;
    *isRotate = true;
  };
  touchHandler->onUpAction = [this, isRotate](const engine::PointerEventData& e) {
    if (disableTouch) return;
    if (!*isRotate) HandleTapRelease(e.position);
    *isRotate = false;
  };
}

void GameManager::HandleTapRelease(glm::vec2 screenPosition) {
  if (!camera3d) return;
  const engine::Ray ray = camera3d->ScreenPointToRay(screenPosition);
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(ray, RayLength, PickableMask, hit) || !hit.collider) return;
  engine::GameObject* go = hit.collider->gameObject();
  if (auto* cube = go->GetComponent<CubeObject>()) {
    if (isTutorial) {
      if (cube == targetCube.get()) OnTouchCube(cube);
    } else {
      OnTouchCube(cube);
    }
  } else if (go->GetComponent<BottomCollider>() && !isTutorial) {
    for (auto& c : currentComboCubes)
      if (c) c->Deselect();
    currentComboCubes.clear();
  }
}

void GameManager::ZoomIn() { ZoomTo(camera3d->transform()->localPosition.y - ZoomStep); }
void GameManager::ZoomOut() { ZoomTo(camera3d->transform()->localPosition.y + ZoomStep); }

void GameManager::ZoomTo(float y) {
  if (isDoingZoom) return;
  isDoingZoom = true;
  y = std::clamp(y, minCameraY, maxCameraY);
  engine::Tweens::DOLocalMoveY(camera3d->transform(), y, ZoomSeconds).OnComplete([this] { isDoingZoom = false; });
}

void GameManager::RotateLeft() { RotateDelta(RotateStep); }
void GameManager::RotateRight() { RotateDelta(-RotateStep); }

void GameManager::RotateDelta(float delta) {
  if (isDoingRotate) return;
  isDoingRotate = true;
  engine::Transform* pivot = cameraRotate->transform();
  const glm::vec3 e = pivot->localEulerAngles();
  engine::Tweens::DOLocalRotate(pivot, {e.x, e.y + delta, e.z}, RotateSeconds).OnComplete([this] { isDoingRotate = false; });
}

glm::vec2 GameManager::WorldToCanvasPoint(const glm::vec3& worldPosition) const {
  const glm::vec3 vp = camera3d->WorldToViewportPoint(worldPosition);
  const glm::vec2 size = canvasRect ? canvasRect->size() : glm::vec2(1080.0f, 1920.0f);
  return {vp.x * size.x - size.x / 2.0f, vp.y * size.y - size.y / 2.0f};
}

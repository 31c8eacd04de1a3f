// Taps and the camera: the tap state (TapState) on the full-screen receiver, the pick ray, zoom
// and turn (buttons, drag, pinch, wheel), the back key, and world-to-canvas conversion for the
// hand.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/screen.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/platform/main_loop.h"
#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"
#include "game/bottom_collider.h"
#include "game/game_manager.h"
#include "game/touch_handler.h"
#include "sdk/ads/ad_overlay_view.h"
#include "ui/confirm_popup.h"
#include "ui/play_panel.h"
#include "ui/start_panel.h"
#include "ui/ui_manager.h"

void GameManager::InitTouchHandler() {
  if (!touchHandler) return;
  tapState = {};  // one tap state per installation
  auto find = [this](int id) {
    return std::find_if(tapState.pointers.begin(), tapState.pointers.end(),
                        [id](const auto& p) { return p.first == id; });
  };
  touchHandler->onDownAction = [this, find](const engine::PointerEventData& e) {
    TapState& state = tapState;
    if (find(e.pointerId) == state.pointers.end())
      state.pointers.emplace_back(e.pointerId, e.position);
    if (state.pointers.size() == 2) {
      state.pinchDistance = glm::distance(state.pointers[0].second, state.pointers[1].second);
      state.isRotate = true;  // two fingers make a gesture, never a tap
    }
  };
  touchHandler->onDragAction = [this, find](const engine::PointerEventData& e) {
    if (disableTouch) return;
    TapState& state = tapState;
    state.isRotate = true;
    auto it = find(e.pointerId);
    if (it != state.pointers.end()) it->second = e.position;
    if (state.pointers.size() >= 2) {
      const float d = glm::distance(state.pointers[0].second, state.pointers[1].second);
      if (state.pinchDistance > 1.0f && d > 1.0f)
        ZoomBy(-PinchUnitsPerDoubling * std::log2(d / state.pinchDistance));
      state.pinchDistance = d;
    } else {
      const float width = static_cast<float>(std::max(engine::Screen::width(), 1));
      TurnBy(e.delta.x / width * DragDegreesPerScreenWidth);
    }
  };
  touchHandler->onUpAction = [this, find](const engine::PointerEventData& e) {
    TapState& state = tapState;
    auto it = find(e.pointerId);
    if (it != state.pointers.end()) state.pointers.erase(it);
    if (disableTouch) return;
    if (!state.isRotate) HandleTapRelease(e.position);
    // The gesture ends with its last finger: the other finger's release is no tap either.
    if (state.pointers.empty()) state.isRotate = false;
  };
}

void GameManager::HandleTapRelease(glm::vec2 screenPosition) {
  ++tapsHandled;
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
    UpdatePicksRow();
  }
}

void GameManager::ZoomIn() { ZoomTo(camera3d->transform()->localPosition.y - ZoomStep); }
void GameManager::ZoomOut() { ZoomTo(camera3d->transform()->localPosition.y + ZoomStep); }

void GameManager::ZoomTo(float y) {
  if (isDoingZoom) return;
  isDoingZoom = true;
  y = std::clamp(y, minCameraY, maxCameraY);
  engine::Tweens::DOLocalMoveY(camera3d->transform(), y, ZoomSeconds).OnComplete([this] {
    isDoingZoom = false;
  });
}

void GameManager::RotateLeft() { RotateDelta(RotateStep); }
void GameManager::RotateRight() { RotateDelta(-RotateStep); }

void GameManager::RotateDelta(float delta) {
  if (isDoingRotate) return;
  isDoingRotate = true;
  engine::Transform* pivot = cameraRotate->transform();
  const glm::vec3 e = pivot->localEulerAngles();
  engine::Tweens::DOLocalRotate(pivot, {e.x, e.y + delta, e.z}, RotateSeconds).OnComplete([this] {
    isDoingRotate = false;
  });
}

void GameManager::TurnForScreen() {
  if (!cameraRotate) return;
  // The tray is longer than wide: on a screen wider than tall its long side runs across.
  engine::Transform* pivot = cameraRotate->transform();
  const glm::vec3 e = pivot->localEulerAngles();
  const bool wide = engine::Screen::width() > engine::Screen::height();
  pivot->SetLocalEulerAngles({e.x, wide ? LandscapeTurn : 0.0f, e.z});
}

void GameManager::TurnBy(float degrees) {
  if (isDoingRotate || !cameraRotate || degrees == 0.0f) return;
  engine::Transform* pivot = cameraRotate->transform();
  const glm::vec3 e = pivot->localEulerAngles();
  pivot->SetLocalEulerAngles({e.x, e.y + degrees, e.z});
}

void GameManager::ZoomBy(float units) {
  if (isDoingZoom || !camera3d || units == 0.0f) return;
  engine::Transform* cam = camera3d->transform();
  cam->localPosition.y = std::clamp(cam->localPosition.y + units, minCameraY, maxCameraY);
}

void GameManager::HandleWheel() {
  const float notches = engine::Input::wheelDelta();
  if (notches == 0.0f || disableTouch || !IsGamePlaying() || !camera3d) return;
  if (UIManager* ui = UIManager::Instance(); ui && ui->IsAnyPopupShown()) return;
  // A notch is a button's step, animated as the buttons do; a fast spin is not queued.
  ZoomTo(camera3d->transform()->localPosition.y - notches * ZoomStep);
}

void GameManager::HandleBackKey() {
  if (!engine::Input::backPressed()) return;
  engine::Input::TakeBack();
  // Over an ad or the consent form the key does nothing: they close by their own buttons.
  if (auto* ads = gameObject()->engine()->FindObjectOfType<engine::ads::AdOverlayView>();
      ads && (ads->isFullScreenShowing() || ads->isConsentFormShowing()))
    return;
  if (UIManager* ui = UIManager::Instance()) {
    if (UIPopup* top = ui->TopPopup()) {
      // A question is answered "no"; anything else closes as its close button would.
      if (auto* confirm = dynamic_cast<ConfirmPopup*>(top))
        confirm->OnClickNo();
      else
        top->Hide();
      return;
    }
  }
  if (IsGamePlaying() && playPanel && playPanel->gameObject()->activeInHierarchy())
    playPanel->OnClickHome();
  else if (startPanel && startPanel->gameObject()->activeInHierarchy())
    engine::PassBackToHost();  // nothing to close: a page's Back leaves it
}

glm::vec2 GameManager::WorldToCanvasPoint(const glm::vec3& worldPosition) const {
  const glm::vec3 vp = camera3d->WorldToViewportPoint(worldPosition);
  const glm::vec2 size = canvasRect ? canvasRect->size() : glm::vec2(1080.0f, 1920.0f);
  return {vp.x * size.x - size.x / 2.0f, vp.y * size.y - size.y / 2.0f};
}

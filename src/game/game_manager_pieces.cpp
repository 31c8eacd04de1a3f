// Matching: taps on pieces, the selection, the flight of a match, the win.
#include <algorithm>
#include <memory>

#include "audio/audio_manager.h"
#include "audio/vibration_utils.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/tween/tweens.h"
#include "engine/ui/ui_system.h"
#include "game/game_manager.h"
#include "game/global_data.h"
#include "player/setting_utils.h"
#include "ui/match_burst.h"
#include "ui/picks_row.h"

// Turns taps on pieces into a selection of one picture, and the third pick into a match that is
// animated and may win the level. OnTouchCube drops, restarts or extends currentComboCubes;
// SelectCube adds the piece and, at three, settles the match. The rules are settled at once and
// the show follows: pieces are marked completed and the win is tested while they still fly or
// fade. Each animation carries its own copies of the pieces and of the held match's number, so the
// next selection can start meanwhile.
void GameManager::OnTouchCube(CubeObject* cube) {
  if (!cube || cube->IsCompleted()) return;
  isFirstObjectTouched = true;
  ++tapCount;
  HideHint();
  // A second tap on a selected piece takes it back. This is no slip: slipSinceMatch stays as it
  // was.
  auto it = std::find_if(currentComboCubes.begin(), currentComboCubes.end(),
                         [cube](const engine::Ref<CubeObject>& c) { return c.get() == cube; });
  if (it != currentComboCubes.end()) {
    currentComboCubes.erase(it);
    cube->Deselect();
    UpdatePicksRow();
    return;
  }
  // The front piece speaks for the whole selection, which never mixes pictures. With two of
  // picture 4 held, a tap on picture 7 drops both and leaves the 7 as the only pick.
  if (!currentComboCubes.empty() &&
      currentComboCubes.front()->GetImageIndex() != cube->GetImageIndex()) {
    for (auto& c : currentComboCubes)
      if (c) c->Deselect();
    currentComboCubes.clear();
    slipSinceMatch = true;
    AudioManager::Instance()->PlaySound("bad", 0.8f);
  }
  SelectCube(cube);
}

// Expects a piece that is not selected yet and fits the picture of the current selection;
// OnTouchCube sees to both.
void GameManager::SelectCube(CubeObject* cube) {
  VibrationUtils::Peek();
  cube->Select();
  currentComboCubes.emplace_back(cube);
  if (onCubeSelected) onCubeSelected(*cube, static_cast<int>(currentComboCubes.size()));
  if (currentComboCubes.size() >= 3) {
    // Marked before any animation: from here OnTouchCube ignores these pieces and IsCompleted
    // counts them as gone.
    for (auto& c : currentComboCubes)
      if (c) c->SetCompleted();
    if (picksRow) {
      picks_.clear();
      // A missing piece leaves a null sprite, so the other pictures keep their places;
      // UpdatePicksRow skips it instead.
      for (size_t i = 0; i < 3; ++i)
        picks_.push_back(currentComboCubes[i] ? PictureSprite(currentComboCubes[i]->GetImageIndex())
                                              : nullptr);
      heldMatch_ = picksRow->HoldMatch(picks_);
    }
    // Must come before OnComboCompleted: a winning match ends the level there, and EndDaily copies
    // dailyRow into the share text.
    dailyRow += slipSinceMatch ? "\u25CB" : "\u25CF";  // ○ after a slip, ● clean
    slipSinceMatch = false;
    // Runs before the clear, since it copies the three pieces out of currentComboCubes.
    ComboCompleteEffect();
    currentComboCubes.clear();
    OnComboCompleted();
  } else {
    UpdatePicksRow();
  }
  hasJustSelectCube = true;
}

engine::SpritePtr GameManager::PictureSprite(int32_t imageIndex) const {
  engine::UISystem* ui = engine::UISystem::current();
  GlobalData* data = GlobalData::Instance();
  if (!ui || !data) return nullptr;
  const std::string path =
      data->GetPicturePath(cube3d_ ? ObjectType::CommonObject : ObjectType::Square, imageIndex);
  // The row draws them small: a picture is kept no larger than that needs.
  const int drawnPx = picksRow ? picksRow->LargestPicturePx() : 0;
  return path.empty() ? nullptr : ui->resources().LoadSprite(path, glm::vec4(0.0f), 1.0f, drawnPx);
}

void GameManager::UpdatePicksRow() {
  if (!picksRow) return;
  picks_.clear();
  for (auto& c : currentComboCubes)
    if (c) picks_.push_back(PictureSprite(c->GetImageIndex()));
  picksRow->ShowPicks(picks_);
}

void GameManager::OnMatchMeet(glm::vec3 worldPoint) {
  AudioManager::Instance()->PlaySound("match", MatchVolume);
  if (matchBurst && camera3d) matchBurst->Play(WorldToCanvasPoint(worldPoint));
}

// Both ways end alike: the last piece to finish pops the held match from the picks row. The number
// is copied into held because a later match overwrites heldMatch_ while this one is still moving.
void GameManager::ComboCompleteEffect() {
  static constexpr float RowX[3] = {-2.0f, 0.0f, 2.0f};
  std::vector<engine::Ref<CubeObject>> combo(currentComboCubes.begin(),
                                             currentComboCubes.begin() + 3);
  if (SettingUtils::IsReducedMotion()) {
    // No flight: the three fade out where they are lifted, and the match sounds among them;
    // the picks row then shows the match as at the end of a flight.
    glm::vec3 middle(0.0f);
    int n = 0;
    for (const auto& piece : combo)
      if (piece) {
        middle += piece->transform()->position();
        ++n;
      }
    if (n > 0) OnMatchMeet(middle / static_cast<float>(n));
    // Shared by the callbacks, which run after this function has returned.
    auto faded = std::make_shared<int>(0);
    const int held = heldMatch_;
    for (const auto& piece : combo)
      if (piece)
        FadeCube(piece.get(), [this, piece, faded, n, held] {
          if (piece) piece->gameObject()->SetActive(false);
          if (++*faded == n && picksRow) picksRow->PopMatch(held);
        });
    return;
  }
  // The row runs across the view however it is turned (along world x in the starting view).
  const glm::vec3 across = cameraRotate
                               ? cameraRotate->transform()->rotation() * glm::vec3(1.0f, 0.0f, 0.0f)
                               : glm::vec3(1.0f, 0.0f, 0.0f);
  // In an unturned view the three gather at x -2, 0 and 2, at height 2.
  const glm::vec3 middle{0.0f, 2.0f, 0.0f};
  auto arrivals = std::make_shared<int>(0);
  const int held = heldMatch_;
  // Pieces travel at one speed from different distances, so they arrive at different times. The
  // first two arrivals only count; the third sounds the match and sends all on to the row.
  auto onArrive = [this, combo, arrivals, middle, held] {
    if (++*arrivals != 3) return;
    OnMatchMeet(middle);  // the middle of the row, where the three meet
    auto landed = std::make_shared<int>(0);
    const auto flying = static_cast<int>(std::count_if(
        combo.begin(), combo.end(), [](const engine::Ref<CubeObject>& c) { return bool(c); }));
    for (size_t i = 0; i < combo.size(); ++i) {
      const engine::Ref<CubeObject>& piece = combo[i];
      if (!piece) continue;
      FlyToPicksRow(piece.get(), static_cast<int>(i), [this, piece, landed, flying, held] {
        if (piece) piece->gameObject()->SetActive(false);
        if (++*landed == flying && picksRow) picksRow->PopMatch(held);
      });
    }
  };
  for (size_t i = 0; i < combo.size(); ++i)
    if (combo[i]) MoveCube(combo[i].get(), middle + across * RowX[i], onArrive);
}

void GameManager::FlyToPicksRow(CubeObject* cube, int place, std::function<void()> onComplete) {
  engine::Transform* t = cube->transform();
  const engine::Camera* cam = camera3d.get();
  if (!picksRow || !cam) {  // no row to fly to: away up the view, as far as it goes
    MoveCube(cube, t->position() + glm::vec3(0.0f, 0.0f, 20.0f), std::move(onComplete));
    return;
  }
  // The place's point at the piece's own distance from the camera: the path climbs the play
  // area to the row, below the clock and the level name, and the piece keeps its size there.
  const glm::vec3 eye = cam->transform()->position();
  const glm::vec3 target = cam->ScreenPointToRay(picksRow->SlotScreenCenter(place))
                               .GetPoint(glm::distance(eye, t->position()));
  // On the way it shrinks to about the size of the place's picture.
  float radius = 0.5f * t->lossyScale().x;
  if (const auto* r = cube->GetComponent<engine::MeshRenderer>(); r && r->mesh)
    radius = std::max(r->mesh->bounds().extents.x, r->mesh->bounds().extents.z) * t->lossyScale().x;
  // The piece's width on screen, in pixels, measured between its two edges along the camera's
  // right.
  const glm::vec3 side = cam->transform()->right() * radius;
  const float px = glm::distance(glm::vec2(cam->WorldToScreenPoint(t->position() + side)),
                                 glm::vec2(cam->WorldToScreenPoint(t->position() - side)));
  const float want = picksRow->PicturePx();
  // The same distance over the same speed as in MoveCube, so shrinking and flight end together.
  const float seconds = glm::distance(t->position(), target) / MoveSpeed;
  // A piece 120 px wide bound for a 60 px picture scales by 0.5; one already smaller keeps its
  // size. The px test also keeps the division away from zero.
  if (px > 1.0f && want > 0.0f)
    engine::Tweens::DOScale(t, t->localScale * std::min(want / px, 1.0f), seconds);
  MoveCube(cube, target, std::move(onComplete));
}

void GameManager::MoveCube(CubeObject* cube, glm::vec3 targetPos,
                           std::function<void()> onComplete) {
  // A moving piece must neither take taps nor block the rays meant for pieces behind it.
  if (auto* box = cube->GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
  if (auto* mesh = cube->GetComponent<engine::MeshCollider>()) mesh->SetEnabled(false);
  engine::Transform* t = cube->transform();
  const float seconds = glm::distance(t->position(), targetPos) / MoveSpeed;
  engine::Tweens::DOMove(t, targetPos, seconds).OnComplete([onComplete = std::move(onComplete)] {
    if (onComplete) onComplete();
  });
}

void GameManager::OnComboCompleted() {
  // Tested after each match, so the level is won when the last three are picked, not when they
  // land.
  if (IsCompleted()) EndGame(EndGameState::Win);
}

// A piece that no longer exists counts as completed. LoseOnTime asks this too, so a cleared board
// cannot lose on time.
bool GameManager::IsCompleted() const {
  return std::all_of(allCubes.begin(), allCubes.end(),
                     [](const engine::Ref<CubeObject>& c) { return !c || c->IsCompleted(); });
}

void GameManager::FadeCube(CubeObject* cube, std::function<void()> onComplete) {
  if (auto* box = cube->GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
  if (auto* mesh = cube->GetComponent<engine::MeshCollider>()) mesh->SetEnabled(false);
  std::vector<engine::Ref<engine::MeshRenderer>> faces;
  for (engine::MeshRenderer* r :
       cube->gameObject()->GetComponentsInChildren<engine::MeshRenderer>())
    faces.emplace_back(r);
  // One value drives every renderer of the piece, children included, so they all fade together
  // from 1 to 0.
  auto alpha = std::make_shared<float>(1.0f);
  engine::Tweens::To<float>([alpha] { return *alpha; },
                            [alpha, faces](float a) {
                              *alpha = a;
                              for (const auto& f : faces)
                                if (f) f->color.a = a;
                            },
                            0.0f, MatchFadeSeconds)
      .SetTarget(cube->gameObject())
      .OnComplete([onComplete = std::move(onComplete)] {
        if (onComplete) onComplete();
      });
}

// Boosters: the shape the counted ones share (uses a level, the offer of a rewarded video for
// more once they run out), HINT, which points the hand at a piece worth tapping (three a level,
// three more for a watched video), and the reach test the hint and the autoplay bot share.
#include <map>
#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/game_manager.h"
#include "game/touch_handler.h"
#include "services/ad_manager.h"
#include "ui/play_panel.h"
#include "ui/ui_manager.h"
#include "ui/video_reward_popup.h"

namespace {
bool RewardedOffered() {
  AdManager* ads = AdManager::Instance();
  return ads && ads->enableRewarded;
}
}  // namespace

bool GameManager::ReachablePoint(const CubeObject& cube, glm::vec2& point, bool worldSynced) const {
  if (!camera3d || !cube.gameObject()->activeInHierarchy() || cube.IsCompleted()) return false;
  if (!worldSynced) engine::Physics::SyncTransforms();
  // The centre first, then points towards the piece's edges: a piece half under another can
  // still be tapped where it shows.
  const engine::Transform* t = cube.transform();
  const float reach = 0.3f * t->lossyScale().x;
  const glm::vec3 c = t->position();
  const glm::vec3 r = t->right() * reach, f = t->forward() * reach;
  engine::UISystem* ui = engine::UISystem::current();
  for (const glm::vec3& p : {c, c + r, c - r, c + f, c - f}) {
    const glm::vec3 s = camera3d->WorldToScreenPoint(p);
    if (s.z <= 0.0f || s.x < 2 || s.y < 2 || s.x > engine::Screen::width() - 2 ||
        s.y > engine::Screen::height() - 2)
      continue;
    const glm::vec2 at{s.x, s.y};
    engine::RaycastHit hit;
    if (!engine::Physics::RaycastSynced(camera3d->ScreenPointToRay(at), RayLength, PickableMask,
                                        hit) ||
        !hit.collider || hit.collider->gameObject() != cube.gameObject())
      continue;
    if (ui) {
      engine::Graphic* top = ui->Raycast(at);
      if (top && !top->GetComponent<TouchHandler>()) continue;  // a button or panel is over it
    }
    point = at;
    return true;
  }
  return false;
}

CubeObject* GameManager::FindHintTarget() const {
  std::map<int32_t, std::vector<CubeObject*>> reachable;  // by picture, in creation order
  glm::vec2 p;
  engine::Physics::SyncTransforms();  // once for all the rays
  for (const auto& ref : allCubes) {
    CubeObject* c = ref.get();
    if (c && !c->IsSelecting() && ReachablePoint(*c, p, true))
      reachable[c->GetImageIndex()].push_back(c);
  }
  if (!currentComboCubes.empty() && currentComboCubes.front()) {
    auto it = reachable.find(currentComboCubes.front()->GetImageIndex());
    if (it != reachable.end()) return it->second.front();  // it completes (or grows) the selection
  }
  const std::vector<CubeObject*>* best = nullptr;
  for (const auto& [image, list] : reachable)
    if (!best || list.size() > best->size()) best = &list;
  return best ? best->front() : nullptr;
}

bool GameManager::UseBooster(Booster booster) {
  switch (booster) {
    case Booster::Hint: return UseHint();
    case Booster::Count: break;
  }
  return false;
}

int32_t* GameManager::BoosterLeft(Booster booster) {
  switch (booster) {
    case Booster::Hint: return &hintsLeft;
    case Booster::Count: break;
  }
  return nullptr;
}

int32_t GameManager::PerVideo(Booster booster) {
  switch (booster) {
    case Booster::Hint: return HintsPerVideo;
    case Booster::Count: break;
  }
  return 0;
}

void GameManager::ShowBoosterOffer(Booster booster) {
  // The reward is marked for the booster only from WATCH to the video's answer, whatever that
  // answer is: a video that ends any other way than by its reward leaves the next one to time.
  auto params = std::make_shared<PopupParams>();
  (*params)["onWatch"] = Action([booster] {
    if (GameManager* gm = GameManager::Instance()) gm->rewardFor = booster;
  });
  (*params)["onAnswer"] = ActionOf<RewardedStatus>([booster](RewardedStatus) {
    GameManager* gm = GameManager::Instance();
    if (gm && gm->rewardFor == booster) gm->rewardFor = Booster::Count;
  });
  switch (booster) {
    case Booster::Hint: UIManager::Instance()->ShowPopup<HintVideoPopup>(params); break;
    case Booster::Count: break;
  }
}

bool GameManager::UseCounted(Booster booster, int32_t& left, bool (GameManager::*apply)()) {
  if (left <= 0) {
    if (!RewardedOffered()) return false;
    ShowBoosterOffer(booster);
    return true;
  }
  if (!(this->*apply)()) return false;  // nothing to do now: the use is kept
  --left;
  UpdateHintButton();
  return true;
}

bool GameManager::UseHint() {
  if (!IsGamePlaying() || isTutorial) return false;
  if (HintShows()) {  // the hand already points: show it again where the piece is now, for free
    UpdateTutorialHand();
    return true;
  }
  return UseCounted(Booster::Hint, hintsLeft, &GameManager::PointHint);
}

bool GameManager::PointHint() {
  CubeObject* target = FindHintTarget();
  if (!target) return false;
  hintCube = engine::Ref<CubeObject>(target);
  UpdateTutorialHand();  // placed before it shows, never a frame at an old spot
  ShowHand();
  return true;
}

void GameManager::GrantReward(float seconds) {
  if (continueReward_) {  // the continue's video is worth its own fixed time
    continueReward_ = false;
    AddTime(ContinueSeconds);
    return;
  }
  if (int32_t* left = BoosterLeft(rewardFor)) {
    *left += PerVideo(rewardFor);
    rewardFor = Booster::Count;
    UpdateHintButton();
    return;
  }
  AddTime(seconds);
}

bool GameManager::HintShows() const {
  const CubeObject* c = hintCube.get();
  return c && c->gameObject()->activeInHierarchy() && !c->IsCompleted() && !c->IsSelecting() &&
         tutorialHand && tutorialHand->gameObject()->activeInHierarchy();
}

void GameManager::HideHint() {
  if (!hintCube) return;
  hintCube.reset();
  HideHand();
}

void GameManager::UpdateHintButton() {
  if (!playPanel) return;
  const bool offered = RewardedOffered();
  for (int32_t i = 0; i < static_cast<int32_t>(Booster::Count); ++i)
    if (const int32_t* left = BoosterLeft(static_cast<Booster>(i)))
      playPanel->UpdateBoosterCount(static_cast<Booster>(i), *left, offered);
}

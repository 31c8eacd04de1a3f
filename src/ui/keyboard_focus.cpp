/*
 * Lets the keyboard reach the visible buttons and the pieces given by pieceSource, marking the
 * current one with a ring. Each pass rebuilds targets_ with Collect, in reading order, because
 * buttons and pieces come and go; Refocus then repairs a focus that is no longer listed, and
 * ShowRing draws around the result. Update collects nothing until the first key sets shown_. The
 * focus is kept as an object reference, since an index would not survive the rebuild. focusCenter_
 * and focusIsPiece_ remember where it last stood.
 */
#include "ui/keyboard_focus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_system.h"

namespace {

constexpr size_t kMaxRemembered = 8;  // popups over popups are never this deep

// One band of the ring: four bars along the edges of `parent`, `width` canvas units thick,
// `inset` in from its edges.
void Band(engine::Transform* parent, glm::vec4 color, float width, float inset) {
  struct Edge {
    glm::vec2 min, max, pivot, size;
  };
  // Each bar stretches along its edge, so the negative size shortens it: with an inset of 3 it is
  // 6 units shorter than the parent, 3 at each end. The pivot on the edge then decides the sign of
  // the 3 unit shift inwards.
  const Edge edges[4] = {
      {{0.0f, 1.0f}, {1.0f, 1.0f}, {0.5f, 1.0f}, {-2.0f * inset, width}},  // top
      {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.5f, 0.0f}, {-2.0f * inset, width}},  // bottom
      {{0.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, 0.5f}, {width, -2.0f * inset}},  // left
      {{1.0f, 0.0f}, {1.0f, 1.0f}, {1.0f, 0.5f}, {width, -2.0f * inset}},  // right
  };
  for (const Edge& e : edges) {
    engine::Image* bar = engine::UIFactory::CreateImage(parent, "Bar", color, {0.0f, 0.0f});
    bar->raycastTarget = false;
    engine::RectTransform* rt = bar->rectTransform();
    rt->SetAnchors(e.min, e.max);
    rt->pivot = e.pivot;
    rt->sizeDelta = e.size;
    rt->anchoredPosition = {e.pivot.x == 0.0f   ? inset
                            : e.pivot.x == 1.0f ? -inset
                                                : 0.0f,
                            e.pivot.y == 0.0f   ? inset
                            : e.pivot.y == 1.0f ? -inset
                                                : 0.0f};
  }
}

int IndexOf(const std::vector<FocusTarget>& targets, const engine::GameObject* go) {
  // Without this a null focus would match a target whose object is gone.
  if (!go) return -1;
  for (size_t i = 0; i < targets.size(); ++i)
    if (targets[i].object.get() == go) return static_cast<int>(i);
  return -1;
}

}  // namespace

void KeyboardFocus::OnAwake() {
  targets_.reserve(256);
  buttons_.reserve(32);
  remembered_.reserve(kMaxRemembered);
  engine::RectTransform* ring = engine::UIFactory::CreateRect(transform(), "FocusRing");
  Band(ring->transform(), engine::UIFactory::kInk, kRingOuter, 0.0f);
  // Inset by the outer band's thickness, so the white band lies directly inside the first one.
  Band(ring->transform(), {1.0f, 1.0f, 1.0f, 1.0f}, kRingInner, kRingOuter);
  ring->gameObject()->SetActive(false);
  ring_ = engine::Ref<engine::RectTransform>(ring);
}

// The result points into targets_ and is valid only until the next Collect.
const FocusTarget* KeyboardFocus::focused() const {
  const int i = IndexOf(targets_, focus_.get());
  return i < 0 ? nullptr : &targets_[static_cast<size_t>(i)];
}

void KeyboardFocus::SortByScreen(std::vector<FocusTarget>& targets, float screenHeight,
                                 float rowHeight) {
  // Rows are fixed bands counted from the top, since a "nearly the same height" test is not
  // transitive and would break the sort. With a height of 1200 and rows of 50, centres at y 1130
  // and 1110 both fall in row 1 and go by x, while 1090 falls in row 2. The minimum of 1 prevents
  // a division by zero.
  const float row = std::max(rowHeight, 1.0f);
  auto rowOf = [&](const FocusTarget& t) {
    return static_cast<int>(std::floor((screenHeight - t.center.y) / row));
  };
  std::stable_sort(targets.begin(), targets.end(), [&](const FocusTarget& a, const FocusTarget& b) {
    const int ra = rowOf(a), rb = rowOf(b);
    return ra != rb ? ra < rb : a.center.x < b.center.x;
  });
}

int KeyboardFocus::Neighbour(const std::vector<FocusTarget>& targets, int from, glm::vec2 dir) {
  if (from < 0 || from >= static_cast<int>(targets.size())) return -1;
  const glm::vec2 origin = targets[static_cast<size_t>(from)].center;
  int best = -1;
  float bestScore = std::numeric_limits<float>::max();
  for (size_t i = 0; i < targets.size(); ++i) {
    if (static_cast<int>(i) == from) continue;
    const glm::vec2 d = targets[i].center - origin;
    const float ahead = d.x * dir.x + d.y * dir.y;
    if (ahead <= 0.5f) continue;
    const float aside = std::abs(d.x * dir.y - d.y * dir.x);
    // Distance to the side counts double. Going right, a target 100 ahead scores 100, while one 40
    // ahead and 40 aside scores 120 and loses, although it is nearer. On a tie the earlier target
    // wins.
    const float score = ahead + 2.0f * aside;
    if (score < bestScore) {
      bestScore = score;
      best = static_cast<int>(i);
    }
  }
  return best;
}

void KeyboardFocus::Collect() {
  targets_.clear();
  engine::UISystem* ui = engine::UISystem::current();
  if (ui) {
    ui->VisibleButtons(buttons_);
    for (const auto& b : buttons_) {
      FocusTarget t;
      t.object = engine::Ref<engine::GameObject>(b.button->gameObject());
      t.center = t.ringCenter = b.screenCenter;
      glm::vec2 corners[4];
      if (engine::RectTransform* rt = b.button->rectTransform()) {
        rt->GetScreenCorners(corners);
        glm::vec2 lo = corners[0], hi = corners[0];
        for (const glm::vec2& c : corners) {
          lo = glm::min(lo, c);
          hi = glm::max(hi, c);
        }
        t.halfSize = (hi - lo) * 0.5f;
      }
      targets_.push_back(t);
    }
  }
  if (pieceSource) pieceSource(targets_);
  const float h = static_cast<float>(engine::Screen::height());
  SortByScreen(targets_, h, h / 24.0f);
}

void KeyboardFocus::Refocus() {
  // With nothing to focus, the old focus is kept, so it can be found again when targets return.
  if (targets_.empty()) return;
  if (IndexOf(targets_, focus_.get()) >= 0) return;
  // Back to a button the focus left, once it shows again (a popup over it has gone).
  for (size_t k = remembered_.size(); k-- > 0;) {
    const int i = IndexOf(targets_, remembered_[k].get());
    if (i < 0) continue;
    focus_ = targets_[static_cast<size_t>(i)].object;
    // Drops the match and whatever was remembered after it.
    remembered_.resize(k);
    return;
  }
  std::erase_if(remembered_, [](const auto& r) { return !r; });
  if (focusIsPiece_) {
    // The piece was tapped away: the nearest one left, so the player keeps their place.
    int best = -1;
    float bestDistance = std::numeric_limits<float>::max();
    for (size_t i = 0; i < targets_.size(); ++i) {
      if (!targets_[i].piece) continue;
      // The piece is no longer listed, so its last recorded centre stands in for it. Squared
      // distances order the same as real ones.
      const glm::vec2 d = targets_[i].center - focusCenter_;
      const float distance = d.x * d.x + d.y * d.y;
      if (distance < bestDistance) {
        bestDistance = distance;
        best = static_cast<int>(i);
      }
    }
    if (best >= 0) {
      focus_ = targets_[static_cast<size_t>(best)].object;
      return;
    }
  }
  // A focus hidden by a popup is stored here for the search above; while 8 are held, further ones
  // are not remembered.
  if (focus_.raw() && remembered_.size() < kMaxRemembered) remembered_.push_back(focus_);
  focus_ = targets_.front().object;
}

void KeyboardFocus::Handle(engine::NavKey key) {
  Collect();
  const bool firstKey = !shown_;
  shown_ = true;
  if (targets_.empty()) return;
  if (firstKey && IndexOf(targets_, focus_.get()) < 0) {
    // The first key shows where the focus starts; it neither moves it nor presses what the
    // player has not seen yet.
    focus_ = targets_.front().object;
  } else {
    Refocus();
  }
  const int n = static_cast<int>(targets_.size());
  int at = IndexOf(targets_, focus_.get());
  switch (key) {
    case engine::NavKey::Next:
      if (!firstKey) at = (at + 1) % n;
      break;
    case engine::NavKey::Previous:
      // Adding n first keeps the remainder from going negative: from 0 with 5 targets, 4 % 5 = 4,
      // the last.
      if (!firstKey) at = (at + n - 1) % n;
      break;
    case engine::NavKey::Left:
    case engine::NavKey::Right:
    case engine::NavKey::Up:
    case engine::NavKey::Down: {
      if (firstKey) break;
      const glm::vec2 dir = key == engine::NavKey::Left    ? glm::vec2(-1.0f, 0.0f)
                            : key == engine::NavKey::Right ? glm::vec2(1.0f, 0.0f)
                            : key == engine::NavKey::Up    ? glm::vec2(0.0f, 1.0f)
                                                           : glm::vec2(0.0f, -1.0f);
      if (const int next = Neighbour(targets_, at, dir); next >= 0) at = next;
      break;
    }
    case engine::NavKey::Activate: {
      if (at < 0 || firstKey) break;
      const glm::vec2 p = targets_[static_cast<size_t>(at)].center;
      engine::Engine* e = gameObject()->engine();
      // A press and release at the target's centre make the key act like a tap there.
      e->InjectPointer({engine::PointerEvent::Type::Down, kPointerId, p});
      e->InjectPointer({engine::PointerEvent::Type::Up, kPointerId, p});
      break;
    }
  }
  if (at >= 0) {
    const FocusTarget& t = targets_[static_cast<size_t>(at)];
    focus_ = t.object;
    // Recorded while the target is present, for Refocus to use after it has gone.
    focusIsPiece_ = t.piece;
    focusCenter_ = t.center;
  }
}

void KeyboardFocus::Update() {
  for (size_t i = 0; i < engine::Input::navKeyCount(); ++i) Handle(engine::Input::navKey(i));
  if (!shown_) return;
  Collect();
  Refocus();
  ShowRing();
}

void KeyboardFocus::ShowRing() {
  engine::RectTransform* ring = ring_.get();
  if (!ring) return;
  const FocusTarget* t = focused();
  if (!t) {
    HideRing();
    return;
  }
  focusIsPiece_ = t->piece;
  focusCenter_ = t->center;
  const auto* canvas = gameObject()->GetComponent<engine::Canvas>();
  const float scale = canvas ? std::max(canvas->scaleFactor(), 1e-3f) : 1.0f;
  const glm::vec2 at = canvas ? canvas->ScreenToCanvas(t->ringCenter) : t->ringCenter;
  // halfSize is in pixels: 60 at a scale factor of 2 gives a target 60 units wide, to which the
  // gap and outer band are added on both sides.
  const glm::vec2 size = t->halfSize * (2.0f / scale) + 2.0f * (kRingGap + kRingOuter);
  if (ring->anchoredPosition != at || ring->sizeDelta != size) {
    ring->anchoredPosition = at;
    ring->sizeDelta = size;
  }
  if (!ring->gameObject()->activeSelf()) ring->gameObject()->SetActive(true);
}

// Hides only the picture; focus_ and shown_ stay, so the ring returns as soon as Update finds a
// target again.
void KeyboardFocus::HideRing() {
  if (engine::RectTransform* ring = ring_.get(); ring && ring->gameObject()->activeSelf())
    ring->gameObject()->SetActive(false);
}

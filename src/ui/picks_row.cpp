/*
 * Takes three picture places through showing, holding and popping. ShowPicks drops a hold or pop
 * and redraws; HoldMatch does the same, then hands out a number that PopMatch must bring back to
 * start the pop, which Update plays and ends by hiding the pictures. A hold and a pop never
 * overlap.
 */
#include "ui/picks_row.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

// Resets alpha and scale as well, since a pop cut short leaves them changed.
void PicksRow::SetPicture(engine::Image* image, const engine::SpritePtr& sprite) {
  if (!image) return;
  image->sprite = sprite;
  image->color.a = 1.0f;
  image->transform()->localScale = glm::vec3(1.0f);
  image->gameObject()->SetActive(static_cast<bool>(sprite));
}

// Leaves match_ alone, so the number of a dropped match is not handed out again for the next one.
void PicksRow::ResetPop() {
  popTime_ = -1.0f;
  holding_ = false;
  popping_.clear();
}

void PicksRow::ShowPicks(const std::vector<engine::SpritePtr>& pictures) {
  ResetPop();
  for (int i = 0; i < SlotCount; ++i)
    SetPicture(slotPictures[i].get(),
               i < static_cast<int>(pictures.size()) ? pictures[static_cast<size_t>(i)] : nullptr);
}

int PicksRow::HoldMatch(const std::vector<engine::SpritePtr>& pictures) {
  // Must come before holding_ is set, because ShowPicks clears it.
  ShowPicks(pictures);
  holding_ = true;
  return ++match_;
}

void PicksRow::PopMatch(int match) {
  // A new pick clears holding_, and a later match changes the number: with match 2 held,
  // PopMatch(1) does nothing.
  if (!holding_ || match != match_) return;
  holding_ = false;
  popping_.clear();
  for (auto& slot : slotPictures)
    if (slot && slot->gameObject()->activeSelf()) popping_.push_back(slot.get());
  popTime_ = 0.0f;
}

engine::SpritePtr PicksRow::SlotSprite(int slot) const {
  // During a pop the images are still active, so the pop is checked for separately.
  if (slot < 0 || slot >= SlotCount || IsPopping()) return nullptr;
  const engine::Image* image = slotPictures[slot].get();
  return image && image->gameObject()->activeSelf() ? image->sprite : nullptr;
}

glm::vec2 PicksRow::SlotScreenCenter(int slot) const {
  const engine::Image* image = slot >= 0 && slot < SlotCount ? slotPictures[slot].get() : nullptr;
  // The picture's parent is its place, which stays where it is while the picture is hidden.
  const engine::RectTransform* place =
      image && image->transform()->parent()
          ? image->transform()->parent()->gameObject()->GetComponent<engine::RectTransform>()
          : nullptr;
  if (!place) place = GetComponent<engine::RectTransform>();
  return place ? place->ScreenCenter() : glm::vec2(0.0f);
}

float PicksRow::PicturePx() const {
  const engine::Image* image = slotPictures[0].get();
  const engine::Canvas* canvas = image ? image->rectTransform()->canvas() : nullptr;
  if (!canvas) return 0.0f;
  const glm::vec2 size = image->rectTransform()->size();
  return std::max(size.x, size.y) * canvas->scaleFactor();
}

int PicksRow::LargestPicturePx() const {
  float units = 0.0f;
  const engine::Canvas* canvas = nullptr;
  for (const auto& ref : slotPictures) {
    const engine::Image* image = ref.get();
    if (!image) continue;
    const glm::vec2 size = image->rectTransform()->size();
    units = std::max({units, size.x, size.y});
    if (!canvas) canvas = image->rectTransform()->canvas();
  }
  // Rounds up so the swollen picture is covered: 86 units at scale 1 give 124.7, returned as 125.
  return canvas ? static_cast<int>(std::ceil(units * PopScale * canvas->scaleFactor())) : 0;
}

void PicksRow::Update() {
  if (popTime_ < 0.0f) return;
  popTime_ += engine::Time::deltaTime();
  const float t = std::min(popTime_ / PopSeconds, 1.0f);
  // A quick swell that slows (ease-out), fading over the second half.
  const float grow = 1.0f + (PopScale - 1.0f) * (1.0f - (1.0f - t) * (1.0f - t));
  // Full alpha until t = 0.4, then linear: 0.5 at t = 0.7 and 0 at the end.
  const float alpha = t < 0.4f ? 1.0f : 1.0f - (t - 0.4f) / 0.6f;
  for (engine::Image* image : popping_) {
    image->transform()->localScale = glm::vec3(grow);
    image->color.a = alpha;
  }
  if (t < 1.0f) return;
  for (engine::Image* image : popping_) SetPicture(image, nullptr);
  popping_.clear();
  popTime_ = -1.0f;
}

#pragma once
// The picks row at the top of the play area: two slots showing the pictures of the pieces the
// player has selected, in tap order, so a pick lifted out of view is never forgotten. It only
// shows what the level controller tells it; it never changes the selection. On a match the
// third picture joins the two and all three pop out of the row (they swell and fade), so the
// row is empty for the next pick.
//
// Depends on the UI toolkit only. Creates nothing while it runs: the images are built with it.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/sprite.h"

namespace engine {
class Image;
}

class PicksRow : public engine::ComponentOf<PicksRow> {
 public:
  ENGINE_COMPONENT_NAME(PicksRow)
  static constexpr int SlotCount = 2;
  static constexpr float PopSeconds = 0.35f;  // the three swell to PopScale and fade out
  static constexpr float PopScale = 1.45f;
  static constexpr float PictureSize = 86.0f;  // canvas units across a slot's picture

  // The pictures shown in the two slots (set by the scene), and the one that joins them on a
  // match, between them.
  engine::Ref<engine::Image> slotPictures[SlotCount];
  engine::Ref<engine::Image> matchPicture;

  // Shows `pictures` (the selection in tap order; null entries leave a slot empty) and empties
  // the slots past them. Ends a running pop at once.
  void ShowPicks(const std::vector<engine::SpritePtr>& pictures);
  // The selection became a match: the two slots and the third picture pop out together.
  void PopMatch(const engine::SpritePtr& third);
  // The sprite a slot shows, or null when it is empty (for tests and the bot's report).
  engine::SpritePtr SlotSprite(int slot) const;
  // The most screen pixels a picture of the row is drawn across: a slot's picture swollen to
  // PopScale, at its canvas's scale; 0 before the row is on a canvas.
  int LargestPicturePx() const;
  bool IsPopping() const { return popTime_ >= 0.0f; }

 protected:
  void Update() override;

 private:
  void SetPicture(engine::Image* image, const engine::SpritePtr& sprite);
  void ResetPop();
  float popTime_ = -1.0f;  // seconds into the pop; < 0 when none runs
  std::vector<engine::Image*> popping_;
};

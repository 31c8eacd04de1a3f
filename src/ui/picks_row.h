#pragma once
// The picks row at the top of the play area: three places showing the pictures of the pieces
// the player has selected, in tap order, so a pick lifted out of view is never forgotten. It only
// shows what the level controller tells it; it never changes the selection. On a match the
// third picture takes the third place and the row holds the three while the matched pieces fly
// to their places; when they arrive all three pop out (they swell and fade), so the row is empty
// for the next pick. A new pick during the flight shows at once and the flight's pop is dropped.
//
// Depends on the UI toolkit only. Creates nothing while it runs: the images are built with it.

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/sprite.h"

namespace engine {
class Image;
}

class PicksRow : public engine::ComponentOf<PicksRow> {
 public:
  ENGINE_COMPONENT_NAME(PicksRow)
  static constexpr int SlotCount = 3;
  static constexpr float PopSeconds = 0.35f;  // the three swell to PopScale and fade out
  static constexpr float PopScale = 1.45f;
  static constexpr float PictureSize = 86.0f;  // canvas units across a place's picture

  // The pictures shown in the three places, left to right (set by the scene).
  engine::Ref<engine::Image> slotPictures[SlotCount];

  // Shows `pictures` (the selection in tap order; null entries leave a place empty) and empties
  // the places past them. Ends a running pop, or a held match, at once.
  void ShowPicks(const std::vector<engine::SpritePtr>& pictures);
  // The selection became a match: its three pictures show in the three places and stay until
  // PopMatch with the number returned.
  int HoldMatch(const std::vector<engine::SpritePtr>& pictures);
  // The matched pieces have arrived: their match pops out if the row still holds it; nothing
  // when a new pick or a later match replaced it.
  void PopMatch(int match);
  // The sprite a place shows, or null when it is empty or popping (for tests and the bot).
  engine::SpritePtr SlotSprite(int slot) const;
  // Where a place's centre is on screen (pixels, origin bottom-left); the matched pieces fly
  // there. The row's centre for a place out of range.
  glm::vec2 SlotScreenCenter(int slot) const;
  // Screen pixels across a place's picture, unswollen; 0 before the row is on a canvas.
  float PicturePx() const;
  // The most screen pixels a picture of the row is drawn across: a picture swollen to PopScale,
  // at its canvas's scale; 0 before the row is on a canvas.
  int LargestPicturePx() const;
  bool IsPopping() const { return popTime_ >= 0.0f; }
  bool IsHoldingMatch() const { return holding_; }

 protected:
  void Update() override;

 private:
  void SetPicture(engine::Image* image, const engine::SpritePtr& sprite);
  void ResetPop();
  float popTime_ = -1.0f;  // seconds into the pop; < 0 when none runs
  bool holding_ = false;   // a match's three pictures wait for their pieces
  int match_ = 0;          // the number of the match held last
  std::vector<engine::Image*> popping_;
};

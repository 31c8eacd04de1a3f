#pragma once
// Where the play screen's camera buttons stand: in portrait a row of six along the bottom, above
// the banner (HINT, turn left, zoom out, zoom in, turn right, +TIME; closed up over the hidden
// ones); on a screen wider than tall
// two columns of three beside the tray (turn, zoom, HINT on the left; turn, zoom, +TIME on the
// right), so the tray can use the whole height. The picks row moves under the caption during the
// tutorial. Tells the play-area fit which of the two it is. Follows window resizes every frame.
//
// On the play screen's object; depends on the UI toolkit and the ads sandbox's banner size.

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Canvas;
class RectTransform;
}  // namespace engine
class PlayAreaFit;

class PlayLayout : public engine::ComponentOf<PlayLayout> {
 public:
  ENGINE_COMPONENT_NAME(PlayLayout)
  static constexpr int ControlCount = 6;
  static constexpr float ButtonSize = 150.0f;    // canvas units
  static constexpr float RowSpacing = 180.0f;    // centre to centre along the bottom row
  static constexpr float ColumnSpacing = 215.0f;  // centre to centre up a column (a caption fits between)
  static constexpr float CaptionRoom = 54.0f;    // under HINT and +TIME
  static constexpr float BannerGap = 30.0f;      // between the banner and the lowest button
  static constexpr float PicksRowY = 385.0f, TutorialPicksRowY = 430.0f;  // from the top edge

  // In row order: HINT, turn left, zoom out, zoom in, turn right, +TIME.
  engine::Ref<engine::RectTransform> controls[ControlCount];
  engine::Ref<engine::RectTransform> picksRow;
  engine::Ref<engine::Canvas> canvas;
  engine::Ref<PlayAreaFit> fit;  // may be empty (a screen without the 3D scene)
  bool tutorial = false;         // set when the play screen opens

  bool landscape() const { return landscape_; }
  void Apply();

 protected:
  void Start() override { Apply(); }
  void Update() override { Apply(); }

 private:
  bool landscape_ = false;
};

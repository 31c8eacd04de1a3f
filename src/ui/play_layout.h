#pragma once
// Where the play screen's camera and booster buttons stand. Each button declares its own place
// (Place): in portrait its slot in a row along the bottom, above the banner, closed up over the
// hidden ones (HINT and +TIME in the tutorial, +TIME with the timer off) and drawn closer when
// more than fit the width; on a screen wider than tall a column beside the tray (left or right)
// and a step up it, so the tray can use the whole height. The game's buttons and their places
// are declared where the play screen is built (scenes/game_ui.cpp). The picks row moves under
// the caption during the tutorial. Tells the play-area fit which of the two it is. Follows
// window resizes every frame.
//
// On the play screen's object; depends on the UI toolkit and the ads sandbox's banner size.

#include <vector>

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
  static constexpr float ButtonSize = 150.0f;  // canvas units
  static constexpr float RowSpacing = 180.0f;  // centre to centre along the bottom row
  static constexpr float ColumnSpacing =
      215.0f;  // centre to centre up a column (a caption fits between)
  static constexpr float CaptionRoom = 54.0f;  // under HINT and +TIME
  static constexpr float BannerGap = 30.0f;    // between the banner and the lowest button
  static constexpr float PicksRowY = 385.0f, TutorialPicksRowY = 430.0f;  // from the top edge

  enum class Side { Left, Right };
  struct Place {
    int row = 0;             // portrait: slots left to right in ascending order
    Side side = Side::Left;  // landscape: the column beside the tray
    int step = 0;            // landscape: 0 at the bottom of the column, one ColumnSpacing a step
  };
  struct Control {
    engine::Ref<engine::RectTransform> rect;
    Place place;
  };
  std::vector<Control> controls;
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

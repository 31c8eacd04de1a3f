#pragma once
// One booster's button on the play screen (HINT, +TIME, ...): the uses left on a badge, or a
// video badge once they are used up and a rewarded video can bring more. A button without
// badges (+TIME) shows no count: it always offers the video. On the button's own object; the
// play screen tells it the count (PlayPanel::UpdateBoosterCount).
//
// Depends on the UI toolkit only; knows nothing of the level or the ads.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "ui/level_view.h"

namespace engine {
class Text;
}

class BoosterButton : public engine::ComponentOf<BoosterButton> {
 public:
  ENGINE_COMPONENT_NAME(BoosterButton)

  Booster booster = Booster::Count;  // Count: not a counted booster (+TIME)
  engine::Ref<engine::Text> countText;
  engine::Ref<engine::GameObject> countBadge;
  engine::Ref<engine::GameObject> videoBadge;

  void UpdateCount(int left, bool videoOffered);
};

#pragma once
// A full-screen dim cover with a spinning icon, shown while the game waits for an interstitial
// ad: it hides itself and shows the ad as soon as one is ready, or gives up after 7 seconds.
// Sits on the cover's root object, which stays inactive until Show.
//
// Depends on the ad facade (AdManager: readiness polled once a frame, the show request) and the
// task scheduler: the time-out is a task on this component, so deactivating the cover ends it and
// at most one of the two paths shows the ad per Show. Sends no analytics itself (the
// interstitial controller does).

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/task.h"

namespace engine {
class GameObject;
}

class InterstitialLoadingPanel : public engine::ComponentOf<InterstitialLoadingPanel> {
 public:
  ENGINE_COMPONENT_NAME(InterstitialLoadingPanel)

  static constexpr float TimeOutSeconds = 7.0f;          // game time before the cover gives up
  static constexpr float SpinDegreesPerSecond = 360.0f;  // clockwise, one turn a second

  // The spinning icon (its transform turns about its own z axis). When the builder leaves it
  // empty, the child named "LoadingIcon" is taken at Awake.
  engine::Ref<engine::GameObject> loadingIcon;

  void Show();
  void ShowInterstitialAndTracking();

  void OnCloned(const engine::CloneMap& map) override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::Task TimeOut();
  static bool InterstitialReady();
};

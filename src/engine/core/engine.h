#pragma once
// The engine: owns every scene object, the scenes, the task scheduler and the registered
// subsystems, and runs the frame loop in named, timed phases:
//
//   events → clock → fixed physics steps (0.02 s) → UI pointer dispatch → Starts → Updates →
//   resumed tasks → tweens → LateUpdates → deferred destroys and scene load → render → present
//
// One Engine runs at a time (Engine::current()). Nothing here knows the game, SDL or GL.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/core/frame_profile.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/task.h"
#include "engine/core/type_cast.h"

namespace engine {

struct EngineConfig {
  double fixedDt = 0.0;       // > 0: virtual clock with frames of this many seconds
  int screenWidth = 540;      // pixels
  int screenHeight = 960;     // pixels
  uint64_t maxFrames = 0;     // quit after this many frames; 0 = never
  double maxDeltaTime = 0.1;  // a real-clock frame never advances the game more than this
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* current() { return current_; }
  const EngineConfig& config() const { return config_; }

  // ---- objects
  GameObject* CreateObject(std::string name, Transform* parent = nullptr);
  // Copies a template tree; the copy's root is active. Awake runs for the whole copy before
  // this returns, after references into the tree have been remapped.
  GameObject* Instantiate(const GameObject* templ, Transform* parent = nullptr);
  void Destroy(GameObject* go);  // at the end of the frame
  void Destroy(Component* c);    // at the end of the frame
  void DestroyImmediate(GameObject* go);
  void DontDestroyOnLoad(GameObject* go);         // marks the object's root persistent
  GameObject* Find(std::string_view name) const;  // first live active object with that name
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (auto& o : objects_)
      if (o->IsAlive() && (includeInactive || o->activeInHierarchy()))
        if (T* c = o->GetComponent<T>()) return c;
    return nullptr;
  }
  std::vector<GameObject*> RootObjects() const;
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

  // ---- scenes
  using SceneBuilder = std::function<void(Engine&)>;
  void RegisterScene(const std::string& name, SceneBuilder builder);
  bool HasScene(const std::string& name) const { return scenes_.count(name) > 0; }
  void LoadScene(const std::string& name);     // at the end of the frame
  void LoadSceneNow(const std::string& name);  // between frames only (start-up, tests)
  const std::string& activeSceneName() const { return activeScene_; }
  int sceneLoadCount() const { return sceneLoads_; }
  bool isLoadingScene() const { return deferAwake_ > 0; }

  // ---- frame loop
  void RunFrame(double dt);  // one frame of dt seconds
  void Run();                // until Quit or maxFrames; real or virtual clock
  void Quit() { quit_ = true; }
  bool quitRequested() const { return quit_; }
  uint64_t frameCount() const { return frame_; }
  int targetFrameRate = -1;  // frames per second the real-clock loop paces to; -1: unpaced
  // Frames a second the real-clock loop has run at since its frame kPaceFromFrame (start-up
  // left out); 0 before that or on the virtual clock.
  static constexpr uint64_t kPaceFromFrame = 120;
  double measuredFps() const;

  // ---- application state
  void SetApplicationPaused(bool paused);  // background (true) / foreground (false)
  bool applicationPaused() const { return paused_; }
  // The window has the player's attention (keyboard focus, the browser tab in front). Frames
  // run on without it; game code that must not count time the player cannot see reads it.
  void SetApplicationFocused(bool focused) { focused_ = focused; }
  bool applicationFocused() const { return focused_; }
  void SetScreenSize(int w, int h) {
    config_.screenWidth = w;
    config_.screenHeight = h;
  }

  // ---- input (platform and tests inject; the UI dispatch consumes)
  void InjectPointer(const PointerEvent& e) { pointerQueue_.push_back(e); }
  const std::vector<PointerEvent>& pendingPointerEvents() const { return pointerQueue_; }
  // The back key (Esc, the phone's back key) and wheel notches (positive away from the user);
  // published through Input in the next frame's input phase.
  void InjectBackKey() { ++backQueue_; }
  void InjectWheel(float notches) { wheelQueue_ += notches; }
  void InjectNavKey(NavKey key) {
    if (navQueueCount_ < navQueue_.size()) navQueue_[navQueueCount_++] = key;
  }

  // ---- subsystems (owned; called in registration order)
  template <class T>
  T* AddSystem(std::unique_ptr<T> s) {
    T* raw = s.get();
    systems_.push_back(std::move(s));
    return raw;
  }
  template <class T>
  T* GetSystem() const {
    for (auto& s : systems_)
      if (auto* t = FastCast<T>(s.get())) return t;
    return nullptr;
  }

  // ---- drawing
  // False when nobody will see this frame's pixels (a headless run between the frames it
  // captures): the render-phase systems then leave their drawing out. The platform decides at
  // the start of each render phase (it renders first); true when nothing says otherwise.
  bool drawsThisFrame() const { return drawsThisFrame_; }
  void SetDrawsThisFrame(bool draws) { drawsThisFrame_ = draws; }

  // A frame whose picture would equal the last drawn one is neither drawn nor swapped: before
  // the render phase every system folds what it would draw into one digest (NoteVisible, from
  // PrepareRender), and the frame is drawn only when that digest differs from the last drawn
  // frame's or a redraw was asked for (input, a window exposed or resized, a screenshot due).
  // Moving bodies, running tweens and changed UI all change what is drawn, so they draw.
  bool skipUnchangedFrames = true;
  void RequestRedraw() { redrawRequested_ = true; }
  void NoteVisible(const void* data, size_t bytes);
  template <class T>
  void NoteVisible(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    NoteVisible(&value, sizeof value);
  }
  uint64_t framesSkipped() const { return framesSkipped_; }

  TaskScheduler& tasks() { return tasks_; }
  FrameProfile& profile() { return profile_; }
  const FrameProfile& profile() const { return profile_; }

 private:
  friend class GameObject;
  friend class Component;

  GameObject* CloneTree(const GameObject* src, Transform* parent, CloneMap& map,
                        std::vector<Component*>& cloned);
  void QueueAwake(Component* c) { awakeQueue_.push_back(Ref<Component>(c)); }
  // Enters an object into hooked_ once one of its components has a per-frame hook.
  void NoteHooked(GameObject* go, uint8_t hooks);
  void FlushAwakes();
  void DestroyNow(GameObject* go);
  void DestroyComponentNow(Component* c);
  void ProcessEndOfFrame();
  void DecideDrawing();  // PrepareRender of every system, then draw or skip
  void DoSceneLoad(const std::string& name);
  void CompactObjects();
  template <class F>
  void ForEachLiveComponent(F&& f);
  // The same visit restricted to objects with a per-frame hook (Start, Update, LateUpdate).
  // Phase is the hook visited: Start visits every component of the objects whose mayNeedStart_
  // is set (all must be marked started); Update and LateUpdate only the components with that
  // hook, on the objects that have one.
  template <Component::Hook Phase, class F>
  void ForEachHookedComponent(F&& f);

  static inline Engine* current_ = nullptr;
  EngineConfig config_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  // The objects that carry a component with Start, Update or LateUpdate, in creation order: the
  // frame's hook phases visit these instead of every object (most are UI elements and piece
  // faces without hooks). hookedVersion_ counts insertions, so a visit can find its place again.
  std::vector<GameObject*> hooked_;
  uint64_t hookedVersion_ = 0;
  uint64_t nextSerial_ = 1;
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;
  std::vector<Ref<Component>> awakeQueue_;
  std::unordered_map<std::string, SceneBuilder> scenes_;
  std::string activeScene_;
  std::string pendingScene_;
  int sceneLoads_ = 0;
  int deferAwake_ = 0;
  bool quit_ = false;
  bool paused_ = false;
  bool focused_ = true;
  bool inFrame_ = false;
  uint64_t frame_ = 0;
  double time_ = 0.0;
  double fixedAccumulator_ = 0.0;
  std::vector<PointerEvent> pointerQueue_;
  int backQueue_ = 0;
  float wheelQueue_ = 0.0f;
  std::array<NavKey, Input::kMaxNavKeys> navQueue_{};
  size_t navQueueCount_ = 0;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  TaskScheduler tasks_;
  FrameProfile profile_;
  bool hasDeadObjects_ = false;
  bool drawsThisFrame_ = true;
  bool redrawRequested_ = false;
  bool hasDrawn_ = false;
  uint64_t visibleDigest_ = 0;
  uint64_t drawnDigest_ = 0;
  uint64_t framesSkipped_ = 0;
  std::chrono::steady_clock::time_point paceFrom_{};
};

}  // namespace engine

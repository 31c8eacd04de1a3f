#include "engine/core/engine.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstring>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {
namespace {
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// Times one phase into the frame profile.
class PhaseTimer {
 public:
  PhaseTimer(FrameProfile& p, Phase ph) : p_(p), ph_(ph), t0_(Clock::now()) {}
  ~PhaseTimer() {
    const double s = Seconds(t0_, Clock::now());
    p_[ph_].Add(s);
    p_.current[static_cast<size_t>(ph_)] = s;
  }

 private:
  FrameProfile& p_;
  Phase ph_;
  Clock::time_point t0_;
};
}  // namespace

Engine::Engine(EngineConfig config) : config_(config) {
  assert(!current_ && "one Engine at a time");
  current_ = this;
  Time::delta_ = 0.0f;
  Time::time_ = 0.0;
  Time::frame_ = 0;
  pointerQueue_.reserve(64);
  Input::backPresses_ = 0;  // nothing carries over from an engine before this one
  Input::wheel_ = 0.0f;
  Input::navCount_ = 0;
  destroyQueue_.reserve(64);
  componentDestroyQueue_.reserve(16);
}

Engine::~Engine() {
  // Tear down in a defined order: tasks first (their frames may refer to components), then
  // every object with its hooks, then the systems.
  tasks_.Clear();
  for (auto& o : objects_)
    if (o->IsAlive() && !o->transform()->parent()) DestroyNow(o.get());
  tasks_.Clear();
  objects_.clear();
  systems_.clear();
  if (current_ == this) current_ = nullptr;
}

GameObject* Engine::CreateObject(std::string name, Transform* parent) {
  objects_.push_back(std::make_unique<GameObject>(this, std::move(name)));
  GameObject* go = objects_.back().get();
  go->serial_ = nextSerial_++;
  if (parent) go->transform()->SetParent(parent, false);
  return go;
}

GameObject* Engine::CloneTree(const GameObject* src, Transform* parent, CloneMap& map,
                              std::vector<Component*>& cloned) {
  GameObject* go = CreateObject(src->name, parent);
  go->layer = src->layer;
  go->activeSelf_ = src->activeSelf_;
  Transform* t = go->transform();
  t->localPosition = src->transform()->localPosition;
  t->localRotation = src->transform()->localRotation;
  t->localScale = src->transform()->localScale;
  map.Add(src, go);
  for (auto& c : src->components())
    if (c->IsAlive()) {
      auto copy = c->Clone();
      map.Add(c.get(), copy.get());
      cloned.push_back(copy.get());
      copy->gameObject_ = go;
      const uint8_t hooks = copy->HookMask();
      copy->hooks_ = hooks;
      go->components_.push_back(std::move(copy));
      if (hooks) NoteHooked(go, hooks);
    }
  for (Transform* ch : src->transform()->children()) CloneTree(ch->gameObject(), t, map, cloned);
  return go;
}

GameObject* Engine::Instantiate(const GameObject* templ, Transform* parent) {
  if (!templ || !templ->IsAlive()) return nullptr;
  CloneMap map;
  std::vector<Component*> cloned;
  ++deferAwake_;
  GameObject* root = CloneTree(templ, parent, map, cloned);
  root->activeSelf_ = true;
  for (Component* c : cloned) c->OnCloned(map);
  // Now that the copy is complete, activate it as a whole (Awake/OnEnable are queued).
  if (root->activeInHierarchy()) root->PropagateActivation(true);
  --deferAwake_;
  if (deferAwake_ == 0) FlushAwakes();
  return root;
}

void Engine::NoteHooked(GameObject* go, uint8_t hooks) {
  go->mayNeedStart_ = true;
  go->hookBits_ |= hooks;
  if (go->hooked_) return;
  go->hooked_ = true;
  ++hookedVersion_;
  // Nearly always the newest object; an older one that gains its first hook goes to its place.
  if (hooked_.empty() || hooked_.back()->serial_ < go->serial_) {
    hooked_.push_back(go);
    return;
  }
  auto at =
      std::lower_bound(hooked_.begin(), hooked_.end(), go->serial_,
                       [](const GameObject* g, uint64_t serial) { return g->serial_ < serial; });
  hooked_.insert(at, go);
}

void Engine::FlushAwakes() {
  for (size_t i = 0; i < awakeQueue_.size(); ++i) {
    Component* c = awakeQueue_[i].get();
    if (!c || c->awoken_ || !c->gameObject()->activeInHierarchy()) continue;
    c->gameObject()->ActivateComponent(c);
  }
  awakeQueue_.clear();
}

void Engine::Destroy(GameObject* go) {
  if (!go || !go->IsAlive() || go->destroyPending_) return;
  go->destroyPending_ = true;
  destroyQueue_.push_back(Ref<GameObject>(go));
}

void Engine::Destroy(Component* c) {
  if (c && c->IsAlive()) componentDestroyQueue_.push_back(Ref<Component>(c));
}

void Engine::DestroyImmediate(GameObject* go) {
  if (go && go->IsAlive()) DestroyNow(go);
}

void Engine::DestroyNow(GameObject* go) {
  if (!go->IsAlive()) return;
  if (go->activeInHierarchy()) {
    // Read as inactive from here on, so that every component of the subtree gets OnDisable
    // (the propagation stops early when a hook finds the object active again).
    go->activeSelf_ = false;
    go->PropagateActivation(false);
  }
  // OnDestroy for the whole subtree, parents first, then take it out of the hierarchy.
  std::vector<GameObject*> subtree{go};
  for (size_t i = 0; i < subtree.size(); ++i)
    for (Transform* ch : subtree[i]->transform()->children()) subtree.push_back(ch->gameObject());
  for (GameObject* g : subtree) {
    for (size_t i = 0; i < g->components_.size(); ++i) {
      Component* c = g->components_[i].get();
      if (!c->IsAlive()) continue;
      tasks_.StopAllOf(c);
      if (c->awoken_) c->OnDestroy();
      c->MarkDestroyed();
    }
  }
  for (GameObject* g : subtree) g->MarkDestroyed();
  go->transform()->DetachFromParent();
  hasDeadObjects_ = true;
}

void Engine::DestroyComponentNow(Component* c) {
  if (!c->IsAlive()) return;
  GameObject* g = c->gameObject();
  if (c->enableCalled_) {
    c->enableCalled_ = false;
    c->OnDisable();
  }
  tasks_.StopAllOf(c);
  if (c->awoken_) c->OnDestroy();
  c->MarkDestroyed();
  auto& v = g->components_;
  v.erase(std::remove_if(v.begin(), v.end(),
                         [c](const std::unique_ptr<Component>& p) { return p.get() == c; }),
          v.end());
}

void Engine::DontDestroyOnLoad(GameObject* go) {
  if (go) go->transform()->root()->gameObject()->persistent_ = true;
}

GameObject* Engine::Find(std::string_view name) const {
  for (auto& o : objects_)
    if (o->IsAlive() && o->activeInHierarchy() && o->name == name) return o.get();
  return nullptr;
}

std::vector<GameObject*> Engine::RootObjects() const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (o->IsAlive() && !o->transform()->parent()) out.push_back(o.get());
  return out;
}

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) {
  scenes_[name] = std::move(builder);
}

void Engine::LoadScene(const std::string& name) { pendingScene_ = name; }

void Engine::LoadSceneNow(const std::string& name) {
  assert(!inFrame_ && "no scene change in the middle of a frame");
  DoSceneLoad(name);
}

void Engine::DoSceneLoad(const std::string& name) {
  auto it = scenes_.find(name);
  if (it == scenes_.end()) {
    Log::Error("Cannot load scene \"{}\": no such scene is registered", name);
    return;
  }
  // The old scene goes first, whole, before anything of the new one exists.
  for (auto& o : objects_)
    if (o->IsAlive() && !o->transform()->parent() && !o->persistent_) DestroyNow(o.get());
  CompactObjects();
  for (auto& s : systems_) s->OnSceneUnloaded();
  activeScene_ = name;
  ++sceneLoads_;
  Log::Info("Loading scene \"{}\"", name);
  ++deferAwake_;
  SceneBuilder builder = it->second;  // the builder may register scenes
  builder(*this);
  --deferAwake_;
  if (deferAwake_ == 0) FlushAwakes();
}

void Engine::CompactObjects() {
  if (!hasDeadObjects_) return;
  hasDeadObjects_ = false;
  hooked_.erase(std::remove_if(hooked_.begin(), hooked_.end(),
                               [](const GameObject* g) { return !g->IsAlive(); }),
                hooked_.end());
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                [](const std::unique_ptr<GameObject>& o) { return !o->IsAlive(); }),
                 objects_.end());
}

template <class F>
void Engine::ForEachLiveComponent(F&& f) {
  const size_t n = objects_.size();
  for (size_t i = 0; i < n; ++i) {
    GameObject* go = objects_[i].get();
    if (!go->activeInHierarchy()) continue;
    for (size_t k = 0; k < go->components_.size(); ++k) {
      Component* c = go->components_[k].get();
      if (c->IsAlive() && c->enabled_ && c->awoken_) f(c);
      if (!go->activeInHierarchy()) break;
    }
  }
}

template <Component::Hook Phase, class F>
void Engine::ForEachHookedComponent(F&& f) {
  // As ForEachLiveComponent: the objects that existed when the phase began, in creation order,
  // each one's components as they are when it is reached.
  constexpr bool kStart = Phase == Component::kStartHook;
  const uint64_t end = nextSerial_;
  for (size_t i = 0; i < hooked_.size(); ++i) {
    GameObject* go = hooked_[i];
    if (go->serial_ >= end) break;
    if constexpr (kStart) {
      // Cleared before the visit: whatever becomes due during it (a Start enabling a sibling)
      // sets it again and is seen in this pass or the next frame's.
      if (!go->mayNeedStart_) continue;
      go->mayNeedStart_ = false;
    } else {
      if (!(go->hookBits_ & Phase)) continue;
    }
    if (!go->activeInHierarchy()) continue;
    const uint64_t version = hookedVersion_;
    for (size_t k = 0; k < go->components_.size(); ++k) {
      Component* c = go->components_[k].get();
      if (!kStart && !(c->hooks_ & Phase)) continue;  // nothing of its own to run here
      if (c->IsAlive() && c->enabled_ && c->awoken_) f(c);
      if (!go->activeInHierarchy()) break;
    }
    if (hookedVersion_ != version)  // a hook joined an older object: find this one again
      i = static_cast<size_t>(std::find(hooked_.begin(), hooked_.end(), go) - hooked_.begin());
  }
}

void Engine::ProcessEndOfFrame() {
  // Destroy hooks may destroy more; keep going until the queues are empty.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    auto objs = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& r : objs)
      if (GameObject* g = r.get()) DestroyNow(g);
    auto comps = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (auto& r : comps)
      if (Component* c = r.get()) DestroyComponentNow(c);
  }
  if (!pendingScene_.empty()) {
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    DoSceneLoad(name);
  }
  CompactObjects();
}

void Engine::SetApplicationPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  ForEachLiveComponent([paused](Component* c) { c->OnApplicationPause(paused); });
}

void Engine::RunFrame(double dt) {
  assert(!inFrame_);
  inFrame_ = true;
  const auto frameStart = Clock::now();
  profile_.charged.fill(0.0);
  profile_.current[static_cast<size_t>(Phase::Render)] = 0.0;
  profile_.current[static_cast<size_t>(Phase::Present)] = 0.0;
  {
    PhaseTimer t(profile_, Phase::Events);
    for (auto& s : systems_) s->BeginFrame();
  }
  if (paused_) {  // in the background the clock stands still and nothing runs
    pointerQueue_.clear();
    backQueue_ = 0;
    wheelQueue_ = 0.0f;
    navQueueCount_ = 0;
    inFrame_ = false;
    return;
  }
  ++frame_;
  time_ += dt;
  Time::frame_ = frame_;
  Time::time_ = time_;
  Time::delta_ = static_cast<float>(dt);
  {
    PhaseTimer t(profile_, Phase::Physics);
    fixedAccumulator_ += dt;
    int steps = 0;
    constexpr double kFixed = Time::fixedDeltaTime;
    while (fixedAccumulator_ + 1e-7 >= kFixed && steps < 8) {
      for (auto& s : systems_) s->FixedStep(Time::fixedDeltaTime);
      fixedAccumulator_ -= kFixed;
      ++steps;
    }
    if (steps == 8) fixedAccumulator_ = 0.0;  // don't spiral after a long stall
  }
  {
    PhaseTimer t(profile_, Phase::Input);
    for (auto& s : systems_) s->DispatchInput();
    pointerQueue_.clear();
    Input::backPresses_ = backQueue_;
    Input::wheel_ = wheelQueue_;
    Input::navKeys_ = navQueue_;
    Input::navCount_ = navQueueCount_;
    backQueue_ = 0;
    wheelQueue_ = 0.0f;
    navQueueCount_ = 0;
  }
  {
    PhaseTimer t(profile_, Phase::Start);
    ForEachHookedComponent<Component::kStartHook>([](Component* c) {
      if (!c->started_) {
        c->started_ = true;
        c->Start();
      }
    });
  }
  {
    PhaseTimer t(profile_, Phase::Update);
    ForEachHookedComponent<Component::kUpdateHook>([](Component* c) {
      if (c->started_) c->Update();
    });
  }
  {
    PhaseTimer t(profile_, Phase::Tasks);
    tasks_.ResumeDue(time_, frame_);
  }
  {
    PhaseTimer t(profile_, Phase::Tweens);
    for (auto& s : systems_) s->UpdateTweens(static_cast<float>(dt));
  }
  {
    PhaseTimer t(profile_, Phase::LateUpdate);
    ForEachHookedComponent<Component::kLateUpdateHook>([](Component* c) {
      if (c->started_) c->LateUpdate();
    });
  }
  {
    PhaseTimer t(profile_, Phase::EndOfFrame);
    ProcessEndOfFrame();
  }
  inFrame_ = false;
  {
    // Timed by hand: a swap the platform leaves for the start of the next render (see
    // PlatformConfig::lateSwapOnSoftware) is charged to Present and moved there from Render.
    const auto renderStart = Clock::now();
    DecideDrawing();
    for (auto& s : systems_) s->Render();
    const auto presentStart = Clock::now();
    for (auto& s : systems_) s->Present();
    const double moved = profile_.charged[static_cast<size_t>(Phase::Present)];
    const double render = std::max(0.0, Seconds(renderStart, presentStart) - moved);
    const double present = Seconds(presentStart, Clock::now()) + moved;
    profile_[Phase::Render].Add(render);
    profile_[Phase::Present].Add(present);
    profile_.current[static_cast<size_t>(Phase::Render)] = render;
    profile_.current[static_cast<size_t>(Phase::Present)] = present;
  }
  const double frameSeconds = Seconds(frameStart, Clock::now());
  profile_[Phase::Frame].Add(frameSeconds);
  const double step = profile_.charged[static_cast<size_t>(Phase::PhysicsStep)];
  profile_[Phase::PhysicsStep].Add(step);
  profile_[Phase::GameWork].Add(
      std::max(0.0, frameSeconds - step - profile_.current[static_cast<size_t>(Phase::Render)] -
                        profile_.current[static_cast<size_t>(Phase::Present)]));
  if (config_.maxFrames && frame_ >= config_.maxFrames) quit_ = true;
}

double Engine::measuredFps() const {
  if (frame_ <= kPaceFromFrame || paceFrom_ == Clock::time_point{}) return 0.0;
  const double s = Seconds(paceFrom_, Clock::now());
  return s > 0.0 ? static_cast<double>(frame_ - kPaceFromFrame) / s : 0.0;
}

void Engine::NoteVisible(const void* data, size_t bytes) {
  // FNV-1a over 64-bit words (the tail byte by byte): a few microseconds for a frame's worth of
  // instance matrices and UI vertices.
  constexpr uint64_t kPrime = 0x100000001b3ull;
  const auto* p = static_cast<const unsigned char*>(data);
  uint64_t h = visibleDigest_;
  size_t i = 0;
  for (; i + 8 <= bytes; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    h = (h ^ w) * kPrime;
    h ^= h >> 29;
  }
  for (; i < bytes; ++i) h = (h ^ p[i]) * kPrime;
  visibleDigest_ = h;
}

void Engine::DecideDrawing() {
  drawsThisFrame_ = true;
  visibleDigest_ = 0xcbf29ce484222325ull;
  NoteVisible(config_.screenWidth);
  NoteVisible(config_.screenHeight);
  // The platform goes first: it says whether anybody sees this frame at all.
  for (auto& s : systems_) s->PrepareRender();
  if (!drawsThisFrame_) return;
  if (skipUnchangedFrames && hasDrawn_ && !redrawRequested_ && visibleDigest_ == drawnDigest_) {
    drawsThisFrame_ = false;
    ++framesSkipped_;
    return;
  }
  hasDrawn_ = true;
  drawnDigest_ = visibleDigest_;
  redrawRequested_ = false;
}

void Engine::Run() {
  auto last = Clock::now();
  // Frames are paced to absolute deadlines one period apart, so a late wake-up shortens the
  // next sleep instead of pushing every later frame back (sleeping a period from each frame's
  // start loses a frame or so a second to the scheduler).
  Clock::time_point deadline = last;
  while (!quit_) {
    if (config_.fixedDt > 0.0) {
      RunFrame(config_.fixedDt);
      if (paused_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    const auto now = Clock::now();
    double dt = std::min(Seconds(last, now), config_.maxDeltaTime);
    last = now;
    RunFrame(frame_ == 0 ? 0.0 : dt);
    if (frame_ == kPaceFromFrame) paceFrom_ = Clock::now();
    if (paused_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      last = deadline = Clock::now();
      continue;
    }
    if (targetFrameRate > 0) {
      const auto period = std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(1.0 / targetFrameRate));
      deadline += period;
      const auto after = Clock::now();
      if (after > deadline + period)
        deadline = after;  // more than a frame behind (a stall): start afresh rather than rush
      else
        std::this_thread::sleep_until(deadline);
    } else {
      deadline = Clock::now();
    }
  }
}

}  // namespace engine

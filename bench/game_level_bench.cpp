// The real game on its largest level: the boot scene, the "Game" scene and every system the game
// runs headless (platform events, UI, physics, tweens, HTTP, audio on SDL's dummy driver, the
// ads sandbox answering by itself), started on the last shipped level (60 matches, 180 tiles) as
// `--level 50` does, then run frame by frame on the virtual clock through the drop and until the
// pile sleeps, with no taps.
//
// Beside it a raw Bullet world, the floor: every body that enters the game's world is copied into
// it (a clone of its shape, its mass, inertia, friction, damping, sleep thresholds, continuous
// collision, filter and starting pose; box pairs through the game's own algorithm) and the copy
// is stepped exactly as often, right after each game frame, so both see the same machine load.
// The physics step may cost at most 1.25x it.
//
// And beside both two untuned Bullet worlds, the baselines: the same bodies as Bullet would make
// them with its defaults (default body settings, no continuous collision, default margins,
// Bullet's own sleep) taking the same drop. In the hull baseline each piece is the convex hull
// of every vertex of the mesh it draws (24 points for a tile); in the box baseline each piece
// keeps the game's own collider shape (a btBoxShape for a tile), as a developer who used Bullet
// without tuning would give a box.
//
// Counters (per frame unless said):
//   work_p50_ms, work_p99_ms, work_max_ms — the game's own work: the frame minus the time inside
//     Bullet's step (no render headless); budget: p99 at most 0.5 ms;
//   stats_work_p99_ms — the same row as `--stats` reports it (the engine's profile, whole run);
//   ours_over_raw — our whole physics step (sync, Bullet, write-back) over the raw world's step
//     (Bullet and copying poses out), summed over drop and settle; budget: at most 1.25;
//   bullet_over_raw — only the time inside Bullet's step in our world over the raw world's;
//   ms_step, raw_ms_step — mean of one 0.02 s step in each;
//   frames, settle_s — frames measured, seconds from the last piece until every piece sleeps
//     (99: not within 12 s);
//   allocs_idle_frame — heap allocations per frame once the pile sleeps (must be 0);
//   default_settle_s — the hull baseline's settle time (99: not within 12 s); box_settle_s —
//     the box baseline's;
//   on_edge — tiles left standing on their edge 3 s after the pile first slept (pictures unseen);
//   x_default — how many times faster our physics step is than the hull baseline's, each from
//     the first piece until its own pile sleeps (or the 12 s); x_default_drop — over the drop
//     alone (until the last piece is in); x_box, x_box_drop — the same against the box
//     baseline; default_lost, box_lost — pieces each baseline lost through the floor or the rim.
//
// Each run drops the pile of one seed, the next run the next seed. TRIPILE_BENCH_SEED=N starts
// from seed N instead (other piles: a pile is chaotic, so one change can move its settle time by
// more than the change moves the average).
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "alloc_counter.h"
#include "engine/app/application.h"
#include "engine/app/settings.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/net/http_system.h"
#include "engine/physics/box_pair_algorithm.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/warm_convex_contact.h"
#include "engine/platform/sdl_platform.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/storage/prefs.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/ui_system.h"
#include "game/game_manager.h"
#include "game/game_probe.h"
#include "player/user_data.h"
#include "scenes/scenes.h"
#include "sdk/ads/ads_sandbox.h"
#include "sdk/ads/consent_information.h"
#include "sdk/ads/ui_ad_presenter.h"
#include "utils/random_utils.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60.0;
constexpr float kStep = 0.02f;
constexpr double kSettleLimit = 12.0;  // seconds after the last piece
constexpr int kIdleFrames = 120;       // frames counted for allocations once the pile sleeps

// The first seed of a benchmark's runs: `fallback`, or TRIPILE_BENCH_SEED when set to a number.
uint64_t FirstSeed(uint64_t fallback) {
  const char* v = getenv("TRIPILE_BENCH_SEED");
  if (!v || !*v) return fallback;
  char* end = nullptr;
  const unsigned long long n = strtoull(v, &end, 10);
  return *end == '\0' ? n : fallback;
}

double Seconds(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(
      v.size() - 1, static_cast<size_t>(p / 100.0 * static_cast<double>(v.size() - 1) + 0.5));
  return v[i];
}

// ---- the floor: a raw Bullet world fed with copies of the game world's bodies

// Untuned: Bullet's default margins.
std::unique_ptr<btCollisionShape> CloneShape(const btCollisionShape* s, bool untuned) {
  switch (s->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      auto* box = static_cast<const btBoxShape*>(s);
      auto copy = std::make_unique<btBoxShape>(box->getHalfExtentsWithMargin());
      if (!untuned) copy->setMargin(box->getMargin());
      return copy;
    }
    case CONVEX_HULL_SHAPE_PROXYTYPE: {
      auto* hull = static_cast<const btConvexHullShape*>(s);
      auto copy = std::make_unique<btConvexHullShape>();
      for (int i = 0; i < hull->getNumPoints(); ++i)
        copy->addPoint(hull->getUnscaledPoints()[i], false);
      copy->setLocalScaling(hull->getLocalScaling());
      if (!untuned) copy->setMargin(hull->getMargin());
      return copy;
    }
    case EMPTY_SHAPE_PROXYTYPE: return std::make_unique<btEmptyShape>();
    default: return nullptr;  // compounds are cloned by RawWorld (they hold their children)
  }
}

}  // namespace
extern btScalar gDeactivationTime;  // Bullet's, one for the process
namespace {

// Tuned: the floor, the game's bodies as they are. Hull and Box: the untuned baselines, as
// Bullet makes bodies by default, each piece a hull of its drawn mesh or its own collider shape
// (see the top of the file).
enum class Baseline { Tuned, Hull, Box };

class RawWorld {
 public:
  RawWorld(btDiscreteDynamicsWorld& game, const engine::PhysicsSettings& settings,
           Baseline baseline = Baseline::Tuned)
      : settings_(settings),
        untuned_(baseline != Baseline::Tuned),
        hulls_(baseline == Baseline::Hull),
        config_(Pools()),
        dispatcher_(&config_),
        world_(&dispatcher_, &broadphase_, &solver_, &config_) {
    world_.setGravity(game.getGravity());
    if (!untuned_) {
      boxPairs_ = engine::BoxPairAlgorithm::Register(dispatcher_);  // as the game's world
      engine::RegisterWarmConvexContacts(dispatcher_, config_);
      world_.getSolverInfo() = game.getSolverInfo();
      world_.setForceUpdateAllAabbs(game.getForceUpdateAllAabbs());
    }
    poses_.reserve(256);
  }
  ~RawWorld() {
    for (auto& [src, m] : mirrors_) world_.removeRigidBody(m.body.get());
  }

  // Copies bodies that entered the game's world since the last call, as they are now (call it
  // between the game's steps), drops copies of bodies that left, and makes kinematic copies
  // follow. Returns false when a shape cannot be copied.
  bool Mirror(btDiscreteDynamicsWorld& game) {
    auto& objects = game.getCollisionObjectArray();
    seen_.clear();
    for (int i = 0; i < objects.size(); ++i) {
      auto* src = btRigidBody::upcast(objects[i]);
      if (!src) continue;
      seen_.insert(src);
      auto it = mirrors_.find(src);
      if (it != mirrors_.end() && it->second.shapeOf == src->getCollisionShape()) {
        if (src->isKinematicObject()) it->second.body->setWorldTransform(src->getWorldTransform());
        continue;
      }
      if (it != mirrors_.end()) Remove(it);
      if (!Add(src)) return false;
    }
    for (auto it = mirrors_.begin(); it != mirrors_.end();)
      it = seen_.count(it->first) ? std::next(it) : Remove(it);
    return true;
  }

  // Dynamic bodies below the floor (fallen through it) or off the tray.
  int Lost() const {
    int n = 0;
    auto& objects = world_.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
      if (objects[i]->isStaticOrKinematicObject()) continue;
      const btVector3& o = objects[i]->getWorldTransform().getOrigin();
      n += o.y() < -0.5f || std::abs(o.x()) > 6.0f || std::abs(o.z()) > 8.0f;
    }
    return n;
  }

  // One 0.02 s step, then the poses of awake bodies copied out as a renderer needs them.
  // Returns the number of awake dynamic bodies.
  int Step() {
    const btScalar sleepAfter = gDeactivationTime;
    if (untuned_) gDeactivationTime = 2.0f;  // Bullet's default
    if (!untuned_)  // as the game's world: pairs of boxes found apart wait for their bodies' travel
      for (auto& [src, m] : mirrors_) m.travel.Update(*m.body, m.reach);
    world_.stepSimulation(kStep, 0, kStep);
    gDeactivationTime = sleepAfter;
    poses_.clear();
    auto& objects = world_.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i)
      if (objects[i]->isActive() && !objects[i]->isStaticOrKinematicObject())
        poses_.push_back(objects[i]->getWorldTransform());
    return static_cast<int>(poses_.size());
  }

 private:
  struct Mirrored {
    const btCollisionShape* shapeOf = nullptr;  // the game body's shape when copied
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::unique_ptr<btRigidBody> body;
    engine::BodyTravel travel;
    btScalar reach = 0;  // from the body's origin to the farthest corner of its shape's bounds
  };
  using Map = std::unordered_map<const btRigidBody*, Mirrored>;

  Map::iterator Remove(Map::iterator it) {
    world_.removeRigidBody(it->second.body.get());
    return mirrors_.erase(it);
  }

  bool Add(const btRigidBody* src) {
    Mirrored m;
    m.shapeOf = src->getCollisionShape();
    btCollisionShape* shape = nullptr;
    if (hulls_ && !src->isStaticObject() && (shape = ModelHull(src, m))) {
      // a piece: the hull of every vertex it draws
    } else if (m.shapeOf->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
      auto* c = static_cast<const btCompoundShape*>(m.shapeOf);
      auto copy = std::make_unique<btCompoundShape>(false, c->getNumChildShapes());
      for (int i = 0; i < c->getNumChildShapes(); ++i) {
        auto child = CloneShape(c->getChildShape(i), untuned_);
        if (!child) return false;
        copy->addChildShape(c->getChildTransform(i), child.get());
        m.shapes.push_back(std::move(child));
      }
      shape = copy.get();
      m.shapes.push_back(std::move(copy));
    } else {
      auto copy = CloneShape(m.shapeOf, untuned_);
      if (!copy) return false;
      shape = copy.get();
      m.shapes.push_back(std::move(copy));
    }
    const float mass = src->getInvMass() > 0 ? 1.0f / src->getInvMass() : 0.0f;
    if (untuned_) return AddUntuned(src, mass, shape, std::move(m));
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, src->getLocalInertia());
    info.m_startWorldTransform = src->getWorldTransform();
    info.m_friction = src->getFriction();
    info.m_rollingFriction = src->getRollingFriction();
    info.m_spinningFriction = src->getSpinningFriction();
    info.m_restitution = src->getRestitution();
    info.m_linearDamping = src->getLinearDamping();
    info.m_angularDamping = src->getAngularDamping();
    info.m_linearSleepingThreshold = src->getLinearSleepingThreshold();
    info.m_angularSleepingThreshold = src->getAngularSleepingThreshold();
    // Only readable from the settings: Bullet keeps these to itself after construction.
    info.m_additionalDamping = settings_.settleDamping;
    info.m_additionalLinearDampingThresholdSqr = settings_.settleLinearSq;
    info.m_additionalAngularDampingThresholdSqr = settings_.settleAngularSq;
    info.m_additionalDampingFactor = settings_.settleFactor;
    m.body = std::make_unique<btRigidBody>(info);
    btRigidBody& b = *m.body;
    b.setCollisionFlags(src->getCollisionFlags());
    b.setCcdMotionThreshold(src->getCcdMotionThreshold());
    b.setCcdSweptSphereRadius(src->getCcdSweptSphereRadius());
    b.setLinearVelocity(src->getLinearVelocity());
    b.setAngularVelocity(src->getAngularVelocity());
    const btBroadphaseProxy* proxy = src->getBroadphaseHandle();
    world_.addRigidBody(&b, proxy->m_collisionFilterGroup, proxy->m_collisionFilterMask);
    b.setGravity(src->getGravity());
    b.forceActivationState(src->getActivationState());
    b.setDeactivationTime(src->getDeactivationTime());
    m.reach = engine::BodyTravel::ReachOf(*b.getCollisionShape());
    mirrors_.emplace(src, std::move(m));
    return true;
  }

  // The convex hull of every vertex of the model the body's object draws, at its scale, with
  // Bullet's default margin (null when it draws none).
  static btCollisionShape* ModelHull(const btRigidBody* src, Mirrored& m) {
    auto* pb = static_cast<const engine::PhysicsBody*>(src->getUserPointer());
    auto* r = pb ? pb->gameObject()->GetComponent<engine::MeshRenderer>() : nullptr;
    if (!r || !r->mesh || r->mesh->vertices.empty()) return nullptr;
    auto hull = std::make_unique<btConvexHullShape>();
    for (const engine::Vertex& v : r->mesh->vertices)
      hull->addPoint(btVector3(v.position.x, v.position.y, v.position.z), false);
    const glm::vec3 scale = glm::abs(pb->gameObject()->transform()->lossyScale());
    hull->setLocalScaling(btVector3(scale.x, scale.y, scale.z));
    m.shapes.push_back(std::move(hull));
    return m.shapes.back().get();
  }

  // Bullet's defaults for everything but what makes the body the same piece: mass, place,
  // motion, static or kinematic, and collision filter.
  bool AddUntuned(const btRigidBody* src, float mass, btCollisionShape* shape, Mirrored m) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = src->getWorldTransform();
    m.body = std::make_unique<btRigidBody>(info);
    btRigidBody& b = *m.body;
    b.setCollisionFlags(src->getCollisionFlags());
    b.setLinearVelocity(src->getLinearVelocity());
    b.setAngularVelocity(src->getAngularVelocity());
    const btBroadphaseProxy* proxy = src->getBroadphaseHandle();
    world_.addRigidBody(&b, proxy->m_collisionFilterGroup, proxy->m_collisionFilterMask);
    if (src->isKinematicObject()) b.forceActivationState(DISABLE_DEACTIVATION);
    mirrors_.emplace(src, std::move(m));
    return true;
  }

  // Room in the algorithm pool for the game's box-pair and hull algorithms (Bullet's pool sizes
  // otherwise).
  static btDefaultCollisionConstructionInfo Pools() {
    btDefaultCollisionConstructionInfo info;
    info.m_customCollisionAlgorithmMaxElementSize =
        std::max(engine::BoxPairAlgorithm::Size(), engine::WarmConvexContactBytes());
    return info;
  }

  engine::PhysicsSettings settings_;
  bool untuned_ = false;
  bool hulls_ = false;  // pieces as hulls of their drawn meshes
  std::unique_ptr<btCollisionAlgorithmCreateFunc> boxPairs_;
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_;
  Map mirrors_;
  std::unordered_set<const btRigidBody*> seen_;
  std::vector<btTransform> poses_;
};

// ---- the game, booted as `tripile --headless --level 50` boots it

class GameRun {
 public:
  // pixels: with the platform's offscreen GL context, the renderer and the UI pass, every
  // frame a candidate for drawing (as in a window).
  explicit GameRun(uint64_t seed, bool pixels = false, int level = 50,
                   const std::string& assets = TRIPILE_TEST_ASSETS) {
    char tmpl[] = "/tmp/tripile-bench-XXXXXX";
    dataDir_ = mkdtemp(tmpl);
    engine::Log::Configure((fs::path(dataDir_) / "tripile.log").string(), "error");
    engine::Application::SetDataPath(dataDir_);
    engine::Application::SetAssetsPath(assets);
    engine::Application::SetHeadless(true);
    engine::Application::ResetClock();
    engine::Settings::Load(assets + "/settings.json");
    engine::Prefs::Open((fs::path(dataDir_) / engine::Prefs::FileName).string());
    // A returning player: the tutorial done and the ads consent answered (a first run's consent
    // form is a one-off of its own, not the level's work).
    UserData::SetTutorialCompleted();
    engine::Prefs::SetInt(engine::ads::ConsentInformation::StatusKey,
                          static_cast<int>(engine::ads::ConsentStatus::Obtained));
    engine::Prefs::SetInt(engine::ads::ConsentInformation::ChoiceKey, 1);
    engine::Random::Seed(seed);
    RandomUtils::Seed(static_cast<uint32_t>(seed));
    GameManager::ResetRunFlags();
    GameManager::startLevel = level;

    engine::EngineConfig cfg;
    cfg.fixedDt = kFrame;
    engine_ = std::make_unique<engine::Engine>(cfg);
    engine::PlatformConfig pc;
    pc.headless = true;
    pc.wantPixels = pixels;
    auto* platform = engine_->AddSystem(std::make_unique<engine::SdlPlatform>(*engine_, pc));
    platform->Init();
    if (pixels && platform->hasGL())
      render_ = engine_->AddSystem(std::make_unique<engine::RenderSystem>(*engine_));
    engine_->AddSystem(std::make_unique<engine::UISystem>(*engine_))
        ->SetRenderingEnabled(render_ != nullptr);
    physics_ = engine_->AddSystem(std::make_unique<engine::PhysicsSystem>());
    engine_->AddSystem(std::make_unique<engine::TweenSystem>());
    engine_->AddSystem(std::make_unique<engine::HttpSystem>());
    engine_->AddSystem(std::make_unique<engine::AudioSystem>(*engine_));
    engine::ads::AdsSandbox::SetPresenter(std::make_shared<engine::ads::UiAdPresenter>(true));
    RegisterGameScenes(*engine_);
    engine_->LoadSceneNow(BootSceneName);
  }
  ~GameRun() {
    engine_.reset();
    engine::Prefs::Close();
    GameManager::ResetRunFlags();
    std::error_code ec;
    fs::remove_all(dataDir_, ec);
  }
  engine::Engine& engine() { return *engine_; }
  engine::PhysicsSystem& physics() { return *physics_; }
  engine::RenderSystem* render() { return render_; }

 private:
  engine::RenderSystem* render_ = nullptr;
  std::string dataDir_;
  std::unique_ptr<engine::Engine> engine_;
  engine::PhysicsSystem* physics_ = nullptr;
};

// Tiles standing on their edge as the game judges it for a tip: their pictures cannot be seen.
int TilesOnEdge(const GameProbe& gm) {
  int n = 0;
  for (const auto& c : gm.allCubes())
    if (c && c->IsOnEdge()) ++n;
  return n;
}

void RunLevel(benchmark::State& state, int level, const char* label) {
  std::vector<double> work;
  double ours = 0, bullet = 0, raw = 0, settle = 0, rawSettle = 0, statsP99 = 0, idleAllocs = 0;
  double onEdge = 0;  // tiles left standing on their edge, 3 s after the pile first slept
  // Against the untuned world: each from the first piece until its own pile sleeps, and over
  // the drop alone.
  double oursToSleep = 0, untunedToSleep = 0, oursDrop = 0, untunedDrop = 0, untunedSettle = 0,
         untunedLost = 0, lost = 0;
  double boxesToSleep = 0, boxesDrop = 0, boxesSettle = 0, boxesLost = 0;  // the box baseline
  uint64_t steps = 0, idleFrames = 0;
  int pieces = 0;
  uint64_t seed = FirstSeed(11);
  work.reserve(16384);
  for (auto _ : state) {
    GameRun run(seed++, false, level);
    engine::Engine& e = run.engine();
    engine::PhysicsSystem& phys = run.physics();
    // Boot and scene load, until the level has started dropping.
    for (int i = 0; i < 600 && !(GameProbe::Current() && !GameProbe::Current().allCubes().empty());
         ++i)
      e.RunFrame(kFrame);
    const GameProbe gm = GameProbe::Current();
    if (!gm || gm.allCubes().empty()) {
      state.SkipWithError("the level did not start");
      return;
    }
    const size_t expected = static_cast<size_t>(3 * gm.levelData().comboCount);
    RawWorld floor(phys.world(), phys.settings());
    RawWorld untuned(phys.world(), phys.settings(), Baseline::Hull);
    RawWorld boxes(phys.world(), phys.settings(), Baseline::Box);
    // The piles run until all sleep: a window that ends when one of them settles would leave
    // another's last awake steps out of its sum. Ours and the floor are compared over the
    // window until both of them sleep.
    double lastPiece = -1.0, oursSettled = -1.0, rawSettled = -1.0, untunedSettled = -1.0,
           boxesSettled = -1.0;
    for (double t = 0.0; t < 40.0; t += kFrame) {
      // The floor takes the bodies as they enter the game's world. The game adds a piece as it
      // makes it (after the frame's step), so between frames every body is in, not yet stepped;
      // applying pending Transform changes here is what the next step would do first anyway.
      phys.SyncTransforms();
      if (!floor.Mirror(phys.world()) || !untuned.Mirror(phys.world()) ||
          !boxes.Mirror(phys.world())) {
        state.SkipWithError("a body's shape cannot be copied into the raw world");
        return;
      }
      const auto s0 = phys.stats();
      const auto f0 = Clock::now();
      e.RunFrame(kFrame);
      const double frame = Seconds(f0, Clock::now());
      const auto& s1 = phys.stats();
      const double inBullet = s1.totalBulletSeconds - s0.totalBulletSeconds;
      if (oursSettled < 0) work.push_back(frame - inBullet);
      const double oursFrame = s1.totalStepSeconds - s0.totalStepSeconds;
      const bool window = oursSettled < 0 || rawSettled < 0;
      int rawAwake = -1, untunedAwake = -1, boxesAwake = -1;
      double untunedFrame = 0, boxesFrame = 0;
      for (uint64_t k = s0.steps; k < s1.steps; ++k) {  // the floor and the baseline: as many steps
        auto r0 = Clock::now();
        if (window) {
          rawAwake = floor.Step();
          raw += Seconds(r0, Clock::now());
          r0 = Clock::now();
        }
        if (untunedSettled < 0) {
          untunedAwake = untuned.Step();
          untunedFrame += Seconds(r0, Clock::now());
          r0 = Clock::now();
        }
        if (boxesSettled < 0) {
          boxesAwake = boxes.Step();
          boxesFrame += Seconds(r0, Clock::now());
        }
      }
      if (window) {
        ours += oursFrame;
        bullet += inBullet;
        steps += s1.steps - s0.steps;
      }
      if (lastPiece < 0) {
        oursDrop += oursFrame;
        untunedDrop += untunedFrame;
        boxesDrop += boxesFrame;
      }
      if (oursSettled < 0) oursToSleep += oursFrame;
      untunedToSleep += untunedFrame;
      boxesToSleep += boxesFrame;
      if (lastPiece < 0 && gm.allCubes().size() >= expected) lastPiece = t;
      if (lastPiece < 0 || s1.steps == s0.steps) continue;
      if (oursSettled < 0 && s1.awakeBodies == 0) oursSettled = t - lastPiece;
      if (rawSettled < 0 && rawAwake == 0) rawSettled = t - lastPiece;
      if (untunedSettled < 0 && untunedAwake == 0) untunedSettled = t - lastPiece;
      if (boxesSettled < 0 && boxesAwake == 0) boxesSettled = t - lastPiece;
      if ((oursSettled >= 0 && rawSettled >= 0 && untunedSettled >= 0 && boxesSettled >= 0) ||
          t - lastPiece > kSettleLimit)
        break;
    }
    settle += oursSettled >= 0 ? oursSettled : 99.0;
    rawSettle += rawSettled >= 0 ? rawSettled : 99.0;
    untunedSettle += untunedSettled >= 0 ? untunedSettled : 99.0;
    untunedLost += untuned.Lost();
    boxesSettle += boxesSettled >= 0 ? boxesSettled : 99.0;
    boxesLost += boxes.Lost();
    lost += floor.Lost();
    pieces = static_cast<int>(gm.allCubes().size());

    // The pile sleeps and play waits for a tap: such a frame must not allocate.
    for (int i = 0; i < 60; ++i) e.RunFrame(kFrame);  // the camera comes back, play starts
    const size_t a0 = bench::AllocationCount();
    for (int i = 0; i < kIdleFrames; ++i) e.RunFrame(kFrame);
    idleAllocs += static_cast<double>(bench::AllocationCount() - a0);
    idleFrames += kIdleFrames;
    onEdge += TilesOnEdge(gm);
    statsP99 = std::max(statsP99, e.profile()[engine::Phase::GameWork].Percentile(99));
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["work_p50_ms"] = 1e3 * Percentile(work, 50);
  state.counters["work_p99_ms"] = 1e3 * Percentile(work, 99);
  state.counters["work_max_ms"] = 1e3 * Percentile(work, 100);
  state.counters["stats_work_p99_ms"] = 1e3 * statsP99;
  state.counters["ours_over_raw"] = ours / raw;
  state.counters["bullet_over_raw"] = bullet / raw;
  state.counters["ms_step"] = 1e3 * ours / static_cast<double>(steps);
  state.counters["raw_ms_step"] = 1e3 * raw / static_cast<double>(steps);
  state.counters["frames"] = static_cast<double>(work.size()) / n;
  state.counters["settle_s"] = settle / n;
  state.counters["raw_settle_s"] = rawSettle / n;
  state.counters["pieces"] = pieces;
  state.counters["allocs_idle_frame"] = idleAllocs / static_cast<double>(idleFrames);
  state.counters["default_settle_s"] = untunedSettle / n;
  state.counters["default_lost"] = untunedLost / n;
  state.counters["raw_lost"] = lost / n;
  state.counters["on_edge"] = onEdge / n;
  state.counters["x_default"] = untunedToSleep / oursToSleep;
  state.counters["x_default_drop"] = untunedDrop / oursDrop;
  state.counters["box_settle_s"] = boxesSettle / n;
  state.counters["box_lost"] = boxesLost / n;
  state.counters["x_box"] = boxesToSleep / oursToSleep;
  state.counters["x_box_drop"] = boxesDrop / oursDrop;
  state.SetLabel(label);
}

void BM_GameLevel180(benchmark::State& state) {
  RunLevel(state, 50, "level 50, 180 tiles, drop and settle");
}
BENCHMARK(BM_GameLevel180)->Iterations(10)->Unit(benchmark::kMillisecond);

// The largest level of 3D objects: 50 matches, 150 pieces. Ten piles, as for level 50: one
// pile's settle time moves by a second or more with its seed, and three piles had decided
// nothing. The untuned world's hulls of every vertex make it about a minute.
void BM_GameLevelObjects150(benchmark::State& state) {
  RunLevel(state, 49, "level 49, 150 objects, drop and settle");
}
BENCHMARK(BM_GameLevelObjects150)->Iterations(10)->Unit(benchmark::kMillisecond);

// The stress level: 200 matches, 600 tiles (a fixture, not a shipped level: the shipped
// assets copied with one more level), and level 50's 180 tiles, run in turn. Counters:
//   frame_ms_600, frame_ms_180 — mean frame (physics and the game's work, headless) from the
//     first piece until the last is in; over_180 — their ratio (budget 3.5);
//   settle_s, settle_max_s — seconds from the last piece until every piece of the 600 sleeps
//     (99: not within 30 s); settled — the share of runs whose pile slept (must be 1);
//   on_edge_600 — tiles of the 600 standing on their edge 3 s after the pile slept;
//   pairs_per_piece_*, touching_per_piece_*, contacts_per_piece_* — when the last piece is in,
//     per piece: pairs of overlapping bounds, pairs holding contact points, contact points. What
//     grows faster than the pile: a deeper pile has fewer pieces on its surface, so each piece
//     has more neighbours and contacts, and the step per piece grows with them;
//   contacts_mean_*, per_contact_over_180 — contact points in the world after each frame of
//     the drop, on average, and the 600 frame's cost per such point against the 180's: below 1
//     when the step costs no more per contact in the deeper pile, so that over_180 above 3.33
//     comes from the pile's density, not from a cost that grows with it;
//   slow_share_*, low_speed_* — when the last piece is in: the share of pieces whose farthest
//     corner moves slower than 0.1 units/s (what a rule that leaves resting pieces out of the
//     solve could take), and the mean speed (units/s) of the pieces in the pile's lowest
//     quarter (its buried bottom).
class StressAssets {
 public:
  StressAssets() {
    char tmpl[] = "/tmp/tripile-bench-assets-XXXXXX";
    dir_ = mkdtemp(tmpl);
    fs::copy(TRIPILE_TEST_ASSETS, dir_,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    level_ = CountLevels() + 1;
    std::ofstream(fs::path(dir_) / "Levels" / (std::to_string(level_) + ".json"))
        << R"({"objectType": "Square", "comboCount": 200, "imageCount": 20})";
    std::ofstream(fs::path(dir_) / "Levels" / "total.txt") << level_ << "\n";
  }
  ~StressAssets() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  const std::string& dir() const { return dir_; }
  int level() const { return level_; }

 private:
  int CountLevels() const {
    std::ifstream in(fs::path(dir_) / "Levels" / "total.txt");
    int n = 0;
    in >> n;
    return n;
  }
  std::string dir_;
  int level_ = 0;
};

struct DropRun {
  double dropFrameSeconds = 0;
  int dropFrames = 0;
  double dropContacts = 0;  // contact points after each frame of the drop, summed
  double settle = 99.0;
  int onEdge = 0;                                // tiles on their edge 3 s after the pile slept
  double pairs = 0, touching = 0, contacts = 0;  // per piece, when the last piece is in
  double slowShare = 0, lowSpeed = 0;            // when the last piece is in
};

// The world's pairs holding contact points, and the points.
struct Contacts {
  int touching = 0, points = 0;
};
Contacts CountPoints(btDiscreteDynamicsWorld& world) {
  btDispatcher& d = *world.getDispatcher();
  Contacts c;
  for (int i = 0; i < d.getNumManifolds(); ++i) {
    const int n = d.getManifoldByIndexInternal(i)->getNumContacts();
    c.touching += n > 0;
    c.points += n;
  }
  return c;
}

// The pile's density as the step sees it, and how much of it rests (see above).
void CountContacts(btDiscreteDynamicsWorld& world, size_t pieces, DropRun& r) {
  const Contacts c = CountPoints(world);
  const double per = 1.0 / static_cast<double>(std::max<size_t>(1, pieces));
  r.pairs = world.getPairCache()->getNumOverlappingPairs() * per;
  r.touching = c.touching * per;
  r.contacts = c.points * per;

  // How much of the pile is at rest (see kSlowCorner) and how fast its lowest quarter moves.
  constexpr float kSlowCorner = 0.1f;  // units per second at the farthest corner
  const auto& objects = world.getCollisionObjectArray();
  float top = 0;
  for (int i = 0; i < objects.size(); ++i)
    if (!objects[i]->isStaticOrKinematicObject())
      top = std::max(top, objects[i]->getWorldTransform().getOrigin().y());
  int dynamic = 0, slow = 0, low = 0;
  double lowSpeed = 0;
  for (int i = 0; i < objects.size(); ++i) {
    const btRigidBody* b = btRigidBody::upcast(objects[i]);
    if (!b || b->isStaticOrKinematicObject()) continue;
    btTransform id;
    id.setIdentity();
    btVector3 mn, mx;
    b->getCollisionShape()->getAabb(id, mn, mx);
    const float reach = std::max(mn.length(), mx.length());
    ++dynamic;
    slow +=
        b->getLinearVelocity().length() + b->getAngularVelocity().length() * reach < kSlowCorner;
    if (b->getWorldTransform().getOrigin().y() < 0.25f * top) {
      ++low;
      lowSpeed += b->getLinearVelocity().length();
    }
  }
  r.slowShare = dynamic ? static_cast<double>(slow) / dynamic : 0.0;
  r.lowSpeed = low ? lowSpeed / low : 0.0;
}

DropRun RunDrop(uint64_t seed, int level, const std::string& assets, double settleLimit) {
  DropRun r;
  GameRun run(seed, false, level, assets);
  engine::Engine& e = run.engine();
  for (int i = 0; i < 600 && !(GameProbe::Current() && !GameProbe::Current().allCubes().empty());
       ++i)
    e.RunFrame(kFrame);
  const GameProbe gm = GameProbe::Current();
  if (!gm || gm.allCubes().empty()) return r;
  const size_t expected = static_cast<size_t>(3 * gm.levelData().comboCount);
  double lastPiece = -1.0;
  for (double t = 0.0; t < 120.0; t += kFrame) {
    const uint64_t steps = run.physics().stats().steps;
    const auto f0 = Clock::now();
    e.RunFrame(kFrame);
    const double took = Seconds(f0, Clock::now());
    if (lastPiece < 0) {
      r.dropFrameSeconds += took;
      ++r.dropFrames;
      r.dropContacts += CountPoints(run.physics().world()).points;  // after the clock: not timed
      if (gm.allCubes().size() >= expected) {
        lastPiece = t;
        CountContacts(run.physics().world(), gm.allCubes().size(), r);
      }
      continue;
    }
    if (run.physics().stats().steps != steps && run.physics().stats().awakeBodies == 0) {
      r.settle = t - lastPiece;
      for (int i = 0; i < 180; ++i) e.RunFrame(kFrame);
      r.onEdge = TilesOnEdge(gm);
      break;
    }
    if (t - lastPiece > settleLimit) break;
  }
  return r;
}

void BM_GameLevelStress600(benchmark::State& state) {
  StressAssets assets;
  double frames600 = 0, frames180 = 0, settle = 0, settleMax = 0, settled = 0, onEdge = 0;
  double contacts600 = 0, contacts180 = 0;
  DropRun density600, density180;  // sums over the runs
  int n600 = 0, n180 = 0;
  uint64_t seed = FirstSeed(31);
  for (auto _ : state) {
    const DropRun big = RunDrop(seed, assets.level(), assets.dir(), 30.0);
    const DropRun ref = RunDrop(seed, 50, assets.dir(), 0.0);
    ++seed;
    frames600 += big.dropFrameSeconds, n600 += big.dropFrames;
    frames180 += ref.dropFrameSeconds, n180 += ref.dropFrames;
    contacts600 += big.dropContacts, contacts180 += ref.dropContacts;
    settle += big.settle;
    settleMax = std::max(settleMax, big.settle);
    settled += big.settle < 99.0;
    onEdge += big.onEdge;
    for (auto [sum, run] : {std::pair{&density600, &big}, std::pair{&density180, &ref}}) {
      sum->pairs += run->pairs;
      sum->touching += run->touching;
      sum->contacts += run->contacts;
      sum->slowShare += run->slowShare;
      sum->lowSpeed += run->lowSpeed;
    }
  }
  const double n = static_cast<double>(state.iterations());
  const double frame600 = frames600 / std::max(1, n600), frame180 = frames180 / std::max(1, n180);
  const double mean600 = contacts600 / std::max(1, n600), mean180 = contacts180 / std::max(1, n180);
  state.counters["frame_ms_600"] = 1e3 * frame600;
  state.counters["frame_ms_180"] = 1e3 * frame180;
  state.counters["over_180"] = frame600 / frame180;
  state.counters["contacts_mean_600"] = mean600;
  state.counters["contacts_mean_180"] = mean180;
  state.counters["per_contact_over_180"] =
      (mean600 > 0 && mean180 > 0) ? (frame600 / mean600) / (frame180 / mean180) : 0.0;
  state.counters["settle_s"] = settle / n;
  state.counters["settle_max_s"] = settleMax;
  state.counters["settled"] = settled / n;
  state.counters["on_edge_600"] = onEdge / n;
  for (auto [name, sum] : {std::pair{"600", &density600}, std::pair{"180", &density180}}) {
    state.counters[std::string("pairs_per_piece_") + name] = sum->pairs / n;
    state.counters[std::string("touching_per_piece_") + name] = sum->touching / n;
    state.counters[std::string("contacts_per_piece_") + name] = sum->contacts / n;
    state.counters[std::string("slow_share_") + name] = sum->slowShare / n;
    state.counters[std::string("low_speed_") + name] = sum->lowSpeed / n;
  }
  state.SetLabel("600 tiles against level 50's 180, headless, the drop");
}
BENCHMARK(BM_GameLevelStress600)->Iterations(3)->Unit(benchmark::kMillisecond);

// The 600-tile drop against the box baseline (each tile a btBoxShape, every Bullet default; see
// the top of the file), in a benchmark of its own so that the stress row's frames are not
// measured beside a second world. Counters:
//   x_box_drop_600 — how many times faster our physics step is than the baseline's over the
//     drop (the first piece until the last is in);
//   x_box_full_600 — the same over the 60 steps after the last piece is in: a full pile's step;
//   box_lost_600 — tiles the baseline lost through the floor or the rim by then.
void BM_GameLevelStress600Baseline(benchmark::State& state) {
  StressAssets assets;
  double oursDrop = 0, boxDrop = 0, oursFull = 0, boxFull = 0, lost = 0;
  uint64_t seed = FirstSeed(31);
  for (auto _ : state) {
    GameRun run(seed++, false, assets.level(), assets.dir());
    engine::Engine& e = run.engine();
    engine::PhysicsSystem& phys = run.physics();
    for (int i = 0; i < 600 && !(GameProbe::Current() && !GameProbe::Current().allCubes().empty());
         ++i)
      e.RunFrame(kFrame);
    const GameProbe gm = GameProbe::Current();
    if (!gm || gm.allCubes().empty()) {
      state.SkipWithError("the level did not start");
      return;
    }
    const size_t expected = static_cast<size_t>(3 * gm.levelData().comboCount);
    RawWorld boxes(phys.world(), phys.settings(), Baseline::Box);
    int fullSteps = -1;  // steps since the last piece came in; < 0 before
    while (fullSteps < 60) {
      phys.SyncTransforms();
      if (!boxes.Mirror(phys.world())) {
        state.SkipWithError("a body's shape cannot be copied into the raw world");
        return;
      }
      const auto s0 = phys.stats();
      e.RunFrame(kFrame);
      const auto& s1 = phys.stats();
      double boxFrame = 0;
      for (uint64_t k = s0.steps; k < s1.steps; ++k) {
        const auto r0 = Clock::now();
        boxes.Step();
        boxFrame += Seconds(r0, Clock::now());
      }
      const double oursFrame = s1.totalStepSeconds - s0.totalStepSeconds;
      if (fullSteps < 0) {
        oursDrop += oursFrame, boxDrop += boxFrame;
        if (gm.allCubes().size() >= expected) fullSteps = 0;
      } else {
        oursFull += oursFrame, boxFull += boxFrame;
        fullSteps += static_cast<int>(s1.steps - s0.steps);
      }
    }
    lost += boxes.Lost();
  }
  state.counters["x_box_drop_600"] = boxDrop / oursDrop;
  state.counters["x_box_full_600"] = boxFull / oursFull;
  state.counters["box_lost_600"] = lost / static_cast<double>(state.iterations());
  state.SetLabel("600 tiles against the box baseline, headless, the drop and a full pile");
}
BENCHMARK(BM_GameLevelStress600Baseline)->Iterations(3)->Unit(benchmark::kMillisecond);

// An idle frame as a window runs it: level 50 on the offscreen GL context, the pile asleep,
// play waiting for a tap. Counters:
//   idle_cpu_ms — CPU time of the whole process (every thread, the rasteriser's included) per
//     frame over 240 idle frames, none of which changed the picture: budget 2 ms;
//   idle_drawn — how many of those frames were drawn (0: an unchanged frame is skipped);
//   idle_mallocs, idle_allocs — every malloc of the process, and operator new (ours), per
//     skipped idle frame (budget 0);
//   drawn_cpu_ms, drawn_mallocs, drawn_allocs — the same for an idle frame drawn all the same
//     (a redraw asked for, as an expose does): the driver's mallocs, and none of ours;
//   wait_s — seconds of game time from the level's start until the pile slept;
//   ui_draw_calls, draw_calls_3d — draw calls of the last drawn frame's UI pass (budget 8) and
//     3D pass.
double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void BM_IdleFrame(benchmark::State& state) {
  constexpr int kFrames = 240;
  double skippedCpu = 0, drawnCpu = 0, drawn = 0, mallocs = 0, allocs = 0, drawnMallocs = 0,
         drawnAllocs = 0, wait = 0;
  int uiCalls = 0, draws3d = 0;
  uint64_t seed = FirstSeed(5);
  for (auto _ : state) {
    GameRun run(seed++, true);
    engine::Engine& e = run.engine();
    if (!run.render()) {
      state.SkipWithError("no GL context");
      return;
    }
    int frames = 0;
    for (; frames < 60 * 40; ++frames) {
      e.RunFrame(kFrame);
      const GameProbe gm = GameProbe::Current();
      if (frames > 120 && gm && !gm.allCubes().empty() && run.physics().stats().awakeBodies == 0)
        break;
    }
    wait += frames * kFrame;
    for (int i = 0; i < 90; ++i) e.RunFrame(kFrame);  // the camera comes back, play starts
    const int d0 = run.render()->framesDrawn();
    size_t m0 = bench::MallocCount(), a0 = bench::AllocationCount();
    double c0 = ProcessCpuSeconds();
    for (int i = 0; i < kFrames; ++i) e.RunFrame(kFrame);
    skippedCpu += ProcessCpuSeconds() - c0;
    mallocs += static_cast<double>(bench::MallocCount() - m0);
    allocs += static_cast<double>(bench::AllocationCount() - a0);
    drawn += run.render()->framesDrawn() - d0;
    m0 = bench::MallocCount();
    a0 = bench::AllocationCount();
    c0 = ProcessCpuSeconds();
    for (int i = 0; i < kFrames; ++i) {
      e.RequestRedraw();
      e.RunFrame(kFrame);
    }
    drawnCpu += ProcessCpuSeconds() - c0;
    drawnMallocs += static_cast<double>(bench::MallocCount() - m0);
    drawnAllocs += static_cast<double>(bench::AllocationCount() - a0);
    if (engine::UISystem* ui = engine::UISystem::current()) uiCalls = ui->lastDrawCalls();
    draws3d = run.render()->lastFrame().drawCalls;
  }
  const double frames = static_cast<double>(state.iterations()) * kFrames;
  state.counters["idle_cpu_ms"] = 1e3 * skippedCpu / frames;
  state.counters["idle_drawn"] = drawn / static_cast<double>(state.iterations());
  state.counters["idle_mallocs"] = mallocs / frames;
  state.counters["idle_allocs"] = allocs / frames;
  state.counters["drawn_cpu_ms"] = 1e3 * drawnCpu / frames;
  state.counters["drawn_mallocs"] = drawnMallocs / frames;
  state.counters["drawn_allocs"] = drawnAllocs / frames;
  state.counters["wait_s"] = wait / static_cast<double>(state.iterations());
  state.counters["ui_draw_calls"] = uiCalls;
  state.counters["draw_calls_3d"] = draws3d;
  state.SetLabel("level 50 at rest, offscreen GL, 540x960");
}
BENCHMARK(BM_IdleFrame)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

// The pile: 180 pieces (picture tiles or small convex objects) dropped one a frame from a
// spinning drop point into a walled play area, then left to settle. Our PhysicsSystem (pieces
// made as the game makes them: Instantiate a template, then scale, place and turn the copy) is
// measured against a raw Bullet world holding the same bodies, shapes and settings, the two
// stepped in turn on the same piles so both see the same machine load: the floor our step should
// stay within 1.25x of.
//
// Counters: ms_step (mean wall time of a 0.02 s step, drop and settling), settle_s (seconds
// after the last piece until every body sleeps; 99 if never within 12 s), awake_2s (bodies still
// awake 2 s after the last piece), lost (pieces that went through the floor or out of the area),
// allocs_idle and us_step_asleep (heap allocations and microseconds per step once everything
// sleeps).
//
// BM_PileTuning runs our system with one setting changed at a time, to choose PhysicsSettings.
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/convex_hull.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kStep = 0.02f;
constexpr float kFrame = 1.0f / 60.0f;  // one piece a frame, as the drop does with 180 pieces
constexpr int kPieces = 180;
constexpr float kScale = 1.2f;  // pieces of levels with 26 matches or more
constexpr float kSettleLimit = 12.0f;
const glm::vec3 kTile(1.0f, 0.12f, 1.0f);
const char* kModels[] = {"apple",   "banana", "bell", "bread",    "cheese",
                         "cupcake", "donut",  "egg",  "gift_box", "mushroom"};

enum Kind { Tiles = 0, Objects = 1 };

// Everything both worlds are built from.
struct Pile {
  std::vector<std::vector<glm::vec3>> hulls;  // simplified points per model
  struct Drop {
    float time;
    glm::vec3 pos;
    glm::quat rot;
    int model;
  };
  std::vector<Drop> drops;
};

Pile MakePile(int maxHullPoints, uint64_t seed) {
  Pile p;
  for (const char* m : kModels) {
    auto mesh = engine::Mesh::LoadObj(std::string(TRIPILE_TEST_ASSETS) + "/Models/" + m + ".obj");
    std::vector<glm::vec3> pts;
    if (mesh)
      for (const auto& v : mesh->vertices) pts.push_back(v.position);
    p.hulls.push_back(engine::ConvexHull::Simplify(pts, maxHullPoints));
  }
  engine::Random::Seed(seed);
  for (int i = 0; i < kPieces; ++i) {
    const float t = i * kFrame;
    // The drop point circles 1.5 units off the axis at 540 degrees a second while it sinks
    // from height 6 to 4.
    const float a = glm::radians(540.0f) * t;
    const float h = 6.0f - 2.0f * std::min(1.0f, t / 2.0f);
    p.drops.push_back(
        {t, {1.5f * std::cos(a), h, 1.5f * std::sin(a)}, engine::Random::rotation(), i % 10});
  }
  return p;
}

// The floor (top at y = 0) and four walls around a 10 x 10 area: (centre, size).
const std::pair<glm::vec3, glm::vec3> kStatics[] = {
    {{0, -0.5f, 0}, {14, 1, 14}}, {{-5.5f, 2, 0}, {1, 4, 12}}, {{5.5f, 2, 0}, {1, 4, 12}},
    {{0, 2, -5.5f}, {12, 4, 1}},  {{0, 2, 5.5f}, {12, 4, 1}},
};

bool Lost(const glm::vec3& p) {
  return p.y < -0.05f || std::abs(p.x) > 5.0f || std::abs(p.z) > 5.0f;
}

struct Result {
  double stepSeconds = 0;
  int steps = 0;
  float settle = 99.0f;
  int awake2s = -1;
  int lost = 0;
  size_t idleAllocs = 0;
  int idleSteps = 0;
  double idleSeconds = 0;
};

void Report(benchmark::State& state, const std::vector<Result>& runs) {
  double sec = 0, settle = 0, awake = 0, lost = 0, allocs = 0, idle = 0;
  int steps = 0;
  for (const Result& r : runs) {
    sec += r.stepSeconds;
    steps += r.steps;
    settle += r.settle;
    awake += r.awake2s;
    lost += r.lost;
    allocs += r.idleSteps ? double(r.idleAllocs) / r.idleSteps : 0.0;
    idle += r.idleSteps ? r.idleSeconds / r.idleSteps : 0.0;
  }
  const double n = double(runs.size());
  state.counters["ms_step"] = 1e3 * sec / steps;
  state.counters["settle_s"] = settle / n;
  state.counters["awake_2s"] = awake / n;
  state.counters["lost"] = lost / n;
  state.counters["allocs_idle"] = allocs / n;
  state.counters["us_step_asleep"] = 1e6 * idle / n;
}

// A world the pile is dropped into.
class PileWorld {
 public:
  virtual ~PileWorld() = default;
  virtual void Spawn(const Pile::Drop& d) = 0;
  virtual int Step() = 0;  // one 0.02 s step; returns the number of awake pieces
  virtual std::vector<glm::vec3> Positions() const = 0;
};

// Drops and settles the pile in every world at once, stepping them in turn, so each is timed
// under the same machine load.
std::vector<Result> RunPile(const Pile& pile, const std::vector<PileWorld*>& worlds) {
  std::vector<Result> rs(worlds.size());
  std::vector<bool> done(worlds.size(), false);
  size_t next = 0;
  const float lastDrop = pile.drops.back().time;
  for (float t = 0.0f; t < lastDrop + kSettleLimit; t += kStep) {
    for (; next < pile.drops.size() && pile.drops[next].time <= t; ++next)
      for (PileWorld* w : worlds) w->Spawn(pile.drops[next]);
    bool all = true;
    for (size_t k = 0; k < worlds.size(); ++k) {
      if (done[k]) continue;
      Result& r = rs[k];
      const bool idle = next == pile.drops.size() && r.settle < 99.0f;
      const size_t allocs = bench::AllocationCount();
      const auto t0 = Clock::now();
      const int awake = worlds[k]->Step();
      const double took = std::chrono::duration<double>(Clock::now() - t0).count();
      r.stepSeconds += took;
      ++r.steps;
      if (idle) {
        r.idleAllocs += bench::AllocationCount() - allocs;
        r.idleSeconds += took;
        // A second of sleeping pile is enough to price it.
        if (++r.idleSteps >= 50) done[k] = true;
      }
      const float since = t + kStep - lastDrop;
      if (next == pile.drops.size()) {
        if (r.awake2s < 0 && since >= 2.0f) r.awake2s = awake;
        if (awake == 0 && r.settle >= 99.0f) r.settle = since;
      }
      all = all && done[k];
    }
    if (all) break;
  }
  for (size_t k = 0; k < worlds.size(); ++k) {
    if (rs[k].awake2s < 0) rs[k].awake2s = 0;
    for (const glm::vec3& p : worlds[k]->Positions()) rs[k].lost += Lost(p);
  }
  return rs;
}

// ---- ours: pieces made as the game makes them

class OursWorld : public PileWorld {
 public:
  OursWorld(const Pile& pile, Kind kind, const engine::PhysicsSettings& settings) : kind_(kind) {
    engine::EngineConfig cfg;
    cfg.fixedDt = kFrame;
    engine_ = std::make_unique<engine::Engine>(cfg);
    physics_ = engine_->AddSystem(std::make_unique<engine::PhysicsSystem>(settings));
    for (const auto& [c, s] : kStatics) {
      auto* go = engine_->CreateObject("wall");
      go->transform()->localPosition = c;
      const auto size = s;  // clang 14 cannot capture a structured binding
      go->AddComponent<engine::BoxCollider>([&](engine::BoxCollider& b) { b.size = size; });
    }
    for (size_t m = 0; m < pile.hulls.size(); ++m) {
      auto* t = engine_->CreateObject("template");
      t->SetActive(false);
      t->layer = 3;
      t->AddComponent<engine::Rigidbody>();
      if (kind == Tiles)
        t->AddComponent<engine::BoxCollider>([&](engine::BoxCollider& b) { b.size = kTile; });
      else
        t->AddComponent<engine::MeshCollider>()->SetPoints(pile.hulls[m],
                                                           1 << 20);  // already simplified
      templates_.push_back(t);
    }
  }
  void Spawn(const Pile::Drop& d) override {
    engine::GameObject* go = engine_->Instantiate(templates_[kind_ == Tiles ? 0 : d.model]);
    go->transform()->localScale *= kScale;
    go->transform()->SetPosition(d.pos);
    go->transform()->SetRotation(d.rot);
    pieces_.push_back(go);
  }
  int Step() override {
    physics_->FixedStep(kStep);
    return physics_->stats().awakeBodies;
  }
  std::vector<glm::vec3> Positions() const override {
    std::vector<glm::vec3> out;
    for (auto* p : pieces_) out.push_back(p->transform()->position());
    return out;
  }

 private:
  Kind kind_;
  std::unique_ptr<engine::Engine> engine_;
  engine::PhysicsSystem* physics_ = nullptr;
  std::vector<engine::GameObject*> templates_;
  std::vector<engine::GameObject*> pieces_;
};

// ---- raw Bullet, the floor: the same shapes, bodies and settings, poses copied out after
// each step as a renderer would need them

std::unique_ptr<btBoxShape> RawBox(const glm::vec3& size, const engine::PhysicsSettings& s) {
  const glm::vec3 h = size * 0.5f;
  auto box = std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z));
  box->setMargin(std::min(s.boxMargin, 0.5f * std::min({h.x, h.y, h.z})));
  return box;
}

class RawWorld : public PileWorld {
 public:
  RawWorld(const Pile& pile, Kind kind, const engine::PhysicsSettings& s)
      : pile_(pile),
        kind_(kind),
        s_(s),
        dispatcher_(&config_),
        world_(&dispatcher_, &broadphase_, &solver_, &config_) {
    world_.setGravity(btVector3(s.gravity.x, s.gravity.y, s.gravity.z));
    world_.getSolverInfo().m_numIterations = s.solverIterations;
    world_.setForceUpdateAllAabbs(false);  // as ours: only awake bodies need new bounds
    for (const auto& [c, size] : kStatics)
      Add(RawBox(size, s), btTransform(btQuaternion::getIdentity(), btVector3(c.x, c.y, c.z)),
          0.0f);
    poses_.reserve(kPieces);
  }
  ~RawWorld() override {
    for (int i = world_.getNumCollisionObjects() - 1; i >= 0; --i)
      world_.removeCollisionObject(world_.getCollisionObjectArray()[i]);
  }
  void Spawn(const Pile::Drop& d) override {
    std::unique_ptr<btCollisionShape> shape;
    if (kind_ == Tiles) {
      shape = RawBox(kTile * kScale, s_);
    } else {
      auto hull = std::make_unique<btConvexHullShape>();
      for (const glm::vec3& p : pile_.hulls[d.model])
        hull->addPoint(btVector3(p.x, p.y, p.z), false);
      hull->setLocalScaling(btVector3(kScale, kScale, kScale));
      hull->setMargin(s_.hullMargin);
      shape = std::move(hull);
    }
    const btTransform pose(btQuaternion(d.rot.x, d.rot.y, d.rot.z, d.rot.w),
                           btVector3(d.pos.x, d.pos.y, d.pos.z));
    pieces_.push_back(Add(std::move(shape), pose, 1.0f));
    poses_.push_back(pose);
  }
  int Step() override {
    world_.stepSimulation(kStep, 0, kStep);
    int awake = 0;
    for (size_t i = 0; i < pieces_.size(); ++i)
      if (pieces_[i]->isActive()) {
        poses_[i] = pieces_[i]->getWorldTransform();
        ++awake;
      }
    return awake;
  }
  std::vector<glm::vec3> Positions() const override {
    std::vector<glm::vec3> out;
    for (auto* b : pieces_) {
      const btVector3& o = b->getWorldTransform().getOrigin();
      out.emplace_back(o.x(), o.y(), o.z());
    }
    return out;
  }

 private:
  btRigidBody* Add(std::unique_ptr<btCollisionShape> shape, const btTransform& pose, float mass) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
    info.m_startWorldTransform = pose;
    info.m_friction = s_.friction;
    const bool box =
        shape->getShapeType() == BOX_SHAPE_PROXYTYPE;  // boxes get no rolling friction, as in ours
    info.m_rollingFriction = box ? 0.0f : s_.rollingFriction;
    info.m_spinningFriction = s_.spinningFriction;
    info.m_restitution = s_.restitution;
    info.m_linearDamping = s_.linearDamping;
    info.m_angularDamping = s_.angularDamping;
    info.m_linearSleepingThreshold = s_.linearSleepThreshold;
    info.m_angularSleepingThreshold = s_.angularSleepThreshold;
    info.m_additionalDamping = s_.settleDamping;
    info.m_additionalLinearDampingThresholdSqr = s_.settleLinearSq;
    info.m_additionalAngularDampingThresholdSqr = s_.settleAngularSq;
    info.m_additionalDampingFactor = s_.settleFactor;
    auto body = std::make_unique<btRigidBody>(info);
    if (mass > 0 && s_.continuousCollision) {
      btTransform id;
      id.setIdentity();
      btVector3 mn, mx;
      shape->getAabb(id, mn, mx);
      const btVector3 half = (mx - mn) * 0.5f;
      const float thin = std::min({half.x(), half.y(), half.z()});
      body->setCcdMotionThreshold(2.0f * thin);  // as ours
      body->setCcdSweptSphereRadius(thin * 0.9f);
    }
    world_.addRigidBody(body.get());
    shapes_.push_back(std::move(shape));
    bodies_.push_back(std::move(body));
    return bodies_.back().get();
  }

  const Pile& pile_;
  Kind kind_;
  engine::PhysicsSettings s_;
  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_;
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
  std::vector<btRigidBody*> pieces_;
  std::vector<btTransform> poses_;
};

const Pile& SharedPile(int maxHullPoints, uint64_t seed) {
  static std::vector<std::pair<std::pair<int, uint64_t>, std::unique_ptr<Pile>>> piles;
  for (auto& [key, p] : piles)
    if (key == std::pair(maxHullPoints, seed)) return *p;
  piles.emplace_back(std::pair(maxHullPoints, seed),
                     std::make_unique<Pile>(MakePile(maxHullPoints, seed)));
  return *piles.back().second;
}

// Ours and the raw floor stepped in turn on the same piles.
void BM_Pile(benchmark::State& state) {
  const Kind kind = static_cast<Kind>(state.range(0));
  const engine::PhysicsSettings s;
  std::vector<Result> ours, raw;
  for (auto _ : state) {
    const Pile& pile = SharedPile(s.maxHullPoints, 7 + ours.size());
    OursWorld o(pile, kind, s);
    RawWorld r(pile, kind, s);
    auto rs = RunPile(pile, {&o, &r});
    ours.push_back(rs[0]);
    raw.push_back(rs[1]);
  }
  Report(state, ours);
  double o = 0, r = 0, rawSettle = 0, rawIdle = 0;
  int os = 0, rsteps = 0;
  for (auto& x : ours) o += x.stepSeconds, os += x.steps;
  for (auto& x : raw) {
    r += x.stepSeconds, rsteps += x.steps, rawSettle += x.settle;
    rawIdle += x.idleSteps ? x.idleSeconds / x.idleSteps : 0.0;
  }
  state.counters["raw_us_step_asleep"] = 1e6 * rawIdle / double(raw.size());
  state.counters["raw_ms_step"] = 1e3 * r / rsteps;
  state.counters["ours_over_raw"] = (o / os) / (r / rsteps);
  state.counters["raw_settle_s"] = rawSettle / double(raw.size());
  state.SetLabel(kind == Tiles ? "180 tiles" : "180 objects");
}
BENCHMARK(BM_Pile)->Arg(Tiles)->Arg(Objects)->Iterations(4)->Unit(benchmark::kMillisecond);

// One change to the chosen settings per variant.
struct Variant {
  const char* name;
  void (*apply)(engine::PhysicsSettings&);
};
const Variant kVariants[] = {
    {"chosen", [](engine::PhysicsSettings&) {}},
    {"bullet_defaults",
     [](engine::PhysicsSettings& s) {
       s.linearDamping = s.angularDamping = 0.0f;
       s.friction = 0.5f;
       s.rollingFriction = s.spinningFriction = 0.0f;
       s.linearSleepThreshold = 0.8f;
       s.angularSleepThreshold = 1.0f;
       s.sleepSeconds = 2.0f;
       s.continuousCollision = false;
       s.hullMargin = 0.04f;
     }},
    {"iterations_5", [](engine::PhysicsSettings& s) { s.solverIterations = 5; }},
    {"iterations_20", [](engine::PhysicsSettings& s) { s.solverIterations = 20; }},
    {"no_damping", [](engine::PhysicsSettings& s) { s.linearDamping = s.angularDamping = 0; }},
    {"angular_damping_0.6", [](engine::PhysicsSettings& s) { s.angularDamping = 0.6f; }},
    {"friction_0.3", [](engine::PhysicsSettings& s) { s.friction = 0.3f; }},
    {"friction_0.9", [](engine::PhysicsSettings& s) { s.friction = 0.9f; }},
    {"restitution_0.3", [](engine::PhysicsSettings& s) { s.restitution = 0.3f; }},
    {"no_rolling_friction",
     [](engine::PhysicsSettings& s) { s.rollingFriction = s.spinningFriction = 0.0f; }},
    {"settle_damping", [](engine::PhysicsSettings& s) { s.settleDamping = true; }},
    {"sleep_strict",
     [](engine::PhysicsSettings& s) {
       s.linearSleepThreshold = 0.3f;
       s.angularSleepThreshold = 0.5f;
       s.sleepSeconds = 1.0f;
     }},
    {"sleep_loose",
     [](engine::PhysicsSettings& s) {
       s.linearSleepThreshold = 0.8f;
       s.angularSleepThreshold = 1.0f;
     }},
    {"no_ccd", [](engine::PhysicsSettings& s) { s.continuousCollision = false; }},
    {"hull_margin_0.04", [](engine::PhysicsSettings& s) { s.hullMargin = 0.04f; }},
    {"box_margin_0.01", [](engine::PhysicsSettings& s) { s.boxMargin = 0.01f; }},
    {"hull_points_12", [](engine::PhysicsSettings& s) { s.maxHullPoints = 12; }},
    {"hull_points_24", [](engine::PhysicsSettings& s) { s.maxHullPoints = 24; }},
    {"hull_points_all", [](engine::PhysicsSettings& s) { s.maxHullPoints = 1 << 20; }},
};

void BM_PileTuning(benchmark::State& state) {
  const Kind kind = static_cast<Kind>(state.range(0));
  const Variant& v = kVariants[state.range(1)];
  engine::PhysicsSettings s;
  v.apply(s);
  std::vector<Result> runs;
  for (auto _ : state) {
    const Pile& pile = SharedPile(s.maxHullPoints, 7 + runs.size());
    OursWorld w(pile, kind, s);
    runs.push_back(RunPile(pile, {&w})[0]);
  }
  Report(state, runs);
  state.SetLabel(std::string(kind == Tiles ? "tiles " : "objects ") + v.name);
}
BENCHMARK(BM_PileTuning)
    ->ArgsProduct({{Tiles, Objects}, benchmark::CreateDenseRange(0, std::size(kVariants) - 1, 1)})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

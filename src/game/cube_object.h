#pragma once
// One piece of the pile: a square picture tile or a small 3D object, carrying its picture's
// image index. Selected, it is lifted to height 2, made kinematic and spins; released, it falls
// back onto the pile from where it is. A matched piece stays "selected" and completed for good.
// A square tile that comes to rest standing on its edge is tipped flat, so its picture shows.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "game/level_data.h"

class CubeObject : public engine::ComponentOf<CubeObject> {
 public:
  ENGINE_COMPONENT_NAME(CubeObject)
  static constexpr float SelectedHeight = 2.0f;  // world units
  static constexpr float SpinDegreesPerSecond = 360.0f;
  // A tile at rest standing on its edge (its faces tilted more than EdgeDegrees from flat) for
  // RestSeconds is given a turn towards the nearer face, so it falls flat and its picture shows.
  // "At rest" is nearly as loose as the physics' sleep (0.5 units/s): the tip then comes while
  // the pile is still settling around the tile, not after the pile has come to rest, when it
  // would wake the pile and start its settling again. Over 100 piles of level 50
  // (BM_GameLevel180, `settle_s`, `on_edge`): asleep 5.1 s after the last piece, where tipping
  // only tiles slower than 0.2 for 0.4 s took 5.9, with about as many tiles left on their edge
  // (6.7 of 180 against 6.4; 8.1 with no tips).
  static constexpr float EdgeDegrees = 60.0f;
  static constexpr float RestSeconds = 0.2f;
  static constexpr float RestSpeed = 0.4f;  // units (and radians) a second below which it rests
  static constexpr float TipRadiansPerSecond = 4.0f;
  // Tries before a tile is left as it lies (one each way): a tile wedged in the pile would
  // otherwise be tipped every RestSeconds for ever, and the pile around it never sleep.
  static constexpr int MaxTips = 2;

  engine::Ref<engine::MeshRenderer> face1;  // the square tile's two picture faces
  engine::Ref<engine::MeshRenderer> face2;
  ObjectType objectType = ObjectType::Square;
  bool isCompleted = false;
  bool isSelecting = false;
  bool spins = true;  // while selected; off with reduced motion (a steady lift instead)
  int32_t imageIndex = 0;
  engine::Ref<engine::Rigidbody> mRigidbody;

  void Init(ObjectType type, int32_t index);
  void Select();
  void Deselect();
  bool IsCompleted() const { return isCompleted; }
  void SetCompleted() { isCompleted = true; }
  bool IsSelecting() const { return isSelecting; }
  int32_t GetImageIndex() const { return imageIndex; }

  // Tips the tile if it rests on its edge (called every frame while it lies in the pile).
  // A square tile whose picture faces are tilted more than EdgeDegrees from flat.
  bool IsOnEdge() const;
  void TipIfOnEdge();
  int tipCount() const { return tips_; }

  void OnCloned(const engine::CloneMap& map) override {
    map.Remap(face1);
    map.Remap(face2);
    map.Remap(mRigidbody);
  }

 protected:
  void Awake() override;
  void Update() override;

 private:
  float restingSeconds_ = 0.0f;
  int tips_ = 0;
};

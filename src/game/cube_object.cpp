#include "game/cube_object.h"
#include "engine/core/det_math.h"

#include "audio/audio_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"

#include <cmath>

#include <glm/glm.hpp>
#include "game/global_data.h"
#include "player/setting_utils.h"

void CubeObject::Awake() {
  mRigidbody = engine::Ref<engine::Rigidbody>(GetComponent<engine::Rigidbody>());
}

void CubeObject::Init(ObjectType type, int32_t index) {
  objectType = type;
  imageIndex = index;
  if (objectType != ObjectType::Square) return;
  auto material = GlobalData::Instance()->GetTileMaterial(imageIndex);
  if (face1) face1->SetMaterial(material);
  if (face2) face2->SetMaterial(material);
}

void CubeObject::Update() {
  if (isSelecting) {
    if (spins) transform()->Rotate({0.0f, SpinDegreesPerSecond * engine::Time::deltaTime(), 0.0f});
    return;
  }
  TipIfOnEdge();
}

bool CubeObject::IsOnEdge() const {
  static const float kEdgeCos = engine::det::Cos(glm::radians(EdgeDegrees));
  return objectType == ObjectType::Square && std::abs(transform()->up().y) < kEdgeCos;
}

void CubeObject::TipIfOnEdge() {
  engine::Rigidbody* body = mRigidbody.get();
  if (objectType != ObjectType::Square || isCompleted || !body || body->isKinematic() ||
      tips_ >= MaxTips)
    return;
  const float speed = glm::length(body->velocity()) + glm::length(body->angularVelocity());
  if (!body->IsSleeping() && speed > RestSpeed) {
    restingSeconds_ = 0.0f;
    return;
  }
  restingSeconds_ += engine::Time::deltaTime();
  if (restingSeconds_ < RestSeconds) return;
  restingSeconds_ = 0.0f;
  if (!IsOnEdge()) return;                 // lying flat enough: the picture shows
  const glm::vec3 up = transform()->up();  // the picture faces' normal
  // Turn the face normal towards the vertical it is nearer to, about the horizontal axis
  // across it; a nudge up frees the tile from what it leans on. If the last tip did not lay it
  // down (that way was blocked), this one goes the other way.
  const bool towardsUp = (up.y >= 0.0f) != (tips_ % 2 == 1);
  const glm::vec3 target{0.0f, towardsUp ? 1.0f : -1.0f, 0.0f};
  glm::vec3 axis = glm::cross(up, target);
  if (glm::length(axis) < 1e-4f) return;
  axis = glm::normalize(axis);
  body->WakeUp();
  body->SetAngularVelocity(axis * TipRadiansPerSecond);
  body->SetVelocity(body->velocity() + glm::vec3(0.0f, 1.0f, 0.0f));
  ++tips_;
}

void CubeObject::Select() {
  if (isCompleted) return;
  AudioManager::Instance()->PlaySound("click", 0.7f);
  if (mRigidbody) mRigidbody->SetKinematic(true);
  engine::Transform* t = transform();
  t->localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  t->localPosition.y = SelectedHeight;
  spins = !SettingUtils::IsReducedMotion();
  isSelecting = true;
}

void CubeObject::Deselect() {
  if (isCompleted) return;
  if (mRigidbody) mRigidbody->SetKinematic(false);
  isSelecting = false;
}

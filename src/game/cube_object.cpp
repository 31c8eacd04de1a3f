#include "game/cube_object.h"

#include "audio/audio_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "game/global_data.h"

void CubeObject::Awake() { mRigidbody = engine::Ref<engine::Rigidbody>(GetComponent<engine::Rigidbody>()); }

void CubeObject::Init(ObjectType type, int32_t index) {
  objectType = type;
  imageIndex = index;
  if (objectType != ObjectType::Square) return;
  auto material = GlobalData::Instance()->GetTileMaterial(imageIndex);
  if (face1) face1->SetMaterial(material);
  if (face2) face2->SetMaterial(material);
}

void CubeObject::Update() {
  if (isSelecting) transform()->Rotate({0.0f, SpinDegreesPerSecond * engine::Time::deltaTime(), 0.0f});
}

void CubeObject::Select() {
  if (isCompleted) return;
  AudioManager::Instance()->PlaySound("click", 0.7f);
  if (mRigidbody) mRigidbody->SetKinematic(true);
  engine::Transform* t = transform();
  t->localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  t->localPosition.y = SelectedHeight;
  isSelecting = true;
}

void CubeObject::Deselect() {
  if (isCompleted) return;
  if (mRigidbody) mRigidbody->SetKinematic(false);
  isSelecting = false;
}

// Camera maths as the touch code and the UI use them headless: viewport and screen conversions,
// screen-point rays, and agreement with the matrices the GL pass draws with.
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "support/engine_fixture.h"

using engine::Camera;

namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps, const char* what) {
  EXPECT_NEAR(a.x, b.x, eps) << what;
  EXPECT_NEAR(a.y, b.y, eps) << what;
  EXPECT_NEAR(a.z, b.z, eps) << what;
}

struct CameraCase {
  const char* name;
  bool orthographic;
  glm::vec3 position;
  glm::vec3 euler;
  bool underPivot;  // the game's set-up: a turned pivot carries the camera
};

const CameraCase kCases[] = {
    {"perspective, unrotated", false, {0, 0, 0}, {0, 0, 0}, false},
    {"perspective, tilted and turned", false, {1, 12, -3}, {62, 35, 10}, false},
    {"perspective under a pivot", false, {0, 14, -6}, {65, 0, 0}, true},
    {"orthographic, looking down", true, {2, 10, 1}, {90, 0, 0}, false},
};

class CameraTest : public EngineFixture {
 protected:
  Camera* Make(const CameraCase& c) {
    engine::GameObject* pivot = engine().CreateObject("CameraRotate");
    if (c.underPivot) pivot->transform()->SetLocalEulerAngles({0, 120, 0});
    engine::GameObject* go =
        engine().CreateObject("Camera", c.underPivot ? pivot->transform() : nullptr);
    go->transform()->localPosition = c.position;
    go->transform()->SetLocalEulerAngles(c.euler);
    Camera* cam = go->AddComponent<Camera>();
    cam->orthographic = c.orthographic;
    cam->orthographicSize = 6.0f;
    cam->fieldOfView = 45.0f;
    return cam;
  }
};

}  // namespace

TEST_F(CameraTest, OpticalAxisMapsToViewportCentreAndCentreRayIsForward) {
  for (const CameraCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Camera* cam = Make(c);
    const engine::Transform* t = cam->transform();
    const glm::vec3 onAxis = t->position() + t->forward() * 7.5f;
    ExpectNear(cam->WorldToViewportPoint(onAxis), {0.5f, 0.5f, 7.5f}, 1e-4f, c.name);

    const engine::Ray ray = cam->ScreenPointToRay({540 * 0.5f, 960 * 0.5f});
    ExpectNear(ray.direction, t->forward(), 1e-5f, c.name);
    ExpectNear(ray.origin, t->position() + t->forward() * cam->nearClipPlane, 1e-4f, c.name);
  }
}

TEST_F(CameraTest, WorldToScreenPointInvertsScreenPointToRayAndMatchesTheDrawMatrices) {
  const glm::vec2 points[] = {{0, 0}, {540, 960}, {100, 800}, {430, 75}, {270, 480}};
  for (const CameraCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Camera* cam = Make(c);
    for (const glm::vec2& p : points) {
      const engine::Ray ray = cam->ScreenPointToRay(p);
      EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f) << c.name;
      const glm::vec3 world = ray.GetPoint(9.0f);
      const glm::vec3 screen = cam->WorldToScreenPoint(world);
      EXPECT_NEAR(screen.x, p.x, 2e-2f) << c.name;
      EXPECT_NEAR(screen.y, p.y, 2e-2f) << c.name;
      ExpectNear(cam->ScreenToWorldPoint(screen), world, 2e-3f, c.name);

      // The GL pass places the point at the same pixel the ray came from.
      const glm::vec4 clip = cam->viewProjectionMatrix() * glm::vec4(world, 1.0f);
      EXPECT_GT(clip.w, 0.0f) << c.name;
      EXPECT_NEAR((clip.x / clip.w * 0.5f + 0.5f) * 540.0f, p.x, 2e-2f) << c.name;
      EXPECT_NEAR((clip.y / clip.w * 0.5f + 0.5f) * 960.0f, p.y, 2e-2f) << c.name;
      EXPECT_GT(clip.z / clip.w, -1.0f) << c.name;  // between the clip planes
      EXPECT_LT(clip.z / clip.w, 1.0f) << c.name;
    }
  }
}

TEST_F(CameraTest, LeftHandedScreenDirections) {
  // Looking down at the pile: world +X is screen right and world +Z is screen up.
  Camera* down = Make({"down", false, {0, 10, 0}, {90, 0, 0}, false});
  const glm::vec3 centre = down->WorldToViewportPoint({0, 0, 0});
  EXPECT_GT(down->WorldToViewportPoint({1, 0, 0}).x, centre.x + 0.01f);
  EXPECT_GT(down->WorldToViewportPoint({0, 0, 1}).y, centre.y + 0.01f);
  // A level camera: +X right, +Y up, and square pixels on the portrait screen: one unit right and
  // one unit up cover as many pixels.
  Camera* level = Make({"level", false, {0, 0, -10}, {0, 0, 0}, false});
  const glm::vec3 r = level->WorldToViewportPoint({1, 0, 0}),
                  u = level->WorldToViewportPoint({0, 1, 0});
  EXPECT_GT(r.x, 0.5f);
  EXPECT_GT(u.y, 0.5f);
  EXPECT_NEAR((r.x - 0.5f) * 540.0f, (u.y - 0.5f) * 960.0f, 1e-2f);  // square pixels
  // Behind the camera the distance is negative, which callers test.
  EXPECT_LT(level->WorldToViewportPoint({0, 0, -20}).z, 0.0f);
}

TEST_F(CameraTest, OrthographicSizeIsHalfTheVisibleHeight) {
  Camera* cam = Make({"ortho", true, {0, 0, -10}, {0, 0, 0}, false});
  EXPECT_NEAR(cam->WorldToViewportPoint({0, 6.0f, 0}).y, 1.0f, 1e-5f);
  EXPECT_NEAR(cam->WorldToViewportPoint({6.0f * 540.0f / 960.0f, 0, 0}).x, 1.0f, 1e-5f);
  const engine::Ray top = cam->ViewportPointToRay({0.5f, 1.0f});
  ExpectNear(top.direction, {0, 0, 1}, 1e-6f, "ortho rays are parallel");
  ExpectNear(top.origin, {0, 6.0f, -10.0f + cam->nearClipPlane}, 1e-4f, "ortho ray origin");
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraOnAnActiveObject) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* a = Make(kCases[0]);
  Camera* b = Make(kCases[1]);
  EXPECT_EQ(Camera::main(), a);
  a->SetEnabled(false);
  EXPECT_EQ(Camera::main(), b);
  a->SetEnabled(true);  // enabled again, it now comes after b
  EXPECT_EQ(Camera::main(), b);
  b->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), a);
  engine().Destroy(a->gameObject());
  Step();
  EXPECT_EQ(Camera::main(), nullptr);
  // A template copy of a camera is a camera of its own.
  b->gameObject()->SetActive(true);
  engine::GameObject* copy = engine().Instantiate(b->gameObject());
  EXPECT_EQ(Camera::allCameras().size(), 2u);
  engine().DestroyImmediate(copy);
  EXPECT_EQ(Camera::main(), b);
}

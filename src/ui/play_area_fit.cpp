#include "ui/play_area_fit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "sdk/ads/ads_types.h"

void PlayAreaFit::Start() {
  cam_ = engine::Ref<engine::Camera>(GetComponent<engine::Camera>());
  startLocalPosition_ = transform()->localPosition;
  startLocalRotation_ = transform()->localRotation;
  Fit();
}

void PlayAreaFit::Fit() {
  engine::Camera* cam = cam_.get();
  const float w = static_cast<float>(engine::Screen::width()),
              h = static_cast<float>(engine::Screen::height());
  if (!cam || w <= 0.0f || h <= 0.0f) return;
  const float margin = MarginPixelsAt1080 * h / 1080.0f;

  // The free rectangle in pixels, origin bottom-left.
  float left = 0.0f, right = w, bottom = 0.0f, top = h;
  if (reserveBanner) {
    const int banner =
        engine::ads::AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(
            engine::ads::AdSize::FullWidth)
            .height;
    bottom = std::max(bottom, static_cast<float>(banner));
  }
  glm::vec2 c[4];  // bottom-left, top-left, top-right, bottom-right
  for (const auto& ref : topRects) {
    const engine::RectTransform* r = ref.get();
    if (!r || !r->gameObject()->activeSelf()) continue;
    r->GetScreenCorners(c);
    top = std::min(top, c[0].y);
  }
  for (const auto& ref : controlRects) {
    const engine::RectTransform* r = ref.get();
    if (!r || !r->gameObject()->activeSelf()) continue;
    r->GetScreenCorners(c);
    if (!controlsBeside) {
      bottom = std::max(bottom, c[1].y);
    } else if ((c[0].x + c[2].x) * 0.5f < w * 0.5f) {
      left = std::max(left, c[2].x);
    } else {
      right = std::min(right, c[0].x);
    }
  }
  left += margin, right -= margin, bottom += margin, top -= margin;
  if (right - left < w * 0.1f || top - bottom < h * 0.1f)
    return;  // no room to speak of: leave the view be
  freeRect = {left, bottom, right, top};

  // The box's corners as the starting view sees them, turned as the pivot is now: tangents
  // across (u) and up (v).
  const engine::Transform* pivot = transform()->parent();
  const glm::mat4 parent =
      pivot ? glm::translate(glm::mat4(1.0f), pivot->position()) * glm::mat4_cast(pivot->rotation())
            : glm::mat4(1.0f);
  const glm::mat4 camToWorld = parent * glm::translate(glm::mat4(1.0f), startLocalPosition_) *
                               glm::mat4_cast(startLocalRotation_);
  const glm::mat4 worldToCam = glm::inverse(camToWorld);
  float umin = 1e9f, umax = -1e9f, vmin = 1e9f, vmax = -1e9f;
  for (int i = 0; i < 16; ++i) {
    const glm::vec3& lo = i < 8 ? boxMin : liftedMin;
    const glm::vec3& hi = i < 8 ? boxMax : liftedMax;
    const glm::vec3 p{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
    const glm::vec3 q = glm::vec3(worldToCam * glm::vec4(p, 1.0f));
    if (q.z <= 0.01f) return;  // behind the camera: not a view this can frame
    umin = std::min(umin, q.x / q.z), umax = std::max(umax, q.x / q.z);
    vmin = std::min(vmin, q.y / q.z), vmax = std::max(vmax, q.y / q.z);
  }
  // Normalised device units of the free rectangle, and the lens that maps the box onto it:
  // ndc = tangent / (tanHalf * aspect) + shift across, tangent / tanHalf + shift up.
  const float l = left / w * 2.0f - 1.0f, r = right / w * 2.0f - 1.0f;
  const float b = bottom / h * 2.0f - 1.0f, t = top / h * 2.0f - 1.0f;
  const float aspect = w / h;
  const float tanHalf = std::max((vmax - vmin) / (t - b), (umax - umin) / (aspect * (r - l)));
  cam->fieldOfView = glm::degrees(2.0f * std::atan(tanHalf));
  cam->lensShift = {(l + r) * 0.5f - (umin + umax) * 0.5f / (tanHalf * aspect),
                    (b + t) * 0.5f - (vmin + vmax) * 0.5f / tanHalf};
}

#include "engine/ui/image.h"

#include <algorithm>

#include "engine/ui/ui_resources.h"

namespace engine {

namespace {
// Quads for `sprite` over `r`: nine slices when it has borders (corners keep their size, shrunk
// together when the rect is smaller than them), else one. Colours run from `bottom` at the
// rect's bottom edge to `top` at its top edge.
void AddSprite(UIDrawContext& ctx, const Sprite* sprite, const UIRect& r, float ppuMultiplier,
               bool sliced, bool fillCenter, glm::vec4 top, glm::vec4 bottom) {
  // Colours are packed once per distinct height: four rows at most for nine slices.
  const bool flat = top == bottom;
  const uint32_t flatColour = flat ? PackPremultiplied(top, ctx.groupAlpha) : 0;
  auto colourAt = [&](float y) {
    if (flat) return flatColour;
    const float t = r.height > 0.0f ? std::clamp((y - r.y) / r.height, 0.0f, 1.0f) : 1.0f;
    return PackPremultiplied(bottom + (top - bottom) * t, ctx.groupAlpha);
  };
  auto quad = [&](int page, float x0, float y0, float x1, float y1, glm::vec2 uv0, glm::vec2 uv1,
                  uint32_t c0, uint32_t c1) {
    if (x1 <= x0 || y1 <= y0) return;
    const glm::vec2 pos[4] = {ctx.ToScreen({x0, y0}), ctx.ToScreen({x0, y1}),
                              ctx.ToScreen({x1, y1}), ctx.ToScreen({x1, y0})};
    const glm::vec2 uv[4] = {uv0, {uv0.x, uv1.y}, uv1, {uv1.x, uv0.y}};
    const uint32_t col[4] = {c0, c1, c1, c0};
    ctx.mesh->AddQuad(page, pos, uv, col);
  };
  if (!sprite || !sprite->region.valid()) {
    const glm::vec2 w = ctx.resources->atlas().whiteUv();
    quad(0, r.xMin(), r.yMin(), r.xMax(), r.yMax(), w, w, colourAt(r.yMin()), colourAt(r.yMax()));
    return;
  }
  const AtlasRegion& reg = sprite->region;
  if (!sliced || !sprite->hasBorder()) {
    quad(reg.page, r.xMin(), r.yMin(), r.xMax(), r.yMax(), reg.uvMin, reg.uvMax, colourAt(r.yMin()),
         colourAt(r.yMax()));
    return;
  }
  const float ppu = std::max(1e-4f, sprite->pixelsPerUnit * ppuMultiplier);
  float l = sprite->border.x / ppu, b = sprite->border.y / ppu, rr = sprite->border.z / ppu,
        t = sprite->border.w / ppu;
  if (l + rr > r.width) {
    const float k = r.width / (l + rr);
    l *= k;
    rr *= k;
  }
  if (b + t > r.height) {
    const float k = r.height / (b + t);
    b *= k;
    t *= k;
  }
  const float xs[4] = {r.xMin(), r.xMin() + l, r.xMax() - rr, r.xMax()};
  const float ys[4] = {r.yMin(), r.yMin() + b, r.yMax() - t, r.yMax()};
  const glm::vec2 px = sprite->pixelSize();
  const glm::vec2 duv = reg.uvMax - reg.uvMin;  // over the whole sprite (v runs downward in memory)
  const float us[4] = {reg.uvMin.x, reg.uvMin.x + duv.x * (sprite->border.x / px.x),
                       reg.uvMax.x - duv.x * (sprite->border.z / px.x), reg.uvMax.x};
  const float vs[4] = {reg.uvMin.y, reg.uvMin.y + duv.y * (sprite->border.y / px.y),
                       reg.uvMax.y - duv.y * (sprite->border.w / px.y), reg.uvMax.y};
  const uint32_t rows[4] = {colourAt(ys[0]), colourAt(ys[1]), colourAt(ys[2]), colourAt(ys[3])};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (i == 1 && j == 1 && !fillCenter) continue;
      quad(reg.page, xs[i], ys[j], xs[i + 1], ys[j + 1], {us[i], vs[j]}, {us[i + 1], vs[j + 1]},
           rows[j], rows[j + 1]);
    }
}
}  // namespace

UIRect Image::DrawRect(const UIRect& rect) const {
  // A sliced sprite with borders fills the rect whatever its proportions, so preserveAspect has no
  // effect on it.
  if (!sprite || !preserveAspect || (type == Type::Sliced && sprite->hasBorder())) return rect;
  const glm::vec2 px = sprite->pixelSize();
  if (px.x <= 0 || px.y <= 0 || rect.width <= 0 || rect.height <= 0) return rect;
  // The tighter axis sets the scale: a 200×100 sprite in a 100×100 rect gets 0.5 and covers
  // 100×50, centred.
  const float s = std::min(rect.width / px.x, rect.height / px.y);
  const glm::vec2 size = px * s;
  const glm::vec2 c = rect.center();
  return {c.x - size.x * 0.5f, c.y - size.y * 0.5f, size.x, size.y};
}

void Image::Populate(UIDrawContext& ctx) {
  const glm::vec4 top = drawColor();
  const glm::vec4 bottom = useGradient ? gradientColor * stateTint : top;
  if (std::max(top.a, bottom.a) * ctx.groupAlpha <= 0.0f) return;
  const UIRect r = DrawRect(ctx.rect);
  if (r.width <= 0.0f || r.height <= 0.0f) return;
  if (shadow) PopulateShadow(ctx, r);
  AddSprite(ctx, sprite.get(), r, pixelsPerUnitMultiplier, type == Type::Sliced, fillCenter, top,
            bottom);
}

void Image::PopulateShadow(UIDrawContext& ctx, const UIRect& r) {
  const float radius = sprite ? sprite->shapeRadius : 0.0f;
  const float blur = std::max(0.0f, shadowBlur);
  if (!shadowSprite_ || shadowKeyRadius_ != radius || shadowKeyBlur_ != blur) {
    shadowSprite_ =
        blur > 0.0f ? ctx.resources->SoftShadow(radius, blur) : ctx.resources->RoundedRect(radius);
    shadowKeyRadius_ = radius;
    shadowKeyBlur_ = blur;
  }
  const Sprite* s = shadowSprite_.get();
  const float alpha = shadowColor.a * drawColor().a;
  if (!s || alpha * ctx.groupAlpha <= 0.0f) return;
  // Grown by the sprites' margins so the shadow's shape edge meets the image's shape edge.
  const float grow = s->shapeMargin - (sprite ? sprite->shapeMargin : 0.0f) + shadowSpread;
  const UIRect sr{r.x + shadowOffset.x - grow, r.y + shadowOffset.y - grow, r.width + 2 * grow,
                  r.height + 2 * grow};
  const glm::vec4 c(glm::vec3(shadowColor) * glm::vec3(stateTint), alpha);
  AddSprite(ctx, s, sr, 1.0f, true, true, c, c);
}

}  // namespace engine

// The UI pass's quads, built headless: group opacity per vertex, premultiplied colours,
// hierarchy and canvas order, one batch for sprites and glyphs, switching text drawing.
#include <stb_image_write.h>

#include <string>
#include <vector>

#include "engine/ui/font.h"
#include "support/run_binary.h"
#include "support/ui_fixture.h"

using namespace engine;

namespace {
glm::vec4 Unpack(uint32_t c) {
  return {static_cast<float>(c & 255), static_cast<float>((c >> 8) & 255),
          static_cast<float>((c >> 16) & 255), static_cast<float>(c >> 24)};
}
}  // namespace

class UIMeshTest : public UIFixture {};

TEST_F(UIMeshTest, GroupOpacityMultipliesIntoEveryVertex) {
  GameObject* outer = engine().CreateObject("Outer", root());
  outer->AddComponent<CanvasGroup>()->alpha = 0.5f;
  GameObject* inner = engine().CreateObject("Inner", outer->transform());
  inner->AddComponent<CanvasGroup>()->alpha = 0.5f;
  auto* im = UIFactory::CreateImage(inner->transform(), "Im", {1.0f, 0.5f, 0.0f, 0.8f}, {100, 100});
  const UIMesh& m = ui->BuildMesh();
  ASSERT_EQ(m.quadCount(), 1u);
  for (const UIVertex& v : m.vertices())
    EXPECT_EQ(Unpack(v.color), glm::vec4(51, 26, 0, 51));  // premultiplied, a = 0.2
  // The quad sits where the layout says (canvas (±50, ±50) on a half-size screen).
  EXPECT_EQ(m.vertices()[0].position, Px({-50, -50}));
  EXPECT_EQ(m.vertices()[2].position, Px({50, 50}));
  // An invisible group draws nothing below it; a group that ignores its parents still shows.
  outer->GetComponent<CanvasGroup>()->alpha = 0.0f;
  EXPECT_EQ(ui->BuildMesh().quadCount(), 0u);
  im->gameObject()->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
  EXPECT_EQ(ui->BuildMesh().quadCount(), 1u);
}

TEST_F(UIMeshTest, DrawOrderFollowsHierarchyAndCanvasOrder) {
  Canvas* top = UIFactory::CreateCanvas(engine(), "Top", 1);
  Box(top->transform(), "onTop", {300, 0}, {10, 10});
  auto* a = Box(root(), "a", {-300, 0}, {10, 10});
  Box(a->transform(), "aChild", {0, 0}, {4, 4});
  Box(root(), "b", {0, 0}, {10, 10});
  const UIMesh& m = ui->BuildMesh();
  ASSERT_EQ(m.quadCount(), 4u);
  auto centreX = [&](size_t q) {
    return (m.vertices()[q * 4].position.x + m.vertices()[q * 4 + 2].position.x) * 0.5f;
  };
  EXPECT_EQ(centreX(0), Px({-300, 0}).x);  // a, then its child, then its later sibling b
  EXPECT_EQ(centreX(1), Px({-300, 0}).x);
  EXPECT_EQ(centreX(2), Px({0, 0}).x);
  EXPECT_EQ(centreX(3), Px({300, 0}).x);  // the higher canvas last, though it was made first
}

TEST_F(UIMeshTest, PanelsButtonsAndTextShareOneBatch) {
  auto* panel = UIFactory::CreatePanel(root(), "Panel", {800, 600});
  UIFactory::CreateButton(panel->transform(), "Play", "PLAY", {400, 140});
  Text* title =
      UIFactory::CreateText(panel->transform(), "Title", "PAUSED", 90, UIFactory::kInk, {700, 120});
  title->outlineWidth = 3;
  title->shadowOffset = {0, -4};
  const UIMesh& m = ui->BuildMesh();
  EXPECT_EQ(m.batches().size(), 1u);
  EXPECT_EQ(m.batches()[0].quadCount, m.quadCount());
  // Panel: shadow + body, 9 slices each. Button: lip shadow, lip, face (9 each). Glyphs: 4 x
  // (shadow, outline, fill) for PLAY, whose label has a dark rim; 6 x the same for PAUSED.
  EXPECT_EQ(m.quadCount(), 9u * 2 + 9u * 3 + 12u + 18u);
  // The blink switches the drawing, not the layout.
  title->SetEnabled(false);
  EXPECT_EQ(ui->BuildMesh().quadCount(), 9u * 5 + 12u);
  title->SetEnabled(true);
  EXPECT_EQ(ui->BuildMesh().quadCount(), 9u * 5 + 12u + 18u);
}

TEST_F(UIMeshTest, NineSliceCornersKeepTheirSize) {
  auto* im = UIFactory::CreateImage(root(), "Round", glm::vec4(1.0f), {400, 200}, 40.0f);
  const UIMesh& m = ui->BuildMesh();
  ASSERT_EQ(m.quadCount(), 9u);
  const float corner =
      m.vertices()[2].position.x - m.vertices()[0].position.x;  // bottom-left slice
  im->rectTransform()->sizeDelta = {800, 300};
  ui->BuildMesh();
  EXPECT_NEAR(m.vertices()[2].position.x - m.vertices()[0].position.x, corner, 1e-3f);
  EXPECT_NEAR(corner, 40.0f * canvas->scaleFactor(),
              1.0f);  // the radius, plus the edge's antialiasing
  // A rect smaller than its corners shrinks them together instead of overlapping.
  im->rectTransform()->sizeDelta = {40, 40};
  ui->BuildMesh();
  EXPECT_NEAR(m.vertices()[2].position.x - m.vertices()[0].position.x,
              20.0f * canvas->scaleFactor(), 1e-3f);
}

TEST_F(UIMeshTest, AFullAtlasStartsAfreshAndKeepsItsSprites) {
  auto* panel = UIFactory::CreatePanel(root(), "Panel", {600, 400});
  UIFactory::CreateText(panel->transform(), "Title", "HELLO", 80, UIFactory::kInk, {500, 120});
  const size_t quads = ui->BuildMesh().quadCount();
  const SpritePtr body = panel->sprite;
  // A white icon is kept as its coverage, a coloured one as it is (the hand has a dark outline).
  const SpritePtr white = ui->resources().LoadSprite("UI/star.png");
  const SpritePtr coloured = ui->resources().LoadSprite("UI/hand.png");
  ASSERT_TRUE(white && coloured);
  // Drawn at most 40 px across: 128 px halved while it stays at least that, 64; it keeps its
  // size in canvas units (64 pixels at 0.5 a unit), and a white one stays coverage.
  const SpritePtr small = ui->resources().LoadSprite("UI/hand.png", glm::vec4(8.0f), 1.0f, 40);
  const SpritePtr smallWhite = ui->resources().LoadSprite("UI/star.png", glm::vec4(0.0f), 1.0f, 64);
  ASSERT_TRUE(small && smallWhite);
  EXPECT_NE(small, coloured);
  EXPECT_EQ(small->region.w, 64);
  EXPECT_EQ(small->pixelsPerUnit, 0.5f);
  EXPECT_EQ(small->border, glm::vec4(4.0f));
  EXPECT_EQ(smallWhite->region.w, 64);
  EXPECT_EQ(ui->resources().atlas().page(smallWhite->region.page).format,
            UIAtlas::Format::Coverage);
  // A window dragged through many sizes leaves glyphs of every size behind until no room is left.
  auto font = ui->resources().DefaultFont();
  UIAtlas& atlas = ui->resources().atlas();
  for (int px = 100; px < 1000 && !atlas.wantsReset(); px += 3)
    for (uint32_t c = 'A'; c <= 'Z' && !atlas.wantsReset(); ++c) font->GetGlyph(c, px);
  ASSERT_TRUE(atlas.wantsReset());
  const uint32_t epoch = atlas.epoch();
  const UIMesh& m = ui->BuildMesh();
  EXPECT_EQ(atlas.epoch(), epoch + 1);
  EXPECT_FALSE(atlas.wantsReset());
  EXPECT_EQ(atlas.pageCount(), 2);  // coverage, and the coloured icon's page
  EXPECT_EQ(panel->sprite, body);   // the same sprite, put back in the fresh atlas
  ASSERT_TRUE(white->region.valid() && coloured->region.valid());  // read from their files again
  EXPECT_EQ(coloured->region.w, 128);
  EXPECT_EQ(small->region.w, 64);  // read again at the size it was loaded at
  EXPECT_EQ(smallWhite->region.h, 64);
  EXPECT_EQ(atlas.page(white->region.page).format, UIAtlas::Format::Coverage);
  EXPECT_EQ(atlas.page(coloured->region.page).format, UIAtlas::Format::Rgba);
  ASSERT_TRUE(body->region.valid());
  EXPECT_EQ(m.quadCount(), quads);          // everything draws again, glyphs re-rasterised
  EXPECT_EQ(font->cachedGlyphCount(), 4u);  // H, E, L, O
  EXPECT_TRUE(log_->Texts(LogLevel::Error).empty());
}

// A picture drawn small is kept at a halving of its file: each pixel the mean of a 2x2 block,
// an odd last column averaged with itself; border and pixels per unit halve with it.
TEST_F(UIMeshTest, APictureDrawnSmallIsKeptAtTheHalvingItNeeds) {
  TempDir dir;
  auto write = [&](const std::string& name, int w, int h, int comps,
                   const std::vector<uint8_t>& px) {
    std::string path = dir.path + "/" + name;
    EXPECT_TRUE(stbi_write_png(path.c_str(), w, h, comps, px.data(), w * comps));
    return path;
  };
  // 4x4 opaque colour; the top-left block's reds are 0, 100, 200 and 60 (mean 90).
  std::vector<uint8_t> rgba(4 * 4 * 4, 255);
  for (int i = 0; i < 16; ++i) rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 10;
  rgba[0] = 0, rgba[4] = 100, rgba[16] = 200, rgba[20] = 60;
  const std::string colour = write("colour.png", 4, 4, 4, rgba);
  // 3x3 white coverage: the right column's alphas 30 (top) and 90 (middle row).
  std::vector<uint8_t> grey(3 * 3 * 2, 255);
  for (int i = 0; i < 9; ++i) grey[i * 2 + 1] = 0;
  grey[2 * 2 + 1] = 30, grey[5 * 2 + 1] = 90;
  const std::string white = write("white.png", 3, 3, 2, grey);

  UIAtlas& atlas = ui->resources().atlas();
  auto uploaded = [&](const SpritePtr& s, int x, int y) -> int {
    for (const UIAtlas::Upload& u : atlas.uploads())
      if (u.page == s->region.page && u.x == s->region.x && u.y == s->region.y) {
        const int bpp = UIAtlas::BytesPerPixel(atlas.page(u.page).format);
        return atlas.pixels(
            u)[(static_cast<size_t>(y) * static_cast<size_t>(u.w) + static_cast<size_t>(x)) * bpp];
      }
    ADD_FAILURE() << "no upload for " << s->name;
    return -1;
  };
  const SpritePtr half = ui->resources().LoadSprite(colour, {2, 0, 2, 0}, 4.0f, 2);
  ASSERT_TRUE(half);
  EXPECT_EQ(half->region.w, 2);
  EXPECT_EQ(half->region.h, 2);
  EXPECT_EQ(uploaded(half, 0, 0), 90);
  EXPECT_EQ(uploaded(half, 1, 1), 10);
  EXPECT_EQ(half->border, glm::vec4(1, 0, 1, 0));
  EXPECT_EQ(half->pixelsPerUnit, 2.0f);
  // Halving 4 would leave 2 pixels, fewer than 3: the file is kept as it is.
  const SpritePtr whole = ui->resources().LoadSprite(colour, {2, 0, 2, 0}, 4.0f, 3);
  EXPECT_EQ(whole->region.w, 4);
  EXPECT_EQ(whole->pixelsPerUnit, 4.0f);
  const SpritePtr odd = ui->resources().LoadSprite(white, glm::vec4(0.0f), 1.0f, 2);
  ASSERT_TRUE(odd);
  EXPECT_EQ(atlas.page(odd->region.page).format, UIAtlas::Format::Coverage);
  EXPECT_EQ(odd->region.w, 2);
  EXPECT_EQ(uploaded(odd, 1, 0), 60);  // (30 + 30 + 90 + 90) / 4
  EXPECT_TRUE(log_->Texts(LogLevel::Error).empty());
}

// The shipped pieces and pictures through the real GL pass (Mesa llvmpipe, offscreen EGL), seen
// from above at an angle as in play: every 3D piece shows at its place in its own colours, and
// tile pictures sit sharp and opaque on their tiles. Catches a model that loads but is
// mis-centred, tiny, black or see-through, and a picture whose centre is transparent.
// Set TRIPILE_KEEP_CONTENT_SHOT=file.png to keep the frame for a look.
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/app/application.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/platform/sdl_platform.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/resources/resources.h"
#include "support/gl_required.h"
#include "support/offscreen_render.h"

using namespace engine;

namespace {

constexpr int kW = 720, kH = 720;
constexpr int kCols = 6;
constexpr float kSpacing = 1.75f;  // world units between pieces, each 1.5 units at play scale
const Color kBackground{0.20f, 0.22f, 0.30f, 1.0f};

struct ContentShot : ::testing::Test {
  void SetUp() override {
    Application::SetAssetsPath(TRIPILE_TEST_ASSETS);
    gl_ = std::make_unique<OffscreenRender>(kW, kH);
    REQUIRE_GL(gl_->hasGL());
    engine_ = &gl_->engine();
    render_ = &gl_->render();
    engine_->CreateObject("Background")->AddComponent<SpriteRenderer>()->color = kBackground;
    GameObject* camGo = engine_->CreateObject("Camera");
    camGo->transform()->localPosition = {0, 17, -7.5f};
    camGo->transform()->SetLocalEulerAngles({66.2f, 0, 0});  // looking at the origin
    camera_ = camGo->AddComponent<Camera>();
    camera_->fieldOfView = 40.0f;
    render_->lighting.floorY = -2.0f;
  }
  void TearDown() override { gl_.reset(); }

  GameObject* Draw(const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat,
                   glm::vec3 pos, Transform* parent = nullptr) {
    GameObject* go = engine_->CreateObject(name, parent);
    go->AddComponent<MeshRenderer>([&](MeshRenderer& r) {
      r.mesh = std::move(mesh);
      r.material = std::move(mat);
    });
    go->transform()->localPosition = pos;
    return go;
  }
  glm::vec3 Pixel(glm::vec3 world) const {
    return gl_->Pixel(glm::vec2(camera_->WorldToScreenPoint(world)));
  }
  void Frame() {
    for (int i = 0; i < 3; ++i) engine_->RunFrame(1.0 / 60.0);
    ASSERT_EQ(gl_->pixels().size(), static_cast<size_t>(kW) * kH * 4);
    gl_->KeepIfAsked("TRIPILE_KEEP_CONTENT_SHOT");
  }
  static glm::vec3 Grid(int i, int count) {
    const int rows = (count + kCols - 1) / kCols;
    return {(i % kCols - (kCols - 1) / 2.0f) * kSpacing, 0.0f,
            ((rows - 1) / 2.0f - i / kCols) * kSpacing};
  }

  std::unique_ptr<OffscreenRender> gl_;
  Engine* engine_ = nullptr;
  RenderSystem* render_ = nullptr;
  Camera* camera_ = nullptr;
};

float Distance(glm::vec3 a, glm::vec3 b) { return glm::length(a - b); }

}  // namespace

TEST_F(ContentShot, EveryPieceShowsAtItsPlaceInItsOwnColours) {
  std::ifstream in(std::string(TRIPILE_TEST_ASSETS) + "/Models/objects.json");
  const auto listing = nlohmann::json::parse(in);
  ASSERT_GE(listing.size(), 20u);
  const auto white = Material::CreateLit();
  std::vector<std::pair<std::string, glm::vec3>> placed;  // name, mean vertex colour
  for (size_t i = 0; i < listing.size(); ++i) {
    auto mesh = Mesh::LoadObj(std::string(TRIPILE_TEST_ASSETS) + "/" +
                              listing[i]["file"].get<std::string>());
    ASSERT_TRUE(mesh) << listing[i];
    glm::vec3 mean(0.0f);
    for (const auto& v : mesh->vertices) mean += glm::vec3(v.color);
    mean /= static_cast<float>(mesh->vertices.size());
    GameObject* go =
        Draw("piece", mesh, white, Grid(static_cast<int>(i), static_cast<int>(listing.size())));
    go->transform()->localScale = glm::vec3(1.5f);
    go->transform()->SetLocalEulerAngles({0, 25, 0});
    placed.emplace_back(listing[i]["name"].get<std::string>(), mean);
  }
  Frame();
  const glm::vec3 bg(kBackground.r, kBackground.g, kBackground.b);
  for (size_t i = 0; i < placed.size(); ++i) {
    const glm::vec3 centre = Grid(static_cast<int>(i), static_cast<int>(placed.size()));
    // Of a 9x9 grid of points over the piece's square, enough show the piece: a mis-centred or
    // tiny piece leaves its square empty. (A donut's hole and a candy cane's thin hook are fine.)
    int covered = 0;
    for (int gx = -4; gx <= 4; ++gx)
      for (int gz = -4; gz <= 4; ++gz)
        covered += Distance(Pixel(centre + glm::vec3(gx, 0, gz) * 0.1f), bg) > 0.12f;
    EXPECT_GE(covered, 12) << placed[i].first << " does not cover its place";
    // Lit, the piece keeps its colours: the brightest point is at least as bright as its mean
    // colour dimmed.
    float brightest = 0.0f;
    for (int gx = -4; gx <= 4; ++gx)
      for (int gz = -4; gz <= 4; ++gz) {
        const glm::vec3 c = Pixel(centre + glm::vec3(gx, 0, gz) * 0.1f);
        if (Distance(c, bg) > 0.12f) brightest = std::max(brightest, std::max({c.r, c.g, c.b}));
      }
    EXPECT_GT(brightest,
              0.6f * std::max({placed[i].second.r, placed[i].second.g, placed[i].second.b}))
        << placed[i].first << " is drawn too dark";
  }
}

// One theme at a time: its 40 pictures on tiles in an 8 x 5 grid.
struct TileShot : ContentShot, ::testing::WithParamInterface<const char*> {
  static glm::vec3 TileAt(int i) { return {(i % 8 - 3.5f) * 1.1f, 0.0f, (2 - i / 8) * 1.1f}; }
};

TEST_P(TileShot, EveryPictureShowsClearlyOnItsTile) {
  const std::string theme = GetParam();
  const glm::vec3 cream(0.97f, 0.93f, 0.86f);
  auto body = Material::CreateLit({cream, 1});
  auto tileMesh = Mesh::RoundedBox({1, 1, 0.12f}, 0.08f, 4);
  auto face = Mesh::Quad(0.9f, 0.9f);
  for (int k = 1; k <= 40; ++k) {
    auto image = Resources::LoadImage("Textures/" + theme + "/" + std::to_string(k));
    ASSERT_TRUE(image) << k;
    auto picture = Material::CreateUnlit(
        Texture::FromPixels(image->width, image->height, std::move(image->pixels), "pic"));
    picture->transparent = true;
    picture->renderQueue = Material::kTransparentQueue;
    GameObject* tile = Draw("tile", tileMesh, body, TileAt(k - 1));
    tile->transform()->SetLocalEulerAngles({90, 0, 0});
    Draw("face", face, picture, {0, 0, -0.062f}, tile->transform());
  }
  const glm::vec3 barePlace(0.0f, 0.0f, -4.6f);
  Draw("bare tile", tileMesh, body, barePlace)->transform()->SetLocalEulerAngles({90, 0, 0});
  Frame();
  // Over each tile's face, a good share of points show the picture (colour, or a clear step
  // from the tile's own colour as the bare tile shows it) rather than the tile: a picture that
  // is mostly transparent, washed out on the tile or tiny fails.
  const glm::vec3 bare = Pixel(barePlace + glm::vec3(0, 0.07f, 0));
  for (int i = 0; i < 40; ++i) {
    int shown = 0;
    for (int gx = -3; gx <= 3; ++gx)
      for (int gz = -3; gz <= 3; ++gz) {
        const glm::vec3 c = Pixel(TileAt(i) + glm::vec3(gx * 0.09f, 0.07f, gz * 0.09f));
        const float saturation = std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b});
        shown += saturation > 0.3f || Distance(c, bare) > 0.25f;
      }
    EXPECT_GE(shown, 12) << theme << "/" << i + 1 << " hardly shows on its tile (" << shown
                         << " of 49)";
  }
}

INSTANTIATE_TEST_SUITE_P(Themes, TileShot, ::testing::Values("Ingredients", "Candy"));

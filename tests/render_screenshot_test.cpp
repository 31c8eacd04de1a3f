// The GL pass on a real context (Mesa llvmpipe through SDL's offscreen EGL driver): a small scene
// of the game's kinds of things — tinted background, rounded tiles with picture faces, a lit
// 3D piece, a face turned away — rendered and checked pixel by pixel where each thing must show.
// Set TRIPILE_KEEP_RENDER_SHOT=file.png to keep the picture for a look.
#include <GLES3/gl31.h>  // glGetTexLevelParameteriv (llvmpipe gives ES 3.2)
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/platform/sdl_platform.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"
#include "support/gl_required.h"
#include "support/offscreen_render.h"
#include "support/run_binary.h"

using namespace engine;

namespace {

constexpr int kW = 270, kH = 480;

// A picture as the pictures are: an opaque disc with a soft edge on a transparent ground.
std::shared_ptr<Texture> Disc(glm::vec3 rgb) {
  const int n = 128;
  std::vector<uint8_t> px(static_cast<size_t>(n) * n * 4);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float d = std::hypot(x + 0.5f - n / 2.0f, y + 0.5f - n / 2.0f) / (n / 2.0f);
      const float a = std::clamp((0.8f - d) * 20.0f, 0.0f, 1.0f);
      uint8_t* p = &px[(static_cast<size_t>(y) * n + static_cast<size_t>(x)) * 4];
      p[0] = static_cast<uint8_t>(rgb.r * 255);
      p[1] = static_cast<uint8_t>(rgb.g * 255);
      p[2] = static_cast<uint8_t>(rgb.b * 255);
      p[3] = static_cast<uint8_t>(a * 255);
    }
  return Texture::FromPixels(n, n, std::move(px), "disc");
}

class RenderScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gl_ = std::make_unique<OffscreenRender>(kW, kH);
    REQUIRE_GL(gl_->hasGL());
    engine_ = &gl_->engine();
    render_ = &gl_->render();
  }
  void TearDown() override { gl_.reset(); }

  glm::vec3 Pixel(glm::vec2 screen) const { return gl_->Pixel(screen); }  // origin bottom-left
  const std::vector<uint8_t>& pixels() const { return gl_->pixels(); }
  void KeepShotIfAsked() const { gl_->KeepIfAsked("TRIPILE_KEEP_RENDER_SHOT"); }

  GameObject* Renderer(const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat,
                       Transform* parent = nullptr) {
    GameObject* go = engine_->CreateObject(name, parent);
    go->AddComponent<MeshRenderer>([&](MeshRenderer& r) {
      r.mesh = mesh;
      r.material = mat;
    });
    return go;
  }
  // A tile lying flat with its picture facing up, and the same picture on its underside.
  GameObject* Tile(glm::vec3 pos, float turnY, const std::shared_ptr<Material>& body,
                   const std::shared_ptr<Material>& picture) {
    GameObject* tile = Renderer("tile", tileMesh_, body);
    tile->transform()->localPosition = pos;
    tile->transform()->SetLocalEulerAngles({90, turnY, 0});
    tile->transform()->localScale = glm::vec3(1.5f);
    Renderer("face1", faceMesh_, picture, tile->transform())->transform()->localPosition = {
        0, 0, -0.126f};
    GameObject* back = Renderer("face2", faceMesh_, picture, tile->transform());
    back->transform()->localPosition = {0, 0, 0.126f};
    back->transform()->SetLocalEulerAngles({0, 180, 0});
    return tile;
  }

  // A light grey backdrop and a camera 10 units above the origin looking straight down.
  Camera* TopDownOverGreyBackdrop() {
    engine_->CreateObject("Background")->AddComponent<SpriteRenderer>()->color = {0.9f, 0.9f, 0.9f,
                                                                                  1.0f};
    GameObject* camGo = engine_->CreateObject("Camera");
    camGo->transform()->localPosition = {0, 10, 0};
    camGo->transform()->SetLocalEulerAngles({90, 0, 0});
    return camGo->AddComponent<Camera>();
  }

  std::unique_ptr<OffscreenRender> gl_;
  Engine* engine_ = nullptr;
  RenderSystem* render_ = nullptr;
  std::shared_ptr<Mesh> tileMesh_ = Mesh::RoundedBox({1, 1, 0.25f}, 0.09f, 4);
  std::shared_ptr<Mesh> faceMesh_ = Mesh::Quad(0.86f, 0.86f);
};

}  // namespace

TEST_F(RenderScreenshotTest, DrawsBackgroundTilesPicturesAndLitPiecesWhereTheCameraSaysTheyAre) {
  Log::Capture log;
  GameObject* bg = engine_->CreateObject("Background");
  bg->AddComponent<SpriteRenderer>()->color = {0.45f, 0.65f, 0.95f, 1.0f};

  GameObject* pivot = engine_->CreateObject("CameraRotate");
  GameObject* camGo = engine_->CreateObject("Camera", pivot->transform());
  camGo->transform()->localPosition = {0, 12, -5};
  camGo->transform()->SetLocalEulerAngles({67.38f, 0, 0});  // looking at the origin
  Camera* cam = camGo->AddComponent<Camera>();
  cam->fieldOfView = 40.0f;

  render_->lighting.floorY = -2.0f;  // the floor well below: nothing is darkened for lying low
  auto body = Material::CreateLit({0.97f, 0.95f, 0.90f, 1});
  auto red = Material::CreateUnlit(Disc({0.9f, 0.1f, 0.1f}));
  auto blue = Material::CreateUnlit(Disc({0.1f, 0.2f, 0.9f}));
  GameObject* redTile = Tile({0, 0, 0}, 0, body, red);
  GameObject* blueTile = Tile({2.0f, 0, 1.5f}, 25, body, blue);
  // A 3D piece: a vertex-coloured shape under the shared white lit material.
  auto pieceMesh = Mesh::RoundedBox({1, 1, 1}, 0.3f, 6);
  pieceMesh->SetColor({1.0f, 0.55f, 0.1f, 1});
  GameObject* piece = Renderer("piece", pieceMesh, Material::CreateLit());
  piece->transform()->localPosition = {-2.0f, 0.5f, 0.5f};
  piece->transform()->SetLocalEulerAngles({0, 30, 0});
  // Facing away from the camera (down): culled, the background shows through.
  GameObject* away = Renderer("away", Mesh::Quad(1.5f, 1.5f), Material::CreateLit({0, 1, 0, 1}));
  away->transform()->localPosition = {0, 0.5f, 3.2f};
  away->transform()->SetLocalEulerAngles({-90, 0, 0});

  for (int i = 0; i < 3; ++i) engine_->RunFrame(1.0 / 60.0);
  ASSERT_EQ(pixels().size(), static_cast<size_t>(kW) * kH * 4);
  KeepShotIfAsked();

  auto at = [&](const glm::vec3& world) { return glm::vec2(cam->WorldToScreenPoint(world)); };
  // Background: tinted, blue over red, in a corner no geometry covers.
  const glm::vec3 corner = Pixel({4, kH - 4});
  EXPECT_GT(corner.b, corner.r + 0.2f);
  EXPECT_GT(corner.b, 0.8f);
  // Picture centres: their own colour, unlit and exact (no lighting dims them).
  const glm::vec3 redCentre = Pixel(at(redTile->transform()->position() + glm::vec3(0, 0.19f, 0)));
  EXPECT_GT(redCentre.r, 0.85f);
  EXPECT_LT(redCentre.g, 0.15f);
  const glm::vec3 blueCentre =
      Pixel(at(blueTile->transform()->position() + glm::vec3(0, 0.19f, 0)));
  EXPECT_GT(blueCentre.b, 0.85f);
  EXPECT_LT(blueCentre.r, 0.15f);
  // The tile's body round the picture: light and near neutral, lit from above.
  const glm::vec3 rim = Pixel(at(redTile->transform()->TransformPoint({0.44f, 0.44f, -0.125f})));
  EXPECT_GT(std::min({rim.r, rim.g, rim.b}), 0.7f);
  EXPECT_LT(rim.r - rim.b, 0.2f);
  // The 3D piece keeps its vertex colour's hue under the light, and its shaded side is not black.
  const glm::vec3 top = Pixel(at(piece->transform()->position() + glm::vec3(0, 0.5f, 0)));
  EXPECT_GT(top.r, top.g);
  EXPECT_GT(top.g, top.b);
  const glm::vec3 side = Pixel(at(piece->transform()->TransformPoint({0.0f, -0.2f, -0.5f})));
  EXPECT_GT(side.r, 0.3f);
  // The face turned away is culled.
  const glm::vec3 behind = Pixel(at(away->transform()->position()));
  EXPECT_LT(behind.g, behind.b);

  // 1 sprite, the two bodies together, the piece, the turned-away quad, the two pictures:
  // each picture's two faces are one instanced draw.
  EXPECT_EQ(render_->lastFrame().drawCalls, 6);
  EXPECT_EQ(render_->lastFrame().instances, 2 + 1 + 1 + 4);
  EXPECT_FALSE(log.Contains("OpenGL reported error"));
  EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

TEST_F(RenderScreenshotTest, TexturesReachTheGpuAheadOfUseAndTheirNamesAreFreedWithThem) {
  std::vector<std::shared_ptr<Texture>> pictures;
  pictures.reserve(10);
  for (int i = 0; i < 10; ++i) pictures.push_back(Disc({0.5f, 0.5f, 0.5f}));
  engine_->RunFrame(1.0 / 60.0);
  // None drawn yet: the oldest go up first, a few a frame, and let their CPU copy go.
  EXPECT_TRUE(pictures[0]->uploaded());
  EXPECT_TRUE(pictures[0]->pixels().empty());
  EXPECT_FALSE(pictures[9]->uploaded());
  EXPECT_EQ(pictures[9]->pixels().size(), 128u * 128u * 4u);
  for (int i = 0; i < 4; ++i) engine_->RunFrame(1.0 / 60.0);
  EXPECT_TRUE(pictures[9]->uploaded());

  // A picture dropped between frames (a scene unload) gives its GL name back in the next pass.
  GLuint name = 0;
  const int id = render_->AddOverlay([&] { name = pictures[0]->GetGlTexture(); });
  engine_->RunFrame(1.0 / 60.0);
  render_->RemoveOverlay(id);
  ASSERT_NE(name, 0u);
  pictures.erase(pictures.begin());
  GLboolean alive = GL_TRUE;
  render_->AddOverlay([&] { alive = glIsTexture(name); });
  engine_->RunFrame(1.0 / 60.0);
  EXPECT_EQ(alive, GL_FALSE);

  // A hand-built mesh whose index runs past its vertices is refused, with one error line.
  Log::Capture log;
  engine_->CreateObject("Camera")->AddComponent<Camera>()->transform()->localPosition = {0, 0, -5};
  auto broken = Mesh::Quad(1, 1);
  broken->name = "broken";
  broken->indices.push_back(7);
  broken->indices.insert(broken->indices.end(), {0, 1});
  Renderer("broken", broken, Material::CreateLit());
  for (int i = 0; i < 3; ++i) engine_->RunFrame(1.0 / 60.0);
  EXPECT_EQ(log.Texts(LogLevel::Error),
            std::vector<std::string>{"Cannot draw the mesh broken: index 7 past its 4 vertices"});
  EXPECT_EQ(render_->lastFrame().instances, 0);
}

TEST_F(RenderScreenshotTest, MipmappedPicturesAboveTheLimitAreSentFromALevelThatFits) {
  struct Restore {
    ~Restore() { Texture::maxSide = 0; }
  } restore;
  Texture::maxSide = 32;
  auto picture = Disc({0.2f, 0.4f, 0.8f});
  auto plain = Disc({0.2f, 0.4f, 0.8f});
  plain->mipmaps = false;  // sampled at its own size: sent whole
  GLint sent[2] = {0, 0}, sentHeight = 0;
  const int id = render_->AddOverlay([&] {
    const std::shared_ptr<Texture> both[2] = {picture, plain};
    for (int i = 0; i < 2; ++i) {
      glBindTexture(GL_TEXTURE_2D, both[i]->GetGlTexture());
      glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &sent[i]);
      if (i == 0) glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &sentHeight);
    }
  });
  engine_->RunFrame(1.0 / 60.0);
  render_->RemoveOverlay(id);
  EXPECT_EQ(sent[0], 32);
  EXPECT_EQ(sentHeight, 32);
  EXPECT_EQ(sent[1], 128);
  EXPECT_EQ(picture->width(), 128);  // the picture keeps its size; only what the GPU holds shrinks
}

TEST_F(RenderScreenshotTest, PiecesOnTheFloorCastASoftShadowAndRaisedOnesDoNot) {
  Camera* cam = TopDownOverGreyBackdrop();
  auto body = Material::CreateLit();
  auto pic = Material::CreateUnlit(Disc({1, 0, 0}));
  Tile({0, 0.19f, -2.5f}, 0, body, pic);  // lying on the floor (y = 0)
  Tile({0, 2.5f, 2.5f}, 0, body, pic);    // held above it
  for (int i = 0; i < 2; ++i) engine_->RunFrame(1.0 / 60.0);
  KeepShotIfAsked();

  // On the floor just beside each tile, against open background on the same screen row (the
  // backdrop's gradient runs vertically).
  auto red = [&](const glm::vec3& world) {
    return Pixel(glm::vec2(cam->WorldToScreenPoint(world))).r;
  };
  EXPECT_LT(red({0.75f + 0.12f, 0, -2.5f}), red({-2.8f, 0, -2.5f}) - 0.04f);
  EXPECT_NEAR(red({1.3f, 0, 2.5f}), red({-2.8f, 0, 2.5f}), 0.01f);
  EXPECT_EQ(render_->lastFrame().drawCalls, 1 + 1 + 1 + 1);  // sprite, shadows, bodies, pictures
}

TEST_F(RenderScreenshotTest, ShadowsFallOnAnOpaqueFloorAndLongThingsCastNone) {
  Camera* cam = TopDownOverGreyBackdrop();
  auto body = Material::CreateLit();
  // A board as the tray's, its top at the floor (y = 0), drawn like any other opaque thing.
  Renderer("board", Mesh::RoundedBox({8, 0.5f, 12}, 0.1f, 2), body)->transform()->localPosition = {
      0, -0.25f, 0};
  auto red = [&](const glm::vec3& world) {
    return Pixel(glm::vec2(cam->WorldToScreenPoint(world))).r;
  };
  for (int i = 0; i < 2; ++i) engine_->RunFrame(1.0 / 60.0);
  const float bare = red({-2.8f, 0, 0});

  // A rim along one side, lying on the floor, and a tile beside nothing.
  Renderer("rim", Mesh::RoundedBox({8, 0.35f, 0.4f}, 0.1f, 2), body)->transform()->localPosition = {
      0, 0.175f, 3.5f};
  Tile({0, 0.19f, -2.5f}, 0, body, Material::CreateUnlit(Disc({1, 0, 0})));
  for (int i = 0; i < 2; ++i) engine_->RunFrame(1.0 / 60.0);
  KeepShotIfAsked();
  EXPECT_LT(red({0.75f + 0.12f, 0, -2.5f}), bare - 0.04f);  // the tile's shadow shows on the board
  EXPECT_NEAR(red({-2.8f, 0, 0}), bare, 0.01f);             // the rim shades nothing
}

TEST_F(RenderScreenshotTest, TheBackdropFillsWhatNoOpaqueThingCoversWhicheverCameraDrawsIt) {
  engine_->CreateObject("Background")->AddComponent<SpriteRenderer>()->color = {0.2f, 0.3f, 0.9f,
                                                                                1.0f};
  // The first camera sees nothing; the second, drawn after it, sees a tile.
  engine_->CreateObject("Empty view")->AddComponent<Camera>()->cullingMask = 0;
  GameObject* camGo = engine_->CreateObject("Camera");
  camGo->transform()->localPosition = {0, 10, 0};
  camGo->transform()->SetLocalEulerAngles({90, 0, 0});
  Camera* cam = camGo->AddComponent<Camera>();
  cam->depth = 1;
  Tile({0, 0.19f, 0}, 0, Material::CreateLit(), Material::CreateUnlit(Disc({1, 0, 0})));
  for (int i = 0; i < 2; ++i) engine_->RunFrame(1.0 / 60.0);
  KeepShotIfAsked();
  const glm::vec3 corner = Pixel({4, 4});
  EXPECT_GT(corner.b, 0.7f);
  EXPECT_LT(corner.r, 0.3f);
  const glm::vec3 centre = Pixel(glm::vec2(cam->WorldToScreenPoint({0, 0.38f, 0})));
  EXPECT_GT(centre.r, 0.85f);  // the picture, not painted over by the backdrop
  EXPECT_LT(centre.b, 0.15f);
}

TEST_F(RenderScreenshotTest, LightingWorkedOutPerVertexMatchesPerPixelOnFlatFaces) {
  Camera* cam = TopDownOverGreyBackdrop();
  cam->transform()->SetLocalEulerAngles({70, 0, 0});  // a little from the front: sides show
  cam->transform()->localPosition = {0, 10, -3.6f};
  render_->lighting.floorY = -0.5f;
  auto body = Material::CreateLit({0.95f, 0.85f, 0.6f, 1});
  Renderer("board", Mesh::BeveledBox({8, 0.5f, 12}, 0.1f), body)->transform()->localPosition = {
      0, -0.75f, 0};
  GameObject* tile = Renderer("tile", Mesh::BeveledBox({1.5f, 0.38f, 1.5f}, 0.1f), body);
  tile->transform()->SetLocalEulerAngles({20, 30, 0});
  auto shot = [&](bool perVertex) {
    RenderSystem::perVertexLighting = perVertex;
    for (int i = 0; i < 2; ++i) engine_->RunFrame(1.0 / 60.0);
    RenderSystem::perVertexLighting = false;
    return pixels();
  };
  const std::vector<uint8_t> perPixel = shot(false), perVertex = shot(true);
  KeepShotIfAsked();
  ASSERT_EQ(perPixel.size(), perVertex.size());
  auto differs = [&](const glm::vec3& world) {
    const glm::vec2 p = cam->WorldToScreenPoint(world);
    const size_t i = (static_cast<size_t>(p.y) * kW + static_cast<size_t>(p.x)) * 4;
    int d = 0;
    for (size_t k = 0; k < 3; ++k)
      d = std::max(d, std::abs(int(perPixel[i + k]) - int(perVertex[i + k])));
    return d;
  };
  // On flat faces the two agree to a step of rounding: the tile's top, the board's top.
  EXPECT_LE(differs(tile->transform()->TransformPoint({0, 0.19f, 0})), 2);
  EXPECT_LE(differs(tile->transform()->TransformPoint({0.5f, 0.19f, -0.5f})), 2);
  EXPECT_LE(differs({-3, -0.5f, 3}), 2);
  EXPECT_LE(differs({2.5f, -0.5f, -1}), 2);
  // Only the highlight along the bevels softens: a thin line, not a different look.
  int differ = 0;
  for (size_t i = 0; i < perPixel.size(); ++i)
    differ += std::abs(int(perPixel[i]) - int(perVertex[i])) > 3;
  EXPECT_LT(differ, static_cast<int>(perPixel.size() / 100));
  // And both light at all: the tile's top is light, not the black of a broken program.
  auto at = [&](const glm::vec3& w) { return Pixel(glm::vec2(cam->WorldToScreenPoint(w))); };
  EXPECT_GT(at(tile->transform()->TransformPoint({0, 0.19f, 0})).r, 0.5f);
}

// Where multisampling is wanted, frames are drawn into a multisampled framebuffer and resolved
// into the window's at the present: the screenshot shows the frame, with edges softened. Run on
// llvmpipe, with the software rasteriser's opt-out of multisampling turned off.
TEST(RenderMultisampleTest, FramesResolveIntoTheWindowWithSoftenedEdges) {
#if defined(__SANITIZE_ADDRESS__)
  __lsan_disable();  // Mesa's EGL driver keeps blocks until exit (see support/offscreen_render.h)
#endif
  TempDir dir;
  const std::string shot = dir.path + "/msaa_shot.png";
  for (const int samples : {0, 4}) {
    SCOPED_TRACE(::testing::Message() << samples << " samples");
    EngineConfig cfg;
    cfg.fixedDt = 1.0 / 60.0;
    cfg.screenWidth = 96;
    cfg.screenHeight = 96;
    auto engine = std::make_unique<Engine>(cfg);
    PlatformConfig pc;
    pc.headless = true;
    pc.width = pc.height = 96;
    pc.msaaSamples = samples;
    pc.noMultisamplingOnSoftware = false;
    pc.screenshotPath = shot;
    pc.screenshotFrame = 3;
    auto* platform = engine->AddSystem(std::make_unique<SdlPlatform>(*engine, pc));
    REQUIRE_GL(platform->Init() && platform->hasGL());
    EXPECT_EQ(platform->multisampleSamples(), samples);
    engine->AddSystem(std::make_unique<RenderSystem>(*engine));
    // Pure red on pure blue: without multisampling every pixel is one or the other.
    engine->CreateObject("Backdrop")->AddComponent<SpriteRenderer>()->sprite =
        Texture::FromPixels(1, 1, {0, 0, 255, 255}, "blue");
    GameObject* cam = engine->CreateObject("Camera");
    cam->transform()->localPosition = {0, 0, -6};
    cam->AddComponent<Camera>();
    GameObject* quad = engine->CreateObject("Quad");
    quad->transform()->SetLocalEulerAngles({0, 0, 30});
    auto* mr = quad->AddComponent<MeshRenderer>();
    mr->mesh = Mesh::Quad(2, 2);
    mr->material = Material::CreateUnlit(nullptr, {1, 0, 0, 1});
    mr->material->doubleSided = true;
    for (int i = 0; i < 4; ++i) engine->RunFrame(1.0 / 60.0);
    engine.reset();

    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(shot.c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr) << "no screenshot with " << samples << " samples";
    int red = 0, blue = 0, mixed = 0;
    for (int i = 0; i < w * h; ++i) {
      const unsigned char* p = px + 3 * i;
      if (p[0] == 255 && p[2] == 0)
        ++red;
      else if (p[0] == 0 && p[2] == 255)
        ++blue;
      else
        ++mixed;
    }
    stbi_image_free(px);
    std::remove(shot.c_str());
    EXPECT_GT(red, 200) << samples;  // the quad is there
    EXPECT_GT(blue, 200) << samples;
    if (samples == 0)
      EXPECT_EQ(mixed, 0);
    else
      EXPECT_GT(mixed, 20) << "the quad's edges are not softened";
  }
#if defined(__SANITIZE_ADDRESS__)
  __lsan_enable();
#endif
}

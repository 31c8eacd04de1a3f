// Grouping of a pile into instanced draws, computed without GL: which renderers a camera sees
// and how many draws the pile costs.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {

class DrawListTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    MakeCamera();
  }
  void MakeCamera() {
    GameObject* go = engine().CreateObject("Camera");
    go->transform()->localPosition = {0, 20, 0};
    go->transform()->SetLocalEulerAngles({90, 0, 0});
    camera = go->AddComponent<Camera>();
  }

  MeshRenderer* AddRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat,
                            glm::vec3 pos, Transform* parent = nullptr) {
    GameObject* go = engine().CreateObject("piece", parent);
    go->transform()->localPosition = pos;
    return go->AddComponent<MeshRenderer>([&](MeshRenderer& r) {
      r.mesh = std::move(mesh);
      r.material = std::move(mat);
    });
  }

  // A square tile as the game builds one: a lit body with two unlit picture faces as children.
  void AddTile(const std::shared_ptr<Material>& body, const std::shared_ptr<Material>& picture,
               glm::vec3 pos) {
    MeshRenderer* r = AddRenderer(tileMesh, body, pos);
    AddRenderer(faceMesh, picture, {0, 0, -0.13f}, r->transform());
    AddRenderer(faceMesh, picture, {0, 0, 0.13f}, r->transform())
        ->transform()
        ->SetLocalEulerAngles({0, 180, 0});
  }

  Camera* camera = nullptr;
  std::shared_ptr<Mesh> tileMesh = Mesh::RoundedBox({1, 1, 0.25f}, 0.08f, 4);
  std::shared_ptr<Mesh> faceMesh = Mesh::Quad(0.85f, 0.85f);
  DrawList list;
};

}  // namespace

TEST_F(DrawListTest, PiecesSharingMeshAndMaterialDrawAsOneInstancedGroup) {
  struct Case {
    int tiles;
    int pictures;
    size_t expectedGroups;  // one for the bodies, one per picture shown
  };
  for (const Case& c : {Case{1, 1, 2}, Case{9, 3, 4}, Case{60, 80, 61}, Case{600, 80, 81}}) {
    SCOPED_TRACE(std::to_string(c.tiles) + " tiles over " + std::to_string(c.pictures) +
                 " pictures");
    Boot();  // a fresh scene for each case
    MakeCamera();
    auto body = Material::CreateLit({0.95f, 0.93f, 0.88f, 1});
    std::vector<std::shared_ptr<Material>> pictures;
    pictures.reserve(c.pictures);
    for (int i = 0; i < c.pictures; ++i)
      pictures.push_back(Material::CreateUnlit(Texture::White()));
    for (int i = 0; i < c.tiles; ++i)
      AddTile(body, pictures[static_cast<size_t>(i % c.pictures)],
              {static_cast<float>(i % 5) - 2.0f, 0, static_cast<float>(i % 7) - 3.0f});

    list.Clear();
    list.Collect(*camera);
    const auto& groups = list.groups();
    ASSERT_EQ(groups.size(), c.expectedGroups);
    EXPECT_EQ(list.instances().size(), static_cast<size_t>(c.tiles) * 3);
    // Opaque bodies first, then the pictures; the instance ranges tile the buffer in order.
    EXPECT_EQ(groups[0].material, body.get());
    EXPECT_EQ(groups[0].instanceCount, static_cast<uint32_t>(c.tiles));
    uint32_t next = 0;
    std::set<const Material*> seen;
    for (const DrawGroup& g : groups) {
      EXPECT_EQ(g.firstInstance, next);
      next += g.instanceCount;
      EXPECT_TRUE(seen.insert(g.material).second) << "a material split over two groups";
    }
    EXPECT_EQ(next, list.instances().size());
  }
}

TEST_F(DrawListTest, OnlyVisibleCompleteRenderersAreListedWithTheirTint) {
  auto mat = Material::CreateLit({1, 0.5f, 1, 1});
  MeshRenderer* shown = AddRenderer(tileMesh, mat, {0, 0, 0});
  shown->color = {0.5f, 1, 1, 0.5f};
  AddRenderer(tileMesh, mat, {1, 0, 0})->SetEnabled(false);
  AddRenderer(tileMesh, mat, {2, 0, 0})->gameObject()->SetActive(false);
  AddRenderer(tileMesh, nullptr, {3, 0, 0});
  AddRenderer(nullptr, mat, {4, 0, 0});
  AddRenderer(tileMesh, mat, {0, 40, 0});   // behind the camera
  AddRenderer(tileMesh, mat, {300, 0, 0});  // far off to the side
  AddRenderer(tileMesh, mat, {0, 0, 0})->gameObject()->layer = 5;
  camera->cullingMask = ~(1u << 5);
  MeshRenderer* doomed = AddRenderer(tileMesh, mat, {0, 0, 1});
  engine().Destroy(doomed->gameObject());
  Step();
  // A big piece whose centre is just outside the view still shows its edge.
  AddRenderer(tileMesh, mat, {0, 0, 13.5f})->transform()->localScale = glm::vec3(6.0f);

  list.Collect(*camera);
  ASSERT_EQ(list.groups().size(), 1u);
  ASSERT_EQ(list.instances().size(), 2u);
  EXPECT_EQ(list.culledCount(), 2u);
  const InstanceData& first = list.instances()[0];
  EXPECT_EQ(first.tint, glm::vec4(0.5f, 0.5f, 1, 0.5f));  // renderer colour × material colour
  EXPECT_EQ(glm::vec3(first.model[3]), glm::vec3(0, 0, 0));
}

TEST_F(DrawListTest, ChildInstancesCarryTheirParentsPose) {
  auto mat = Material::CreateUnlit(nullptr);
  GameObject* pivot = engine().CreateObject("pivot");
  pivot->transform()->localPosition = {1, 2, 3};
  pivot->transform()->SetLocalEulerAngles({0, 90, 0});
  pivot->transform()->localScale = glm::vec3(1.5f);
  AddRenderer(faceMesh, mat, {0, 0, 1}, pivot->transform());
  list.Collect(*camera);
  ASSERT_EQ(list.instances().size(), 1u);
  const glm::mat4& m = list.instances()[0].model;
  // One unit forward of the pivot, turned 90° about Y, is 1.5 units along +X.
  const glm::vec3 p = glm::vec3(m * glm::vec4(0, 0, 0, 1));
  EXPECT_NEAR(p.x, 2.5f, 1e-5f);
  EXPECT_NEAR(p.y, 2.0f, 1e-5f);
  EXPECT_NEAR(p.z, 3.0f, 1e-5f);
}

TEST_F(DrawListTest, OpaqueGroupsDrawNearestFirstWithinTheirQueue) {
  // Added floor first, as a scene builds it: the pile on it must still draw before it, so the
  // floor's covered pixels fail the depth test; a material queued earlier still goes first.
  auto floorMat = Material::CreateLit();
  auto body = Material::CreateLit();
  auto early = Material::CreateLit();
  early->renderQueue = Material::kOpaqueQueue - 10;
  auto picture = Material::CreateUnlit(nullptr);
  AddRenderer(Mesh::BeveledBox({10, 0.5f, 10}, 0.1f), floorMat, {0, -5, 0});
  AddRenderer(tileMesh, early, {0, -8, 0});
  AddTile(body, picture, {0, 2, 0});
  AddTile(body, picture, {1, 0, 0});
  list.Collect(*camera);
  std::vector<const Material*> order;
  for (const DrawGroup& g : list.groups()) order.push_back(g.material);
  EXPECT_EQ(order,
            (std::vector<const Material*>{early.get(), body.get(), floorMat.get(), picture.get()}));
  // Each group still owns its own run of instances.
  ASSERT_EQ(list.groups()[1].instanceCount, 2u);
  EXPECT_FLOAT_EQ(list.instances()[list.groups()[1].firstInstance].model[3].y,
                  2.0f);  // nearest first inside it too
  EXPECT_FLOAT_EQ(list.instances()[list.groups()[2].firstInstance].model[3].y, -5.0f);
}

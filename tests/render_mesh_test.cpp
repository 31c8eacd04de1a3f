// Meshes and textures as the game builds and loads them: the builders' shape and winding (a
// wrong winding is culled away and the tile shows a hole), the OBJ reader and its errors, and
// texture loading with premultiplied storage.
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>
#include <map>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "support/run_binary.h"

using engine::Mesh;
using engine::Vertex;

namespace {

// Sum over triangles of dot(corner, outward face normal): six times the enclosed volume when
// every face winds counter-clockwise seen from outside (the engine's front faces).
double SignedVolume(const Mesh& m) {
  double v = 0.0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const glm::vec3 a = m.vertices[m.indices[i]].position,
                    b = m.vertices[m.indices[i + 1]].position,
                    c = m.vertices[m.indices[i + 2]].position;
    v += glm::dot(a, glm::cross(c - a, b - a));
  }
  return v / 6.0;
}

// Every vertex normal agrees with the faces it belongs to (winding and normals tell one story).
void ExpectNormalsMatchWinding(const Mesh& m, const std::string& what) {
  int bad = 0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const auto& a = m.vertices[m.indices[i]];
    const auto& b = m.vertices[m.indices[i + 1]];
    const auto& c = m.vertices[m.indices[i + 2]];
    const glm::vec3 n = glm::cross(c.position - a.position, b.position - a.position);
    if (glm::length(n) < 1e-9f) continue;
    for (const auto* v : {&a, &b, &c})
      if (glm::dot(glm::normalize(n), v->normal) <= 0.0f) ++bad;
  }
  EXPECT_EQ(bad, 0) << what;
}

std::string WriteFile(const std::string& dir, const std::string& name, const std::string& text) {
  std::string path = dir + "/" + name;
  std::ofstream(path) << text;
  return path;
}

const char* kCubeObj = R"(# unit cube, right-handed, counter-clockwise, coloured corners
v -0.5 -0.5  0.5 1 0 0
v  0.5 -0.5  0.5 1 0 0
v  0.5  0.5  0.5 1 0 0
v -0.5  0.5  0.5 1 0 0
v -0.5 -0.5 -0.5 0 0 1
v  0.5 -0.5 -0.5 0 0 1
v  0.5  0.5 -0.5 0 0 1
v -0.5  0.5 -0.5 0 0 1
f 1 2 3 4
f 6 5 8 7
f 5 1 4 8
f 2 6 7 3
f 4 3 7 8
f 5 6 2 1
)";

}  // namespace

TEST(MeshBuilders, ShapesHaveTheirSizeFaceOutwardAndEnclosePositiveVolume) {
  struct Case {
    const char* name;
    std::shared_ptr<Mesh> mesh;
    glm::vec3 size;
    double minVolume, maxVolume;  // closed shapes only; 0,0 for the open quad
  };
  const Case cases[] = {
      {"box", Mesh::Box({1, 2, 3}), {1, 2, 3}, 5.99, 6.01},
      {"rounded tile", Mesh::RoundedBox({1, 1, 0.25f}, 0.08f, 4), {1, 1, 0.25f}, 0.22, 0.25},
      {"rounded, radius over half the thickness",
       Mesh::RoundedBox({1, 1, 0.2f}, 0.5f, 3),
       {1, 1, 0.2f},
       0.12,
       0.2},
      {"rounded, chamfer", Mesh::RoundedBox({2, 2, 2}, 0.3f, 1), {2, 2, 2}, 7.0, 8.0},
      {"beveled tile",
       Mesh::BeveledBox({1.3f, 0.25f, 1.3f}, 0.07f),
       {1.3f, 0.25f, 1.3f},
       0.38,
       0.4225},
      {"beveled, radius over half the thickness",
       Mesh::BeveledBox({1, 0.2f, 1}, 0.5f),
       {1, 0.2f, 1},
       0.1,
       0.2},
      {"quad", Mesh::Quad(2, 1), {2, 1, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const glm::vec3 size = c.mesh->bounds().size();
    EXPECT_NEAR(size.x, c.size.x, 1e-4f);
    EXPECT_NEAR(size.y, c.size.y, 1e-4f);
    EXPECT_NEAR(size.z, c.size.z, 1e-4f);
    ExpectNormalsMatchWinding(*c.mesh, c.name);
    for (const auto& v : c.mesh->vertices) {
      EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
      EXPECT_TRUE(glm::all(glm::lessThanEqual(glm::abs(v.position), c.size * 0.5f + 1e-5f)));
    }
    if (c.maxVolume > 0) {
      const double vol = SignedVolume(*c.mesh);
      EXPECT_GT(vol, c.minVolume);
      EXPECT_LT(vol, c.maxVolume);
    }
  }
}

TEST(MeshBuilders, BeveledBoxIsCheapAndClosed) {
  // Drawn by the hundred: 6 faces, 12 bevels and 8 corners, every vertex shared by three of them.
  auto m = Mesh::BeveledBox({1.3f, 0.25f, 1.3f}, 0.07f);
  EXPECT_EQ(m->triangleCount(), 44u);
  EXPECT_EQ(m->vertices.size(), 24u);
  std::map<std::pair<uint32_t, uint32_t>, int> edges;  // a closed surface uses each edge twice
  for (size_t i = 0; i + 2 < m->indices.size(); i += 3)
    for (int k = 0; k < 3; ++k) {
      const uint32_t a = m->indices[i + k], b = m->indices[i + (k + 1) % 3];
      ++edges[{std::min(a, b), std::max(a, b)}];
    }
  for (const auto& [edge, uses] : edges) EXPECT_EQ(uses, 2) << edge.first << "-" << edge.second;
}

TEST(MeshBuilders, QuadFacesMinusZWithItsPictureUpright) {
  auto q = Mesh::Quad(2, 4);
  for (const auto& v : q->vertices) {
    EXPECT_EQ(v.normal, glm::vec3(0, 0, -1));
    // uv (0,0) bottom-left, (1,1) top-right, as a camera looking along +Z sees it.
    EXPECT_NEAR(v.uv.x, v.position.x / 2 + 0.5f, 1e-6f);
    EXPECT_NEAR(v.uv.y, v.position.y / 4 + 0.5f, 1e-6f);
  }
}

TEST(MeshObj, ReadsColoursPolygonsAndMakesFlatNormalsForHardEdges) {
  TempDir dir;
  auto m = Mesh::LoadObj(WriteFile(dir.path, "cube.obj", kCubeObj));
  ASSERT_TRUE(m);
  EXPECT_EQ(m->name, "cube");
  EXPECT_EQ(m->triangleCount(), 12u);
  EXPECT_EQ(m->vertices.size(), 24u);  // corners split at the 90° edges
  EXPECT_NEAR(SignedVolume(*m), 1.0, 1e-4);
  ExpectNormalsMatchWinding(*m, "cube");
  for (const auto& v : m->vertices) {
    // The file's +Z half is red and its −Z half blue; X is mirrored into the left-handed world.
    EXPECT_EQ(v.color, v.position.z > 0 ? glm::vec4(1, 0, 0, 1) : glm::vec4(0, 0, 1, 1));
    EXPECT_FLOAT_EQ(std::abs(v.normal.x) + std::abs(v.normal.y) + std::abs(v.normal.z), 1.0f);
  }
}

TEST(MeshObj, SmoothsGentleEdgesTrustsFileNormalsAndTurnsInsideOutMeshesRound) {
  TempDir dir;
  // Two faces meeting at 20°: one shared, averaged normal at the ridge.
  auto roof = Mesh::LoadObj(WriteFile(dir.path, "roof.obj",
                                      "v 0 0 0\nv 1 0.18 0\nv 2 0 0\nv 0 0 1\nv 1 0.18 1\nv 2 0 1\n"
                                      "f 1 4 5 2\nf 2 5 6 3\n"));
  ASSERT_TRUE(roof);
  EXPECT_EQ(roof->vertices.size(), 6u);
  for (const auto& v : roof->vertices) {
    if (std::abs(v.position.x + 1.0f) < 1e-5f) {
      EXPECT_NEAR(v.normal.y, 1.0f, 1e-4f);
    }
  }

  // A file normal is kept (mirrored into the left-handed world).
  auto tilted = Mesh::LoadObj(WriteFile(
      dir.path, "tilted.obj", "v 0 0 0\nv 1 0 0\nv 0 0 1\nvn 0.6 0.8 0\nf 1//1 3//1 2//1\n"));
  ASSERT_TRUE(tilted);
  for (const auto& v : tilted->vertices) EXPECT_EQ(v.normal, glm::vec3(-0.6f, 0.8f, 0.0f));

  // The cube written clockwise (inside out), with negative indices, is read right side out.
  std::string inverted;
  std::istringstream in(kCubeObj);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("f ", 0) != 0) {
      inverted += line + "\n";
      continue;
    }
    std::istringstream f(line.substr(2));
    std::vector<int> idx;
    for (int i; f >> i;) idx.push_back(i - 9);
    inverted += "f";
    for (auto it = idx.rbegin(); it != idx.rend(); ++it) inverted += " " + std::to_string(*it);
    inverted += "\n";
  }
  auto cube = Mesh::LoadObj(WriteFile(dir.path, "inverted.obj", inverted));
  ASSERT_TRUE(cube);
  EXPECT_NEAR(SignedVolume(*cube), 1.0, 1e-4);
  ExpectNormalsMatchWinding(*cube, "inverted cube");

  // Materials give colour where the vertices carry none.
  WriteFile(dir.path, "pieces.mtl", "newmtl Peel\nKd 1.0 0.8 0.1\nnewmtl Leaf\nKd 0.2 0.7 0.2\n");
  auto fruit = Mesh::LoadObj(WriteFile(dir.path, "fruit.obj",
                                       "mtllib pieces.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\n"
                                       "usemtl Peel\nf 1 2 3\nusemtl Leaf\nf 2 4 3\n"));
  ASSERT_TRUE(fruit);
  int peel = 0, leaf = 0;
  for (const auto& v : fruit->vertices) {
    peel += v.color == glm::vec4(1.0f, 0.8f, 0.1f, 1.0f);
    leaf += v.color == glm::vec4(0.2f, 0.7f, 0.2f, 1.0f);
  }
  EXPECT_EQ(peel, 3);
  EXPECT_EQ(leaf, 3);
}

// The reader takes short decimals its own quick way; every number must still come out as the C
// library's strtof reads it, bit for bit (a multiplication by a tenth's power instead of the
// division would be off by one unit in the last place for some of these).
TEST(MeshObj, ReadsEveryNumberAsStrtofDoes) {
  std::vector<std::string> numbers = {
      "0.1",       "0.2",        "0.3",          "-0.0000",       "-0",
      "3.",        ".5",         "-.25",         "+1.5",          "1e-3",
      "-2.5E2",    "16777216",   "16777217",     "1677721.7",     "0.16777217",
      "2.0000001", "9.99999999", "0.0000000001", "0.00000000001", "123456.78",
      "0.000123",  "-1234.5678", "007.50"};
  char buf[32];
  for (int i = 0; i < 200000; i += 7) {  // what our models hold: four decimals
    std::snprintf(buf, sizeof buf, "%s%d.%04d", i % 2 ? "-" : "", i / 10000, i % 10000);
    numbers.push_back(buf);
  }
  for (uint32_t i = 1; i < 20000000; i = i * 3 + 1) {  // up to 8 digits, the point anywhere
    std::snprintf(buf, sizeof buf, "%u", i);
    std::string digits = buf;
    for (size_t at = 0; at <= digits.size(); ++at)
      numbers.push_back(digits.substr(0, at) + "." + digits.substr(at));
  }
  while (numbers.size() % 6) numbers.push_back("1");  // two numbers a vertex, three vertices a face
  auto bits = [](float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
  };
  std::string text;
  std::set<std::pair<uint32_t, uint32_t>> expected;
  for (size_t i = 0; i < numbers.size(); i += 2) {
    text += "v 0 " + numbers[i] + " " + numbers[i + 1] + "\n";
    expected.insert({bits(std::strtof(numbers[i].c_str(), nullptr)),
                     bits(std::strtof(numbers[i + 1].c_str(), nullptr))});
  }
  for (size_t v = 1; v <= numbers.size() / 2; v += 3)
    text +=
        "f " + std::to_string(v) + " " + std::to_string(v + 1) + " " + std::to_string(v + 2) + "\n";
  auto m = Mesh::ParseObj(text, "numbers");
  ASSERT_TRUE(m);
  std::set<std::pair<uint32_t, uint32_t>> read;  // corners may be split: the distinct values
  for (const auto& v : m->vertices) read.insert({bits(v.position.y), bits(v.position.z)});
  EXPECT_TRUE(read == expected) << read.size() << " distinct pairs read against "
                                << expected.size();
}

TEST(MeshObj, FaultsGiveOneErrorLineNamingTheFileAndLine) {
  TempDir dir;
  struct Case {
    const char* text;
    const char* expected;  // part of the error line
  };
  const Case cases[] = {
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n",
       "line 4: face corner \"4\" refers to a vertex that does not exist"},
      {"v 0 0\n", "line 1: a vertex needs x y z"},
      {"v 0 0 zero\n", "line 1: a vertex needs x y z"},
      {"v 0 0 0\nv 1 0 0\nf 1 2\n", "line 3: a face needs at least three corners"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/1 2/1 3/1\n",
       "line 4: face corner \"1/1\" refers to a texture coordinate"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1//1 2//1 3//1\n", "refers to a normal that does not exist"},
      {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n", "line 4: face corner \"0\""},
      {"# nothing\n", "no vertices and no faces"},
      {"v 0 0 0\n", "no faces"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    engine::Log::Capture log;
    const std::string path = WriteFile(dir.path, "bad.obj", c.text);
    EXPECT_EQ(Mesh::LoadObj(path), nullptr) << c.text;
    const auto errors = log.Texts(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u) << c.text;
    EXPECT_NE(errors[0].find("Cannot load the model " + path + ": "), std::string::npos)
        << errors[0];
    EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
  }
  engine::Log::Capture log;
  EXPECT_EQ(Mesh::LoadObj(dir.path + "/missing.obj"), nullptr);
  EXPECT_TRUE(log.Contains("Cannot load the model " + dir.path +
                           "/missing.obj: No such file or directory"));
}

// A textured, coloured model in the binary form the browser downloads: the same triangles and,
// within the 16-bit steps over its box, the same vertices.
TEST(MeshBinary, KeepsTheTrianglesAndVerticesWithinTheirQuantisation) {
  TempDir dir;
  const std::string text = std::string(kCubeObj) + "vt 0 0\nvt 1 0.5\nvt 0.25 1\nf 1/1 2/2 3/3\n";
  auto obj = Mesh::ParseObj(text, "cube");
  ASSERT_TRUE(obj);
  const std::string bytes = Mesh::ToBinary(*obj);
  // 60 bytes of header, 6 + 3 + 4 + 4 a vertex (position, normal, uv, colour), 2 an index.
  EXPECT_EQ(bytes.size(), 60 + obj->vertices.size() * 17 + obj->indices.size() * 2);
  auto bin = Mesh::Load(WriteFile(dir.path, "cube.mesh", bytes));
  ASSERT_TRUE(bin);
  EXPECT_EQ(bin->name, "cube");
  EXPECT_EQ(bin->indices, obj->indices);
  ASSERT_EQ(bin->vertices.size(), obj->vertices.size());
  for (size_t i = 0; i < obj->vertices.size(); ++i) {
    SCOPED_TRACE(i);
    const Vertex &a = obj->vertices[i], &b = bin->vertices[i];
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(a.position[k], b.position[k], 0.5f / 65535.0f + 1e-7f);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(a.normal[k], b.normal[k], 1.0f / 127.0f);
    for (int k = 0; k < 2; ++k) EXPECT_NEAR(a.uv[k], b.uv[k], 0.5f / 65535.0f + 1e-7f);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(a.color[k], b.color[k], 0.5f / 255.0f);
  }
  EXPECT_EQ(bin->bounds().min(), obj->bounds().min());
  EXPECT_EQ(bin->bounds().max(), obj->bounds().max());
  // White everywhere: the colours are left out, and come back white.
  obj->SetColor(glm::vec4(1.0f));
  const std::string white = Mesh::ToBinary(*obj);
  EXPECT_EQ(white.size(), bytes.size() - obj->vertices.size() * 4);
  auto plain = Mesh::ParseBinary(white, "white");
  ASSERT_TRUE(plain);
  for (const Vertex& v : plain->vertices) EXPECT_EQ(v.color, glm::vec4(1.0f));
  // Past 65536 vertices the indices take 32 bits, steps of either sign included.
  Mesh big;
  big.vertices.resize(65537);
  big.indices = {0, 65536, 1, 65536, 0, 2};
  const std::string wide = Mesh::ToBinary(big);
  EXPECT_EQ(wide.size(), 60 + 65537 * 13 + 6 * 4);
  auto back = Mesh::ParseBinary(wide, "big");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->indices, big.indices);
}

// A binary mesh comes from the network: every count, range and index is checked before use.
TEST(MeshBinary, RefusesFilesWhoseCountsRangesOrIndicesDoNotHold) {
  TempDir dir;
  auto cube = Mesh::ParseObj(kCubeObj, "cube");
  ASSERT_TRUE(cube);
  const std::string good = Mesh::ToBinary(*cube);
  const size_t vertices = cube->vertices.size(), indexAt = good.size() - cube->indices.size() * 2;
  auto put32 = [](std::string s, size_t at, uint32_t v) {
    std::memcpy(&s[at], &v, 4);
    return s;
  };
  auto putF = [](std::string s, size_t at, float f) {
    std::memcpy(&s[at], &f, 4);
    return s;
  };
  std::string pastEnd = good;
  // The first index one past the last vertex: a step of +24 from 0, zigzagged to 48.
  pastEnd[indexAt] = static_cast<char>(2 * vertices);
  pastEnd[indexAt + 1] = 0;
  struct Case {
    const char* what;
    std::string bytes;
    const char* expected;
  };
  const Case cases[] = {
      {"an OBJ text", kCubeObj, "not a binary mesh"},
      {"a header cut short", good.substr(0, 59), "not a binary mesh"},
      {"one byte short", good.substr(0, good.size() - 1), "bytes where its counts make"},
      {"one byte over", good + '\0', "bytes where its counts make"},
      {"no vertices", put32(good, 8, 0), "says it has 0 vertices"},
      {"too many vertices", put32(good, 8, Mesh::MaxBinaryVertices + 1), "vertices (1 to"},
      {"a vertex count that wraps", put32(good, 8, 0xFFFFFFFFu), "vertices (1 to"},
      {"a part of a triangle", put32(good, 12, 35), "says it has 35 indices"},
      {"too many indices", put32(good, 12, Mesh::MaxBinaryIndices + 3), "indices (a whole"},
      {"an unknown flag", put32(good, 16, 3), "unknown flags 3"},
      {"a box of NaN", putF(good, 20, std::nanf("")), "bounds are not finite"},
      {"an infinite uv range", putF(good, 56, INFINITY), "bounds are not finite"},
      {"a box inside out", putF(good, 20, 9.0f), "bounding box is inside out"},
      {"a uv range inside out", putF(good, 44, 2.0f), "texture coordinate range is inside out"},
      {"an index past the vertices", pastEnd, "index 0 refers to vertex 24 of 24"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Log::Capture log;
    const std::string path = WriteFile(dir.path, "bad.mesh", c.bytes);
    EXPECT_EQ(Mesh::Load(path), nullptr);
    const auto errors = log.Texts(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("Cannot load the model " + path + ": ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
  }
  engine::Log::Capture log;
  EXPECT_EQ(Mesh::Load(dir.path + "/missing.mesh"), nullptr);
  EXPECT_TRUE(log.Contains("Cannot load the model " + dir.path +
                           "/missing.mesh: No such file or directory"));
}

TEST(TextureData, StoresPremultipliedTopRowFirstAndReportsBadInput) {
  TempDir dir;
  // 2×2: top row opaque red, half-transparent green; bottom row blue, fully transparent white.
  const unsigned char px[16] = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 255, 255, 255, 0};
  const std::string png = dir.path + "/pic.png";
  ASSERT_TRUE(stbi_write_png(png.c_str(), 2, 2, 4, px, 8));
  auto t = engine::Texture::Load(png);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->width(), 2);
  EXPECT_EQ(t->height(), 2);
  EXPECT_EQ(t->GetPixel(0, 0), glm::vec4(1, 0, 0, 1));
  EXPECT_EQ(t->GetPixel(0, 1), glm::vec4(0, 0, 1, 1));
  EXPECT_NEAR(t->GetPixel(1, 0).g, 1.0f, 1.0f / 128);
  EXPECT_NEAR(t->GetPixel(1, 0).a, 128 / 255.0f, 1e-6f);
  // Premultiplied: the invisible white pixel holds no colour to bleed into its neighbours' mips.
  EXPECT_EQ(t->pixels()[12], 0);
  EXPECT_EQ(t->pixels()[5], 128);
  // Made headless: no GL name, and materials take it without a context.
  EXPECT_FALSE(t->uploaded());
  auto mat = engine::Material::CreateUnlit(t);
  EXPECT_TRUE(mat->transparent);
  EXPECT_EQ(mat->texture, t);
  EXPECT_GT(mat->renderQueue, engine::Material::CreateLit()->renderQueue);

  engine::Log::Capture log;
  EXPECT_EQ(engine::Texture::Load(dir.path + "/none.png"), nullptr);
  WriteFile(dir.path, "text.png", "not a picture");
  EXPECT_EQ(engine::Texture::Load(dir.path + "/text.png"), nullptr);
  EXPECT_EQ(engine::Texture::FromPixels(2, 2, std::vector<uint8_t>(15), "short"), nullptr);
  const auto errors = log.Texts(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_NE(errors[0].find("Cannot load the texture " + dir.path + "/none.png: "),
            std::string::npos);
  EXPECT_NE(errors[1].find("Cannot load the texture " + dir.path + "/text.png: "),
            std::string::npos);
  EXPECT_EQ(errors[2], "Cannot make the texture short: 2x2 pixels need 16 bytes, got 15");
}

// GL ES 3.0 samples level ceil(λ + ½) − 1 of a mipmap with the nearest level filtered (λ the
// log2 of texels per pixel), and levels ⌊λ⌋ and ⌊λ⌋ + 1 with trilinear filtering.
TEST(TextureData, LargestSampledSideFollowsTheLevelGlPicks) {
  struct Case {
    float drawnPx;
    bool trilinear;
    int want;
  };
  const Case cases[] = {
      {90.0f, false, 64},  // 256 texels at 90 px: λ 1.51, level 2 (64); 128 at 90: λ 0.51, level 1
      {90.6f, false, 128},                       // 128 at 90.6 px: λ 0.498, level 0
      {144.0f, false, 128},                      // what a 960-pixel window allows for the tiles
      {182.0f, false, 256},                      // 256 at 182 px: λ 0.49, level 0
      {0.5f, false, 1},     {90.0f, true, 128},  // 128 at 90 px: λ 0.51, levels 0 and 1
      {63.9f, true, 64},                         // 128 at 63.9 px: λ 1.002, levels 1 and 2
      {64.0f, true, 128},
  };
  for (const Case& c : cases)
    EXPECT_EQ(engine::Texture::LargestSampledSide(c.drawnPx, c.trilinear), c.want)
        << c.drawnPx << " px, trilinear " << c.trilinear;
}

TEST(TextureData, HalvingToFitAveragesPremultipliedBoxes) {
  // 4×2, premultiplied: opaque reds, black and yellow; beside them transparent and a faint green.
  std::vector<uint8_t> px = {200, 0, 0, 255, 100, 0,   0, 255, 0, 0, 0, 0, 0, 40, 0, 40,
                             0,   0, 0, 255, 100, 100, 0, 255, 0, 0, 0, 0, 0, 0,  0, 0};
  int w = 4, h = 2;
  const auto half = engine::Texture::HalvedToFit(px, w, h, 2);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 1);
  EXPECT_EQ(half, (std::vector<uint8_t>{100, 25, 0, 255, 0, 10, 0, 10}));

  // Halved as often as it takes; an odd last column and row are left out.
  std::vector<uint8_t> odd(3 * 3 * 4, 0);
  for (int i : {0, 1, 3, 4}) odd[static_cast<size_t>(i) * 4 + 3] = 200;  // the top-left 2×2 box
  odd[2 * 4 + 3] = 255;
  w = h = 3;
  EXPECT_EQ(engine::Texture::HalvedToFit(odd, w, h, 1), (std::vector<uint8_t>{0, 0, 0, 200}));
  EXPECT_EQ(w, 1);

  // What fits, or no limit, comes back as it was.
  w = 4;
  h = 2;
  EXPECT_EQ(engine::Texture::HalvedToFit(px, w, h, 4), px);
  EXPECT_EQ(engine::Texture::HalvedToFit(px, w, h, 0), px);
  EXPECT_EQ(w, 4);
}

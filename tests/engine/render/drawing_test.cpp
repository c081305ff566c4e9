// Drawing through the real GL driver (EGL surfaceless Mesa), checked by reading pixels back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/content/resources.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/gl_context.h"
#include "engine/render/graphics.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_codec.h"
#include "tests/support/test_dir.h"

namespace engine {
namespace {

Color32 pixel(const Texture2D& t, int x, int y) { return Color32(t.GetPixel(x, y)); }

::testing::AssertionResult near(Color32 got, Color32 want, int tolerance = 2) {
  auto d = [](int a, int b) { return a > b ? a - b : b - a; };
  if (d(got.r, want.r) <= tolerance && d(got.g, want.g) <= tolerance && d(got.b, want.b) <= tolerance &&
      d(got.a, want.a) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "got " << got.toString() << ", want " << want.toString();
}

class DrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(GlContext::available()) << GlContext::error();
    Application::setScreenSize(64, 48);
  }

  Camera* makeCamera(const Color& background, bool ortho = true) {
    SceneObject* o = world.createObject("Main Camera");
    o->setTag("MainCamera");
    o->transform()->setPosition({0, 0, -10});
    auto* c = o->addComponent<Camera>();
    c->setClearFlags(CameraClearFlags::SolidColor);
    c->setBackgroundColor(background);
    c->setOrthographic(ortho);
    c->setOrthographicSize(2.4f);  // 4.8 units high on a 48-pixel screen: 10 pixels a unit
    return c;
  }

  // A unit quad of one colour, scaled to `size` units.
  MeshRenderer* makeQuad(const char* name, const Color& color, const Vector3& position, float size = 1,
                         int queue = -1, const char* shader = "Unlit/Color") {
    SceneObject* o = world.createObject(name);
    o->transform()->setPosition(position);
    o->transform()->setLocalScale({size, size, size});
    o->addComponent<MeshFilter>()->setSharedMesh(Mesh::quad());
    auto* r = o->addComponent<MeshRenderer>();
    auto m = std::make_shared<Material>(Shader::Find(shader));
    m->SetColor("_Color", color);
    if (queue >= 0) m->setRenderQueue(queue);
    r->setSharedMaterial(m);
    return r;
  }

  std::shared_ptr<Texture2D> screenPixels() {
    auto t = Graphics::readPixels(nullptr);
    EXPECT_NE(t, nullptr);
    return t;
  }

  World world;
};

TEST_F(DrawingTest, CameraClearsToItsBackgroundColour) {
  makeCamera(Color(1, 0, 0, 1));
  world.step(1.0f / 60);
  auto t = screenPixels();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->width(), 64);
  EXPECT_EQ(t->height(), 48);
  EXPECT_TRUE(near(pixel(*t, 0, 0), Color32(255, 0, 0, 255)));
  EXPECT_TRUE(near(pixel(*t, 63, 47), Color32(255, 0, 0, 255)));
}

TEST_F(DrawingTest, NothingDrawsWithoutACameraButTheScreenIsCleared) {
  world.createObject("plain");
  Graphics::renderFrame();
  auto t = screenPixels();
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(near(pixel(*t, 10, 10), Color32(0, 0, 0, 0)));
}

TEST_F(DrawingTest, QuadCoversTheScreenPixelsItsWorldRectProjectsTo) {
  Camera* cam = makeCamera(Color::black());
  makeQuad("q", Color(0, 1, 0, 1), {1, 0.5f, 0}, 1);  // 10x10 pixels centred 10 px right, 5 up
  world.step(1.0f / 60);
  Vector3 centre = cam->WorldToScreenPoint({1, 0.5f, 0});
  EXPECT_NEAR(centre.x, 42, 1e-3);
  EXPECT_NEAR(centre.y, 29, 1e-3);
  EXPECT_NEAR(centre.z, 10, 1e-4);
  auto t = screenPixels();
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(near(pixel(*t, 42, 29), Color32(0, 255, 0, 255)));
  EXPECT_TRUE(near(pixel(*t, 38, 25), Color32(0, 255, 0, 255)));
  EXPECT_TRUE(near(pixel(*t, 36, 29), Color32(0, 0, 0, 255)));  // left of the quad
  EXPECT_TRUE(near(pixel(*t, 42, 35), Color32(0, 0, 0, 255)));  // above it
  // And back: the screen point at the quad's depth is its centre.
  Vector3 back = cam->ScreenToWorldPoint(centre);
  EXPECT_NEAR(back.x, 1, 1e-4);
  EXPECT_NEAR(back.y, 0.5f, 1e-4);
  EXPECT_NEAR(back.z, 0, 1e-4);
}

TEST_F(DrawingTest, LaterRenderQueueDrawsOverNearerObject) {
  makeCamera(Color::black());
  // Blue is nearer the camera but in an earlier queue; transparent queues ignore depth writes.
  makeQuad("red", Color(1, 0, 0, 1), {0, 0, 1}, 2, 3001, "Sprites/Default");
  makeQuad("blue", Color(0, 0, 1, 1), {0, 0, 0}, 2, 3000, "Sprites/Default");
  world.step(1.0f / 60);
  auto t = screenPixels();
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(near(pixel(*t, 32, 24), Color32(255, 0, 0, 255)));
}

TEST_F(DrawingTest, PropertyBlockDrawsOverTheMaterialForItsRendererOnly) {
  makeCamera(Color::black());
  MeshRenderer* left = makeQuad("left", Color(1, 0, 0, 1), {-1, 0, 0}, 1);
  MeshRenderer* right = makeQuad("right", Color(1, 0, 0, 1), {1, 0, 0}, 1);
  right->setSharedMaterial(left->sharedMaterial());
  MaterialPropertyBlock block;
  block.SetColor("_Color", Color(0, 1, 0, 1));
  right->SetPropertyBlock(block);
  world.step(1.0f / 60);
  auto t = screenPixels();
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(near(pixel(*t, 22, 24), Color32(255, 0, 0, 255)));
  EXPECT_TRUE(near(pixel(*t, 42, 24), Color32(0, 255, 0, 255)));
  EXPECT_EQ(left->sharedMaterial()->color(), Color(1, 0, 0, 1));
  right->SetPropertyBlock(MaterialPropertyBlock());
  world.step(1.0f / 60);
  t = screenPixels();
  EXPECT_TRUE(near(pixel(*t, 42, 24), Color32(255, 0, 0, 255)));
}

TEST_F(DrawingTest, EachMaterialDrawsItsSubMeshAndOneSubMeshDrawsWithEvery) {
  makeCamera(Color::black());
  SceneObject* o = world.createObject("two");
  auto mesh = std::make_shared<Mesh>();
  // Two unit squares: left around (-1, 0), right around (1, 0).
  mesh->setVertices({{-1.5f, -0.5f, 0}, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {-1.5f, 0.5f, 0},
                     {0.5f, -0.5f, 0}, {1.5f, -0.5f, 0}, {1.5f, 0.5f, 0}, {0.5f, 0.5f, 0}});
  mesh->setTriangles({0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7});
  o->addComponent<MeshFilter>()->setSharedMesh(mesh);
  auto* r = o->addComponent<MeshRenderer>();
  auto red = std::make_shared<Material>(Shader::Find("Unlit/Color"));
  red->SetColor("_Color", Color(1, 0, 0, 1));
  auto green = std::make_shared<Material>(Shader::Find("Unlit/Color"));
  green->SetColor("_Color", Color(0, 1, 0, 1));
  r->setSharedMaterials({red, green});
  // One sub-mesh: both materials draw all of it, the later over the earlier.
  world.step(1.0f / 60);
  auto t = screenPixels();
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(near(pixel(*t, 22, 24), Color32(0, 255, 0, 255)));
  EXPECT_TRUE(near(pixel(*t, 42, 24), Color32(0, 255, 0, 255)));

  ASSERT_TRUE(mesh->setSubMeshes({6, 6}));
  EXPECT_EQ(mesh->subMeshCount(), 2);
  world.step(1.0f / 60);
  t = screenPixels();
  EXPECT_TRUE(near(pixel(*t, 22, 24), Color32(255, 0, 0, 255)));
  EXPECT_TRUE(near(pixel(*t, 42, 24), Color32(0, 255, 0, 255)));
  EXPECT_TRUE(near(pixel(*t, 32, 24), Color32(0, 0, 0, 255)));
  // A third material draws the last sub-mesh again.
  auto blue = std::make_shared<Material>(Shader::Find("Unlit/Color"));
  blue->SetColor("_Color", Color(0, 0, 1, 1));
  r->setSharedMaterials({red, green, blue});
  world.step(1.0f / 60);
  t = screenPixels();
  EXPECT_TRUE(near(pixel(*t, 22, 24), Color32(255, 0, 0, 255)));
  EXPECT_TRUE(near(pixel(*t, 42, 24), Color32(0, 0, 255, 255)));

  // Ranges that are not whole triangles, or do not cover the list, are refused; new triangles
  // make one sub-mesh again.
  LogCapture log;
  EXPECT_FALSE(mesh->setSubMeshes({4, 8}));
  EXPECT_FALSE(mesh->setSubMeshes({6}));
  EXPECT_FALSE(mesh->setSubMeshes({6, 9}));
  EXPECT_FALSE(mesh->setSubMeshes({}));
  EXPECT_TRUE(log.contains("not whole triangles"));
  EXPECT_TRUE(log.contains("cover 6 of its 12 indices"));
  EXPECT_EQ(mesh->subMeshCount(), 2);
  mesh->setTriangles({0, 1, 2, 0, 2, 3});
  EXPECT_EQ(mesh->subMeshCount(), 1);
}

TEST_F(DrawingTest, OpaqueQueueUsesDepthWhateverTheDrawOrder) {
  makeCamera(Color::black());
  makeQuad("far", Color(1, 0, 0, 1), {0, 0, 1}, 2);
  makeQuad("near", Color(0, 0, 1, 1), {0, 0, 0}, 2);
  world.step(1.0f / 60);
  auto t = screenPixels();
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(near(pixel(*t, 32, 24), Color32(0, 0, 255, 255)));
}

TEST_F(DrawingTest, CullingMaskLeavesOutOtherLayers) {
  Camera* cam = makeCamera(Color::black());
  MeshRenderer* q = makeQuad("q", Color(0, 1, 0, 1), {0, 0, 0}, 2);
  q->sceneObject()->setLayer(9);
  cam->setCullingMask(~(1 << 9));
  world.step(1.0f / 60);
  auto t = screenPixels();
  EXPECT_TRUE(near(pixel(*t, 32, 24), Color32(0, 0, 0, 255)));
  cam->setCullingMask(1 << 9);
  world.step(1.0f / 60);
  t = screenPixels();
  EXPECT_TRUE(near(pixel(*t, 32, 24), Color32(0, 255, 0, 255)));
}

TEST_F(DrawingTest, CamerasDrawByDepthAndDepthClearKeepsTheImage) {
  Camera* under = makeCamera(Color(0, 0, 1, 1));
  makeQuad("q", Color(0, 1, 0, 1), {0, 0, 0}, 1);
  under->setCullingMask(0);  // only clears
  SceneObject* o = world.createObject("over");
  o->transform()->setPosition({0, 0, -10});
  auto* over = o->addComponent<Camera>();
  over->setOrthographic(true);
  over->setOrthographicSize(2.4f);
  over->setClearFlags(CameraClearFlags::Depth);
  over->setDepth(1);
  under->setDepth(0);
  world.step(1.0f / 60);
  auto t = screenPixels();
  EXPECT_TRUE(near(pixel(*t, 32, 24), Color32(0, 255, 0, 255)));  // drawn by the later camera
  EXPECT_TRUE(near(pixel(*t, 2, 2), Color32(0, 0, 255, 255)));    // the earlier one's clear kept
}

TEST_F(DrawingTest, CameraIntoRenderTextureThenBlitThroughMaterial) {
  Camera* cam = makeCamera(Color(1, 1, 1, 1));
  auto rt = std::make_shared<RenderTexture>(16, 16, 24);
  cam->setTargetTexture(rt);
  cam->setEnabled(false);
  cam->Render();
  auto rtPixels = Graphics::readPixels(rt);
  ASSERT_NE(rtPixels, nullptr);
  EXPECT_EQ(rtPixels->width(), 16);
  EXPECT_TRUE(near(pixel(*rtPixels, 8, 8), Color32(255, 255, 255, 255)));

  Material tint(Shader::Find("Sprites/Default"));
  tint.SetColor("_Color", Color(1, 0.5f, 0, 1));
  Graphics::bindTarget(nullptr);
  Graphics::clear(true, true, Color::black());
  Graphics::Blit(rt, nullptr, &tint);
  auto t = screenPixels();
  EXPECT_TRUE(near(pixel(*t, 5, 40), Color32(255, 128, 0, 255)));
  EXPECT_EQ(tint.GetTexture("_MainTex"), rt);
}

// Drawing off (headless timing runs) reaches cameras rendered by hand too, not only the frame's
// render step.
TEST_F(DrawingTest, DrawingOffLeavesAHandRenderedCameraTargetUntouched) {
  Camera* cam = makeCamera(Color(1, 1, 1, 1));
  auto rt = std::make_shared<RenderTexture>(16, 16, 24);
  cam->setTargetTexture(rt);
  cam->setEnabled(false);
  Graphics::bindTarget(rt);
  Graphics::clear(true, true, Color::black());
  Graphics::setDrawing(false);
  cam->Render();
  Graphics::setDrawing(true);
  auto off = Graphics::readPixels(rt);
  ASSERT_NE(off, nullptr);
  EXPECT_TRUE(near(pixel(*off, 8, 8), Color32(0, 0, 0, 255)));
  cam->Render();
  auto on = Graphics::readPixels(rt);
  ASSERT_NE(on, nullptr);
  EXPECT_TRUE(near(pixel(*on, 8, 8), Color32(255, 255, 255, 255)));
}

TEST_F(DrawingTest, PerspectiveCameraProjectsAndUnprojects) {
  Camera* cam = makeCamera(Color::black(), false);
  cam->setFieldOfView(60);
  makeQuad("q", Color(1, 1, 0, 1), {0, 0, 0}, 1);
  world.step(1.0f / 60);
  Vector3 right = cam->WorldToScreenPoint({0.5f, 0, 0});
  // Half the screen height spans tan(30°) × 10 units.
  float pxPerUnit = 24 / (std::tan(30 * Mathf::Deg2Rad) * 10);
  EXPECT_NEAR(right.x, 32 + 0.5f * pxPerUnit, 1e-3);
  Vector3 w = cam->ViewportToWorldPoint({1, 1, 10});
  EXPECT_NEAR(w.y, std::tan(30 * Mathf::Deg2Rad) * 10, 1e-4);
  EXPECT_NEAR(w.x, std::tan(30 * Mathf::Deg2Rad) * 10 * 64 / 48.0f, 1e-4);
  auto t = screenPixels();
  EXPECT_TRUE(near(pixel(*t, 32, 24), Color32(255, 255, 0, 255)));
  EXPECT_TRUE(near(pixel(*t, 32 + static_cast<int>(0.5f * pxPerUnit) + 2, 24), Color32(0, 0, 0, 255)));
}

TEST_F(DrawingTest, SpriteRendererDrawsItsTextureTinted) {
  makeCamera(Color::black());
  auto tex = std::make_shared<Texture2D>(20, 20, TextureFormat::RGBA32, false);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x) tex->SetPixel(x, y, x < 10 ? Color(1, 1, 1, 1) : Color(0, 0, 1, 1));
  }
  tex->Apply();
  tex->setFilterMode(FilterMode::Point);
  SceneObject* o = world.createObject("sprite");
  auto* s = o->addComponent<SpriteRenderer>();
  s->setSprite(tex);
  s->setColor(Color(1, 0, 0, 1));
  o->transform()->setLocalScale({10, 10, 1});  // 0.2 units → 2 units → 20 pixels
  world.step(1.0f / 60);
  auto t = screenPixels();
  EXPECT_TRUE(near(pixel(*t, 27, 24), Color32(255, 0, 0, 255)));  // white half, tinted red
  EXPECT_TRUE(near(pixel(*t, 37, 24), Color32(0, 0, 0, 255)));    // blue half times red
  EXPECT_TRUE(near(pixel(*t, 45, 24), Color32(0, 0, 0, 255)));    // outside
}

TEST_F(DrawingTest, ScreenSavesAsPngThatDecodesToThePixels) {
  makeCamera(Color(0, 0, 1, 1));
  makeQuad("q", Color(1, 0, 0, 1), {-2, -1.5f, 0}, 1);
  world.step(1.0f / 60);
  auto file = orvel::testing::freshTestDir("render") / "shot.png";
  std::string error;
  ASSERT_TRUE(Graphics::saveScreenPNG(file, &error)) << error;
  auto decoded = loadImageFile(file, &error);
  ASSERT_NE(decoded, nullptr) << error;
  auto t = screenPixels();
  ASSERT_EQ(decoded->width(), 64);
  for (auto [x, y] : {std::pair{12, 9}, std::pair{50, 40}, std::pair{0, 47}}) {
    EXPECT_TRUE(near(pixel(*decoded, x, y), pixel(*t, x, y))) << x << "," << y;
  }
  EXPECT_TRUE(near(pixel(*decoded, 12, 9), Color32(255, 0, 0, 255)));
}

TEST_F(DrawingTest, ShaderThatDoesNotCompileIsLoggedAndSkipped) {
  LogCapture log;
  auto broken = Shader::Register("Test/Broken", {ShaderProperty::color("_Color", Color::white())},
                                 RenderQueue::Geometry, ShaderPass{"", "void main() { nonsense; }"});
  EXPECT_FALSE(broken->isSupported());
  makeCamera(Color::black());
  makeQuad("q", Color(1, 0, 0, 1), {0, 0, 0}, 2, -1, "Test/Broken");
  world.step(1.0f / 60);
  auto t = screenPixels();
  EXPECT_TRUE(near(pixel(*t, 32, 24), Color32(0, 0, 0, 255)));
  EXPECT_TRUE(log.contains("Test/Broken"));
}

TEST_F(DrawingTest, TemporaryRenderTexturesAreReused) {
  auto a = RenderTexture::GetTemporary(32, 32);
  RenderTexture::ReleaseTemporary(a);
  auto b = RenderTexture::GetTemporary(32, 32);
  EXPECT_EQ(a, b);
  auto c = RenderTexture::GetTemporary(32, 32);
  EXPECT_NE(b, c);
  RenderTexture::ReleaseTemporary(b);
  RenderTexture::ReleaseTemporary(c);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(DrawingTest, ShaderFilesInTheContentAreFoundByName) {
  auto root = orvel::testing::freshTestDir("render");
  std::filesystem::create_directories(root / "shaders" / "Test");
  {
    std::ofstream(root / "shaders" / "Test" / "Tinted.shader") << R"({
      "name": "Test/Tinted", "queue": 2000,
      "properties": {"_Color": {"type": "color", "default": [1, 1, 1, 1]},
                     "_Gain": {"type": "range", "default": 0.5}},
      "fragmentFile": "tinted.frag"})";
    std::ofstream(root / "shaders" / "Test" / "tinted.frag")
        << "uniform vec4 _Color;\nuniform float _Gain;\nvoid main() { fragColor = vec4(_Color.rgb * _Gain, 1.0); }\n";
    std::ofstream(root / "shaders" / "Test" / "Bad.shader") << R"({"name": "Test/Bad", "blend": "sideways",
      "fragment": "void main() {}"})";
  }
  auto saved = content::Resources::root();
  content::Resources::setRoot(root);
  auto shader = Shader::Find("Test/Tinted");
  ASSERT_NE(shader, nullptr);
  EXPECT_EQ(shader->renderQueue(), 2000);
  EXPECT_TRUE(shader->isSupported());
  makeCamera(Color::black());
  makeQuad("q", Color(1, 0.5f, 0, 1), {0, 0, 0}, 2, -1, "Test/Tinted");
  world.step(1.0f / 60);
  auto t = screenPixels();
  EXPECT_TRUE(near(pixel(*t, 32, 24), Color32(128, 64, 0, 255)));
  {
    LogCapture log;
    EXPECT_EQ(Shader::tryFind("Test/Bad"), nullptr);
    EXPECT_TRUE(log.contains("unknown blend 'sideways'"));
    EXPECT_EQ(Shader::tryFind("../outside"), nullptr);
  }
  content::Resources::setRoot(saved);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(DrawingTest, ReplacementShaderDrawsMatchingObjectsOnly) {
  Camera* cam = makeCamera(Color::black());
  makeQuad("opaque", Color(1, 0, 0, 1), {-1, 0, 0}, 1);
  makeQuad("transparent", Color(0, 1, 0, 1), {1, 0, 0}, 1, -1, "Sprites/Default");
  auto white = Shader::Register("Test/White", {}, RenderQueue::Geometry,
                                ShaderPass{"", "void main() { fragColor = vec4(1.0); }"}, {{"RenderType", "Opaque"}});
  cam->SetReplacementShader(white, "RenderType");
  world.step(1.0f / 60);
  auto t = screenPixels();
  EXPECT_TRUE(near(pixel(*t, 22, 24), Color32(255, 255, 255, 255)));  // opaque: replaced
  EXPECT_TRUE(near(pixel(*t, 42, 24), Color32(0, 0, 0, 255)));        // transparent: not drawn
  cam->SetReplacementShader(white, "");
  world.step(1.0f / 60);
  t = screenPixels();
  EXPECT_TRUE(near(pixel(*t, 42, 24), Color32(255, 255, 255, 255)));  // no tag: everything
  cam->ResetReplacementShader();
  world.step(1.0f / 60);
  t = screenPixels();
  EXPECT_TRUE(near(pixel(*t, 22, 24), Color32(255, 0, 0, 255)));
  EXPECT_TRUE(near(pixel(*t, 42, 24), Color32(0, 255, 0, 255)));
}

// Writes its colour over the whole destination, and records when it ran.
class Fill : public Behaviour, public ImageEffect {
 public:
  Color color;
  std::vector<std::string>* order = nullptr;
  bool sawSource = false;
  void onPreRender() override { order->push_back(name() + " pre"); }
  void onRenderImage(const std::shared_ptr<RenderTexture>& src, const std::shared_ptr<RenderTexture>& dst) override {
    order->push_back(name() + " image");
    auto pixels = Graphics::readPixels(src);
    sawSource = pixels != nullptr;
    lastSource = pixels ? Color32(pixels->GetPixel(1, 1)) : Color32();
    Graphics::bindTarget(dst);
    Graphics::clear(true, false, color);
  }
  Color32 lastSource;
};

TEST_F(DrawingTest, ImageEffectsRunInComponentOrderEachOnThePreviousImage) {
  Camera* cam = makeCamera(Color(0, 0, 1, 1));
  std::vector<std::string> order;
  auto* first = cam->sceneObject()->addComponent<Fill>();
  first->color = Color(1, 0, 0, 1);
  first->order = &order;
  auto* second = cam->sceneObject()->addComponent<Fill>();
  second->color = Color(0, 1, 0, 1);
  second->order = &order;
  world.step(1.0f / 60);
  EXPECT_TRUE(near(first->lastSource, Color32(0, 0, 255, 255)));   // the camera's image
  EXPECT_TRUE(near(second->lastSource, Color32(255, 0, 0, 255)));  // the first effect's output
  auto t = screenPixels();
  EXPECT_TRUE(near(pixel(*t, 10, 10), Color32(0, 255, 0, 255)));
  ASSERT_EQ(order.size(), 4u);
  EXPECT_EQ(order[0], "Main Camera pre");
  EXPECT_EQ(order[2], "Main Camera image");
  second->setEnabled(false);
  world.step(1.0f / 60);
  t = screenPixels();
  EXPECT_TRUE(near(pixel(*t, 10, 10), Color32(255, 0, 0, 255)));
  EXPECT_EQ(RenderTexture::temporariesInUse(), 0);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(DrawingTest, ShaderWithoutProgramIsLoggedOnceAndSkipped) {
  LogCapture log;
  Shader::Register("Test/NoProgram", {ShaderProperty::color("_Color", Color::white())});
  makeCamera(Color(0, 0, 1, 1));
  makeQuad("q", Color(1, 0, 0, 1), {0, 0, 0}, 2, -1, "Test/NoProgram");
  world.step(1.0f / 60);
  world.step(1.0f / 60);
  auto t = screenPixels();
  EXPECT_TRUE(near(pixel(*t, 32, 24), Color32(0, 0, 255, 255)));
  int warnings = 0;
  for (const auto& line : log.lines()) warnings += line.text.find("Test/NoProgram") != std::string::npos;
  EXPECT_EQ(warnings, 1);
  EXPECT_EQ(Shader::Find("Test/NoSuchShader"), nullptr);
  EXPECT_TRUE(log.contains("Test/NoSuchShader"));
}

}  // namespace
}  // namespace engine

/*
 * Exercises materials, shaders and textures in memory, without content files. A material takes its
 * defaults from its shader, and the tests then set values, swap the shader, copy the material and
 * read back through the typed getters. Lookups that find nothing return a zero or null value and
 * write to the log, so the captured log is checked next to the results. The shader and texture
 * tests cover registration by name, property ids, pixel addressing and 8-bit storage.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/meta/class.h"
#include "engine/render/material.h"
#include "engine/render/render_types.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

namespace engine {
namespace {

class MaterialTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { meta::Registry::get().addModule("engine.render", &registerRenderTypes); }
  static std::shared_ptr<Shader> standard() { return Shader::Find("Standard"); }
  // A new fixture is built for each test, so the counts checked below belong to one test.
  LogCapture log;
};

TEST_F(MaterialTest, PropertiesFollowTheShadersDeclarations) {
  Material m(standard());
  EXPECT_TRUE(m.HasProperty("_Color"));
  EXPECT_TRUE(m.HasProperty("_Glossiness"));
  EXPECT_TRUE(m.HasProperty("_MainTex"));
  EXPECT_FALSE(m.HasProperty("_Nope"));
  // Declared properties start at their defaults.
  EXPECT_EQ(m.GetColor("_Color"), Color::white());
  EXPECT_EQ(m.GetFloat("_Glossiness"), 0.5f);
  EXPECT_EQ(m.GetTexture("_MainTex"), nullptr);
  // Reading "_MainTex" above gave null without an error: a declared texture that is unset differs
  // from a property that isn't there.
  EXPECT_EQ(log.count(LogLevel::Error), 0);

  auto tex = std::make_shared<Texture2D>(2, 2);
  m.setColor(Color::red());
  m.setMainTexture(tex);
  m.SetFloat("_Metallic", 0.75f);
  m.SetVector("_EmissionColor", {0.1f, 0.2f, 0.3f, 1});
  EXPECT_EQ(m.GetColor("_Color"), Color::red());
  EXPECT_EQ(m.GetTexture("_MainTex"), tex);
  EXPECT_EQ(m.GetFloat("_Metallic"), 0.75f);
  // Colours and vectors share a table, floats and ints another.
  EXPECT_EQ(m.GetVector("_Color"), Vector4(1, 0, 0, 1));
  EXPECT_EQ(m.GetColor("_EmissionColor"), Color(0.1f, 0.2f, 0.3f, 1));
  // GetInt cuts the fraction off, so 2.9 reads as 2 and not 3.
  m.SetFloat("_Cutoff", 2.9f);
  EXPECT_EQ(m.GetInt("_Cutoff"), 2);

  // A property the shader lacks is stored, readable, and still not "had".
  m.SetFloat("_Extra", 3);
  EXPECT_EQ(m.GetFloat("_Extra"), 3);
  EXPECT_FALSE(m.HasProperty("_Extra"));

  // A property the material holds nothing for: an error naming it, and zero.
  EXPECT_EQ(m.GetFloat("_Missing"), 0);
  EXPECT_TRUE(log.contains("doesn't have a float property '_Missing'"));
  // "_Color" exists, but as a colour. Lookup goes by kind, so asking for a texture of that name
  // misses, logs and gives null.
  EXPECT_EQ(m.GetTexture("_Color"), nullptr);
  EXPECT_TRUE(log.contains("doesn't have a texture property '_Color'"));

  // Another shader: stored values stay, its new declarations get defaults.
  m.setShader(Shader::Find("UI/Default"));
  EXPECT_FALSE(m.HasProperty("_Glossiness"));
  // 0.5 was never set here; it is the default taken from the first shader. Defaults thus stay
  // behind like set values when the shader changes, even though HasProperty now denies the name.
  EXPECT_EQ(m.GetFloat("_Glossiness"), 0.5f);
  EXPECT_EQ(m.GetColor("_Color"), Color::red());
  EXPECT_EQ(m.GetFloat("_StencilComp"), 8);
}

// A material's own queue of -1 means "use the shader's", so the effective queue follows setShader
// until a value is set.
TEST_F(MaterialTest, RenderQueueDefaultsToTheShaders) {
  Material m(standard());
  EXPECT_EQ(m.renderQueue(), RenderQueue::Geometry);
  m.setShader(Shader::Find("UI/Default"));
  EXPECT_EQ(m.renderQueue(), RenderQueue::Transparent);
  m.setRenderQueue(2500);
  EXPECT_EQ(m.renderQueue(), 2500);
  // Values above the limit are clamped to Max.
  m.setRenderQueue(9000);
  EXPECT_EQ(m.renderQueue(), RenderQueue::Max);
  // Values below -1 become -1, which hands the choice back to the shader: -7 is stored as -1 and
  // renderQueue() gives Transparent again.
  m.setRenderQueue(-7);
  EXPECT_EQ(m.ownRenderQueue(), -1);
  EXPECT_EQ(m.renderQueue(), RenderQueue::Transparent);
}

TEST_F(MaterialTest, CopiesAreIndependent) {
  Material source(standard());
  source.setName("stone");
  auto tex = std::make_shared<Texture2D>(2, 2);
  source.setColor(Color::green());
  source.setMainTexture(tex);
  source.setMainTextureScale({2, 3});
  source.EnableKeyword("_EMISSION");
  source.setRenderQueue(2100);

  Material copy(source);
  EXPECT_EQ(copy.name(), "stone");
  EXPECT_EQ(copy.shader(), source.shader());
  EXPECT_EQ(copy.color(), Color::green());
  EXPECT_EQ(copy.mainTexture(), tex);
  EXPECT_EQ(copy.mainTextureScale(), Vector2(2, 3));
  EXPECT_TRUE(copy.IsKeywordEnabled("_EMISSION"));
  EXPECT_EQ(copy.renderQueue(), 2100);
  // The copy takes the name and values, but it is an object of its own with its own id.
  EXPECT_NE(copy.instanceId(), source.instanceId());

  // Changes run in both directions, three on the copy and one on the source, so tables shared
  // between the two would show up on either side.
  copy.setColor(Color::blue());
  copy.setMainTexture(nullptr);
  copy.DisableKeyword("_EMISSION");
  source.SetFloat("_Glossiness", 0.1f);
  EXPECT_EQ(source.color(), Color::green());
  EXPECT_EQ(source.mainTexture(), tex);
  EXPECT_TRUE(source.IsKeywordEnabled("_EMISSION"));
  EXPECT_EQ(copy.GetFloat("_Glossiness"), 0.5f);

  // CopyPropertiesFromMaterial takes values and keywords, not the shader or queue.
  Material ui(Shader::Find("UI/Default"));
  ui.CopyPropertiesFromMaterial(source);
  EXPECT_EQ(ui.shader()->name(), "UI/Default");
  EXPECT_EQ(ui.renderQueue(), RenderQueue::Transparent);
  EXPECT_EQ(ui.color(), Color::green());
  // UI/Default doesn't declare "_Glossiness", yet the value is carried over, so copying isn't
  // filtered by the target's shader.
  EXPECT_EQ(ui.GetFloat("_Glossiness"), 0.1f);
  // The target's own "_StencilComp" survives: the source's values are laid over the existing ones
  // instead of replacing the whole set.
  EXPECT_EQ(ui.GetFloat("_StencilComp"), 8);
  EXPECT_TRUE(ui.IsKeywordEnabled("_EMISSION"));
}

TEST_F(MaterialTest, ShadersByName) {
  for (const char* name : {"Standard", "UI/Default", "Sprites/Default", "Unlit/Color", "Unlit/Texture"}) {
    auto shader = Shader::Find(name);
    ASSERT_NE(shader, nullptr) << name;
    EXPECT_EQ(shader->name(), name);
  }
  // Checked before the failing lookup, so that the single warning counted below can come from that
  // lookup alone.
  EXPECT_EQ(log.count(LogLevel::Warning), 0);

  EXPECT_EQ(Shader::Find("Custom/Missing"), nullptr);
  EXPECT_EQ(log.count(LogLevel::Warning), 1);
  EXPECT_TRUE(log.contains("Custom/Missing"));

  // The test doesn't unregister this shader, so its name should stay clear of those other tests
  // look up.
  auto added = Shader::Register("Test/Glow", {ShaderProperty::color("_GlowColor", Color::yellow()),
                                              ShaderProperty::range("_Power", 2)},
                                RenderQueue::Transparent);
  EXPECT_EQ(Shader::Find("Test/Glow"), added);
  Material glow(added);
  EXPECT_EQ(glow.GetColor("_GlowColor"), Color::yellow());
  EXPECT_EQ(glow.GetFloat("_Power"), 2);
  EXPECT_FALSE(glow.HasProperty("_Color"));
  EXPECT_EQ(glow.renderQueue(), RenderQueue::Transparent);

  // An id depends on the name alone: the same name gives the same id, and the id leads back to the
  // name.
  EXPECT_EQ(Shader::PropertyToID("_GlowColor"), Shader::PropertyToID("_GlowColor"));
  EXPECT_NE(Shader::PropertyToID("_GlowColor"), Shader::PropertyToID("_Power"));
  EXPECT_EQ(Shader::IDToName(Shader::PropertyToID("_Power")), "_Power");
}

TEST_F(MaterialTest, TexturePixelsWrapAndQuantize) {
  Texture2D t(4, 2);
  t.SetPixel(0, 0, {1, 0.5f, 0, 1});
  t.SetPixel(3, 1, Color::blue());
  t.SetPixel(9, 9, Color::white());  // outside: ignored
  EXPECT_TRUE(t.dirty());
  // Channels are stored in 8 bits: 0.5 * 255 = 127.5 rounds to 128, which reads back as 128/255,
  // slightly above 0.5.
  EXPECT_TRUE(approximately(t.GetPixel(0, 0), {1, 128 / 255.0f, 0, 1}));
  EXPECT_EQ(t.GetPixel(1, 0), Color::clear());
  t.setWrapMode(TextureWrapMode::Repeat);
  // On this 4x2 texture, -1 wraps to x = 3 and y = 1, the blue pixel. Plain % would leave -1 in
  // C++, so negative coordinates need the extra case.
  EXPECT_EQ(t.GetPixel(-1, -1), Color::blue());
  EXPECT_EQ(t.GetPixel(4, 2), t.GetPixel(0, 0));
  t.setWrapMode(TextureWrapMode::Clamp);
  EXPECT_EQ(t.GetPixel(-5, 0), t.GetPixel(0, 0));
  // Clamping moves (10, 10) to the last pixel, (3, 1).
  EXPECT_EQ(t.GetPixel(10, 10), Color::blue());

  const uint64_t before = t.updateCount();
  // With both flags set, the call clears dirty, raises the update count by one and gives up read
  // access. Later reads return clear and log, so every pixel check has to come before this.
  t.Apply(true, true);
  EXPECT_FALSE(t.dirty());
  EXPECT_EQ(t.updateCount(), before + 1);
  EXPECT_EQ(t.GetPixel(0, 0), Color::clear());
  EXPECT_TRUE(log.contains("is not readable"));

  Texture2D rgb(2, 2, TextureFormat::RGB24);
  rgb.SetPixel(0, 0, Color::clear());
  // RGB24 keeps no alpha, so clear (0, 0, 0, 0) reads back opaque, which is black.
  EXPECT_EQ(rgb.GetPixel(0, 0), Color::black());
  // A zero dimension is reported in the log, not thrown, and leaves a texture of width 0.
  Texture2D bad(0, 5);
  EXPECT_EQ(bad.width(), 0);
  EXPECT_TRUE(log.contains("out of range"));
}

}  // namespace
}  // namespace engine

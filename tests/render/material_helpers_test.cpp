#include "render/material_helpers.h"

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/meta/builder.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "render/shaders.h"

namespace orvel {
namespace {

using engine::Color;
using engine::Vector4;
using P = engine::ShaderProperty;

class MaterialHelpersTest : public ::testing::Test {
 protected:
  void step(float dt = 0.25f) { world.step(dt); }
  engine::World world;
};

std::shared_ptr<engine::Shader> helperShader() {
  static auto s = engine::Shader::Register(
      "Test/MaterialHelp", {P::floating("_A", 0), P::color("_C", Color::black()), P::floating("_B", 0),
                            P::vector("_V", {}), P::texture("_Tex")});
  return s;
}

TEST_F(MaterialHelpersTest, MaterialHelpForwardsNumberedSlotsByTypeOrder) {
  engine::SceneObject* o = world.createObject("img");
  auto* image = o->addComponent<engine::Image>();
  image->setMaterial(std::make_shared<engine::Material>(helperShader()));
  auto* help = o->addComponent<MaterialHelp>();
  help->propertyNames = {"_A", "_Missing", "_C", "_B", "_V", "_Tex"};
  help->types = {2, 2, 0, 2, 1, 4};
  help->float1 = 0.3f;
  help->float2 = 0.7f;
  help->color1 = Color(1, 0, 0, 1);
  help->Vector41 = Vector4(1, 2, 3, 4);
  help->Vector42 = Vector4(2, 3, 0.5f, 0.25f);
  step();
  auto m = image->material();
  EXPECT_FLOAT_EQ(m->GetFloat("_A"), 0.3f);
  EXPECT_FLOAT_EQ(m->GetFloat("_B"), 0.7f);  // the missing property took no slot
  EXPECT_EQ(m->GetColor("_C"), Color(1, 0, 0, 1));
  EXPECT_EQ(m->GetVector("_V"), Vector4(1, 2, 3, 4));
  EXPECT_EQ(m->GetTextureScale("_Tex"), engine::Vector2(2, 3));
  EXPECT_EQ(m->GetTextureOffset("_Tex"), engine::Vector2(0.5f, 0.25f));
  EXPECT_EQ(help->shader, helperShader());

  // Animated fields follow each frame.
  help->SetFloat(0, 0.9f);
  step();
  EXPECT_FLOAT_EQ(m->GetFloat("_A"), 0.9f);
}

TEST_F(MaterialHelpersTest, MaterialHelpIndicesOutOfRangeReadDefaultsAndWriteNothing) {
  MaterialHelp help;
  help.SetColor(9, Color(1, 0, 0, 1));
  help.SetFloat(-1, 5);
  help.SetVector4(12, Vector4(1, 1, 1, 1));
  EXPECT_EQ(help.GetColor(9), Color::white());
  EXPECT_EQ(help.GetFloat(-1), 0);
  EXPECT_EQ(help.GetVector4(12), Vector4());
  help.SetColor(8, Color(0, 1, 0, 1));
  EXPECT_EQ(help.color9, Color(0, 1, 0, 1));
  EXPECT_EQ(help.GetColor(8), Color(0, 1, 0, 1));
}

TEST_F(MaterialHelpersTest, MaterialColorUsesTheShadersColourProperty) {
  struct Case {
    const char* shader;
    const char* property;
  };
  for (const Case& c : {Case{"Particles/Alpha Blended", "_TintColor"}, Case{"Unlit/Color", "_Color"}}) {
    registerRenderShaders();
    engine::SceneObject* o = world.createObject(c.shader);
    auto* r = o->addComponent<engine::MeshRenderer>();
    auto m = std::make_shared<engine::Material>(engine::Shader::Find(c.shader));
    m->SetColor(c.property, Color(0.1f, 0.2f, 0.3f, 0.4f));
    r->setSharedMaterial(m);
    auto* mc = o->addComponent<MaterialColor>();
    EXPECT_EQ(mc->Color(), Color(0.1f, 0.2f, 0.3f, 0.4f)) << c.shader;
    mc->setColor(Color(1, 0, 0, 1));
    EXPECT_EQ(r->material()->GetColor(c.property), Color(1, 0, 0, 1)) << c.shader;
    EXPECT_EQ(mc->material, r->material());
    EXPECT_TRUE(mc->inited);
  }
}

class MapWorldChangeTest : public MaterialHelpersTest {
 protected:
  void SetUp() override {
    registerRenderShaders();
    map = world.createObject("map");
    map->SetActive(false);
    mat = map->addComponent<MapMatChange>();
    mapWorld = world.createObject("Map_world", map->transform());
    sun = world.createObject("Sun", map->transform());
    auto* ground = world.createObject("ground", mapWorld->transform());
    groundRenderer = ground->addComponent<engine::MeshRenderer>();
    groundRenderer->setSharedMaterial(std::make_shared<engine::Material>(engine::Shader::Find("Standard")));
    auto* sky = world.createObject("sky", mapWorld->transform());
    skyRenderer = sky->addComponent<engine::MeshRenderer>();
    skyRenderer->setSharedMaterial(std::make_shared<engine::Material>(engine::Shader::Find("Unlit/Texture")));
    change = mapWorld->addComponent<MapWorldChange>();
    change->skyBoxRender = skyRenderer;
    lut = world.createObject("camera")->addComponent<LutImageEffect>();
    change->effect = lut;
    mat->Map_world = mapWorld;
    mat->Sun = sun;
    map->SetActive(true);
    for (int i = 0; i < 4; ++i) textures.push_back(std::make_shared<engine::Texture2D>(2, 2));
    auto linear = std::make_shared<engine::AnimationCurve>(engine::AnimationCurve::Linear(0, 0, 1, 1));
    change->AddMapWorldValue(textures[0], textures[1], linear, 10);
    change->AddMapWorldValue(textures[2], textures[3], linear, 20);
  }

  void run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / 0.25f + 0.5f); ++i) step(0.25f);
  }

  engine::SceneObject *map = nullptr, *mapWorld = nullptr, *sun = nullptr;
  MapMatChange* mat = nullptr;
  MapWorldChange* change = nullptr;
  LutImageEffect* lut = nullptr;
  engine::MeshRenderer *groundRenderer = nullptr, *skyRenderer = nullptr;
  std::vector<std::shared_ptr<engine::Texture2D>> textures;
};

TEST_F(MapWorldChangeTest, SegmentsFollowEachOtherByTheirDurations) {
  EXPECT_EQ(change->mapMatChange.get(), mat);
  change->SetNowTime(0, 10);
  EXPECT_EQ(change->index, 0);
  EXPECT_EQ(lut->lutTexture, textures[1]);
  EXPECT_EQ(lut->lutTextureNext, textures[3]);
  EXPECT_EQ(skyRenderer->material()->GetTexture("_MainTex"), textures[0]);
  EXPECT_EQ(skyRenderer->material()->GetTexture("_NextTex"), textures[2]);
  run(15);
  EXPECT_EQ(change->index, 1);
  EXPECT_NEAR((change->CurSpeed - change->remainTime) / change->CurSpeed, 0.25f, 1e-5);
  EXPECT_NEAR(lut->lerpFactor, 0.25f, 0.0126f);  // the last frame's blend, a step before
  EXPECT_NEAR(skyRenderer->material()->GetFloat("_lerpFactor"), lut->lerpFactor, 1e-6);
  EXPECT_EQ(lut->lutTexture, textures[3]);
  EXPECT_EQ(lut->lutTextureNext, textures[1]);
  run(16);
  EXPECT_EQ(change->index, 0);
  EXPECT_TRUE(sun->activeSelf());
}

TEST_F(MapWorldChangeTest, FirstFrameWithoutSetNowTimeStartsWithTheSecondSegment) {
  step();
  EXPECT_EQ(change->index, 1);
  EXPECT_FLOAT_EQ(change->CurSpeed, 20);
}

TEST_F(MapWorldChangeTest, NightSegmentsHideTheSunAndBadInputChangesNothing) {
  change->curves_Speed[1]->isNight = true;
  change->SetNowTime(1, 5);
  EXPECT_FALSE(sun->activeSelf());
  change->SetNowTime(0, 5);
  EXPECT_TRUE(sun->activeSelf());
  change->ChangeMapWorldValue(2, 99);  // the count: out of range
  EXPECT_FLOAT_EQ(change->curves_Speed[0]->speed, 10);
  EXPECT_FLOAT_EQ(change->curves_Speed[1]->speed, 20);
  change->ChangeMapWorldValue(1, 7);
  EXPECT_FLOAT_EQ(change->curves_Speed[1]->speed, 7);
  change->AddMapWorldValue(textures[0], nullptr, std::make_shared<engine::AnimationCurve>(), 1);
  change->AddMapWorldValue(textures[0], textures[1], nullptr, 1);
  EXPECT_EQ(change->curves_Speed.size(), 2u);
  change->CleanCurves();
  step();
  EXPECT_TRUE(change->curves_Speed.empty());
}

// Stands in for the click targets' curve followers: scripts and the map see them by name.
struct FakeCurveFollower : engine::Behaviour {
  engine::Vector3 QOffset;
};

TEST_F(MapWorldChangeTest, MapMatChangeBendsMaterialsAndClickTargets) {
  auto& registry = engine::meta::Registry::get();
  if (!registry.find("CurvePosUpdate")) {
    engine::meta::ClassBuilder<FakeCurveFollower, engine::Behaviour>(registry, "CurvePosUpdate")
        .field("QOffset", &FakeCurveFollower::QOffset)
        .component();
  }
  engine::SceneObject* clicks = world.createObject("clicks");
  engine::SceneObject* target = world.createObject("target", clicks->transform());
  auto* follower = target->addComponent<FakeCurveFollower>();
  target->SetActive(false);  // inactive ones count too
  mat->mapClickRoot = clicks;
  ASSERT_EQ(mat->mats.size(), 2u);
  mat->ChangeMats(-5);  // before Init: materials only
  EXPECT_EQ(follower->QOffset, engine::Vector3());
  EXPECT_EQ(groundRenderer->sharedMaterial()->GetVector("_QOffset"), Vector4(0, -5, 0, 0));
  mat->Init();
  EXPECT_TRUE(mat->isInit);
  EXPECT_EQ(mat->mapWorldChange.get(), change);
  ASSERT_EQ(mat->curves.size(), 1u);
  mat->ChangeMats(-20);
  EXPECT_EQ(follower->QOffset, engine::Vector3(0, -20, 0));
  EXPECT_EQ(skyRenderer->sharedMaterial()->GetVector("_QOffset"), Vector4(0, -20, 0, 0));
  mat->SetSun(false);
  EXPECT_FALSE(sun->activeSelf());
  mat->SetSunEffect(true);
  EXPECT_TRUE(sun->activeSelf());
  mat->SetNowTime(1, 3);
  EXPECT_EQ(change->index, 1);
  EXPECT_FLOAT_EQ(change->remainTime, 3);
  mat->ChangeMapWorldValue(0, 4);
  EXPECT_FLOAT_EQ(change->curves_Speed[0]->speed, 4);
}

class FakeSkeleton : public engine::Behaviour, public SkinnedSkeleton {
 public:
  bool hasSkin(const std::string& s) const override { return s == "default" || s == "gold"; }
  void setSkin(const std::string& s) override { skin = s; }
  bool hasAttachment(const std::string& s, const std::string& slot, const std::string& name) const override {
    return s == "default" && slot == "hand" && name == "sword";
  }
  void setAttachment(const std::string& slot, const std::string& name) override { attached[slot] = name; }
  std::string skin;
  std::map<std::string, std::string> attached;
};

TEST_F(MaterialHelpersTest, SkinSwitchControlSwitchesSkinsAndParts) {
  engine::SceneObject* o = world.createObject("hero");
  auto* skeleton = o->addComponent<FakeSkeleton>();
  auto* control = o->addComponent<SkinSwitchControl>();
  EXPECT_EQ(control->ChangeSkin("gold"), "gold");
  EXPECT_EQ(skeleton->skin, "gold");
  EXPECT_EQ(control->ChangeSkin("nope"), "");
  EXPECT_EQ(skeleton->skin, "gold");
  control->ChangePart("hand", "axe");  // no such attachment: only the skin changes
  EXPECT_EQ(skeleton->skin, "default");
  EXPECT_TRUE(skeleton->attached.empty());
  control->ChangePart("hand", "sword");
  EXPECT_EQ(skeleton->attached["hand"], "sword");

  auto* bare = world.createObject("bare")->addComponent<SkinSwitchControl>();
  EXPECT_EQ(bare->ChangeSkin("gold"), "");
  bare->ChangePart("hand", "sword");  // nothing to change, nothing breaks
}

}  // namespace
}  // namespace orvel

// Camera items on the battle stage: the views they choose, their poses at chosen times, the
// once-per-frame application, and the mount's pose put back by their revert records.
#include "cutscene/items/camera_items.h"

#include <gtest/gtest.h>

#include <optional>

#include "camera_fade_fixture.h"
#include "engine/content/resources.h"
#include "engine/content/template.h"
#include "engine/render/renderer.h"
#include "engine/render/shader.h"

namespace items_test {
namespace {

using engine::Quaternion;
using engine::SceneObject;
using engine::Transform;
using engine::Vector3;
using VOvuvevuz::RevertMode;
using Mode = CameraChangeEvent::CameraChangeMode;
using TimeMode = CameraChangeTimeEvent::CameraChangeMode;

// Where a change item puts the camera for a centre at `centre` with the summed offset.
struct View {
  Vector3 position;
  Quaternion rotation;
};
View viewOf(const Vector3& centre, const Vector3& offset) {
  return {centre + offset, Quaternion::LookRotation(-offset)};
}

const Vector3 kFriend1Centre(-3, 1.5f, 0);
const Vector3 kEnemy1Centre(3, 1, 0);
const Vector3 kEnemy2Centre(4, 1.5f, 1);

class CameraItemsTest : public ItemsTest {
 protected:
  void SetUp() override {
    ItemsTest::SetUp();
    root_->CameraX = 1;
    root_->CameraY = 2;
    root_->CameraZ = -6;
    startPos_ = camera()->position();
    startRot_ = camera()->rotation();
  }
  Vector3 startPos_;
  Quaternion startRot_;
};

TEST_F(CameraItemsTest, ChangeCutsToTheChosenView) {
  struct Case {
    Mode mode;
    std::optional<Vector3> centre;  // none: the camera stays
  } cases[] = {
      {Mode::changeToAttack, kFriend1Centre},   {Mode::changeToAttacked, kEnemy1Centre},
      {Mode::changeToAttacked2, kEnemy2Centre}, {Mode::changeToAttacked3, std::nullopt},
      {Mode::changeToAttack2, std::nullopt},    {Mode::changeToStart, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    camera()->setPosition(startPos_);
    camera()->setRotation(startRot_);
    auto* item = world_->createObject("change")->addComponent<CameraChangeEvent>();
    item->mode = c.mode;
    item->CameraY = 1;
    item->Trigger();
    EXPECT_TRUE(item->isTriggered) << "set even when no view was found";
    const View expected = c.centre ? viewOf(*c.centre, Vector3(1, 3, -6)) : View{startPos_, startRot_};
    expectNear(camera()->position(), expected.position);
    expectNear(camera()->rotation(), expected.rotation);
  }
  // The start view, once the battle root has made its snapshot.
  SceneObject* snapshot = world_->createObject("Start_Camera", battle_->transform());
  snapshot->transform()->setPosition(Vector3(9, 9, 9));
  snapshot->transform()->setRotation(Quaternion::Euler(0, 180, 0));
  snapshot->SetActive(false);
  auto* start = world_->createObject("start")->addComponent<CameraChangeEvent>();
  start->mode = Mode::changeToStart;
  start->Trigger();
  expectNear(camera()->position(), Vector3(9, 9, 9));
  expectNear(camera()->rotation(), Quaternion::Euler(0, 180, 0));

  // Without data the item does nothing, not even its flag.
  root_->setDATA(nullptr);
  auto* idle = world_->createObject("idle")->addComponent<CameraChangeEvent>();
  idle->Trigger();
  EXPECT_FALSE(idle->isTriggered);
}

TEST_F(CameraItemsTest, ChangeOnTheAnimationStageAlsoPlacesTheStageCamera) {
  data_->animationRoot = engine::content::Resources::Load<engine::content::Template>("stages/animation");
  SceneObject* stage = load("stages/animation");
  ASSERT_TRUE(stage);
  CutSceneUtility::changeToAnimationRoot(true);
  ASSERT_EQ(camera(), nullptr) << "the camera is on the animation stage now";
  Transform* cam = root_->mMainCamera->transform();
  root_->cameraOffset = Vector3(0.5f, 0, -1);
  auto* item = world_->createObject("change")->addComponent<CameraChangeEvent>();
  item->mode = Mode::changeToAttacked3;  // no third defender: no cut, but the offset still applies
  item->Trigger();
  expectNear(cam->localPosition(), Vector3(0.5f, 0, -1));
  // A cut on the animation stage looks at the place's centre through the stage mount.
  item->mode = Mode::changeToAttack;
  item->Trigger();
  expectNear(cam->localPosition(), Vector3(0.5f, 0, -1));
  Transform* mount = stage->transform()->Find("CameraRotation/CameraRoot");
  EXPECT_EQ(CutSceneUtility::GetCameraFixedNode(), mount);
}

TEST_F(CameraItemsTest, ChangeTimeGlidesOncePerFrame) {
  auto* item = world_->createObject("glide")->addComponent<CameraChangeTimeEvent>();
  item->duration = 2;
  item->mode = TimeMode::changeToAttacked;
  item->Trigger();
  ASSERT_TRUE(item->isTriggered);
  const View end = viewOf(kEnemy1Centre, Vector3(1, 2, -6));
  item->UpdateTime(0.5f, 0.1f);
  expectNear(camera()->position(), startPos_);  // nothing before the after-frame update
  step();
  expectNear(camera()->position(), Vector3::Lerp(startPos_, end.position, 0.25f));
  expectNear(camera()->rotation(), Quaternion::Lerp(startRot_, end.rotation, 0.25f));
  // The same time and delta again: not applied a second time.
  camera()->setPosition(Vector3(50, 0, 0));
  step();
  expectNear(camera()->position(), Vector3(50, 0, 0));
  // Outside the item's span SetTime changes nothing.
  item->SetTime(2.5f, 0.1f);
  item->SetTime(-0.1f, 0.1f);
  step();
  expectNear(camera()->position(), Vector3(50, 0, 0));
  item->SetTime(2.0f, 0.1f);
  step();
  expectNear(camera()->position(), end.position);
  item->End();
  expectNear(camera()->rotation(), end.rotation);

  // No start snapshot: the start mode never triggers and never moves the camera.
  auto* start = world_->createObject("start")->addComponent<CameraChangeTimeEvent>();
  start->duration = 1;
  start->mode = TimeMode::changeToStart;
  start->Trigger();
  EXPECT_FALSE(start->isTriggered);
  camera()->setPosition(startPos_);
  start->UpdateTime(0.5f, 0.1f);
  step();
  start->End();
  expectNear(camera()->position(), startPos_);
}

TEST_F(CameraItemsTest, MoveOrbitsToTheFirstAttacker) {
  auto* item = world_->createObject("move")->addComponent<CameraMoveEvent>();
  item->duration = 1;
  item->Initialize();
  ASSERT_TRUE(item->camera);
  ASSERT_EQ(item->lookAtTarget, node("Character/Friend_1/Rotation/Player/center"));
  const Vector3 endPos = kFriend1Centre + Vector3(0, 3.5f, -8);
  expectNear(item->MoveToPostion, endPos);
  expectNear(item->MoveToRotation, Quaternion::LookRotation(kFriend1Centre - endPos));
  item->Trigger();
  ASSERT_TRUE(item->isTrigger);
  // The start distance is measured along the viewing direction to the target's depth.
  const Vector3 fwd = startRot_ * Vector3::forward();
  EXPECT_NEAR(item->startDistance, (kFriend1Centre.z - startPos_.z) / fwd.z, 1e-4f);
  EXPECT_NEAR(item->endDistance, Vector3::Distance(endPos, kFriend1Centre), 1e-4f);

  item->UpdateTime(0, 0);
  step();
  expectNear(camera()->position(), startPos_);
  expectNear(camera()->rotation(), startRot_);
  // Half way (the ease-in-out curve gives 0.5): the camera looks at the blended point from the
  // blended distance.
  item->UpdateTime(0.5f, 0.1f);
  step();
  const Vector3 point = Vector3::Lerp(item->startTargetPos, item->endTargetPos, 0.5f);
  const float dist = (item->startDistance + item->endDistance) / 2;
  expectNear(camera()->rotation(), Quaternion::Lerp(startRot_, item->MoveToRotation, 0.5f));
  expectNear(camera()->position() + camera()->forward() * dist, point);
  item->End();
  expectNear(camera()->position(), endPos);
  expectNear(camera()->rotation(), item->MoveToRotation);

  // Aimed at the start view without a snapshot: no target, so nothing moves.
  auto* back = world_->createObject("back")->addComponent<CameraMoveEvent>();
  back->cameraTo = false;
  back->Initialize();
  EXPECT_FALSE(back->lookAtTarget);
  expectNear(back->MoveToPostion, Vector3::zero());
  back->Trigger();
  back->End();
  expectNear(camera()->position(), endPos);
}

TEST_F(CameraItemsTest, PullDolliesAlongTheView) {
  auto* item = world_->createObject("pull")->addComponent<CameraPullEvent>();
  item->duration = 1;
  item->distance = -4;
  item->Initialize();
  item->Trigger();
  const Vector3 fwd = startRot_ * Vector3::forward();
  item->UpdateTime(0.25f, 0.1f);
  step();
  expectNear(camera()->position(), startPos_ - fwd);
  expectNear(camera()->rotation(), startRot_);
  item->End();
  expectNear(camera()->position(), startPos_ - fwd * 4.0f);
}

TEST_F(CameraItemsTest, RevertRecordsPutTheMountBack) {
  for (RevertMode mode : {RevertMode::Revert, RevertMode::Finalize}) {
    SCOPED_TRACE(static_cast<int>(mode));
    camera()->setPosition(startPos_);
    camera()->setRotation(startRot_);
    camera()->setLocalScale(Vector3::one());
    VOvuvevuz::Cutscene* cs = makeCutscene(1);
    cs->isFinishRevert = true;
    auto* change = addItem<CameraChangeEvent>(globalTrack_, 0.2f);
    change->mode = Mode::changeToAttacked2;
    change->runtimeRevertMode = mode;
    auto* pull = addItem<CameraPullEvent>(globalTrack_, 0.5f, 0.3f);
    pull->distance = 2;
    pull->runtimeRevertMode = mode;
    // Half way through, the camera is on the defender's view.
    cs->Play();
    step(0.1f, 6);
    const View view = viewOf(kEnemy2Centre, Vector3(1, 2, -6));
    expectNear(camera()->rotation(), view.rotation);
    ASSERT_TRUE(playToEnd(cs));
    if (mode == RevertMode::Revert) {
      expectNear(camera()->position(), startPos_);
      expectNear(camera()->rotation(), startRot_);
    } else {
      expectNear(camera()->position(), view.position + (view.rotation * Vector3::forward()) * 2.0f);
    }
    engine::Object::DestroyImmediate(cs->sceneObject());
  }
  // The records name the mount's members.
  auto* move = world_->createObject("move")->addComponent<CameraMoveEvent>();
  auto records = move->CacheState();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].MemberName, "position");
  EXPECT_EQ(records[1].MemberName, "rotation");
  EXPECT_EQ(records[0].Instance.get(), camera());
  auto* change = world_->createObject("change")->addComponent<CameraChangeEvent>();
  EXPECT_EQ(change->CacheState().size(), 3u);
  root_->mMainCamera = nullptr;
  EXPECT_TRUE(change->CacheState().empty()) << "no camera, no mount";
}

TEST_F(CameraItemsTest, ScrubbingBackLeavesTheCamera) {
  VOvuvevuz::Cutscene* cs = makeCutscene(2);
  auto* glide = addItem<CameraChangeTimeEvent>(globalTrack_, 0.2f, 1);
  glide->mode = TimeMode::changeToAttacked;
  auto* cut = addItem<CameraChangeEvent>(globalTrack_, 0.1f);
  cut->mode = Mode::changeToAttack;
  cs->Play();
  step(0.1f, 9);
  const Vector3 pos = camera()->position();
  const Quaternion rot = camera()->rotation();
  EXPECT_GT(Vector3::Distance(pos, startPos_), 1.0f) << "the items moved the camera";
  cs->ScrubToTime(0);
  step(0.1f, 2);
  expectNear(camera()->position(), pos);
  expectNear(camera()->rotation(), rot);
}

TEST_F(CameraItemsTest, CoverNodeTintsItsRenderersWhenPrepared) {
  auto shader = engine::Shader::Register("tests/cover", {engine::ShaderProperty::color("_Color", engine::Color::white())});
  SceneObject* cs = world_->createObject("cs");
  cs->addComponent<CutScenePlay>();
  SceneObject* coverObject = world_->createObject("___Cover_fx", cs->transform());
  auto* cover = coverObject->addComponent<CameraCoverNode>();
  cover->flushEditorName();
  cover->color = engine::Color(0.2f, 0.3f, 0.4f, 1);
  SceneObject* quad = world_->createObject("quad", coverObject->transform());
  quad->SetActive(false);
  auto* renderer = quad->addComponent<engine::MeshRenderer>();
  renderer->setSharedMaterial(std::make_shared<engine::Material>(shader));
  CutSceneUtility::excutePre(cs, data_);
  EXPECT_EQ(renderer->material()->color(), engine::Color(0.2f, 0.3f, 0.4f, 1));
  EXPECT_EQ(cover->transform()->localScale(), Vector3::one()) << "not the effect node's own handling";
}

}  // namespace
}  // namespace items_test

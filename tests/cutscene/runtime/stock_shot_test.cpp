// Camera shots on a shot track: which camera objects are on after initialization, updates and
// jumps, and the ShotBegins / ShotEnds events the track raises.
#include "cutscene/runtime/stock_shot.h"
#include "engine/render/camera.h"
#include "stock_fixture.h"

namespace cutscene_test {
namespace {

using engine::SceneObject;

class ShotTest : public StockTest {
 protected:
  void SetUp() override {
    StockTest::SetUp();
    makeCutscene(10);
    track_ = addTrack<ShotTrack>(directorGroup_->sceneObject(), "shots");
    track_->ShotBegins->Add(std::make_shared<RecordingHandler>("begins"));
    track_->ShotEnds->Add(std::make_shared<RecordingHandler>("ends"));
  }
  // A shot named `name` on a camera object "<name> cam".
  VOvuvevuzShot* shot(const std::string& name, float firetime, float duration, bool cameraActive = false) {
    SceneObject* cam = world_->createObject(name + " cam");
    cam->addComponent<engine::Camera>();
    cam->SetActive(cameraActive);
    auto* s = addItem<VOvuvevuzShot>(track_, name, firetime, duration);
    s->shotCamera = cam->getComponent<engine::Camera>();
    return s;
  }
  static bool on(VOvuvevuzShot* s) { return s->shotCamera->sceneObject()->activeSelf(); }
  std::string active(std::initializer_list<VOvuvevuzShot*> shots) {
    std::string out;
    for (auto* s : shots) out += on(s) ? "1" : "0";
    return out;
  }

  ShotTrack* track_ = nullptr;
};

TEST_F(ShotTest, InitializeEndsLaterShotsAndBeginsOnlyTheLastShotAtZero) {
  VOvuvevuzShot* a = shot("a", 0, 2, false);
  VOvuvevuzShot* b = shot("b", 0, 2, true);
  VOvuvevuzShot* c = shot("c", 2, 2, true);
  auto items = track_->GetTimelineItems();
  ASSERT_EQ(items.size(), 3u);
  auto* last = static_cast<VOvuvevuzShot*>(items[1]);
  auto* other = last == a ? b : a;
  const bool otherWas = on(other);
  track_->Initialize();
  EXPECT_TRUE(on(last)) << "the last shot at 0 in item order begins";
  EXPECT_EQ(on(other), otherWas) << "the other shot at 0 is neither triggered nor ended";
  EXPECT_FALSE(on(c)) << "shots after 0 are ended";
  EXPECT_EQ(calls(), std::vector<std::string>{"begins:shots:" + last->sceneObject()->name()});
  EXPECT_EQ(track_->elapsedTime, 0);
  EXPECT_FALSE(a->cachedState);
  EXPECT_TRUE(b->cachedState);
  EXPECT_TRUE(c->cachedState);
  // Stop puts every camera object back as it was at initialization.
  track_->Stop();
  EXPECT_EQ(active({a, b, c}), "011");
}

TEST_F(ShotTest, UpdatesBeginAndEndShotsInBothDirections) {
  VOvuvevuzShot* a = shot("a", 1, 2);
  VOvuvevuzShot* b = shot("b", 3, 2);
  VOvuvevuzShot* c = shot("c", 6, 1);
  track_->Initialize();
  calls().clear();
  struct Step {
    float time;
    std::string active;  // a, b, c
    std::vector<std::string> events;
  };
  const std::vector<Step> steps = {
      {0.5f, "000", {}},
      {1.0f, "100", {"begins:shots:a"}},         // entered forward at its firetime
      // previous = f still counts as entering: a frame exactly on the firetime begins it again
      {2.0f, "100", {"begins:shots:a"}},
      {2.5f, "100", {}},
      {3.0f, "010", {"ends:shots:a", "begins:shots:b"}},  // a left forward, b entered
      {7.5f, "000", {"ends:shots:b"}},           // c jumped over entirely: neither
      {4.0f, "010", {"begins:shots:b"}},         // entered backward through the end
      {0.5f, "000", {"ends:shots:b"}},           // b left backward; a jumped over
      {2.0f, "100", {"begins:shots:a"}},
      {0.5f, "000", {"ends:shots:a"}},           // left backward through the start
  };
  for (const Step& s : steps) {
    calls().clear();
    run(track_, {s.time});
    EXPECT_EQ(active({a, b, c}), s.active) << "at " << s.time;
    EXPECT_EQ(calls(), s.events) << "at " << s.time;
  }
}

TEST_F(ShotTest, JumpsSwitchOnlyWhenTheCurrentShotChanges) {
  VOvuvevuzShot* a = shot("a", 0, 3);
  VOvuvevuzShot* b = shot("b", 3, 3);
  track_->Initialize();
  ASSERT_EQ(active({a, b}), "10");
  struct Jump {
    float to;
    std::string active;
    std::vector<std::string> events;
  };
  const std::vector<Jump> jumps = {
      {1.5f, "10", {}},                                   // within A: nothing
      {4.0f, "01", {"ends:shots:a", "begins:shots:b"}},   // A into B
      {5.0f, "01", {}},
      {7.0f, "00", {"ends:shots:b"}},                     // out of every shot
      {2.0f, "10", {"begins:shots:a"}},
  };
  for (const Jump& j : jumps) {
    calls().clear();
    track_->SetTime(j.to);
    EXPECT_EQ(active({a, b}), j.active) << "to " << j.to;
    EXPECT_EQ(calls(), j.events) << "to " << j.to;
    EXPECT_EQ(track_->elapsedTime, j.to);
  }
}

TEST_F(ShotTest, ACutscenePlaysItsShotsAndShotsWithoutACameraDoNothing) {
  VOvuvevuzShot* a = shot("a", 0, 1);
  VOvuvevuzShot* b = shot("b", 1, 1);
  addItem<VOvuvevuzShot>(track_, "no camera", 0.5f, 1);
  cutscene_->setDuration(2);
  cutscene_->Play();
  step(0.25f, 3);
  EXPECT_EQ(active({a, b}), "10");
  step(0.25f, 3);
  EXPECT_EQ(active({a, b}), "01");
  a->setCutTime(-1);
  EXPECT_EQ(a->CutTime(), 0);
  EXPECT_EQ(b->ShotLength(), 1);
}

}  // namespace
}  // namespace cutscene_test

// A cutscene play and the items that fire show in the trace: one span per play, a span of its
// length per action, an instant per event.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/trace.h"
#include "timeline_fixture.h"

namespace cutscene_test {
namespace {

class TraceTest : public CutsceneTest {};

TEST_F(TraceTest, PlaysAndFiredItemsAreTraced) {
  const auto file = std::filesystem::temp_directory_path() / ("orvel_cutscene_trace_" + std::to_string(getpid()) + ".json");
  makeCutscene(2);
  cutscene_->sceneObject()->setName("Skill");
  addItem<RecGlobalEvent>(globalTrack_, "shout", 0.5f);
  addItem<RecGlobalAction>(globalTrack_, "glide", 0.5f, 1);
  addItem<RecActorEvent>(actorTrack_, "wave", 1);
  addItem<RecGlobalEvent>(globalTrack_, "never", 5);  // past the end: never fires

  engine::Trace::start(file);
  cutscene_->Play();
  step(0.5f, 8);
  ASSERT_TRUE(engine::Trace::stop());

  std::ifstream in(file);
  const nlohmann::json trace = nlohmann::json::parse(in);
  std::filesystem::remove(file);
  const auto& events = trace.is_object() ? trace.at("traceEvents") : trace;
  std::map<std::string, nlohmann::json> byName;
  for (const auto& e : events) byName[e.value("name", "")] = e;
  ASSERT_TRUE(byName.count("Skill")) << trace.dump();
  EXPECT_EQ(byName["Skill"]["cat"], "cutscene");
  EXPECT_EQ(byName["Skill"]["ph"], "X");
  EXPECT_NEAR(byName["Skill"]["dur"].get<double>(), 2.0e6, 1e3) << "the play lasted its two seconds, in microseconds";
  ASSERT_TRUE(byName.count("shout"));
  EXPECT_EQ(byName["shout"]["cat"], "cutscene item");
  EXPECT_EQ(byName["shout"]["ph"], "i");
  ASSERT_TRUE(byName.count("glide"));
  EXPECT_EQ(byName["glide"]["ph"], "X");
  EXPECT_NEAR(byName["glide"]["dur"].get<double>(), 1.0e6, 1e3);
  EXPECT_TRUE(byName.count("wave")) << "actor items too";
  EXPECT_FALSE(byName.count("never"));
  EXPECT_GE(byName["glide"]["ts"].get<double>(), byName["Skill"]["ts"].get<double>());
}

}  // namespace
}  // namespace cutscene_test

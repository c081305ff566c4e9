// EngineGlobal's server clock, the fixed-time grid and the platform name.
#include <ostream>

#include "host/engine_global.h"
#include "tests/host/host_fixture.h"

namespace orvel::host_test {
namespace {

using engine::RuntimePlatform;

// EngineGlobal keeps its clock, grid and platform in static fields that outlive a test, so they
// are put back both before and after each one. The parameterised suites derive from this class to
// get the same.
class EngineGlobalTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // Comes after the base, so whatever its set-up leaves in these fields is overwritten; TearDown
    // goes the other way round.
    reset();
  }
  void TearDown() override {
    reset();
    HostTest::TearDown();
  }
  static void reset() {
    EngineGlobal::ServerTime = 0;
    EngineGlobal::tmpRealtimeSinceStartup = 0;
    EngineGlobal::Time = EngineGlobal::FixedTime = EngineGlobal::FixedDeltaTime = 0;
    EngineGlobal::FixedTimeInt = EngineGlobal::FixedDeltaTimeInt = 0;
    EngineGlobal::platform = RuntimePlatform::Android;
  }
};

TEST_F(EngineGlobalTest, ServerClockAdvancesWithRealTimeWhileTheComponentLives) {
  EngineGlobal* global = EngineGlobal::Instance();
  ASSERT_NE(global, nullptr);
  EXPECT_EQ(rootsNamed("EngineGlobal"), 1);
  step(1, 0.1f);  // the clock only runs once real time is past its first millisecond
  EngineGlobal::SetServerTime(1000);
  EXPECT_EQ(EngineGlobal::ServerTime, 1000);
  // One frame of 0.1 s in milliseconds: the real time that the server time of 1000 belongs to.
  EXPECT_EQ(EngineGlobal::tmpRealtimeSinceStartup, 100);
  step(25, 0.1f);  // 2.5 s
  // 1000 + 25 * 100 ms; the margin of 2 leaves room for rounding.
  EXPECT_NEAR(static_cast<double>(EngineGlobal::ServerTime), 3500.0, 2.0);
}

TEST_F(EngineGlobalTest, ServerClockStandsStillWithoutTheComponent) {
  step(1, 0.1f);
  // Called without Instance(), this stores the time but must neither create the component nor
  // start the clock.
  EngineGlobal::SetServerTime(1000);
  step(25, 0.1f);
  EXPECT_EQ(EngineGlobal::ServerTime, 1000);
  EXPECT_EQ(rootsNamed("EngineGlobal"), 0);
}

// The expected value is fixedTimeInt + k * fixedDeltaTimeInt, where k is the smallest whole number
// from 0 up that puts fixedTime + k * fixedDeltaTime beyond time. With steps of 0.5 from 0 and a
// time of 0.9, the first step beyond is 1.0, so k = 2 and 10 + 2 * 2 = 14.
struct Grid {
  float fixedTime, fixedDeltaTime, time;
  int fixedTimeInt, fixedDeltaTimeInt;
  int expected;
};

// gtest finds this by argument lookup and prints the inputs of a failing case with it.
void PrintTo(const Grid& g, std::ostream* os) {
  *os << "FixedTime " << g.fixedTime << ", FixedDeltaTime " << g.fixedDeltaTime << ", Time " << g.time
      << ", FixedTimeInt " << g.fixedTimeInt << ", FixedDeltaTimeInt " << g.fixedDeltaTimeInt;
}

class FixedTimeGrid : public EngineGlobalTest, public ::testing::WithParamInterface<Grid> {};

TEST_P(FixedTimeGrid, ReturnsTheFirstStepBeyondTime) {
  const Grid& g = GetParam();
  EngineGlobal::FixedTime = g.fixedTime;
  EngineGlobal::FixedDeltaTime = g.fixedDeltaTime;
  EngineGlobal::Time = g.time;
  EngineGlobal::FixedTimeInt = g.fixedTimeInt;
  EngineGlobal::FixedDeltaTimeInt = g.fixedDeltaTimeInt;
  EXPECT_EQ(EngineGlobal::GetCurrentFixedTimeInt(), g.expected);
}

// The last row pairs a large k with an integer grid that falls: 3600.37 / 0.02 is about 180018.5,
// so k = 180019.
INSTANTIATE_TEST_SUITE_P(Cases, FixedTimeGrid,
                         ::testing::Values(Grid{0, 0.5f, 1.0f, 10, 2, 16},  // k = 3: a time on the grid is not beyond
                                           Grid{0, 0.5f, 0.9f, 10, 2, 14},
                                           Grid{0, 0.5f, 0.0f, 10, 2, 12},
                                           Grid{5, 1.0f, 2.0f, 7, 3, 7},  // time before the grid start: k = 0
                                           Grid{1.0f, 0.25f, 2.0f, 0, 1, 5},
                                           // In single precision 0.1f * 10000 is exactly 1000, not beyond it.
                                           Grid{0, 0.1f, 1000.0f, 0, 1, 10001},
                                           Grid{0, 0.02f, 3600.37f, 100, -1, 100 - 180019}));

struct PlatformName {
  RuntimePlatform platform;
  const char* name;
};

void PrintTo(const PlatformName& p, std::ostream* os) { *os << engine::toString(p.platform); }

class PlatformNames : public EngineGlobalTest, public ::testing::WithParamInterface<PlatformName> {};

TEST_P(PlatformNames, MapsThePlatform) {
  EngineGlobal::platform = GetParam().platform;
  EXPECT_EQ(EngineGlobal::GetPlatformName(), GetParam().name);
}

// The mapping goes by exact platform, not by system family: WindowsPlayer shares Android's name,
// while WindowsEditor falls in with OSXPlayer and LinuxPlayer.
INSTANTIATE_TEST_SUITE_P(Cases, PlatformNames,
                         ::testing::Values(PlatformName{RuntimePlatform::Android, "Android"},
                                           PlatformName{RuntimePlatform::WindowsPlayer, "Android"},
                                           PlatformName{RuntimePlatform::IPhonePlayer, "iOS"},
                                           PlatformName{RuntimePlatform::WindowsEditor, "unkown"},
                                           PlatformName{RuntimePlatform::OSXPlayer, "unkown"},
                                           PlatformName{RuntimePlatform::LinuxPlayer, "unkown"}),
                         [](const ::testing::TestParamInfo<PlatformName>& info) {
                           // gtest needs these suffixes to be unique within a suite, so a platform
                           // can have only one row above.
                           return std::string(engine::toString(info.param.platform));
                         });

}  // namespace
}  // namespace orvel::host_test

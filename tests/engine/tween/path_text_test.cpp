/*
 * Runs path and text tweens in a stepped world and compares the animated value after known amounts
 * of time. Both fixtures bind the tween's getter and setter to a member, which a test sets to the
 * start value before stepping. The tweens use linear ease, so progress is proportional to time and
 * expected positions or character counts can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/tween/tween.h"
#include "tween_fixture.h"

namespace {

using engine::Ease;
using engine::PathMode;
using engine::PathType;
using engine::ScrambleMode;
using engine::Vector3;
using tween_test::TweenTest;

class PathTest : public TweenTest {
 protected:
  std::shared_ptr<engine::Tween> path(std::vector<Vector3> waypoints, float duration, PathType type) {
    // The lambdas capture this, so the tween reads and writes the fixture's pos.
    auto t = engine::Tweens::Path([this] { return pos; }, [this](const Vector3& p) { pos = p; },
                                  std::move(waypoints), duration, type, PathMode::Ignore, 10);
    // Any other ease would vary the speed and defeat the constant-speed checks.
    t->SetEase(Ease::Linear);
    return t;
  }
  Vector3 pos;
};

TEST_F(PathTest, LinearPathMovesAtConstantSpeed) {
  pos = Vector3(0, 0, 0);
  path({{1, 0, 0}, {1, 3, 0}}, 4, PathType::Linear);  // 4 units long
  // One entry per second. The start position counts as the path's first point, so the legs are 1
  // and 3 units long and the speed is 1 unit per second. Giving both legs equal time would put the
  // first sample at x = 0.5 instead.
  const Vector3 expected[] = {{1, 0, 0}, {1, 1, 0}, {1, 2, 0}, {1, 3, 0}};
  for (const Vector3& e : expected) {
    step(0.25f, 4);
    EXPECT_TRUE(approximately(pos, e, 1e-4f)) << pos;
  }
  EXPECT_EQ(pos, Vector3(1, 3, 0));
}

TEST_F(PathTest, CatmullRomPassesEveryWaypointAtEvenSpeed) {
  pos = Vector3(0, 0, 0);
  const std::vector<Vector3> waypoints = {{2, 1, 0}, {4, -1, 1}, {6, 0, 0}};
  path(waypoints, 2, PathType::CatmullRom);
  // Starts huge so that the first measured distance replaces it.
  std::vector<float> nearest(waypoints.size(), 1e9f);
  std::vector<Vector3> headingAt(waypoints.size());
  std::vector<float> speeds;
  Vector3 previous = pos;
  // 200 steps of 0.01 cover the 2 second duration.
  for (int i = 0; i < 200; ++i) {
    step(0.01f);
    for (size_t w = 0; w < waypoints.size(); ++w) {
      float d = Vector3::Distance(pos, waypoints[w]);
      // Samples needn't land on a waypoint, so the heading is taken from the last move at the
      // closest approach so far.
      if (d < nearest[w]) {
        nearest[w] = d;
        headingAt[w] = (pos - previous).normalized();
      }
    }
    speeds.push_back(Vector3::Distance(previous, pos));
    previous = pos;
  }
  // The straight legs add up to about 7.7 units, or roughly 0.04 per step. A sample can thus miss
  // a waypoint by about half of that, which the limit of 0.03 allows for.
  for (size_t w = 0; w < waypoints.size(); ++w) EXPECT_LT(nearest[w], 0.03f) << w;
  EXPECT_EQ(pos, waypoints.back());
  // Equal time, equal distance along the curve.
  auto [slowest, fastest] = std::minmax_element(speeds.begin(), speeds.end());
  EXPECT_LT(*fastest / *slowest, 1.05f);
  // A smooth curve: at the first waypoint it heads from the start toward the second one,
  // where a straight-line path would turn a corner.
  const Vector3 tangent = (waypoints[1] - Vector3(0, 0, 0)).normalized();
  EXPECT_GT(Vector3::Dot(headingAt[0], tangent), 0.97f) << headingAt[0];
}

TEST_F(PathTest, RelativeWaypointsAndIncrementalLoops) {
  pos = Vector3(10, 0, 0);
  auto t = path({{0, 2, 0}}, 1, PathType::Linear);
  // Relative turns (0, 2, 0) into (10, 2, 0), and each incremental loop starts where the last one
  // ended. Half a second gives y = 1, and after two loops y is 4; a plain restart would end at 2.
  t->SetRelative().SetLoops(2, engine::LoopType::Incremental);
  step(0.25f, 2);
  EXPECT_TRUE(approximately(pos, Vector3(10, 1, 0)));
  step(0.25f, 6);
  EXPECT_TRUE(approximately(pos, Vector3(10, 4, 0)));
}

class TextTest : public TweenTest {
 protected:
  // The text after each second of a linear tween lasting one second per character.
  std::vector<std::string> typed(std::string start, const std::string& end, int characters, bool rich = true,
                                 ScrambleMode scramble = ScrambleMode::None, std::string chars = {}) {
    // Set before the tween is made, because the getter hands this text over as the start value.
    text = std::move(start);
    engine::Tweens::Text([this] { return text; }, [this](const std::string& s) { text = s; }, end,
                         static_cast<float>(characters), rich, scramble, std::move(chars))
        ->SetEase(Ease::Linear);
    std::vector<std::string> seen;
    for (int i = 0; i < characters; ++i) {
      // Four steps of 0.25 add up to one second without rounding error, so each sample falls on a
      // character boundary.
      world.step(0.25f);
      world.step(0.25f);
      world.step(0.25f);
      world.step(0.25f);
      seen.push_back(text);
    }
    return seen;
  }
  std::string text;
};

TEST_F(TextTest, TypesCodePointsAndKeepsTagsWhole) {
  struct Case {
    std::string end;
    bool rich;
    std::vector<std::string> partial;
  };
  // The length of each partial list is also the number of visible characters, and so the duration.
  // Tags take no time: "<b>Hi</b> yo" has five characters. Open tags are closed at each stage, and
  // an inner tag appears with its first character. The "<" in "a < b" starts no tag and counts as
  // a character, as do all tag characters when rich is off.
  const Case cases[] = {
      {"Hello", true, {"H", "He", "Hel", "Hell", "Hello"}},
      {"<b>Hi</b> yo", true, {"<b>H</b>", "<b>Hi</b>", "<b>Hi</b> ", "<b>Hi</b> y", "<b>Hi</b> yo"}},
      {"<color=#ff0000>ab<size=20>cd</size></color>e",
       true,
       {"<color=#ff0000>a</color>", "<color=#ff0000>ab</color>", "<color=#ff0000>ab<size=20>c</size></color>",
        "<color=#ff0000>ab<size=20>cd</size></color>", "<color=#ff0000>ab<size=20>cd</size></color>e"}},
      {"你好，世界", true, {"你", "你好", "你好，", "你好，世", "你好，世界"}},
      {"<i>勇者</i>の<material=Glow>剣</material>",
       true,
       {"<i>勇</i>", "<i>勇者</i>", "<i>勇者</i>の", "<i>勇者</i>の<material=Glow>剣</material>"}},
      {"<#00ff00>ok</color>", true, {"<#00ff00>o</color>", "<#00ff00>ok</color>"}},
      {"a < b", true, {"a", "a ", "a <", "a < ", "a < b"}},
      {"<b>x", false, {"<", "<b", "<b>", "<b>x"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(typed("", c.end, static_cast<int>(c.partial.size()), c.rich), c.partial) << c.end;
  }
}

TEST_F(TextTest, StartTextIsOverwrittenAsTheNewOneIsTyped) {
  // Characters are replaced one by one, and what is left of a longer start text goes when the last
  // one is typed: "XYcdef" becomes "XYZ".
  EXPECT_EQ(typed("abcdef", "XYZ", 3), (std::vector<std::string>{"Xbcdef", "XYcdef", "XYZ"}));
  // Tags in the start text are dropped, so "Xbcd" has no <b>.
  EXPECT_EQ(typed("<b>ab</b>cd", "XY", 2), (std::vector<std::string>{"Xbcd", "XY"}));
}

TEST_F(TextTest, ScrambledCharactersStandInForTheUntypedOnes) {
  auto numerals = typed("", "ABCD", 4, true, ScrambleMode::Numerals);
  ASSERT_EQ(numerals.size(), 4u);
  ASSERT_EQ(numerals[0].size(), 4u);
  EXPECT_EQ(numerals[0][0], 'A');
  // Checks the range and not exact digits, since scrambled characters aren't predictable.
  for (char c : numerals[0].substr(1)) EXPECT_TRUE(c >= '0' && c <= '9') << numerals[0];
  EXPECT_EQ(numerals[3], "ABCD");
  // Custom characters may be several bytes long; they are never split.
  EXPECT_EQ(typed("", "ab", 2, true, ScrambleMode::All, "★"), (std::vector<std::string>{"a★", "ab"}));
}

}  // namespace

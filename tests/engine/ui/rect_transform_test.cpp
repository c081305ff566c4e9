/*
 * Checks how a RectTransform turns anchors, pivot, size delta and anchored position into a rect
 * and a local position, and how these stay in step whichever of them is set. Each test hangs a
 * child under a 400x300 parent from the fixture, whose rect starts at (-200, -150), so expected
 * places are mostly measured from there. What is set through one property is read back through
 * others, such as offsets, corners or edges in the parent's space. Later steps of a test build on
 * the state left by earlier ones, so their order matters.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/engine/ui/ui_fixture.h"

namespace engine::ui_test {
namespace {

class RectTransformTest : public UiFixture {};

// The first five vectors are inputs, the rest expected results. The size is the anchor span plus
// sizeDelta, the rect starts at -pivot * size, offsetMin is anchoredPosition - pivot * sizeDelta,
// and offsetMax is offsetMin + sizeDelta. In the row with margins the width is 400 - 20 = 380 and
// offsetMin is (10 - 0, -20 + 40) = (10, 20).
struct LayoutCase {
  const char* name;
  Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
  Rect rect;
  // The pivot's place in the parent: the point at the pivot's fraction of the anchor span, plus
  // anchoredPosition. In the row with margins, (-200, 150) + (10, -20) = (-190, 130).
  Vector2 local;
  Vector2 offsetMin, offsetMax;
};

// Children of a 400x300 parent whose pivot is its centre: its rect is (-200, -150, 400, 300).
const LayoutCase kLayouts[] = {
    {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {10, 20},
     {-50, -25, 100, 50}, {10, 20}, {-40, -5}, {60, 45}},
    {"lower left corner", {0, 0}, {0, 0}, {0, 0}, {80, 40}, {5, 5},
     {0, 0, 80, 40}, {-195, -145}, {5, 5}, {85, 45}},
    {"upper right corner", {1, 1}, {1, 1}, {1, 1}, {60, 30}, {-10, -10},
     {-60, -30, 60, 30}, {190, 140}, {-70, -40}, {-10, -10}},
    {"full stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0},
     {-200, -150, 400, 300}, {0, 0}, {0, 0}, {0, 0}},
    {"stretch with margins, pivot top left", {0, 0}, {1, 1}, {0, 1}, {-20, -40}, {10, -20},
     {0, -260, 380, 260}, {-190, 130}, {10, 20}, {-10, -20}},
    {"horizontal stretch", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {-100, 30}, {0, 40},
     {-150, -15, 300, 30}, {0, 40}, {50, 25}, {-50, 55}},
    {"partial anchors, pivot lower left", {0.25f, 0}, {0.75f, 0.5f}, {0, 0}, {0, 0}, {0, 0},
     {0, 0, 200, 150}, {-100, -150}, {0, 0}, {0, 0}},
};

TEST_F(RectTransformTest, LayoutMatchesKnownValuesInAnySetterOrder) {
  RectTransform* parent = panel("parent", 400, 300);
  ASSERT_TRUE(near(parent->rect(), {-200, -150, 400, 300}));
  for (const LayoutCase& c : kLayouts) {
    // Position first means the values are set against the default anchors and must still hold once
    // pivot and anchors change beneath them.
    for (bool layoutFirst : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (layoutFirst ? ", anchors first" : ", position first"));
      RectTransform* child = rect("child", parent);
      // z is no part of the layout; 7 has to survive every setter that follows.
      child->setLocalPosition({0, 0, 7});
      if (layoutFirst) {
        child->setAnchorMin(c.anchorMin);
        child->setAnchorMax(c.anchorMax);
        child->setPivot(c.pivot);
        child->setSizeDelta(c.sizeDelta);
        child->setAnchoredPosition(c.anchoredPosition);
      } else {
        child->setAnchoredPosition(c.anchoredPosition);
        child->setSizeDelta(c.sizeDelta);
        child->setPivot(c.pivot);
        child->setAnchorMax(c.anchorMax);
        child->setAnchorMin(c.anchorMin);
      }
      EXPECT_TRUE(near(child->rect(), c.rect));
      EXPECT_TRUE(near(child->localPosition(), {c.local.x, c.local.y, 7}));
      EXPECT_TRUE(near(child->anchoredPosition(), c.anchoredPosition));
      EXPECT_TRUE(near(child->sizeDelta(), c.sizeDelta));
      EXPECT_TRUE(near(child->offsetMin(), c.offsetMin));
      EXPECT_TRUE(near(child->offsetMax(), c.offsetMax));
      Object::DestroyImmediate(child->sceneObject());
    }
  }
}

// The child's rect in its parent's space, which its offsets are relative to.
Rect inParent(const RectTransform& t) {
  // The sum is right only while the child has no rotation or scale of its own.
  Rect r = t.rect();
  return Rect(r.x + t.localPosition().x, r.y + t.localPosition().y, r.width, r.height);
}

TEST_F(RectTransformTest, SettingOneOffsetKeepsTheOtherEdge) {
  RectTransform* parent = panel("parent", 400, 300);
  // An offset setter has to change size and anchored position together, split by the pivot. For
  // pivot (0, 0), offsetMax starts as (34, -14); setting offsetMin to (12, 7) must then give
  // sizeDelta (22, -21) and anchoredPosition (12, 7).
  for (Vector2 pivot : {Vector2{0, 0}, Vector2{0.5f, 0.5f}, Vector2{1, 0.25f}}) {
    SCOPED_TRACE("pivot " + pivot.toString());
    RectTransform* child = rect("child", parent);
    child->setAnchorMin({0.2f, 0.1f});
    child->setAnchorMax({0.6f, 0.9f});
    child->setPivot(pivot);
    child->setSizeDelta({30, -20});
    child->setAnchoredPosition({4, 6});
    // Anchor corners in the parent's space: min at (-120, -120), max at (40, 120).
    const Vector2 anchorLow{-120, -120}, anchorHigh{40, 120};

    const Vector2 keptMax = child->offsetMax();
    const Rect before = inParent(*child);
    child->setOffsetMin({12, 7});
    EXPECT_TRUE(near(child->offsetMin(), {12, 7}));
    EXPECT_TRUE(near(child->offsetMax(), keptMax));
    Rect after = inParent(*child);
    EXPECT_TRUE(near(after.min(), anchorLow + Vector2{12, 7}));
    EXPECT_TRUE(near(after.max(), before.max()));

    // Now the lower corner has to stay where the call above put it, while the upper one lands at
    // (37, 116).
    child->setOffsetMax({-3, -4});
    EXPECT_TRUE(near(child->offsetMin(), {12, 7}));
    EXPECT_TRUE(near(child->offsetMax(), {-3, -4}));
    after = inParent(*child);
    EXPECT_TRUE(near(after.min(), anchorLow + Vector2{12, 7}));
    EXPECT_TRUE(near(after.max(), anchorHigh + Vector2{-3, -4}));
    EXPECT_TRUE(near(child->pivot(), pivot));
    Object::DestroyImmediate(child->sceneObject());
  }
}

TEST_F(RectTransformTest, ChildrenLayOutAgainWhenTheParentRectChanges) {
  RectTransform* parent = panel("parent", 400, 300);
  RectTransform* child = rect("stretched", parent);
  child->setAnchorMin({0, 0});
  child->setAnchorMax({1, 1});
  child->setOffsetMin({10, 20});
  child->setOffsetMax({-30, -40});
  RectTransform* corner = rect("corner", child->transform());
  corner->setAnchorMin({1, 1});
  corner->setAnchorMax({1, 1});
  corner->setPivot({1, 1});
  corner->setSizeDelta({16, 16});
  corner->setAnchoredPosition({-5, -5});
  ASSERT_TRUE(near(child->rect().size(), {360, 240}));

  parent->setSizeDelta({600, 500});
  EXPECT_TRUE(near(child->rect().size(), {560, 440}));
  EXPECT_TRUE(near(child->offsetMin(), {10, 20}));
  EXPECT_TRUE(near(child->offsetMax(), {-30, -40}));
  // Grandchildren follow their resized parent too.
  EXPECT_TRUE(near(Vector2(corner->localPosition()), child->rect().max() + Vector2{-5, -5}));

  // Moving the parent's pivot moves its rect, and the children with it.
  parent->setPivot({0, 0});
  const auto p = parent->GetWorldCorners();
  const auto c = child->GetWorldCorners();
  // Corner 0 is the lower left and 2 the upper right. Nothing is rotated or scaled here, so world
  // differences equal the offsets.
  EXPECT_TRUE(near(c[0], p[0] + Vector3{10, 20, 0}));
  EXPECT_TRUE(near(c[2], p[2] + Vector3{-30, -40, 0}));
  const auto k = corner->GetWorldCorners();
  EXPECT_TRUE(near(k[2], c[2] + Vector3{-5, -5, 0}));
}

TEST_F(RectTransformTest, CornersUnderARotatedScaledParent) {
  RectTransform* parent = panel("parent", 400, 300);
  parent->setPosition({100, 50, 0});
  parent->setLocalRotation(Quaternion::Euler(0, 0, 90));
  parent->setLocalScale({2, 2, 1});
  RectTransform* child = rect("child", parent);
  child->setSizeDelta({40, 20});
  child->setAnchoredPosition({10, 0});

  // Corners run from the lower left over the upper left and upper right to the lower right, around
  // the centred pivot.
  const std::array<Vector3, 4> local = child->GetLocalCorners();
  EXPECT_TRUE(near(local[0], {-20, -10, 0}));
  EXPECT_TRUE(near(local[1], {-20, 10, 0}));
  EXPECT_TRUE(near(local[2], {20, 10, 0}));
  EXPECT_TRUE(near(local[3], {20, -10, 0}));
  // In the parent: (-10, -10) .. (30, 10); scaled by 2, turned a quarter counter-clockwise
  // ((x, y) -> (-y, x)) and moved by (100, 50).
  const std::array<Vector3, 4> world = child->GetWorldCorners();
  // The index follows the local corner, not its place in the world: (-10, -10) becomes (-20, -20),
  // then (20, -20), then (120, 30), which is the lower right after the turn.
  EXPECT_TRUE(near(world[0], {120, 30, 0}));
  EXPECT_TRUE(near(world[1], {80, 30, 0}));
  EXPECT_TRUE(near(world[2], {80, 110, 0}));
  EXPECT_TRUE(near(world[3], {120, 110, 0}));
}

TEST_F(RectTransformTest, MovingAndReparentingKeepTheLayoutConsistent) {
  RectTransform* a = panel("a", 400, 300);
  RectTransform* b = panel("b", 200, 100);
  RectTransform* child = rect("child", a);
  child->setAnchorMin({0, 0});
  child->setAnchorMax({0, 0});
  child->setPivot({0, 0});
  child->setAnchoredPosition({10, 20});
  // The anchor is a's lower left corner: (-200 + 10, -150 + 20).
  ASSERT_TRUE(near(child->localPosition(), {-190, -130, 0}));

  // Moving the transform moves the anchored position; z is the transform's own.
  child->setLocalPosition({-150, -100, 5});
  EXPECT_TRUE(near(child->anchoredPosition(), {50, 50}));
  child->setAnchoredPosition({10, 20});
  EXPECT_TRUE(near(child->localPosition(), {-190, -130, 5}));
  // Rotation and scale leave the layout alone.
  child->setLocalEulerAngles({0, 0, 30});
  EXPECT_EQ(child->anchoredPosition(), Vector2(10, 20));

  // Without keeping the world pose the layout holds in the new parent's rect...
  ASSERT_TRUE(child->SetParent(b, false));
  EXPECT_TRUE(near(child->anchoredPosition(), {10, 20}));
  // b is 200x100, so its lower left corner is at (-100, -50).
  EXPECT_TRUE(near(child->localPosition(), {-90, -30, 5}));
  // ...keeping it, the world position holds and the anchored position follows.
  const Vector3 world = child->position();
  ASSERT_TRUE(child->SetParent(a, true));
  EXPECT_TRUE(near(child->position(), world));
  // The local position is still (-90, -30), now counted from a's corner: -90 + 200 = 110 and -30 +
  // 150 = 120.
  EXPECT_TRUE(near(child->anchoredPosition(), {110, 120}));

  // The same through the plain transform, which does not say which it did: a and b are at
  // one place, so keeping the world pose keeps the local position too.
  Transform* plain = child;
  ASSERT_TRUE(plain->SetParent(b, true));
  EXPECT_TRUE(near(child->position(), world));
  EXPECT_TRUE(near(child->anchoredPosition(), {10, 20}));
  // Moving b away from a tells the two modes apart: keeping the world pose, or the old local
  // position (-90, -30), would now give another anchored position than (10, 20).
  b->setPosition({50, 0, 0});
  ASSERT_TRUE(plain->SetParent(a, false));
  EXPECT_TRUE(near(child->anchoredPosition(), {10, 20}));
  EXPECT_TRUE(near(child->localPosition(), {-190, -130, 5}));
}

TEST_F(RectTransformTest, SizeAndEdgeHelpers) {
  RectTransform* parent = panel("parent", 400, 300);
  RectTransform* child = rect("child", parent);
  child->setAnchorMin({0.25f, 0});
  child->setAnchorMax({0.75f, 1});
  child->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 150);
  child->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 100);
  EXPECT_TRUE(near(child->rect().size(), {150, 100}));
  // The anchors span 0.5 * 400 = 200 by 300, and sizeDelta is the size less that span: 150 - 200
  // and 100 - 300.
  EXPECT_TRUE(near(child->sizeDelta(), {-50, -200}));

  child->setPivot({0.5f, 0.5f});
  child->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Right, 10, 60);
  child->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 5, 40);
  const Rect r = inParent(*child);
  // The parent's right and top edges are at 200 and 150, less the insets of 10 and 5.
  EXPECT_TRUE(near(r.max(), {190, 145}));
  EXPECT_TRUE(near(r.size(), {60, 40}));
  child->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 10, 60);
  // -200 + 10: the earlier placement against the right edge no longer counts.
  EXPECT_NEAR(inParent(*child).xMin(), -190, 1e-3f);
}

}  // namespace
}  // namespace engine::ui_test

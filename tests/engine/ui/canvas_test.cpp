/*
 * Checks how canvases size their rects, how group settings combine down the hierarchy, and how
 * graphics obtain a rect and find their canvas. Most results are compared after a layout pass,
 * which comes from stepping the world or from forcing a canvas update. The fixture's stretched
 * child shows whether a change to the root has reached the objects below it.
 */
#include <gtest/gtest.h>

#include <utility>

#include "engine/render/texture.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::ui_test {
namespace {

class CanvasTest : public UiFixture {
 protected:
  // A root canvas with a child stretched over all of it.
  void build() {
    SceneObject* o = world.createObject("canvas");
    canvas = o->addComponent<Canvas>();
    // Adding the canvas has replaced the object's transform with a RectTransform, so the cast must
    // come after it.
    canvasRect = dynamic_cast<RectTransform*>(o->transform());
    // A failed ASSERT leaves build alone; the calling test would still go on.
    ASSERT_NE(canvasRect, nullptr);
    fill = rect("fill", canvasRect);
    fill->setAnchorMin({0, 0});
    fill->setAnchorMax({1, 1});
    fill->setSizeDelta({0, 0});
    fill->setAnchoredPosition({0, 0});
  }

  void expectFillCoversScreen(float w, float h) {
    // Corner 0 is the lower left and corner 2 the upper right, so these two fix the whole
    // rectangle.
    const auto c = fill->GetWorldCorners();
    EXPECT_TRUE(near(c[0], {0, 0, 0}));
    EXPECT_TRUE(near(c[2], {w, h, 0}));
  }

  Canvas* canvas = nullptr;
  RectTransform* canvasRect = nullptr;
  RectTransform* fill = nullptr;
};

TEST_F(CanvasTest, RootRectFollowsScreenAndScaleFactor) {
  build();
  EXPECT_TRUE(canvas->isRootCanvas());
  // The rect is measured from the pivot in its centre, so it starts at minus half the size, while
  // the position is the middle of the screen.
  EXPECT_TRUE(near(canvasRect->rect(), {-400, -300, 800, 600}));
  EXPECT_TRUE(near(canvasRect->position(), {400, 300, 0}));
  expectFillCoversScreen(800, 600);

  // The rect shrinks to 800 / 2 = 400 by 300 units, and the local scale of 2 brings it back to the
  // full screen in world space.
  canvas->setScaleFactor(2);
  EXPECT_TRUE(near(canvasRect->rect().size(), {400, 300}));
  EXPECT_EQ(canvasRect->localScale(), Vector3(2, 2, 1));
  EXPECT_TRUE(near(fill->rect().size(), {400, 300}));
  expectFillCoversScreen(800, 600);

  // A new screen size shows in the canvas rect as soon as it is read, and everywhere below
  // by the next frame.
  Application::setScreenSize(1000, 500);
  EXPECT_TRUE(near(canvasRect->rect().size(), {500, 250}));
  // The child's size is checked after a frame because its layout may lag behind the root's.
  world.step(1.0f / 60);
  EXPECT_TRUE(near(fill->rect().size(), {500, 250}));
  expectFillCoversScreen(1000, 500);

  // A root rect without a canvas is laid out in the screen itself.
  RectTransform* loose = rect("loose");
  loose->setAnchorMin({0, 0});
  loose->setAnchorMax({1, 1});
  loose->setSizeDelta({0, 0});
  loose->setAnchoredPosition({0, 0});
  EXPECT_TRUE(near(loose->GetWorldCorners()[2], {1000, 500, 0}));

  Application::setScreenSize(640, 480);
  // Does the layout at once, without a frame, and covers the loose rect as well.
  Canvas::ForceUpdateCanvases();
  expectFillCoversScreen(640, 480);
  EXPECT_TRUE(near(loose->GetWorldCorners()[0], {0, 0, 0}));
  EXPECT_TRUE(near(loose->GetWorldCorners()[2], {640, 480, 0}));

  LogCapture bad;
  // Zero is refused with a log entry, and the earlier factor of 2 stays.
  canvas->setScaleFactor(0);
  EXPECT_EQ(canvas->scaleFactor(), 2);
  EXPECT_TRUE(bad.contains("Canvas.scaleFactor"));
}

TEST_F(CanvasTest, OnlyRootScreenCanvasesDriveTheirRect) {
  build();
  SceneObject* inner = world.createObject("inner", fill);
  auto* nested = inner->addComponent<Canvas>();
  auto* nestedRect = dynamic_cast<RectTransform*>(inner->transform());
  ASSERT_NE(nestedRect, nullptr);
  // A size that layout would overwrite if the nested canvas were driven by the screen.
  nestedRect->setSizeDelta({10, 10});
  Canvas::ForceUpdateCanvases();
  EXPECT_FALSE(nested->isRootCanvas());
  EXPECT_EQ(nested->rootCanvas(), canvas);
  EXPECT_EQ(nestedRect->sizeDelta(), Vector2(10, 10));

  // A world-space canvas is placed by its own transform.
  canvas->setRenderMode(RenderMode::WorldSpace);
  // Set after the mode change; in screen mode the next update would replace both size and
  // position.
  canvasRect->setSizeDelta({3, 2});
  canvasRect->setPosition({0, 0, 10});
  Canvas::ForceUpdateCanvases();
  EXPECT_TRUE(near(canvasRect->rect().size(), {3, 2}));
  EXPECT_TRUE(near(canvasRect->position(), {0, 0, 10}));
}

TEST_F(CanvasTest, GroupAlphaMultipliesDownToTheGraphic) {
  build();
  auto* outer = canvasRect->sceneObject()->addComponent<CanvasGroup>();
  outer->setAlpha(0.5f);
  RectTransform* mid = rect("mid", fill);
  auto* midGroup = mid->sceneObject()->addComponent<CanvasGroup>();
  midGroup->setAlpha(0.8f);
  auto* off = mid->sceneObject()->addComponent<CanvasGroup>();
  off->setAlpha(0.1f);
  off->setInteractable(false);
  // A disabled group takes no part: neither its alpha of 0.1 nor its interactable flag counts
  // until it is enabled again.
  off->setEnabled(false);
  SceneObject* leaf = world.createObject("leaf", mid);
  auto* image = leaf->addComponent<Image>();
  image->setColor({1, 1, 1, 0.5f});

  // 0.5 * 0.8 = 0.4 from the groups; the image's own alpha of 0.5 then gives 0.2.
  EXPECT_FLOAT_EQ(CanvasGroup::GroupAlpha(*image), 0.4f);
  EXPECT_FLOAT_EQ(image->effectiveAlpha(), 0.2f);
  EXPECT_TRUE(CanvasGroup::GroupInteractable(*image));

  off->setEnabled(true);
  // The second group on the same object now joins in: 0.4 * 0.1 = 0.04.
  EXPECT_FLOAT_EQ(CanvasGroup::GroupAlpha(*image), 0.04f);
  EXPECT_FALSE(CanvasGroup::GroupInteractable(*image));

  // A group that ignores its parents starts the product afresh.
  off->setEnabled(false);
  midGroup->setIgnoreParentGroups(true);
  EXPECT_FLOAT_EQ(CanvasGroup::GroupAlpha(*image), 0.8f);
  // Ignoring parents covers the interactable flag too, so blocking the outer group does not reach
  // the image.
  outer->setInteractable(false);
  EXPECT_TRUE(CanvasGroup::GroupInteractable(*image));

  // Alpha is clamped to 1.
  outer->setAlpha(3);
  EXPECT_EQ(outer->alpha(), 1);
}

TEST_F(CanvasTest, GraphicsGetARectAndFindTheirCanvas) {
  build();
  SceneObject* plain = world.createObject("plain", fill);
  // Set on the ordinary transform, before the image swaps it for a RectTransform; position and
  // parent must survive the swap.
  plain->transform()->setLocalPosition({3, 4, 5});
  auto* image = plain->addComponent<Image>();
  // Fetched again because the transform from before addComponent has been replaced.
  auto* rt = dynamic_cast<RectTransform*>(plain->transform());
  ASSERT_NE(rt, nullptr);
  EXPECT_EQ(image->rectTransform(), rt);
  EXPECT_EQ(rt->localPosition(), Vector3(3, 4, 5));
  EXPECT_EQ(rt->parent(), fill);
  EXPECT_EQ(image->canvas(), canvas);
  EXPECT_EQ(image->material()->shader()->name(), "UI/Default");

  using Fill = std::pair<float, float>;
  // Pairs of given and kept values: below 0 becomes 0, above 1 becomes 1, and anything between is
  // left alone.
  for (auto [given, kept] : {Fill{-0.5f, 0.0f}, Fill{0.25f, 0.25f}, Fill{1.5f, 1.0f}}) {
    image->setFillAmount(given);
    EXPECT_EQ(image->fillAmount(), kept) << given;
  }

  // Native size: the sprite's pixels, anchors drawn together at anchorMin.
  rt->setAnchorMin({0.1f, 0.2f});
  rt->setAnchorMax({0.9f, 0.8f});
  image->SetNativeSize();  // no sprite: nothing changes
  EXPECT_EQ(rt->anchorMax(), Vector2(0.9f, 0.8f));
  image->setSprite(std::make_shared<Texture2D>(64, 32));
  image->SetNativeSize();
  // The upper anchor has moved onto the lower one. With the anchors together the parent's size no
  // longer adds to the rect, so it is exactly 64 by 32.
  EXPECT_EQ(rt->anchorMax(), Vector2(0.1f, 0.2f));
  EXPECT_TRUE(near(rt->rect().size(), {64, 32}));

  // An object not yet active gets its rect when the graphic is first asked for it.
  SceneObject* sleeping = world.createObject("sleeping", fill);
  sleeping->SetActive(false);
  auto* text = sleeping->addComponent<Text>();
  EXPECT_NE(text->rectTransform(), nullptr);
  EXPECT_NE(dynamic_cast<RectTransform*>(sleeping->transform()), nullptr);
}

}  // namespace
}  // namespace engine::ui_test

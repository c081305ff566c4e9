/*
 * Checks that Instantiate copies a UI tree with its rect types, layout values, components and
 * children intact. build() makes one tree in the fixture's world and fills the pointers that the
 * tests compare against, so a test has to call it first. One test clones into the same parent,
 * where copy and original must coincide. The other clones under a smaller parent, under none, and
 * from the canvas down, where the same values must give new places.
 */
#include <gtest/gtest.h>

#include <typeinfo>

#include "engine/core/instantiate.h"
#include "engine/render/texture.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::ui_test {
namespace {

class InstantiateUiTest : public UiFixture {
 protected:
  // canvas / area (400x300) / panel (stretched) / button (corner) / label, marker (plain)
  void build() {
    canvasObject = world.createObject("canvas");
    canvasObject->addComponent<Canvas>();
    area = rect("area", canvasObject->transform());
    area->setSizeDelta({400, 300});
    area->setAnchoredPosition({0, 0});

    panel = rect("panel", area);
    panel->setAnchorMin({0, 0});
    panel->setAnchorMax({1, 1});
    panel->setPivot({0, 1});
    panel->setOffsetMin({10, 20});
    panel->setOffsetMax({-30, -40});

    button = rect("button", panel);
    button->setAnchorMin({1, 1});
    button->setAnchorMax({1, 1});
    button->setPivot({1, 1});
    button->setSizeDelta({80, 30});
    button->setAnchoredPosition({-5, -5});
    // Passes x and y back unchanged, so only z moves and the anchored position set above holds.
    button->setLocalPosition({button->localPosition().x, button->localPosition().y, 2});
    button->setLocalRotation(Quaternion::Euler(0, 0, 15));
    button->setLocalScale({1.5f, 1.5f, 1});
    image = button->sceneObject()->addComponent<Image>();
    image->setColor({1, 0, 0, 0.5f});
    image->setType(ImageType::Filled);
    image->setFillAmount(0.3f);
    image->setSprite(sprite);

    label = rect("label", button);
    label->setAnchorMin({0, 0});
    label->setAnchorMax({1, 1});
    label->setSizeDelta({-4, -4});
    label->sceneObject()->addComponent<Text>()->setText("Go");

    SceneObject* marker = world.createObject("marker", button);
    marker->transform()->setLocalPosition({1, 2, 3});
  }

  // Compares exactly, since these are set values that a clone should copy; derived ones such as
  // rect() go through near() instead.
  static void expectSameLayout(const RectTransform& a, const RectTransform& b) {
    EXPECT_EQ(a.anchorMin(), b.anchorMin());
    EXPECT_EQ(a.anchorMax(), b.anchorMax());
    EXPECT_EQ(a.pivot(), b.pivot());
    EXPECT_EQ(a.sizeDelta(), b.sizeDelta());
    EXPECT_EQ(a.anchoredPosition(), b.anchoredPosition());
  }

  SceneObject* canvasObject = nullptr;
  RectTransform *area = nullptr, *panel = nullptr, *button = nullptr, *label = nullptr;
  Image* image = nullptr;
  std::shared_ptr<Texture2D> sprite = std::make_shared<Texture2D>(8, 8);
};

// Null for a plain Transform as well as for a null pointer, so callers assert on the result before
// using it.
RectTransform* rectOf(Transform* t) { return dynamic_cast<RectTransform*>(t); }

TEST_F(InstantiateUiTest, CloneKeepsRectsAndTheirValues) {
  build();
  SceneObject* clone = Instantiate(panel->sceneObject(), area, false);
  ASSERT_NE(clone, nullptr);
  RectTransform* cPanel = rectOf(clone->transform());
  ASSERT_NE(cPanel, nullptr);
  EXPECT_EQ(cPanel->parent(), area);
  expectSameLayout(*cPanel, *panel);
  EXPECT_TRUE(near(cPanel->rect(), panel->rect()));
  EXPECT_TRUE(near(cPanel->localPosition(), panel->localPosition()));

  ASSERT_EQ(cPanel->childCount(), 1);
  RectTransform* cButton = rectOf(cPanel->GetChild(0));
  ASSERT_NE(cButton, nullptr);
  expectSameLayout(*cButton, *button);
  EXPECT_EQ(cButton->localRotation(), button->localRotation());
  EXPECT_EQ(cButton->localScale(), button->localScale());
  EXPECT_TRUE(near(cButton->localPosition(), button->localPosition()));
  // Corners take in the rotation, scale and position of the whole chain, so a match puts the clone
  // exactly over the original.
  const auto want = button->GetWorldCorners();
  const auto got = cButton->GetWorldCorners();
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(near(got[i], want[i])) << i;

  auto* cImage = cButton->sceneObject()->getComponent<Image>();
  ASSERT_NE(cImage, nullptr);
  EXPECT_EQ(cImage->color(), image->color());
  EXPECT_EQ(cImage->type(), ImageType::Filled);
  EXPECT_EQ(cImage->fillAmount(), 0.3f);
  // Compares pointers: the clone has to share the texture, not hold a copy of it.
  EXPECT_EQ(cImage->sprite(), sprite);

  ASSERT_EQ(cButton->childCount(), 2);
  RectTransform* cLabel = rectOf(cButton->GetChild(0));
  ASSERT_NE(cLabel, nullptr);
  expectSameLayout(*cLabel, *label);
  EXPECT_EQ(cLabel->sceneObject()->getComponent<Text>()->text(), "Go");
  Transform* cMarker = cButton->GetChild(1);
  // typeid gives the dynamic type, so a RectTransform here would fail although it is a Transform
  // too.
  EXPECT_EQ(typeid(*cMarker), typeid(Transform));
  EXPECT_EQ(cMarker->localPosition(), Vector3(1, 2, 3));

  EXPECT_EQ(log.count(LogLevel::Error), 0);
}

TEST_F(InstantiateUiTest, CloneUnderAnotherParentKeepsItsLayoutValues) {
  build();
  RectTransform* small = rect("small", canvasObject->transform());
  small->setSizeDelta({200, 100});
  SceneObject* clone = Instantiate(panel->sceneObject(), small, false);
  RectTransform* cPanel = rectOf(clone->transform());
  ASSERT_NE(cPanel, nullptr);
  EXPECT_TRUE(near(cPanel->offsetMin(), {10, 20}));
  EXPECT_TRUE(near(cPanel->offsetMax(), {-30, -40}));
  // 200 - 40 = 160 and 100 - 60 = 40: the margins hold and the size gives way.
  EXPECT_TRUE(near(cPanel->rect().size(), {160, 40}));
  RectTransform* cButton = rectOf(cPanel->GetChild(0));
  ASSERT_NE(cButton, nullptr);
  // Anchor and pivot are both the upper right corner. The panel's rect is now (0, -40, 160, 40),
  // so the button belongs at (155, -5).
  EXPECT_TRUE(near(Vector2(cButton->localPosition()), cPanel->rect().max() + Vector2{-5, -5}));

  // A root clone keeps the world place of the original.
  SceneObject* loose = Instantiate(button->sceneObject());
  RectTransform* cLoose = rectOf(loose->transform());
  ASSERT_NE(cLoose, nullptr);
  EXPECT_TRUE(near(cLoose->position(), button->position()));
  // With both anchors at one point the size equals sizeDelta, so it does not depend on a parent.
  EXPECT_TRUE(near(cLoose->rect().size(), {80, 30}));

  // A cloned canvas drives its rect like the original.
  SceneObject* canvasClone = Instantiate(canvasObject);
  ASSERT_NE(canvasClone->getComponent<Canvas>(), nullptr);
  RectTransform* cCanvas = rectOf(canvasClone->transform());
  ASSERT_NE(cCanvas, nullptr);
  // Half of the 800x600 screen lies on either side of the centred pivot, which itself sits at
  // (400, 300).
  EXPECT_TRUE(near(cCanvas->rect(), {-400, -300, 800, 600}));
  EXPECT_TRUE(near(cCanvas->position(), {400, 300, 0}));
}

}  // namespace
}  // namespace engine::ui_test

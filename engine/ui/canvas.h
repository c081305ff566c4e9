#pragma once
// Canvases and canvas groups.
//
// A root canvas in screen space sets its own rect to the screen: size = screen size / scale
// factor, pivot at the centre, anchored at the screen's lower left, scaled by the scale factor
// and placed at the screen's centre, so that the world corners of overlay UI are screen pixels.
// It checks the screen every frame (and whenever its rect is read); ForceUpdateCanvases does it
// at once for every canvas. A camera canvas is placed the same way until cameras exist to put
// it in front of. A world-space canvas is placed by its transform like any rect.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

class RectTransform;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Behaviour {
 public:
  RenderMode renderMode() const { return renderMode_; }
  void setRenderMode(RenderMode mode);
  // Values that are not positive and finite are refused with an error.
  float scaleFactor() const { return scaleFactor_; }
  void setScaleFactor(float factor);
  int sortingOrder() const { return sortingOrder_; }
  void setSortingOrder(int order) { sortingOrder_ = order; }
  bool overrideSorting() const { return overrideSorting_; }
  void setOverrideSorting(bool v) { overrideSorting_ = v; }
  float planeDistance() const { return planeDistance_; }
  void setPlaneDistance(float d) { planeDistance_ = d; }
  // The camera of a camera or world-space canvas (a camera component, once cameras exist).
  Component* worldCamera() const { return worldCamera_.get(); }
  void setWorldCamera(Component* camera) { worldCamera_ = camera; }

  // No canvas on any object above this one.
  bool isRootCanvas() const;
  // The canvas nearest the root among this one and those above it.
  Canvas* rootCanvas() const;
  // The object's rect, added in place of a plain transform when needed.
  RectTransform* rectTransform() const;

  // Fits every root canvas to the screen now, and lays out root rects without a canvas in it.
  static void ForceUpdateCanvases();

  void onAdded() override { rectTransform(); }
  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void update() override;

 private:
  friend class RectTransform;
  bool drivesRect() const;
  // Sets the rect to the screen when this canvas drives it and it differs.
  void fitRect();

  RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
  float scaleFactor_ = 1.0f;
  int sortingOrder_ = 0;
  bool overrideSorting_ = false;
  float planeDistance_ = 100.0f;
  Ref<Component> worldCamera_;
  bool fitting_ = false;
};

// Fades and gates the UI below it: alpha multiplies down the tree, and a group that ignores
// parent groups starts the product afresh. Disabled groups take no part.
class CanvasGroup : public Behaviour {
 public:
  float alpha() const { return alpha_; }
  void setAlpha(float a) { alpha_ = a < 0 ? 0 : a > 1 ? 1 : a; }
  bool interactable() const { return interactable_; }
  void setInteractable(bool v) { interactable_ = v; }
  bool blocksRaycasts() const { return blocksRaycasts_; }
  void setBlocksRaycasts(bool v) { blocksRaycasts_ = v; }
  bool ignoreParentGroups() const { return ignoreParentGroups_; }
  void setIgnoreParentGroups(bool v) { ignoreParentGroups_ = v; }

  // Over the groups on `component`'s object and above it: the product of their alphas, and
  // whether all of them let input through.
  static float GroupAlpha(const Component& component);
  static bool GroupInteractable(const Component& component);
  static bool GroupBlocksRaycasts(const Component& component);

 private:
  float alpha_ = 1.0f;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

}  // namespace engine

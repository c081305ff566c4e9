#pragma once
// A screen-space canvas with a raycaster, an event system, and a recorder of pointer events.
#include <string>
#include <vector>

#include "engine/ui/event_system.h"
#include "engine/ui/input.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::ui_test {

// Records every event it receives as "object:Event".
class Recorder : public Behaviour,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IInitializePotentialDragHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler,
                 public IDropHandler,
                 public IScrollHandler,
                 public ISelectHandler,
                 public IDeselectHandler,
                 public ISubmitHandler {
 public:
  static std::vector<std::string>& log() {
    static std::vector<std::string> l;
    return l;
  }
  void add(const char* what) { log().push_back(sceneObject()->name() + ":" + what); }
  void OnPointerEnter(PointerEventData&) override { add("Enter"); }
  void OnPointerExit(PointerEventData&) override { add("Exit"); }
  void OnPointerDown(PointerEventData&) override { add("Down"); }
  void OnPointerUp(PointerEventData&) override { add("Up"); }
  void OnPointerClick(PointerEventData& e) override {
    add("Click");
    lastClickCount = e.clickCount;
  }
  void OnInitializePotentialDrag(PointerEventData&) override { add("PotentialDrag"); }
  void OnBeginDrag(PointerEventData&) override { add("BeginDrag"); }
  void OnDrag(PointerEventData&) override { add("Drag"); }
  void OnEndDrag(PointerEventData&) override { add("EndDrag"); }
  void OnDrop(PointerEventData&) override { add("Drop"); }
  void OnScroll(PointerEventData&) override { add("Scroll"); }
  void OnSelect(BaseEventData&) override { add("Select"); }
  void OnDeselect(BaseEventData&) override { add("Deselect"); }
  void OnSubmit(BaseEventData&) override { add("Submit"); }
  int lastClickCount = 0;
};

class EventFixture : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    Input::Reset();
    Input::setTouchSupported(true);
    Recorder::log().clear();
    canvasObject = world.createObject("Canvas");
    canvas = canvasObject->addComponent<Canvas>();
    canvasObject->addComponent<GraphicRaycaster>();
    system = world.createObject("EventSystem")->addComponent<EventSystem>();
    step();
  }
  void TearDown() override {
    Input::Reset();
    Input::resetTouchSupported();
    UiFixture::TearDown();
  }

  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.step(1.0f / 60);
  }

  // An image of w x h centred at screen point (x, y), under `parent` (the canvas when null).
  Image* image(const std::string& name, float x, float y, float w, float h, Transform* parent = nullptr) {
    SceneObject* o = world.createObject(name, parent ? parent : canvasObject->transform());
    auto* rt = o->addComponent<RectTransform>();
    Image* img = o->addComponent<Image>();
    rt->setSizeDelta({w, h});
    rt->setPosition({x, y, 0});
    return img;
  }

  std::vector<std::string> take() {
    auto l = Recorder::log();
    Recorder::log().clear();
    return l;
  }

  SceneObject* canvasObject = nullptr;
  Canvas* canvas = nullptr;
  EventSystem* system = nullptr;
};

}  // namespace engine::ui_test

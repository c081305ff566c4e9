#pragma once
// UnitTapSender: relays the pointer events of a battle unit's UI element to the scripts. The
// float pair of the drag events is a fixed phase code (1 begin, 2 drag, 3 end), not a position.
#include <memory>

#include "engine/core/component.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_event.h"

// An event with two float arguments.
class UnitTapEvent : public engine::UIEvent<float, float> {};

class UnitTapSender : public engine::Behaviour,
                      public engine::IPointerDownHandler,
                      public engine::IPointerClickHandler,
                      public engine::IBeginDragHandler,
                      public engine::IDragHandler,
                      public engine::IEndDragHandler {
 public:
  std::shared_ptr<engine::UIEvent<>> tapClickEvent = std::make_shared<engine::UIEvent<>>();
  std::shared_ptr<engine::UIEvent<>> tapDownEvent = std::make_shared<engine::UIEvent<>>();
  std::shared_ptr<UnitTapEvent> tapBeginEvent = std::make_shared<UnitTapEvent>();
  std::shared_ptr<UnitTapEvent> tapUpdateEvent = std::make_shared<UnitTapEvent>();
  std::shared_ptr<UnitTapEvent> tapFinishedEvent = std::make_shared<UnitTapEvent>();

  // True once after each click.
  bool GetEventState();

  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerClick(engine::PointerEventData& e) override;
  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnEndDrag(engine::PointerEventData& e) override;

 private:
  bool hasEvent_ = false;
};

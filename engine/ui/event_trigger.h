#pragma once
// A component that receives every event of the event system and runs the entries configured
// for each kind. Subclasses override the handlers to do their own thing instead.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_event.h"

namespace engine {

enum class EventTriggerType {
  PointerEnter = 0,
  PointerExit = 1,
  PointerDown = 2,
  PointerUp = 3,
  PointerClick = 4,
  Drag = 5,
  Drop = 6,
  Scroll = 7,
  UpdateSelected = 8,
  Select = 9,
  Deselect = 10,
  Move = 11,
  InitializePotentialDrag = 12,
  BeginDrag = 13,
  EndDrag = 14,
  Submit = 15,
  Cancel = 16,
};

// The event data as a shared record, for handlers that keep or pass it on (scripts).
std::shared_ptr<BaseEventData> sharedEventData(BaseEventData& data);
std::shared_ptr<PointerEventData> sharedEventData(PointerEventData& data);

class EventTrigger : public Behaviour,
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
                     public IUpdateSelectedHandler,
                     public ISelectHandler,
                     public IDeselectHandler,
                     public ISubmitHandler,
                     public ICancelHandler {
 public:
  using Callback = UIEvent<std::shared_ptr<BaseEventData>>;
  struct Entry {
    EventTriggerType eventID = EventTriggerType::PointerClick;
    std::shared_ptr<Callback> callback = std::make_shared<Callback>();
  };
  std::vector<Entry> triggers;

  // Adds an entry for that kind of event and returns its callback.
  Callback& Add(EventTriggerType type);

  void OnPointerEnter(PointerEventData& e) override { run(EventTriggerType::PointerEnter, e); }
  void OnPointerExit(PointerEventData& e) override { run(EventTriggerType::PointerExit, e); }
  void OnPointerDown(PointerEventData& e) override { run(EventTriggerType::PointerDown, e); }
  void OnPointerUp(PointerEventData& e) override { run(EventTriggerType::PointerUp, e); }
  void OnPointerClick(PointerEventData& e) override { run(EventTriggerType::PointerClick, e); }
  void OnInitializePotentialDrag(PointerEventData& e) override { run(EventTriggerType::InitializePotentialDrag, e); }
  void OnBeginDrag(PointerEventData& e) override { run(EventTriggerType::BeginDrag, e); }
  void OnDrag(PointerEventData& e) override { run(EventTriggerType::Drag, e); }
  void OnEndDrag(PointerEventData& e) override { run(EventTriggerType::EndDrag, e); }
  void OnDrop(PointerEventData& e) override { run(EventTriggerType::Drop, e); }
  void OnScroll(PointerEventData& e) override { run(EventTriggerType::Scroll, e); }
  void OnUpdateSelected(BaseEventData& e) override { run(EventTriggerType::UpdateSelected, e); }
  void OnSelect(BaseEventData& e) override { run(EventTriggerType::Select, e); }
  void OnDeselect(BaseEventData& e) override { run(EventTriggerType::Deselect, e); }
  void OnSubmit(BaseEventData& e) override { run(EventTriggerType::Submit, e); }
  void OnCancel(BaseEventData& e) override { run(EventTriggerType::Cancel, e); }

 private:
  void run(EventTriggerType type, BaseEventData& e);
};

}  // namespace engine

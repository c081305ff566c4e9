#include "battle/unit_tap.h"

bool UnitTapSender::GetEventState() {
  const bool had = hasEvent_;
  hasEvent_ = false;
  return had;
}

void UnitTapSender::OnPointerDown(engine::PointerEventData&) {
  if (tapDownEvent) tapDownEvent->Invoke();
}

void UnitTapSender::OnPointerClick(engine::PointerEventData&) {
  if (tapClickEvent) tapClickEvent->Invoke();
  hasEvent_ = true;
}

void UnitTapSender::OnBeginDrag(engine::PointerEventData&) {
  if (tapBeginEvent) tapBeginEvent->Invoke(1, 1);
}

void UnitTapSender::OnDrag(engine::PointerEventData&) {
  if (tapUpdateEvent) tapUpdateEvent->Invoke(2, 2);
}

void UnitTapSender::OnEndDrag(engine::PointerEventData&) {
  if (tapFinishedEvent) tapFinishedEvent->Invoke(3, 3);
}

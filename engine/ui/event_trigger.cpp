#include "engine/ui/event_trigger.h"

namespace engine {

std::shared_ptr<BaseEventData> sharedEventData(BaseEventData& data) {
  if (auto p = data.weak_from_this().lock()) return p;
  // Data made on the stack: handlers get a copy.
  if (auto* pointer = dynamic_cast<PointerEventData*>(&data)) return std::make_shared<PointerEventData>(*pointer);
  return std::make_shared<BaseEventData>(data);
}

std::shared_ptr<PointerEventData> sharedEventData(PointerEventData& data) {
  return std::static_pointer_cast<PointerEventData>(sharedEventData(static_cast<BaseEventData&>(data)));
}

EventTrigger::Callback& EventTrigger::Add(EventTriggerType type) {
  triggers.push_back(Entry{type});
  return *triggers.back().callback;
}

void EventTrigger::run(EventTriggerType type, BaseEventData& e) {
  const auto entries = triggers;
  std::shared_ptr<BaseEventData> shared;
  for (const Entry& entry : entries) {
    if (entry.eventID != type || !entry.callback) continue;
    if (!shared) shared = sharedEventData(e);
    entry.callback->Invoke(shared);
  }
}

}  // namespace engine

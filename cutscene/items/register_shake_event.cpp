#include "cutscene/items/register_shake_event.h"

#include "cutscene/items/shake_event.h"
#include "engine/meta/builder.h"

namespace orvel {

using engine::meta::ClassBuilder;

void registerShakeEventTypes(engine::meta::Registry& r) {
  ClassBuilder<ShakeEvent, VOvuvevuz::VOvuvevuzActorAction>(r, "ShakeEvent")
      .field("angle", &ShakeEvent::angle)
      .field("amplitude", &ShakeEvent::amplitude)
      .field("shakeCount", &ShakeEvent::shakeCount)
      .field("shakeTime", &ShakeEvent::shakeTime)
      .field("dir", &ShakeEvent::dir)
      .field("type", &ShakeEvent::type)
      .field("shakeMgr", &ShakeEvent::shakeMgr)
      .field("preTime", &ShakeEvent::preTime)
      .field("editorRevertMode", &ShakeEvent::editorRevertMode)
      .field("runtimeRevertMode", &ShakeEvent::runtimeRevertMode)
      .method("endEvent", &ShakeEvent::endEvent)
      .component();
}

}  // namespace orvel

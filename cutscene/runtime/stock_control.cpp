#include "cutscene/runtime/stock_control.h"

namespace VOvuvevuz {

void PlayCutscene::Trigger() {
  if (Cutscene* c = cutscene.get()) c->Play();
}

void PauseCutscene::Trigger() {
  if (Cutscene* c = cutscene.get()) c->Pause();
}

void StopCutscene::Trigger() {
  if (Cutscene* c = cutscene.get()) c->Stop(false);
}


void DebugLogEvent::Trigger() { engine::Log::write(level(), message); }
void DebugLogEvent::Reverse() { engine::Log::write(level(), "Reverse: " + message); }

}  // namespace VOvuvevuz

#pragma once
#include "engine/meta/builder.h"

namespace orvel {

// The timer service and the background task pool as scripts see them: DTimer, DTimer.TimerInfo,
// MonoSingleton_DTimer, AsyncTask, AsyncTaskManager, MonoSingleton_AsyncTaskManager, Progress.
void registerSchedTypes(engine::meta::Registry& registry);

}  // namespace orvel

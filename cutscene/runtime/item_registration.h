#pragma once
// Reflected faces that every family of the cutscene runtime shares: an item that keeps revert
// records, and a track.
#include "cutscene/runtime/revert.h"
#include "cutscene/runtime/timeline.h"
#include "engine/meta/builder.h"

namespace VOvuvevuz {

template <class T, class B>
void registerRevertable(engine::meta::ClassBuilder<T, B>& b) {
  b.field("editorRevertMode", &T::editorRevertMode)
      .field("runtimeRevertMode", &T::runtimeRevertMode)
      .property("EditorRevertMode", [](T& t) { return t.EditorRevertMode(); },
                [](T& t, RevertMode m) { t.setEditorRevertMode(m); })
      .property("RuntimeRevertMode", [](T& t) { return t.RuntimeRevertMode(); },
                [](T& t, RevertMode m) { t.setRuntimeRevertMode(m); })
      .method("CacheState", [](T& t) { return t.CacheState(); });
}

// A track's fields, properties and the calls its group makes, as scripts and content see them.
template <class T, class B>
void registerTrack(engine::meta::ClassBuilder<T, B>& b) {
  using engine::meta::arg;
  b.field("ordinal", &TimelineTrack::ordinal)
      .field("canOptimize", &TimelineTrack::canOptimize)
      .field("PlaybackMode", &TimelineTrack::playbackMode)
      .field("elapsedTime", &TimelineTrack::elapsedTime)
      .field("hasBeenOptimized", &TimelineTrack::hasBeenOptimized)
      .property("Ordinal", &TimelineTrack::Ordinal, &TimelineTrack::setOrdinal)
      .method("Optimize", [](T& t) { t.Optimize(); })
      .method("Initialize", [](T& t) { t.Initialize(); })
      .method("UpdateTrack", [](T& t, float time, float dt) { t.UpdateTrack(time, dt); },
              {arg("runningTime"), arg("deltaTime")})
      .method("SetTime", [](T& t, float time) { t.SetTime(time); }, {arg("time")})
      .method("Pause", [](T& t) { t.Pause(); })
      .method("Resume", [](T& t) { t.Resume(); })
      .method("Stop", [](T& t) { t.Stop(); })
      .component();
}

}  // namespace VOvuvevuz

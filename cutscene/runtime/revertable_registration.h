#pragma once
// The reflected face of an item that keeps revert records: its two revert modes (as fields and as
// properties) and CacheState. Every item family registers it the same way.
#include "cutscene/runtime/revert.h"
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

}  // namespace VOvuvevuz

#pragma once
// The two revert modes every recording stock item carries.
#include "cutscene/runtime/revert.h"

namespace VOvuvevuz {

class StockRevertable : public Helpers::IRevertable {
 public:
  RevertMode editorRevertMode = RevertMode::Revert;
  RevertMode runtimeRevertMode = RevertMode::Revert;
  RevertMode EditorRevertMode() const override { return editorRevertMode; }
  RevertMode RuntimeRevertMode() const override { return runtimeRevertMode; }
  void setEditorRevertMode(RevertMode m) override { editorRevertMode = m; }
  void setRuntimeRevertMode(RevertMode m) override { runtimeRevertMode = m; }
};

}  // namespace VOvuvevuz

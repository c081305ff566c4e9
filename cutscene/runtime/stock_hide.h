#pragma once
// The hide item: fades the stage's scenery (the "Build" node's hide list) out or back in.
#include <vector>

#include "cutscene/runtime/stock_revertable.h"
#include "cutscene/runtime/transition.h"

class HideNodes;

namespace VOvuvevuz {

class HideEvent : public VOvuvevuzGlobalAction, public StockRevertable {
 public:
  bool bHide = true;
  // The records of the last trigger that found a hide list.
  std::vector<TransitionData> data;

  void Trigger() override;
  void UpdateTime(float time, float deltaTime) override;
  void End() override;
  void SetTime(float time, float deltaTime) override;
  std::vector<Helpers::RevertInfo> CacheState() override;

  // The battle root's "Build" list when it has a "Build" node, else the animation root's.
  static HideNodes* FindHideNodes();

 private:
  void apply(float time) const;
};

}  // namespace VOvuvevuz

#pragma once
// CharactorRevertEvent: puts the battle stage back into its neutral state when it fires:
// characters active, opaque and idle, effect nodes off, group roots and editor nodes home,
// scenery shown and the parallax layers re-centred. Seven switches pick the resets and role
// filters pick the characters; CacheState records what Trigger would change.
#include <cstdint>
#include <vector>

#include "cutscene/items/camera_items.h"
#include "cutscene/runtime/revert.h"
#include "cutscene/runtime/timeline.h"

class AnimationControll;

class CharactorRevertEvent : public VOvuvevuz::VOvuvevuzGlobalEvent, public RevertableItem {
 public:
  enum class RevertType : int32_t {
    Attack = 0, AttackOther = 1, Attacked1 = 2, Attacked2 = 3, Attacked3 = 4, Attacked4 = 5, Attacked5 = 6,
    AttackedOther = 7, Attacked = 8, AttackAndAttacked = 9, ALL = 10
  };
  enum class EffectRevertType : int32_t {
    Attack = 0, AttackOther = 1, Attacked1 = 2, Attacked2 = 3, Attacked3 = 4, Attacked4 = 5, Attacked5 = 6,
    AttackedOther = 7, Attacked = 8, AttackAndAttacked = 9, Global = 10, ALL = 11
  };
  enum class RevertEditorType : int32_t { ALL = 0, Player = 1, Effect = 2 };

  bool revertNodeActive = true;
  bool revertNodeVisible = true;
  bool revertEffectNode = true;
  bool revertAttackNode = true;
  bool revertEditorNode = true;
  bool revertAction = true;
  bool revertBuild = true;
  bool deleteAnimation = false;
  RevertType revertNodeActiveType = RevertType::ALL;
  RevertType revertNodeVisibleType = RevertType::ALL;
  EffectRevertType revertEffectNodeType = EffectRevertType::ALL;
  RevertType revertEditorNodeType = RevertType::ALL;
  RevertEditorType revertEditorType = RevertEditorType::Player;
  RevertType revertActionType = RevertType::ALL;
  bool isTriggered = false;

  void Trigger() override;
  void Reverse() override {}
  void Stop() override { Reverse(); }
  std::vector<VOvuvevuz::Helpers::RevertInfo> CacheState() override;

  // A selected character: its slot node and the node its "Model" hangs under.
  struct Selected {
    engine::Transform* slot = nullptr;
    engine::Transform* player = nullptr;
  };
  // The characters a filter value picks (`all` is the value that picks everyone).
  static std::vector<Selected> select(int filter, int all);

 private:
  engine::Transform* getScerne() const;
  engine::Transform* getGlobalNode() const;
  std::vector<engine::Transform*> effectNodes() const;
  std::vector<engine::Transform*> editorNodes() const;
  std::vector<AnimationControll*> controllers() const;
};

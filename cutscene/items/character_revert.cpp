#include "cutscene/items/character_revert.h"

#include "battle/animation_controll.h"
#include "common/my_extensions.h"
#include "cutscene/runtime/transition.h"
#include "cutscene/stage/cutscene_utility.h"
#include "cutscene/stage/stage_nodes.h"

using VOvuvevuz::Helpers::RevertInfo;
using U = CutSceneUtility;
using Camp = CutSceneData::Camp;
using CampE = CutSceneData::CutSceneCamp;
using Pos = CutSceneData::CampPosition;

namespace {

constexpr int kAttack = 0, kAttackOther = 1, kAttacked1 = 2, kAttackedOther = 7, kAttacked = 8, kBoth = 9;

bool picksAttacker(int t, int all) { return t == kAttack || t == kBoth || t == all; }
bool picksAttackOther(int t, int all) { return t == kAttackOther || t == all; }
bool picksDefender(int t, int k, int all) { return t == kAttacked1 + k || t == kAttacked || t == kBoth || t == all; }
bool picksDefendOther(int t, int all) { return t == kAttackedOther || t == all; }

constexpr int kAllRevert = static_cast<int>(CharactorRevertEvent::RevertType::ALL);
constexpr int kAllEffect = static_cast<int>(CharactorRevertEvent::EffectRevertType::ALL);
constexpr int kGlobalEffect = static_cast<int>(CharactorRevertEvent::EffectRevertType::Global);

engine::Transform* modelOf(engine::Transform* player) {
  if (!player) return nullptr;
  engine::Transform* model = player->Find(U::PlayerSpineObjModelName);
  return model && model->parent() == player ? model : nullptr;
}

}  // namespace

std::vector<CharactorRevertEvent::Selected> CharactorRevertEvent::select(int t, int all) {
  std::vector<Selected> out;
  CutSceneData* data = U::GetCutSceneData(true);
  if (!data) return out;
  if (AnimationRoot* animation = U::GetAnimationRoot()) {
    engine::Transform* root = animation->transform();
    // Only the characters that take part stand on the animation stage.
    for (int i = 0; i < 5; ++i) {
      if (picksAttacker(t, all)) {
        if (engine::Transform* slot = U::getAttackNode(root, i)) out.push_back({slot, U::getAttackPlayerNode(root, i)});
      }
      if (picksDefender(t, i, all)) {
        if (engine::Transform* slot = U::getAttackedNode(root, i)) {
          out.push_back({slot, U::getAttackedPlayerNode(root, i)});
        }
      }
    }
  }
  if (BattleRootBase* battle = U::GetBattleRoot()) {
    engine::Transform* root = battle->transform();
    const bool hasAttacker = !data->Attack.empty();
    const CampE attackingCamp = hasAttacker ? data->Attack.front().camp : CampE::Friend;
    for (CampE camp : {CampE::Friend, CampE::Enemy}) {
      for (int p = 1; p <= 5; ++p) {
        const Pos pos = static_cast<Pos>(p);
        bool picked = false;
        if (hasAttacker && camp == attackingCamp) {
          bool participant = false;
          for (const Camp& c : data->Attack) participant = participant || c.pos == pos;
          picked = participant ? picksAttacker(t, all) : picksAttackOther(t, all);
        } else {
          int k = -1;
          for (size_t i = 0; i < data->Attacked.size() && k < 0; ++i) {
            if (data->Attacked[i].pos == pos) k = static_cast<int>(i);
          }
          picked = k >= 0 ? picksDefender(t, k, all) : picksDefendOther(t, all);
        }
        if (!picked) continue;
        engine::Transform* slot = U::getPlayerRootNode(root, camp, pos);
        if (slot) out.push_back({slot, U::getPlayer(root, Camp{camp, pos})});
      }
    }
  }
  return out;
}

engine::Transform* CharactorRevertEvent::getScerne() const {
  if (AnimationRoot* a = U::GetAnimationRoot()) {
    if (engine::Transform* t = orvel::MyExtensions::FindInChild(a->sceneObject(), U::BuildName)) return t;
  }
  if (BattleRootBase* b = U::GetBattleRoot()) return orvel::MyExtensions::FindInChild(b->sceneObject(), U::BuildName);
  return nullptr;
}

engine::Transform* CharactorRevertEvent::getGlobalNode() const {
  if (AnimationRoot* a = U::GetAnimationRoot()) {
    if (engine::Transform* t = orvel::MyExtensions::FindInChild(a->sceneObject(), U::GlobalEffectName)) return t;
  }
  if (BattleRootBase* b = U::GetBattleRoot()) {
    return orvel::MyExtensions::FindInChild(b->sceneObject(), U::GlobalEffectName);
  }
  return nullptr;
}

std::vector<engine::Transform*> CharactorRevertEvent::effectNodes() const {
  std::vector<engine::Transform*> out;
  const int t = static_cast<int>(revertEffectNodeType);
  auto collect = [&](engine::Transform* under) {
    for (EditorEffectNode* e : under->sceneObject()->getComponentsInChildren<EditorEffectNode>(true)) {
      out.push_back(e->transform());
    }
  };
  for (const Selected& s : select(t, kAllEffect)) collect(s.slot);
  if (t == kGlobalEffect || t == kAllEffect) {
    if (engine::Transform* g = getGlobalNode()) collect(g);
  }
  return out;
}

std::vector<engine::Transform*> CharactorRevertEvent::editorNodes() const {
  std::vector<engine::Transform*> out;
  for (const Selected& s : select(static_cast<int>(revertEditorNodeType), kAllRevert)) {
    for (BaseEditorNode* n : s.slot->sceneObject()->getComponentsInChildren<BaseEditorNode>(true)) {
      const bool effect = dynamic_cast<EditorEffectNode*>(n) != nullptr;
      if (revertEditorType == RevertEditorType::Effect && !effect) continue;
      if (revertEditorType == RevertEditorType::Player && effect) continue;
      out.push_back(n->transform());
    }
  }
  return out;
}

std::vector<AnimationControll*> CharactorRevertEvent::controllers() const {
  std::vector<AnimationControll*> out;
  for (const Selected& s : select(static_cast<int>(revertActionType), kAllRevert)) {
    engine::Transform* model = modelOf(s.player);
    if (!model) continue;
    if (auto* c = model->sceneObject()->getComponent<AnimationControll>()) out.push_back(c);
  }
  return out;
}

void CharactorRevertEvent::Trigger() {
  CutSceneData* data = U::GetCutSceneData(true);
  if (!data || (!U::GetBattleRoot() && !U::GetAnimationRoot())) return;
  if (deleteAnimation) {
    if (AnimationRoot* a = U::GetAnimationRoot()) {
      engine::Object::DestroyImmediate(a->sceneObject());
      // A root destroyed this way may clear its slot only at the end of the frame.
      if (U::GetAnimationRoot() == a) U::setAnimationRoot(nullptr);
    }
  }
  if (revertNodeActive) {
    for (const Selected& s : select(static_cast<int>(revertNodeActiveType), kAllRevert)) {
      s.slot->sceneObject()->SetActive(true);
    }
  }
  if (revertNodeVisible) {
    std::vector<VOvuvevuz::TransitionData> records;
    for (const Selected& s : select(static_cast<int>(revertNodeVisibleType), kAllRevert)) {
      VOvuvevuz::TransitionUtil::GetTransitionData(records, s.slot->sceneObject(), 1);
    }
    for (const auto& r : records) r.setAplha(r.toAlpha);
  }
  if (revertEffectNode) {
    for (engine::Transform* e : effectNodes()) e->sceneObject()->SetActive(false);
  }
  if (revertAttackNode) {
    if (AnimationRoot* a = U::GetAnimationRoot()) {
      if (engine::Transform* t = U::getAttackRootNode(a->transform())) t->setLocalPosition(engine::Vector3(0, 0, 0));
      if (engine::Transform* t = U::getAttackedRootNode(a->transform())) t->setLocalPosition(engine::Vector3(0, 0, 0));
    }
  }
  if (revertEditorNode) {
    for (engine::Transform* n : editorNodes()) {
      n->setLocalPosition(engine::Vector3(0, 0, 0));
      n->setLocalRotation(engine::Quaternion::identity());
      n->setLocalScale(engine::Vector3(1, 1, 1));
      n->sceneObject()->SetActive(true);
    }
  }
  if (revertAction) {
    std::vector<engine::Ref<AnimationControll>> list;
    for (AnimationControll* c : controllers()) list.emplace_back(c);
    for (const auto& ref : list) {
      AnimationControll* c = ref.get();
      if (!c) continue;
      c->setPause(false);
      if (!c->IsIdle() && !c->IsDead()) c->SetAnimationImm(AnimationControll::GetIdleName(), false, nullptr);
    }
  }
  if (revertBuild) {
    for (SceneFollowCamera* cam : U::getListSceneFollowCamera()) {
      engine::Vector3 p = cam->transform()->localPosition();
      p.x = 0;
      cam->transform()->setLocalPosition(p);
    }
    if (engine::Transform* build = getScerne()) build->sceneObject()->SetActive(true);
  }
  isTriggered = true;
}

std::vector<RevertInfo> CharactorRevertEvent::CacheState() {
  std::vector<RevertInfo> out;
  CutSceneData* data = U::GetCutSceneData(true);
  if (!data || (!U::GetBattleRoot() && !U::GetAnimationRoot())) return out;
  using engine::meta::Value;
  if (revertNodeActive) {
    for (const Selected& s : select(static_cast<int>(revertNodeActiveType), kAllRevert)) {
      out.emplace_back(this, s.slot->sceneObject(), "SetActive", Value(s.slot->sceneObject()->activeSelf()));
    }
  }
  if (revertNodeVisible) {
    for (const Selected& s : select(static_cast<int>(revertNodeVisibleType), kAllRevert)) {
      VOvuvevuz::TransitionUtil::GetRevertTransitionData(this, out, s.slot->sceneObject());
    }
  }
  if (revertEffectNode) {
    for (engine::Transform* e : effectNodes()) {
      out.emplace_back(this, e->sceneObject(), "SetActive", Value(e->sceneObject()->activeSelf()));
    }
  }
  if (revertAttackNode) {
    if (AnimationRoot* a = U::GetAnimationRoot()) {
      for (engine::Transform* t : {U::getAttackRootNode(a->transform()), U::getAttackedRootNode(a->transform())}) {
        if (t) out.emplace_back(this, t, "localPosition", Value(t->localPosition()));
      }
    }
  }
  if (revertEditorNode) {
    for (engine::Transform* n : editorNodes()) {
      out.emplace_back(this, n, "localPosition", Value(n->localPosition()));
      out.emplace_back(this, n, "localRotation", Value(n->localRotation()));
      out.emplace_back(this, n, "localScale", Value(n->localScale()));
      out.emplace_back(this, n->sceneObject(), "SetActive", Value(n->sceneObject()->activeSelf()));
    }
  }
  if (revertAction) {
    for (AnimationControll* c : controllers()) {
      // The controller has no member of that name: the record restores nothing.
      out.emplace_back(this, c, "SetAnimationEditor", Value(c->GetCurrentName()));
    }
  }
  if (revertBuild) {
    for (SceneFollowCamera* cam : U::getListSceneFollowCamera()) {
      out.emplace_back(this, cam->transform(), "localPosition", Value(cam->transform()->localPosition()));
    }
    if (engine::Transform* build = getScerne()) {
      out.emplace_back(this, build->sceneObject(), "SetActive", Value(build->sceneObject()->activeSelf()));
    }
  }
  return out;
}

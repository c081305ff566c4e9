#pragma once
// The render atlas behind the battle characters: every registered skeleton is parked off stage
// under one orthographic camera and drawn, a batch at a time, into shared 2048 x 2048 pages laid
// out as a grid of cells; each character's plane samples its own cell's window. One camera render
// per page instead of one per character, and the pages are pooled across frames.
#include <map>
#include <memory>
#include <vector>

#include "engine/anim/skeleton_animation.h"
#include "engine/core/component.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "host/singletons.h"

namespace orvel {

// What a character controller does each frame with its cell: ask for it (GetRender) and put it
// on its plane. Controllers that are not one get their page rendered all the same.
class MergeRenderClient {
 public:
  virtual ~MergeRenderClient() = default;
  virtual void Update_Spine() = 0;
};

class CameraMergeRender : public MonoSingleton<CameraMergeRender> {
 public:
  static constexpr int kPageSize = 2048;
  static constexpr int kPageUnits = 16;  // a normal cell is 1 unit, a double cell 4

  struct data {
    int32_t id = 0;
    engine::Ref<engine::Behaviour> obj;  // the character's controller
    engine::Ref<engine::SkeletonAnimation> skeleton;
    float size = 0;
    bool high = false;
    float pivotX = 0;
    float pivotY = 0;
    float offsetX = 0;
  };
  struct renderData {
    std::shared_ptr<engine::RenderTexture> rt;  // none until rendered this frame
    int32_t id = 0;
    float offsetX = 0;
    float offsetY = 0;
    float tilingX = 0;
    float tilingY = 0;
    float scale = 1;
  };

  bool inited = false;
  engine::Ref<engine::Transform> parent;
  engine::Ref<engine::Camera> camera;
  int32_t idIndex = 0;
  int32_t renderIndex = 0;
  std::vector<std::shared_ptr<engine::RenderTexture>> rts;
  std::map<int32_t, data> allObjs;
  // Pending this frame, in the order they were marked.
  std::vector<int32_t> objs;
  std::vector<int32_t> objsHight;
  std::map<int32_t, renderData> renders;
  std::vector<int32_t> l;

  void Init();
  // The controller's skeleton (on its object or below it) is parked under the atlas; -1 when it
  // has none.
  int32_t Add(engine::Behaviour* controller, float size, bool high, float pivotX, float pivotY, float offsetX);
  void Remove(int32_t id);
  // Renders the character's page first when it was not rendered this frame; none for an unknown id.
  renderData* GetRender(int32_t id);
  void clear();
  void AnimationUpdate(int32_t, float) {}

  void start() override { Init(); }
  void lateUpdate() override;
  void OnDestroyEx() override;

  // The orthographic half-height of the last page laid out (2a), for tests and tools.
  float lastCellSize() const { return lastCell_; }

 private:
  void renderPage(int32_t id);
  // Fills `l` from the pending sets starting with id and returns the cell size s.
  float selectBatch(int32_t id);
  void layout(float s, const std::shared_ptr<engine::RenderTexture>& page);
  void parkAll();
  static void removeFrom(std::vector<int32_t>& set, int32_t id);
  std::shared_ptr<engine::RenderTexture> newPage();
  float lastCell_ = 0;
};

}  // namespace orvel

#include "render/camera_merge_render.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/scratch.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace orvel {

namespace {

constexpr float kParkedZ = -100;  // behind the camera: not drawn
constexpr float kShownZ = 100;    // in front of it

void setLayerRecursively(engine::Transform* t, int layer) {
  t->sceneObject()->setLayer(layer);
  for (int i = 0; i < t->childCount(); ++i) setLayerRecursively(t->GetChild(i), layer);
}

int floorLayer() {
  int layer = engine::Layers::NameToLayer("Floor");
  if (layer >= 0) return layer;
  // Projects name their layers in content; one without a "Floor" gets the first free user layer.
  for (int i = 8; i < engine::Layers::kCount; ++i) {
    if (engine::Layers::LayerToName(i).empty()) {
      engine::Layers::Define(i, "Floor");
      return i;
    }
  }
  return 0;
}

}  // namespace

void CameraMergeRender::Init() {
  if (inited) return;
  inited = true;
  if (!camera) {
    if (engine::SceneObject* o = engine::SceneObject::Find("CharacterCamera")) camera = o->getComponent<engine::Camera>();
  }
  if (rts.empty()) rts.push_back(newPage());
  transform()->setPosition({1000, 1000, 1000});
  setLayerRecursively(transform(), floorLayer());
  parent = transform();
  if (camera) {
    engine::SceneObject* camObject = camera->sceneObject();
    if (camObject->transform()->parent() == nullptr) engine::World::current().DontDestroyOnLoad(camObject);
    camObject->SetActive(true);
    // The atlas is drawn on demand into its pages; the frame's own camera pass would draw the
    // last page again after the characters were parked.
    camera->setEnabled(false);
  }
}

std::shared_ptr<engine::RenderTexture> CameraMergeRender::newPage() {
  return std::make_shared<engine::RenderTexture>(kPageSize, kPageSize, 0, engine::RenderTextureFormat::ARGB32);
}

int32_t CameraMergeRender::Add(engine::Behaviour* controller, float size, bool high, float pivotX, float pivotY,
                               float offsetX) {
  Init();
  if (!controller) return -1;
  auto* skeleton = controller->sceneObject()->getComponentInChildren<engine::SkeletonAnimation>(true);
  if (!skeleton) return -1;
  engine::Transform* t = skeleton->transform();
  setLayerRecursively(t, sceneObject()->layer());
  skeleton->setPause(true);  // advanced by its controller only
  t->SetParent(parent.get(), false);
  t->setLocalPosition({0, 0, kParkedZ});

  data d;
  d.id = idIndex;
  d.obj = controller;
  d.skeleton = skeleton;
  d.size = std::fabs(offsetX) * 2 + size;
  d.high = high;
  d.pivotX = pivotX;
  d.pivotY = pivotY;
  d.offsetX = offsetX;
  allObjs[d.id] = d;
  (high ? objsHight : objs).push_back(d.id);
  renderData r;
  r.id = d.id;
  renders[d.id] = r;
  return idIndex++;
}

void CameraMergeRender::removeFrom(std::vector<int32_t>& set, int32_t id) {
  set.erase(std::remove(set.begin(), set.end(), id), set.end());
}

void CameraMergeRender::Remove(int32_t id) {
  allObjs.erase(id);
  removeFrom(objs, id);
  removeFrom(objsHight, id);
  renders.erase(id);
}

void CameraMergeRender::clear() {
  renderIndex = 0;
  renders.clear();
  objs.clear();
  objsHight.clear();
  allObjs.clear();
}

CameraMergeRender::renderData* CameraMergeRender::GetRender(int32_t id) {
  auto it = renders.find(id);
  if (it == renders.end()) return nullptr;
  if (!it->second.rt) renderPage(id);
  it = renders.find(id);
  return it == renders.end() ? nullptr : &it->second;
}

float CameraMergeRender::selectBatch(int32_t id) {
  l.clear();
  auto found = allObjs.find(id);
  if (found == allObjs.end()) return 0;
  const bool high = found->second.high;
  // Only a character still pending this frame starts a batch.
  std::vector<int32_t>& own = high ? objsHight : objs;
  if (std::find(own.begin(), own.end(), id) == own.end()) return 0;
  removeFrom(own, id);
  l.push_back(id);

  int left = kPageUnits - (high ? 4 : 1);
  auto take = [&](std::vector<int32_t>& pending, int units) {
    while (left >= units && !pending.empty()) {
      l.push_back(pending.front());
      pending.erase(pending.begin());
      left -= units;
    }
  };
  if (high) {
    take(objsHight, 4);
    take(objs, 1);
  } else {
    take(objs, 1);
    take(objsHight, 4);
  }

  float normalSum = 0, doubleSum = 0;
  int normals = 0, doubles = 0;
  for (int32_t m : l) {
    const data& d = allObjs[m];
    if (d.high) {
      doubleSum += d.size;
      ++doubles;
    } else {
      normalSum += d.size;
      ++normals;
    }
  }
  if (high) return normals > 0 ? normalSum / normals : doubleSum / doubles / 2;
  return normalSum / static_cast<float>(l.size());
}

void CameraMergeRender::layout(float s, const std::shared_ptr<engine::RenderTexture>& page) {
  const float a = std::ceil(s);
  lastCell_ = 2 * a;
  if (camera) camera->setOrthographicSize(2 * a);
  const float span = 4 * a;
  int quadrant = 0;
  int cell = 0;  // normal cells used in the current quadrant
  for (int32_t m : l) {
    data& d = allObjs[m];
    engine::SkeletonAnimation* skeleton = d.skeleton.get();
    if (!skeleton) continue;
    float h = 0, x0 = 0, y0 = 0;
    auto corner = [&](float& x, float& y) {
      x = (quadrant % 2 == 0) ? -2 * a : 0;
      y = (quadrant < 2) ? 2 * a : 0;
    };
    if (d.high) {
      if (cell > 0) {
        ++quadrant;
        cell = 0;
      }
      if (quadrant >= 4) continue;  // no place left: no texture this frame
      corner(x0, y0);
      h = 2 * a;
      ++quadrant;
    } else {
      if (cell == 4) {
        ++quadrant;
        cell = 0;
      }
      if (quadrant >= 4) continue;
      corner(x0, y0);
      x0 += (cell % 2) * a;
      y0 -= (cell / 2) * a;
      h = a;
      ++cell;
    }
    float g = d.size;
    float scale = 1;
    if (g > h) {
      scale = h / g;
      g = h;
    }
    const engine::Vector3 pos(x0 + d.pivotX * h, y0 - (1 - d.pivotY) * h, kShownZ);
    skeleton->transform()->setLocalPosition(pos);
    skeleton->transform()->setLocalScale({scale, scale, scale});
    renderData& r = renders[m];
    r.id = m;
    r.rt = page;
    r.scale = scale;
    r.tilingX = r.tilingY = g / span;
    r.offsetX = (2 * a + pos.x - g * d.pivotX) / span;
    r.offsetY = (2 * a + pos.y - g * d.pivotY) / span;
  }
}

void CameraMergeRender::parkAll() {
  for (auto& [id, d] : allObjs) {
    if (engine::SkeletonAnimation* s = d.skeleton.get()) {
      engine::Vector3 p = s->transform()->localPosition();
      p.z = kParkedZ;
      s->transform()->setLocalPosition(p);
    }
  }
}

void CameraMergeRender::renderPage(int32_t id) {
  while (static_cast<int>(rts.size()) <= renderIndex) rts.push_back(newPage());
  std::shared_ptr<engine::RenderTexture> page = rts[static_cast<size_t>(renderIndex)];
  const float s = selectBatch(id);
  if (l.empty()) return;
  layout(s, page);
  if (camera) {
    camera->setTargetTexture(page);
    camera->Render();
  }
  parkAll();
  ++renderIndex;
}

void CameraMergeRender::lateUpdate() {
  // Refreshes may remove entries: walk a copy of the ids.
  engine::ScratchVector<int32_t> ids;
  for (const auto& [id, d] : allObjs) ids->push_back(id);
  for (int32_t id : *ids) {
    auto it = allObjs.find(id);
    if (it == allObjs.end()) continue;  // removed by an earlier refresh
    if (auto* client = dynamic_cast<MergeRenderClient*>(it->second.obj.get())) {
      client->Update_Spine();
    } else {
      GetRender(id);
    }
  }
  renderIndex = 0;
  objs.clear();
  objsHight.clear();
  for (auto& [id, r] : renders) r.rt = nullptr;
  for (const auto& [id, d] : allObjs) (d.high ? objsHight : objs).push_back(id);
}

void CameraMergeRender::OnDestroyEx() {
  for (auto& rt : rts) {
    if (rt) rt->Release();
  }
  rts.clear();
}

}  // namespace orvel

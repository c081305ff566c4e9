#include "engine/anim/skeleton.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/anim_json.h"
#include "engine/anim/event_window.h"
#include "engine/content/resources.h"
#include "engine/core/log.h"
#include "engine/core/scratch.h"
#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "engine/render/texture_codec.h"

namespace engine {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

template <class K>
size_t keyBefore(const std::vector<K>& keys, float t) {
  // Index of the last key at or before t (0 when t is before every key).
  auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float time, const K& k) { return time < k.time; });
  return it == keys.begin() ? 0 : static_cast<size_t>(it - keys.begin()) - 1;
}

template <class K, class Lerp>
auto sample(const std::vector<K>& keys, float t, Lerp lerp) {
  if (t <= keys.front().time) return lerp(keys.front(), keys.front(), 0.0f);
  const size_t i = keyBefore(keys, t);
  if (i + 1 >= keys.size()) return lerp(keys[i], keys[i], 0.0f);
  const K& a = keys[i];
  const K& b = keys[i + 1];
  const float span = b.time - a.time;
  return lerp(a, b, span > 0 ? (t - a.time) / span : 0.0f);
}

}  // namespace

// ---- attachments, skins, bones ----

Vector2 AtlasRegion::pageUV(float s, float t) const {
  if (rotate) {
    // Turned a quarter clockwise: the image's top row runs down the window's right edge.
    return Vector2(u + (1 - t) * (u2 - u), v + s * (v2 - v));
  }
  return Vector2(u + s * (u2 - u), v + t * (v2 - v));
}

void RegionAttachment::localCorners(Vector2 out[4]) const {
  const float hw = width * scaleX * 0.5f;
  const float hh = height * scaleY * 0.5f;
  const float cr = std::cos(rotation * kDegToRad);
  const float sr = std::sin(rotation * kDegToRad);
  const Vector2 corners[4] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
  for (int i = 0; i < 4; ++i) {
    out[i] = Vector2(x + corners[i].x * cr - corners[i].y * sr, y + corners[i].x * sr + corners[i].y * cr);
  }
}

void RegionAttachment::updateUVs() {
  // Bottom left, bottom right, top right, top left of the image.
  const Vector2 st[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  for (int i = 0; i < 4; ++i) uvs[i] = region ? region->pageUV(st[i].x, st[i].y) : Vector2(st[i].x, 1 - st[i].y);
}

std::shared_ptr<Attachment> RegionAttachment::copy() const {
  auto c = std::make_shared<RegionAttachment>(name());
  c->regionName = regionName;
  c->region = region;
  c->color = color;
  c->x = x;
  c->y = y;
  c->rotation = rotation;
  c->scaleX = scaleX;
  c->scaleY = scaleY;
  c->width = width;
  c->height = height;
  for (int i = 0; i < 4; ++i) c->uvs[i] = uvs[i];
  return c;
}

void MeshAttachment::computeWorldVertices(const Bone& bone, std::vector<Vector2>& out) const {
  out.resize(vertices.size());
  for (size_t i = 0; i < vertices.size(); ++i) out[i] = bone.LocalToWorld(vertices[i]);
}

void MeshAttachment::updateUVs() {
  uvs.resize(regionUVs.size());
  for (size_t i = 0; i < regionUVs.size(); ++i) {
    const Vector2& r = regionUVs[i];
    uvs[i] = region ? region->pageUV(r.x, r.y) : Vector2(r.x, 1 - r.y);
  }
}

std::shared_ptr<Attachment> MeshAttachment::copy() const {
  auto c = std::make_shared<MeshAttachment>(name());
  c->regionName = regionName;
  c->region = region;
  c->color = color;
  c->vertices = vertices;
  c->regionUVs = regionUVs;
  c->uvs = uvs;
  c->triangles = triangles;
  c->hullLength = hullLength;
  c->width = width;
  c->height = height;
  return c;
}

Attachment* Skin::GetAttachment(int slotIndex, std::string_view name) const {
  auto it = attachments_.find(std::pair<int, std::string>(slotIndex, std::string(name)));
  return it == attachments_.end() ? nullptr : it->second.get();
}

void Skin::SetAttachment(int slotIndex, std::string name, std::shared_ptr<Attachment> attachment) {
  attachments_[{slotIndex, std::move(name)}] = std::move(attachment);
}

void Bone::SetToSetupPose() {
  x = data_->x;
  y = data_->y;
  rotation = data_->rotation;
  scaleX = data_->scaleX;
  scaleY = data_->scaleY;
}

float Bone::worldRotationX() const { return std::atan2(c, a) / kDegToRad; }
float Bone::worldScaleX() const { return std::sqrt(a * a + c * c); }
float Bone::worldScaleY() const { return std::sqrt(b * b + d * d); }

Vector2 Bone::LocalToWorld(Vector2 p) const { return Vector2(a * p.x + b * p.y + worldX, c * p.x + d * p.y + worldY); }

// ---- clips ----

void SkeletonClip::Apply(Skeleton& skeleton, float t) const {
  // A skeleton of other data may be handed in: indices past its bones or slots are skipped.
  for (const BoneTimeline& tl : bones_) {
    if (static_cast<size_t>(tl.bone) >= skeleton.bones().size()) continue;
    Bone* bone = skeleton.bones()[static_cast<size_t>(tl.bone)].get();
    const BoneData& setup = bone->data();
    if (!tl.rotate.empty()) {
      bone->rotation = setup.rotation + sample(tl.rotate, t, [](const Key1& a, const Key1& b, float f) {
        return a.v + (b.v - a.v) * f;
      });
    }
    if (!tl.translate.empty()) {
      const Vector2 v = sample(tl.translate, t, [](const Key2& a, const Key2& b, float f) {
        return Vector2(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f);
      });
      bone->x = setup.x + v.x;
      bone->y = setup.y + v.y;
    }
    if (!tl.scale.empty()) {
      const Vector2 v = sample(tl.scale, t, [](const Key2& a, const Key2& b, float f) {
        return Vector2(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f);
      });
      bone->scaleX = setup.scaleX * v.x;
      bone->scaleY = setup.scaleY * v.y;
    }
  }
  for (const SlotTimeline& tl : slots_) {
    if (static_cast<size_t>(tl.slot) >= skeleton.slots().size()) continue;
    Slot* slot = skeleton.slots()[static_cast<size_t>(tl.slot)].get();
    if (!tl.color.empty()) {
      slot->color = sample(tl.color, t, [](const ColorKey& a, const ColorKey& b, float f) {
        return Color(a.c.r + (b.c.r - a.c.r) * f, a.c.g + (b.c.g - a.c.g) * f, a.c.b + (b.c.b - a.c.b) * f,
                     a.c.a + (b.c.a - a.c.a) * f);
      });
    }
    if (!tl.attachment.empty()) {
      // Before the first key the setup attachment shows.
      const std::string* name = &slot->data().attachment;
      if (t >= tl.attachment.front().time) name = &tl.attachment[keyBefore(tl.attachment, t)].name;
      slot->setAttachment(name->empty() ? nullptr : skeleton.findAttachment(tl.slot, *name));
    }
  }
}

std::vector<int> SkeletonClip::keyedSlots() const {
  std::vector<int> out;
  for (const SlotTimeline& tl : slots_) out.push_back(tl.slot);
  return out;
}

// ---- data ----

SkeletonData::SkeletonData() : Object("New Skeleton") {}
SkeletonData::~SkeletonData() = default;

int SkeletonData::FindBoneIndex(std::string_view name) const {
  for (size_t i = 0; i < bones_.size(); ++i) {
    if (bones_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

int SkeletonData::FindSlotIndex(std::string_view name) const {
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

Skin* SkeletonData::FindSkin(std::string_view name) const {
  for (const auto& s : skins_) {
    if (s->name() == name) return s.get();
  }
  return nullptr;
}

SkeletonClip* SkeletonData::FindAnimation(std::string_view name) const {
  for (const auto& a : animations_) {
    if (a->name() == name) return a.get();
  }
  return nullptr;
}

AtlasRegion* SkeletonData::FindRegion(std::string_view name) const {
  auto it = regions_.find(name);
  return it == regions_.end() ? nullptr : it->second.get();
}

using anim_detail::child;
using anim_detail::fail;
using anim_detail::json;

struct SkeletonReader {
  SkeletonData& out;
  float scale = 1;
  float pageW = 1, pageH = 1;

  Color readColor(const json& j, const std::string& where) {
    anim_detail::expectArray(j, where);
    if (j.size() != 4) fail(where, "expected [r, g, b, a]");
    return Color(anim_detail::asNumber(j[0], child(where, 0)), anim_detail::asNumber(j[1], child(where, 1)),
                 anim_detail::asNumber(j[2], child(where, 2)), anim_detail::asNumber(j[3], child(where, 3)));
  }

  // Keys are arrays that start with a time; times must not go back.
  template <class K, class Read>
  std::vector<K> readKeys(const json& j, const std::string& where, size_t width, Read read, float& end) {
    anim_detail::expectArray(j, where);
    std::vector<K> keys;
    for (size_t i = 0; i < j.size(); ++i) {
      const std::string w = child(where, i);
      anim_detail::expectArray(j[i], w);
      if (j[i].size() != width) fail(w, "expected " + std::to_string(width) + " values, the time first");
      K k = read(j[i], w);
      if (k.time < 0) fail(child(w, 0), "must not be negative");
      if (!keys.empty() && k.time < keys.back().time) fail(child(w, 0), "times must not go back");
      end = std::max(end, k.time);
      keys.push_back(std::move(k));
    }
    return keys;
  }

  void read(const json& j, std::shared_ptr<Texture2D> texture) {
    anim_detail::expectObject(j, "");
    anim_detail::onlyKeys(j, {"name", "scale", "texture", "regions", "bones", "slots", "skins", "events", "animations"},
                          "");
    out.setName(anim_detail::stringOr(j, "name", out.name(), ""));
    scale = anim_detail::numberOr(j, "scale", 1.0f, "");
    if (scale <= 0) fail("scale", "must be positive");
    if (!texture) {
      const std::string path = anim_detail::needString(j, "texture", "");
      std::string problem;
      if (content::Resources::hasLoader(std::filesystem::path(path).extension().string())) {
        texture = std::dynamic_pointer_cast<Texture2D>(content::Resources::tryLoad(path, &problem));
        if (!texture && problem.empty()) problem = "'" + path + "' is not a texture";
      } else if (auto resolved = content::Resources::resolve(path, &problem, {".png", ".jpg"})) {
        texture = loadImageFile(content::Resources::root() / *resolved, &problem);
      }
      if (!texture) fail("texture", problem);
    }
    out.texture_ = texture;
    pageW = static_cast<float>(std::max(1, texture->width()));
    pageH = static_cast<float>(std::max(1, texture->height()));
    auto page = std::make_shared<AtlasPage>(texture->name().empty() ? out.name() : texture->name());
    page->texture = texture;
    page->width = texture->width();
    page->height = texture->height();
    page->material = std::make_shared<Material>(Shader::Find("Sprites/Default"));
    page->material->setName(out.name() + "_Material");
    page->material->setMainTexture(texture);
    out.pages_.push_back(page);

    if (auto it = j.find("regions"); it != j.end()) {
      anim_detail::expectObject(*it, "regions");
      for (auto r = it->begin(); r != it->end(); ++r) {
        const std::string w = child("regions", r.key());
        anim_detail::expectObject(*r, w);
        anim_detail::onlyKeys(*r, {"x", "y", "width", "height", "rotate"}, w);
        auto region = std::make_shared<AtlasRegion>(r.key());
        region->page = page;
        region->x = anim_detail::needNumber(*r, "x", w);
        region->y = anim_detail::needNumber(*r, "y", w);
        region->width = region->originalWidth = anim_detail::needNumber(*r, "width", w);
        region->height = region->originalHeight = anim_detail::needNumber(*r, "height", w);
        region->rotate = anim_detail::boolOr(*r, "rotate", false, w);
        // On the page a rotated image covers its height across and its width down.
        const float across = region->rotate ? region->height : region->width;
        const float down = region->rotate ? region->width : region->height;
        if (region->width <= 0 || region->height <= 0 || region->x < 0 || region->y < 0 || region->x + across > pageW ||
            region->y + down > pageH) {
          fail(w, "the region lies outside the " + std::to_string(static_cast<int>(pageW)) + "x" +
                      std::to_string(static_cast<int>(pageH)) + " page");
        }
        region->u = region->x / pageW;
        region->u2 = (region->x + across) / pageW;
        region->v = 1.0f - region->y / pageH;  // top edge
        region->v2 = 1.0f - (region->y + down) / pageH;
        out.regions_[r.key()] = std::move(region);
      }
    }
    readBones(j);
    readSlots(j);
    readSkins(j);
    if (!out.defaultSkin()) out.skins_.insert(out.skins_.begin(), std::make_shared<Skin>("default"));
    for (size_t i = 0; i < out.slots_.size(); ++i) {
      const SlotData& s = out.slots_[i];
      if (s.attachment.empty()) continue;
      bool found = false;
      for (const auto& skin : out.skins_) found = found || skin->GetAttachment(static_cast<int>(i), s.attachment);
      if (!found) fail(child(child("slots", i), "attachment"), "no skin has an attachment '" + s.attachment + "' for this slot");
    }
    std::map<std::string, SkeletonEvent, std::less<>> eventDefaults;
    if (auto it = j.find("events"); it != j.end()) {
      anim_detail::expectObject(*it, "events");
      for (auto e = it->begin(); e != it->end(); ++e) {
        const std::string w = child("events", e.key());
        anim_detail::expectObject(*e, w);
        anim_detail::onlyKeys(*e, {"int", "float", "string"}, w);
        SkeletonEvent ev;
        ev.name = e.key();
        ev.intValue = anim_detail::intOr(*e, "int", 0, w);
        ev.floatValue = anim_detail::numberOr(*e, "float", 0, w);
        ev.stringValue = anim_detail::stringOr(*e, "string", "", w);
        eventDefaults[e.key()] = ev;
      }
    }
    if (auto it = j.find("animations"); it != j.end()) {
      anim_detail::expectObject(*it, "animations");
      for (auto a = it->begin(); a != it->end(); ++a) readAnimation(a.key(), *a, child("animations", a.key()), eventDefaults);
    }
  }

  void readBones(const json& j) {
    auto it = j.find("bones");
    if (it == j.end()) fail("bones", "missing");
    anim_detail::expectArray(*it, "bones");
    if (it->empty()) fail("bones", "a skeleton needs a root bone");
    for (size_t i = 0; i < it->size(); ++i) {
      const json& b = (*it)[i];
      const std::string w = child("bones", i);
      anim_detail::expectObject(b, w);
      anim_detail::onlyKeys(b, {"name", "parent", "x", "y", "rotation", "scaleX", "scaleY"}, w);
      BoneData d;
      d.name = anim_detail::needString(b, "name", w);
      if (out.FindBoneIndex(d.name) >= 0) fail(child(w, "name"), "a second bone named '" + d.name + "'");
      if (b.contains("parent")) {
        const std::string parent = anim_detail::needString(b, "parent", w);
        d.parent = out.FindBoneIndex(parent);
        if (d.parent < 0) fail(child(w, "parent"), "no earlier bone named '" + parent + "'");
      } else if (i > 0) {
        fail(w, "only the first bone may be without a parent");
      }
      d.x = anim_detail::numberOr(b, "x", 0, w) * scale;
      d.y = anim_detail::numberOr(b, "y", 0, w) * scale;
      d.rotation = anim_detail::numberOr(b, "rotation", 0, w);
      d.scaleX = anim_detail::numberOr(b, "scaleX", 1, w);
      d.scaleY = anim_detail::numberOr(b, "scaleY", 1, w);
      out.bones_.push_back(std::move(d));
    }
  }

  void readSlots(const json& j) {
    auto it = j.find("slots");
    if (it == j.end()) return;
    anim_detail::expectArray(*it, "slots");
    for (size_t i = 0; i < it->size(); ++i) {
      const json& s = (*it)[i];
      const std::string w = child("slots", i);
      anim_detail::expectObject(s, w);
      anim_detail::onlyKeys(s, {"name", "bone", "attachment", "color"}, w);
      SlotData d;
      d.name = anim_detail::needString(s, "name", w);
      if (out.FindSlotIndex(d.name) >= 0) fail(child(w, "name"), "a second slot named '" + d.name + "'");
      const std::string bone = anim_detail::needString(s, "bone", w);
      d.bone = out.FindBoneIndex(bone);
      if (d.bone < 0) fail(child(w, "bone"), "no bone named '" + bone + "'");
      d.attachment = anim_detail::stringOr(s, "attachment", "", w);
      if (s.contains("color")) d.color = readColor(s.at("color"), child(w, "color"));
      out.slots_.push_back(std::move(d));
    }
  }

  void readSkins(const json& j) {
    auto it = j.find("skins");
    if (it == j.end()) return;
    anim_detail::expectObject(*it, "skins");
    for (auto sk = it->begin(); sk != it->end(); ++sk) {
      const std::string ws = child("skins", sk.key());
      anim_detail::expectObject(*sk, ws);
      auto skin = std::make_shared<Skin>(sk.key());
      for (auto sl = sk->begin(); sl != sk->end(); ++sl) {
        const std::string wl = child(ws, sl.key());
        const int slot = out.FindSlotIndex(sl.key());
        if (slot < 0) fail(wl, "no slot named '" + sl.key() + "'");
        anim_detail::expectObject(*sl, wl);
        for (auto at = sl->begin(); at != sl->end(); ++at) {
          const std::string w = child(wl, at.key());
          anim_detail::expectObject(*at, w);
          const std::string type = anim_detail::stringOr(*at, "type", "region", w);
          std::shared_ptr<Attachment> a;
          if (type == "region") {
            a = readRegionAttachment(at.key(), *at, w);
          } else if (type == "mesh") {
            a = readMeshAttachment(at.key(), *at, w);
          } else {
            fail(child(w, "type"), "expected \"region\" or \"mesh\", got \"" + type + "\"");
          }
          skin->SetAttachment(slot, at.key(), std::move(a));
        }
      }
      out.skins_.push_back(std::move(skin));
    }
  }

  std::shared_ptr<AtlasRegion> regionOf(const std::string& attachmentName, const json& j, const std::string& where,
                                       std::string* regionName) {
    *regionName = anim_detail::stringOr(j, "region", attachmentName, where);
    auto region = out.regions_.find(*regionName);
    if (region == out.regions_.end()) fail(child(where, "region"), "no region named '" + *regionName + "'");
    return region->second;
  }

  std::shared_ptr<Attachment> readRegionAttachment(const std::string& name, const json& j, const std::string& w) {
    anim_detail::onlyKeys(j, {"type", "region", "x", "y", "rotation", "width", "height", "scaleX", "scaleY", "color"}, w);
    auto a = std::make_shared<RegionAttachment>(name);
    a->region = regionOf(name, j, w, &a->regionName);
    a->x = anim_detail::numberOr(j, "x", 0, w) * scale;
    a->y = anim_detail::numberOr(j, "y", 0, w) * scale;
    a->rotation = anim_detail::numberOr(j, "rotation", 0, w);
    a->width = anim_detail::numberOr(j, "width", a->region->width, w) * scale;
    a->height = anim_detail::numberOr(j, "height", a->region->height, w) * scale;
    a->scaleX = anim_detail::numberOr(j, "scaleX", 1, w);
    a->scaleY = anim_detail::numberOr(j, "scaleY", 1, w);
    if (j.contains("color")) a->color = readColor(j.at("color"), child(w, "color"));
    a->updateUVs();
    return a;
  }

  // An array of numbers read as (x, y) pairs.
  std::vector<Vector2> readPairs(const json& j, const char* key, const std::string& where, float factor) {
    auto it = j.find(key);
    const std::string w = child(where, key);
    if (it == j.end()) fail(w, "missing");
    anim_detail::expectArray(*it, w);
    if (it->size() % 2 != 0) fail(w, "expected x, y pairs: an even count of numbers, got " + std::to_string(it->size()));
    std::vector<Vector2> out;
    out.reserve(it->size() / 2);
    for (size_t i = 0; i + 1 < it->size(); i += 2) {
      out.emplace_back(anim_detail::asNumber((*it)[i], child(w, i)) * factor,
                       anim_detail::asNumber((*it)[i + 1], child(w, i + 1)) * factor);
    }
    return out;
  }

  std::shared_ptr<Attachment> readMeshAttachment(const std::string& name, const json& j, const std::string& w) {
    anim_detail::onlyKeys(j, {"type", "region", "vertices", "uvs", "triangles", "hull", "width", "height", "color"}, w);
    auto a = std::make_shared<MeshAttachment>(name);
    a->region = regionOf(name, j, w, &a->regionName);
    a->vertices = readPairs(j, "vertices", w, scale);
    const size_t count = a->vertices.size();
    if (count < 3) fail(child(w, "vertices"), "a mesh needs at least 3 vertices, got " + std::to_string(count));
    a->regionUVs = readPairs(j, "uvs", w, 1);
    if (a->regionUVs.size() != count) {
      fail(child(w, "uvs"), "expected one u, v pair per vertex: " + std::to_string(count * 2) + " numbers, got " +
                                std::to_string(a->regionUVs.size() * 2));
    }
    for (size_t i = 0; i < count; ++i) {
      const Vector2& uv = a->regionUVs[i];
      if (!(uv.x >= 0 && uv.x <= 1 && uv.y >= 0 && uv.y <= 1)) {
        fail(child(child(w, "uvs"), i * 2), "texture coordinates lie across the region, from 0 to 1");
      }
    }
    auto it = j.find("triangles");
    const std::string wt = child(w, "triangles");
    if (it == j.end()) fail(wt, "missing");
    anim_detail::expectArray(*it, wt);
    if (it->empty() || it->size() % 3 != 0) {
      fail(wt, "expected vertex index triples (at least one), got " + std::to_string(it->size()) + " indices");
    }
    a->triangles.reserve(it->size());
    for (size_t i = 0; i < it->size(); ++i) {
      const json& index = (*it)[i];
      if (!index.is_number_integer()) fail(child(wt, i), "expected a vertex index");
      // Unsigned first: a huge positive index must not wrap to a small one.
      const bool inRange = index.is_number_unsigned() ? index.get<uint64_t>() < count
                                                      : index.get<int64_t>() >= 0 && index.get<int64_t>() < static_cast<int64_t>(count);
      if (!inRange) {
        fail(child(wt, i), "vertex index " + index.dump() + " is out of range (0 to " + std::to_string(count - 1) + ")");
      }
      a->triangles.push_back(static_cast<int>(index.get<int64_t>()));
    }
    a->hullLength = anim_detail::intOr(j, "hull", static_cast<int>(count), w);
    if (a->hullLength < 3 || static_cast<size_t>(a->hullLength) > count) {
      fail(child(w, "hull"), "the outline counts 3 to " + std::to_string(count) + " vertices, got " +
                                 std::to_string(a->hullLength));
    }
    a->width = anim_detail::numberOr(j, "width", a->region->width, w) * scale;
    a->height = anim_detail::numberOr(j, "height", a->region->height, w) * scale;
    if (j.contains("color")) a->color = readColor(j.at("color"), child(w, "color"));
    a->updateUVs();
    return a;
  }

  void readAnimation(const std::string& name, const json& j, const std::string& where,
                     const std::map<std::string, SkeletonEvent, std::less<>>& eventDefaults) {
    anim_detail::expectObject(j, where);
    anim_detail::onlyKeys(j, {"duration", "bones", "slots", "events"}, where);
    auto clip = std::make_shared<SkeletonClip>(name);
    float end = 0;
    if (auto it = j.find("bones"); it != j.end()) {
      const std::string wb = child(where, "bones");
      anim_detail::expectObject(*it, wb);
      for (auto b = it->begin(); b != it->end(); ++b) {
        const std::string w = child(wb, b.key());
        SkeletonClip::BoneTimeline tl;
        tl.bone = out.FindBoneIndex(b.key());
        if (tl.bone < 0) fail(w, "no bone named '" + b.key() + "'");
        anim_detail::expectObject(*b, w);
        anim_detail::onlyKeys(*b, {"rotate", "translate", "scale"}, w);
        auto num = [](const json& k, const std::string& kw, size_t i) { return anim_detail::asNumber(k[i], child(kw, i)); };
        if (b->contains("rotate")) {
          tl.rotate = readKeys<SkeletonClip::Key1>(b->at("rotate"), child(w, "rotate"), 2, [&](const json& k, const std::string& kw) {
            return SkeletonClip::Key1{num(k, kw, 0), num(k, kw, 1)};
          }, end);
        }
        if (b->contains("translate")) {
          tl.translate = readKeys<SkeletonClip::Key2>(b->at("translate"), child(w, "translate"), 3, [&](const json& k, const std::string& kw) {
            return SkeletonClip::Key2{num(k, kw, 0), num(k, kw, 1) * scale, num(k, kw, 2) * scale};
          }, end);
        }
        if (b->contains("scale")) {
          tl.scale = readKeys<SkeletonClip::Key2>(b->at("scale"), child(w, "scale"), 3, [&](const json& k, const std::string& kw) {
            return SkeletonClip::Key2{num(k, kw, 0), num(k, kw, 1), num(k, kw, 2)};
          }, end);
        }
        clip->bones_.push_back(std::move(tl));
      }
    }
    if (auto it = j.find("slots"); it != j.end()) {
      const std::string wsl = child(where, "slots");
      anim_detail::expectObject(*it, wsl);
      for (auto s = it->begin(); s != it->end(); ++s) {
        const std::string w = child(wsl, s.key());
        SkeletonClip::SlotTimeline tl;
        tl.slot = out.FindSlotIndex(s.key());
        if (tl.slot < 0) fail(w, "no slot named '" + s.key() + "'");
        anim_detail::expectObject(*s, w);
        anim_detail::onlyKeys(*s, {"color", "attachment"}, w);
        if (s->contains("color")) {
          tl.color = readKeys<SkeletonClip::ColorKey>(s->at("color"), child(w, "color"), 5, [&](const json& k, const std::string& kw) {
            auto n = [&](size_t i) { return anim_detail::asNumber(k[i], child(kw, i)); };
            return SkeletonClip::ColorKey{n(0), Color(n(1), n(2), n(3), n(4))};
          }, end);
        }
        if (s->contains("attachment")) {
          const int slot = tl.slot;
          tl.attachment = readKeys<SkeletonClip::AttachmentKey>(s->at("attachment"), child(w, "attachment"), 2, [&](const json& k, const std::string& kw) {
            SkeletonClip::AttachmentKey key{anim_detail::asNumber(k[0], child(kw, 0)), ""};
            if (!k[1].is_null()) {
              if (!k[1].is_string()) fail(child(kw, 1), "expected an attachment name or null");
              key.name = k[1].get<std::string>();
              bool found = false;
              for (const auto& skin : out.skins_) found = found || skin->GetAttachment(slot, key.name);
              if (!found) fail(child(kw, 1), "no skin has an attachment '" + key.name + "' for this slot");
            }
            return key;
          }, end);
        }
        clip->slots_.push_back(std::move(tl));
      }
    }
    if (auto it = j.find("events"); it != j.end()) {
      const std::string we = child(where, "events");
      anim_detail::expectArray(*it, we);
      for (size_t i = 0; i < it->size(); ++i) {
        const json& e = (*it)[i];
        const std::string w = child(we, i);
        anim_detail::expectObject(e, w);
        anim_detail::onlyKeys(e, {"time", "name", "int", "float", "string"}, w);
        const std::string eventName = anim_detail::needString(e, "name", w);
        auto def = eventDefaults.find(eventName);
        if (def == eventDefaults.end()) fail(child(w, "name"), "no event named '" + eventName + "' in \"events\"");
        SkeletonEvent ev = def->second;
        ev.time = anim_detail::needNumber(e, "time", w);
        if (ev.time < 0) fail(child(w, "time"), "must not be negative");
        ev.intValue = anim_detail::intOr(e, "int", ev.intValue, w);
        ev.floatValue = anim_detail::numberOr(e, "float", ev.floatValue, w);
        ev.stringValue = anim_detail::stringOr(e, "string", ev.stringValue, w);
        end = std::max(end, ev.time);
        clip->events_.push_back(std::move(ev));
      }
      std::stable_sort(clip->events_.begin(), clip->events_.end(),
                       [](const SkeletonEvent& a, const SkeletonEvent& b) { return a.time < b.time; });
    }
    clip->duration_ = j.contains("duration") ? anim_detail::needNumber(j, "duration", where) : end;
    if (clip->duration_ < 0) fail(child(where, "duration"), "must not be negative");
    out.animations_.push_back(std::move(clip));
  }
};

namespace {

std::shared_ptr<SkeletonData> readNamed(const json& j, const std::string& name, std::string* error,
                                        std::shared_ptr<Texture2D> texture) {
  auto data = std::make_shared<SkeletonData>();
  try {
    SkeletonReader{*data}.read(j, std::move(texture));
  } catch (const anim_detail::FormatError& e) {
    if (error) *error = name + ": " + e.what();
    return nullptr;
  }
  return data;
}

}  // namespace

std::shared_ptr<SkeletonData> SkeletonData::fromJsonText(std::string_view text, std::string_view fileName,
                                                         std::string* error, std::shared_ptr<Texture2D> texture) {
  json j;
  try {
    j = json::parse(text);
  } catch (const json::exception& e) {
    if (error) *error = std::string(fileName) + ": not valid JSON (" + e.what() + ")";
    return nullptr;
  }
  return readNamed(j, std::string(fileName), error, std::move(texture));
}

std::shared_ptr<SkeletonData> SkeletonData::loadFile(const std::filesystem::path& file, std::string* error) {
  const std::string name = anim_detail::contentName(file);
  json j;
  try {
    j = anim_detail::readJsonFile(file, name);
  } catch (const anim_detail::FormatError& e) {
    if (error) *error = e.what();
    return nullptr;
  }
  return readNamed(j, name, error, nullptr);
}

// ---- skeleton ----

Skeleton::Skeleton(std::shared_ptr<SkeletonData> data) : Object(data->name()), data_(std::move(data)) {
  for (const BoneData& b : data_->bones()) {
    Bone* parent = b.parent >= 0 ? bones_[static_cast<size_t>(b.parent)].get() : nullptr;
    bones_.push_back(std::make_unique<Bone>(b, parent));
  }
  for (const SlotData& s : data_->slots()) {
    slots_.push_back(std::make_unique<Slot>(s, bones_[static_cast<size_t>(s.bone)].get()));
  }
  SetSlotsToSetupPose();
  UpdateWorldTransform();
}

Skeleton::~Skeleton() = default;

Bone* Skeleton::FindBone(std::string_view name) const {
  for (const auto& b : bones_) {
    if (b->name() == name) return b.get();
  }
  return nullptr;
}

Slot* Skeleton::FindSlot(std::string_view name) const {
  const int i = FindSlotIndex(name);
  return i < 0 ? nullptr : slots_[static_cast<size_t>(i)].get();
}

int Skeleton::FindSlotIndex(std::string_view name) const { return data_->FindSlotIndex(name); }

const std::shared_ptr<Attachment>& Skeleton::instanceOf(const std::shared_ptr<Attachment>& shared) const {
  auto it = own_.find(shared.get());
  return it == own_.end() ? shared : it->second.copy;
}

std::shared_ptr<Attachment> Skeleton::findAttachment(int slotIndex, std::string_view name) const {
  for (Skin* skin : {skin_, data_->defaultSkin()}) {
    if (!skin) continue;
    auto it = skin->attachments().find(std::pair<int, std::string>(slotIndex, std::string(name)));
    if (it != skin->attachments().end()) return instanceOf(it->second);
  }
  return nullptr;
}

Attachment* Skeleton::GetAttachment(int slotIndex, std::string_view name) const {
  return findAttachment(slotIndex, name).get();
}

bool Skeleton::ownsAttachment(const Attachment* attachment) const {
  for (const auto& [shared, own] : own_) {
    if (own.copy.get() == attachment) return true;
  }
  return false;
}

std::shared_ptr<Attachment> Skeleton::ownAttachment(const std::shared_ptr<Attachment>& attachment) {
  if (!attachment || ownsAttachment(attachment.get())) return attachment;
  if (auto it = own_.find(attachment.get()); it != own_.end()) return it->second.copy;
  std::shared_ptr<Attachment> copy = attachment->copy();
  own_[attachment.get()] = Own{attachment, copy};
  // Slots showing the shared one show the copy from now on.
  for (auto& slot : slots_) {
    if (slot->attachment() == attachment.get()) slot->setAttachment(copy);
  }
  return copy;
}

void Skeleton::SetSkin(Skin* skin) {
  if (skin == skin_) return;
  if (skin) {
    for (size_t i = 0; i < slots_.size(); ++i) {
      Slot& slot = *slots_[i];
      const int index = static_cast<int>(i);
      const std::string name = skin_ ? (slot.attachment() ? slot.attachment()->name() : std::string())
                                     : slot.data().attachment;
      if (name.empty()) continue;
      auto it = skin->attachments().find(std::pair<int, std::string>(index, name));
      if (it != skin->attachments().end()) slot.setAttachment(instanceOf(it->second));
    }
  }
  skin_ = skin;
}

bool Skeleton::SetSkin(std::string_view name) {
  Skin* skin = data_->FindSkin(name);
  if (!skin) return false;
  SetSkin(skin);
  return true;
}

bool Skeleton::SetAttachment(std::string_view slotName, std::string_view attachmentName) {
  const int index = FindSlotIndex(slotName);
  if (index < 0) {
    Log::error("Skeleton " + name() + ": no slot named '" + std::string(slotName) + "'");
    return false;
  }
  Slot& slot = *slots_[static_cast<size_t>(index)];
  if (attachmentName.empty()) {
    slot.setAttachment(nullptr);
    return true;
  }
  auto a = findAttachment(index, attachmentName);
  if (!a) {
    Log::error("Skeleton " + name() + ": slot '" + std::string(slotName) + "' has no attachment '" +
               std::string(attachmentName) + "'");
    return false;
  }
  slot.setAttachment(std::move(a));
  return true;
}

void Skeleton::SetToSetupPose() {
  SetBonesToSetupPose();
  SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
  for (auto& b : bones_) b->SetToSetupPose();
}

void Skeleton::SetSlotsToSetupPose() {
  for (size_t i = 0; i < slots_.size(); ++i) {
    Slot& slot = *slots_[i];
    slot.color = slot.data().color;
    slot.setAttachment(slot.data().attachment.empty() ? nullptr : findAttachment(static_cast<int>(i), slot.data().attachment));
  }
}

void Skeleton::UpdateWorldTransform() {
  for (auto& bone : bones_) {
    Bone& b = *bone;
    const float r = b.rotation * kDegToRad;
    const float la = std::cos(r) * b.scaleX, lb = -std::sin(r) * b.scaleY;
    const float lc = std::sin(r) * b.scaleX, ld = std::cos(r) * b.scaleY;
    if (const Bone* p = b.parent()) {
      b.worldX = p->a * b.x + p->b * b.y + p->worldX;
      b.worldY = p->c * b.x + p->d * b.y + p->worldY;
      b.a = p->a * la + p->b * lc;
      b.b = p->a * lb + p->b * ld;
      b.c = p->c * la + p->d * lc;
      b.d = p->c * lb + p->d * ld;
    } else {
      // The skeleton's own scale flips or scales the whole pose around its origin.
      b.worldX = b.x * scaleX + x;
      b.worldY = b.y * scaleY + y;
      b.a = la * scaleX;
      b.b = lb * scaleX;
      b.c = lc * scaleY;
      b.d = ld * scaleY;
    }
  }
}

// ---- animation state ----

float TrackEntry::animationTime() const {
  const double d = animation_->duration();
  if (d <= 0) return 0;
  if (loop_) return static_cast<float>(std::fmod(time_, d));
  return static_cast<float>(std::min(time_, d));
}

bool TrackEntry::IsComplete() const { return time_ >= animation_->duration(); }

SkeletonAnimationState::SkeletonAnimationState(std::shared_ptr<SkeletonData> data)
    : Object("AnimationState"), data_(std::move(data)) {}
SkeletonAnimationState::~SkeletonAnimationState() = default;

TrackEntry* SkeletonAnimationState::SetAnimation(int track, std::string_view name, bool loop) {
  if (track < 0 || track >= kMaxTracks) {
    Log::error("Skeleton " + data_->name() + ": track " + std::to_string(track) + " is out of range (0 to " +
               std::to_string(kMaxTracks - 1) + ")");
    return nullptr;
  }
  std::shared_ptr<SkeletonClip> clip;
  for (const auto& a : data_->animations()) {
    if (a->name() == name) clip = a;
  }
  if (!clip) {
    Log::error("Skeleton " + data_->name() + ": no animation named '" + std::string(name) + "'");
    return nullptr;
  }
  if (tracks_.size() <= static_cast<size_t>(track)) tracks_.resize(static_cast<size_t>(track) + 1);
  if (TrackEntry* old = tracks_[static_cast<size_t>(track)].get()) {
    for (int s : old->animation()->keyedSlots()) resetSlots_.push_back(s);
  }
  tracks_[static_cast<size_t>(track)] = std::make_unique<TrackEntry>(std::move(clip), track, loop);
  return tracks_[static_cast<size_t>(track)].get();
}

TrackEntry* SkeletonAnimationState::GetCurrent(int track) const {
  if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) return nullptr;
  return tracks_[static_cast<size_t>(track)].get();
}

void SkeletonAnimationState::ClearTrack(int track) {
  if (TrackEntry* e = GetCurrent(track)) {
    for (int s : e->animation()->keyedSlots()) resetSlots_.push_back(s);
    tracks_[static_cast<size_t>(track)].reset();
  }
}

void SkeletonAnimationState::ClearTracks() {
  for (size_t i = 0; i < tracks_.size(); ++i) ClearTrack(static_cast<int>(i));
}

void SkeletonAnimationState::Update(float delta) {
  if (!std::isfinite(delta)) return;
  for (auto& t : tracks_) {
    if (!t) continue;
    const double step = static_cast<double>(delta) * timeScale * t->timeScale;
    const double from = t->time_;
    double to = std::max(0.0, from + step);
    if (!std::isfinite(to)) to = from;
    const double duration = t->animation_->duration();
    if (step >= 0) {
      anim_detail::eventsInWindow(t->animation_->events(), duration, t->loop_, from, to, t->fresh_,
                                  [&](const SkeletonEvent& e) { pending_.push_back(Pending{Ref<TrackEntry>(t.get()), false, e}); });
      // Completion: every cycle end a loop passes, a one-shot's end once.
      if (duration > 0) {
        const double cycles = t->loop_ ? std::floor(to / duration) - std::floor(from / duration)
                                       : (from < duration && to >= duration ? 1 : 0);
        for (double c = 0; c < std::min(cycles, 1000.0); ++c) pending_.push_back(Pending{Ref<TrackEntry>(t.get()), true, {}});
      }
    }
    t->fresh_ = false;
    t->time_ = to;
  }
}

void SkeletonAnimationState::Apply(Skeleton& skeleton) {
  for (int s : resetSlots_) {
    if (s < 0 || static_cast<size_t>(s) >= skeleton.slots().size()) continue;
    Slot& slot = *skeleton.slots()[static_cast<size_t>(s)];
    slot.color = slot.data().color;
    slot.setAttachment(slot.data().attachment.empty() ? nullptr : skeleton.findAttachment(s, slot.data().attachment));
  }
  resetSlots_.clear();
  skeleton.SetBonesToSetupPose();
  for (auto& t : tracks_) {
    if (t) t->animation_->Apply(skeleton, t->animationTime());
  }
  // Handlers may set animations or clear tracks: take the list first (the lists trade buffers,
  // so that neither allocates in steady frames).
  ScratchVector<Pending> pending;
  pending->swap(pending_);
  Ref<SkeletonAnimationState> self(this);
  for (Pending& p : *pending) {
    if (!self) return;
    if (!p.entry) continue;
    if (p.complete) {
      if (onComplete) onComplete(p.entry.get());
    } else if (onEvent) {
      onEvent(p.entry.get(), p.event);
    }
  }
}

}  // namespace engine

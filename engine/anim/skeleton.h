#pragma once
// The 2D skeletal animation runtime: skeleton data read from a file, a posed skeleton (bones,
// slots, skin), and an animation state that plays one animation per track, without mixing.
//
// A skeleton file (`.skeleton`, JSON; lengths in the file's units, multiplied by "scale"):
//
//   {"name": "hero", "scale": 0.01,
//    "texture": "textures/hero.png",              page image (content path)
//    "regions": {"body": {"x": 0, "y": 0, "width": 64, "height": 128},   pixels, y from the top
//                "cape": {"x": 64, "y": 0, "width": 32, "height": 48, "rotate": true}},
//    "bones": [{"name": "root"},
//              {"name": "body", "parent": "root", "x": 0, "y": 10, "rotation": 0, "scaleX": 1, "scaleY": 1}],
//    "slots": [{"name": "body", "bone": "body", "attachment": "body", "color": [1, 1, 1, 1]},
//              {"name": "cape", "bone": "body", "attachment": "cape"}],
//    "skins": {"default": {"body": {"body": {"region": "body", "x": 0, "y": 64, "rotation": 0,
//                                            "width": 64, "height": 128, "scaleX": 1, "scaleY": 1,
//                                            "color": [1, 1, 1, 1]}},
//                          "cape": {"cape": {"type": "mesh", "region": "cape",
//                                            "vertices": [-16, 0, 16, 0, 16, 48, -16, 48],
//                                            "uvs": [0, 1, 1, 1, 1, 0, 0, 0],
//                                            "triangles": [0, 1, 2, 0, 2, 3], "hull": 4,
//                                            "width": 32, "height": 48, "color": [1, 1, 1, 1]}}},
//              "red": {...}},                   skin -> slot -> attachment name -> attachment
//    "events": {"hit": {"int": 0, "float": 0, "string": ""}},   defaults of named events
//    "animations": {"idle": {"duration": 1,     default: the last key or event time
//        "bones": {"body": {"rotate": [[0, 0], [0.5, 10]], "translate": [[0, 0, 0], [1, 5, 0]],
//                           "scale": [[0, 1, 1], [1, 2, 2]]}},
//        "slots": {"body": {"color": [[0, 1, 1, 1, 1], [1, 1, 0, 0, 1]], "attachment": [[0.5, "body2"], [0.8, null]]}},
//        "events": [{"time": 0.3, "name": "hit", "string": "x"}]}}}
//
// Every region lies on the file's one page. A region's width and height are the image's; with
// "rotate" it is stored on the page a quarter turn clockwise, covering height x width pixels
// from (x, y). Bones come parents first. Rotation is in degrees, counter-clockwise; a bone's
// world transform is its parent's applied to its local translation, rotation and scale.
// An attachment's region must exist and defaults to the attachment's name. Attachments are
// regions unless "type" is "mesh":
// - region: a quad of width x height (default the region's) placed by x, y, rotation and scale;
// - mesh (unweighted): "vertices" are x, y pairs in the slot bone's space, "uvs" one u, v pair
//   per vertex across the region (0..1, from its top left corner), "triangles" index triples into
//   the vertices (at least one); the optional "hull" counts the outline's vertices, which come
//   first (3 to all, default all); "width" and "height" (the image's size) default to the region's.
// Timelines interpolate linearly and hold their first and last keys outside them; rotate and
// translate add to the setup pose and scale multiplies it; colours are absolute; attachment keys
// switch at their times (null clears the slot), to region and mesh attachments alike.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/render/texture.h"

namespace engine {

class Bone;
class Material;
class Skeleton;

struct BoneData {
  std::string name;
  int parent = -1;
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct SlotData {
  std::string name;
  int bone = 0;
  std::string attachment;  // setup attachment; empty: none
  Color color = Color::white();
};

// A page of an atlas: the texture its regions are cut from, and the material that draws the
// attachments on it.
class AtlasPage : public Object {
 public:
  explicit AtlasPage(std::string name) : Object(std::move(name)) {}
  std::shared_ptr<Texture> texture;
  int width = 0, height = 0;
  TextureWrapMode uWrap = TextureWrapMode::Clamp, vWrap = TextureWrapMode::Clamp;
  // What the skeleton renderer draws this page's attachments with; none: they are not drawn.
  std::shared_ptr<Material> material;
};

// A window of a page: (u, v) are the texture coordinates of its top left corner, (u2, v2) of its
// bottom right (v up, as textures are stored bottom row first: v > v2). width x height is the
// image's size in pixels; a rotated image lies in the window a quarter turn clockwise (the window
// is height x width pixels). The original size is the image's before packing.
class AtlasRegion : public Object {
 public:
  explicit AtlasRegion(std::string name) : Object(std::move(name)) {}
  std::shared_ptr<AtlasPage> page;
  float x = 0, y = 0;  // pixels on the page, y from the top
  float u = 0, v = 1, u2 = 1, v2 = 0;
  float width = 0, height = 0, originalWidth = 0, originalHeight = 0;
  bool rotate = false;
  // The page coordinates of a point (s across, t down; 0..1) of the image.
  Vector2 pageUV(float s, float t) const;
};

// What a slot shows: drawn from its region. The skins of a skeleton's data hold them, shared by
// every skeleton made from that data (see Skeleton::ownAttachment).
class Attachment : public Object {
 public:
  explicit Attachment(std::string name) : Object(std::move(name)) {}
  // The region it was cut from in the file (the region object may be replaced since).
  std::string regionName;
  std::shared_ptr<AtlasRegion> region;
  Color color = Color::white();
  // A copy of the same kind with the same values (arrays copied, the region shared).
  virtual std::shared_ptr<Attachment> copy() const = 0;
  // Recomputes the texture coordinates from the region.
  virtual void updateUVs() = 0;
};

// A textured quad on a bone: its region's window of the page, placed in the bone's space.
class RegionAttachment : public Attachment {
 public:
  explicit RegionAttachment(std::string name) : Attachment(std::move(name)) {}
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
  // Texture coordinates of the corners, in the order of localCorners.
  Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // The four corners in the bone's space: bottom left, bottom right, top right, top left.
  void localCorners(Vector2 out[4]) const;
  std::shared_ptr<Attachment> copy() const override;
  void updateUVs() override;
};

// A textured triangle mesh on a bone (unweighted: its vertices are in the bone's space).
class MeshAttachment : public Attachment {
 public:
  explicit MeshAttachment(std::string name) : Attachment(std::move(name)) {}
  std::vector<Vector2> vertices;
  // Per vertex, its place across the region: 0..1 from the image's top left corner.
  std::vector<Vector2> regionUVs;
  // Per vertex, the page texture coordinates (by updateUVs).
  std::vector<Vector2> uvs;
  std::vector<int> triangles;
  int hullLength = 0;  // the outline: the first hullLength vertices
  float width = 0, height = 0;
  int vertexCount() const { return static_cast<int>(vertices.size()); }
  // The vertices placed by the bone's world transform.
  void computeWorldVertices(const Bone& bone, std::vector<Vector2>& out) const;
  std::shared_ptr<Attachment> copy() const override;
  // Maps regionUVs into the region's window of its page (turned when the region is rotated).
  void updateUVs() override;
};

class Skin : public Object {
 public:
  explicit Skin(std::string name) : Object(std::move(name)) {}
  // Null when this skin has nothing of that name for the slot.
  Attachment* GetAttachment(int slotIndex, std::string_view name) const;
  void SetAttachment(int slotIndex, std::string name, std::shared_ptr<Attachment> attachment);
  const std::map<std::pair<int, std::string>, std::shared_ptr<Attachment>, std::less<>>& attachments() const {
    return attachments_;
  }

 private:
  std::map<std::pair<int, std::string>, std::shared_ptr<Attachment>, std::less<>> attachments_;
};

struct SkeletonEvent {
  float time = 0;
  std::string name;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
};

// One animation of a skeleton.
class SkeletonClip : public Object {
 public:
  explicit SkeletonClip(std::string name) : Object(std::move(name)) {}
  float duration() const { return duration_; }
  const std::vector<SkeletonEvent>& events() const { return events_; }
  // Poses the skeleton at `time` (seconds into the clip): the bones and slots it keys.
  void Apply(Skeleton& skeleton, float time) const;
  // Slots whose colour or attachment this clip keys.
  std::vector<int> keyedSlots() const;

 private:
  friend struct SkeletonReader;
  struct Key1 { float time, v; };
  struct Key2 { float time, x, y; };
  struct ColorKey { float time; Color c; };
  struct AttachmentKey { float time; std::string name; };
  struct BoneTimeline {
    int bone = 0;
    std::vector<Key1> rotate;
    std::vector<Key2> translate, scale;
  };
  struct SlotTimeline {
    int slot = 0;
    std::vector<ColorKey> color;
    std::vector<AttachmentKey> attachment;
  };
  float duration_ = 0;
  std::vector<BoneTimeline> bones_;
  std::vector<SlotTimeline> slots_;
  std::vector<SkeletonEvent> events_;
};

class SkeletonData : public Object {
 public:
  SkeletonData();
  ~SkeletonData() override;

  const std::vector<BoneData>& bones() const { return bones_; }
  const std::vector<SlotData>& slots() const { return slots_; }
  const std::vector<std::shared_ptr<Skin>>& skins() const { return skins_; }
  const std::vector<std::shared_ptr<SkeletonClip>>& animations() const { return animations_; }
  Skin* defaultSkin() const { return FindSkin("default"); }
  const std::shared_ptr<Texture2D>& texture() const { return texture_; }
  // The file's one page (its texture and the "Sprites/Default" material showing it) and its regions.
  const std::vector<std::shared_ptr<AtlasPage>>& pages() const { return pages_; }
  const std::map<std::string, std::shared_ptr<AtlasRegion>, std::less<>>& regions() const { return regions_; }
  AtlasRegion* FindRegion(std::string_view name) const;

  int FindBoneIndex(std::string_view name) const;
  int FindSlotIndex(std::string_view name) const;
  Skin* FindSkin(std::string_view name) const;
  SkeletonClip* FindAnimation(std::string_view name) const;

  // `texture` null: the file's "texture" is loaded (and required). Null with `error` set on bad input.
  static std::shared_ptr<SkeletonData> fromJsonText(std::string_view text, std::string_view fileName,
                                                    std::string* error,
                                                    std::shared_ptr<Texture2D> texture = nullptr);
  static std::shared_ptr<SkeletonData> loadFile(const std::filesystem::path& file, std::string* error);

 private:
  friend struct SkeletonReader;
  std::vector<BoneData> bones_;
  std::vector<SlotData> slots_;
  std::vector<std::shared_ptr<Skin>> skins_;
  std::vector<std::shared_ptr<SkeletonClip>> animations_;
  std::shared_ptr<Texture2D> texture_;
  std::vector<std::shared_ptr<AtlasPage>> pages_;
  std::map<std::string, std::shared_ptr<AtlasRegion>, std::less<>> regions_;
};

class Bone : public Object {
 public:
  Bone(const BoneData& data, Bone* parent) : Object(data.name), data_(&data), parent_(parent) { SetToSetupPose(); }
  const BoneData& data() const { return *data_; }
  Bone* parent() const { return parent_; }
  void SetToSetupPose();

  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;  // local pose
  // World transform, set by Skeleton::UpdateWorldTransform: (worldX, worldY) + [a b; c d].
  float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;
  float worldRotationX() const;
  float worldScaleX() const;
  float worldScaleY() const;
  Vector2 LocalToWorld(Vector2 local) const;

 private:
  const BoneData* data_;
  Bone* parent_;
};

class Slot : public Object {
 public:
  Slot(const SlotData& data, Bone* bone) : Object(data.name), data_(&data), bone_(bone) { color = data.color; }
  const SlotData& data() const { return *data_; }
  Bone* bone() const { return bone_; }
  Attachment* attachment() const { return attachment_.get(); }
  const std::shared_ptr<Attachment>& sharedAttachment() const { return attachment_; }
  void setAttachment(std::shared_ptr<Attachment> a) { attachment_ = std::move(a); }
  Color color = Color::white();

 private:
  const SlotData* data_;
  Bone* bone_;
  std::shared_ptr<Attachment> attachment_;
};

class Skeleton : public Object {
 public:
  explicit Skeleton(std::shared_ptr<SkeletonData> data);
  ~Skeleton() override;

  const std::shared_ptr<SkeletonData>& data() const { return data_; }
  const std::vector<std::unique_ptr<Bone>>& bones() const { return bones_; }
  const std::vector<std::unique_ptr<Slot>>& slots() const { return slots_; }
  Bone* rootBone() const { return bones_.empty() ? nullptr : bones_.front().get(); }
  Bone* FindBone(std::string_view name) const;
  Slot* FindSlot(std::string_view name) const;
  int FindSlotIndex(std::string_view name) const;

  Skin* skin() const { return skin_; }
  // Switches skin: attached attachments are replaced by the new skin's ones of the same name;
  // from no skin, the setup attachments the new skin has are attached. Null: no skin.
  void SetSkin(Skin* skin);
  // False (nothing changes) when the data has no skin of that name.
  bool SetSkin(std::string_view name);
  // The skin's attachment, else the default skin's (this skeleton's own copy when it has one).
  Attachment* GetAttachment(int slotIndex, std::string_view name) const;
  std::shared_ptr<Attachment> findAttachment(int slotIndex, std::string_view name) const;
  // This skeleton's own copy of an attachment of its data, to change without changing the other
  // skeletons made from that data. From then on every lookup here that would give the shared one
  // (skin changes, attachment keys, setup pose) gives the copy. An attachment that is already
  // this skeleton's own comes back as it is; null gives null.
  std::shared_ptr<Attachment> ownAttachment(const std::shared_ptr<Attachment>& attachment);
  bool ownsAttachment(const Attachment* attachment) const;
  // Empty name: clears the slot. False (with an error logged) when the slot or attachment is unknown.
  bool SetAttachment(std::string_view slotName, std::string_view attachmentName);

  void SetToSetupPose();
  void SetBonesToSetupPose();
  void SetSlotsToSetupPose();
  void UpdateWorldTransform();

  Color color = Color::white();
  float x = 0, y = 0, scaleX = 1, scaleY = 1;

 private:
  std::shared_ptr<SkeletonData> data_;
  std::vector<std::unique_ptr<Bone>> bones_;
  std::vector<std::unique_ptr<Slot>> slots_;
  Skin* skin_ = nullptr;
  // Shared attachment -> this skeleton's copy. The key's owner is kept so that its address is
  // never reused while mapped.
  struct Own {
    std::shared_ptr<Attachment> shared, copy;
  };
  std::map<const Attachment*, Own> own_;
  const std::shared_ptr<Attachment>& instanceOf(const std::shared_ptr<Attachment>& shared) const;
};

class TrackEntry : public Object {
 public:
  TrackEntry(std::shared_ptr<SkeletonClip> animation, int track, bool loop)
      : Object(animation->name()), animation_(std::move(animation)), track_(track), loop_(loop) {}
  SkeletonClip* animation() const { return animation_.get(); }
  int trackIndex() const { return track_; }
  bool loop() const { return loop_; }
  void setLoop(bool loop) { loop_ = loop; }
  float trackTime() const { return static_cast<float>(time_); }
  void setTrackTime(float t) { time_ = t > 0 ? t : 0; }
  // The clip time shown: wrapped when looping, held at the end otherwise.
  float animationTime() const;
  float timeScale = 1;
  float mixDuration() const { return 0; }
  bool IsComplete() const;

 private:
  friend class SkeletonAnimationState;
  std::shared_ptr<SkeletonClip> animation_;
  int track_;
  bool loop_;
  double time_ = 0;
  bool fresh_ = true;
};

// Plays animations on tracks (the game uses track 0). A new animation replaces the old one at
// once: there is no mixing, and slots the old one keyed return to their setup pose. Update
// advances the tracks; Apply puts the bones in their setup pose, applies each track's animation
// at its time and then calls the handlers for the events and completions the updates since the
// last Apply passed (a loop completes every cycle, a one-shot once; events follow the rules of
// the animator's clips, an event at 0 firing on the first update).
class SkeletonAnimationState : public Object {
 public:
  static constexpr int kMaxTracks = 16;
  explicit SkeletonAnimationState(std::shared_ptr<SkeletonData> data);
  ~SkeletonAnimationState() override;

  // Null, with an error logged, for an unknown animation name or a track outside 0..kMaxTracks-1.
  TrackEntry* SetAnimation(int track, std::string_view name, bool loop);
  TrackEntry* GetCurrent(int track) const;
  void ClearTrack(int track);
  void ClearTracks();
  void Update(float delta);
  void Apply(Skeleton& skeleton);

  float timeScale = 1;
  // Kept for scripts that switch mixing off; blends never happen.
  float defaultMix = 0;
  std::function<void(TrackEntry*, const SkeletonEvent&)> onEvent;
  std::function<void(TrackEntry*)> onComplete;

 private:
  struct Pending {
    Ref<TrackEntry> entry;
    bool complete = false;
    SkeletonEvent event;
  };
  std::shared_ptr<SkeletonData> data_;
  std::vector<std::unique_ptr<TrackEntry>> tracks_;
  std::vector<Pending> pending_;
  std::vector<int> resetSlots_;  // keyed by replaced animations: back to setup at the next Apply
};

}  // namespace engine

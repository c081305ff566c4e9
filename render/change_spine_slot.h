#pragma once
// ChangeSpineSlot: puts a texture on the mesh attachment a slot shows, on the skeleton beside it
// (reached as SkinSwitchControl reaches it, through the SkinnedSkeleton on its object).
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/render/texture.h"
#include "render/post_process.h"

namespace orvel {

class SkinnedSkeleton;

class ChangeSpineSlot : public engine::Behaviour {
 public:
  // Sets `skin` (on a UI skeletal graphic: the skin it starts with). Then, when the slot exists,
  // shows a mesh attachment and `texture` is given, that mesh is drawn from the whole texture,
  // on a page of its own, with a new material ("Sprites/Mirror" when needMirror, else
  // "Sprites/Default") showing it; the new material is the result (null when nothing changed).
  // The mesh changed is this skeleton's own copy: other skeletons made from the same file keep
  // theirs.
  MaterialPtr ChangeSlotWithSpriteName(const std::string& skin, const std::string& slotname,
                                       std::shared_ptr<engine::Texture> texture, bool needMirror);

 private:
  SkinnedSkeleton* findSkeleton() const;
};

}  // namespace orvel

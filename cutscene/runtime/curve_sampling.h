#pragma once
// What the curve clips do with their members at run time, apart from the clip classes: filling
// a new member with flat curves, sampling with or without the end latch, and revert capture.
#include <cstddef>
#include <string>
#include <vector>

#include "cutscene/runtime/curve_clip_data.h"
#include "cutscene/runtime/revert.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_object.h"

namespace VOvuvevuz {

// Replaces the used curves of `member` by straight two-key lines from t0 to t1 at the
// component's current value. None members, and values that are not of the member's kind,
// leave the curves as they are.
void initializeFlatCurves(MemberClipCurveData& member, engine::Component* component, float t0, float t1);

// One actor: applies every member at `time` while firetime <= time <= firetime + duration.
// The first sample past the end applies the end value once and sets `bEnd`; a sample inside
// clears it. A member whose component the actor lacks stops the remaining members.
void sampleActorMembers(const std::vector<MemberClipCurveData>& members, engine::SceneObject* actor, float firetime,
                        float duration, bool& bEnd, float time);

// Several actors, one member: sets properties[i] on components[i] while the time is inside the
// clip (both ends included). Entries without a component or named "None" or "" are skipped.
void sampleSharedMember(const std::vector<MemberClipCurveData>& members,
                        const std::vector<engine::Ref<engine::Component>>& components,
                        const std::vector<std::string>& properties, float firetime, float duration, float time);

// Revert records of the members the actor has a component for.
std::vector<Helpers::RevertInfo> captureActorMembers(Helpers::IRevertable* owner,
                                                     const std::vector<MemberClipCurveData>& members,
                                                     engine::SceneObject* actor);
// Revert records of the driven properties of the first `actorCount` entries.
std::vector<Helpers::RevertInfo> captureSharedMember(Helpers::IRevertable* owner,
                                                     const std::vector<engine::Ref<engine::Component>>& components,
                                                     const std::vector<std::string>& properties,
                                                     std::size_t actorCount);

}  // namespace VOvuvevuz

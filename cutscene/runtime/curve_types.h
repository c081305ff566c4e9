#pragma once
// The curve clip pieces as scripts and content files see them.
namespace engine::meta {
class Registry;
}

namespace orvel {

// Registers VOvuvevuz.MemberClipCurveData. Its curves are engine.AnimationCurve records and its
// kind is VOvuvevuz.PropertyTypeInfo: register the anim and cutscene runtime modules too.
// Meant for Registry::addModule, which runs it once.
void registerCurveClipTypes(engine::meta::Registry& registry);

}  // namespace orvel

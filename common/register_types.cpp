/*
 * Publishes the C++ helpers, marker components and string builder to scripts by filling a
 * reflection registry. Each ClassBuilder ties a C++ type to a script-visible name and then adds
 * members by name, so the strings here are what scripts depend on, while the C++ identifiers can
 * change freely. Two local adapters stand in for helpers that take a predicate, since a script can
 * only pass a type name. These adapters look names up when they are called, in the registry
 * Registry::get() returns, so component types have to be registered there before a script asks for
 * them.
 */
#include "common/register_types.h"

#include "common/dutil.h"
#include "common/markers.h"
#include "common/my_extensions.h"
#include "engine/meta/builder.h"
#include "engine/render/material.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "net/register_types.h"

namespace orvel {

using engine::meta::arg;
using engine::meta::ClassBuilder;
using engine::meta::Value;
using X = MyExtensions;

namespace {
// Scripts name generic component types by their reflected name.
engine::Component* getComponentInParent(engine::SceneObject* go, const std::string& type, bool includeInactive,
                                        engine::Transform* root) {
  // The lookup runs on every call and uses the registry from Registry::get(), not the one handed
  // to registerCommonTypes. A type registered after this function was published is therefore still
  // found.
  const engine::meta::Class* cls = engine::meta::Registry::get().find(type);
  // An unknown type name gives the same null result as a search without a match, so a misspelled
  // name in a script raises no error here.
  if (!cls) return nullptr;
  // The class becomes a predicate. With type "DontFade", for example, cls is the class registered
  // below under that name, and each component offered to the lambda is tested with isInstance.
  return X::GetComponentInParent(
      go, [cls](const engine::Component& c) { return cls->isInstance(c); }, includeInactive, root);
}

// Same adaptation as getComponentInParent, but for a search that returns a list. An unknown type
// name yields an empty vector, which scripts cannot tell apart from having no matching children.
std::vector<engine::Component*> getComponentsInDirectChildren(engine::Transform* trans, const std::string& type) {
  const engine::meta::Class* cls = engine::meta::Registry::get().find(type);
  if (!cls) return {};
  return X::GetComponentsInDirectChildren(trans, [cls](const engine::Component& c) { return cls->isInstance(c); });
}
}  // namespace

// Fills the given registry in one pass. Apart from the DUtil builder, each builder is a temporary
// that lives for a single statement, so all members of a class have to be chained before its
// semicolon.
void registerCommonTypes(engine::meta::Registry& r) {
  // The two markers expose no fields or methods. What scripts get is the name, which is enough to
  // look the component up by type.
  ClassBuilder<DontFade, engine::Behaviour>(r, "DontFade").component();
  ClassBuilder<DontColor, engine::Behaviour>(r, "DontColor").component();
  // The value is reachable in two ways, as the field ToAlpha and through GetFadeToAlpha, so a
  // change to either has to keep both script names working.
  ClassBuilder<FadeToThisAlpha, engine::Behaviour>(r, "FadeToThisAlpha")
      .field("ToAlpha", &FadeToThisAlpha::ToAlpha)
      .method("GetFadeToAlpha", &FadeToThisAlpha::GetFadeToAlpha)
      .component();

  // Scripts see a dotted class name, while the C++ type just wraps the string member text. Append
  // returns nothing, so calls cannot be chained. Length is the byte count of that string, not a
  // count of characters: one character stored as three UTF-8 bytes adds 3. It is given a getter
  // only.
  ClassBuilder<StringBuilder>(r, "System.Text.StringBuilder")
      .constructor<>()
      .method("Append", [](StringBuilder& sb, const std::string& s) { sb.text += s; }, {arg("value")})
      .method("ToString", [](const StringBuilder& sb) { return sb.text; })
      .property("Length", [](const StringBuilder& sb) { return static_cast<int>(sb.text.size()); });

  // An empty Value serves as the default for the optional root and onComplete arguments, so
  // scripts may leave those out.
  const Value none;
  // Argument lists follow the order of the C++ parameters, as with go, type, includeInactive and
  // root in the adapter above. The static_casts pick one overload, because the bare address of an
  // overloaded function is ambiguous. SetAlpha and SetColor are each registered twice under one
  // name, for Material and for Graphic, so both entries must stay. AppendLineEx and Clear go
  // through lambdas because scripts hold the builder in a shared_ptr while the helpers take a raw
  // pointer; the shared_ptr argument keeps the object alive during the call.
  ClassBuilder<MyExtensions>(r, "MyExtensions")
      .staticMethod("FindInChild", &X::FindInChild, {arg("go"), arg("name")})
      .staticMethod("FindAllChildrenWithName", &X::FindAllChildrenWithName, {arg("go"), arg("name")})
      .staticMethod("FindFirstChildWithName", &X::FindFirstChildWithName, {arg("trans"), arg("name")})
      .staticMethod("GetComponentInParent", &getComponentInParent,
                    {arg("go"), arg("type"), arg("includeInactive", false), arg("root", none)})
      .staticMethod("GetComponentsInDirectChildren", &getComponentsInDirectChildren, {arg("trans"), arg("type")})
      .staticMethod("GetOrAddComponent",
                    static_cast<engine::Component* (*)(engine::SceneObject*, const std::string&)>(&X::GetOrAddComponent),
                    {arg("go"), arg("type")})
      .staticMethod("DestroyIfExist", static_cast<void (*)(engine::SceneObject*, const std::string&)>(&X::DestroyIfExist),
                    {arg("go"), arg("type")})
      .staticMethod("SetParent", &X::SetParent, {arg("go"), arg("par")})
      .staticMethod("AddChild", &X::AddChild, {arg("go"), arg("child")})
      .staticMethod("Identity", &X::Identity, {arg("trans")})
      .staticMethod("SetLayer", &X::SetLayer, {arg("go"), arg("layerName")})
      .staticMethod("SetUserData", &X::SetUserData, {arg("behaviour"), arg("key"), arg("obj")})
      .staticMethod("GetUserData", &X::GetUserData, {arg("behaviour"), arg("key")})
      .staticMethod("AppendLineEx",
                    [](const std::shared_ptr<StringBuilder>& sb, const std::string& str) { X::AppendLineEx(sb.get(), str); },
                    {arg("sb"), arg("str")})
      .staticMethod("Clear", [](const std::shared_ptr<StringBuilder>& sb) { X::Clear(sb.get()); }, {arg("sb")})
      .staticMethod("DDDDXXX", &X::DDDDXXX)
      .staticMethod("SetAction", &X::SetAction)
      .staticMethod("ChangeMaterial", &X::ChangeMaterial)
      .staticMethod("SetAlpha", static_cast<void (*)(engine::Material*, float)>(&X::SetAlpha),
                    {arg("material"), arg("alpha")})
      .staticMethod("SetAlpha", static_cast<void (*)(engine::Graphic*, float)>(&X::SetAlpha),
                    {arg("graphic"), arg("alpha")})
      .staticMethod("SetColor", static_cast<void (*)(engine::Material*, const engine::Color&)>(&X::SetColor),
                    {arg("material"), arg("color")})
      .staticMethod("SetColor", static_cast<void (*)(engine::Graphic*, const engine::Color&)>(&X::SetColor),
                    {arg("graphic"), arg("color")})
      .staticMethod("SetToAlpha", &X::SetToAlpha, {arg("go"), arg("alpha")})
      .staticMethod("SetChildAlpha", &X::SetChildAlpha, {arg("go"), arg("alpha")})
      .staticMethod("SetAllChildAlpha", &X::SetAllChildAlpha, {arg("go"), arg("alpha")})
      .staticMethod("SetToColor", &X::SetToColor, {arg("go"), arg("color")})
      .staticMethod("SetChildColor", &X::SetChildColor, {arg("go"), arg("color"), arg("str")})
      .staticMethod("FadeTo", &X::FadeTo, {arg("go"), arg("alpha"), arg("duration"), arg("onComplete", none)})
      .staticMethod("AllFadeTo", &X::AllFadeTo,
                    {arg("go"), arg("alpha"), arg("duration"), arg("isSetUpdate"), arg("onComplete", none)})
      .staticMethod("ColorTo", &X::ColorTo, {arg("go"), arg("color"), arg("duration"), arg("onComplete", none)})
      .staticMethod("AllColorTo", &X::AllColorTo, {arg("go"), arg("color"), arg("duration"), arg("onComplete", none)})
      .staticMethod("FadeIn", &X::FadeIn, {arg("go"), arg("duration"), arg("onComplete", none)})
      .staticMethod("FadeOut", &X::FadeOut, {arg("go"), arg("duration"), arg("onComplete", none)})
      .staticMethod("DOColor", &X::DOColor, {arg("skeletonGraphic"), arg("endValue"), arg("duration")})
      .staticMethod("DoMoveDelta", &X::DoMoveDelta, {arg("rect"), arg("delta"), arg("duration"), arg("snapping", false)})
      .staticMethod("DoMoveTo", &X::DoMoveTo, {arg("rect"), arg("to"), arg("duration"), arg("snapping", false)})
      .staticMethod("DoMoveDeltaX", &X::DoMoveDeltaX, {arg("rect"), arg("delta"), arg("duration"), arg("snapping", false)})
      .staticMethod("DoMoveDeltaY", &X::DoMoveDeltaY, {arg("rect"), arg("delta"), arg("duration"), arg("snapping", false)})
      .staticMethod("DoMoveToX", &X::DoMoveToX, {arg("rect"), arg("toX"), arg("duration"), arg("snapping", false)})
      .staticMethod("DoMoveToY", &X::DoMoveToY, {arg("rect"), arg("toY"), arg("duration"), arg("snapping", false)})
      .staticMethod("DoSizeDeltaX", &X::DoSizeDeltaX, {arg("rect"), arg("delta"), arg("duration"), arg("snapping", false)})
      .staticMethod("DoSizeDeltaY", &X::DoSizeDeltaY, {arg("rect"), arg("delta"), arg("duration"), arg("snapping", false)})
      .staticMethod("DoMoveOffsetMax", &X::DoMoveOffsetMax, {arg("rect"), arg("to"), arg("duration")})
      .staticMethod("DoMoveOffsetMin", &X::DoMoveOffsetMin, {arg("rect"), arg("to"), arg("duration")})
      .staticMethod("DoPath", &X::DoPath,
                    {arg("rect"), arg("waypoints"), arg("duration"), arg("pathType"), arg("mode")})
      .staticMethod("DoLocalPath", &X::DoLocalPath,
                    {arg("rect"), arg("waypoints"), arg("duration"), arg("pathType"), arg("mode")})
      .staticMethod("DoText", &X::DoText, {arg("text"), arg("content"), arg("duration"), arg("onComplete", none)})
      .staticMethod("SetSize", &X::SetSize, {arg("rect"), arg("newSize")})
      .staticMethod("setPivot", &X::setPivot, {arg("rect"), arg("pivot")})
      .staticMethod("setAnchorMin", &X::setAnchorMin, {arg("rect"), arg("anchor")})
      .staticMethod("setAnchorMax", &X::setAnchorMax, {arg("rect"), arg("anchor")})
      .staticMethod("SetPivotSmart", &X::SetPivotSmart,
                    {arg("rect"), arg("value"), arg("axis"), arg("smart"), arg("parentSpace")})
      .staticMethod("SetAnchorSmart", &X::SetAnchorSmart,
                    {arg("rect"), arg("value"), arg("axis"), arg("isMax"), arg("smart"), arg("enforceExactValue"),
                     arg("enforceMinNoLargerThanMax"), arg("moveTogether")});

  // This builder is a named variable because it is needed again after the chain, when more methods
  // are added to the same class.
  ClassBuilder<DUtil> dutil(r, "DUtil");
  // ObjIsNotNull is registered in two forms, one taking an object and one taking no arguments. The
  // casts choose between them, and the differing argument count separates the calls.
  dutil.staticMethod("createGameObjects", &DUtil::createGameObjects, {arg("path"), arg("bSceneUI"), arg("sceneRoot")})
      .staticMethod("Destroy", &DUtil::Destroy, {arg("obj")})
      .staticMethod("DestroyImmediate", &DUtil::DestroyImmediate, {arg("obj")})
      .staticMethod("ObjIsNotNull", static_cast<bool (*)(const engine::Object*)>(&DUtil::ObjIsNotNull), {arg("obj")})
      .staticMethod("ObjIsNotNull", static_cast<bool (*)()>(&DUtil::ObjIsNotNull))
      .staticMethod("ClearGameObject", &DUtil::ClearGameObject, {arg("go")});
  // Takes the builder itself, so the methods it adds belong to the DUtil class started above, not
  // to a second class.
  addDUtilDateMethods(dutil);
}

}  // namespace orvel

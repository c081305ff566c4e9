// The engine's own classes as scripts and content files see them.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/meta/builder.h"

namespace engine::meta {

namespace {

// A class by its full name ("engine.Transform") or, failing that, its short name ("Transform").
const Class* classNamed(std::string_view name) {
  // The full name is tried first, so an exact match wins even when another class has the same text
  // as its short name. Null means neither form matched. Nothing is logged here, so the caller
  // decides whether that is an error.
  const Registry& r = Registry::get();
  if (const Class* c = r.find(name)) return c;
  // Short names need not be unique across namespaces. When two classes share one, the first in the
  // order classes() yields them is taken, so content that must pick a particular class should give
  // the full name.
  for (const auto& c : r.classes()) {
    if (c->shortName() == name) return c.get();
  }
  return nullptr;
}

// The gate for the by-name component functions below. Both an unknown name and a registered class
// that is not a component end in null with the same logged error, so callers only test the pointer
// and do not log again.
const Class* componentClassNamed(std::string_view name) {
  const Class* cls = classNamed(name);
  if (!cls || !cls->isComponent()) {
    // The string_view is copied into a std::string because the + used to build the message works
    // on strings, not on views.
    Log::error("'" + std::string(name) + "' is not a registered component class");
    return nullptr;
  }
  return cls;
}

// Wraps a reflected class as the predicate the scene object's component search expects. The lambda
// keeps only the pointer, so the Class has to stay alive as long as the predicate is used. Whether
// a derived component matches is decided by isInstance.
SceneObject::ComponentTest testFor(const Class* cls) {
  return [cls](const Component& c) { return cls->isInstance(c); };
}

// An unresolvable type name yields null after componentClassNamed has logged it. For a known type
// the result is whatever the search returns, and this function logs nothing itself.
Component* getComponentNamed(const SceneObject& o, std::string_view type) {
  const Class* cls = componentClassNamed(type);
  return cls ? o.getComponent(testFor(cls)) : nullptr;
}

// An unresolvable name gives an empty list, so a script can loop over the result without a null
// test. The vector type is spelled out in the last operand because a bare {} is not allowed in a
// conditional expression.
std::vector<Component*> getComponentsNamed(const SceneObject& o, std::string_view type) {
  const Class* cls = componentClassNamed(type);
  return cls ? o.getComponents(testFor(cls)) : std::vector<Component*>{};
}

// Works in three steps: resolve the name, create a component from its Class, then hand it to the
// object. The object is not touched until creation has succeeded, so a failure leaves it as it
// was.
Component* addComponentNamed(SceneObject& o, std::string_view type) {
  const Class* cls = componentClassNamed(type);
  if (!cls) return nullptr;
  auto component = cls->createComponent();
  // Being a component class is not enough, since createComponent can still return nothing. This
  // case gets its own message because componentClassNamed has already accepted the name and logged
  // nothing.
  if (!component) {
    Log::error("AddComponent: " + cls->name() + " cannot be added");
    return nullptr;
  }
  // The new component is moved into the object, so the local is spent after this call. The script
  // receives the pointer that addComponent returns.
  return o.addComponent(std::move(component));
}

// Scripts pass a plain Object, while the engine's Instantiate is called with a more specific type,
// so the runtime type picks the call. A dynamic_cast of null is null, which lets a null original
// fall through both tests to the error below.
Object* instantiate(Object* original, Transform* parent, bool worldPositionStays) {
  if (auto* so = dynamic_cast<SceneObject*>(original)) return Instantiate(so, parent, worldPositionStays);
  if (auto* c = dynamic_cast<Component*>(original)) return Instantiate(c, parent, worldPositionStays);
  // The test on original comes before toString is called, so a null pointer is reported rather
  // than dereferenced. Both arms are std::string, which gives the conditional one common type.
  Log::error(original ? "Instantiate: " + original->toString() + " cannot be cloned"
                      : std::string("Instantiate: the object to clone is null"));
  return nullptr;
}

// Clones first and poses afterwards: the copy is made under parent with worldPositionStays false,
// then its position and rotation are replaced by the given ones. The clone is returned with its
// own type, so cloning a component gives back a component although its transform was moved.
Object* instantiateAt(Object* original, const Vector3& position, const engine::Quaternion& rotation,
                      Transform* parent) {
  Object* clone = instantiate(original, parent, false);
  // Stays null when the clone is null, since both casts then fail. The pose step is skipped in
  // that case and null is returned.
  Transform* t = nullptr;
  if (auto* so = dynamic_cast<SceneObject*>(clone)) t = so->transform();
  if (auto* c = dynamic_cast<Component*>(clone)) t = c->transform();
  if (t) t->SetPositionAndRotation(position, rotation);
  return clone;
}

void registerObject(Registry& r) {
  // Defaults are given through arg because a function pointer does not carry C++ default
  // arguments. Destroy(obj) therefore runs with t = 0. The two Instantiate entries share a name
  // and differ in their arguments: (original, parent) fits the first, while (original, position,
  // rotation) fits the second. Names in each list follow the parameter order of the bound
  // function.
  ClassBuilder<Object>(r, "engine.Object")
      .property("name", &Object::name, &Object::setName)
      .method("GetInstanceID", &Object::instanceId)
      .method("ToString", &Object::toString)
      .staticMethod("Destroy", &Object::Destroy, {arg("obj"), arg("t", 0.0f)})
      .staticMethod("DestroyImmediate", &Object::DestroyImmediate, {arg("obj")})
      .staticMethod("Instantiate", &instantiate,
                    {arg("original"), arg("parent", nullptr), arg("worldPositionStays", false)})
      .staticMethod("Instantiate", &instantiateAt,
                    {arg("original"), arg("position"), arg("rotation"), arg("parent", nullptr)});
}

// SendMessage / BroadcastMessage with no argument, an argument, or an argument and options.
template <class T, class B, class Target>
void addMessages(ClassBuilder<T, B>& b, Target target) {
  using Opt = SendMessageOptions;
  // The target callable maps self to the object that handles the message, which lets scene objects
  // and components share these six entries. Each lambda holds its own copy of it, because the
  // lambdas are stored in the registration and run long after this function has returned.
  b.method("SendMessage", [target](T& self, std::string_view name) { return target(self)->SendMessage(name); },
           {arg("methodName")})
      .method("SendMessage",
              [target](T& self, std::string_view name, const Value& value) {
                // The value is passed by address, and that address belongs to the caller's
                // argument, so it is good only for the duration of the call. A Null value is still
                // passed as an argument in this form.
                return target(self)->SendMessage(name, &value);
              },
              {arg("methodName"), arg("value")})
      .method("SendMessage",
              [target](T& self, std::string_view name, const Value& value, Opt options) {
                // A script must fill the value slot to reach options, so Null here means no
                // argument. SendMessage("Hit", null, DontRequireReceiver) passes nullptr for the
                // value, whereas SendMessage("Hit", null) passes a pointer to a Null value.
                return target(self)->SendMessage(name, value.kind() == Kind::Null ? nullptr : &value, options);
              },
              {arg("methodName"), arg("value"), arg("options")})
      .method("BroadcastMessage",
              [target](T& self, std::string_view name) { return target(self)->BroadcastMessage(name); },
              {arg("methodName")})
      .method("BroadcastMessage",
              [target](T& self, std::string_view name, const Value& value) {
                return target(self)->BroadcastMessage(name, &value);
              },
              {arg("methodName"), arg("value")})
      .method("BroadcastMessage",
              [target](T& self, std::string_view name, const Value& value, Opt options) {
                // Treats Null as no argument, just like the SendMessage form with options, so the
                // two families can be called the same way.
                return target(self)->BroadcastMessage(name, value.kind() == Kind::Null ? nullptr : &value, options);
              },
              {arg("methodName"), arg("value"), arg("options")});
}

void registerSceneObject(Registry& r) {
  // Registered ahead of the message methods, which take this enum as their options parameter. The
  // numbers are written out by hand, so a change to the C++ enum has to be repeated here.
  enumeration<SendMessageOptions>(r, "engine.SendMessageOptions",
                                  {{"RequireReceiver", 0}, {"DontRequireReceiver", 1}});
  // The builder is a named variable rather than a temporary because addMessages needs a reference
  // to it after the chain below. The second template argument names the base class, Object.
  ClassBuilder<SceneObject, Object> b(r, "engine.SceneObject");
  // Scripts create objects through SceneObject::Create, with a default name when none is given.
  // Properties bound with a getter alone, such as activeSelf, cannot be assigned, so activation
  // goes through SetActive. The component functions are free functions whose first parameter takes
  // the place of self, leaving the type name as the script's only argument.
  b.factory(&SceneObject::Create, {arg("name", "New Game Object")})
      .staticMethod("Find", &SceneObject::Find, {arg("name")})
      .staticMethod("FindWithTag", &SceneObject::FindWithTag, {arg("tag")})
      .staticMethod("FindGameObjectsWithTag", &SceneObject::FindGameObjectsWithTag, {arg("tag")})
      .method("SetActive", &SceneObject::SetActive, {arg("value")})
      .property("activeSelf", &SceneObject::activeSelf)
      .property("activeInHierarchy", &SceneObject::activeInHierarchy)
      .property("tag", &SceneObject::tag, &SceneObject::setTag)
      .property("layer", &SceneObject::layer, &SceneObject::setLayer)
      .property("transform", &SceneObject::transform)
      .property("scene", &SceneObject::scene)
      .method("CompareTag", &SceneObject::compareTag, {arg("tag")})
      .method("GetComponent", &getComponentNamed, {arg("type")})
      .method("GetComponents", &getComponentsNamed, {arg("type")})
      .method("AddComponent", &addComponentNamed, {arg("type")});
  // A scene object handles its own messages, so the target is simply its address.
  addMessages(b, [](SceneObject& o) { return &o; });
}

// Registers the base before the classes built on it: Component first, then Behaviour and
// Transform, which both name it as their base. The inner block only limits the life of the first
// builder.
void registerComponents(Registry& r) {
  {
    ClassBuilder<Component, Object> b(r, "engine.Component");
    // The tag and lookup members hold no data of their own and forward to the owning scene object.
    // With no owner, tag reads as an empty string, CompareTag is false and GetComponent is null.
    b.property("sceneObject", &Component::sceneObject)
        .property("transform", &Component::transform)
        .property("name", &Component::name, &Component::setName)
        .property(
            "tag", [](const Component& c) { return c.sceneObject() ? c.sceneObject()->tag() : std::string(); },
            [](Component& c, std::string tag) {
              // The tag belongs to the scene object, so assigning it through one component changes
              // what its sibling components report. Without an owner the assignment is dropped
              // silently.
              if (c.sceneObject()) c.sceneObject()->setTag(std::move(tag));
            })
        .method("CompareTag",
                [](const Component& c, std::string_view tag) { return c.sceneObject() && c.sceneObject()->compareTag(tag); },
                {arg("tag")})
        .method("GetComponent",
                [](const Component& c, std::string_view type) -> Component* {
                  // The owner is tested before the name is resolved, so a component without one
                  // returns null even for a misspelled type, and no error is logged.
                  return c.sceneObject() ? getComponentNamed(*c.sceneObject(), type) : nullptr;
                },
                {arg("type")});
    // Messages sent on a component are delivered by its scene object, so they are not limited to
    // the component they were called on.
    addMessages(b, [](Component& c) { return c.sceneObject(); });
  }

  // Only enabled can be written. isActiveAndEnabled has no setter.
  ClassBuilder<Behaviour, Component>(r, "engine.Behaviour")
      .property("enabled", &Behaviour::enabled, &Behaviour::setEnabled)
      .property("isActiveAndEnabled", &Behaviour::isActiveAndEnabled);

  using V3 = const Vector3&;
  // LookAt is overloaded in C++, so each static_cast names the exact signature whose address is
  // wanted; V3 keeps those casts short. SetParent(p) keeps the world pose because its default is
  // true, the opposite of Instantiate, where worldPositionStays defaults to false. Members such as
  // lossyScale, forward, up, right and root are bound without a setter and are read-only to
  // scripts.
  ClassBuilder<Transform, Component>(r, "engine.Transform")
      .property("localPosition", &Transform::localPosition, &Transform::setLocalPosition)
      .property("localRotation", &Transform::localRotation, &Transform::setLocalRotation)
      .property("localScale", &Transform::localScale, &Transform::setLocalScale)
      .property("position", &Transform::position, &Transform::setPosition)
      .property("rotation", &Transform::rotation, &Transform::setRotation)
      .property("eulerAngles", &Transform::eulerAngles, &Transform::setEulerAngles)
      .property("localEulerAngles", &Transform::localEulerAngles, &Transform::setLocalEulerAngles)
      .property("lossyScale", &Transform::lossyScale)
      .property("forward", &Transform::forward)
      .property("up", &Transform::up)
      .property("right", &Transform::right)
      // Assigning the parent keeps the world pose, like SetParent(parent).
      .property("parent", &Transform::parent, [](Transform& t, Transform* parent) { t.SetParent(parent, true); })
      .property("root", &Transform::root)
      .property("childCount", &Transform::childCount)
      .method("SetParent", &Transform::SetParent, {arg("parent"), arg("worldPositionStays", true)})
      .method("GetChild", &Transform::GetChild, {arg("index")})
      .method("Find", &Transform::Find, {arg("name")})
      .method("IsChildOf", &Transform::IsChildOf, {arg("parent")})
      .method("GetSiblingIndex", &Transform::GetSiblingIndex)
      .method("SetSiblingIndex", &Transform::SetSiblingIndex, {arg("index")})
      .method("SetAsFirstSibling", &Transform::SetAsFirstSibling)
      .method("SetAsLastSibling", &Transform::SetAsLastSibling)
      .method("DetachChildren", &Transform::DetachChildren)
      .method("LookAt", static_cast<void (Transform::*)(const Transform&, V3)>(&Transform::LookAt),
              {arg("target"), arg("worldUp", Vector3::up())})
      .method("LookAt", static_cast<void (Transform::*)(V3, V3)>(&Transform::LookAt),
              {arg("worldPosition"), arg("worldUp", Vector3::up())})
      .method("TransformPoint", &Transform::TransformPoint, {arg("position")})
      .method("InverseTransformPoint", &Transform::InverseTransformPoint, {arg("position")})
      .method("TransformDirection", &Transform::TransformDirection, {arg("direction")})
      .method("InverseTransformDirection", &Transform::InverseTransformDirection, {arg("direction")})
      .method("TransformVector", &Transform::TransformVector, {arg("vector")})
      .method("InverseTransformVector", &Transform::InverseTransformVector, {arg("vector")})
      .method("Translate", &Transform::Translate, {arg("translation"), arg("relativeToSelf", true)})
      .method("Rotate", &Transform::Rotate, {arg("eulers"), arg("relativeToSelf", true)})
      .method("SetPositionAndRotation", &Transform::SetPositionAndRotation, {arg("position"), arg("rotation")});
}

// ---- math values ----

template <class V>
void vectorCommon(ClassBuilder<V>& b) {
  // Compiles only for a V that has every member named here, so adding an entry means providing it
  // in Vector2, Vector3 and Vector4 alike. Operators are exposed as static methods with op_ names.
  // op_Multiply appears twice so that a scalar may stand on either side: both 2 * v and v * 2 end
  // up evaluating v * 2.
  b.property("magnitude", &V::magnitude)
      .property("sqrMagnitude", &V::sqrMagnitude)
      .property("normalized", &V::normalized)
      .method("Normalize", &V::Normalize)
      .method("ToString", &V::toString)
      .staticMethod("Dot", &V::Dot, {arg("lhs"), arg("rhs")})
      .staticMethod("Scale", &V::Scale, {arg("a"), arg("b")})
      .staticMethod("Min", &V::Min, {arg("lhs"), arg("rhs")})
      .staticMethod("Max", &V::Max, {arg("lhs"), arg("rhs")})
      .staticMethod("Lerp", &V::Lerp, {arg("a"), arg("b"), arg("t")})
      .staticMethod("LerpUnclamped", &V::LerpUnclamped, {arg("a"), arg("b"), arg("t")})
      .staticMethod("Distance", &V::Distance, {arg("a"), arg("b")})
      .staticMethod("MoveTowards", &V::MoveTowards, {arg("current"), arg("target"), arg("maxDistanceDelta")})
      .staticMethod("Project", &V::Project, {arg("vector"), arg("onNormal")})
      .staticMethod("op_Addition", [](const V& a, const V& b) { return a + b; })
      .staticMethod("op_Subtraction", [](const V& a, const V& b) { return a - b; })
      .staticMethod("op_UnaryNegation", [](const V& a) { return -a; })
      .staticMethod("op_Multiply", [](const V& a, float s) { return a * s; })
      .staticMethod("op_Multiply", [](float s, const V& a) { return a * s; })
      .staticMethod("op_Division", [](const V& a, float s) { return a / s; })
      .staticMethod("op_Equality", [](const V& a, const V& b) { return a == b; })
      .staticProperty("zero", &V::zero)
      .staticProperty("one", &V::one);
}

void registerMath(Registry& r) {
  {
    // Each vector type gets its own block so the name b can be reused. Omitted constructor
    // arguments become zero, so Vector2(3) is (3, 0).
    ClassBuilder<Vector2> b(r, "engine.Vector2");
    b.field("x", &Vector2::x)
        .field("y", &Vector2::y)
        .constructor<float, float>({arg("x", 0.0f), arg("y", 0.0f)})
        .staticProperty("up", &Vector2::up)
        .staticProperty("down", &Vector2::down)
        .staticProperty("left", &Vector2::left)
        .staticProperty("right", &Vector2::right)
        .staticMethod("Angle", &Vector2::Angle, {arg("from"), arg("to")})
        .staticMethod("SignedAngle", &Vector2::SignedAngle, {arg("from"), arg("to")})
        .staticMethod("ClampMagnitude", &Vector2::ClampMagnitude, {arg("vector"), arg("maxLength")})
        .staticMethod("Reflect", &Vector2::Reflect, {arg("inDirection"), arg("inNormal")});
    // The shared members are added through the same builder, so they join the type's own entries
    // above under one class.
    vectorCommon(b);
  }
  {
    ClassBuilder<Vector3> b(r, "engine.Vector3");
    // SignedAngle takes an axis here, unlike the Vector2 form, because a turn in space has a sign
    // only relative to a chosen direction.
    b.field("x", &Vector3::x)
        .field("y", &Vector3::y)
        .field("z", &Vector3::z)
        .constructor<float, float, float>({arg("x", 0.0f), arg("y", 0.0f), arg("z", 0.0f)})
        .staticProperty("up", &Vector3::up)
        .staticProperty("down", &Vector3::down)
        .staticProperty("left", &Vector3::left)
        .staticProperty("right", &Vector3::right)
        .staticProperty("forward", &Vector3::forward)
        .staticProperty("back", &Vector3::back)
        .staticMethod("Cross", &Vector3::Cross, {arg("lhs"), arg("rhs")})
        .staticMethod("Angle", &Vector3::Angle, {arg("from"), arg("to")})
        .staticMethod("SignedAngle", &Vector3::SignedAngle, {arg("from"), arg("to"), arg("axis")})
        .staticMethod("ClampMagnitude", &Vector3::ClampMagnitude, {arg("vector"), arg("maxLength")})
        .staticMethod("ProjectOnPlane", &Vector3::ProjectOnPlane, {arg("vector"), arg("planeNormal")})
        .staticMethod("Reflect", &Vector3::Reflect, {arg("inDirection"), arg("inNormal")});
    vectorCommon(b);
  }
  {
    // Vector4 adds only its four fields and a constructor to the common set; it offers no named
    // directions, angles or reflection.
    ClassBuilder<Vector4> b(r, "engine.Vector4");
    b.field("x", &Vector4::x)
        .field("y", &Vector4::y)
        .field("z", &Vector4::z)
        .field("w", &Vector4::w)
        .constructor<float, float, float, float>({arg("x", 0.0f), arg("y", 0.0f), arg("z", 0.0f), arg("w", 0.0f)});
    vectorCommon(b);
  }

  using Q = engine::Quaternion;
  // All four constructor arguments are required, unlike the vectors. Assigning eulerAngles
  // rebuilds the whole quaternion, so nothing of the old rotation survives. op_Multiply either
  // combines two rotations, where order matters, or applies a rotation to a vector, which must be
  // on the right. op_Equality goes through approximately, so it is a tolerant test, not an exact
  // comparison of components.
  ClassBuilder<Q>(r, "engine.Quaternion")
      .field("x", &Q::x)
      .field("y", &Q::y)
      .field("z", &Q::z)
      .field("w", &Q::w)
      .constructor<float, float, float, float>({arg("x"), arg("y"), arg("z"), arg("w")})
      .staticProperty("identity", &Q::identity)
      .property("eulerAngles", &Q::eulerAngles, [](Q& q, const Vector3& euler) { q = Q::Euler(euler); })
      .property("normalized", &Q::normalized)
      .method("Normalize", &Q::Normalize)
      .method("ToAngleAxis", &Q::ToAngleAxis, {arg("angle"), arg("axis")})
      .method("ToString", &Q::toString)
      .staticMethod("Euler", static_cast<Q (*)(float, float, float)>(&Q::Euler), {arg("x"), arg("y"), arg("z")})
      .staticMethod("Euler", static_cast<Q (*)(const Vector3&)>(&Q::Euler), {arg("euler")})
      .staticMethod("AngleAxis", &Q::AngleAxis, {arg("angle"), arg("axis")})
      .staticMethod("LookRotation", &Q::LookRotation, {arg("forward"), arg("upwards", Vector3::up())})
      .staticMethod("FromToRotation", &Q::FromToRotation, {arg("fromDirection"), arg("toDirection")})
      .staticMethod("Inverse", &Q::Inverse, {arg("rotation")})
      .staticMethod("Dot", &Q::Dot, {arg("a"), arg("b")})
      .staticMethod("Angle", &Q::Angle, {arg("a"), arg("b")})
      .staticMethod("Slerp", &Q::Slerp, {arg("a"), arg("b"), arg("t")})
      .staticMethod("SlerpUnclamped", &Q::SlerpUnclamped, {arg("a"), arg("b"), arg("t")})
      .staticMethod("Lerp", &Q::Lerp, {arg("a"), arg("b"), arg("t")})
      .staticMethod("LerpUnclamped", &Q::LerpUnclamped, {arg("a"), arg("b"), arg("t")})
      .staticMethod("RotateTowards", &Q::RotateTowards, {arg("from"), arg("to"), arg("maxDegreesDelta")})
      .staticMethod("op_Multiply", [](const Q& a, const Q& b) { return a * b; })
      .staticMethod("op_Multiply", [](const Q& q, const Vector3& v) { return q * v; })
      .staticMethod("op_Equality", [](const Q& a, const Q& b) { return approximately(a, b); });

  using C = engine::Color;
  // Only alpha may be omitted, so Color(1, 0, 0) is opaque red with a = 1. A scalar factor must
  // stand on the right, as there is no float-first op_Multiply like the vectors have. Both
  // spellings, gray and grey, are registered.
  ClassBuilder<C>(r, "engine.Color")
      .field("r", &C::r)
      .field("g", &C::g)
      .field("b", &C::b)
      .field("a", &C::a)
      .constructor<float, float, float, float>({arg("r"), arg("g"), arg("b"), arg("a", 1.0f)})
      .staticProperty("white", &C::white)
      .staticProperty("black", &C::black)
      .staticProperty("red", &C::red)
      .staticProperty("green", &C::green)
      .staticProperty("blue", &C::blue)
      .staticProperty("yellow", &C::yellow)
      .staticProperty("cyan", &C::cyan)
      .staticProperty("magenta", &C::magenta)
      .staticProperty("gray", &C::gray)
      .staticProperty("grey", &C::grey)
      .staticProperty("clear", &C::clear)
      .property("grayscale", &C::grayscale)
      .property("maxColorComponent", &C::maxColorComponent)
      .property("linear", &C::linear)
      .property("gamma", &C::gamma)
      .method("ToString", &C::toString)
      .staticMethod("Lerp", &C::Lerp, {arg("a"), arg("b"), arg("t")})
      .staticMethod("LerpUnclamped", &C::LerpUnclamped, {arg("a"), arg("b"), arg("t")})
      .staticMethod("HSVToRGB", &C::HSVToRGB, {arg("H"), arg("S"), arg("V")})
      .staticMethod("RGBToHSV", &C::RGBToHSV, {arg("rgbColor"), arg("H"), arg("S"), arg("V")})
      .staticMethod("op_Addition", [](const C& a, const C& b) { return a + b; })
      .staticMethod("op_Subtraction", [](const C& a, const C& b) { return a - b; })
      .staticMethod("op_Multiply", [](const C& a, const C& b) { return a * b; })
      .staticMethod("op_Multiply", [](const C& a, float s) { return a * s; })
      .staticMethod("op_Division", [](const C& a, float s) { return a / s; })
      .staticMethod("op_Equality", [](const C& a, const C& b) { return a == b; });
}

}  // namespace

// The order puts bases before derived classes: Object precedes SceneObject and Component.
// SendMessageOptions, registered with SceneObject, is likewise in place before Component's message
// methods use it, and the math types come first because later signatures take vectors and
// rotations. Not every reference points backwards, though: Instantiate and the scene object's
// transform property mention Transform before it is registered.
void registerCoreTypes(Registry& r) {
  registerMath(r);
  registerObject(r);
  registerSceneObject(r);
  registerComponents(r);
}

}  // namespace engine::meta

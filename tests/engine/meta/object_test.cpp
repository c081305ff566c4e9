// Reflection over engine objects: views into components, inheritance, the core classes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/meta/access.h"
#include "engine/meta/builder.h"

namespace {

namespace meta = engine::meta;
using engine::Behaviour;
using engine::Quaternion;
using engine::SceneObject;
using engine::Transform;
using engine::Vector3;
using meta::arg;
using meta::Kind;
using meta::Value;

class Inventory : public Behaviour {
 public:
  std::vector<std::string> keys;
  std::map<std::string, int> counts;
  // Returns the vector by value, so the reflected result has to own its elements instead of
  // viewing the component.
  std::vector<std::string> snapshot() const { return keys; }
};

// An interface that is not an engine object, placed first so that the Object part of a
// Soldier does not start at the Soldier's address.
struct IDamageable {
  virtual ~IDamageable() = default;
  int armor = 3;
  int damage(int amount) const { return amount - armor; }
};

class Unit : public Behaviour {
 public:
  int level = 1;
  int doubledLevel() const { return level * 2; }
};

// With two bases, the Soldier, its IDamageable part and its Object part are not all at one
// address. Reflection passes untyped pointers, so each member access has to adjust the pointer to
// the class that declared the member.
class Soldier : public IDamageable, public Unit {
 public:
  std::string rank = "private";
};

class Veteran : public Soldier {};  // not registered

// The second template argument names the reflected base, through which inherited members are
// found. The interface has none and is attached to Soldier with implements instead.
void registerObjectTypes(meta::Registry& r) {
  meta::ClassBuilder<Inventory, Behaviour>(r, "test.Inventory")
      .field("keys", &Inventory::keys)
      .field("counts", &Inventory::counts)
      .method("Snapshot", &Inventory::snapshot)
      .component();
  meta::ClassBuilder<IDamageable>(r, "test.IDamageable")
      .field("armor", &IDamageable::armor)
      .method("Damage", &IDamageable::damage, {arg("amount")});
  meta::ClassBuilder<Unit, Behaviour>(r, "test.Unit")
      .field("level", &Unit::level)
      .method("DoubledLevel", &Unit::doubledLevel)
      .component();
  meta::ClassBuilder<Soldier, Unit>(r, "test.Soldier").field("rank", &Soldier::rank).implements<IDamageable>().component();
}

class MetaObjects : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { meta::Registry::get().addModule("tests.objects", &registerObjectTypes); }

  static Value handle(engine::Object* o) { return Value(o); }
  // Takes the target by value, which is enough for object handles and views because a copy still
  // refers to the same object.
  static Value get(Value target, const char* name) {
    Value out;
    std::string error;
    EXPECT_TRUE(meta::getMember(target, name, out, &error)) << error;
    return out;
  }
  // The target is a copy here too. A write through a handle reaches the object, but a write to a
  // math value would change only the copy, so the math test calls setMember on its own variable.
  static void set(Value target, const char* name, const Value& v) {
    std::string error;
    EXPECT_TRUE(meta::setMember(target, name, v, &error)) << error;
  }
  static Value call(Value target, const char* name, std::vector<Value> args, std::vector<Value>* outs = nullptr) {
    Value result;
    std::string error;
    EXPECT_TRUE(meta::callMethod(target, name, args, result, outs, &error)) << name << ": " << error;
    return result;
  }

  // New for each test, so objects and tags from one test are not found in another.
  engine::World world;
};

TEST_F(MetaObjects, ListFieldIsAViewOfTheRealVector) {
  auto* inv = world.createObject("bag")->addComponent<Inventory>();
  inv->keys = {"a", "b"};
  Value keys = get(handle(inv), "keys");
  auto list = *keys.as<std::shared_ptr<meta::ListAccess>>();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->size(), 2u);
  EXPECT_EQ(list->elementTypeName(), "string");
  std::string error;
  ASSERT_TRUE(list->set(0, Value("z"), &error)) << error;
  // Index 2 equals the size, so this appends. Inserting accepts one position more than reading
  // does.
  ASSERT_TRUE(list->insert(2, Value("c"), &error)) << error;
  EXPECT_EQ(inv->keys, (std::vector<std::string>{"z", "b", "c"}));
  inv->keys.push_back("d");  // edits on the C++ side show through
  EXPECT_EQ(list->get(3), Value("d"));
  EXPECT_FALSE(list->set(0, Value(int32_t{1}), &error));
  EXPECT_EQ(error, "expected string, got number");
  // The list has four elements after the push_back, so 9 lies beyond even the append position. The
  // message reports the current size.
  EXPECT_FALSE(list->insert(9, Value("x"), &error));
  EXPECT_EQ(error, "index 9 out of range (size 4)");
  // Removes "b" from z, b, c, d and closes the gap.
  EXPECT_TRUE(list->removeAt(1));
  EXPECT_EQ(inv->keys, (std::vector<std::string>{"z", "c", "d"}));

  // Maps likewise.
  auto map = *get(handle(inv), "counts").as<std::shared_ptr<meta::MapAccess>>();
  ASSERT_TRUE(map->set(Value("gold"), Value(int32_t{4}), &error)) << error;
  EXPECT_EQ(inv->counts.at("gold"), 4);
  // Map errors carry the prefix "key:" so that a bad key can be told from a bad value.
  EXPECT_FALSE(map->set(Value(int32_t{1}), Value(int32_t{4}), &error));
  EXPECT_EQ(error, "key: expected string, got number");

  // A list returned by a method is a copy of its own.
  auto copy = *call(handle(inv), "Snapshot", {}).as<std::shared_ptr<meta::ListAccess>>();
  ASSERT_TRUE(copy->insert(0, Value("new"), &error));
  // The insert went into the returned copy, three elements plus one, and the component still has
  // its three.
  EXPECT_EQ(inv->keys.size(), 3u);
  EXPECT_EQ(copy->size(), 4u);

  // Assigning a list (even the view itself) replaces the contents.
  set(handle(inv), "keys", Value(meta::makeList({Value("x")})));
  EXPECT_EQ(inv->keys, std::vector<std::string>{"x"});
  set(handle(inv), "keys", keys);
  // Here the source is a view of the very vector being assigned. The elements have to be read
  // before the old contents are dropped, or the list would end up empty.
  EXPECT_EQ(inv->keys, std::vector<std::string>{"x"});

  engine::Object::DestroyImmediate(inv->sceneObject());
  EXPECT_FALSE(list->valid());
  EXPECT_FALSE(map->valid());
  // After the owner is gone, reads give an empty list or a null value, while writes fail with a
  // message. The view has to check its owner on each use, as the vector it pointed to no longer
  // exists.
  EXPECT_EQ(list->size(), 0u);
  EXPECT_EQ(list->get(0), Value());
  EXPECT_FALSE(list->insert(0, Value("late"), &error));
  EXPECT_EQ(error, "the list's owner was destroyed");
  // The copy owns its storage and is not tied to the component's lifetime.
  EXPECT_TRUE(copy->valid());
  EXPECT_EQ(copy->get(0), Value("new"));
}

TEST_F(MetaObjects, MembersOfBasesAndInterfacesWorkOnDerivedObjects) {
  auto* soldier = world.createObject("s")->addComponent<Soldier>();
  // The layout this test is about: the object part sits after the interface.
  ASSERT_NE(static_cast<void*>(static_cast<engine::Object*>(soldier)), static_cast<void*>(soldier));
  const meta::Registry& r = meta::Registry::get();
  const meta::Class* cls = r.classOf(*soldier);
  ASSERT_NE(cls, nullptr);
  EXPECT_EQ(cls->name(), "test.Soldier");
  EXPECT_EQ(meta::reflectedTypeName(*soldier), "test.Soldier");
  // Goes from the Object part back to the start of the full Soldier, which is a different address
  // in this layout.
  EXPECT_EQ(cls->fromObject(soldier), static_cast<void*>(soldier));
  for (const char* base : {"test.Unit", "engine.Behaviour", "engine.Component", "engine.Object", "test.IDamageable"}) {
    EXPECT_TRUE(cls->derivesFrom(r.find(base))) << base;
  }

  soldier->level = 7;
  soldier->armor = 2;
  EXPECT_EQ(get(handle(soldier), "level"), Value(int32_t{7}));
  EXPECT_EQ(get(handle(soldier), "rank"), Value("private"));
  EXPECT_EQ(call(handle(soldier), "DoubledLevel", {}), Value(int32_t{14}));
  EXPECT_EQ(get(handle(soldier), "armor"), Value(int32_t{2}));
  // 10 - 2 = 8. A pointer that was not adjusted to the IDamageable part would read something other
  // than armor here.
  EXPECT_EQ(call(handle(soldier), "Damage", {Value(int32_t{10})}), Value(int32_t{8}));
  set(handle(soldier), "armor", Value(int32_t{5}));
  EXPECT_EQ(soldier->armor, 5);
  set(handle(soldier), "enabled", Value(false));
  EXPECT_FALSE(soldier->enabled());
  // The name comes from engine.Object at the top of the chain, and a component answers with the
  // name of its scene object.
  EXPECT_EQ(get(handle(soldier), "name"), Value("s"));

  // The declaring class's view of the object, for callers that hold a member.
  const meta::Field* armor = cls->findField("armor");
  ASSERT_NE(armor, nullptr);
  // A lookup on Soldier returns the interface's own Field, so owner is the interface and not the
  // class that was searched.
  EXPECT_EQ(armor->owner, r.find("test.IDamageable"));
  // Anyone who uses a Field directly must first turn the object into the owner's view, which
  // selfFor does by returning the address of the IDamageable part.
  EXPECT_EQ(cls->selfFor(soldier, armor->owner), static_cast<void*>(static_cast<IDamageable*>(soldier)));

  // An unregistered subclass is seen as its nearest registered class.
  auto* veteran = world.createObject("v")->addComponent<Veteran>();
  EXPECT_EQ(r.classOf(*veteran), cls);
  veteran->level = 3;
  EXPECT_EQ(get(handle(veteran), "level"), Value(int32_t{3}));
  EXPECT_FALSE(cls->isInstance(*world.createObject("plain")));
}

TEST_F(MetaObjects, ObjectConversionsCheckTheClass) {
  SceneObject* o = world.createObject("o");
  Transform* t = nullptr;
  std::string error;
  EXPECT_FALSE(meta::Convert<Transform*>::from(handle(o), t, &error));
  EXPECT_EQ(error, "expected engine.Transform, got engine.SceneObject");
  EXPECT_TRUE(meta::Convert<Transform*>::from(handle(o->transform()), t, &error));
  EXPECT_EQ(t, o->transform());
  // Null is a valid value for a pointer, so it converts and clears t, which still pointed to a
  // transform.
  EXPECT_TRUE(meta::Convert<Transform*>::from(Value(), t, &error));
  EXPECT_EQ(t, nullptr);
  engine::Ref<Transform> ref;
  EXPECT_FALSE(meta::Convert<engine::Ref<Transform>>::from(Value("t"), ref, &error));
  EXPECT_EQ(error, "expected engine.Transform, got string");

  // Destroyed objects read as null, and engine objects taken by reference refuse null.
  Value dead = handle(world.createObject("dead")->transform());
  engine::Object::DestroyImmediate(static_cast<Transform*>(dead.object())->sceneObject());
  // The Value still names the destroyed transform, but converting it succeeds with null, so a
  // dangling pointer never reaches t.
  EXPECT_TRUE(meta::Convert<Transform*>::from(dead, t, &error));
  EXPECT_EQ(t, nullptr);
  Value result;
  Value transform = handle(o->transform());
  // LookAt takes a target or a point, and null fits neither, so overload resolution fails before
  // any call is made.
  EXPECT_FALSE(meta::callMethod(transform, "LookAt", std::vector<Value>{Value()}, result, nullptr, &error));
  EXPECT_EQ(error, "engine.Transform.LookAt: no overload takes (null)");
  EXPECT_FALSE(meta::getMember(dead, "position", result, &error));
  EXPECT_EQ(error, "cannot use 'position' of null");
}

TEST_F(MetaObjects, TransformThroughReflection) {
  const meta::Class* cls = meta::Registry::get().find("engine.Transform");
  ASSERT_NE(cls, nullptr);
  for (const char* name : {"localPosition", "localRotation", "localScale", "position", "rotation", "eulerAngles",
                           "localEulerAngles", "lossyScale", "parent", "childCount", "forward", "up", "right"}) {
    // Names that scripts use are checked one by one, so removing or renaming one in the
    // registration fails here and prints the name.
    EXPECT_NE(cls->findValueMember(name), nullptr) << name;
  }
  for (const char* name : {"SetParent", "GetChild", "Find", "GetSiblingIndex", "SetSiblingIndex", "SetAsFirstSibling",
                           "SetAsLastSibling", "LookAt", "TransformPoint", "InverseTransformPoint",
                           "TransformDirection", "Translate", "Rotate", "IsChildOf"}) {
    EXPECT_NE(cls->findMethods(name), nullptr) << name;
  }
  EXPECT_TRUE(cls->findValueMember("childCount")->readOnly);

  Transform* p = world.createObject("p")->transform();
  Transform* c = world.createObject("c")->transform();
  p->setPosition({10, 0, 0});
  c->setPosition({1, 2, 3});
  set(handle(c), "parent", handle(p));  // keeps the world pose
  EXPECT_EQ(c->parent(), p);
  EXPECT_TRUE(engine::approximately(c->position(), Vector3(1, 2, 3)));
  call(handle(c), "SetParent", {Value()});
  EXPECT_EQ(c->parent(), nullptr);
  call(handle(c), "SetParent", {handle(p)});  // worldPositionStays defaults to true
  EXPECT_TRUE(engine::approximately(c->position(), Vector3(1, 2, 3)));
  call(handle(c), "SetParent", {Value()});
  // Set while c has no parent, so local and world position are both (1, 2, 3) before the next
  // call.
  c->setLocalPosition({1, 2, 3});
  call(handle(c), "SetParent", {handle(p), Value(false)});
  // Passing false keeps the local position, which now counts from p at x = 10, giving 10 + 1 = 11.
  EXPECT_TRUE(engine::approximately(c->position(), Vector3(11, 2, 3)));
  EXPECT_EQ(get(handle(p), "childCount"), Value(int32_t{1}));
  EXPECT_EQ(call(handle(p), "GetChild", {Value(int32_t{0})}), handle(c));
  EXPECT_EQ(call(handle(c), "IsChildOf", {handle(p)}), Value(true));

  // LookAt picks its overload by the argument's type.
  Transform* target = world.createObject("target")->transform();
  target->setPosition({0, 0, 5});
  // Moved to the origin so that the direction to (0, 0, 5) is exactly the z axis, and the
  // direction to (5, 0, 0) is the x axis.
  p->setPosition({0, 0, 0});
  call(handle(p), "LookAt", {handle(target)});
  EXPECT_TRUE(engine::approximately(p->forward(), Vector3(0, 0, 1)));
  call(handle(p), "LookAt", {Value(Vector3(5, 0, 0))});
  EXPECT_TRUE(engine::approximately(p->forward(), Vector3(1, 0, 0)));

  set(handle(p), "localScale", Value(Vector3(2, 2, 2)));
  EXPECT_EQ(p->localScale(), Vector3(2, 2, 2));
  EXPECT_EQ(get(handle(p), "lossyScale"), Value(p->lossyScale()));
}

TEST_F(MetaObjects, SceneObjectAndObjectStatics) {
  const meta::Registry& r = meta::Registry::get();
  const meta::Class* so = r.find("engine.SceneObject");
  const meta::Class* object = r.find("engine.Object");
  ASSERT_TRUE(so && object);
  Value made;
  std::string error;
  ASSERT_TRUE(meta::construct(*so, std::vector<Value>{Value("spawned")}, made, &error)) << error;
  // The Value holds a plain Object pointer, so the cast also checks which class was really
  // created.
  auto* spawned = dynamic_cast<SceneObject*>(made.object());
  ASSERT_NE(spawned, nullptr);
  EXPECT_EQ(spawned->name(), "spawned");
  set(made, "tag", Value("Player"));
  EXPECT_EQ(call(made, "CompareTag", {Value("Player")}), Value(true));
  Value found;
  ASSERT_TRUE(meta::callStatic(*so, "FindWithTag", std::vector<Value>{Value("Player")}, found, nullptr, &error));
  EXPECT_EQ(found, made);
  EXPECT_EQ(get(made, "transform"), handle(spawned->transform()));
  // Going from object to transform and back gives an equal Value, since handles compare by the
  // object they refer to.
  EXPECT_EQ(get(handle(spawned->transform()), "sceneObject"), made);

  // Registered as test.Inventory but found here by its last part alone. The GetComponent call
  // below uses the full name and gets the same component.
  Value added = call(made, "AddComponent", {Value("Inventory")});
  ASSERT_NE(dynamic_cast<Inventory*>(added.object()), nullptr);
  EXPECT_EQ(call(made, "GetComponent", {Value("test.Inventory")}), added);

  Value none;
  ASSERT_TRUE(meta::callStatic(*object, "Destroy", std::vector<Value>{made}, none, nullptr, &error)) << error;
  EXPECT_TRUE(spawned->alive());  // deferred to the end of the frame
  // The step ends the frame and carries out the pending destruction. The handle made then reads as
  // null although nothing assigned to it.
  world.step(1 / 60.f);
  EXPECT_TRUE(made.isNull());
}

TEST_F(MetaObjects, MathValuesThroughReflection) {
  const meta::Registry& r = meta::Registry::get();
  Value v(Vector3(3, 4, 0));
  // The 3, 4, 5 triangle gives an exact length, so plain equality works.
  EXPECT_EQ(get(v, "magnitude"), Value(5.0f));
  Value out;
  std::string error;
  ASSERT_TRUE(meta::setMember(v, "z", Value(int32_t{12}), &error)) << error;  // edits the value in place
  EXPECT_EQ(v, Value(Vector3(3, 4, 12)));

  ASSERT_TRUE(meta::getStatic(*r.find("engine.Vector3"), "up", out, &error));
  EXPECT_EQ(out, Value(Vector3(0, 1, 0)));

  const meta::Class* quaternion = r.find("engine.Quaternion");
  // Feeds the next check: 90 degrees around y should come back as the same angle and axis.
  ASSERT_TRUE(meta::callStatic(*quaternion, "AngleAxis", std::vector<Value>{Value(90.0), Value(Vector3(0, 1, 0))}, out,
                               nullptr, &error))
      << error;
  std::vector<Value> outs;
  call(out, "ToAngleAxis", {}, &outs);  // two out parameters
  // ToAngleAxis takes no input arguments and delivers its results through outs in parameter order,
  // the angle first and then the axis.
  ASSERT_EQ(outs.size(), 2u);
  double angle = 0;
  ASSERT_TRUE(outs[0].toDouble(angle));
  // The angle has been through a quaternion in floating point, so it is compared with a tolerance.
  EXPECT_NEAR(angle, 90, 1e-3);
  EXPECT_TRUE(engine::approximately(*outs[1].as<Vector3>(), Vector3(0, 1, 0)));
  // Passes the angles as one vector and compares with the C++ call that takes three numbers.
  ASSERT_TRUE(meta::callStatic(*quaternion, "Euler", std::vector<Value>{Value(Vector3(0, 90, 0))}, out, nullptr, &error));
  EXPECT_TRUE(engine::approximately(*out.as<Quaternion>(), Quaternion::Euler(0, 90, 0)));
}

}  // namespace

#pragma once
// The registry of reflected classes. Every user — the Lua binding, content files, instantiate,
// send-message, revert records, curve clips — reads members from here.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/meta/value.h"

namespace engine {
class Component;
}

namespace engine::meta {

namespace lua {
struct ThunkData;
}

class Class;
class Enum;

// What a member's C++ type is, as far as conversion is concerned.
struct TypeDesc {
  Kind kind = Kind::Null;          // Null here means "no value" (void)
  const Class* cls = nullptr;      // Object and Instance kinds; null = any engine object
  const Enum* enumeration = nullptr;  // enums travel as Int
  std::shared_ptr<const TypeDesc> element;  // List element, Map value
  std::string name;                // "float", "string", "List<string>", "engine.Transform", ...
  std::shared_ptr<const TypeDesc> key;  // Map key (string or an integer type)
  bool any = false;                // a meta::Value: takes every kind
  // How well a value fits: 0 does not convert, 1 converts, 2 exact. Overload choice uses it.
  int (*match)(const Value& value) = nullptr;
  // The C++ type behind `cls` / `enumeration`: classes registered later are filled in then.
  std::optional<std::type_index> cppType;
};

struct Param {
  std::string name;
  TypeDesc type;
  bool out = false;                 // written by the call, returned after the result
  std::optional<Value> defaultValue;
};

// Reads and writes of members take `self`: a pointer to the object as the class that
// declares the member (Class::adjust converts), null for static members.
struct Field {
  std::string name;
  TypeDesc type;
  bool isStatic = false;
  bool readOnly = false;
  std::function<Value(void* self)> get;
  std::function<bool(void* self, const Value& value, std::string* error)> set;
  // Direct script thunks made at registration (lua::GetThunk / lua::SetThunk), with their data.
  void* luaGet = nullptr;
  void* luaSet = nullptr;
  std::shared_ptr<lua::ThunkData> luaGetData;
  std::shared_ptr<lua::ThunkData> luaSetData;
  const Class* owner = nullptr;  // the class that declares it: Class::adjust(self, owner)
};

// A property is a field with getter/setter functions; `set` is empty when read-only.
using Property = Field;

struct Method {
  std::string name;
  std::vector<Param> params;
  TypeDesc result;
  bool isStatic = false;
  // args holds one value per parameter (out ones included, their values ignored on input).
  // On success `result` holds the return value and `args` the out values.
  std::function<bool(void* self, std::span<Value> args, Value& result, std::string* error)> invoke;
  void* luaThunk = nullptr;  // a lua_CFunction made at registration, with its data
  std::shared_ptr<lua::ThunkData> luaData;
  size_t requiredCount() const;  // parameters without default that are not out
  const Class* owner = nullptr;  // the class that declares it
  size_t inCount() const;        // parameters that are not out
};

struct Constructor {
  std::vector<Param> params;
  // Engine objects come back as an ObjectValue (components cannot be constructed this way),
  // records as an InstanceValue.
  std::function<bool(std::span<Value> args, Value& result, std::string* error)> invoke;
};

class Enum {
 public:
  Enum(std::string name, std::vector<std::pair<std::string, int64_t>> values);
  const std::string& name() const { return name_; }
  const std::vector<std::pair<std::string, int64_t>>& values() const { return values_; }
  std::optional<int64_t> valueOf(std::string_view name) const;
  std::optional<std::string_view> nameOf(int64_t value) const;

 private:
  std::string name_;
  std::vector<std::pair<std::string, int64_t>> values_;
};

class Class {
 public:
  const std::string& name() const { return name_; }          // "orvel.OrvelEngine", "DTimer.TimerInfo"
  std::string_view shortName() const;                        // after the last '.'
  const Class* base() const { return base_; }
  std::type_index type() const { return type_; }
  bool isObject() const { return isObject_; }                // derives engine::Object
  bool isComponent() const { return createComponent_ != nullptr || isComponent_; }
  bool derivesFrom(const Class* other) const;                // true for itself

  // Components made by name (content files, AddComponent from scripts).
  std::unique_ptr<Component> createComponent() const;
  // Makes a plain record with its default constructor (null when it has none).
  InstanceValue createInstance() const;

  const std::vector<Field>& fields() const { return fields_; }
  const std::vector<Property>& properties() const { return properties_; }
  const std::vector<std::vector<Method>>& methodGroups() const { return methods_; }
  const std::vector<Constructor>& constructors() const { return constructors_; }
  const std::vector<const Enum*>& enums() const { return enums_; }

  // Lookup over this class and its bases, nearest first.
  const Field* findField(std::string_view name) const;
  const Property* findProperty(std::string_view name) const;
  // Field or property.
  const Field* findValueMember(std::string_view name) const;
  // All overloads of that name from the nearest class that declares it.
  const std::vector<Method>* findMethods(std::string_view name) const;

  // Pointer conversions for `self`: from an engine object of this class (or derived) to this class,
  // and from this class to the class that declares a member.
  void* fromObject(engine::Object* object) const;
  void* adjust(void* self, const Class* to) const;
  // True when `object`'s dynamic type is this class or derives from it.
  bool isInstance(const engine::Object& object) const;

  // How values of this class travel: Object for engine objects, Instance for records,
  // Vector3, Color, ... for the math types.
  Kind valueKind() const { return valueKind_; }
  // Further bases outside the main chain (interfaces a component implements), searched after it.
  const std::vector<const Class*>& interfaces() const { return interfaces_; }
  // `self` for a member declared on `owner` (this class when null), from an engine object.
  void* selfFor(engine::Object* object, const Class* owner = nullptr) const;
  // `self` as this class of what `value` holds (object, record or math value); null when it is
  // not of this class. Math values are edited in place inside `value`.
  void* selfOf(Value& value) const;

 private:
  friend class Registry;
  template <class T, class B>
  friend class ClassBuilder;
  std::string name_;
  const Class* base_ = nullptr;
  std::type_index type_ = typeid(void);
  bool isObject_ = false;
  bool isComponent_ = false;
  std::unique_ptr<Component> (*createComponent_)() = nullptr;
  std::function<InstanceValue()> createInstance_;
  std::function<void*(engine::Object*)> fromObject_;
  std::function<void*(void*)> toBase_;
  std::function<void*(Value&)> fromValue_;
  Kind valueKind_ = Kind::Instance;
  std::vector<const Class*> interfaces_;
  std::vector<std::function<void*(void*)>> toInterface_;
  std::vector<Field> fields_;
  std::vector<Property> properties_;
  std::vector<std::vector<Method>> methods_;
  std::vector<Constructor> constructors_;
  std::vector<const Enum*> enums_;
};

class Registry {
 public:
  Registry();
  ~Registry();
  Registry(const Registry&) = delete;
  Registry& operator=(const Registry&) = delete;

  // The process-wide registry; the engine's own classes are registered on first use.
  static Registry& get();

  const Class* find(std::string_view name) const;
  const Class* find(std::type_index type) const;
  template <class T>
  const Class* find() const { return find(std::type_index(typeid(T))); }
  // The most derived registered class of the object's dynamic type.
  const Class* classOf(const engine::Object& object) const;
  const Enum* findEnum(std::string_view name) const;

  const std::vector<std::unique_ptr<Class>>& classes() const { return classes_; }
  const std::vector<std::unique_ptr<Enum>>& enums() const { return enumList_; }

  // Libraries add their registration functions; each runs once, in the order added.
  void addModule(const char* name, void (*registerTypes)(Registry&));

  // Used by ClassBuilder.
  Class& addClass(std::string name, std::type_index type);
  const Enum& addEnum(std::string name, std::vector<std::pair<std::string, int64_t>> values,
                      std::type_index type);
  const Enum* findEnum(std::type_index type) const;
  // Fills type descriptions whose class or enum was registered after them (addModule does it).
  void resolveTypes();
  void resolveTypes(Class& cls);
  // Per-type pointers the builder keeps for fast conversions; cleared when this registry goes.
  void trackSlot(const Class** slot);
  void trackSlot(const Enum** slot);

 private:
  void resolve(TypeDesc& type) const;

  std::vector<std::unique_ptr<Class>> classes_;
  std::vector<std::unique_ptr<Enum>> enumList_;
  std::vector<std::string> modules_;
  std::map<std::string, Class*, std::less<>> byName_;
  std::unordered_map<std::type_index, Class*> byType_;
  std::map<std::string, const Enum*, std::less<>> enumByName_;
  std::unordered_map<std::type_index, const Enum*> enumByType_;
  mutable std::unordered_map<std::type_index, const Class*> classOfCache_;
  std::vector<const Class**> classSlots_;
  std::vector<const Enum**> enumSlots_;
};

// Registers the engine's own classes (objects, scene objects, components, transforms, math values).
void registerCoreTypes(Registry& registry);

// The registered name of the object's class ("engine.Transform"), empty when it has none; for
// Object::typeName. Gives empty while the engine's classes are being registered.
std::string reflectedTypeName(const engine::Object& object);

}  // namespace engine::meta

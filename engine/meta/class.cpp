/*
 * Keeps the reflected classes and enums by name and by C++ type and answers questions about them:
 * which class an object has, where a member is declared, and how to turn an object pointer into a
 * pointer to the declaring class. Registration fills the classes first, then a resolve pass ties
 * member types to classes that arrived later. Lookups walk the main base chain before the
 * interfaces, and pointer adjustment follows the same order, so a member found through an
 * interface is reached with a matching self. The global registry is built on first use, and two
 * file-level variables mark that moment.
 */
#include "engine/meta/class.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

#include "engine/core/component.h"
#include "engine/core/log.h"

namespace engine::meta {

namespace {
// Set once the global registry has registered the engine's classes.
const Registry* g_ready = nullptr;
bool g_registering = false;
}  // namespace

namespace detail {
// The global registry, made on first use, unless it is registering right now (texts made during
// registration must not re-enter it).
const Class* classOfIfReady(const engine::Object& object) {
  // While get() is still running its initialiser, calling it again on the same thread would
  // re-enter the static's initialisation, which is undefined behaviour in C++; callers get null
  // for that span instead.
  if (!g_ready && g_registering) return nullptr;
  return Registry::get().classOf(object);
}

std::string demangle(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle returns a malloc'ed buffer, hence free as the deleter. A non-zero status falls
  // back to the mangled name.
  std::unique_ptr<char, decltype(&std::free)> text(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   &std::free);
  return status == 0 && text ? std::string(text.get()) : std::string(type.name());
}
}  // namespace detail

// ---- members ----

size_t Method::requiredCount() const {
  // With parameters (a, b = 5, out c) this gives 1, while inCount gives 2 because it counts b as
  // well.
  return static_cast<size_t>(
      std::count_if(params.begin(), params.end(), [](const Param& p) { return !p.out && !p.defaultValue; }));
}

size_t Method::inCount() const {
  return static_cast<size_t>(std::count_if(params.begin(), params.end(), [](const Param& p) { return !p.out; }));
}

// ---- Enum ----

Enum::Enum(std::string name, std::vector<std::pair<std::string, int64_t>> values)
    : name_(std::move(name)), values_(std::move(values)) {}

std::optional<int64_t> Enum::valueOf(std::string_view name) const {
  for (const auto& [n, v] : values_) {
    if (n == name) return v;
  }
  return std::nullopt;
}

// When two names share a value, the first in the stored list is returned. The view points into
// this enum's own string, so it does not survive addEnum replacing the enum.
std::optional<std::string_view> Enum::nameOf(int64_t value) const {
  for (const auto& [n, v] : values_) {
    if (v == value) return std::string_view(n);
  }
  return std::nullopt;
}

// ---- Class ----

std::string_view Class::shortName() const {
  size_t dot = name_.rfind('.');
  return dot == std::string::npos ? std::string_view(name_) : std::string_view(name_).substr(dot + 1);
}

bool Class::derivesFrom(const Class* other) const {
  if (!other) return false;
  for (const Class* c = this; c; c = c->base_) {
    if (c == other) return true;
    for (const Class* i : c->interfaces_) {
      if (i->derivesFrom(other)) return true;
    }
  }
  return false;
}

std::unique_ptr<Component> Class::createComponent() const {
  return createComponent_ ? createComponent_() : nullptr;
}

InstanceValue Class::createInstance() const { return createInstance_ ? createInstance_() : InstanceValue{}; }

namespace {

// Nearest first: the main chain, then the interfaces of each class in it.
template <class Member>
const Member* findIn(const Class* start, std::string_view name, const std::vector<Member>& (Class::*list)() const) {
  for (const Class* c = start; c; c = c->base()) {
    for (const Member& m : (c->*list)()) {
      if (m.name == name) return &m;
    }
  }
  // Interfaces are tried only after the whole main chain failed, so a member of a distant base
  // hides one of the same name on this class's own interface.
  for (const Class* c = start; c; c = c->base()) {
    for (const Class* i : c->interfaces()) {
      if (const Member* m = findIn(i, name, list)) return m;
    }
  }
  return nullptr;
}

}  // namespace

const Field* Class::findField(std::string_view name) const { return findIn(this, name, &Class::fields); }

const Property* Class::findProperty(std::string_view name) const { return findIn(this, name, &Class::properties); }

const Field* Class::findValueMember(std::string_view name) const {
  // Fields and properties are checked class by class, so a property on the derived class hides a
  // base field of that name. Calling findField and then findProperty would pick the base field.
  for (const Class* c = this; c; c = c->base_) {
    for (const Field& f : c->fields_) {
      if (f.name == name) return &f;
    }
    for (const Property& p : c->properties_) {
      if (p.name == name) return &p;
    }
  }
  for (const Class* c = this; c; c = c->base_) {
    for (const Class* i : c->interfaces_) {
      if (const Field* f = i->findValueMember(name)) return f;
    }
  }
  return nullptr;
}

const std::vector<Method>* Class::findMethods(std::string_view name) const {
  for (const Class* c = this; c; c = c->base_) {
    for (const auto& group : c->methods_) {
      // The front method stands for its group, since overloads share a name; base overloads are
      // not merged in. Empty groups are skipped because front() needs an element.
      if (!group.empty() && group.front().name == name) return &group;
    }
  }
  for (const Class* c = this; c; c = c->base_) {
    for (const Class* i : c->interfaces_) {
      if (const auto* group = i->findMethods(name)) return group;
    }
  }
  return nullptr;
}

void* Class::fromObject(engine::Object* object) const {
  if (!object || !fromObject_) return nullptr;
  return fromObject_(object);
}

void* Class::adjust(void* self, const Class* to) const {
  if (!self || !to) return nullptr;
  void* p = self;
  // Base subobjects can sit at another address, so p is converted step by step and points to c at
  // the top of each turn. Without a converter the walk stops, as p could not follow c.
  for (const Class* c = this; c; c = c->base_) {
    if (c == to) return p;
    if (!c->base_ || !c->toBase_) break;
    p = c->toBase_(p);
  }
  // Not on the main chain: through an interface of this class or of one of its bases.
  p = self;
  for (const Class* c = this; c; c = c->base_) {
    for (size_t i = 0; i < c->interfaces_.size(); ++i) {
      // toInterface_ runs parallel to interfaces_: entry i converts a pointer to c into one to
      // interface i. Null means `to` was not reached there and the next interface is tried.
      if (void* r = c->interfaces_[i]->adjust(c->toInterface_[i](p), to)) return r;
    }
    if (!c->base_ || !c->toBase_) break;
    p = c->toBase_(p);
  }
  return nullptr;
}

bool Class::isInstance(const engine::Object& object) const {
  return fromObject(const_cast<engine::Object*>(&object)) != nullptr;
}

void* Class::selfFor(engine::Object* object, const Class* owner) const {
  void* self = fromObject(object);
  return owner && owner != this ? adjust(self, owner) : self;
}

void* Class::selfOf(Value& value) const { return fromValue_ ? fromValue_(value) : nullptr; }

// ---- Registry ----

Registry::Registry() = default;

Registry::~Registry() {
  auto mine = [this](const void* p) {
    for (const auto& c : classes_) {
      if (c.get() == p) return true;
    }
    for (const auto& e : enumList_) {
      if (e.get() == p) return true;
    }
    return false;
  };
  for (const Class** slot : classSlots_) {
    // Slots are shared by C++ type, so another registry may have written its own class there
    // since; such a pointer is left in place.
    if (mine(*slot)) *slot = nullptr;
  }
  for (const Enum** slot : enumSlots_) {
    if (mine(*slot)) *slot = nullptr;
  }
  if (g_ready == this) g_ready = nullptr;
}

Registry& Registry::get() {
  // Never destroyed: objects that die during static teardown may still look up their class.
  static Registry* registry = [] {
    auto* r = new Registry;
    g_registering = true;
    r->addModule("engine", &registerCoreTypes);
    g_registering = false;
    g_ready = r;
    return r;
  }();
  return *registry;
}

std::string reflectedTypeName(const engine::Object& object) {
  const Class* cls = detail::classOfIfReady(object);
  return cls ? cls->name() : std::string();
}

const Class* Registry::find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

const Class* Registry::find(std::type_index type) const {
  auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

const Class* Registry::classOf(const engine::Object& object) const {
  std::type_index type(typeid(object));
  if (auto it = byType_.find(type); it != byType_.end()) return it->second;
  if (auto it = classOfCache_.find(type); it != classOfCache_.end()) return it->second;
  // An unregistered subclass: the deepest registered engine-object class it is an instance of.
  const Class* best = nullptr;
  // Depth counts bases, so a root class has depth 0 and still beats -1. If classes at depths 0, 1
  // and 2 match, the one at 2 wins; on a tie the earlier registration stays.
  int bestDepth = -1;
  for (const auto& c : classes_) {
    if (!c->isObject() || !c->isInstance(object)) continue;
    int depth = 0;
    for (const Class* b = c->base(); b; b = b->base()) ++depth;
    if (depth > bestDepth) {
      best = c.get();
      bestDepth = depth;
    }
  }
  // Null is cached as well, so a type without a registered class is searched for once. addClass
  // clears the cache, since a new class may be a closer match.
  classOfCache_.emplace(type, best);
  return best;
}

const Enum* Registry::findEnum(std::string_view name) const {
  auto it = enumByName_.find(name);
  return it == enumByName_.end() ? nullptr : it->second;
}

const Enum* Registry::findEnum(std::type_index type) const {
  auto it = enumByType_.find(type);
  return it == enumByType_.end() ? nullptr : it->second;
}

void Registry::addModule(const char* name, void (*registerTypes)(Registry&)) {
  if (std::find(modules_.begin(), modules_.end(), name) != modules_.end()) return;
  // Noted before registering, so a nested addModule with this name returns at once. The resolve
  // pass covers classes of earlier modules too, whose member types may come from this one.
  modules_.emplace_back(name);
  registerTypes(*this);
  resolveTypes();
}

Class& Registry::addClass(std::string name, std::type_index type) {
  classOfCache_.clear();
  if (auto it = byName_.find(name); it != byName_.end()) {
    // Registered again: the later registration replaces the members, the Class object stays.
    Log::error("meta: class " + name + " registered twice");
    Class* cls = it->second;
    // Another class may have been registered for this C++ type meanwhile, so the entry goes only
    // when it is still this one.
    if (byType_[cls->type_] == cls) byType_.erase(cls->type_);
    *cls = Class();
    cls->name_ = std::move(name);
    cls->type_ = type;
    byType_[type] = cls;
    return *cls;
  }
  auto cls = std::make_unique<Class>();
  cls->name_ = std::move(name);
  cls->type_ = type;
  Class* raw = cls.get();
  classes_.push_back(std::move(cls));
  byName_[raw->name_] = raw;
  byType_[type] = raw;
  // Enums registered before their class ("Outer.Inner") join it now.
  for (const auto& e : enumList_) {
    std::string_view n = e->name();
    size_t dot = n.rfind('.');
    if (dot != std::string_view::npos && n.substr(0, dot) == raw->name_) raw->enums_.push_back(e.get());
  }
  return *raw;
}

const Enum& Registry::addEnum(std::string name, std::vector<std::pair<std::string, int64_t>> values,
                              std::type_index type) {
  if (auto it = enumByName_.find(name); it != enumByName_.end()) {
    Log::error("meta: enum " + name + " registered twice");
    Enum* e = const_cast<Enum*>(it->second);
    *e = Enum(std::move(name), std::move(values));
    enumByType_[type] = e;
    return *e;
  }
  auto e = std::make_unique<Enum>(std::move(name), std::move(values));
  const Enum* raw = e.get();
  enumList_.push_back(std::move(e));
  enumByName_[raw->name()] = raw;
  enumByType_[type] = raw;
  std::string_view n = raw->name();
  // The other half of the join in addClass: here the class came first. "engine.Outer.Inner" is cut
  // at the last dot and looks for "engine.Outer".
  if (size_t dot = n.rfind('.'); dot != std::string_view::npos) {
    if (auto it = byName_.find(n.substr(0, dot)); it != byName_.end()) it->second->enums_.push_back(raw);
  }
  return *raw;
}

// The slot's address is kept and written through in ~Registry, so the pointer must outlive the
// registry.
void Registry::trackSlot(const Class** slot) { classSlots_.push_back(slot); }
void Registry::trackSlot(const Enum** slot) { enumSlots_.push_back(slot); }

void Registry::resolve(TypeDesc& type) const {
  // Descriptions are made by the builder and shared only between copies of one member.
  if (type.element) resolve(const_cast<TypeDesc&>(*type.element));
  if (type.key) resolve(const_cast<TypeDesc&>(*type.key));
  if (type.cppType) {
    if ((type.kind == Kind::Object || type.kind == Kind::Instance) && !type.cls) {
      if (const Class* c = find(*type.cppType)) {
        type.cls = c;
        type.name = c->name();
      }
    } else if ((type.kind == Kind::Int || type.kind == Kind::Int64) && !type.enumeration) {
      if (const Enum* e = findEnum(*type.cppType)) {
        type.enumeration = e;
        type.name = e->name();
      }
    }
  }
  // Container names are rebuilt after their parts were resolved above: once the element is named
  // "engine.Transform", the list becomes "List<engine.Transform>". Doing this first would keep the
  // element's old name.
  if (type.kind == Kind::List && type.element) type.name = "List<" + type.element->name + ">";
  if (type.kind == Kind::Map && type.element && type.key) {
    type.name = "Map<" + type.key->name + ", " + type.element->name + ">";
  }
}

void Registry::resolveTypes(Class& cls) {
  for (Field& f : cls.fields_) resolve(f.type);
  for (Property& p : cls.properties_) resolve(p.type);
  for (auto& group : cls.methods_) {
    for (Method& m : group) {
      resolve(m.result);
      for (Param& p : m.params) resolve(p.type);
    }
  }
  for (Constructor& c : cls.constructors_) {
    for (Param& p : c.params) resolve(p.type);
  }
}

void Registry::resolveTypes() {
  for (auto& c : classes_) resolveTypes(*c);
}

}  // namespace engine::meta

/*
 * Turns C++ member pointers, functions and constructors into type-erased closures stored in a
 * registry Class, which can then be read, written and called with Values. A ClassBuilder opens the
 * class entry in its constructor, adds members through chained calls, and has their types resolved
 * in its destructor. A call through a stored closure converts arguments into ParamSlots, runs the
 * C++ function, converts the result, then writes out parameters back into the argument array.
 * Bases and interfaces are looked up as the builder meets them, so they must be registered before
 * the classes that name them.
 */
#pragma once
// Registration of C++ classes with the reflection registry:
//
//   meta::ClassBuilder<Transform, Component>(r, "engine.Transform")
//       .property("localPosition", &Transform::localPosition, &Transform::setLocalPosition)
//       .property("childCount", &Transform::childCount)                      // read-only
//       .method("SetParent", &Transform::SetParent, {meta::arg("parent"), meta::arg("worldPositionStays", true)})
//       .field("m_lua_id", &OrvelBehaviour::m_lua_id)
//       .staticMethod("Find", &SceneObject::Find)
//       .component();
//   meta::enumeration<CampEnum>(r, "CutSceneData.CutSceneCamp", {{"Friend", 0}, {"Enemy", 1}});
//
// Methods may be member functions (const or not) or free functions and lambdas whose first
// parameter is T& / T* (extension methods). Non-const lvalue reference parameters are out
// parameters. Several .method calls with one name add overloads.
//
// Binding layers that generate per-member code (script thunks) wrap these calls: every call
// keeps the native pointer's type as a template parameter and leaves the member it added in
// lastField() / lastProperty() / lastMethod(), e.g.
//   template <class F> MyBuilder& method(std::string n, F fn, std::vector<ArgSpec> a = {}) {
//     ClassBuilder<T, B>::method(n, fn, std::move(a)); lastMethod().luaThunk = makeThunk<T>(fn); return *this; }
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/meta/class.h"
#include "engine/meta/convert.h"
#include "engine/meta/lua_thunk.h"

namespace engine::meta {

// A parameter's name and, optionally, its default.
struct ArgSpec {
  std::string name;
  // Empty means the parameter has no default. An engaged optional is a default even when the Value
  // inside it is itself empty, so the two cases stay distinct.
  std::optional<Value> value;
};

inline ArgSpec arg(std::string name) { return ArgSpec{std::move(name), std::nullopt}; }

template <class V>
ArgSpec arg(std::string name, V&& defaultValue) {
  using D = std::remove_cvref_t<V>;
  // Enums are tested first so that they go through Convert even where Value could be constructed
  // from one by an implicit integer conversion. The last branch serves types that Value has no
  // constructor for.
  if constexpr (std::is_enum_v<D>) {
    return ArgSpec{std::move(name), Convert<D>::to(defaultValue)};
  } else if constexpr (std::is_constructible_v<Value, V&&>) {
    return ArgSpec{std::move(name), Value(std::forward<V>(defaultValue))};
  } else {
    return ArgSpec{std::move(name), Convert<D>::to(defaultValue)};
  }
}

namespace detail {

// ---- callable signatures ----

template <class R, class... A>
struct FnInfo {
  using Result = R;
  using Args = std::tuple<A...>;
  using Class = void;
  static constexpr bool kMember = false;
  // Counts declared parameters, so the object is included for free functions but not for member
  // functions: int C::f(int) has arity 1, while int f(C&, int) has arity 2. Checks on getters and
  // extension methods depend on this difference.
  static constexpr size_t kArity = sizeof...(A);
};

template <class C, class R, class... A>
struct MemberInfo : FnInfo<R, A...> {
  using Class = C;
  static constexpr bool kMember = true;
};

// Left undefined so that an unsupported callable stops the build. The second parameter exists for
// the functor specialization, which applies when F has one operator() whose address can be taken;
// a generic lambda or an overloaded operator() does not match.
template <class F, class = void>
struct FnTraits;

// const and noexcept are part of a function pointer's type, so each combination needs its own
// specialization. They all reduce to the same result and argument tuple, and the qualifiers play
// no further part.
template <class R, class... A>
struct FnTraits<R (*)(A...)> : FnInfo<R, A...> {};
template <class R, class... A>
struct FnTraits<R (*)(A...) noexcept> : FnInfo<R, A...> {};
template <class C, class R, class... A>
struct FnTraits<R (C::*)(A...)> : MemberInfo<C, R, A...> {};
template <class C, class R, class... A>
struct FnTraits<R (C::*)(A...) const> : MemberInfo<C, R, A...> {};
template <class C, class R, class... A>
struct FnTraits<R (C::*)(A...) noexcept> : MemberInfo<C, R, A...> {};
template <class C, class R, class... A>
struct FnTraits<R (C::*)(A...) const noexcept> : MemberInfo<C, R, A...> {};

// Lambdas and other functors: the signature of operator(), as a free function.
template <class M>
struct CallOperator;
// The closure type L is dropped and FnInfo is used instead of MemberInfo, which leaves kMember
// false. Otherwise a lambda would be taken for a member function of its own closure class.
template <class L, class R, class... A>
struct CallOperator<R (L::*)(A...)> : FnInfo<R, A...> {};
template <class L, class R, class... A>
struct CallOperator<R (L::*)(A...) const> : FnInfo<R, A...> {};
template <class L, class R, class... A>
struct CallOperator<R (L::*)(A...) noexcept> : FnInfo<R, A...> {};
template <class L, class R, class... A>
struct CallOperator<R (L::*)(A...) const noexcept> : FnInfo<R, A...> {};
template <class F>
struct FnTraits<F, std::void_t<decltype(&F::operator())>> : CallOperator<decltype(&F::operator())> {};

// Separates the object parameter of an extension method from the parameters a caller passes: a
// tuple of (T&, int, bool) gives First_ = T& and type = a tuple of (int, bool).
template <class Tuple>
struct DropFirst;
template <class First, class... Rest>
struct DropFirst<std::tuple<First, Rest...>> {
  using First_ = First;
  using type = std::tuple<Rest...>;
};

// ---- parameters ----

// One C++ parameter of a registered callable: where the converted argument lives during the call.
template <class P>
struct ParamSlot {
  using D = std::remove_cvref_t<P>;
  // The slot's value exists before load() fills it, and an out parameter is not loaded at all, so
  // the type must be constructible from nothing.
  static_assert(std::is_default_constructible_v<D>, "parameters need a default-constructible type");
  // int& is an out parameter; int, const int& and int&& are inputs.
  static constexpr bool kOut = std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>;
  D value{};
  bool load(const Value& v, std::string* error) { return Convert<D>::from(v, value, error); }
  // A reference parameter binds to the slot itself, so what the function writes through it stays
  // here for store() to pick up. A by-value parameter gets a copy, and an rvalue reference lets
  // the function move from the slot.
  P get() { return static_cast<P>(value); }
  Value store() const { return Convert<D>::to(value); }
  static TypeDesc type() { return Convert<D>::type(); }
};

// Engine objects by reference are inputs that must not be null.
template <class P>
  requires(std::is_reference_v<P> && kIsEngineObject<std::remove_cvref_t<P>>)
struct ParamSlot<P> {
  using D = std::remove_cvref_t<P>;
  // Overrides the general rule, under which a non-const Object& would count as an out parameter.
  // The object is passed in and changed in place, so nothing has to be written back.
  static constexpr bool kOut = false;
  D* ptr = nullptr;
  bool load(const Value& v, std::string* error) {
    // A conversion that succeeds with a null pointer is refused as well, because get()
    // dereferences ptr without a further check.
    if (!Convert<D*>::get(v, ptr) || !ptr) return fail(error, typeError(classNameOf<D>(), v));
    return true;
  }
  P get() { return static_cast<P>(*ptr); }
  Value store() const { return Convert<D*>::to(ptr); }
  static TypeDesc type() { return Convert<D>::type(); }
};

template <class R>
TypeDesc resultType() {
  // void has no Convert counterpart here, so its description is built by hand with just a name.
  // For other results, references and const are stripped first: const std::string& is described
  // like std::string.
  if constexpr (std::is_void_v<R>) {
    TypeDesc t;
    t.name = "void";
    return t;
  } else {
    return Convert<std::remove_cvref_t<R>>::type();
  }
}

template <class R>
Value resultValue(R&& r) {
  return Convert<std::remove_cvref_t<R>>::to(r);
}

// Converts every in-argument, calls, and writes the out parameters back into `args`.
template <class R, class... A, class Call, size_t... I>
bool runCall(std::index_sequence<I...>, std::span<Value> args, const std::vector<std::string>& names, Value& result,
             std::string* error, Call&& call) {
  // args needs one entry for each C++ parameter, out parameters included, with defaults already
  // filled in. With f(int a, int& out) two entries are required, though the second is just a place
  // to receive the result.
  if (args.size() != sizeof...(A)) {
    return fail(error, "expected " + argumentCount(sizeof...(A)) + ", got " + std::to_string(args.size()));
  }
  // The converted arguments live in this tuple until the function returns, so references and
  // pointers into them stay valid throughout the call and while out values are stored.
  std::tuple<ParamSlot<A>...> slots;
  bool ok = true;
  // Out parameters are skipped in the count so that messages match what the caller wrote. For
  // f(int a, int& out, int b), a bad b is reported as argument 2, although it sits at args[2] and
  // is the third C++ parameter.
  [[maybe_unused]] int position = 0;  // among the parameters a caller passes
  [[maybe_unused]] auto load = [&](auto& slot, const Value& v, const std::string& name) {
    using S = std::remove_cvref_t<decltype(slot)>;
    if constexpr (!S::kOut) {
      ++position;
      // After the first failure the remaining arguments are not converted, which keeps the first
      // error message from being overwritten.
      if (!ok) return;
      std::string why;
      if (!slot.load(v, &why)) {
        ok = false;
        fail(error, "argument " + std::to_string(position) + " (" + name + "): " + why);
      }
    }
  };
  (load(std::get<I>(slots), args[I], names[I]), ...);
  // The function runs only once every input has converted, so a bad argument cannot leave a call
  // half done.
  if (!ok) return false;
  try {
    if constexpr (std::is_void_v<R>) {
      call(std::get<I>(slots).get()...);
      result = Value();
    } else {
      // decltype(auto) keeps a returned reference as a reference, avoiding a copy before
      // conversion; a plain auto would also fail for types that cannot be copied. Conversion
      // happens inside the try block, so an exception derived from std::exception that it throws
      // is reported like one from the function.
      decltype(auto) r = call(std::get<I>(slots).get()...);
      result = resultValue<R>(static_cast<R&&>(r));
    }
  } catch (const std::exception& e) {
    // Returning here skips the out parameter step, so args keeps its previous contents. Exceptions
    // not derived from std::exception pass through to the caller.
    return fail(error, std::string("threw: ") + e.what());
  }
  [[maybe_unused]] auto store = [&](auto& slot, Value& out) {
    using S = std::remove_cvref_t<decltype(slot)>;
    // Entries of input parameters are left as they were, so after a successful call args holds the
    // inputs and the new out values side by side, in parameter order.
    if constexpr (S::kOut) out = slot.store();
  };
  (store(std::get<I>(slots), args[I]), ...);
  return true;
}

// The tuple pointer is a tag from which A... is deduced; callers pass null and it is not
// dereferenced. R is given explicitly because it cannot be deduced from the arguments.
template <class R, class... A, class Call>
bool runCallTuple(std::tuple<A...>*, std::span<Value> args, const std::vector<std::string>& names, Value& result,
                  std::string* error, Call&& call) {
  return runCall<R, A...>(std::index_sequence_for<A...>{}, args, names, result, error, std::forward<Call>(call));
}

// Builds the parameter descriptions by matching specs to C++ parameters by position. Out
// parameters take a position too, so for f(int& out, int n) the name of n must be the second spec.
template <class... A>
std::vector<Param> makeParams(std::tuple<A...>*, std::vector<ArgSpec>& specs, const std::string& where) {
  std::vector<Param> params;
  params.reserve(sizeof...(A));
  (params.push_back(Param{std::string(), ParamSlot<A>::type(), ParamSlot<A>::kOut, std::nullopt}), ...);
  // Surplus specs are reported and then ignored, since the loop below runs over the real
  // parameters. Too few specs are accepted, and the rest get generated names.
  if (specs.size() > params.size()) {
    Log::error("meta: " + where + " names " + std::to_string(specs.size()) + " arguments but takes " +
               std::to_string(params.size()));
  }
  for (size_t i = 0; i < params.size(); ++i) {
    Param& p = params[i];
    // Generated names count from 1: with one spec for three parameters, the other two become arg2
    // and arg3.
    p.name = i < specs.size() ? specs[i].name : "arg" + std::to_string(i + 1);
    if (i < specs.size() && specs[i].value) {
      // A match score of 0 means the value does not fit the type. Such a default is logged and
      // dropped, so the parameter is registered without one. A type with no match function takes
      // the default unchecked.
      if (p.type.match && p.type.match(*specs[i].value) == 0) {
        Log::error("meta: " + where + " default of " + p.name + ": " +
                   typeError(p.type.name, *specs[i].value));
      } else {
        p.defaultValue = specs[i].value;
      }
    }
  }
  return params;
}

// The invoke closures keep this copy of the names for error messages. They cannot refer to the
// Param list itself, because the Method or Constructor that owns it is moved into the class after
// the closure is made.
inline std::vector<std::string> paramNames(const std::vector<Param>& params) {
  std::vector<std::string> names;
  names.reserve(params.size());
  for (const Param& p : params) names.push_back(p.name);
  return names;
}

// The first parameter of an extension method: the object it is called on.
template <class T, class S>
constexpr bool kSelfParam = std::is_pointer_v<std::remove_cvref_t<S>>
                                ? std::is_base_of_v<std::remove_cv_t<std::remove_pointer_t<std::remove_cvref_t<S>>>, T>
                                : std::is_reference_v<S> && std::is_base_of_v<std::remove_cvref_t<S>, T>;

// Calls `fn` on `self`: as a member pointer, or with self as the first argument.
template <class T, class F, class... A>
decltype(auto) callOn(F& fn, T* self, A&&... args) {
  // A pointer to a base class member function works on the derived self directly. For free
  // functions the first parameter decides whether self is passed as a pointer or dereferenced.
  if constexpr (std::is_member_function_pointer_v<F>) {
    return (self->*fn)(std::forward<A>(args)...);
  } else {
    using S = std::tuple_element_t<0, typename FnTraits<F>::Args>;
    if constexpr (std::is_pointer_v<std::remove_cvref_t<S>>) {
      return fn(self, std::forward<A>(args)...);
    } else {
      return fn(*self, std::forward<A>(args)...);
    }
  }
}

template <class T>
Keep keepOf(T* self) {
  // Builds the Keep that travels with a view into self. An engine object is tracked through a Ref
  // to it; for other types the holder is read from RecordHolderScope at the moment of access, so
  // this must run while the getter is being served, not earlier.
  if constexpr (kIsEngineObject<T>) {
    return Keep{Ref<engine::Object>(static_cast<engine::Object*>(self)), true, nullptr};
  } else {
    return Keep{{}, false, RecordHolderScope::holder()};
  }
}

// Getter results: a container returned by non-const reference is viewed in place.
template <class R, class T>
Value getterValue(R&& r, T* self) {
  using D = std::remove_cvref_t<R>;
  // std::vector<int>& is viewed in place, so the Value refers to the object's own container. const
  // std::vector<int>& and a plain std::vector<int> go through Convert instead, because there is no
  // writable original to refer to.
  if constexpr (std::is_lvalue_reference_v<R> && !std::is_const_v<std::remove_reference_t<R>>) {
    return viewOf<D>(r, keepOf(self));
  } else {
    return Convert<D>::to(r);
  }
}

template <class T>
Kind valueKindOf() {
  if constexpr (kIsEngineObject<T>) {
    return Kind::Object;
  } else if constexpr (kIsMath<T>) {
    return Convert<T>::type().kind;
  } else {
    return Kind::Instance;
  }
}

}  // namespace detail

template <class T, class B = void>
class ClassBuilder {
 public:
  // Creates or obtains the registry entry and fills in how to reach a T from a Value, an Object or
  // a derived pointer. Members are added afterwards by the chained calls.
  ClassBuilder(Registry& registry, std::string name) : registry_(registry) {
    cls_ = &registry.addClass(std::move(name), std::type_index(typeid(T)));
    if constexpr (!std::is_void_v<B>) {
      static_assert(std::is_base_of_v<B, T>, "the base must be a C++ base of the class");
      // The lookup happens now, so a base registered later is not picked up. A missing base is
      // logged and registration continues with base_ null.
      cls_->base_ = registry.find<B>();
      if (!cls_->base_) Log::error("meta: the base of " + cls_->name_ + " is not registered");
      // The pointer must pass through T* before becoming B*: with multiple inheritance a base can
      // start at a different address than the object, and a void* carries no type from which to
      // work out the offset.
      cls_->toBase_ = [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); };
    }
    cls_->isObject_ = detail::kIsEngineObject<T>;
    cls_->isComponent_ = std::is_base_of_v<Component, T>;
    cls_->valueKind_ = detail::valueKindOf<T>();
    if constexpr (std::is_polymorphic_v<T>) {
      // dynamic_cast also finds interfaces that are not on the Object side of the class.
      cls_->fromObject_ = [](engine::Object* o) -> void* { return dynamic_cast<T*>(o); };
    }
    // The closures below capture this pointer by value instead of the builder, which is usually a
    // temporary and is gone by the time they run.
    [[maybe_unused]] const Class* self = cls_;
    if constexpr (detail::kIsEngineObject<T>) {
      // The cast checks the object's real type, so a handle to an object of another class gives
      // null, as does a Value that holds no object.
      cls_->fromValue_ = [](Value& v) -> void* { return dynamic_cast<T*>(v.object()); };
    } else if constexpr (detail::kIsMath<T>) {
      // The pointer leads into the Value itself, which is what makes in-place edits of math values
      // possible. It is valid only as long as v is alive and keeps its current content.
      cls_->fromValue_ = [](Value& v) -> void* { return v.as<T>(); };
    } else {
      cls_->fromValue_ = [self](Value& v) -> void* {
        auto* inst = v.as<InstanceValue>();
        if (!inst || !inst->ptr || !inst->cls) return nullptr;
        // The record may be of a class derived from this one, so its pointer is adjusted from the
        // stored class to T before use.
        return inst->cls->adjust(inst->ptr.get(), self);
      };
      if constexpr (std::is_polymorphic_v<T>) {
        // Interfaces of engine objects: an object handle holds them too.
        cls_->fromValue_ = [self](Value& v) -> void* {
          // Replaces the closure set just above. An object handle is tried first and its outcome
          // is final; the record path is for Values that hold no object.
          if (engine::Object* o = v.object()) return dynamic_cast<T*>(o);
          auto* inst = v.as<InstanceValue>();
          if (!inst || !inst->ptr || !inst->cls) return nullptr;
          return inst->cls->adjust(inst->ptr.get(), self);
        };
      }
      // A type lacking a default or a copy constructor leaves createInstance_ unset here, though
      // it may still be given constructors explicitly.
      if constexpr (std::is_default_constructible_v<T> && std::is_copy_constructible_v<T>) {
        cls_->createInstance_ = [self] { return InstanceValue{self, std::make_shared<T>()}; };
      }
    }
    // The per-type slot lets templates find the Class of T without a search by name. The registry
    // is handed the slot's address, since the slot lives outside it.
    detail::ClassSlot<T>::cls = cls_;
    registry.trackSlot(&detail::ClassSlot<T>::cls);
  }
  // Types are resolved once the members have been added. For a chained temporary that is the end
  // of the statement; a named builder delays it to the end of its scope.
  ~ClassBuilder() { registry_.resolveTypes(*cls_); }
  // A copy would run the destructor's step a second time and carry its own lastGroup_, which would
  // go out of date as the other builder adds methods.
  ClassBuilder(const ClassBuilder&) = delete;
  ClassBuilder& operator=(const ClassBuilder&) = delete;

  Class& cls() { return *cls_; }
  // These three accessors require that a member of that kind has been added. Use the reference
  // before adding another one, because growing the list can move its elements.
  Field& lastField() { return cls_->fields_.back(); }
  Property& lastProperty() { return cls_->properties_.back(); }
  // Goes through lastGroup_ because an overload joins the group of its name, which need not be the
  // last group in the list.
  Method& lastMethod() { return cls_->methods_[lastGroup_].back(); }

  // A data member (of T or of a base of T).
  template <class M, class C>
  ClassBuilder& field(std::string name, M C::*member) {
    cls_->fields_.push_back(dataMember(std::move(name), member));
    if constexpr (std::is_member_object_pointer_v<M C::*>) {
      Field& f = cls_->fields_.back();
      lua::attachGetter<T>(f, member);
      // dataMember leaves a const or non-assignable member read-only, and such a member gets no
      // Lua setter either.
      if (!f.readOnly) lua::attachSetter<T>(f, member);
    }
    return *this;
  }

  // A global or static variable.
  template <class M>
  ClassBuilder& staticField(std::string name, M* variable) {
    cls_->fields_.push_back(staticVariable(std::move(name), variable));
    return *this;
  }

  // A read-only property: a getter member function, a function of T& / T*, or a data member.
  template <class G>
  ClassBuilder& property(std::string name, G getter) {
    if constexpr (std::is_member_object_pointer_v<G>) {
      // dataMember may have produced a setter; it is removed below so that both the flag and the
      // missing closure mark the property as read-only.
      cls_->properties_.push_back(dataMember(std::move(name), getter));
      auto& p = cls_->properties_.back();
      p.readOnly = true;
      p.set = nullptr;
    } else {
      cls_->properties_.push_back(getterMember(std::move(name), getter));
    }
    // Lua accessors are attached for member pointers. A getter written as a lambda or free
    // function is reached through the get closure.
    if constexpr (std::is_member_pointer_v<G>) lua::attachGetter<T>(cls_->properties_.back(), getter);
    return *this;
  }

  template <class G, class S>
  ClassBuilder& property(std::string name, G getter, S setter) {
    // Starts as the read-only property built from the getter and becomes writable below. It is
    // added to the class last, after the setter and the Lua accessors are in place.
    Property p = getterMember(std::move(name), getter);
    using Args = typename detail::FnTraits<S>::Args;
    if constexpr (detail::FnTraits<S>::kMember) {
      static_assert(std::tuple_size_v<Args> == 1, "a setter takes one value");
    } else {
      static_assert(std::tuple_size_v<Args> == 2, "a setter function takes the object and one value");
    }
    using A = std::tuple_element_t<std::tuple_size_v<Args> - 1, Args>;
    p.readOnly = false;
    // mutable because callOn takes the setter by non-const reference, which also admits functors
    // whose operator() is not const. The value is converted before the setter is called, so a
    // wrong type leaves the object untouched.
    p.set = [setter](void* self, const Value& v, std::string* error) mutable {
      T* t = static_cast<T*>(self);
      if (!t) return detail::fail(error, "no instance");
      detail::ParamSlot<A> slot;
      if (!slot.load(v, error)) return false;
      try {
        detail::callOn<T>(setter, t, slot.get());
      } catch (const std::exception& e) {
        return detail::fail(error, std::string("threw: ") + e.what());
      }
      return true;
    };
    if constexpr (std::is_member_pointer_v<G>) lua::attachGetter<T>(p, getter);
    if constexpr (std::is_member_pointer_v<S>) lua::attachSetter<T>(p, setter);
    cls_->properties_.push_back(std::move(p));
    return *this;
  }

  // A static getter function, or a static variable seen as a property.
  template <class G>
  ClassBuilder& staticProperty(std::string name, G getter) {
    // Tells a variable such as int* from a getter such as int (*)(); lambdas are not pointers and
    // take the second branch. Unlike property() on a data member, a non-const assignable variable
    // keeps its setter here and stays writable.
    if constexpr (std::is_pointer_v<G> && !std::is_function_v<std::remove_pointer_t<G>>) {
      cls_->properties_.push_back(staticVariable(std::move(name), getter));
    } else {
      cls_->properties_.push_back(staticGetter(std::move(name), getter));
    }
    return *this;
  }

  template <class G, class S>
  ClassBuilder& staticProperty(std::string name, G getter, S setter) {
    Property p = staticGetter(std::move(name), getter);
    using Args = typename detail::FnTraits<S>::Args;
    static_assert(std::tuple_size_v<Args> == 1, "a static setter takes one value");
    using A = std::tuple_element_t<0, Args>;
    p.readOnly = false;
    // The object pointer is part of the common setter signature and is ignored for statics, so
    // null is acceptable.
    p.set = [setter](void*, const Value& v, std::string* error) mutable {
      detail::ParamSlot<A> slot;
      if (!slot.load(v, error)) return false;
      try {
        setter(slot.get());
      } catch (const std::exception& e) {
        return detail::fail(error, std::string("threw: ") + e.what());
      }
      return true;
    };
    cls_->properties_.push_back(std::move(p));
    return *this;
  }

  // A member function, or a free function / lambda taking T& or T* first.
  template <class F>
  ClassBuilder& method(std::string name, F fn, std::vector<ArgSpec> args = {}) {
    using Traits = detail::FnTraits<F>;
    using R = typename Traits::Result;
    Method m;
    m.name = std::move(name);
    m.owner = cls_;
    m.result = detail::resultType<R>();
    // Built from m.name because name has already been moved from at this point.
    std::string where = cls_->name_ + "." + m.name;
    if constexpr (Traits::kMember) {
      static_assert(std::is_base_of_v<typename Traits::Class, T>, "a member function of the class or a base");
      using Args = typename Traits::Args;
      m.params = detail::makeParams(static_cast<Args*>(nullptr), args, where);
      m.invoke = [fn, names = detail::paramNames(m.params)](void* self, std::span<Value> a, Value& result,
                                                            std::string* error) mutable {
        // self must already point at the T part of the object, since a static_cast from void*
        // adjusts nothing. Callers holding a derived object have to convert the pointer along the
        // base chain first.
        T* t = static_cast<T*>(self);
        if (!t) return detail::fail(error, "called without an instance");
        return detail::runCallTuple<R>(static_cast<Args*>(nullptr), a, names, result, error,
                                       [&](auto&&... p) -> decltype(auto) {
                                         return (t->*fn)(std::forward<decltype(p)>(p)...);
                                       });
      };
      // Extension methods in the other branch get no Lua thunk here and are called through invoke.
      lua::attachMethod<T>(m, fn);
    } else {
      static_assert(Traits::kArity >= 1, "an extension method takes the object first");
      using Split = detail::DropFirst<typename Traits::Args>;
      static_assert(detail::kSelfParam<T, typename Split::First_>,
                    "an extension method takes T& or T* (or a base) first");
      using Args = typename Split::type;
      // The object parameter has been split off, so specs and error positions start at the second
      // C++ parameter: for void Move(T&, int dx) the list is just the one for dx, reported as
      // argument 1.
      m.params = detail::makeParams(static_cast<Args*>(nullptr), args, where);
      m.invoke = [fn, names = detail::paramNames(m.params)](void* self, std::span<Value> a, Value& result,
                                                            std::string* error) mutable {
        T* t = static_cast<T*>(self);
        if (!t) return detail::fail(error, "called without an instance");
        return detail::runCallTuple<R>(static_cast<Args*>(nullptr), a, names, result, error,
                                       [&](auto&&... p) -> decltype(auto) {
                                         return detail::callOn<T>(fn, t, std::forward<decltype(p)>(p)...);
                                       });
      };
    }
    addMethod(std::move(m));
    return *this;
  }

  template <class F>
  ClassBuilder& staticMethod(std::string name, F fn, std::vector<ArgSpec> args = {}) {
    using Traits = detail::FnTraits<F>;
    static_assert(!Traits::kMember, "a static method is a free function, a static member function or a lambda");
    using R = typename Traits::Result;
    using Args = typename Traits::Args;
    Method m;
    m.name = std::move(name);
    m.owner = cls_;
    m.isStatic = true;
    m.result = detail::resultType<R>();
    m.params = detail::makeParams(static_cast<Args*>(nullptr), args, cls_->name_ + "." + m.name);
    m.invoke = [fn, names = detail::paramNames(m.params)](void*, std::span<Value> a, Value& result,
                                                          std::string* error) mutable {
      return detail::runCallTuple<R>(static_cast<Args*>(nullptr), a, names, result, error,
                                     [&](auto&&... p) -> decltype(auto) { return fn(std::forward<decltype(p)>(p)...); });
    };
    addMethod(std::move(m));
    return *this;
  }

  // T(A...): records come back as an InstanceValue, math values as themselves, other engine
  // objects as a shared ObjectValue. Components are made with .component() instead.
  template <class... A>
  ClassBuilder& constructor(std::vector<ArgSpec> args = {}) {
    static_assert(!std::is_base_of_v<Component, T>, "components are added to scene objects, not constructed");
    static_assert(std::is_constructible_v<T, A...>, "no such constructor");
    using Args = std::tuple<A...>;
    Constructor c;
    c.params = detail::makeParams(static_cast<Args*>(nullptr), args, cls_->name_ + " constructor");
    [[maybe_unused]] const Class* self = cls_;
    c.invoke = [self, names = detail::paramNames(c.params)](std::span<Value> a, Value& result, std::string* error) {
      // The result type is Value, so the lambda chooses the wrapping itself and runCall adds its
      // usual argument checks and exception handling.
      return detail::runCallTuple<Value>(static_cast<Args*>(nullptr), a, names, result, error,
                                         [self](auto&&... p) -> Value {
                                           if constexpr (detail::kIsMath<T>) {
                                             return Value(T(std::forward<decltype(p)>(p)...));
                                           } else if constexpr (detail::kIsEngineObject<T>) {
                                             auto object = std::make_shared<T>(std::forward<decltype(p)>(p)...);
                                             // The Ref and the shared pointer refer to the same
                                             // object; the shared pointer is what keeps it alive
                                             // after this lambda returns.
                                             return Value(ObjectValue{Ref<engine::Object>(object.get()), object});
                                           } else {
                                             return Value(InstanceValue{
                                                 self, std::make_shared<T>(std::forward<decltype(p)>(p)...)});
                                           }
                                         });
    };
    cls_->constructors_.push_back(std::move(c));
    return *this;
  }

  // A constructor made by a factory function (SceneObject::Create); its result is converted.
  template <class F>
  ClassBuilder& factory(F fn, std::vector<ArgSpec> args = {}) {
    using Traits = detail::FnTraits<F>;
    static_assert(!Traits::kMember, "a factory is a free function, a static member function or a lambda");
    using R = typename Traits::Result;
    using Args = typename Traits::Args;
    Constructor c;
    c.params = detail::makeParams(static_cast<Args*>(nullptr), args, cls_->name_ + " constructor");
    c.invoke = [fn, names = detail::paramNames(c.params)](std::span<Value> a, Value& result,
                                                          std::string* error) mutable {
      // R is the factory's own return type, so the new object reaches the caller in whatever form
      // Convert gives that type, unlike constructor(), which wraps it explicitly.
      return detail::runCallTuple<R>(static_cast<Args*>(nullptr), a, names, result, error,
                                     [&](auto&&... p) -> decltype(auto) { return fn(std::forward<decltype(p)>(p)...); });
    };
    cls_->constructors_.push_back(std::move(c));
    return *this;
  }

  // Components made by class name (content files, AddComponent from scripts, Instantiate).
  ClassBuilder& component() {
    static_assert(std::is_base_of_v<Component, T>, "only components");
    static_assert(std::is_default_constructible_v<T>, "components are made with their default constructor");
    // Stored as a plain factory without arguments, so a component can be made when just its Class
    // is known. Values are set through its members afterwards.
    cls_->createComponent_ = []() -> std::unique_ptr<Component> { return makeComponent<T>(); };
    return *this;
  }

  // A further reflected base that is not on the main chain (an interface the class implements).
  template <class I>
  ClassBuilder& implements() {
    static_assert(std::is_base_of_v<I, T>, "the interface must be a C++ base of the class");
    const Class* iface = registry_.find<I>();
    // Returns before touching either list, because interfaces_ and toInterface_ are parallel: the
    // cast at index i belongs to the interface at index i.
    if (!iface) {
      Log::error("meta: interface of " + cls_->name_ + " is not registered");
      return *this;
    }
    cls_->interfaces_.push_back(iface);
    cls_->toInterface_.push_back([](void* p) -> void* { return static_cast<I*>(static_cast<T*>(p)); });
    return *this;
  }

  // An enum that belongs to this class: registered as "<class name>.<name>".
  template <class E>
  ClassBuilder& enumeration(std::string name, std::vector<std::pair<std::string, int64_t>> values);

 private:
  Field member(std::string name, TypeDesc type) {
    Field f;
    f.name = std::move(name);
    f.type = std::move(type);
    f.owner = cls_;
    return f;
  }

  template <class M>
  Field staticVariable(std::string name, M* variable) {
    using D = std::remove_cv_t<M>;
    // The setter converts into a temporary and then assigns it, so a string_view field would be
    // left pointing at text it does not own.
    static_assert(!std::is_same_v<D, std::string_view>, "a text field must own its text");
    Field f = member(std::move(name), Convert<D>::type());
    f.isStatic = true;
    if constexpr (std::is_const_v<M>) {
      f.get = [variable](void*) { return Convert<D>::to(*variable); };
    } else {
      // Keep is empty because a static variable has no owning object to track. The closure stores
      // the variable's address, so the variable must outlive the registered class.
      f.get = [variable](void*) { return detail::viewOf<D>(*variable, Keep{}); };
    }
    if constexpr (!std::is_const_v<M> && std::is_copy_assignable_v<D>) {
      f.set = [variable](void*, const Value& v, std::string* error) {
        // Conversion goes into a local first, so a failed one leaves the variable with its old
        // value.
        D value{};
        if (!Convert<D>::from(v, value, error)) return false;
        *variable = std::move(value);
        return true;
      };
    } else {
      f.readOnly = true;
    }
    return f;
  }

  template <class M, class C>
  Field dataMember(std::string name, M C::*pm) {
    static_assert(std::is_base_of_v<C, T>, "a member of the class or a base");
    using D = std::remove_cv_t<M>;
    static_assert(!std::is_same_v<D, std::string_view>, "a text field must own its text");
    Field f = member(std::move(name), Convert<D>::type());
    if constexpr (std::is_const_v<M>) {
      f.get = [pm](void* self) -> Value {
        // Reading without an object gives an empty Value, since a getter has no error channel; the
        // setter below reports the same case as an error.
        if (!self) return Value();
        return Convert<D>::to(static_cast<T*>(self)->*pm);
      };
    } else {
      f.get = [pm](void* self) -> Value {
        if (!self) return Value();
        T* t = static_cast<T*>(self);
        // The view refers to memory inside the object, so it carries a Keep for its owner. A const
        // member is converted instead and needs none.
        return detail::viewOf<D>(t->*pm, detail::keepOf(t));
      };
    }
    if constexpr (!std::is_const_v<M> && std::is_copy_assignable_v<D>) {
      f.set = [pm](void* self, const Value& v, std::string* error) {
        if (!self) return detail::fail(error, "no instance");
        D value{};
        if (!Convert<D>::from(v, value, error)) return false;
        static_cast<T*>(self)->*pm = std::move(value);
        return true;
      };
    } else {
      f.readOnly = true;
    }
    return f;
  }

  template <class G>
  Property getterMember(std::string name, G getter) {
    using Traits = detail::FnTraits<G>;
    using R = typename Traits::Result;
    static_assert(!std::is_void_v<R>, "a getter returns the value");
    if constexpr (Traits::kMember) {
      static_assert(Traits::kArity == 0, "a getter takes no arguments");
    } else {
      static_assert(Traits::kArity == 1, "a getter function takes the object only");
      static_assert(detail::kSelfParam<T, std::tuple_element_t<0, typename Traits::Args>>,
                    "a getter function takes T& or T* (or a base)");
    }
    Property p = member(std::move(name), detail::resultType<R>());
    p.readOnly = true;
    p.get = [getter](void* self) mutable -> Value {
      T* t = static_cast<T*>(self);
      if (!t) return Value();
      // R is passed explicitly so that a getter returning a non-const reference is still seen as
      // one, which decides between a view and a conversion.
      return detail::getterValue<R>(detail::callOn<T>(getter, t), t);
    };
    return p;
  }

  template <class G>
  Property staticGetter(std::string name, G getter) {
    using Traits = detail::FnTraits<G>;
    using R = typename Traits::Result;
    static_assert(!Traits::kMember && Traits::kArity == 0, "a static getter takes no arguments");
    Property p = member(std::move(name), detail::resultType<R>());
    p.isStatic = true;
    p.readOnly = true;
    p.get = [getter](void*) mutable -> Value {
      // The same choice as getterValue makes, but with an empty Keep because there is no object
      // behind a static getter.
      if constexpr (std::is_lvalue_reference_v<R> && !std::is_const_v<std::remove_reference_t<R>>) {
        return detail::viewOf<std::remove_cvref_t<R>>(getter(), Keep{});
      } else {
        return Convert<std::remove_cvref_t<R>>::to(getter());
      }
    };
    return p;
  }

  // Groups overloads by name, static and instance methods alike. Adding A, B, A gives the groups
  // [A, A] and [B] with lastGroup_ at 0. Reading front() is valid because a group is created with
  // its first method in it.
  void addMethod(Method m) {
    auto& groups = cls_->methods_;
    for (size_t i = 0; i < groups.size(); ++i) {
      if (groups[i].front().name == m.name) {
        groups[i].push_back(std::move(m));
        lastGroup_ = i;
        return;
      }
    }
    groups.push_back({std::move(m)});
    lastGroup_ = groups.size() - 1;
  }

  Registry& registry_;
  Class* cls_ = nullptr;
  size_t lastGroup_ = 0;
};

// Registers an enum; "Outer.Inner" names also list it under the class "Outer".
template <class E>
const Enum& enumeration(Registry& registry, std::string name, std::vector<std::pair<std::string, int64_t>> values) {
  static_assert(std::is_enum_v<E>);
  const Enum& e = registry.addEnum(std::move(name), std::move(values), std::type_index(typeid(E)));
  // Maps the C++ type to its description. Registering the same E again points the slot at the
  // newer entry.
  detail::EnumSlot<E>::value = &e;
  registry.trackSlot(&detail::EnumSlot<E>::value);
  return e;
}

template <class T, class B>
template <class E>
ClassBuilder<T, B>& ClassBuilder<T, B>::enumeration(std::string name,
                                                    std::vector<std::pair<std::string, int64_t>> values) {
  // The meta:: qualifier is required: inside the class the member function of the same name hides
  // the free one. With class engine.Transform and name Mode, the enum is registered as
  // engine.Transform.Mode.
  meta::enumeration<E>(registry_, cls_->name_ + "." + name, std::move(values));
  return *this;
}

}  // namespace engine::meta

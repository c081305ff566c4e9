#pragma once
// The Java bridge: calls into Java classes and objects by class and method name, field reads
// and writes, object construction, and Java interface proxies whose methods run native code on
// the Java thread that calls them.
//
// On Android the VM comes from the loader (attachVm); on desktop an embedded JVM is started with
// a class path (startEmbeddedVm). Without a VM every call fails quietly with its failure value
// and `available()` is false. A Java exception thrown by a call is logged with its message and
// cleared; the call returns its failure value. Classes and resolved members are cached.
#include <jni.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine::java {

// ---------------------------------------------------------------- the VM

// True once a VM is attached or started.
bool available();
// Android: the VM handed over by the loader.
void attachVm(JavaVM* vm);
// Desktop: starts an embedded JVM (libjvm is loaded at run time) with the class path given; the
// engine's own Java classes are added. One VM per process: a second call reports whether the
// first succeeded. False with `error` set when no VM could be started.
bool startEmbeddedVm(const std::vector<std::string>& classPath, std::string* error = nullptr,
                     const std::vector<std::string>& options = {});
// The calling thread's environment, attaching the thread when needed (it is detached when the
// thread ends); null without a VM.
JNIEnv* env();
// Logs once per process that the Java bridge is unavailable, naming who wanted it.
void logUnavailableOnce(std::string_view who);

// ---------------------------------------------------------------- objects and values

// A Java object held by a global reference, shared by copies; null when empty.
class Object {
 public:
  Object() = default;
  // Takes a new global reference to `ref` (a local one is left to its owner).
  static Object fromRef(JNIEnv* env, jobject ref);
  jobject get() const { return ref_ ? ref_.get() : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  // The Java class name ("java.lang.String"), empty for null.
  std::string className() const;
  // Object.toString(), empty for null.
  std::string toString() const;
  friend bool operator==(const Object& a, const Object& b);

 private:
  std::shared_ptr<_jobject> ref_;
};

// What crosses the bridge: null, the primitive kinds, strings, objects and arrays of strings,
// ints and objects. Boxed Java values (Integer, Boolean, ...) read back as their primitive.
using Value = std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string, Object,
                           std::vector<std::string>, std::vector<int32_t>, std::vector<Object>>;
using Args = std::vector<Value>;

// "null", "true", "3", "3L", "1.5f", "\"text\"", "[a, b]", "<java.lang.Object>", for logs and tests.
std::string describe(const Value& value);

// Typed reads of a result: the value when it holds T, else `fallback`.
template <class T>
T as(const std::optional<Value>& value, T fallback = T{}) {
  if (!value) return fallback;
  if (const T* v = std::get_if<T>(&*value)) return *v;
  return fallback;
}

// ---------------------------------------------------------------- calls

// Methods are found by name among the class's public methods (inherited ones included) whose
// parameters accept the arguments: ints widen to long, float and double; a null or an object
// goes to any reference parameter it is assignable to; a string to String or its supertypes;
// primitives also box. nullopt when there is no VM, no such class or method, or Java threw.
// A void method returns an empty Value.
std::optional<Value> callStatic(std::string_view className, std::string_view method, const Args& args = {});
std::optional<Value> call(const Object& object, std::string_view method, const Args& args = {});
// A new object through the public constructor that accepts the arguments.
std::optional<Object> construct(std::string_view className, const Args& args = {});

// Public fields, static or of an object.
std::optional<Value> getStatic(std::string_view className, std::string_view field);
bool setStatic(std::string_view className, std::string_view field, const Value& value);
std::optional<Value> getField(const Object& object, std::string_view field);
bool setField(const Object& object, std::string_view field, const Value& value);

// True when the class can be found (the class path holds it).
bool hasClass(std::string_view className);

// ---------------------------------------------------------------- the current activity

// The engine's current activity: the one set here, else the static field `currentActivity` of
// orvel.engine.EngineActivity (where the embedding application puts it). Null when none.
Object currentActivity();
void setCurrentActivity(const Object& activity);

// ---------------------------------------------------------------- proxies

// Runs on the Java thread that calls the interface method: the method's name and its arguments.
// The returned value is boxed for Java; a primitive return gets its default from a null.
using ProxyHandler = std::function<Value(std::string_view method, const std::vector<Value>& args)>;

// A Java object implementing one interface; its methods call the handler until this is destroyed,
// after which they return null / zero and log a warning.
class Proxy {
 public:
  ~Proxy();
  Proxy(const Proxy&) = delete;
  Proxy& operator=(const Proxy&) = delete;
  const Object& object() const { return object_; }
  const std::string& interfaceName() const { return interface_; }

 private:
  friend std::shared_ptr<Proxy> makeProxy(std::string_view, ProxyHandler);
  Proxy() = default;
  int64_t handle_ = 0;
  std::string interface_;
  Object object_;
};

// Null (logged) when there is no VM, no such interface, or the engine's Java classes are missing.
std::shared_ptr<Proxy> makeProxy(std::string_view interfaceName, ProxyHandler handler);

}  // namespace engine::java

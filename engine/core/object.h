#pragma once
// Every engine object has an instance id and can be destroyed. Cross-references are Ref<T>
// handles that read as null once the object is destroyed.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

class Object;

namespace detail {
// Shared between an object and the handles to it. Main thread only, so counts are plain.
struct Life {
  Object* object;
  uint32_t refs;
};
}  // namespace detail

class Object {
 public:
  Object();
  explicit Object(std::string name);
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  int instanceId() const { return id_; }
  // Components share their scene object's name.
  virtual const std::string& name() const { return name_; }
  virtual void setName(std::string name) { name_ = std::move(name); }

  // False once destroyed (immediately or at the end of the frame of a deferred destroy).
  bool alive() const { return life_->object != nullptr; }
  detail::Life* life() const { return life_; }
  // Objects that have died so far: a holder of many handles that saw this unchanged since it
  // last checked them knows they are all still alive.
  static uint64_t deaths() noexcept { return deaths_.load(std::memory_order_relaxed); }

  // Deferred destruction: the object stays usable until the end of the frame
  // (or until `delay` seconds of game time have passed).
  static void Destroy(Object* object, float delay = 0.0f);
  // Immediate destruction: callbacks run and handles read null before this returns.
  static void DestroyImmediate(Object* object);

  // "name (Type)"; the type is the reflected name when there is one.
  virtual std::string toString() const;
  virtual std::string typeName() const;

 protected:
  // Runs once when the object dies; scene objects and components override it to detach.
  virtual void destroyNow();
  // Marks the handles dead; the memory is released by the owner.
  void markDead();

 private:
  friend class World;
  void die() noexcept;
  static inline std::atomic<uint64_t> deaths_{0};
  int id_;
  bool destroyPending_ = false;
  bool dying_ = false;
  std::string name_;
  detail::Life* life_;
};

// A handle that checks liveness: get() is null once the object is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : life_(object ? object->life() : nullptr) { acquire(); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}
  Ref(const Ref& other) : life_(other.life_) { acquire(); }
  Ref(Ref&& other) noexcept : life_(other.life_) { other.life_ = nullptr; }
  Ref& operator=(const Ref& other) {
    if (this != &other) {
      release();
      life_ = other.life_;
      acquire();
    }
    return *this;
  }
  Ref& operator=(Ref&& other) noexcept {
    if (this != &other) {
      release();
      life_ = other.life_;
      other.life_ = nullptr;
    }
    return *this;
  }
  Ref& operator=(T* object) { return *this = Ref(object); }
  ~Ref() { release(); }

  T* get() const {
    return life_ && life_->object ? static_cast<T*>(static_cast<Object*>(life_->object)) : nullptr;
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  // True when this once pointed at an object that is now destroyed.
  bool destroyed() const { return life_ && !life_->object; }
  void reset() {
    release();
    life_ = nullptr;
  }

  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  void acquire() {
    if (life_) ++life_->refs;
  }
  void release() {
    if (life_ && --life_->refs == 0) delete life_;
  }
  detail::Life* life_ = nullptr;
};

// Liveness check for a possibly destroyed object reached through a handle.
template <class T>
bool isAlive(const Ref<T>& ref) {
  return ref.get() != nullptr;
}

}  // namespace engine

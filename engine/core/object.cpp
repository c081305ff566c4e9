#include "engine/core/object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/core/world.h"
#include "engine/meta/class.h"

namespace engine {

namespace {
int g_nextInstanceId = 1;
}

// The object counts as one reference itself, so the record starts at 1.
Object::Object() : id_(g_nextInstanceId++), life_(new detail::Life{this, 1}) {}

Object::Object(std::string name) : Object() { name_ = std::move(name); }

Object::~Object() {
  die();
  if (--life_->refs == 0) delete life_;
}

void Object::die() noexcept {
  if (!life_->object) return;
  life_->object = nullptr;
  deaths_.fetch_add(1, std::memory_order_relaxed);
}

void Object::markDead() { die(); }

void Object::destroyNow() { markDead(); }

void Object::Destroy(Object* object, float delay) {
  if (!object || !object->alive()) return;
  if (World* world = World::currentOrNull()) {
    world->destroy(object, delay);
  } else {
    DestroyImmediate(object);
  }
}

void Object::DestroyImmediate(Object* object) {
  if (!object || !object->alive()) return;
  if (World* world = World::currentOrNull()) {
    world->destroyImmediate(object);
  } else if (!object->dying_) {
    // Set before destroyNow, so a nested call on the same object does nothing.
    object->dying_ = true;
    object->destroyNow();
  }
}

std::string Object::typeName() const {
  std::string reflected = meta::reflectedTypeName(*this);
  if (!reflected.empty()) return reflected;
  int status = 0;
  // The demangled name is allocated with malloc, so it is released with free.
  std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status), &std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(typeid(*this).name());
}

std::string Object::toString() const { return name() + " (" + std::string(typeName()) + ")"; }

}  // namespace engine

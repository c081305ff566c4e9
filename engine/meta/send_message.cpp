// SceneObject::SendMessage and BroadcastMessage: calls by name through reflection.
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/meta/access.h"
#include "engine/meta/class.h"

namespace engine {

namespace {

using meta::Method;
using meta::Value;

// The overload a message calls: with no argument one that needs none; with an argument the best
// one-parameter fit, else one that takes no parameters (the receiver may ignore the argument).
const Method* receiverOf(const std::vector<Method>& overloads, const Value* argument) {
  const Method* none = nullptr;
  const Method* best = nullptr;
  int bestScore = 0;
  const Method* oneParam = nullptr;
  for (const Method& m : overloads) {
    if (m.isStatic) continue;
    if (m.requiredCount() == 0 && (!none || m.inCount() < none->inCount())) none = &m;
    if (!argument || m.inCount() < 1 || m.requiredCount() > 1) continue;
    oneParam = &m;
    int s = meta::overloadScore(m, std::span<const Value>(argument, 1));
    if (s > bestScore) {
      best = &m;
      bestScore = s;
    }
  }
  // Without an argument a method that needs one still receives it: its call fails and says why.
  if (!argument) {
    if (none) return none;
    for (const Method& m : overloads) {
      if (!m.isStatic) return &m;
    }
    return nullptr;
  }
  if (best) return best;
  if (none) return none;
  // It has the method, but the argument does not fit: the call reports why.
  return oneParam;
}

// Delivers the message to each component of `object`; true when one of them had the method.
bool deliver(SceneObject& object, std::string_view method, const Value* argument, std::string_view what) {
  const meta::Registry& registry = meta::Registry::get();
  std::vector<Ref<Component>> components;
  components.reserve(object.components().size());
  for (const auto& c : object.components()) components.emplace_back(c.get());

  bool received = false;
  for (const Ref<Component>& ref : components) {
    Component* c = ref.get();  // an earlier receiver may have destroyed it
    if (!c) continue;
    const meta::Class* cls = registry.classOf(*c);
    if (!cls) continue;
    const auto* overloads = cls->findMethods(method);
    if (!overloads) continue;
    const Method* m = receiverOf(*overloads, argument);
    if (!m) continue;
    received = true;
    std::span<const Value> args;
    if (argument && m->inCount() >= 1) args = std::span<const Value>(argument, 1);
    Value result;
    std::string error;
    if (!meta::callWith(*m, cls->selfFor(c, m->owner), args, result, nullptr, &error)) {
      Log::error(std::string(what) + " " + std::string(method) + " on " + c->name() + ": " + cls->name() + "." +
                 std::string(method) + ": " + error);
    }
  }
  return received;
}

void collect(SceneObject& object, std::vector<Ref<SceneObject>>& out) {
  out.emplace_back(&object);
  for (Transform* child : object.transform()->children()) collect(*child->sceneObject(), out);
}

}  // namespace

bool SceneObject::SendMessage(std::string_view method, const meta::Value* argument, SendMessageOptions options) {
  if (!alive()) return false;
  bool received = deliver(*this, method, argument, "SendMessage");
  if (!received && options == SendMessageOptions::RequireReceiver) {
    Log::error("SendMessage " + std::string(method) + " has no receiver!");
  }
  return received;
}

bool SceneObject::BroadcastMessage(std::string_view method, const meta::Value* argument, SendMessageOptions options) {
  if (!alive()) return false;
  std::vector<Ref<SceneObject>> objects;
  collect(*this, objects);
  bool received = false;
  for (const Ref<SceneObject>& ref : objects) {
    if (SceneObject* o = ref.get()) received = deliver(*o, method, argument, "BroadcastMessage") || received;
  }
  if (!received && options == SendMessageOptions::RequireReceiver) {
    Log::error("BroadcastMessage " + std::string(method) + " has no receiver!");
  }
  return received;
}

}  // namespace engine

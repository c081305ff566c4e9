#pragma once
// The two ways of having exactly one of something: a component singleton that creates its own
// scene object on first use and survives scene loads, and a lookup singleton that only finds a
// component already placed in a scene. Plus the plain lazily created singleton.
#include <string>
#include <unordered_map>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/meta/value.h"
#include "host/orvel_behaviour.h"

namespace orvel {

// The unqualified C++ class name: "DTimer", "AudioManager".
std::string shortTypeName(const std::type_info& type);

template <class T>
class MonoSingleton : public VizudoBehaviour {
 public:
  static T* Instance() {
    if (!instance_) {
      engine::SceneObject* object = engine::SceneObject::Create(shortTypeName(typeid(T)));
      T* component = object->addComponent<T>();  // its awake registers it
      instance_ = component;
      engine::World::current().DontDestroyOnLoad(object);
    }
    return instance_.get();
  }
  // True while a live instance is registered, without creating one.
  static bool HasInstance() { return static_cast<bool>(instance_); }

  void Init() override {
    VizudoBehaviour::Init();
    engine::World::current().DontDestroyOnLoad(sceneObject());
  }

  void awake() override {
    if (!instance_) instance_ = sceneObject()->template getComponent<T>();
    engine::World::current().DontDestroyOnLoad(sceneObject());
    OnAwake();
  }

  void onDestroy() override {
    // Only the registered instance unregisters: a second copy dying leaves the first in place.
    if (instance_.get() == static_cast<engine::Component*>(this)) instance_ = nullptr;
    OnDestroyEx();
  }

 protected:
  static inline engine::Ref<T> instance_;
};

template <class T>
class ZKSDKMonoSingleton : public engine::Behaviour {
 public:
  static T* Instance() {
    if (!instance_) instance_ = engine::World::current().findObjectOfType<T>(true);
    return instance_.get();
  }

 protected:
  static inline engine::Ref<T> instance_;
};

template <class T>
class Singleton {
 public:
  static T* Instance() {
    static T ms_instance;
    return &ms_instance;
  }
};

class CoroutineManager : public MonoSingleton<CoroutineManager> {
 public:
};

// Per-object user data of the scripts.
class MonoData : public engine::Behaviour {
 public:
  std::unordered_map<std::string, engine::meta::Value> dict;
};

// The binding layer's own script-search settings.
struct LuaConst {
  static std::string luaDir();
  static std::string toluaDir();
  static inline std::string osDir = "Android";
  static std::string luaResDir();  // "<persistent data>/<osDir>/Lua"
  static std::string zbsDir();     // luaResDir + "/mobdebug/"
  static inline bool openLuaSocket = false;
  static inline bool openLuaDebugger = false;
};

}  // namespace orvel

#pragma once
// Script-bound behaviours: a component that relays its scene object's lifecycle to one Lua
// dispatcher as (event code, id), and the small bases the scripts and services build on.
#include <memory>
#include <string>

#include "engine/core/component.h"

namespace binding {
class LuaFunction;
}

namespace orvel {

class OrvelBehaviour : public engine::Behaviour {
 public:
  static constexpr const char* event_func_name = "__orvel_behaviour__event__";
  static constexpr int EventType_Awake = 1;
  static constexpr int EventType_Start = 2;
  static constexpr int EventType_Update = 3;
  static constexpr int EventType_LateUpdate = 4;
  static constexpr int EventType_FixedUpdate = 5;
  static constexpr int EventType_OnEnable = 6;
  static constexpr int EventType_OnDisable = 7;
  static constexpr int EventType_OnDestroy = 8;

  std::string m_class_name;  // meaningful once bound
  bool m_class_bound = false;
  int m_lua_id = 0;
  bool m_object_already_awake = false;
  bool m_object_already_start = false;
  bool m_event_already_awake = false;
  bool m_event_already_start = false;

  // Binds once; a later call is ignored. Delivers the awake and start events that a late
  // binding missed, in order.
  void BindClass(const std::string& class_name, int id);
  void CallEvent(int eventType);
  void EventOnAwake();
  void EventOnStart();

  // The cached dispatcher belongs to one VM; the host drops it when the VM goes away.
  static void releaseEventFunction();


  void awake() override;
  void start() override;
  void update() override;
  void lateUpdate() override;
  void fixedUpdate() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  static std::shared_ptr<binding::LuaFunction> event_func;
};

// A UI script reference set by the scene data; it has no behaviour of its own.
class UILuaScript : public engine::Behaviour {
 public:
  std::string luaName;
  void start() override {}
  void update() override {}
};

// Base of the component singletons; every operation does nothing here.
class VizudoBehaviour : public engine::Behaviour {
 public:
  virtual void OnAwake() {}
  virtual void OnDestroyEx() {}
  virtual void Init() {}
  virtual void OnUpdate(float deltaTime) {}
  virtual void OnFixedUpdate() {}
  void awake() override {}
};

class VizudoEngineObject : public engine::Object {};
class VizudoScriptableObject : public engine::Object {};
class VizudoObject {
 public:
  virtual ~VizudoObject() = default;
  // True when the reference is not null.
  static bool toBool(const VizudoObject* object) { return object != nullptr; }
};

// Editor-only asset access; a player build has none.
class EditorResourceManager {
 public:
  static bool IsEditor() { return false; }
  static engine::Object* LoadAssetAtPath(const std::string& assetPath, const std::string& systemTypeInstance) {
    return nullptr;
  }
};

}  // namespace orvel

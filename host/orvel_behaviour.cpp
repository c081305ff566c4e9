/*
 * Turns component callbacks into calls of one Lua function with an event code and the bound id.
 * Until BindClass has run, awake and start are only remembered in flags and the other callbacks
 * send nothing. The function is cached for all instances, so releaseEventFunction must run before
 * another VM is used.
 */
#include "host/orvel_behaviour.h"

#include "binding/lua_state.h"
#include "host/orvel_engine.h"

namespace orvel {

std::shared_ptr<binding::LuaFunction> OrvelBehaviour::event_func;

void OrvelBehaviour::releaseEventFunction() {
  if (event_func && event_func->IsAlive()) event_func->Dispose();
  // An empty pointer makes CallEvent look the function up again.
  event_func.reset();
}

void OrvelBehaviour::CallEvent(int eventType) {
  binding::LuaState* lua = OrvelEngine::GetLuaState();
  if (!lua) return;
  if (!event_func) event_func = lua->getFunction(event_func_name);
  // If the look-up gave null, the event is dropped and the next one tries again.
  if (event_func) event_func->call(eventType, m_lua_id);
}

void OrvelBehaviour::EventOnAwake() {
  if (m_event_already_awake) return;
  // Set before the call, so that a nested call from Lua cannot send the event twice.
  m_event_already_awake = true;
  CallEvent(EventType_Awake);
}

void OrvelBehaviour::EventOnStart() {
  if (m_event_already_start) return;
  m_event_already_start = true;
  CallEvent(EventType_Start);
}

void OrvelBehaviour::BindClass(const std::string& class_name, int id) {
  if (m_class_bound) return;
  m_class_bound = true;
  m_class_name = class_name;
  // Stored before the events below, because CallEvent sends it along.
  m_lua_id = id;
  if (m_object_already_awake) {
    EventOnAwake();
    CallEvent(EventType_OnEnable);
  }
  if (m_object_already_start) {
    EventOnStart();
    CallEvent(EventType_Update);
  }
}

void OrvelBehaviour::awake() {
  m_object_already_awake = true;
  if (m_class_bound) EventOnAwake();
}

void OrvelBehaviour::start() {
  m_object_already_start = true;
  if (m_class_bound) EventOnStart();
}

void OrvelBehaviour::update() {
  if (m_class_bound) CallEvent(EventType_Update);
}

void OrvelBehaviour::lateUpdate() {
  if (m_class_bound) CallEvent(EventType_LateUpdate);
}

void OrvelBehaviour::fixedUpdate() {
  if (m_class_bound) CallEvent(EventType_FixedUpdate);
}

void OrvelBehaviour::onEnable() {
  if (m_class_bound) CallEvent(EventType_OnEnable);
}

void OrvelBehaviour::onDisable() {
  if (m_class_bound) CallEvent(EventType_OnDisable);
}

void OrvelBehaviour::onDestroy() {
  if (m_class_bound) CallEvent(EventType_OnDestroy);
}

}  // namespace orvel

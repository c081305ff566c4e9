/*
 * Describes the host's C++ classes to the registry under the names scripts use for them. Most
 * entries bind a member directly; a few of OrvelEngine's go through lambdas that adapt the
 * signature, the ownership or the permitted use. The order counts for the singleton: its
 * VizudoBehaviour base comes first, then the MonoSingleton wrapper, then the class itself. The
 * name strings are what scripts see, so renaming a C++ member need not change them.
 */
#include "host/register_types.h"

#include "binding/lua_state.h"
#include "host/native_core_engine.h"
#include "host/orvel_behaviour.h"
#include "host/orvel_engine.h"
#include "host/ui_node.h"

namespace orvel {

using engine::meta::arg;
using engine::meta::ClassBuilder;

void registerHostTypes(engine::meta::Registry& r) {
  // Registered without members, so this entry gives scripts a handle to hold and pass on but
  // nothing to call.
  ClassBuilder<binding::LuaState>(r, "LuaInterface.LuaState");

  ClassBuilder<OrvelEngine, engine::Behaviour>(r, "orvel.OrvelEngine")
      .staticMethod("core_engine_init",
                    [](const std::string& os_type, bool pc_encrypt_confg, const std::string& write_path,
                       const std::string& readonly_path, const std::string& bootstrap_config, bool use_packet) {
                      // A script cannot supply a C callback, so the lambda takes six arguments and
                      // fills in the host's own. The arg names below follow the lambda's parameter
                      // order.
                      return OrvelEngine::core_engine_init(os_type, pc_encrypt_confg, write_path, readonly_path,
                                                           bootstrap_config,
                                                           &OrvelEngine::passive_container_extend_func, use_packet);
                    },
                    {arg("os_type"), arg("pc_encrypt_confg"), arg("write_path"), arg("readonly_path"),
                     arg("bootstrap_config"), arg("use_packet")})
      .staticMethod("core_engine_on_frame_run", &OrvelEngine::core_engine_on_frame_run)
      .staticMethod("core_engine_destroy",
                    []() -> void {
                      // Closing the VM under the script that is running in it would pull the floor away.
                      throw std::runtime_error(
                          "the script VM cannot be destroyed from inside its own scripts; quit the application "
                          "instead");
                    })
      .staticMethod("Go", &OrvelEngine::Go)
      .staticMethod("GetLuaState",
                    []() -> std::shared_ptr<binding::LuaState> {
                      // g_lua owns the state, so the deleter does nothing; a real one would free
                      // it a second time. The returned pointer therefore does not keep the state
                      // alive and is valid only until the host resets g_lua. With no VM the result
                      // is null.
                      binding::LuaState* lua = OrvelEngine::GetLuaState();
                      return lua ? std::shared_ptr<binding::LuaState>(lua, [](binding::LuaState*) {}) : nullptr;
                    })
      .field("on_pause", &OrvelEngine::on_pause)
      .field("on_focus", &OrvelEngine::on_focus)
      .field("on_quit", &OrvelEngine::on_quit);

  ClassBuilder<OrvelConsole, engine::Behaviour>(r, "OrvelConsole").staticMethod("Go", &OrvelConsole::Go).component();
  ClassBuilder<Main, engine::Behaviour>(r, "Main").component();

  ClassBuilder<OrvelBehaviour, engine::Behaviour>(r, "orvel.OrvelBehaviour")
      .method("BindClass", &OrvelBehaviour::BindClass, {arg("class_name"), arg("id")})
      .component();
  ClassBuilder<UILuaScript, engine::Behaviour>(r, "UILuaScript").field("luaName", &UILuaScript::luaName).component();

  ClassBuilder<VizudoBehaviour, engine::Behaviour>(r, "VizudoBehaviour").component();
  ClassBuilder<VizudoEngineObject, engine::Object>(r, "VizudoEngineObject");
  ClassBuilder<VizudoScriptableObject, engine::Object>(r, "VizudoScriptableObject");

  ClassBuilder<EditorResourceManager>(r, "orvel.EditorResourceManager")
      .staticMethod("IsEditor", &EditorResourceManager::IsEditor)
      .staticMethod("LoadAssetAtPath", &EditorResourceManager::LoadAssetAtPath,
                    {arg("assetPath"), arg("systemTypeInstance")});

  // Registers the base that the next entry derives from. Both Instance properties end in the same
  // MonoSingleton call, so merely reading either one from a script creates the scene object if
  // none is live.
  registerMonoSingleton<CoroutineManager>(r, "CoroutineManager");
  ClassBuilder<CoroutineManager, MonoSingleton<CoroutineManager>>(r, "CoroutineManager")
      .staticProperty("Instance", singletonInstance<CoroutineManager>())
      .component();

  ClassBuilder<MonoData, engine::Behaviour>(r, "MonoData").field("dict", &MonoData::dict).component();

  // The vectors are exposed as plain fields beside the methods, so scripts can change one without
  // the others. That is why UINode's methods compare an index with each vector's size before using
  // it. GetValue and GetListenerValue report through a bool reference besides their return value,
  // and indexOf stays internal.
  ClassBuilder<UINode, engine::Behaviour>(r, "UINode")
      .field("UIName", &UINode::UIName)
      .field("keys", &UINode::keys)
      .field("values", &UINode::values)
      .field("listenerValues", &UINode::listenerValues)
      .field("depObjs", &UINode::depObjs)
      .field("temp_keys", &UINode::temp_keys)
      .method("GetValue", &UINode::GetValue, {arg("key"), arg("value")})
      .method("SetValue", &UINode::SetValue, {arg("key"), arg("value")})
      .method("RemoveKeyValue", &UINode::RemoveKeyValue, {arg("key"), arg("value")})
      .method("GetValueIsSelect", &UINode::GetValueIsSelect)
      .method("HasType", &UINode::HasType, {arg("type")})
      .method("add_depobj", &UINode::add_depobj, {arg("node")})
      .method("GetListenerValue", &UINode::GetListenerValue, {arg("key"), arg("listener"), arg("value")})
      .method("SetListenerValue", &UINode::SetListenerValue, {arg("key"), arg("listener"), arg("value")})
      .method("GetListenerList", &UINode::GetListenerList, {arg("index")})
      .component();
}

}  // namespace orvel

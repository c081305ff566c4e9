/*
 * Sets up a script environment in which a test drives one C++ component from both sides. SetUp
 * registers the reflected class, moves into the temp folder and creates the world, then opens a
 * Lua state, wraps it, binds everything and starts it; TearDown undoes this with the VM first and
 * the folder last. Tests attach a component with addProbe, which can also publish it as a Lua
 * global, and then run statements against it. Results come back as text through eval and errorOf,
 * which both pass them through the Lua global __test_result.
 */
#pragma once
// A plain Lua state with every registered class bound into it, a world for the components the tests
// hand to it, and a temp folder as the working directory. The test classes live in the module
// "binding.tests"; the registry runs each module once per process.
#include "tests/support/test_dir.h"
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <lua.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "binding/lua_internal.h"
#include "binding/lua_state.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/meta/builder.h"

namespace binding_test {

namespace fs = std::filesystem;

// The gap between 0 and 2 keeps value and position apart: a binding that passed positions would
// give 1 for Angry.
enum class Mood { Calm = 0, Angry = 2 };

// Everything the binding has to carry, on one component.
class Probe : public engine::Behaviour {
 public:
  int hp = 5;
  float speedValue = 1.0f;
  Mood mood = Mood::Calm;
  std::vector<int> scores;
  std::vector<std::string> names;
  std::map<std::string, int> counts;
  std::function<int(int)> onHit;
  std::function<void(std::string)> onText;
  static inline int created = 0;

  float speed() const { return speedValue; }
  void setSpeed(float s) { speedValue = s; }
  int Scale(int value, int factor) const { return value * factor; }
  // value is written on a miss too, so the caller gets false and 0, never a leftover. Registered
  // as a method, the reference parameter turns into a second Lua result.
  bool TryFind(const std::string& key, int& value) const {
    auto it = counts.find(key);
    value = it == counts.end() ? 0 : it->second;
    return it != counts.end();
  }
  int Sum(const std::vector<int>& values) const {
    int sum = 0;
    for (int v : values) sum += v;
    return sum;
  }
  bool SameAs(Probe* other) const { return other == this; }
  static int Twice(int x) { return 2 * x; }
};

// Each Describe overload returns its own signature, so a test can tell which one was picked. The
// enumeration values are repeated here by hand and must match Mood. Fire checks onHit first
// because calling an empty std::function throws; -1 stands for no handler.
inline void registerTestTypes(engine::meta::Registry& r) {
  using engine::meta::arg;
  engine::meta::ClassBuilder<Probe, engine::Behaviour>(r, "bt.Probe")
      .field("hp", &Probe::hp)
      .field("mood", &Probe::mood)
      .field("scores", &Probe::scores)
      .field("names", &Probe::names)
      .field("counts", &Probe::counts)
      .field("onHit", &Probe::onHit)
      .field("onText", &Probe::onText)
      .staticField("created", &Probe::created)
      .property("speed", &Probe::speed, &Probe::setSpeed)
      .property("doubleHp", [](const Probe& p) { return p.hp * 2; })
      .method("Describe", [](Probe&, int) { return std::string("int"); }, {arg("n")})
      .method("Describe", [](Probe&, const std::string&) { return std::string("string"); }, {arg("text")})
      .method("Describe", [](Probe&, int, int) { return std::string("int,int"); }, {arg("a"), arg("b")})
      .method("Scale", &Probe::Scale, {arg("value"), arg("factor", 10)})
      .method("TryFind", &Probe::TryFind, {arg("key"), arg("value")})
      .method("Sum", &Probe::Sum, {arg("values")})
      .method("SameAs", &Probe::SameAs, {arg("other")})
      .method("Fire", [](Probe& p, int x) { return p.onHit ? p.onHit(x) : -1; }, {arg("x")})
      .staticMethod("Twice", &Probe::Twice, {arg("x")})
      .enumeration<Mood>("Mood", {{"Calm", 0}, {"Angry", 2}})
      .component();
}

class BindingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::meta::Registry::get().addModule("binding.tests", &registerTestTypes);
    dir_ = orvel::testing::freshTestDir("binding");
    // Read before the switch, since TearDown has to leave the temp folder before it removes it.
    previousCwd_ = fs::current_path();
    fs::current_path(dir_);

    world_ = std::make_unique<engine::World>();
    L_ = luaL_newstate();
    luaL_openlibs(L_);
    lua_ = std::make_unique<binding::LuaState>(L_);
    lua_->bindAll();
    lua_->initDelegates();
    lua_->start();
  }

  // The world is released after the VM, so components that scripts still refer to exist while
  // lua_close runs the finalizers. The error_code overloads keep a failed cleanup from throwing.
  void TearDown() override {
    // The VM goes first: its finalizers still report to the wrapper.
    lua_close(L_);
    lua_.reset();
    world_.reset();
    std::error_code ec;
    fs::current_path(previousCwd_, ec);
    fs::remove_all(dir_, ec);
  }

  void run(const std::string& chunk) { lua_->doString(chunk, "test"); }

  // expr must be one expression, as it is pasted into a tostring call: "p:Scale(3)" gives "30",
  // and of several results only the first counts. The text is copied before the pop because Lua
  // owns the buffer.
  std::string eval(const std::string& expr) {
    run("__test_result = tostring(" + expr + ")");
    lua_getglobal(L_, "__test_result");
    std::string value = lua_tostring(L_, -1) ? lua_tostring(L_, -1) : "<not a string>";
    lua_pop(L_, 1);
    return value;
  }

  // The message of the error the statements raise.
  std::string errorOf(const std::string& statements) {
    // The statements become a function body, so they may use return. pcall catches what they raise
    // while running; a syntax error would break the whole chunk before pcall starts.
    run("local ok, e = pcall(function() " + statements + " end)\n"
        "__test_result = ok and '<no error>' or tostring(e)");
    lua_getglobal(L_, "__test_result");
    std::string value = lua_tostring(L_, -1);
    lua_pop(L_, 1);
    return value;
  }

  void setGlobal(const char* name, const engine::meta::Value& value) {
    binding::push(L_, value);
    lua_setglobal(L_, name);
  }

  // The world keeps the component, so callers must not delete the pointer. The value is built from
  // the base pointer, yet scripts reach the members of bt.Probe through it.
  Probe* addProbe(const std::string& name, const char* global = nullptr) {
    Probe* probe = world_->createObject(name)->addComponent<Probe>();
    if (global) setGlobal(global, engine::meta::Value(static_cast<engine::Object*>(probe)));
    return probe;
  }

  engine::World& world() { return *world_; }

  fs::path dir_;
  lua_State* L_ = nullptr;
  std::unique_ptr<binding::LuaState> lua_;

 private:
  fs::path previousCwd_;
  std::unique_ptr<engine::World> world_;
};

}  // namespace binding_test

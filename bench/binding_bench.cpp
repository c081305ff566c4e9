// Script calls through the binding layer against hand-written Lua C functions doing the same
// work, in the same VM: a method with two number arguments, a property read, a property write.
#include <benchmark/benchmark.h>

#include "bench/allocations.h"

#include <lua.hpp>

#include "binding/lua_internal.h"
#include "binding/lua_state.h"
#include "engine/core/world.h"
#include "engine/meta/builder.h"

namespace {

// The bodies do next to no work, so the time measured is that of crossing from Lua into C++.
// Adding to total gives each call an effect that stays.
class Mover : public engine::Behaviour {
 public:
  float speed = 1;
  float total = 0;
  void Move(float dx, float dy) { total += dx * speed + dy; }
  float getSpeed() const { return speed; }
  void setSpeed(float s) { speed = s; }
};

void registerBenchTypes(engine::meta::Registry& r) {
  engine::meta::ClassBuilder<Mover, engine::Behaviour>(r, "bench.Mover")
      .method("Move", &Mover::Move, {engine::meta::arg("dx"), engine::meta::arg("dy")})
      .property("speed", &Mover::getSpeed, &Mover::setSpeed)
      .component();
}

// The hand-written versions: check the userdata, read the arguments, call.
Mover* checkMover(lua_State* L) {
  // Accepts a box only if it holds a living object of the right type: a destroyed object gives a
  // null pointer, which dynamic_cast passes through as null. luaL_error does not return, so
  // callers may use the result unchecked.
  auto* box = binding::toBox(L, 1);
  engine::Object* object = box ? box->value.object() : nullptr;
  auto* mover = dynamic_cast<Mover*>(object);
  if (!mover) luaL_error(L, "expected bench.Mover");
  return mover;
}
int handMove(lua_State* L) {
  Mover* m = checkMover(L);
  // The userdata is argument 1, so the numbers start at 2.
  m->Move(static_cast<float>(luaL_checknumber(L, 2)), static_cast<float>(luaL_checknumber(L, 3)));
  return 0;
}
int handGetSpeed(lua_State* L) {
  lua_pushnumber(L, checkMover(L)->getSpeed());
  return 1;
}
int handSetSpeed(lua_State* L) {
  checkMover(L)->setSpeed(static_cast<float>(luaL_checknumber(L, 2)));
  return 0;
}

struct Fixture {
  engine::World world;
  lua_State* L = luaL_newstate();
  std::unique_ptr<binding::LuaState> lua;
  Mover* mover = nullptr;
  Fixture() {
    luaL_openlibs(L);
    engine::meta::Registry::get().addModule("bench", &registerBenchTypes);
    lua = std::make_unique<binding::LuaState>(L);
    lua->bindAll();
    mover = world.createObject("mover")->addComponent<Mover>();
    binding::push(L, engine::meta::Value(static_cast<engine::Object*>(mover)));
    lua_setglobal(L, "mover");
    lua_register(L, "handMove", handMove);
    lua_register(L, "handGetSpeed", handGetSpeed);
    lua_register(L, "handSetSpeed", handSetSpeed);
  }
  ~Fixture() {
    lua.reset();
    lua_close(L);
  }
  void run(benchmark::State& state, const char* body) {
    std::string chunk = std::string("local mover, handMove, handGetSpeed, handSetSpeed = mover, handMove, handGetSpeed, "
                                    "handSetSpeed\nlocal n = ...\nlocal x = 0\nfor i = 1, n do\n") +
                        body + "\nend\nreturn x";
    if (luaL_loadstring(L, chunk.c_str()) != 0) {
      state.SkipWithError(lua_tostring(L, -1));
      return;
    }
    int fn = luaL_ref(L, LUA_REGISTRYINDEX);
    constexpr int kLoop = 1000;
    orvel::bench::CountAllocations count(state);
    for (auto _ : state) {
      lua_rawgeti(L, LUA_REGISTRYINDEX, fn);
      lua_pushinteger(L, kLoop);
      if (lua_pcall(L, 1, 1, 0) != 0) {
        state.SkipWithError(lua_tostring(L, -1));
        break;
      }
      lua_pop(L, 1);
    }
    state.SetItemsProcessed(state.iterations() * kLoop);
    luaL_unref(L, LUA_REGISTRYINDEX, fn);
  }
};

Fixture& fixture() {
  // Built on first use and then shared, so the types are registered and bound once.
  static Fixture f;
  return f;
}

void BM_BoundMethod(benchmark::State& s) {
  orvel::bench::baseline(s, "BM_HandMethod");
  fixture().run(s, "mover:Move(i, 2)");
}
void BM_HandMethod(benchmark::State& s) { fixture().run(s, "handMove(mover, i, 2)"); }
void BM_BoundPropertyRead(benchmark::State& s) {
  orvel::bench::baseline(s, "BM_HandPropertyRead");
  fixture().run(s, "x = x + mover.speed");
}
void BM_HandPropertyRead(benchmark::State& s) { fixture().run(s, "x = x + handGetSpeed(mover)"); }
void BM_BoundPropertyWrite(benchmark::State& s) {
  orvel::bench::baseline(s, "BM_HandPropertyWrite");
  fixture().run(s, "mover.speed = i");
}
void BM_HandPropertyWrite(benchmark::State& s) { fixture().run(s, "handSetSpeed(mover, i)"); }
BENCHMARK(BM_BoundMethod);
BENCHMARK(BM_HandMethod);
BENCHMARK(BM_BoundPropertyRead);
BENCHMARK(BM_HandPropertyRead);
BENCHMARK(BM_BoundPropertyWrite);
BENCHMARK(BM_HandPropertyWrite);

}  // namespace

/*
 * Checks the text that the Lua and Markdown generators produce, and the messages of the staleness
 * check, against literals. The fixture gives each of its tests a fresh registry filled by
 * registerDemo, so a change to a demo name, default or member must be repeated in the expected
 * strings. Ordering and names that Lua can't take as identifiers are tested on separate local
 * registries. One test writes to a temporary directory, and the last also reads the committed
 * annotations under ORVEL_API_DOCS_DIR.
 */
#include "tools/apidoc/apidoc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <lua.hpp>

#include "engine/meta/builder.h"

namespace {

using engine::meta::arg;
using engine::meta::ClassBuilder;
using engine::meta::Registry;

// Blue skips 1, so output that printed an enumerator's position instead of its value would show 1
// and miss the expected 2.
enum class Tint { Red, Blue = 2 };

struct Shape {
  int id = 0;
  int area() const { return id * 2; }
};

struct Circle : Shape {
  float radius = 1;
  Circle() = default;
  explicit Circle(float r) : radius(r) {}
  // The reference to non-const marks value as an out-parameter, while the const reference key
  // stays an input. In Lua that gives one argument and two results: the boolean, then the string.
  bool lookup(const std::string& key, std::string& value) const {
    value = key;
    return true;
  }
  // The condition groups as (clamp && by < 0). From radius 1, by = -3 leaves 1 with clamp set and
  // gives -2 without it.
  void grow(float by, bool clamp) { radius += clamp && by < 0 ? 0 : by; }
  void growTo(const engine::Vector3& size) { radius = size.x; }
  static int count() { return 3; }
};

// A base, a read-only property, a static method, an overload, an out-parameter, defaults and
// a nested enum, in a registry of their own.
void registerDemo(Registry& r) {
  // area is registered with a getter alone, which is why both documents expect it to be read-only.
  ClassBuilder<Shape>(r, "demo.Shape").field("id", &Shape::id).property("area", &Shape::area);
  // Naming Shape as the second template argument supplies the base that the documents print. Grow
  // is registered twice: the Lua text shows the first as the function and the second as its
  // ---@overload line, so the order of the two matters to the expected strings.
  ClassBuilder<Circle, Shape>(r, "demo.Circle")
      .enumeration<Tint>("Tint", {{"Red", 0}, {"Blue", 2}})
      .constructor<float>({arg("radius", 1.5f)})
      .field("radius", &Circle::radius)
      .method("Lookup", &Circle::lookup, {arg("key"), arg("value")})
      .method("Grow", &Circle::grow, {arg("by"), arg("clamp", true)})
      .method("Grow", &Circle::growTo, {arg("size")})
      .method("Paint", [](Circle&, Tint) {}, {arg("tint", Tint::Blue)})
      .staticMethod("Count", &Circle::count);
}

class ApiDocTest : public ::testing::Test {
 protected:
  void SetUp() override { registerDemo(registry); }
  Registry registry;
};

// Each block is a whole declaration: the annotations above a function, between blank lines.
TEST_F(ApiDocTest, LuaAnnotationsDeclareEveryKindOfMember) {
  const std::string lua = orvel::apidoc::luaAnnotations(registry);
  const char* blocks[] = {
      // base class, a writable field and a read-only property
      "---@class demo.Shape\n---@field id integer\n---@field area integer (read-only)\ndemo.Shape = {}",
      "---@class demo.Circle : demo.Shape\n---@field radius number\ndemo.Circle = {}",
      // constructor with a default
      "---@param radius? number default: 1.5\n---@return demo.Circle\nfunction demo.Circle.New(radius) end",
      // the out-parameter is not passed and comes back after the result
      "---@param key string\n---@return boolean\n---@return string value out-parameter\n"
      "function demo.Circle:Lookup(key) end",
      // overload, and a defaulted parameter
      "---@param by number\n---@param clamp? boolean default: true\n---@overload fun(size: engine.Vector3)\n"
      "function demo.Circle:Grow(by, clamp) end",
      // an enum default names the value
      "---@param tint? demo.Circle.Tint default: demo.Circle.Tint.Blue\nfunction demo.Circle:Paint(tint) end",
      "---@return integer\nfunction demo.Circle.Count() end",
      "---@enum demo.Circle.Tint\ndemo.Circle.Tint = {\n  Red = 0,\n  Blue = 2,\n}",
      // the namespace table that holds the classes
      "demo = {}",
  };
  for (const char* block : blocks) {
    // The blank lines on both sides make the match exact: an extra annotation above the function
    // or a missing one breaks it, where a plain substring search would let an extra one pass.
    EXPECT_NE(lua.find("\n\n" + std::string(block) + "\n\n"), std::string::npos) << "missing block:\n" << block;
  }
  // Searching backwards from position 0 can match only at index 0, so this tests that the text
  // starts with the marker.
  EXPECT_EQ(lua.rfind("---@meta", 0), 0u);
  // registerDemo registers neither List nor StartRoutine, so these declarations must appear
  // whatever classes the demo adds.
  EXPECT_NE(lua.find("---@class List<T>"), std::string::npos);
  EXPECT_NE(lua.find("function engine.StartRoutine(fn, ...) end"), std::string::npos);
}

TEST_F(ApiDocTest, MarkdownListsBaseMembersAndSignatures) {
  const std::string md = orvel::apidoc::markdownReference(registry);
  // Instance methods are written on obj, static ones and constructors on the full class name, and
  // a dash stands for no result. Unlike in Lua, each Grow overload has a row of its own.
  const char* lines[] = {
      "- [`demo.Circle`](#demo.Circle) — record, base [`demo.Shape`](#demo.Shape)",
      "*record* · base [`demo.Shape`](#demo.Shape)",
      "| `demo.Circle.New(radius?: number = 1.5)` | `demo.Circle` |",
      "| `id` | `integer` | field | read/write |",
      "| `area` | `integer` | property | read-only |",
      "| `obj:Lookup(key: string)` | `boolean`, out `value: string` |",
      "| `obj:Grow(by: number, clamp?: boolean = true)` | — |",
      "| `obj:Grow(size: engine.Vector3)` | — |",
      "| `obj:Paint(tint?: demo.Circle.Tint = demo.Circle.Tint.Blue)` | — |",
      "| `demo.Circle.Count()` | `integer` |",
      "**Enums:** [`demo.Circle.Tint`](#demo.Circle.Tint)",
      "### demo.Circle.Tint (enum)",
      "| `Blue` | 2 |",
  };
  for (const char* text : lines) {
    EXPECT_NE(md.find("\n" + std::string(text) + "\n"), std::string::npos) << "missing line: " << text;
  }
}

TEST(ApiDocOrder, ClassesSortByNameWhateverTheRegistrationOrder) {
  struct Late {};
  struct Early {};
  Registry r;
  // Registered in reverse alphabetical order, so output that followed registration would fail
  // below.
  ClassBuilder<Late>(r, "zeta.Late");
  ClassBuilder<Early>(r, "alpha.Early");
  const std::string lua = orvel::apidoc::luaAnnotations(r);
  // The namespace table has to exist before a class is assigned into it, or Lua would index nil.
  EXPECT_LT(lua.find("alpha = {}"), lua.find("---@class alpha.Early"));
  EXPECT_LT(lua.find("---@class alpha.Early"), lua.find("---@class zeta.Late"));
  const std::string md = orvel::apidoc::markdownReference(r);
  EXPECT_LT(md.find("### alpha.Early"), md.find("### zeta.Late"));
  // Two calls on the same registry must agree to the byte, or a comparison with files on disk
  // would report changes that aren't there.
  EXPECT_EQ(lua, orvel::apidoc::luaAnnotations(r));
}

TEST_F(ApiDocTest, CheckNamesTheStaleOrMissingFile) {
  const char* base = std::getenv("ORVEL_TEST_TMP");
  std::filesystem::path dir = std::filesystem::path(base ? base : ::testing::TempDir()) / "apidoc_check";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // The temporary stream closes at the end of the statement, so the file is complete before
  // staleDocs reads it. Binary mode keeps line endings as generated.
  std::ofstream(dir / "orvel.lua", std::ios::binary) << orvel::apidoc::luaAnnotations(registry);
  std::ofstream(dir / "README.md", std::ios::binary) << orvel::apidoc::markdownReference(registry);
  EXPECT_TRUE(orvel::apidoc::staleDocs(registry, dir).empty());

  // Appending keeps the generated text and adds a tail, so README.md is present but different,
  // while orvel.lua is gone altogether.
  std::ofstream(dir / "README.md", std::ios::app) << "hand edit\n";
  std::filesystem::remove(dir / "orvel.lua");
  auto problems = orvel::apidoc::staleDocs(registry, dir);
  // Asserted, not expected, because the next lines index both entries. The Lua file is reported
  // before the Markdown one.
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_NE(problems[0].find("orvel.lua is missing"), std::string::npos) << problems[0];
  EXPECT_NE(problems[1].find("README.md is out of date"), std::string::npos) << problems[1];
  for (const auto& p : problems) EXPECT_NE(p.find(orvel::apidoc::kRefreshCommand), std::string::npos) << p;
}

struct Odd {
  int local = 0;
  void finish() {}
  static int twice(int n) { return 2 * n; }
};
enum class OddMode { A, B };

// The documents must load as Lua: keywords and other non-identifiers are quoted or renamed.
TEST(ApiDocLua, AnnotationsParseAsLua) {
  Registry r;
  registerDemo(r);
  // The hyphen would read as a minus sign, so the namespace is reached through _G["odd-ns"]. Keys
  // can be quoted, but a parameter can't, hence function becomes function_.
  ClassBuilder<Odd>(r, "odd-ns.Thing")
      .field("local", &Odd::local)
      .method("end", &Odd::finish)
      .staticMethod("repeat", &Odd::twice, {arg("function", 1)});
  engine::meta::enumeration<OddMode>(r, "odd-ns.Mode", {{"and", 0}, {"b c", 1}});
  const std::string generated = orvel::apidoc::luaAnnotations(r);
  EXPECT_NE(generated.find("\n_G[\"odd-ns\"].Thing[\"repeat\"] = function(function_) end\n"), std::string::npos);
  EXPECT_NE(generated.find("\n---@field [\"local\"] integer\n"), std::string::npos);

  std::ifstream committed(std::filesystem::path(ORVEL_API_DOCS_DIR) / orvel::apidoc::kLuaFile, std::ios::binary);
  ASSERT_TRUE(committed) << "no " << ORVEL_API_DOCS_DIR << "/" << orvel::apidoc::kLuaFile;
  // The parentheses around the first argument stop this from being parsed as a function
  // declaration.
  const std::string docs((std::istreambuf_iterator<char>(committed)), std::istreambuf_iterator<char>());

  lua_State* L = luaL_newstate();
  for (const std::string* text : {&generated, &docs}) {
    // Loading compiles the chunk without running it, so no library or global has to be set up. On
    // failure the error message is on top of the stack.
    int rc = luaL_loadbuffer(L, text->data(), text->size(), "orvel.lua");
    EXPECT_EQ(rc, 0) << lua_tostring(L, -1);
    lua_settop(L, 0);
  }
  lua_close(L);
}

}  // namespace

// Reflected classes as scripts see them: calls, members, enums, lists and maps as views of the C++
// containers, handlers, identity, and errors that name what went wrong.
#include <gmock/gmock.h>

#include <ostream>

#include "tests/binding/binding_fixture.h"

namespace binding_test {
namespace {

using ::testing::HasSubstr;

using Members = BindingTest;

// Describe is chosen by argument type and by count. Scale(3) leaves out factor, so the registered
// default applies: 3 * 10 = 30.
TEST_F(Members, OverloadsDefaultsOutParamsAndStatics) {
  Probe* probe = addProbe("probe", "p");
  probe->counts = {{"gold", 12}};

  EXPECT_EQ(eval("p:Describe(3)"), "int");
  EXPECT_EQ(eval("p:Describe('x')"), "string");
  EXPECT_EQ(eval("p:Describe(1, 2)"), "int,int");
  EXPECT_EQ(eval("p:Scale(3)"), "30");
  EXPECT_EQ(eval("p:Scale(3, 2)"), "6");

  // The script passes only the key; the out value follows the bool result. The third variable,
  // extra, catches anything returned beyond those two.
  run("found, value = p:TryFind('gold') missing, zero, extra = p:TryFind('silver')");
  EXPECT_EQ(eval("found"), "true");
  EXPECT_EQ(eval("value"), "12");
  EXPECT_EQ(eval("missing"), "false");
  EXPECT_EQ(eval("zero"), "0");
  EXPECT_EQ(eval("extra"), "nil") << "only the result and the out value come back";

  EXPECT_EQ(eval("bt.Probe.Twice(21)"), "42");
  // Set from C++ and read in Lua, then the other way round, so both directions reach the same
  // static variable. It is set first because its value outlives a single test.
  Probe::created = 4;
  EXPECT_EQ(eval("bt.Probe.created"), "4");
  run("bt.Probe.created = 9");
  EXPECT_EQ(Probe::created, 9);
}

// speed goes through the getter and setter to speedValue, while doubleHp is computed on each read:
// hp 40 gives 80. The fractions 2.5 and 0.25 are exact in binary, so the comparison as text is
// stable.
TEST_F(Members, FieldsPropertiesAndEnums) {
  Probe* probe = addProbe("probe", "p");
  run("p.hp = 40 p.speed = 2.5");
  EXPECT_EQ(probe->hp, 40);
  EXPECT_FLOAT_EQ(probe->speedValue, 2.5f);
  probe->speedValue = 0.25f;
  EXPECT_EQ(eval("p.speed"), "0.25");
  EXPECT_EQ(eval("p.doubleHp"), "80");
  EXPECT_EQ(eval("p.nothingHere"), "nil") << "unknown members read as nil";

  EXPECT_EQ(eval("bt.Probe.Mood.Angry"), "2");
  EXPECT_EQ(eval("bt.Probe.Mood.Calm"), "0");
  // An enum value reaches Lua as a plain number, so assigning Angry sends 2, which has to become
  // Mood::Angry again on the C++ side.
  EXPECT_EQ(eval("type(p.mood)"), "number");
  run("p.mood = bt.Probe.Mood.Angry");
  EXPECT_EQ(probe->mood, Mood::Angry);
  EXPECT_EQ(eval("p.mood == bt.Probe.Mood.Angry"), "true");
}

TEST_F(Members, EqualityAndText) {
  addProbe("probe", "p");
  addProbe("other", "q");
  // The same component is fetched by a second route, through its object's name. Equality must
  // follow the C++ object, not the way the script got hold of it, while a component and its own
  // scene object stay different.
  run("again = engine.SceneObject.Find('probe'):GetComponent('bt.Probe')");
  EXPECT_EQ(eval("p == again"), "true");
  EXPECT_EQ(eval("p == q"), "false");
  EXPECT_EQ(eval("p == p.sceneObject"), "false");
  EXPECT_EQ(eval("p.sceneObject == again.sceneObject"), "true");
  // Scripts see the reflected class name, as every reflected object prints "name (Type)".
  EXPECT_EQ(eval("tostring(p)"), "probe (bt.Probe)");
  EXPECT_EQ(eval("tostring(bt.Probe)"), "bt.Probe");
}

using Containers = BindingTest;

TEST_F(Containers, ListIsAViewOfTheVector) {
  Probe* probe = addProbe("probe", "p");
  probe->scores = {10, 20};
  run("s = p.scores");
  EXPECT_EQ(eval("s.Count"), "2");
  EXPECT_EQ(eval("s[0] .. ',' .. s[1]"), "10,20");

  // Indices start at 0 as in C++. From {10, 20}, Add gives {10, 20, 30}, Insert at 0 gives {5, 10,
  // 20, 30}, and s[1] = 11 replaces the 10.
  run("s:Add(30) s:Insert(0, 5) s[1] = 11");
  EXPECT_EQ(probe->scores, (std::vector<int>{5, 11, 20, 30}));
  EXPECT_EQ(eval("s:Contains(20)"), "true");
  EXPECT_EQ(eval("s:Contains(99)"), "false");
  // Remove takes a value and reports whether it found one, so the second call returns false and
  // changes nothing. RemoveAt takes an index: {5, 11, 30} becomes {11, 30}.
  EXPECT_EQ(eval("s:Remove(20)"), "true");
  EXPECT_EQ(eval("s:Remove(20)"), "false");
  run("s:RemoveAt(0)");
  EXPECT_EQ(probe->scores, (std::vector<int>{11, 30}));

  // C++ changes show through the same view.
  probe->scores.push_back(7);
  EXPECT_EQ(eval("s.Count"), "3");
  // The table counts from 1 as Lua does, so t[1] is s[0]. Writing to it must leave the vector
  // alone.
  run("t = s:ToTable()");
  EXPECT_EQ(eval("#t .. ':' .. t[1] .. ',' .. t[2] .. ',' .. t[3]"), "3:11,30,7");
  run("t[1] = 0");
  EXPECT_EQ(probe->scores.front(), 11) << "ToTable copies";

  run("s:Clear()");
  EXPECT_TRUE(probe->scores.empty());

  // Each read of p.names leads to the same vector, so the script need not keep the view between
  // calls.
  run("p.names:Add('a') p.names:Add('b')");
  EXPECT_EQ(probe->names, (std::vector<std::string>{"a", "b"}));
  // The list was just cleared, so even index 0 is outside it. Reading past a list raises an error,
  // whereas a missing map key reads as nil.
  EXPECT_THAT(errorOf("return s[0]"), HasSubstr("out of range"));
  EXPECT_THAT(errorOf("p.scores:Add('not a number')"), HasSubstr("List.Add"));
}

// A plain table is accepted wherever a list or map is expected, both as an argument and in an
// assignment to a field. An empty table counts as an empty list, so Sum returns 0. One bad element
// fails the whole call, and the error names the method.
TEST_F(Containers, LuaTablesStandForListsAndMaps) {
  Probe* probe = addProbe("probe", "p");
  EXPECT_EQ(eval("p:Sum({1, 2, 3, 4})"), "10");
  EXPECT_EQ(eval("p:Sum({})"), "0");
  run("p.scores = {7, 8}");
  EXPECT_EQ(probe->scores, (std::vector<int>{7, 8}));
  run("p.counts = {a = 1, b = 2}");
  EXPECT_EQ(probe->counts, (std::map<std::string, int>{{"a", 1}, {"b", 2}}));
  EXPECT_THAT(errorOf("p:Sum({1, 'x'})"), HasSubstr("bt.Probe.Sum"));
}

TEST_F(Containers, MapIsAViewOfTheMap) {
  Probe* probe = addProbe("probe", "p");
  probe->counts = {{"gold", 3}, {"wood", 8}};
  run("m = p.counts");
  EXPECT_EQ(eval("m.Count"), "2");
  EXPECT_EQ(eval("m:ContainsKey('gold')"), "true");
  EXPECT_EQ(eval("m:ContainsKey('iron')"), "false");
  // A miss gives nil as the second result here, unlike the out parameter of TryFind, which gives
  // 0.
  run("ok, v = m:TryGetValue('wood') nok, nv = m:TryGetValue('iron')");
  EXPECT_EQ(eval("tostring(ok) .. ',' .. tostring(v)"), "true,8");
  EXPECT_EQ(eval("tostring(nok) .. ',' .. tostring(nv)"), "false,nil");
  EXPECT_EQ(eval("m['gold']"), "3");
  EXPECT_EQ(eval("m['iron']"), "nil");
  // Keys returns an ordinary Lua table, so table.sort works on it; sorting keeps the check
  // independent of the order in which the keys arrive.
  run("keys = m:Keys() table.sort(keys)");
  EXPECT_EQ(eval("table.concat(keys, ',')"), "gold,wood");

  // Assigning through the view adds a missing key and overwrites an existing one: iron is new,
  // gold goes from 3 to 4, and wood stays.
  run("m['iron'] = 1 m['gold'] = 4");
  EXPECT_EQ(probe->counts, (std::map<std::string, int>{{"gold", 4}, {"iron", 1}, {"wood", 8}}));
  EXPECT_EQ(eval("m:Remove('wood')"), "true");
  EXPECT_EQ(probe->counts.count("wood"), 0u);
  run("m:Clear()");
  EXPECT_TRUE(probe->counts.empty());
}

using Handlers = BindingTest;

// Both handlers append to one table, so its contents show the order of the calls as well as their
// arguments: 4 and hello from C++, then 5 through Fire. onHit returns three times its argument,
// which makes 12 and 15.
TEST_F(Handlers, LuaFunctionsSetFromLuaRunFromCpp) {
  Probe* probe = addProbe("probe", "p");
  run("seen = {}\n"
      "p.onHit = function(x) seen[#seen + 1] = x return x * 3 end\n"
      "p.onText = function(s) seen[#seen + 1] = s end");
  ASSERT_TRUE(probe->onHit);
  EXPECT_EQ(probe->onHit(4), 12);
  probe->onText("hello");
  EXPECT_EQ(eval("p:Fire(5)"), "15") << "and from Lua through C++";
  EXPECT_EQ(eval("table.concat(seen, ',')"), "4,hello,5");

  // Assigning nil empties the std::function itself, so Fire takes its -1 branch instead of calling
  // into Lua.
  run("p.onHit = nil");
  EXPECT_FALSE(probe->onHit);
  EXPECT_EQ(eval("p:Fire(5)"), "-1");

  // A failing script handler is logged; the C++ caller gets a default result.
  run("p.onHit = function() error('handler broke') end");
  engine::LogCapture log;
  // 0 is the default int, which differs from the -1 Fire gives without a handler. The capture has
  // to exist before this call, as the error is logged while the handler runs.
  EXPECT_EQ(probe->onHit(1), 0);
  EXPECT_TRUE(log.contains("handler broke"));
}

// One failing script and what its error must mention. name becomes part of the test's name, so it
// must be unique and hold only letters, digits and underscores.
struct ErrorCase {
  const char* name;
  const char* statements;
  std::vector<const char*> fragments;  // all must appear in the message
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ErrorCase.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.statements; }

class ErrorMessages : public BindingTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ErrorMessages, NameClassMemberAndArgument) {
  addProbe("probe", "p");
  // Only the C++ object is destroyed; the Lua global dead still refers to its component, which is
  // what the destroyed cases need.
  engine::Object::DestroyImmediate(addProbe("gone", "dead")->sceneObject());
  const std::string message = errorOf(GetParam().statements);
  // Stops here when nothing was raised, since the fragment checks would then only add noise.
  ASSERT_NE(message, "<no error>");
  for (const char* fragment : GetParam().fragments) EXPECT_THAT(message, HasSubstr(fragment));
  // The state stays usable after the error.
  EXPECT_EQ(eval("p:Scale(1, 1)"), "1");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorMessages,
    ::testing::Values(
        ErrorCase{"WrongType", "p:Scale('x')", {"bt.Probe.Scale", "argument 1 (value)", "expected number, got string"}},
        ErrorCase{"WrongTypeSecond", "p:Scale(1, {})", {"bt.Probe.Scale", "argument 2 (factor)", "got table"}},
        ErrorCase{"WrongEnumType", "p.mood = 'Angry'", {"bt.Probe.mood", "string"}},
        ErrorCase{"TooFewArgs", "p:Scale()", {"bt.Probe.Scale", "got 0"}},
        ErrorCase{"TooFewStatic", "bt.Probe.Twice()", {"bt.Probe.Twice", "got 0"}},
        ErrorCase{"NoOverloadFits", "p:Describe(true)", {"bt.Probe.Describe", "argument 1", "boolean"}},
        ErrorCase{"DestroyedSelfMethod", "dead:Scale(1)", {"bt.Probe.Scale", "destroyed"}},
        ErrorCase{"DestroyedPropertyRead", "return dead.hp", {"bt.Probe.hp", "destroyed"}},
        ErrorCase{"DestroyedPropertyWrite", "dead.speed = 1", {"bt.Probe.speed", "destroyed"}},
        ErrorCase{"DestroyedArgument", "p:SameAs(dead)", {"bt.Probe.SameAs", "argument 1 (other)", "destroyed bt.Probe"}},
        ErrorCase{"MethodWithDot", "p.Scale(1)", {"bt.Probe.Scale", "self", "':'"}},
        // Found by the hostile-call sweep: a vector as self reached the method as if it were the object.
        ErrorCase{"VectorAsSelf", "p.Scale(engine.Vector3.New(1, 2, 3), 1)",
                  {"bt.Probe.Scale", "expected bt.Probe as self", "engine.Vector3"}},
        ErrorCase{"OtherValueKindAsSelf", "local v = engine.Vector3.New(1, 2, 3) v.Normalize(engine.Color.New(1, 0, 0, 1))",
                  {"engine.Vector3.Normalize", "expected engine.Vector3 as self", "engine.Color"}},
        ErrorCase{"UnknownFieldWrite", "p.nope = 1", {"bt.Probe", "'nope'"}},
        ErrorCase{"ReadOnlyWrite", "p.doubleHp = 1", {"bt.Probe.doubleHp", "read-only"}},
        ErrorCase{"WrongFieldType", "p.hp = 'lots'", {"bt.Probe.hp", "expected number, got string"}},
        ErrorCase{"WrongHandlerType", "p.onHit = 3", {"bt.Probe.onHit", "function"}}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace binding_test

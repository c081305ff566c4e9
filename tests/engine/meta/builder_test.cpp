/*
 * Registers small local types through ClassBuilder, then reads, writes, calls and constructs them
 * by name and compares the results with the C++ objects underneath. The fixture hands
 * registerBuilderTypes to the registry once for the suite, and the tests look classes up by their
 * registered names. Tests that need a record call makeStats first: it stores the record in target,
 * which the get, setError, call and callError helpers use, and returns a reference to the same
 * object. Replacing target can end that object's life. Stats::created, g_volume and g_limit are
 * shared by the whole process, so a value written in one test is still there afterwards.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/meta/access.h"
#include "engine/meta/builder.h"

namespace {

namespace meta = engine::meta;
using engine::Vector3;
using meta::arg;
using meta::Kind;
using meta::Value;

// The implicit values 0 and 1 have to agree with the name and number pairs given to
// enumeration<Camp>, because writes by name go through that table.
enum class Camp { Friend, Enemy };
// Not passed to any builder, so it exercises the plain integer conversion. Its value 3 differs
// from the zero that the test's variable starts with, which makes a successful conversion visible.
enum Unlisted { kUnlistedA = 3 };

// The default constructor is spelled out because declaring the two-argument one suppresses the
// implicit one. Stats holds an Inner by value and the registration lists constructor<>(), so both
// need it.
struct Inner {
  Inner() = default;
  Inner(int d, std::string t) : depth(d), tag(std::move(t)) {}
  int depth = 1;
  std::string tag;
};

// The initial values are part of the expectations: Heal starts from hp 10, and Describe and the
// rejected Configure calls expect the label "none".
struct Stats {
  int hp = 10;
  float speed = 1.5f;
  std::string label = "none";
  std::vector<std::string> keys;
  std::map<std::string, int> counts;
  Camp camp = Camp::Friend;
  std::function<int(int)> onHit;
  Inner inner;
  std::shared_ptr<Inner> shared;

  // The number behind speed is registered as a property through this getter and setter, not as a
  // field, so type checks on it go through findValueMember, which covers both.
  float getSpeed() const { return speed; }
  void setSpeed(float s) { speed = s; }
  int add(int a, int b) const { return a + b; }
  // On a miss, value is left untouched. What a reflected caller then sees as the out value is
  // whatever the invoker put there before the call.
  bool tryGet(const std::string& key, int& value) const {
    auto it = counts.find(key);
    if (it == counts.end()) return false;
    value = it->second;
    return true;
  }
  // Overwrites label first, so a label that is still "none" after a rejected call shows that the
  // body never started.
  void configure(const std::string& name, float newSpeed) {
    label = name;
    speed = newSpeed;
  }
  static inline int created = 0;
  static int twice(int x) { return 2 * x; }
};

int g_volume = 3;
float g_limit = 1.0f;

// Each overload ignores its arguments and returns the name of its own parameter list, so the
// returned string tells which one was selected.
struct Calc {
  std::string f(int) { return "int"; }
  std::string f(float) { return "float"; }
  std::string f(const std::string&) { return "string"; }
  std::string f(int, int) { return "int,int"; }
  std::string f(const Vector3&) { return "Vector3"; }
};

// A named type, because std::function::target finds a stored callable only when asked for its
// exact type.
struct AddFive {
  int operator()(int x) const { return x + 5; }
};

// Callables whose first parameter is a Stats reference or pointer act as instance members, and
// that parameter is not counted as an argument: Heal takes just amount. An arg with a second value
// gives a default, so Add can be called with one argument.
void registerBuilderTypes(meta::Registry& r) {
  // Stats names Inner before Inner is registered: the description is filled in afterwards.
  meta::ClassBuilder<Stats>(r, "test.Stats")
      .field("hp", &Stats::hp)
      .field("label", &Stats::label)
      .field("keys", &Stats::keys)
      .field("counts", &Stats::counts)
      .field("camp", &Stats::camp)
      .field("onHit", &Stats::onHit)
      .field("inner", &Stats::inner)
      .field("shared", &Stats::shared)
      .property("speed", &Stats::getSpeed, &Stats::setSpeed)
      .property("doubledHp", [](const Stats& s) { return s.hp * 2; })
      .method("Add", &Stats::add, {arg("a"), arg("b", 5)})
      .method("TryGet", &Stats::tryGet, {arg("key"), arg("value")})
      .method("Configure", &Stats::configure, {arg("name"), arg("speed")})
      .method("Describe", [](const Stats& s, const std::string& prefix) { return prefix + s.label; }, {arg("prefix")})
      .method("Heal", [](Stats* s, int amount) { s->hp += amount; }, {arg("amount", 1)})
      .staticField("created", &Stats::created)
      .staticMethod("Twice", &Stats::twice, {arg("x")})
      .staticProperty("volume", [] { return g_volume; }, [](int v) { g_volume = v; })
      .staticProperty("limit", &g_limit)
      .constructor<>()
      .enumeration<Camp>("Camp", {{"Friend", 0}, {"Enemy", 1}});
  // The default for tag lets a single int select the second constructor, so zero, one and two
  // arguments are all accepted.
  meta::ClassBuilder<Inner>(r, "test.Inner")
      .field("depth", &Inner::depth)
      .field("tag", &Inner::tag)
      .constructor<>()
      .constructor<int, std::string>({arg("depth"), arg("tag", "")});
  using F = std::string (Calc::*)(int);
  // Registering the same name again adds an overload instead of replacing the earlier one. The
  // casts are needed because &Calc::f alone names five functions and the compiler could not pick
  // one.
  meta::ClassBuilder<Calc>(r, "test.Calc")
      .method("F", static_cast<F>(&Calc::f))
      .method("F", static_cast<std::string (Calc::*)(float)>(&Calc::f))
      .method("F", static_cast<std::string (Calc::*)(const std::string&)>(&Calc::f))
      .method("F", static_cast<std::string (Calc::*)(int, int)>(&Calc::f))
      .method("F", static_cast<std::string (Calc::*)(const Vector3&)>(&Calc::f));
}

class MetaBuilder : public ::testing::Test {
 protected:
  // GoogleTest runs this once before the suite's first test, whereas the fixture object, and with
  // it target, is new for each test.
  static void SetUpTestSuite() { meta::Registry::get().addModule("tests.builder", &registerBuilderTypes); }

  // Callers must pass a registered name. The check is an EXPECT because the ASSERT macros return
  // without a value and cannot be used in a function that returns a reference.
  const meta::Class& cls(const char* name) {
    const meta::Class* c = meta::Registry::get().find(name);
    EXPECT_NE(c, nullptr) << name;
    return *c;
  }
  // A Stats record owned by `target`, and the C++ object inside it.
  Stats& makeStats() {
    meta::InstanceValue inst = cls("test.Stats").createInstance();
    // The local inst ends with this function, so the returned reference stays valid only as long
    // as target, or something else sharing the record, keeps it alive.
    target = Value(inst);
    return *static_cast<Stats*>(inst.ptr.get());
  }
  Value get(const char* name) {
    Value out;
    std::string error;
    EXPECT_TRUE(meta::getMember(target, name, out, &error)) << error;
    return out;
  }
  // Expects the write to be refused and returns the message, so that tests can compare the full
  // text. A write that succeeds is recorded as a failure here.
  std::string setError(const char* name, const Value& v) {
    std::string error;
    EXPECT_FALSE(meta::setMember(target, name, v, &error));
    return error;
  }
  // Takes args by value so that tests can pass brace lists. Out parameters are reported through
  // outs, separately from the returned value, and may be ignored by leaving it null.
  Value call(const char* name, std::vector<Value> args, std::vector<Value>* outs = nullptr) {
    Value result;
    std::string error;
    EXPECT_TRUE(meta::callMethod(target, name, args, result, outs, &error)) << error;
    return result;
  }
  std::string callError(const char* name, std::vector<Value> args) {
    Value result;
    std::string error;
    EXPECT_FALSE(meta::callMethod(target, name, args, result, nullptr, &error)) << name;
    return error;
  }

  Value target;
};

TEST_F(MetaBuilder, FieldsAndPropertiesReadAndWriteTheRecord) {
  Stats& s = makeStats();
  std::string error;
  ASSERT_TRUE(meta::setMember(target, "hp", Value(int32_t{25}), &error)) << error;
  // The value is a double and the member a float. 4.0 is exact in both, so the equality check
  // below needs no tolerance.
  ASSERT_TRUE(meta::setMember(target, "speed", Value(4.0), &error)) << error;
  ASSERT_TRUE(meta::setMember(target, "label", Value("scout"), &error)) << error;
  EXPECT_EQ(s.hp, 25);
  EXPECT_EQ(s.speed, 4.0f);
  EXPECT_EQ(s.label, "scout");
  // Changing hp from C++ after the reflected write shows that reads go to the live object: hp
  // gives 8 and the computed doubledHp gives 16.
  s.hp = 8;
  EXPECT_EQ(get("hp"), Value(int32_t{8}));
  EXPECT_EQ(get("doubledHp"), Value(int32_t{16}));
  EXPECT_EQ(get("speed"), Value(4.0f));

  EXPECT_EQ(setError("doubledHp", Value(int32_t{1})), "test.Stats.doubledHp is read-only");
  EXPECT_EQ(setError("hp", Value("lots")), "test.Stats.hp: expected number, got string");
  EXPECT_EQ(setError("mana", Value(int32_t{1})), "test.Stats has no field or property 'mana'");
  // The refused string write must leave the field as it was, not half converted or zeroed.
  EXPECT_EQ(s.hp, 8);
}

TEST_F(MetaBuilder, RecordsTravelByValueUnlessShared) {
  Stats& s = makeStats();
  s.inner = Inner(2, "a");
  // Reading a record member copies it; editing the copy leaves the owner alone until written back.
  Value inner = get("inner");
  std::string error;
  ASSERT_TRUE(meta::setMember(inner, "depth", Value(int32_t{9}), &error)) << error;
  EXPECT_EQ(s.inner.depth, 2);
  ASSERT_TRUE(meta::setMember(target, "inner", inner, &error)) << error;
  EXPECT_EQ(s.inner.depth, 9);
  EXPECT_EQ(inner.toString(), "test.Inner { depth = 9, tag = a }");
  EXPECT_EQ(inner, meta::Convert<Inner>::to(Inner(9, "a")));  // records compare by content
  EXPECT_FALSE(inner == meta::Convert<Inner>::to(Inner(9, "b")));

  // A shared record is one object on both sides.
  s.shared = std::make_shared<Inner>(1, "s");
  // The Value refers to the object that s.shared points to, so the write below reaches it without
  // being assigned back to target, unlike the copy of inner above.
  Value shared = get("shared");
  ASSERT_TRUE(meta::setMember(shared, "depth", Value(int32_t{5}), &error)) << error;
  EXPECT_EQ(s.shared->depth, 5);

  EXPECT_EQ(setError("inner", Value(int32_t{1})), "test.Stats.inner: expected test.Inner, got number");
}

TEST_F(MetaBuilder, ListViewOfARecordKeepsTheRecordAlive) {
  makeStats().keys = {"a"};
  Value keys = get("keys");
  target = Value();  // the view is now the record's only owner
  auto list = *keys.as<std::shared_ptr<meta::ListAccess>>();
  std::string error;
  // Index 1 equals the current size, so this appends. It writes into the vector inside the record
  // after target has let go, which works only if the view shares ownership of the record.
  ASSERT_TRUE(list->insert(1, Value("b"), &error)) << error;
  EXPECT_EQ(list->size(), 2u);
  EXPECT_EQ(list->get(0), Value("a"));
}

TEST_F(MetaBuilder, OverloadsResolveByCountAndType) {
  target = meta::Convert<Calc>::to(Calc{});
  struct Case {
    std::vector<Value> args;
    std::string chosen;
  };
  // An argument's value matters as well as its type: 2.0 is accepted for an int parameter because
  // it is a whole number, while 1.5 selects the float overload. Both integer widths select int.
  const std::vector<Case> cases = {
      {{Value(int32_t{1})}, "int"},
      {{Value(int64_t{1})}, "int"},
      {{Value(1.5)}, "float"},
      {{Value(1.5f)}, "float"},
      {{Value("x")}, "string"},
      {{Value(int32_t{1}), Value(2.0)}, "int,int"},
      {{Value(Vector3(1, 2, 3))}, "Vector3"},
  };
  for (const auto& c : cases) EXPECT_EQ(call("F", c.args), Value(c.chosen)) << c.chosen;
  EXPECT_EQ(callError("F", {Value(true)}), "test.Calc.F: no overload takes (boolean)");
  // The message lists type categories only, so both arguments read as number although it is the
  // fraction in 1.5 that rules out the (int, int) overload.
  EXPECT_EQ(callError("F", {Value(int32_t{1}), Value(1.5)}), "test.Calc.F: no overload takes (number, number)");
}

TEST_F(MetaBuilder, DefaultsFillMissingArguments) {
  Stats& s = makeStats();
  // The missing b is filled with its default, 1 + 5 = 6. With both arguments given the default
  // plays no part, 1 + 2 = 3.
  EXPECT_EQ(call("Add", {Value(int32_t{1})}), Value(int32_t{6}));
  EXPECT_EQ(call("Add", {Value(int32_t{1}), Value(int32_t{2})}), Value(int32_t{3}));
  // The range runs from the required count to the full parameter count, and argument positions in
  // messages start at 1.
  EXPECT_EQ(callError("Add", {}), "test.Stats.Add: missing argument 1 (a); expected 1 to 2 arguments, got 0");
  EXPECT_EQ(callError("Add", {Value(int32_t{1}), Value(int32_t{2}), Value(int32_t{3})}),
            "test.Stats.Add: expected 1 to 2 arguments, got 3");
  call("Heal", {});
  // 10 plus the default amount of 1. The next call adds 4 to the same record and gives 15.
  EXPECT_EQ(s.hp, 11);
  call("Heal", {Value(int32_t{4})});
  EXPECT_EQ(s.hp, 15);
  EXPECT_EQ(call("Describe", {Value("unit ")}), Value("unit none"));
}

TEST_F(MetaBuilder, NonConstReferenceParametersAreOutParameters) {
  Stats& s = makeStats();
  s.counts["gold"] = 3;
  const auto* tryGet = cls("test.Stats").findMethods("TryGet");
  ASSERT_NE(tryGet, nullptr);
  const meta::Method& m = tryGet->front();
  ASSERT_EQ(m.params.size(), 2u);
  EXPECT_FALSE(m.params[0].out);
  EXPECT_TRUE(m.params[1].out);
  // Of the two parameters only key has to be supplied: the non-const reference is an out parameter
  // and does not count as required, which is why the calls below pass one argument.
  EXPECT_EQ(m.requiredCount(), 1u);

  std::vector<Value> outs;
  EXPECT_EQ(call("TryGet", {Value("gold")}, &outs), Value(true));
  EXPECT_EQ(outs, std::vector<Value>{Value(int32_t{3})});
  // Cleared so that the 3 from the first call cannot take part in the second comparison.
  outs.clear();
  EXPECT_EQ(call("TryGet", {Value("silver")}, &outs), Value(false));
  // tryGet writes nothing when the key is absent, so this 0 is the starting value of the storage
  // that the invoker passes for the out parameter.
  EXPECT_EQ(outs, std::vector<Value>{Value(int32_t{0})});
}

TEST_F(MetaBuilder, InvokeNamesTheFailingArgument) {
  Stats& s = makeStats();
  const meta::Method& m = cls("test.Stats").findMethods("Configure")->front();
  std::vector<Value> args{Value("fast one"), Value("fast")};
  Value result;
  std::string error;
  // Calling invoke on the Method directly gives the bare message. The class and method prefix seen
  // in the callMethod errors further down is added outside invoke.
  EXPECT_FALSE(m.invoke(&s, args, result, &error));
  EXPECT_EQ(error, "argument 2 (speed): expected number, got string");
  std::vector<Value> shortArgs{Value("a")};
  EXPECT_FALSE(m.invoke(&s, shortArgs, result, &error));
  EXPECT_EQ(error, "expected 2 arguments, got 1");
  // The first argument was valid, so an unchanged label shows that all arguments are converted
  // before the function is entered.
  EXPECT_EQ(s.label, "none");  // nothing ran

  EXPECT_EQ(callError("Configure", {Value(int32_t{1}), Value(2.0)}),
            "test.Stats.Configure: argument 1 (name): expected string, got number");
  EXPECT_EQ(callError("Fly", {}), "test.Stats has no method 'Fly'");
}

TEST_F(MetaBuilder, StaticMembers) {
  const meta::Class& stats = cls("test.Stats");
  std::string error;
  Value out;
  ASSERT_TRUE(meta::setStatic(stats, "created", Value(int32_t{5}), &error)) << error;
  EXPECT_EQ(Stats::created, 5);
  Stats::created = 6;
  ASSERT_TRUE(meta::getStatic(stats, "created", out, &error));
  EXPECT_EQ(out, Value(int32_t{6}));

  ASSERT_TRUE(meta::setStatic(stats, "volume", Value(int32_t{9}), &error)) << error;
  EXPECT_EQ(g_volume, 9);
  ASSERT_TRUE(meta::getStatic(stats, "volume", out, &error));
  EXPECT_EQ(out, Value(int32_t{9}));

  ASSERT_TRUE(meta::setStatic(stats, "limit", Value(2.5), &error)) << error;
  EXPECT_EQ(g_limit, 2.5f);
  // A static registered from a plain pointer with staticProperty is still listed among the
  // properties.
  EXPECT_NE(stats.findProperty("limit"), nullptr);

  ASSERT_TRUE(meta::callStatic(stats, "Twice", std::vector<Value>{Value(int32_t{21})}, out, nullptr, &error));
  EXPECT_EQ(out, Value(int32_t{42}));
  // One argument would satisfy Add thanks to its default, so the refusal is about the missing
  // object and not about the argument count.
  EXPECT_FALSE(meta::callStatic(stats, "Add", std::vector<Value>{Value(int32_t{1})}, out, nullptr, &error));
  EXPECT_EQ(error, "test.Stats.Add: is not static");
  EXPECT_FALSE(meta::getStatic(stats, "hp", out, &error));
}

TEST_F(MetaBuilder, EnumsTravelAsIntsOrByName) {
  const meta::Enum* camp = meta::Registry::get().findEnum("test.Stats.Camp");
  ASSERT_NE(camp, nullptr);
  EXPECT_EQ(camp->valueOf("Enemy"), 1);
  EXPECT_EQ(camp->nameOf(0), "Friend");
  EXPECT_FALSE(camp->valueOf("Neutral"));
  ASSERT_EQ(cls("test.Stats").enums().size(), 1u);
  // The class and the registry refer to the same Enum object, so comparing addresses is enough.
  EXPECT_EQ(cls("test.Stats").enums()[0], camp);

  Stats& s = makeStats();
  std::string error;
  ASSERT_TRUE(meta::setMember(target, "camp", Value("Enemy"), &error)) << error;
  EXPECT_EQ(s.camp, Camp::Enemy);
  // A value written by name reads back as its integer, so scripts that compare camp have to
  // compare numbers.
  EXPECT_EQ(get("camp"), Value(int32_t{1}));
  ASSERT_TRUE(meta::setMember(target, "camp", Value(int32_t{0}), &error)) << error;
  EXPECT_EQ(s.camp, Camp::Friend);
  EXPECT_EQ(setError("camp", Value("Neutral")), "test.Stats.camp: test.Stats.Camp has no value 'Neutral'");

  // Enums nobody registered still convert as integers.
  Unlisted u{};
  EXPECT_EQ(meta::Convert<Unlisted>::to(kUnlistedA), Value(int32_t{3}));
  EXPECT_TRUE(meta::Convert<Unlisted>::from(Value(int32_t{3}), u, nullptr));
  EXPECT_EQ(u, kUnlistedA);
}

TEST_F(MetaBuilder, TypeDescriptionsAreFilled) {
  const meta::Class& stats = cls("test.Stats");
  const meta::Class* inner = meta::Registry::get().find("test.Inner");
  struct Case {
    const char* member;
    Kind kind;
    std::string name;
    std::string element;
  };
  // A map's element is its value type, not its key type. A record held directly and one held by
  // shared_ptr have the same description.
  const std::vector<Case> cases = {
      {"hp", Kind::Int, "int", ""},
      {"speed", Kind::Float, "float", ""},
      {"keys", Kind::List, "List<string>", "string"},
      {"counts", Kind::Map, "Map<string, int>", "int"},
      {"camp", Kind::Int, "test.Stats.Camp", ""},
      {"onHit", Kind::Handler, "function", ""},
      {"inner", Kind::Instance, "test.Inner", ""},  // registered after Stats
      {"shared", Kind::Instance, "test.Inner", ""},
  };
  for (const auto& c : cases) {
    const meta::Field* f = stats.findValueMember(c.member);
    ASSERT_NE(f, nullptr) << c.member;
    EXPECT_EQ(f->type.kind, c.kind) << c.member;
    EXPECT_EQ(f->type.name, c.name) << c.member;
    // Types that are not containers have a null element, so it is tested before its name is read.
    EXPECT_EQ(f->type.element ? f->type.element->name : "", c.element) << c.member;
    EXPECT_EQ(f->owner, &stats);
  }
  EXPECT_EQ(stats.findField("inner")->type.cls, inner);
  EXPECT_EQ(stats.findField("camp")->type.enumeration, meta::Registry::get().findEnum("test.Stats.Camp"));
  EXPECT_TRUE(stats.findProperty("doubledHp")->readOnly);
  const meta::Method& add = stats.findMethods("Add")->front();
  EXPECT_EQ(add.result.name, "int");
  EXPECT_EQ(add.params[1].name, "b");
  // The default is kept as a converted Value of the parameter's type, ready to be used as an
  // argument.
  EXPECT_EQ(add.params[1].defaultValue, Value(int32_t{5}));
  EXPECT_EQ(stats.findMethods("Configure")->front().result.name, "void");
}

// A script-side function: records its arguments and answers with a fixed value.
class RecordingHandler : public meta::HandlerAccess {
 public:
  // The arguments are copied because the span only views the caller's storage. They are recorded
  // before the fail check, so a failing call is remembered too.
  bool call(std::span<const Value> args, Value* result, std::string* error) override {
    seen.assign(args.begin(), args.end());
    if (fail) {
      *error = "script error";
      return false;
    }
    // A caller that does not want the answer may pass a null result.
    if (result) *result = answer;
    return true;
  }
  std::vector<Value> seen;
  Value answer = Value(int32_t{9});
  bool fail = false;
};

TEST_F(MetaBuilder, HandlersConvertBothWays) {
  Stats& s = makeStats();
  auto handler = std::make_shared<RecordingHandler>();
  std::string error;
  ASSERT_TRUE(meta::setMember(target, "onHit", Value(std::shared_ptr<meta::HandlerAccess>(handler)), &error));
  ASSERT_TRUE(s.onHit);
  // The stored std::function turns the int 4 into a Value for the handler and converts the
  // handler's answer, 9, back to int.
  EXPECT_EQ(s.onHit(4), 9);
  EXPECT_EQ(handler->seen, std::vector<Value>{Value(int32_t{4})});

  handler->fail = true;
  engine::LogCapture log;
  // A std::function<int(int)> has no way to return an error, so the script's message goes to the
  // log and the caller receives 0. The capture has to exist before this call to see it.
  EXPECT_EQ(s.onHit(1), 0);
  EXPECT_TRUE(log.contains("script error"));

  // A native function reads as a handler, and goes back unwrapped.
  s.onHit = AddFive{};
  Value native = get("onHit");
  auto* access = native.as<std::shared_ptr<meta::HandlerAccess>>();
  ASSERT_NE(access, nullptr);
  Value result;
  std::vector<Value> args{Value(int32_t{2})};
  ASSERT_TRUE((*access)->call(args, &result, &error)) << error;
  EXPECT_EQ(result, Value(int32_t{7}));
  // Emptied first, so that the function found afterwards can only have come from the write.
  s.onHit = nullptr;
  ASSERT_TRUE(meta::setMember(target, "onHit", native, &error));
  // Finding AddFive itself shows that the original callable was restored. A handler wrapped in
  // another function would give null here and grow by a layer on each round trip.
  EXPECT_NE(s.onHit.target<AddFive>(), nullptr);
  ASSERT_TRUE(meta::setMember(target, "onHit", Value(), &error));
  EXPECT_FALSE(s.onHit);
}

TEST_F(MetaBuilder, ConstructorsMakeRecordsAndValues) {
  const meta::Class& inner = cls("test.Inner");
  Value made;
  std::string error;
  ASSERT_TRUE(meta::construct(inner, std::vector<Value>{Value(int32_t{3}), Value("t")}, made, &error)) << error;
  EXPECT_EQ(made, meta::Convert<Inner>::to(Inner(3, "t")));
  ASSERT_TRUE(meta::construct(inner, std::vector<Value>{Value(int32_t{4})}, made, &error)) << error;
  EXPECT_EQ(made, meta::Convert<Inner>::to(Inner(4, "")));
  // With no arguments the default constructor is chosen, so depth is 1 from the member
  // initialiser.
  ASSERT_TRUE(meta::construct(inner, {}, made, &error)) << error;
  EXPECT_EQ(made, meta::Convert<Inner>::to(Inner()));
  EXPECT_FALSE(meta::construct(inner, std::vector<Value>{Value("x")}, made, &error));
  EXPECT_EQ(error, "test.Inner constructor: no overload takes (string)");

  const meta::Class* vector3 = meta::Registry::get().find("engine.Vector3");
  ASSERT_NE(vector3, nullptr);
  // Mixes a double and an integer and leaves out z, which is filled with 0.
  ASSERT_TRUE(meta::construct(*vector3, std::vector<Value>{Value(1.0), Value(int32_t{2})}, made, &error)) << error;
  EXPECT_EQ(made, Value(Vector3(1, 2, 0)));
}

struct BadDefault {
  void f(int) {}
};

TEST_F(MetaBuilder, DefaultThatDoesNotFitIsRejectedAtRegistration) {
  // Registration reports a bad default through the log instead of a return value, so the capture
  // must be in place before the builder runs.
  engine::LogCapture log;
  meta::ClassBuilder<BadDefault>(meta::Registry::get(), "test.BadDefault").method("F", &BadDefault::f, {arg("n", "text")});
  EXPECT_TRUE(log.contains("test.BadDefault.F default of n: expected int, got string"));
  // The method itself is still registered; only its default is dropped, which leaves n as a
  // required argument.
  EXPECT_FALSE(meta::Registry::get().find("test.BadDefault")->findMethods("F")->front().params[0].defaultValue);
}

}  // namespace

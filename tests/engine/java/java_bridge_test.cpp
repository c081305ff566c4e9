// The Java bridge through a real embedded JVM: calls by class and method name with every argument
// kind, fields, construction, arrays, exceptions, and proxies called from Java threads.
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/log.h"
#include "engine/java/java.h"
#include "tests/support/jvm.h"

namespace engine::java {
namespace {

constexpr const char* kProbe = "orvel.bridgetest.Probe";

class JavaBridge : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(orvel::testing::startTestJvm());
    callStatic(kProbe, "takeCalls");
  }
};

TEST_F(JavaBridge, StaticCallsCarryEachArgumentKindAndReturnEachResultKind) {
  EXPECT_EQ(as<int32_t>(callStatic(kProbe, "add", {int32_t{2}, int32_t{40}})), 42);
  EXPECT_EQ(as<int64_t>(callStatic(kProbe, "addLong", {int64_t{1} << 40, int64_t{5}})), (int64_t{1} << 40) + 5);
  EXPECT_DOUBLE_EQ(as<double>(callStatic(kProbe, "scale", {2.5, 4.0f})), 10.0);
  EXPECT_EQ(as<bool>(callStatic(kProbe, "not", {false})), true);
  EXPECT_EQ(as<std::string>(callStatic(kProbe, "concat", {std::string("登录"), std::string("😀 ok")})), "登录😀 ok");
  EXPECT_EQ(as<std::string>(callStatic(kProbe, "kinds",
                                       {std::string("s"), int32_t{-3}, true, 1.5f, int64_t{9000000000}, 0.125})),
            "s|-3|true|1.5|9000000000|0.125");
  // Ints widen to a long parameter; a null goes to a reference one.
  EXPECT_EQ(as<int64_t>(callStatic(kProbe, "addLong", {int32_t{1}, int32_t{2}})), 3);
  EXPECT_EQ(as<std::string>(callStatic(kProbe, "describe", {std::monostate{}})), "null");
}

TEST_F(JavaBridge, OverloadsPickTheExactParameterKind) {
  const struct {
    Value arg;
    const char* expected;
  } cases[] = {
      {int32_t{1}, "int"}, {int64_t{1}, "long"}, {std::string("x"), "String"}, {true, "Object"}};
  for (const auto& c : cases) {
    EXPECT_EQ(as<std::string>(callStatic(kProbe, "overload", {c.arg})), c.expected) << describe(c.arg);
  }
}

TEST_F(JavaBridge, ArraysGoAndComeBack) {
  EXPECT_EQ(as<int32_t>(callStatic(kProbe, "sum", {std::vector<int32_t>{1, 2, 3, 4}})), 10);
  EXPECT_EQ(as<std::string>(callStatic(kProbe, "join", {std::vector<std::string>{"a", "二", "c"}})), "a,二,c");
  EXPECT_EQ(as<std::vector<std::string>>(callStatic(kProbe, "split", {std::string("x,y,z")})),
            (std::vector<std::string>{"x", "y", "z"}));
  EXPECT_EQ(as<std::vector<int32_t>>(callStatic(kProbe, "range", {int32_t{4}})), (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(as<int32_t>(callStatic(kProbe, "boxed", {int32_t{41}})), 42) << "boxed Integer in and out";
}

TEST_F(JavaBridge, ObjectsAreConstructedAndCalledAndTheirFieldsRead) {
  std::optional<Object> probe = construct(kProbe, {std::string("box"), int32_t{3}});
  ASSERT_TRUE(probe && *probe);
  EXPECT_EQ(probe->className(), kProbe);
  EXPECT_EQ(as<std::string>(call(*probe, "greet", {std::string("you")})), "box greets you");
  EXPECT_EQ(as<int32_t>(call(*probe, "grow", {int32_t{4}})), 7);
  EXPECT_EQ(as<int32_t>(getField(*probe, "size")), 7);
  EXPECT_EQ(as<std::string>(getField(*probe, "name")), "box");
  EXPECT_TRUE(setField(*probe, "name", std::string("renamed")));
  EXPECT_EQ(as<std::string>(callStatic(kProbe, "describe", {*probe})), "renamed:7");

  std::optional<Object> plain = construct(kProbe);
  ASSERT_TRUE(plain && *plain);
  EXPECT_EQ(as<std::string>(getField(*plain, "name")), "unnamed");
}

TEST_F(JavaBridge, StaticFieldsReadAndWriteWithTheirTypes) {
  EXPECT_TRUE(setStatic(kProbe, "counter", int32_t{11}));
  EXPECT_EQ(as<int32_t>(getStatic(kProbe, "counter")), 11);
  EXPECT_TRUE(setStatic(kProbe, "ratio", 2.0));
  EXPECT_DOUBLE_EQ(as<double>(getStatic(kProbe, "ratio")), 2.0);
  EXPECT_TRUE(setStatic(kProbe, "label", std::string("中文")));
  EXPECT_EQ(as<std::string>(getStatic(kProbe, "label")), "中文");
  EXPECT_TRUE(setStatic(kProbe, "big", int64_t{5}));
  EXPECT_EQ(as<int64_t>(getStatic(kProbe, "big")), 5);

  LogCapture log;
  EXPECT_FALSE(setStatic(kProbe, "counter", std::string("not a number")));
  EXPECT_EQ(as<int32_t>(getStatic(kProbe, "counter")), 11) << "a refused write changes nothing";
  EXPECT_FALSE(getStatic(kProbe, "missing").has_value());
  EXPECT_TRUE(log.contains("Java field not found: orvel.bridgetest.Probe.missing"));
}

TEST_F(JavaBridge, AJavaExceptionIsLoggedWithItsMessageAndTheCallFails) {
  LogCapture log;
  EXPECT_FALSE(callStatic(kProbe, "fail", {std::string("boom 42")}).has_value());
  EXPECT_TRUE(log.contains("IllegalStateException: boom 42")) << "message logged";
  EXPECT_TRUE(log.contains("orvel.bridgetest.Probe.fail"));
  // The VM goes on.
  EXPECT_EQ(as<int32_t>(callStatic(kProbe, "add", {int32_t{1}, int32_t{1}})), 2);
}

TEST_F(JavaBridge, MissingClassesAndMethodsFailWithAClearError) {
  LogCapture log;
  EXPECT_FALSE(callStatic("com.nowhere.Missing", "run").has_value());
  EXPECT_TRUE(log.contains("Java class not found: com.nowhere.Missing"));
  EXPECT_FALSE(callStatic(kProbe, "add", {std::string("a"), std::string("b")}).has_value());
  EXPECT_TRUE(log.contains("Java method not found: orvel.bridgetest.Probe.add(String, String)"));
  EXPECT_FALSE(call(Object{}, "greet").has_value());
}

TEST_F(JavaBridge, ProxiesRunOnTheCallingJavaThread) {
  std::vector<std::pair<std::string, std::thread::id>> seen;
  auto proxy = makeProxy("orvel.bridgetest.Probe$Listener", [&](std::string_view method, const std::vector<Value>& args) -> Value {
    seen.emplace_back(std::string(method) + "(" + (args.empty() ? "" : describe(args[0])) + ")",
                      std::this_thread::get_id());
    if (method == "answer") return std::string("len ") + std::to_string(std::get<int32_t>(args[0]));
    return {};
  });
  ASSERT_TRUE(proxy);
  EXPECT_EQ(as<std::string>(callStatic(kProbe, "notifyNow", {proxy->object(), std::string("hi")})), "len 2");
  EXPECT_EQ(as<std::string>(callStatic(kProbe, "notifyFromThread", {proxy->object(), std::string("abc")})), "len 3");
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].first, "onText(\"hi\")");
  EXPECT_EQ(seen[1].first, "answer(2)");
  EXPECT_EQ(seen[0].second, std::this_thread::get_id()) << "a call from this thread runs here";
  EXPECT_EQ(seen[2].first, "onText(\"abc\")");
  EXPECT_NE(seen[2].second, std::this_thread::get_id()) << "a Java thread's call runs on that thread";
  EXPECT_EQ(seen[2].second, seen[3].second);
}

TEST_F(JavaBridge, ProxyPrimitiveResultsBoxAndDefaultAndAReleasedProxyAnswersNothing) {
  int calls = 0;
  auto proxy = makeProxy("orvel.bridgetest.Probe$Counter", [&](std::string_view method, const std::vector<Value>&) -> Value {
    ++calls;
    if (method == "count") return int32_t{5};
    return {};  // enabled(): a null for a boolean is false
  });
  ASSERT_TRUE(proxy);
  const Object object = proxy->object();
  EXPECT_EQ(as<int32_t>(callStatic(kProbe, "countOf", {object})), 5);
  EXPECT_EQ(calls, 2);
  // Identity methods stay in Java.
  EXPECT_EQ(as<bool>(call(object, "equals", {object})), true);
  proxy.reset();
  LogCapture log;
  EXPECT_EQ(as<int32_t>(callStatic(kProbe, "countOf", {object}), -1), 0);
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(log.contains("called after its native side was released"));
}

TEST_F(JavaBridge, CallsFromANativeThreadAttachIt) {
  int32_t result = 0;
  std::thread worker([&] { result = as<int32_t>(callStatic(kProbe, "add", {int32_t{20}, int32_t{22}})); });
  worker.join();
  EXPECT_EQ(result, 42);
}

TEST_F(JavaBridge, TheCurrentActivityIsWhatTheEmbeddingPutThere) {
  setCurrentActivity({});
  EXPECT_FALSE(currentActivity());
  std::optional<Object> activity = construct(kProbe, {std::string("activity"), int32_t{0}});
  ASSERT_TRUE(activity);
  ASSERT_TRUE(setStatic("orvel.engine.EngineActivity", "currentActivity", *activity));
  EXPECT_TRUE(currentActivity() == *activity);
  ASSERT_TRUE(setStatic("orvel.engine.EngineActivity", "currentActivity", std::monostate{}));
  std::optional<Object> other = construct(kProbe);
  setCurrentActivity(*other);
  EXPECT_TRUE(currentActivity() == *other);
  setCurrentActivity({});
}

}  // namespace
}  // namespace engine::java

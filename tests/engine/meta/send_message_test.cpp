/*
 * Checks that a message sent by method name reaches the matching components of an object, and with
 * a broadcast those of its descendants. The behaviours used as receivers append their object's
 * name and the method to one shared list, so a test can compare which methods ran and in what
 * order. The fixture registers their methods by name once for the suite and gives each test a
 * fresh world and an emptied list. Failed deliveries are judged by the returned bool together with
 * captured log lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/meta/access.h"
#include "engine/meta/builder.h"

namespace {

namespace meta = engine::meta;
using engine::LogCapture;
using engine::LogLevel;
using engine::SendMessageOptions;
using meta::arg;
using meta::Value;

// Global because the behaviours hold no link to the test that reads it. SetUp empties it, so
// entries of one test cannot leak into the next.
std::vector<std::string> g_calls;

class Receiver : public engine::Behaviour {
 public:
  void OnHit() { g_calls.push_back(name() + ":Receiver.OnHit"); }
  void OnValue(int v) { g_calls.push_back(name() + ":OnValue " + std::to_string(v)); }
  // Adds no entry to g_calls. Its effect shows in the object's name, and so in the prefix of later
  // entries.
  void Rename(const std::string& to) { setName(to); }
};

class Listener : public engine::Behaviour {
 public:
  void OnHit() { g_calls.push_back(name() + ":Listener.OnHit"); }
};

// Registered without methods, so an object carrying nothing else has no receiver for OnHit.
class Silent : public engine::Behaviour {};

void registerMessageTypes(meta::Registry& r) {
  meta::ClassBuilder<Receiver, engine::Behaviour>(r, "test.Receiver")
      .method("OnHit", &Receiver::OnHit)
      .method("OnValue", &Receiver::OnValue, {arg("v")})
      .method("Rename", &Receiver::Rename, {arg("to")})
      .component();
  meta::ClassBuilder<Listener, engine::Behaviour>(r, "test.Listener").method("OnHit", &Listener::OnHit).component();
  meta::ClassBuilder<Silent, engine::Behaviour>(r, "test.Silent").component();
}

class SendMessageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { meta::Registry::get().addModule("tests.messages", &registerMessageTypes); }
  void SetUp() override { g_calls.clear(); }
  engine::World world;
};

TEST_F(SendMessageTest, CallsEveryComponentThatHasTheMethodInOrder) {
  auto* o = world.createObject("o");
  o->addComponent<Listener>();
  // Sits between the two receivers to show that a component without the method is skipped and does
  // not stop the delivery.
  o->addComponent<Silent>();
  o->addComponent<Receiver>();
  LogCapture log;
  EXPECT_TRUE(o->SendMessage("OnHit"));
  EXPECT_EQ(g_calls, (std::vector<std::string>{"o:Listener.OnHit", "o:Receiver.OnHit"}));
  EXPECT_EQ(log.count(LogLevel::Error), 0);
}

TEST_F(SendMessageTest, PassesTheArgumentOrLetsTheReceiverIgnoreIt) {
  auto* o = world.createObject("o");
  o->addComponent<Receiver>();
  // The argument is passed by address, so it needs a named Value that lives through the call.
  Value five(int32_t{5});
  EXPECT_TRUE(o->SendMessage("OnValue", &five));
  Value text("new name");
  EXPECT_TRUE(o->SendMessage("Rename", &text));
  EXPECT_EQ(o->name(), "new name");
  EXPECT_TRUE(o->SendMessage("OnHit", &five));  // takes no parameter: called without it
  // The second entry starts with "new name" because name() is read when the method runs, which is
  // after Rename.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"o:OnValue 5", "new name:Receiver.OnHit"}));
}

TEST_F(SendMessageTest, ReceiverErrorsAreLogged) {
  auto* o = world.createObject("o");
  o->addComponent<Receiver>();
  LogCapture log;
  Value text("x");
  // True means that a receiver was found, not that its body ran: the mismatch shows in the log,
  // and g_calls stays empty.
  EXPECT_TRUE(o->SendMessage("OnValue", &text));  // it has the method; the argument does not fit
  EXPECT_TRUE(log.contains("test.Receiver.OnValue: argument 1 (v): expected number, got string")) << log.lines().size();
  log.clear();
  EXPECT_TRUE(o->SendMessage("OnValue"));  // a parameter but no argument
  EXPECT_EQ(log.count(LogLevel::Error), 1);
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(SendMessageTest, NoReceiver) {
  auto* o = world.createObject("o");
  o->addComponent<Silent>();
  LogCapture log;
  EXPECT_FALSE(o->SendMessage("OnHit"));
  ASSERT_EQ(log.count(LogLevel::Error), 1);
  EXPECT_EQ(log.lines()[0].text, "SendMessage OnHit has no receiver!");
  log.clear();
  // The option silences the error but does not change the result, which is still false.
  EXPECT_FALSE(o->SendMessage("OnHit", nullptr, SendMessageOptions::DontRequireReceiver));
  EXPECT_EQ(log.count(LogLevel::Error), 0);
}

TEST_F(SendMessageTest, BroadcastReachesDescendants) {
  auto* root = world.createObject("root");
  auto* child = world.createObject("child", root->transform());
  auto* grandchild = world.createObject("grandchild", child->transform());
  child->addComponent<Listener>();
  grandchild->addComponent<Receiver>();
  EXPECT_TRUE(root->BroadcastMessage("OnHit"));
  EXPECT_EQ(g_calls, (std::vector<std::string>{"child:Listener.OnHit", "grandchild:Receiver.OnHit"}));
  g_calls.clear();
  // The child and grandchild still have OnHit, so false here proves that SendMessage does not
  // descend.
  EXPECT_FALSE(root->SendMessage("OnHit", nullptr, SendMessageOptions::DontRequireReceiver));  // only the root
  LogCapture log;
  EXPECT_FALSE(grandchild->BroadcastMessage("Missing"));
  EXPECT_TRUE(log.contains("BroadcastMessage Missing has no receiver!"));
}

TEST_F(SendMessageTest, ReachableThroughReflection) {
  auto* o = world.createObject("o");
  Value component(static_cast<engine::Object*>(o->addComponent<Receiver>()));
  Value object(static_cast<engine::Object*>(o));
  Value result;
  std::string error;
  ASSERT_TRUE(meta::callMethod(object, "SendMessage", std::vector<Value>{Value("OnValue"), Value(int32_t{3})}, result,
                               nullptr, &error))
      << error;
  EXPECT_EQ(result, Value(true));
  ASSERT_TRUE(meta::callMethod(component, "SendMessage", std::vector<Value>{Value("OnHit")}, result, nullptr, &error))
      << error;
  // Through reflection the unused argument is a null Value and the enum option is given by its
  // name as a string.
  ASSERT_TRUE(meta::callMethod(object, "SendMessage",
                               std::vector<Value>{Value("Nobody"), Value(), Value("DontRequireReceiver")}, result,
                               nullptr, &error))
      << error;
  EXPECT_EQ(result, Value(false));
  EXPECT_EQ(g_calls, (std::vector<std::string>{"o:OnValue 3", "o:Receiver.OnHit"}));
}

}  // namespace

// What the registration adds beyond the script test (tests/lua/net_http): the DUtil date methods
// that DUtil's own registration pulls in, called through the registry as scripts call them.
#include "engine/meta/class.h"
#include "net/register_types.h"
#include "tests/net/net_fixture.h"

namespace orvel::net_test {
namespace {

// Empty on purpose: the builder needs a type to hang the methods on, and they are called without
// an object.
struct DUtilStandIn {};

void registerStandIn(engine::meta::Registry& r) {
  engine::meta::ClassBuilder<DUtilStandIn> dutil(r, "NetTestDUtil");
  addDUtilDateMethods(dutil);
}

engine::meta::Value call(const engine::meta::Class& cls, const char* name, std::vector<engine::meta::Value> args) {
  const auto* methods = cls.findMethods(name);
  // An unknown name fails the test but returns an empty value, so the caller runs on instead of
  // dereferencing null.
  if (!methods) {
    ADD_FAILURE() << "no method " << name;
    return {};
  }
  engine::meta::Value result;
  std::string error;
  // Takes the first overload, with null for the object. The error text is printed only if the call
  // fails.
  EXPECT_TRUE(methods->front().invoke(nullptr, args, result, &error)) << name << ": " << error;
  return result;
}

class NetRegistrationTest : public NetTest {};

TEST_F(NetRegistrationTest, DUtilDateMethodsWorkThroughTheRegistry) {
  auto& registry = engine::meta::Registry::get();
  registry.addModule("net", &registerNetTypes);
  registry.addModule("net.test.dutil", &registerStandIn);
  const engine::meta::Class* dutil = registry.find("NetTestDUtil");
  ASSERT_TRUE(dutil);
  // Has to be in place before the first call and last through the timestamp call, because both
  // convert with the local zone.
  TimeZone zone("CST-8");

  engine::meta::Value local = call(*dutil, "GMT2Local", {engine::meta::Value("Tue, 15 Nov 1994 08:12:31 GMT")});
  const engine::meta::Class* dateTime = registry.find("System.DateTime");
  ASSERT_TRUE(dateTime);
  const auto* hour = dateTime->findValueMember("Hour");
  ASSERT_TRUE(hour);
  // 08:12:31 GMT plus eight hours is 16:12:31, so the hour is 16.
  EXPECT_EQ(hour->get(dateTime->selfOf(local)), engine::meta::Value(16)) << "16:12 in UTC+8";

  // Converting back must undo the shift. Reading the local 16:12:31 as UTC would give 784915951,
  // which is 28800 seconds too many.
  engine::meta::Value seconds = call(*dutil, "DateTimeToUnixTimestamp", {local});
  EXPECT_EQ(seconds, engine::meta::Value(int64_t{784'887'151}));
  engine::meta::Value now = call(*dutil, "FormatRfc822Date", {});
  ASSERT_TRUE(now.as<std::string>());
  EXPECT_TRUE(now.as<std::string>()->ends_with(" GMT"));
}

}  // namespace
}  // namespace orvel::net_test

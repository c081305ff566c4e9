/*
 * Pins down how the dynamically typed Value prints, compares and reads as a number, and how
 * Convert<T> carries data between it and C++ types. The direct numeric reads are looser than the
 * conversions: toInt64 cuts off a fraction, while converting to int refuses it. A conversion
 * reports failure by returning false and filling an error text, and match() ranks how well a value
 * fits a type without converting it. Lists and maps are shared by handle, with their own rules for
 * keys and indexes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/meta/convert.h"
#include "engine/meta/value.h"

namespace {

using engine::Color;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
using engine::meta::Convert;
using engine::meta::Kind;
using engine::meta::Value;

TEST(MetaValue, TextOfEachKind) {
  engine::World world;
  auto* obj = world.createObject("hero");
  struct Case {
    Value value;
    std::string text;
  };
  // The 1 << 40 row needs more than 32 bits, so a narrowing on the way to text would show. Plain
  // numbers print without padding (0.1, 1.5), while vector parts have two decimals.
  const std::vector<Case> cases = {
      {Value(), "null"},
      {Value(true), "true"},
      {Value(int32_t{3}), "3"},
      {Value(int64_t{1} << 40), "1099511627776"},
      {Value(1.5f), "1.5"},
      {Value(0.1), "0.1"},
      {Value("text"), "text"},
      {Value(Vector3(1, 2, 3)), "(1.00, 2.00, 3.00)"},
      {Value(static_cast<engine::Object*>(obj)), obj->toString()},
      {Value(engine::meta::makeList({Value(int32_t{1}), Value("a")})), "[1, a]"},
      {Value(engine::meta::makeMap({{Value("k"), Value(true)}})), "{k: true}"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value.toString(), c.text) << engine::meta::toString(c.value.kind());
  EXPECT_NE(obj->toString().find("hero"), std::string::npos);
}

TEST(MetaValue, EqualityNeedsSameKindAndContent) {
  EXPECT_EQ(Value(int32_t{2}), Value(int32_t{2}));
  EXPECT_FALSE(Value(int32_t{2}) == Value(2.0));  // kinds differ
  EXPECT_FALSE(Value(int32_t{2}) == Value(int32_t{3}));
  EXPECT_EQ(Value("a"), Value(std::string("a")));
  EXPECT_EQ(Value(Quaternion(0, 0, 0, 1)), Value(Quaternion::identity()));
  EXPECT_FALSE(Value(Color(1, 0, 0)) == Value(Color(0, 1, 0)));
  EXPECT_EQ(Value(), Value(nullptr));

  // Lists compare by identity, not content.
  auto list = engine::meta::makeList({Value(int32_t{1})});
  EXPECT_EQ(Value(list), Value(list));
  EXPECT_FALSE(Value(list) == Value(engine::meta::makeList({Value(int32_t{1})})));
}

TEST(MetaValue, ObjectHandlesCompareByObjectAndReadNullOnceDestroyed) {
  engine::World world;
  auto* a = world.createObject("a");
  auto* b = world.createObject("b");
  Value va(static_cast<engine::Object*>(a));
  EXPECT_EQ(va, Value(static_cast<engine::Object*>(a)));
  EXPECT_FALSE(va == Value(static_cast<engine::Object*>(b)));
  // A null pointer gives Kind::Null from the start, whereas a handle whose object is destroyed
  // later keeps Kind::Object. Code that must notice both has to ask isNull() and not compare the
  // kind.
  EXPECT_EQ(Value(static_cast<engine::Object*>(nullptr)).kind(), Kind::Null);
  EXPECT_FALSE(va.isNull());
  EXPECT_EQ(va.object(), a);

  // The immediate form is needed because the handle is checked on the very next line, with no
  // world step between.
  engine::Object::DestroyImmediate(a);
  EXPECT_TRUE(va.isNull());
  EXPECT_EQ(va.object(), nullptr);
  EXPECT_EQ(va.kind(), Kind::Object);
  EXPECT_EQ(va.toString(), "null");
}

TEST(MetaValue, NumericReads) {
  double d = 0;
  int64_t n = 0;
  EXPECT_TRUE(Value(int32_t{-4}).toDouble(d));
  EXPECT_EQ(d, -4);
  // The fraction is dropped, so 2.75 reads as 2.
  EXPECT_TRUE(Value(2.75f).toInt64(n));
  EXPECT_EQ(n, 2);
  EXPECT_TRUE(Value(true).toInt64(n));
  EXPECT_EQ(n, 1);
  // A boolean reads as an integer (true is 1) but is refused as a double.
  EXPECT_FALSE(Value(true).toDouble(d));
  EXPECT_FALSE(Value("3").toDouble(d));
  // 1e30 is far beyond the int64 maximum of about 9.2e18, and NaN has no integer value. Casting
  // either would be undefined behaviour in C++, so the read has to refuse them.
  EXPECT_FALSE(Value(1e30).toInt64(n));
  EXPECT_FALSE(Value(std::numeric_limits<double>::quiet_NaN()).toInt64(n));
}

// Runs a conversion that must fail and hands back its message for comparison. It uses EXPECT and
// not ASSERT because a fatal assertion cannot be used in a function that returns a value. T must
// be default constructible.
template <class T>
std::string conversionError(const Value& v) {
  T out{};
  std::string error;
  EXPECT_FALSE(Convert<T>::from(v, out, &error)) << v.toString();
  return error;
}

TEST(MetaConvert, FailuresNameExpectedAndGivenTypes) {
  EXPECT_EQ(conversionError<float>(Value("fast")), "expected number, got string");
  // 1.5 is already a number, so the message shows the value itself instead of its type. The range
  // errors below do the same: 300 is above the uint8 maximum of 255.
  EXPECT_EQ(conversionError<int>(Value(1.5)), "expected integer, got 1.5");
  EXPECT_EQ(conversionError<int>(Value(Vector2(1, 2))), "expected number, got Vector2");
  EXPECT_EQ(conversionError<uint8_t>(Value(int32_t{300})), "number 300 out of range for uint8");
  EXPECT_EQ(conversionError<uint32_t>(Value(int32_t{-1})), "number -1 out of range for uint");
  EXPECT_EQ(conversionError<std::string>(Value(int32_t{3})), "expected string, got number");
  EXPECT_EQ(conversionError<bool>(Value()), "expected boolean, got null");
  EXPECT_EQ(conversionError<Vector3>(Value(true)), "expected Vector3, got boolean");
  EXPECT_EQ(conversionError<Quaternion>(Value(Vector3())), "expected Quaternion, got Vector3");
  // Element positions count from 0, so the bad second entry is reported as element 1.
  EXPECT_EQ(conversionError<std::vector<int>>(Value(engine::meta::makeList({Value(int32_t{1}), Value("x")}))),
            "element 1: expected number, got string");
  EXPECT_EQ(conversionError<std::vector<int>>(Value("x")), "expected List<int>, got string");
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // template list.
  EXPECT_EQ((conversionError<std::map<std::string, float>>(Value(int32_t{1}))),
            "expected Map<string, float>, got number");
}

TEST(MetaConvert, AcceptedConversions) {
  int i = 0;
  EXPECT_TRUE(Convert<int>::from(Value(4.0), i, nullptr));  // integral doubles are integers
  EXPECT_EQ(i, 4);
  float f = 0;
  EXPECT_TRUE(Convert<float>::from(Value(int64_t{7}), f, nullptr));
  EXPECT_EQ(f, 7.0f);
  Vector3 v;
  EXPECT_TRUE(Convert<Vector3>::from(Value(Vector2(1, 2)), v, nullptr));  // missing parts are 0
  EXPECT_EQ(v, Vector3(1, 2, 0));
  uint64_t big = 0;
  EXPECT_TRUE(Convert<uint64_t>::from(Value(int64_t{1} << 40), big, nullptr));
  EXPECT_EQ(big, uint64_t{1} << 40);
  // 4000000000 is above the int32 maximum of 2147483647, so a uint32_t is stored in the wider
  // kind, while an int16_t fits the narrow one.
  EXPECT_EQ(Convert<uint32_t>::to(4000000000u).kind(), Kind::Int64);
  EXPECT_EQ(Convert<int16_t>::to(-3).kind(), Kind::Int);

  // A list of values converts element by element.
  std::vector<std::string> names;
  ASSERT_TRUE(Convert<std::vector<std::string>>::from(Value(engine::meta::makeList({Value("a"), Value("b")})), names,
                                                      nullptr));
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
  std::map<int, float> byId;
  // Keys and values convert separately: the int64 key 4 becomes an int, and the integer value 1
  // becomes 1.0f.
  ASSERT_TRUE((Convert<std::map<int, float>>::from(
      Value(engine::meta::makeMap({{Value(int32_t{3}), Value(0.5f)}, {Value(int64_t{4}), Value(int32_t{1})}})), byId,
      nullptr)));
  EXPECT_EQ(byId, (std::map<int, float>{{3, 0.5f}, {4, 1.0f}}));
}

TEST(MetaConvert, MatchRanksExactAboveConvertible) {
  // 2 is an exact fit, 1 means convertible and 0 means no match. A double counts as exact for
  // float, and a Value target takes anything but scores just 1, below an exact typed match.
  EXPECT_EQ(Convert<int>::match(Value(int32_t{1})), 2);
  EXPECT_EQ(Convert<int>::match(Value(2.0)), 1);
  EXPECT_EQ(Convert<int>::match(Value(2.5)), 0);
  EXPECT_EQ(Convert<float>::match(Value(2.5)), 2);
  EXPECT_EQ(Convert<float>::match(Value(int32_t{1})), 1);
  EXPECT_EQ(Convert<Vector3>::match(Value(Vector2())), 1);
  EXPECT_EQ(Convert<std::string>::match(Value()), 0);
  EXPECT_EQ(Convert<Value>::match(Value("anything")), 1);
}

TEST(MetaValueContainers, OwnedMapTreatsIntegerWidthsAsOneKey) {
  auto map = engine::meta::makeMap();
  std::string error;
  ASSERT_TRUE(map->set(Value(int32_t{5}), Value("five"), &error));
  Value out;
  // Stored under an int32 key and found with an int64 one, although two Values of different kinds
  // are not equal. The map therefore cannot rely on plain Value equality for its keys.
  ASSERT_TRUE(map->tryGet(Value(int64_t{5}), out));
  EXPECT_EQ(out, Value("five"));
  EXPECT_FALSE(map->set(Value(1.5), Value(), &error));
  EXPECT_EQ(error, "map keys are strings or integers, got number");
  EXPECT_TRUE(map->remove(Value(int64_t{5})));
  EXPECT_EQ(map->size(), 0u);

  auto list = engine::meta::makeList();
  // set() replaces an existing element and does not grow the list, so index 0 fails while it is
  // empty. insert() accepts an index equal to the size.
  EXPECT_FALSE(list->set(0, Value(), &error));
  EXPECT_EQ(error, "index 0 out of range (size 0)");
  EXPECT_TRUE(list->insert(0, Value(int32_t{1}), &error));
  EXPECT_EQ(list->get(0), Value(int32_t{1}));
}

}  // namespace

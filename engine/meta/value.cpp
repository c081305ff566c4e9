/*
 * Gives the tagged Value its behaviour: null tests, numeric reads, equality, text, and the owned
 * containers behind makeList and makeMap. Nearly everything switches on kind(), which is the index
 * of the alternative held in the variant, so the enumerators of Kind and the types of Storage must
 * stay in the same order. Text and equality recurse through records by way of reflected getters,
 * and text also descends into lists and maps. Both kinds of recursion share one per-thread depth
 * counter, which ends cycles. The owned containers hold Values as given and compare keys through
 * the same equality, widened for integers.
 */
#include "engine/meta/value.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <ostream>

#include "engine/meta/class.h"

namespace engine::meta {

namespace detail {
// Defined with the registry: null while the global registry registers the engine's classes, so
// that texts made then do not re-enter it.
const Class* classOfIfReady(const engine::Object& object);
}  // namespace detail

const char* toString(Kind kind) {
  switch (kind) {
    case Kind::Null: return "null";
    case Kind::Bool: return "bool";
    case Kind::Int: return "int";
    case Kind::Int64: return "int64";
    case Kind::Float: return "float";
    case Kind::Double: return "double";
    case Kind::String: return "string";
    case Kind::Vector2: return "Vector2";
    case Kind::Vector3: return "Vector3";
    case Kind::Vector4: return "Vector4";
    case Kind::Quaternion: return "Quaternion";
    case Kind::Color: return "Color";
    case Kind::Object: return "object";
    case Kind::Instance: return "instance";
    case Kind::List: return "list";
    case Kind::Map: return "map";
    case Kind::Handler: return "handler";
    case Kind::Script: return "script";
  }
  // Reached only by a number that is no enumerator, since each named kind returns above.
  return "?";
}

// A null pointer leaves the value at Kind::Null instead of making an empty object handle. The
// `strong` half stays null, so a value built this way holds no shared ownership of the object.
Value::Value(engine::Object* object) {
  if (object) v_ = ObjectValue{Ref<engine::Object>(object), nullptr};
}

// Wider than Kind::Null: a handle, record or container whose pointer is empty also counts. False,
// 0 and empty text are not null, and neither is a list or map view whose owner is gone, because
// valid() is not asked here.
bool Value::isNull() const {
  switch (kind()) {
    case Kind::Null: return true;
    case Kind::Object: return std::get<ObjectValue>(v_).get() == nullptr;
    case Kind::List: return std::get<std::shared_ptr<ListAccess>>(v_) == nullptr;
    case Kind::Map: return std::get<std::shared_ptr<MapAccess>>(v_) == nullptr;
    case Kind::Handler: return std::get<std::shared_ptr<HandlerAccess>>(v_) == nullptr;
    case Kind::Script: return std::get<std::shared_ptr<ScriptAccess>>(v_) == nullptr;
    case Kind::Instance: return std::get<InstanceValue>(v_).ptr == nullptr;
    default: return false;
  }
}

// Bool is refused here although toInt64 takes it. An Int64 beyond 2^53 may round: 9007199254740993
// reads as 9007199254740992. On failure `out` is left alone.
bool Value::toDouble(double& out) const {
  switch (kind()) {
    case Kind::Int: out = std::get<int32_t>(v_); return true;
    case Kind::Int64: out = static_cast<double>(std::get<int64_t>(v_)); return true;
    case Kind::Float: out = std::get<float>(v_); return true;
    case Kind::Double: out = std::get<double>(v_); return true;
    default: return false;
  }
}

bool Value::toInt64(int64_t& out) const {
  switch (kind()) {
    case Kind::Bool: out = std::get<bool>(v_) ? 1 : 0; return true;
    case Kind::Int: out = std::get<int32_t>(v_); return true;
    case Kind::Int64: out = std::get<int64_t>(v_); return true;
    case Kind::Float:
    case Kind::Double: {
      double d = 0;
      toDouble(d);
      // 2^63 itself does not fit; the bounds are exact powers of two.
      if (!std::isfinite(d) || d < -9223372036854775808.0 || d >= 9223372036854775808.0) return false;
      // Drops the fraction toward zero: 2.9 gives 2 and -2.9 gives -2. Converting NaN or a number
      // out of range is undefined in C++, so the test above has to come first.
      out = static_cast<int64_t>(d);
      return true;
    }
    default: return false;
  }
}

// The pointer is borrowed. Any other kind gives null, as does a handle whose object was destroyed.
engine::Object* Value::object() const {
  const auto* o = std::get_if<ObjectValue>(&v_);
  return o ? o->get() : nullptr;
}

namespace {

// to_chars without a precision writes the fewest digits that read back to the same number,
// whatever the locale. Keep the float and double instantiations apart: 0.1f prints as "0.1", but
// widened to double first it would print as "0.10000000149011612".
template <class F>
std::string shortest(F value) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (ec != std::errc()) return "?";
  return std::string(buffer, end);
}

// Records can refer to themselves through shared pointers; texts stop descending here.
constexpr int kMaxTextDepth = 4;
// Counts the levels now open on this thread, for texts and record comparisons together. Depths 0
// to 3 descend and depth 4 stops, so of five nested lists the innermost prints as "[...]".
thread_local int g_textDepth = 0;

// Ties the count to a scope, so that early returns and exceptions also restore it. A copy would
// decrement twice for one increment, hence the deleted copies.
struct DepthGuard {
  DepthGuard() { ++g_textDepth; }
  ~DepthGuard() { --g_textDepth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
};

// Readable members of a record class, bases first.
void appendMembers(const Class& cls, void* self, std::string& out, bool& first) {
  // Each class's getters expect a pointer to their own part of the record, so `self` is adjusted
  // before going up to the base.
  if (cls.base()) appendMembers(*cls.base(), cls.adjust(self, cls.base()), out, first);
  auto add = [&](const Field& f) {
    if (f.isStatic || !f.get) return;
    // `first` is shared by reference across the whole base chain, so a comma also separates the
    // last base member from the first derived one.
    out += first ? " " : ", ";
    first = false;
    out += f.name;
    out += " = ";
    out += f.get(self).toString();
  };
  for (const Field& f : cls.fields()) add(f);
  for (const Property& p : cls.properties()) add(p);
}

// Declared early because the comparison is circular: sameContent calls this, this calls
// membersEqual, and that compares member Values through operator==, which returns to sameContent.
bool instanceEqual(const InstanceValue& a, const InstanceValue& b);

// Both values must already be of the same kind. Only a's kind is switched on, and std::get on b
// throws when it holds another alternative.
bool sameContent(const Value& a, const Value& b) {
  using S = Value::Storage;
  const S& x = a.storage();
  const S& y = b.storage();
  switch (a.kind()) {
    case Kind::Null: return true;
    case Kind::Bool: return std::get<bool>(x) == std::get<bool>(y);
    case Kind::Int: return std::get<int32_t>(x) == std::get<int32_t>(y);
    case Kind::Int64: return std::get<int64_t>(x) == std::get<int64_t>(y);
    // Plain IEEE comparison without tolerance: NaN differs from itself, and 0 equals -0.
    case Kind::Float: return std::get<float>(x) == std::get<float>(y);
    case Kind::Double: return std::get<double>(x) == std::get<double>(y);
    case Kind::String: return std::get<std::string>(x) == std::get<std::string>(y);
    case Kind::Vector2: return std::get<Vector2>(x) == std::get<Vector2>(y);
    case Kind::Vector3: return std::get<Vector3>(x) == std::get<Vector3>(y);
    case Kind::Vector4: return std::get<Vector4>(x) == std::get<Vector4>(y);
    case Kind::Quaternion: return std::get<engine::Quaternion>(x) == std::get<engine::Quaternion>(y);
    case Kind::Color: return std::get<engine::Color>(x) == std::get<engine::Color>(y);
    // Handles compare by what they read now, so two handles whose objects are both destroyed are
    // equal.
    case Kind::Object: return std::get<ObjectValue>(x).get() == std::get<ObjectValue>(y).get();
    case Kind::Instance: return instanceEqual(std::get<InstanceValue>(x), std::get<InstanceValue>(y));
    case Kind::List: return std::get<std::shared_ptr<ListAccess>>(x) == std::get<std::shared_ptr<ListAccess>>(y);
    case Kind::Map: return std::get<std::shared_ptr<MapAccess>>(x) == std::get<std::shared_ptr<MapAccess>>(y);
    case Kind::Handler: {
      const auto& h = std::get<std::shared_ptr<HandlerAccess>>(x);
      const auto& k = std::get<std::shared_ptr<HandlerAccess>>(y);
      // With at least one side empty, this is true only if both are. It also keeps same() from
      // being called through a null pointer.
      if (!h || !k) return h == k;
      return h->same(*k);
    }
    case Kind::Script:
      return std::get<std::shared_ptr<ScriptAccess>>(x) == std::get<std::shared_ptr<ScriptAccess>>(y);
  }
  return false;
}

// Records are values: equal when of one class and every readable member is equal.
bool membersEqual(const Class& cls, void* a, void* b) {
  if (cls.base() && !membersEqual(*cls.base(), cls.adjust(a, cls.base()), cls.adjust(b, cls.base()))) return false;
  // Static members and those without a getter do not take part. The others are read through their
  // getters on both records, so comparing runs that code.
  auto same = [&](const Field& f) { return f.isStatic || !f.get || f.get(a) == f.get(b); };
  for (const Field& f : cls.fields()) {
    if (!same(f)) return false;
  }
  for (const Property& p : cls.properties()) {
    if (!same(p)) return false;
  }
  return true;
}

bool instanceEqual(const InstanceValue& a, const InstanceValue& b) {
  // One shared record equals itself without reading any member, and two empty ones match here too.
  // After this, both need the same known class, so a base record never equals a derived one.
  if (a.ptr == b.ptr) return true;
  if (a.cls != b.cls || !a.cls || !a.ptr || !b.ptr) return false;
  // Ends the recursion for records that reach themselves. At this depth two distinct records count
  // as different, whatever their members hold.
  if (g_textDepth >= kMaxTextDepth) return false;
  DepthGuard guard;
  return membersEqual(*a.cls, a.ptr.get(), b.ptr.get());
}

}  // namespace

// Kinds are compared first, which sameContent relies on. It also makes equality strict: Int 3 is
// not equal to Int64 3, and a null Value is not equal to an empty object handle.
bool operator==(const Value& a, const Value& b) { return a.kind() == b.kind() && sameContent(a, b); }

std::string Value::toString() const {
  switch (kind()) {
    case Kind::Null: return "null";
    case Kind::Bool: return std::get<bool>(v_) ? "true" : "false";
    case Kind::Int: return std::to_string(std::get<int32_t>(v_));
    case Kind::Int64: return std::to_string(std::get<int64_t>(v_));
    case Kind::Float: return shortest(std::get<float>(v_));
    case Kind::Double: return shortest(std::get<double>(v_));
    // Text goes out without quotes or escapes, so the string "3" reads just like the number 3.
    case Kind::String: return std::get<std::string>(v_);
    case Kind::Vector2: return std::get<Vector2>(v_).toString();
    case Kind::Vector3: return std::get<Vector3>(v_).toString();
    case Kind::Vector4: return std::get<Vector4>(v_).toString();
    case Kind::Quaternion: return std::get<engine::Quaternion>(v_).toString();
    case Kind::Color: return std::get<engine::Color>(v_).toString();
    case Kind::Object: {
      engine::Object* o = object();
      return o ? o->toString() : "null";
    }
    case Kind::Instance: {
      const auto& inst = std::get<InstanceValue>(v_);
      if (!inst.ptr) return "null";
      if (!inst.cls) return "record";
      // The brace opens without a space because appendMembers puts one before the first member.
      // With one member the text is "P { x = 1 }", without readable members "P {}", and at the
      // depth limit "P { ... }".
      std::string out = inst.cls->name() + " {";
      if (g_textDepth >= kMaxTextDepth) return out + " ... }";
      DepthGuard guard;
      bool first = true;
      appendMembers(*inst.cls, inst.ptr.get(), out, first);
      return out + (first ? "}" : " }");
    }
    case Kind::List: {
      const auto& list = std::get<std::shared_ptr<ListAccess>>(v_);
      if (!list) return "null";
      // A view's container can disappear with its owner, so validity is settled before size() or
      // get() touches it.
      if (!list->valid()) return "[destroyed]";
      if (g_textDepth >= kMaxTextDepth) return "[...]";
      DepthGuard guard;
      std::string out = "[";
      for (size_t i = 0; i < list->size(); ++i) {
        if (i) out += ", ";
        out += list->get(i).toString();
      }
      return out + "]";
    }
    case Kind::Map: {
      const auto& map = std::get<std::shared_ptr<MapAccess>>(v_);
      if (!map) return "null";
      if (!map->valid()) return "{destroyed}";
      if (g_textDepth >= kMaxTextDepth) return "{...}";
      DepthGuard guard;
      std::string out = "{";
      bool first = true;
      for (const Value& key : map->keys()) {
        // Starts as null, so a key that tryGet does not find prints as "null".
        Value value;
        map->tryGet(key, value);
        out += first ? "" : ", ";
        first = false;
        out += key.toString() + ": " + value.toString();
      }
      return out + "}";
    }
    case Kind::Handler: return std::get<std::shared_ptr<HandlerAccess>>(v_) ? "function" : "null";
    case Kind::Script: {
      const auto& s = std::get<std::shared_ptr<ScriptAccess>>(v_);
      return s ? s->describe() : "null";
    }
  }
  return "?";
}

// The kind tells apart values whose text is the same, such as "3 (int)" and "3 (int64)".
std::ostream& operator<<(std::ostream& os, const Value& value) {
  return os << value.toString() << " (" << toString(value.kind()) << ")";
}

std::string describeType(const Value& value) {
  switch (value.kind()) {
    case Kind::Null: return "null";
    case Kind::Bool: return "boolean";
    // Error texts don't distinguish widths: the four numeric kinds are all called "number".
    case Kind::Int:
    case Kind::Int64:
    case Kind::Float:
    case Kind::Double: return "number";
    case Kind::String: return "string";
    case Kind::Object: {
      engine::Object* o = value.object();
      if (!o) return "null";
      // Gives null while the global registry is still registering classes. The object's own type
      // name stands in then, so an error text can be made at that time too.
      if (const Class* cls = detail::classOfIfReady(*o)) return cls->name();
      return o->typeName();
    }
    case Kind::Instance: {
      const auto* inst = value.as<InstanceValue>();
      if (!inst->ptr) return "null";
      return inst->cls ? inst->cls->name() : "record";
    }
    case Kind::List: return "list";
    case Kind::Map: return "map";
    case Kind::Handler: return "function";
    case Kind::Script: return "script value";
    // Vectors, quaternions and colours end up here and keep their kind names.
    default: return toString(value.kind());
  }
}

namespace {

// Stores any kind of Value without conversion, so only an index can make a write fail.
class ValueList final : public ListAccess {
 public:
  explicit ValueList(std::vector<Value> items) : items_(std::move(items)) {}
  size_t size() const override { return items_.size(); }
  // Reading past the end gives a null Value, which looks the same as a stored null. Callers that
  // care compare with size().
  Value get(size_t index) const override { return index < items_.size() ? items_[index] : Value(); }
  bool set(size_t index, const Value& value, std::string* error) override {
    if (index >= items_.size()) return outOfRange(index, error);
    items_[index] = value;
    return true;
  }
  bool insert(size_t index, const Value& value, std::string* error) override {
    // An index equal to the size is allowed and appends: with three items, 3 is accepted and 4 is
    // refused.
    if (index > items_.size()) return outOfRange(index, error);
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), value);
    return true;
  }
  bool removeAt(size_t index) override {
    if (index >= items_.size()) return false;
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    return true;
  }
  void clear() override { items_.clear(); }
  std::string elementTypeName() const override { return "any"; }

 private:
  // Returns false so that callers can report and fail in one statement. `error` may be null.
  bool outOfRange(size_t index, std::string* error) const {
    if (error) *error = "index " + std::to_string(index) + " out of range (size " + std::to_string(items_.size()) + ")";
    return false;
  }
  std::vector<Value> items_;
};

// Integer keys of either width are one key.
bool sameKey(const Value& a, const Value& b) {
  int64_t x = 0, y = 0;
  bool ai = a.kind() == Kind::Int || a.kind() == Kind::Int64;
  bool bi = b.kind() == Kind::Int || b.kind() == Kind::Int64;
  // Int 7 and Int64 7 differ under operator== because their kinds do, so both are widened before
  // comparing. A Float 7 is no integer key and matches neither.
  if (ai && bi) return a.toInt64(x) && b.toInt64(y) && x == y;
  return a == b;
}

// A flat vector searched from the front. Keys keep the order in which they were first added, and
// each lookup costs time in proportion to the size.
class ValueMap final : public MapAccess {
 public:
  explicit ValueMap(std::vector<std::pair<Value, Value>> entries) {
    // Going through set() keeps keys unique: a:1, b:2, a:3 becomes a:3, b:2. Entries with a key of
    // another kind are dropped without a message, since no error string is passed.
    for (auto& [k, v] : entries) set(k, v, nullptr);
  }
  size_t size() const override { return entries_.size(); }
  std::vector<Value> keys() const override {
    std::vector<Value> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.first);
    return out;
  }
  bool tryGet(const Value& key, Value& out) const override {
    for (const auto& e : entries_) {
      if (sameKey(e.first, key)) {
        out = e.second;
        return true;
      }
    }
    return false;
  }
  bool set(const Value& key, const Value& value, std::string* error) override {
    Kind k = key.kind();
    if (k != Kind::String && k != Kind::Int && k != Kind::Int64) {
      if (error) *error = "map keys are strings or integers, got " + describeType(key);
      return false;
    }
    for (auto& e : entries_) {
      if (sameKey(e.first, key)) {
        // Only the value is replaced. The stored key keeps its place and its width, so writing
        // with Int64 7 over Int 7 leaves an Int key.
        e.second = value;
        return true;
      }
    }
    entries_.emplace_back(key, value);
    return true;
  }
  bool remove(const Value& key) override {
    for (size_t i = 0; i < entries_.size(); ++i) {
      if (sameKey(entries_[i].first, key)) {
        // Keys are unique, so the search can end here. Erasing from the vector keeps the order of
        // the rest.
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
      }
    }
    return false;
  }
  void clear() override { entries_.clear(); }

 private:
  std::vector<std::pair<Value, Value>> entries_;
};

}  // namespace

std::shared_ptr<ListAccess> makeList(std::vector<Value> items) { return std::make_shared<ValueList>(std::move(items)); }

std::shared_ptr<MapAccess> makeMap(std::vector<std::pair<Value, Value>> entries) {
  return std::make_shared<ValueMap>(std::move(entries));
}

}  // namespace engine::meta

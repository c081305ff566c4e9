/*
 * Describes the test types to the reflection registry under names starting with "test.", and
 * defines the Probe hooks that record its lifecycle. Content files refer to types and fields by
 * these registered strings.
 */
#include "tests/engine/content/test_types.h"

#include "engine/meta/builder.h"

namespace engine::content_test {

// One list for the whole process, made on the first call. It outlives each test, so whoever
// compares it must clear old entries first.
std::vector<std::string>& events() {
  static std::vector<std::string> list;
  return list;
}

// Writes down target and peer as they are at this moment, so the text shows whether references
// were set before waking.
void Probe::awake() {
  events().push_back(name() + ":awake target=" + (target ? target->name() : "null") +
                     " peer=" + (peer ? peer->name() : "null"));
}

void Probe::onEnable() { events().push_back(name() + ":enable"); }

void Probe::onDestroy() { events().push_back(name() + ":destroy"); }

namespace {

void registerTypes(meta::Registry& r) {
  // Run is 5 rather than 2, so that its value differs from its position.
  meta::enumeration<Mode>(r, "test.Mode", {{"Idle", 0}, {"Walk", 1}, {"Run", 5}});
  meta::ClassBuilder<Stats>(r, "test.Stats")
      .field("hp", &Stats::hp)
      .field("armor", &Stats::armor)
      .field("perks", &Stats::perks);
  meta::ClassBuilder<Marker, Component>(r, "test.Marker").field("id", &Marker::id).component();
  // Registered without component(), so the name is known but a file cannot use it as a component.
  meta::ClassBuilder<NotAComponent, Object>(r, "test.NotAComponent");
  meta::ClassBuilder<Fragile, Component>(r, "test.Fragile").component();
  // Writing health goes through a setter that can throw; alive has only a getter and is therefore
  // read-only.
  meta::ClassBuilder<Probe, Behaviour>(r, "test.Probe")
      .field("speed", &Probe::speed)
      .field("count", &Probe::count)
      .field("big", &Probe::big)
      .field("precise", &Probe::precise)
      .field("small", &Probe::small)
      .field("flag", &Probe::flag)
      .field("label", &Probe::label)
      .field("v2", &Probe::v2)
      .field("v3", &Probe::v3)
      .field("v4", &Probe::v4)
      .field("turn", &Probe::turn)
      .field("tint", &Probe::tint)
      .field("mode", &Probe::mode)
      .field("numbers", &Probe::numbers)
      .field("names", &Probe::names)
      .field("group", &Probe::group)
      .field("scores", &Probe::scores)
      .field("byId", &Probe::byId)
      .field("byMode", &Probe::byMode)
      .field("stats", &Probe::stats)
      .field("squad", &Probe::squad)
      .field("anything", &Probe::anything)
      .field("target", &Probe::target)
      .field("targetTransform", &Probe::targetTransform)
      .field("peer", &Probe::peer)
      .field("marker", &Probe::marker)
      .field("anyComponent", &Probe::anyComponent)
      .field("prefab", &Probe::prefab)
      .property("health", &Probe::health, &Probe::setHealth)
      .property("alive", &Probe::alive)
      .component();
}

}  // namespace

void registerTestTypes() { meta::Registry::get().addModule("content_test", &registerTypes); }

}  // namespace engine::content_test

// OrvelBehaviour relays its object's lifecycle to the scripts' dispatcher as (code, id); a late binding
// still delivers awake before enable and start before the first update.
#include <functional>
#include <ostream>

#include "host/orvel_behaviour.h"
#include "tests/host/host_fixture.h"

namespace orvel::host_test {
namespace {

using engine::LogLevel;

// Checks which (code, id) pairs an OrvelBehaviour hands to the scripts' dispatcher while its
// object wakes, runs frames, is switched off and on, and is destroyed. The Lua dispatcher appends
// each pair to a global list, which is joined with spaces, so a whole lifecycle is compared as one
// string such as "1:7 6:7". A table of sequences varies the moment of binding; further tests bind
// from Lua, leave out or break the dispatcher, and go on after the host has quit. The VM must be
// booted before anything is recorded or read.
const char* const kDispatcherMain = R"(
events = {}
function __orvel_behaviour__event__(code, id) events[#events + 1] = code .. ":" .. id end
)";

class Behaviour : public HostTest {
 protected:
  void SetUp() override {
    // The base SetUp creates the world that the next statement uses, so it has to run first.
    HostTest::SetUp();
    // One fixed step per frame, so every frame of a started, bound component reads "5 3 4".
    world().clock().fixedDeltaTime = 0.05f;
  }

  // The assertion leaves this helper but not the test that called it.
  void bootWith(const char* mainLua) {
    content(mainLua);
    boot();
    ASSERT_NE(OrvelEngine::GetLuaState(), nullptr) << problems();
  }

  // An inactive object is switched off before the component is added, so the component has not
  // been awakened when the test binds it.
  OrvelBehaviour* add(bool active = true) {
    engine::SceneObject* object = world().createObject("Bound");
    object->SetActive(active);
    return object->addComponent<OrvelBehaviour>();
  }

  // The frame time equals the fixed step set in SetUp, which gives one fixed step a frame.
  void frame() { step(1, 0.05f); }
  // Puts a bar into the event list itself, so the expected string also shows which call or frame
  // delivered an event.
  static void mark() { run("events[#events + 1] = '|'"); }
  static std::string events() { return eval("table.concat(events, ' ')"); }
};

// Declared ahead because Sequence takes a reference to the fixture, while the fixture's base class
// needs the complete Sequence.
class BehaviourSequence;

struct Sequence {
  const char* name;
  std::function<void(BehaviourSequence&)> drive;
  const char* expected;
};

// GoogleTest finds this overload when it prints a parameter; without it the struct would appear as
// raw bytes.
void PrintTo(const Sequence& s, std::ostream* os) { *os << s.name; }

// The inherited helpers are protected and the lambdas in the table are not members, hence the
// public forwarders.
class BehaviourSequence : public Behaviour, public ::testing::WithParamInterface<Sequence> {
 public:
  // The table's lambdas drive the fixture through these.
  OrvelBehaviour* addOne(bool active = true) { return add(active); }
  void nextFrame() { frame(); }
  static void addMark() { mark(); }
};

TEST_P(BehaviourSequence, DeliversTheStateTableSequence) {
  bootWith(kDispatcherMain);
  run("events = {}");
  GetParam().drive(*this);
  EXPECT_EQ(events(), GetParam().expected);
  EXPECT_EQ(log_.count(LogLevel::Error) + log_.count(LogLevel::Exception), 0) << problems();
}

INSTANTIATE_TEST_SUITE_P(
    StateTable, BehaviourSequence,
    ::testing::Values(
        Sequence{"BoundAfterStart",
                 [](BehaviourSequence& t) {
                   // The frame before the binding has already run awake, enable and start, so
                   // BindClass makes up for them at once: 1, 6, 2 and 3 stand before the bar. The
                   // next frame is an ordinary 5 3 4.
                   OrvelBehaviour* c = t.addOne();
                   t.nextFrame();
                   c->BindClass("Hero", 7);
                   t.addMark();
                   t.nextFrame();
                 },
                 "1:7 6:7 2:7 3:7 | 5:7 3:7 4:7"},
        Sequence{"BoundAfterAwakeBeforeStart",
                 [](BehaviourSequence& t) {
                   // Only start is still to come, so binding delivers 1 and 6. The first frame
                   // then brings 2 3 4 without a fixed step, and the second the full 5 3 4.
                   OrvelBehaviour* c = t.addOne();
                   c->BindClass("Hero", 3);
                   t.addMark();
                   t.nextFrame();
                   t.addMark();
                   t.nextFrame();
                 },
                 "1:3 6:3 | 2:3 3:3 4:3 | 5:3 3:3 4:3"},
        Sequence{"BoundBeforeAwake",
                 [](BehaviourSequence& t) {
                   // Nothing was missed yet, so binding itself sends nothing and the bar comes
                   // first; activating the object then sends 1 and 6 in the normal way.
                   OrvelBehaviour* c = t.addOne(false);
                   c->BindClass("Hero", 5);
                   t.addMark();
                   c->sceneObject()->SetActive(true);
                   t.addMark();
                   t.nextFrame();
                 },
                 "| 1:5 6:5 | 2:5 3:5 4:5"},
        Sequence{"SecondBindingIgnored",
                 [](BehaviourSequence& t) {
                   // The second call must neither change the stored name and id nor send events,
                   // so no pair with id 9 appears.
                   OrvelBehaviour* c = t.addOne();
                   t.nextFrame();
                   c->BindClass("Hero", 7);
                   c->BindClass("Villain", 9);
                   t.addMark();
                   t.nextFrame();
                   EXPECT_EQ(c->m_class_name, "Hero");
                   EXPECT_EQ(c->m_lua_id, 7);
                 },
                 "1:7 6:7 2:7 3:7 | 5:7 3:7 4:7"},
        Sequence{"DisabledBeforeBinding",
                 [](BehaviourSequence& t) {
                   // Awake and enable happened when the component was added, so binding still
                   // delivers 1 and 6 although it is disabled by then. Enabling it again sends a
                   // further 6, and start waits for the next frame.
                   OrvelBehaviour* c = t.addOne();
                   c->setEnabled(false);
                   c->BindClass("Hero", 4);
                   t.addMark();
                   t.nextFrame();  // disabled: no start, no updates
                   c->setEnabled(true);
                   t.addMark();
                   t.nextFrame();
                 },
                 "1:4 6:4 | 6:4 | 2:4 3:4 4:4"},
        Sequence{"UnboundSendsNothing",
                 [](BehaviourSequence& t) {
                   // Goes through frames, disable, enable and destruction without a binding; the
                   // list stays empty and joins to an empty string.
                   OrvelBehaviour* c = t.addOne();
                   t.nextFrame();
                   t.nextFrame();
                   c->setEnabled(false);
                   c->setEnabled(true);
                   engine::Object::DestroyImmediate(c->sceneObject());
                   t.nextFrame();
                 },
                 ""},
        Sequence{"DisableEnableDestroyWhileBound",
                 [](BehaviourSequence& t) {
                   OrvelBehaviour* c = t.addOne();
                   c->BindClass("Hero", 2);
                   t.nextFrame();
                   t.addMark();
                   c->setEnabled(false);
                   c->setEnabled(true);
                   // Destroys the component, not its object. As it is enabled, it sends 7 before
                   // 8, and the frame after the bar sends nothing.
                   engine::Object::DestroyImmediate(c);
                   t.addMark();
                   t.nextFrame();
                 },
                 "1:2 6:2 2:2 3:2 4:2 | 7:2 6:2 7:2 8:2 |"}),
    [](const ::testing::TestParamInfo<Sequence>& info) { return std::string(info.param.name); });

TEST_F(Behaviour, BindingFromLuaDeliversTheMissedEvents) {
  bootWith(kDispatcherMain);
  run("events = {}\n"
      "local b = engine.SceneObject.New('FromLua'):AddComponent('orvel.OrvelBehaviour')\n"
      "b:BindClass('UIMain', 11)\n"
      "bound = b");
  // Read before any frame has run, so both events were delivered inside the BindClass call made by
  // the script.
  EXPECT_EQ(events(), "1:11 6:11");
  frame();
  EXPECT_EQ(events(), "1:11 6:11 2:11 3:11 4:11");
  EXPECT_EQ(eval("tostring(bound) == 'FromLua (orvel.OrvelBehaviour)'"), "true");
}

TEST_F(Behaviour, MissingDispatcherIsLoggedAtEveryTryAndLaterFound) {
  bootWith("events = {}");
  OrvelBehaviour* c = add();
  c->BindClass("Hero", 8);  // sends 1 and 6: two lookups, two misses
  EXPECT_EQ(countContaining(LogLevel::Error, "__orvel_behaviour__event__"), 2) << problems();
  // The flag is set even though nobody received the event. That is why the list below starts at
  // 2:8: awake and enable are not sent again once a dispatcher exists.
  EXPECT_TRUE(c->m_event_already_awake);

  // Installs the dispatcher in the running VM and also empties the list.
  run(kDispatcherMain);
  frame();
  EXPECT_EQ(events(), "2:8 3:8 4:8");
}

TEST_F(Behaviour, ALuaErrorInTheDispatcherSurfacesAfterTheFlagIsSet) {
  bootWith("function __orvel_behaviour__event__(code, id) error('dispatcher broke on ' .. code) end");
  OrvelBehaviour* c = add();
  // The Lua error reaches the caller of BindClass as an exception; since the flag is already set,
  // the failed awake event is not repeated.
  EXPECT_THROW(c->BindClass("Hero", 1), binding::LuaException);
  EXPECT_TRUE(c->m_event_already_awake);
  log_.clear();
  frame();  // the start event fails inside the engine's start handler
  // The searched text includes code 2, so errors from the frame's other events are not counted.
  EXPECT_EQ(countContaining(LogLevel::Exception, "dispatcher broke on 2"), 1) << problems();
  EXPECT_TRUE(c->m_event_already_start);
}

TEST_F(Behaviour, EventsAfterTheHostShutDownAreDropped) {
  bootWith(kDispatcherMain);
  OrvelBehaviour* c = add();
  c->BindClass("Hero", 6);
  frame();
  world().sendApplicationQuit();
  ASSERT_EQ(OrvelEngine::GetLuaState(), nullptr);
  log_.clear();

  frame();
  // Sends an event directly as well, then goes through disable, destruction and a fresh binding
  // without a VM. All of it must pass without an error line, unlike a missing dispatcher in a live
  // VM.
  c->CallEvent(OrvelBehaviour::EventType_Update);
  c->setEnabled(false);
  engine::Object::DestroyImmediate(c);
  OrvelBehaviour* late = add();
  late->BindClass("Late", 9);
  frame();
  EXPECT_EQ(log_.count(LogLevel::Error) + log_.count(LogLevel::Exception), 0) << problems();
}

}  // namespace
}  // namespace orvel::host_test

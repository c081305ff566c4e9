#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/content/scene_file.h"
#include "engine/content/template.h"
#include "engine/meta/access.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_types.h"
#include "tests/engine/content/content_fixture.h"

namespace engine::content_test {
namespace {

using content::Resources;
using content::Template;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Resolves the path relative to o, so "Gun/Sight" goes two levels down and the name of o is not
// part of it. Returns null when Find has no match.
SceneObject* childAt(SceneObject* o, std::string_view path) {
  Transform* t = o->transform()->Find(path);
  return t ? t->sceneObject() : nullptr;
}

// Compares each axis within 1e-4, because rotated vectors carry float rounding and a zero axis may
// come back as a tiny number. The checks are EXPECT, so one call can report all three axes.
void expectNear(const Vector3& a, const Vector3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class ContentSceneFileTest : public ContentFixture {};

TEST_F(ContentSceneFileTest, GoodSceneResolvesReferencesForwardBackwardAndToComponents) {
  // The extension may be left out: the loadScene test opens the same level as "scenes/level.json".
  content::LoadResult result = content::loadObjects(world, "scenes/level");
  ASSERT_TRUE(result.ok()) << result.error;
  // Asserted rather than expected, because the indexing below needs three entries.
  ASSERT_EQ(result.objects.size(), 3u);
  // The result lists top-level objects in the order of the world's roots. Children such as Hand
  // and Eye are not in it and have to be reached by path. The comparison also needs a world with
  // no other roots before the load.
  EXPECT_EQ(world.roots(), result.objects);
  SceneObject* player = result.objects[0];
  SceneObject* enemy = result.objects[1];
  SceneObject* camera = result.objects[2];
  SceneObject* hand = childAt(player, "Hand");
  SceneObject* eye = childAt(enemy, "Eye");
  ASSERT_NE(hand, nullptr);
  ASSERT_NE(eye, nullptr);

  EXPECT_EQ(player->name(), "Player");
  EXPECT_EQ(player->tag(), "Player");
  EXPECT_EQ(player->layer(), Layers::NameToLayer("Water"));
  EXPECT_EQ(enemy->layer(), 9);
  expectNear(player->transform()->localPosition(), {1, 2, 3});
  expectNear(player->transform()->localScale(), {2, 2, 2});
  expectNear(player->transform()->forward(), Vector3::right());  // +90 about y turns forward to right
  expectNear(camera->transform()->localPosition(), {0, 0, -10});

  auto* probe = player->getComponent<Probe>();
  ASSERT_NE(probe, nullptr);
  EXPECT_FLOAT_EQ(probe->speed, 2.5f);
  EXPECT_EQ(probe->target, enemy);                          // forward, to a top-level object
  EXPECT_EQ(probe->peer, eye->getComponent<Probe>());       // forward, to a component by type
  EXPECT_EQ(probe->targetTransform, hand->transform());     // a transform field takes the object's transform
  ASSERT_NE(probe->marker, nullptr);                        // a component field takes the object's component
  EXPECT_EQ(probe->marker, hand->getComponent<Marker>());
  EXPECT_EQ(probe->marker->id, 7);
  // The member is a plain Component*, so its declared type alone does not choose between hand's
  // Marker and its transform; the transform is what must arrive.
  EXPECT_EQ(probe->anyComponent, hand->transform());
  ASSERT_NE(probe->prefab, nullptr);
  // Compares addresses, so a second parse of the same file would fail here even with equal
  // content.
  EXPECT_EQ(probe->prefab, Resources::Load<Template>("prefabs/enemy.json"));  // the cached asset

  EXPECT_EQ(enemy->getComponent<Probe>()->target, player);  // backward
  EXPECT_EQ(eye->getComponent<Probe>()->target, hand);
  EXPECT_EQ(camera->getComponent<Probe>()->target, camera);  // itself

  EXPECT_TRUE(player->activeSelf());
  EXPECT_FALSE(enemy->activeSelf());
  EXPECT_FALSE(childAt(camera, "Off")->activeSelf());
  // A disabled component is still returned by getComponent; only its enabled flag differs.
  EXPECT_FALSE(camera->getComponent<Probe>()->enabled());
  // Awake ran once per active component, after every field was set; the disabled one woke
  // without being enabled, and inactive objects wait.
  EXPECT_THAT(events(), ElementsAre("Player:awake target=Enemy peer=Eye", "Player:enable",
                                    "Camera:awake target=Camera peer=null"));
  // Drops the load's events so that the next comparison holds only what SetActive causes.
  events().clear();
  enemy->SetActive(true);
  // Activation wakes the tree before SetActive returns, with no world step. Enemy gets both awake
  // and enable before its child Eye gets its awake, so a parent is fully enabled when its children
  // wake.
  EXPECT_THAT(events(), ElementsAre("Enemy:awake target=Player peer=null", "Enemy:enable",
                                    "Eye:awake target=Hand peer=null", "Eye:enable"));
}

// References in a template must resolve inside the instance being built, never to the template or
// to another instance.
TEST_F(ContentSceneFileTest, TemplateInstancesAreIndependentTrees) {
  auto tmpl = Resources::Load<Template>("prefabs/enemy");
  ASSERT_NE(tmpl, nullptr);
  EXPECT_EQ(tmpl->name(), "enemy");
  EXPECT_EQ(tmpl->fileName(), "prefabs/enemy.json");

  // The parent stands at x = 10 and the file's pose has y = 1, so the world position of a is (10,
  // 1, 0), while b without a parent stays at (0, 1, 0).
  SceneObject* spawn = world.createObject("Spawn");
  spawn->transform()->setLocalPosition({10, 0, 0});
  SceneObject* a = tmpl->instantiate(spawn->transform());
  SceneObject* b = tmpl->instantiate();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->name(), "Grunt");
  EXPECT_EQ(a->transform()->parent(), spawn->transform());
  expectNear(a->transform()->position(), {10, 1, 0});  // the file's pose is local to the parent
  EXPECT_EQ(b->transform()->parent(), nullptr);
  expectNear(b->transform()->position(), {0, 1, 0});

  // The expected objects are looked up under the instance itself, so a reference in b that led
  // into a would fail on the second pass.
  for (SceneObject* instance : {a, b}) {
    SCOPED_TRACE(instance == a ? "a" : "b");
    auto* probe = instance->getComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->target, childAt(instance, "Gun"));
    EXPECT_EQ(probe->peer, probe);  // "" is the template's root
    EXPECT_EQ(probe->marker, childAt(instance, "Gun/Sight")->getComponent<Marker>());
    EXPECT_TRUE(probe->isActiveAndEnabled());
  }
  EXPECT_NE(a->getComponent<Probe>()->target, b->getComponent<Probe>()->target);

  // Destroying one instance leaves the other whole.
  Ref<Probe> bProbe(b->getComponent<Probe>());
  // Takes effect at once, so b can be checked right away without stepping the world.
  Object::DestroyImmediate(a);
  // A Ref reads as null once its object is destroyed, so this fails if the probe of b went away
  // with a. It is asserted because the next lines go through the handle.
  ASSERT_TRUE(bProbe);
  EXPECT_TRUE(bProbe->target->alive());
  EXPECT_EQ(bProbe->marker->id, 3);
}

TEST_F(ContentSceneFileTest, TemplateIsReflectedAndInstantiatesThroughReflection) {
  auto tmpl = Resources::Load<Template>("prefabs/enemy");
  ASSERT_NE(tmpl, nullptr);
  const meta::Class* cls = meta::Registry::get().find("engine.Template");
  ASSERT_NE(cls, nullptr);
  EXPECT_TRUE(cls->isInstance(*tmpl));
  // The value carries a Ref to the template together with the shared_ptr itself.
  meta::Value target(meta::ObjectValue{Ref<Object>(tmpl.get()), tmpl});
  meta::Value made;
  std::string error;
  // The empty argument list asks for an instance without a parent. The new object comes back
  // through made, and a failure explains itself in error.
  ASSERT_TRUE(meta::callMethod(target, "Instantiate", {}, made, nullptr, &error)) << error;
  // The value hands back a general object pointer, so the cast both recovers the type and checks
  // it: anything but a SceneObject gives null.
  auto* instance = dynamic_cast<SceneObject*>(made.object());
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(instance->name(), "Grunt");
  EXPECT_NE(instance->getComponent<Probe>(), nullptr);
}

TEST_F(ContentSceneFileTest, LoadSceneReplacesTheSceneButKeepsSurvivors) {
  // Held through a Ref because the load destroys it, and a raw pointer could not be tested
  // afterwards. The kept object survives, so a raw pointer is enough for it.
  Ref<SceneObject> old(world.createObject("Old"));
  SceneObject* kept = world.createObject("Kept");
  world.DontDestroyOnLoad(kept);

  content::LoadResult result = content::loadScene(world, "scenes/level.json");
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_FALSE(old);
  // One survivor plus the three top-level objects of the level make four, with the survivor first.
  ASSERT_EQ(world.roots().size(), 4u);
  EXPECT_EQ(world.roots()[0], kept);

  write("scenes/broken.json", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
  result = content::loadScene(world, "scenes/broken");
  EXPECT_FALSE(result.ok());
  // The load was asked for "scenes/broken", but the error names the file with its extension,
  // followed by the JSON path and the problem.
  EXPECT_THAT(result.error, HasSubstr("scenes/broken.json: /objects/0/components/0/type: unknown type 'Nope'"));
  EXPECT_TRUE(log.contains(result.error));
  // The failed load still replaced the scene: only the survivor is left.
  EXPECT_THAT(world.roots(), ElementsAre(kept));

  result = content::loadScene(world, "scenes/missing");
  // When no file is found there is no resolved name to report, so the message quotes the path as
  // it was given.
  EXPECT_THAT(result.error, HasSubstr("cannot load scene 'scenes/missing': no file 'scenes/missing'"));
  EXPECT_THAT(world.roots(), ElementsAre(kept));
}

TEST_F(ContentSceneFileTest, FieldValuesConvertFromEveryJsonForm) {
  // A and B are there as reference targets. P uses the longer forms, such as named components and
  // enum names, and Q gives some of the same fields as arrays or plain numbers.
  const char* text = R"({"objects": [
    {"name": "A"}, {"name": "B"},
    {"name": "P", "components": [{"type": "test.Probe", "fields": {
      "count": 3, "big": 9000000000, "precise": 0.125, "small": 200.0, "flag": true, "label": "hi",
      "v2": {"y": 2}, "v3": [1, 2, 3], "v4": {"x": 1, "w": 4},
      "turn": {"x": 0, "y": 0, "z": 0, "w": 1},
      "tint": "#FF800040",
      "mode": "Run",
      "numbers": [1, 2, 3], "names": ["a", "b"],
      "group": [{"ref": "B"}, null, {"ref": "A"}],
      "scores": {"x": 1, "y": 2}, "byId": {"7": "seven", "-1": "minus"}, "byMode": {"Walk": 1.5, "5": 2},
      "stats": {"hp": 12, "armor": 0.5, "perks": ["fast"]},
      "squad": [{"hp": 1}, {"hp": 2}],
      "anything": [1, "two", {"ref": "A"}],
      "health": 40
    }}]},
    {"name": "Q", "components": [{"type": "test.Probe", "fields": {
      "turn": [90, 0, 0], "tint": [0.25, 0.5, 1], "mode": 1, "v4": [1, 2, 3, 4], "anything": 2.5}}]}
  ]})";
  content::LoadResult result = content::loadObjectsFromString(world, text, "values.json");
  ASSERT_TRUE(result.ok()) << result.error;
  ASSERT_EQ(result.objects.size(), 4u);
  SceneObject* a = result.objects[0];
  SceneObject* b = result.objects[1];
  auto& p = *result.objects[2]->getComponent<Probe>();
  auto& q = *result.objects[3]->getComponent<Probe>();

  EXPECT_EQ(p.count, 3);
  // 9000000000 does not fit in 32 bits, so this fails if the number passes through an int on its
  // way.
  EXPECT_EQ(p.big, 9000000000LL);
  EXPECT_DOUBLE_EQ(p.precise, 0.125);
  // The file says 200.0. A number written with a decimal point is accepted for an integer as long
  // as its fraction is zero; 1.5 is refused in BrokenFilesFailCleanly.
  EXPECT_EQ(p.small, 200);
  EXPECT_TRUE(p.flag);
  EXPECT_EQ(p.label, "hi");
  EXPECT_EQ(p.v2, Vector2(0, 2));  // missing components are 0
  EXPECT_EQ(p.v3, Vector3(1, 2, 3));
  EXPECT_EQ(p.v4, Vector4(1, 0, 0, 4));
  EXPECT_EQ(q.v4, Vector4(1, 2, 3, 4));
  // A rotation given as an object with x, y, z and w is taken as the quaternion itself, while the
  // three-element array in Q is read as angles.
  EXPECT_FLOAT_EQ(p.turn.w, 1);
  expectNear(q.turn * Vector3::forward(), Vector3::down());  // Euler degrees: +90 about x
  EXPECT_NEAR(p.tint.r, 1, 1e-6);
  // The hex digits run red, green, blue, alpha: in "#FF800040" the pair 80 is 128 and the final
  // pair 40 is 64, each divided by 255.
  EXPECT_NEAR(p.tint.g, 128 / 255.0f, 1e-6);
  EXPECT_NEAR(p.tint.b, 0, 1e-6);
  EXPECT_NEAR(p.tint.a, 64 / 255.0f, 1e-6);
  // The array has three entries, so alpha falls back to 1.
  EXPECT_EQ(q.tint, Color(0.25f, 0.5f, 1, 1));
  EXPECT_EQ(p.mode, Mode::Run);
  EXPECT_EQ(q.mode, Mode::Walk);
  EXPECT_THAT(p.numbers, ElementsAre(1, 2, 3));
  EXPECT_THAT(p.names, ElementsAre("a", "b"));
  // The null entry keeps its place as a null pointer, so the list still has three elements in file
  // order.
  EXPECT_THAT(p.group, ElementsAre(b, nullptr, a));
  EXPECT_EQ(p.scores, (std::map<std::string, int>{{"x", 1}, {"y", 2}}));
  // JSON keys are strings, so "7" and "-1" have to be converted to the map's int key type.
  EXPECT_EQ(p.byId, (std::map<int, std::string>{{7, "seven"}, {-1, "minus"}}));
  // An enum key may be a name or a number. "5" becomes Run because that is its value; by position
  // Run would be 2.
  EXPECT_EQ(p.byMode, (std::map<Mode, float>{{Mode::Walk, 1.5f}, {Mode::Run, 2.0f}}));
  EXPECT_EQ(p.stats.hp, 12);
  EXPECT_FLOAT_EQ(p.stats.armor, 0.5f);
  EXPECT_THAT(p.stats.perks, ElementsAre("fast"));
  ASSERT_EQ(p.squad.size(), 2u);
  EXPECT_EQ(p.squad[1].hp, 2);
  EXPECT_EQ(p.health(), 40);  // through a property setter

  // The member has no declared type, so the JSON array arrives as a list held by shared_ptr. The
  // call returns a pointer to that shared_ptr, or null if the value holds something else, hence
  // the double dereference.
  auto* any = p.anything.as<std::shared_ptr<meta::ListAccess>>();
  ASSERT_NE(any, nullptr);
  ASSERT_EQ((*any)->size(), 3u);
  int64_t one = 0;
  EXPECT_TRUE((*any)->get(0).toInt64(one));
  EXPECT_EQ(one, 1);
  EXPECT_EQ((*any)->get(1), meta::Value("two"));
  // A reference is resolved even inside an untyped list, where no field type says that an object
  // is expected.
  EXPECT_EQ((*any)->get(2).object(), a);
  double d = 0;
  EXPECT_TRUE(q.anything.toDouble(d));
  EXPECT_DOUBLE_EQ(d, 2.5);
}

// Each broken file fails with the file, the JSON path and the problem, logs it, and leaves the
// world as it was: the objects built before the fault are destroyed, none of them woke.
TEST_F(ContentSceneFileTest, BrokenFilesFailCleanly) {
  write("prefabs/bad.json", R"({"name": "T", "components": [{"type": "Missing"}]})");
  write("note.txt", "not content");
  struct Case {
    const char* name;
    const char* text;
    const char* where;  // JSON path, "" when the file does not parse
    const char* problem;
  };
  const Case cases[] = {
      {"malformed json", R"({"objects": [{"name": "A",}]})", "", "malformed JSON"},
      {"truncated", R"({"objects": [)", "", "line 1"},
      // Found by fuzzing: the JSON library throws a different exception for this, which ended the process.
      {"number too large for a double", R"({"objects": [{"name": "A", "layer": 7e777}]})", "",
       "malformed JSON: number overflow parsing '7e777'"},
      {"not a scene", R"([1, 2])", "", "a scene file holds {\"objects\": [...]}"},
      {"unknown top key", R"({"objects": [], "extra": 1})", "/extra", "unknown key 'extra'"},
      {"unknown object key", R"({"objects": [{"name": "A", "colour": 1}]})", "/objects/0/colour",
       "unknown key 'colour'"},
      {"unknown type", R"({"objects": [{"name": "A"}, {"name": "B", "components": [{"type": "Nope"}]}]})",
       "/objects/1/components/0/type", "unknown type 'Nope'"},
      {"not a component", R"({"objects": [{"name": "A", "components": [{"type": "test.NotAComponent"}]}]})",
       "/objects/0/components/0/type", "'test.NotAComponent' is not a component type"},
      {"unknown field", R"({"objects": [{"name": "A", "components": [{"type": "test.Probe", "fields": {"sped": 1}}]}]})",
       "/objects/0/components/0/fields/sped", "unknown field 'sped' on 'test.Probe'"},
      {"read-only property",
       R"({"objects": [{"name": "A", "components": [{"type": "test.Probe", "fields": {"alive": true}}]}]})",
       "/objects/0/components/0/fields/alive", "'alive' is read-only"},
      {"wrong value type",
       R"({"objects": [{"name": "A", "components": [{"type": "test.Probe", "fields": {"speed": "fast"}}]}]})",
       "/objects/0/components/0/fields/speed", "expected a number, got string"},
      {"fraction for an integer",
       R"({"objects": [{"name": "A", "components": [{"type": "test.Probe", "fields": {"count": 1.5}}]}]})",
       "/objects/0/components/0/fields/count", "expected an integer, got 1.5"},
      {"narrow integer out of range",
       R"({"objects": [{"name": "A", "components": [{"type": "test.Probe", "fields": {"small": 300}}]}]})",
       "/objects/0/components/0/fields/small", "300 is out of range for 'uint8'"},
      {"short vector",
       R"({"objects": [{"name": "A", "components": [{"type": "test.Probe", "fields": {"v3": [1, 2]}}]}]})",
       "/objects/0/components/0/fields/v3", "expected [x, y, z]"},
      {"bad colour",
       R"({"objects": [{"name": "A", "components": [{"type": "test.Probe", "fields": {"tint": "#12345"}}]}]})",
       "/objects/0/components/0/fields/tint", "\"#RRGGBB(AA)\""},
      {"unknown enum name",
       R"({"objects": [{"name": "A", "components": [{"type": "test.Probe", "fields": {"mode": "Fly"}}]}]})",
       "/objects/0/components/0/fields/mode", "'Fly' is not a value of 'test.Mode' (Idle, Walk, Run)"},
      {"bad list element",
       R"({"objects": [{"name": "A", "components": [{"type": "test.Probe", "fields": {"numbers": [1, "x"]}}]}]})",
       "/objects/0/components/0/fields/numbers/1", "expected an integer, got string"},
      {"unknown record field",
       R"({"objects": [{"name": "A", "components": [{"type": "test.Probe", "fields": {"stats": {"mana": 1}}}]}]})",
       "/objects/0/components/0/fields/stats/mana", "unknown field 'mana' on 'test.Stats'"},
      {"unresolved reference",
       R"({"objects": [{"name": "A", "components": [{"type": "test.Probe", "fields": {"target": {"ref": "A/Foot"}}}]}]})",
       "/objects/0/components/0/fields/target/ref", "unresolved reference 'A/Foot': no object named 'Foot' under 'A'"},
      {"reference without the component",
       R"({"objects": [{"name": "A", "components": [{"type": "test.Probe", "fields": {"marker": {"ref": "A"}}}]}]})",
       "/objects/0/components/0/fields/marker", "'A' has no 'test.Marker' component"},
      {"reference to a component of the wrong type",
       R"({"objects": [{"name": "A", "components": [{"type": "test.Marker"}, {"type": "test.Probe",
           "fields": {"peer": {"ref": "A", "component": "test.Marker"}}}]}]})",
       "/objects/0/components/1/fields/peer/component", "a 'test.Marker' does not fit 'test.Probe'"},
      {"bad asset path",
       R"({"objects": [{"name": "A", "components": [{"type": "test.Probe", "fields": {"prefab": {"asset": "prefabs/gone"}}}]}]})",
       "/objects/0/components/0/fields/prefab/asset", "no file 'prefabs/gone'"},
      {"asset of the wrong type",
       R"({"objects": [{"name": "A", "components": [{"type": "test.Probe", "fields": {"target": {"asset": "prefabs/enemy"}}}]}]})",
       "/objects/0/components/0/fields/target/asset", "is a 'engine.Template', not a 'engine.SceneObject'"},
      {"asset escaping the content folder",
       R"({"objects": [{"name": "A", "components": [{"type": "test.Probe", "fields": {"prefab": {"asset": "../outside"}}}]}]})",
       "/objects/0/components/0/fields/prefab/asset", "leaves the content folder"},
      {"broken template asset",
       R"({"objects": [{"name": "A", "components": [{"type": "test.Probe", "fields": {"prefab": {"asset": "prefabs/bad"}}}]}]})",
       "/objects/0/components/0/fields/prefab/asset", "prefabs/bad.json: /components/0/type: unknown type 'Missing'"},
      {"unknown transform key", R"({"objects": [{"name": "A", "transform": {"anchorMin": [0, 0]}}]})",
       "/objects/0/transform/anchorMin", "unknown transform key 'anchorMin'"},
      {"transform twice",
       R"({"objects": [{"name": "A", "transform": {}, "components": [{"type": "engine.Transform", "fields": {}}]}]})",
       "/objects/0/components/0/fields", "the transform of 'A' is given twice"},
      {"unknown layer", R"({"objects": [{"name": "A", "layer": "Lava"}]})", "/objects/0/layer", "unknown layer 'Lava'"},
      {"disabling a plain component",
       R"({"objects": [{"name": "A", "components": [{"type": "test.Marker", "enabled": false}]}]})",
       "/objects/0/components/0/enabled", "'test.Marker' cannot be disabled"},
      // Compiles, but the setter refuses while building: the objects already built go away.
      {"setter failure while building",
       R"({"objects": [{"name": "A", "components": [{"type": "test.Probe"}], "children": [{"name": "C"}]},
                       {"name": "B", "components": [{"type": "test.Probe", "fields": {"health": -5}}]}]})",
       "/objects/1/components/0/fields/health", "health cannot be negative"},
      {"constructor throwing while building",
       R"({"objects": [{"name": "A", "components": [{"type": "test.Probe"}]}, {"name": "B", "components": [{"type": "test.Fragile"}]}]})",
       "/objects/1/components/0", "threw: fragile"},
  };

  Ref<SceneObject> existing(world.createObject("Existing"));
  existing->addComponent<Probe>();
  const int before = objectCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write("bad.json", c.text);
    log.clear();
    events().clear();
    content::LoadResult result = content::loadObjects(world, "bad");
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.objects.empty());
    const std::string prefix = std::string("bad.json: ") + (*c.where ? std::string(c.where) + ": " : "");
    EXPECT_THAT(result.error, HasSubstr(prefix));
    EXPECT_THAT(result.error, HasSubstr(c.problem));
    EXPECT_EQ(result.error.rfind("bad.json: ", 0), 0u) << result.error;
    EXPECT_TRUE(log.contains(result.error));
    EXPECT_EQ(objectCount(), before);
    EXPECT_TRUE(existing);
    EXPECT_TRUE(events().empty()) << events().front();
  }
}

// A canvas brings its own rect: a child rect is laid out in it whether the file gives the canvas
// a rect before the canvas, after it, or not at all.
TEST_F(ContentSceneFileTest, UiChildrenOfACanvasWithoutAnExplicitRectKeepTheirAnchoredPosition) {
  meta::Registry::get().addModule("engine.ui", &registerUiTypes);
  const std::string child = R"({ "name": "Child", "components": [ { "type": "engine.RectTransform", "fields":
      { "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [100, 50], "anchoredPosition": [30, 40] } } ] })";
  write("scenes/canvases.json", R"({"objects": [
    { "name": "None", "components": [ { "type": "engine.Canvas" } ], "children": [ )" + child + R"( ] },
    { "name": "Before", "components": [ { "type": "engine.RectTransform" }, { "type": "engine.Canvas" } ], "children": [ )" + child + R"( ] },
    { "name": "After", "components": [ { "type": "engine.Canvas" }, { "type": "engine.RectTransform" } ],
      "children": [ )" + child + R"( ] }
  ]})");
  content::LoadResult result = content::loadScene(world, "scenes/canvases.json");
  ASSERT_TRUE(result.ok()) << result.error;
  for (const char* name : {"None", "Before", "After"}) {
    SceneObject* root = SceneObject::Find(name);
    ASSERT_NE(root, nullptr) << name;
    ASSERT_NE(dynamic_cast<RectTransform*>(root->transform()), nullptr) << name;
    auto* rt = dynamic_cast<RectTransform*>(childAt(root, "Child")->transform());
    ASSERT_NE(rt, nullptr) << name;
    EXPECT_NEAR(rt->anchoredPosition().x, 30, 1e-4f) << name;
    EXPECT_NEAR(rt->anchoredPosition().y, 40, 1e-4f) << name;
  }
}

// In a scene a path starts with the name of a top-level object, as in "A/Foot". In a template it
// starts at the root, written ".", so the root's own name does not resolve.
TEST_F(ContentSceneFileTest, TemplateReferencesAreBelowTheRoot) {
  struct Case {
    const char* text;
    const char* problem;  // empty: parses
  };
  const Case cases[] = {
      {R"({"name": "R", "components": [{"type": "test.Probe", "fields": {"target": {"ref": "."}}}]})", ""},
      {R"({"name": "R", "children": [{"name": "C"}], "components": [{"type": "test.Probe", "fields": {"target": {"ref": "./C"}}}]})",
       ""},
      {R"({"name": "R", "components": [{"type": "test.Probe", "fields": {"target": {"ref": "R"}}}]})",
       "t.json: /components/0/fields/target/ref: unresolved reference 'R'"},
      {R"([{"name": "R"}])", "t.json: a template file holds one object, got array"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    auto tmpl = Template::parse(c.text, "t.json", &error);
    // Tests the first character: an empty problem means that the text must parse.
    if (*c.problem) {
      EXPECT_EQ(tmpl, nullptr);
      EXPECT_THAT(error, HasSubstr(c.problem));
      // There is no template to instantiate after a failed parse.
      continue;
    }
    ASSERT_NE(tmpl, nullptr) << error;
    SceneObject* root = tmpl->instantiate();
    ASSERT_NE(root, nullptr);
    // Of the two texts that parse, only the one with "./C" has a child, so the child count tells
    // which target to expect.
    SceneObject* expected = root->transform()->childCount() ? childAt(root, "C") : root;
    EXPECT_EQ(root->getComponent<Probe>()->target, expected);
  }
}

}  // namespace
}  // namespace engine::content_test

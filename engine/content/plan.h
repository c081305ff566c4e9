#pragma once
// A content file compiled once into a plan: every type, member, reference and asset is looked
// up when the file is read, so building objects from it (a scene load, each template instance)
// only creates objects and sets values. Internal to the content module.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"
#include "engine/meta/class.h"

namespace engine::content::detail {

// An object of the same file, or one of its components (component < 0: the scene object).
struct RefTarget {
  int object = -1;
  int component = -1;
};

struct PlanMember;

struct PlanValue {
  enum class Type : uint8_t { Literal, Ref, List, Map, Record };
  Type type = Type::Literal;
  meta::Value literal;                       // Literal; assets are held strongly here
  RefTarget ref;                             // Ref
  std::shared_ptr<const meta::TypeDesc> desc;  // List, Map, Record: the type being built
  std::vector<PlanValue> items;              // List elements, Map values
  std::vector<meta::Value> keys;             // Map keys
  std::vector<PlanMember> members;           // Record members
};

struct PlanMember {
  const meta::Class* declaring = nullptr;  // the class that declares the member
  meta::Field field;                       // a copy: class member lists may still grow
  std::string path;                        // JSON pointer, for errors while building
  PlanValue value;
};

struct PlanComponent {
  const meta::Class* cls = nullptr;  // null only for a transform whose class is not reflected
  bool disabled = false;
  std::string path;
  std::vector<PlanMember> fields;
};

struct PlanObject {
  std::string name;
  std::string tag = "Untagged";
  int layer = 0;
  bool active = true;
  bool hasTransform = false;
  Vector3 position;
  Quaternion rotation;
  Vector3 scale = Vector3::one();
  int parent = -1;
  std::vector<int> children;
  std::vector<PlanComponent> components;  // [0] is the transform
  std::string path;
};

struct Plan {
  std::string file;  // the name errors carry
  bool isTemplate = false;
  std::vector<PlanObject> objects;  // parents before children
  std::vector<int> tops;            // top-level objects (a template has one)
};

// Parse and compile; null with `error` ("file: /json/path: problem") on failure.
std::shared_ptr<const Plan> compileScene(std::string_view text, std::string_view file, std::string* error);
std::shared_ptr<const Plan> compileTemplate(std::string_view text, std::string_view file, std::string* error);

// Builds the plan's objects in `world` (which must be the current world), top-level ones under
// `parent` when given. Objects are built inactive, fields are set, then objects are activated
// as the file says. On failure everything built is destroyed and the result is empty.
std::vector<SceneObject*> realize(const Plan& plan, World& world, Transform* parent, std::string* error);

// Reads a whole file; false with `error` when it cannot be read.
bool readFile(const std::filesystem::path& file, std::string& out, std::string* error);

}  // namespace engine::content::detail

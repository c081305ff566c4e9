#pragma once
// What the scripts call on an object's components when they return it to a pool.
namespace engine {
class SceneObject;
}

class IClear {
 public:
  virtual ~IClear() = default;
  virtual void OnClear(engine::SceneObject* obj) = 0;
};

#include "ui/register_look_at.h"

#include "engine/meta/builder.h"
#include "ui/look_at_target.h"

namespace orvel {

void registerLookAtTypes(engine::meta::Registry& r) {
  engine::meta::ClassBuilder<LookAtTarget, engine::Behaviour>(r, "LookAtTarget")
      .field("target", &LookAtTarget::target)
      .field("enemy", &LookAtTarget::enemy)
      .method("SetEulerAngle", &LookAtTarget::SetEulerAngle)
      .component();
}

}  // namespace orvel

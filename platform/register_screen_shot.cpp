#include "platform/register_screen_shot.h"

#include "engine/meta/builder.h"
#include "platform/screen_shot.h"
#include "engine/core/transform.h"

namespace orvel {

using engine::meta::arg;
using engine::meta::ClassBuilder;

void registerScreenShotTypes(engine::meta::Registry& r) {
  ClassBuilder<ScreenShot, engine::Behaviour>(r, "ScreenShot")
      .staticField("tempImgPath", &ScreenShot::tempImgPath)
      .staticField("permanentImgPath", &ScreenShot::permanentImgPath)
      .method("CaptureScreen", &ScreenShot::CaptureScreen,
              {arg("transform"), arg("filePath"), arg("callback"), arg("beforecallback")})
      .method("CaptureScreen2", &ScreenShot::CaptureScreen2,
              {arg("rect"), arg("filePath"), arg("callback"), arg("beforecallback")})
      .staticMethod("CleanScreenShotFile", &ScreenShot::CleanScreenShotFile, {arg("filePath")})
      .component();
}

}  // namespace orvel

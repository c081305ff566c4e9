#pragma once
#include "engine/meta/class.h"

namespace orvel {

// The platform bridges: ZKSDKManager, SDKCallBack, SDKCBType, CSJAdManager,
// TobidListenerManager.RewardVideoAdListener, ShareManager, DeviceInfo, UpdateApp, BuglyManager,
// TapTap, QuickSDKHandle, Profile.
void registerPlatformTypes(engine::meta::Registry& registry);

}  // namespace orvel

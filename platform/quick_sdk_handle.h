#pragma once
// Listens to the channel SDK and feeds its login, failure and account-switch reports into the
// account manager's queue.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/java/java.h"

namespace orvel {

class QuickSDKHandle : public engine::Behaviour {
 public:
  static constexpr const char* kChannelClass = "com.pelk.sdk.quick.QuickChannel";
  static constexpr const char* kListenerInterface = "com.pelk.sdk.quick.IQuickListener";

  // The channel SDK's reports (any thread).
  static void OnChannelReport(std::string_view method, const std::vector<engine::java::Value>& args);

  std::string typeName() const override { return "QuickSDKHandle"; }
  void start() override;
  void onDestroy() override;

 private:
  std::shared_ptr<engine::java::Proxy> listener_;
};

}  // namespace orvel

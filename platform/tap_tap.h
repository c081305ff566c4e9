#pragma once
// The store's community forum: a binding that opens the forum for an application id once it has
// been initialised, and the program's own forum callback, which ignores the forum's appear and
// disappear notices.
#include <memory>
#include <string>

namespace orvel {

class TapTap {
 public:
  static constexpr const char* kForumClass = "com.zk.taptap.TapForum";
  static constexpr const char* kCallbackInterface = "com.zk.taptap.TapForum$Callback";

  // Binds the forum with this program's callback; false (logged) without a Java VM or forum SDK.
  static bool Init();
  static bool IsInitialised();
  // Opens the forum; nothing (logged) before Init. Empty optional texts and a negative
  // orientation are left for the forum to choose.
  static bool OpenForum(const std::string& appId, int orientation = -1, const std::string& link = {},
                        const std::string& language = {}, const std::string& country = {},
                        const std::string& site = {});
  // The forum's notices: the program has nothing to do on either.
  static void OnForumAppear() {}
  static void OnForumDisappear() {}
  static void Reset();
};

}  // namespace orvel

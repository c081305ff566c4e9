#pragma once
// The embedded JVM of the tests: started once per test process with the stand-ins of the phone
// SDKs' Java classes on its class path.
#include <gtest/gtest.h>

#include <string>

#include "engine/java/java.h"

namespace orvel::testing {

inline bool startTestJvm() {
  static const bool started = [] {
    std::string error;
    const bool ok = engine::java::startEmbeddedVm({ORVEL_TEST_CLASSPATH}, &error);
    if (!ok) ADD_FAILURE() << "the embedded JVM did not start: " << error;
    return ok;
  }();
  return started;
}

}  // namespace orvel::testing

#pragma once
// Items that play, pause or stop another cutscene, and the log items.
#include <string>

#include "cutscene/runtime/cutscene.h"
#include "engine/core/log.h"

namespace VOvuvevuz {

class PlayCutscene : public VOvuvevuzGlobalEvent {
 public:
  engine::Ref<Cutscene> cutscene;
  void Trigger() override;
};

class PauseCutscene : public VOvuvevuzGlobalEvent {
 public:
  engine::Ref<Cutscene> cutscene;
  void Trigger() override;
};

class StopCutscene : public VOvuvevuzGlobalEvent {
 public:
  engine::Ref<Cutscene> cutscene;
  void Trigger() override;
};

// Logs `message` when passed forward, "Reverse: <message>" when passed back, at one level.
class DebugLogEvent : public VOvuvevuzGlobalEvent {
 public:
  std::string message;
  void Trigger() override;
  void Reverse() override;

 protected:
  virtual engine::LogLevel level() const = 0;
};

class DebugLogErrorEvent : public DebugLogEvent {
 protected:
  engine::LogLevel level() const override { return engine::LogLevel::Error; }
};
class DebugLogMessageEvent : public DebugLogEvent {
 protected:
  engine::LogLevel level() const override { return engine::LogLevel::Info; }
};
class DebugLogWarningEvent : public DebugLogEvent {
 protected:
  engine::LogLevel level() const override { return engine::LogLevel::Warning; }
};

}  // namespace VOvuvevuz

#pragma once
// The registry of which track classes a group collects and which item classes a track collects.
#include <map>
#include <string>
#include <vector>

#include "cutscene/runtime/timeline.h"

namespace VOvuvevuz {

// Where groups and tracks ask for their allowed classes; empty until the battle root installs one.
class DirectorRuntimeHelper {
 public:
  static IDirectorClass* DirectorClass;
  static ClassList GetAllowedTrackTypes(const engine::Object& group);
  static ClassList GetAllowedItemTypes(const engine::Object& track);
};

class VOvuvevuzClass : public IDirectorClass {
 public:
  static VOvuvevuzClass* Instance();

  const ClassList& GetAllowedTrackTypes(const engine::meta::Class* groupClass) override;
  const ClassList& GetAllowedItemTypes(const engine::meta::Class* trackClass) override;

  // The tables by class name, in collection order; names of classes not built (yet) are skipped
  // when the tables are resolved against the reflection registry.
  static const std::vector<std::pair<std::string, std::vector<std::string>>>& TrackTable();
  static const std::vector<std::pair<std::string, std::vector<std::string>>>& ItemTable();

  std::map<const engine::meta::Class*, ClassList> AllowedTrackTypesDic;
  std::map<const engine::meta::Class*, ClassList> AllowedItemTypesDic;

 private:
  VOvuvevuzClass();
  ClassList empty_;
};

}  // namespace VOvuvevuz

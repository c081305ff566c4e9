#pragma once
// Editor metadata of the timeline classes: how the cutscene editor labels and places them.
// Playback never reads it; the registry decides what is collected.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cutscene/runtime/timeline.h"

namespace VOvuvevuz {

struct CutsceneItemAttribute {
  std::string subCategory;
  std::string label;
  std::vector<CutsceneItemGenre> genres;
  std::string requiredObjectType;  // the reflected class an item is made from, empty when none
};

struct TimelineTrackAttribute {
  std::string label;
  std::vector<TimelineTrackGenre> trackGenres;
  std::vector<CutsceneItemGenre> itemGenres;
};

struct TrackGroupAttribute {
  std::string label;
  std::vector<TimelineTrackGenre> trackGenres;
};

// By class short name ("ActorItemTrack", "FadeToBlack"); none for an unknown class.
const TimelineTrackAttribute* trackAttribute(std::string_view className);
const TrackGroupAttribute* groupAttribute(std::string_view className);
const CutsceneItemAttribute* itemAttribute(std::string_view className);

}  // namespace VOvuvevuz

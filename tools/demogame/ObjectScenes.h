#pragma once
// Objects of the demo hotel that play a sub-scene of their own when the story reaches them.
//
// The guard lodge's lantern stands on its post by the lodge's back wall, near the way out to the
// yard. It is a triggered object: the lodge's key (the lodge door's use) starts its sub-scene "lodge-lantern",
// in which the lantern flickers between its dark and its lit frame for a little over two
// seconds; when the sub-scene ends the lantern's use is finished and it shows its lit picture
// (its "ObjectsOn" companion) from then on.
#include <cstdint>
#include <vector>

#include "tools/demogame/Level.h"

namespace DemoGame {

class CSprBuilder;

namespace ObjectSceneIds {
inline constexpr int32_t kLodgeLantern = 18964;
} // namespace ObjectSceneIds

// The sub-scene's name, its length in scene units, and where in it the lantern is lit: the
// intervals of scene time (start, end) of the lit frame. The last one reaches the end.
inline constexpr const char* kLodgeLanternScene = "lodge-lantern";
inline constexpr double kLodgeLanternLength = 12.0;

struct SLitInterval
{
    double from;
    double to;
};
const std::vector<SLitInterval>& LodgeLanternLitIntervals();

// Adds the objects (after the story's, so that the lodge is there) and their sub-scenes.
void AddObjectScenes(CLevelBuilder& level);
// Their pictures ("spr/objects.spr"): "lantern" (two frames, dark and lit) and "lantern-lit".
void AddObjectScenePictures(CSprBuilder& sprites);

} // namespace DemoGame

#pragma once
// The companions of a scene layer's objects, as the level's load and grid build walk them.
#include <vector>

#include "engine/place/PlaceObject.h"
#include "engine/placefile/PlaceFileObject.h"

namespace HotelLevel {

// The companions of a layer's own objects, in layer order (objects inside groups are not
// visited; an absent layer has none).
inline std::vector<Engine::Graphics::PlaceFile::CPlaceFileObject*> LayerObjects(
    Engine::Graphics::PlaceFile::CPlaceFileLayer* layer)
{
    std::vector<Engine::Graphics::PlaceFile::CPlaceFileObject*> objects;
    if (!layer)
        return objects;
    for (PlaceSDK::CPlaceObject* object : layer->GetLayer()->GetObjects())
        if (auto* companion = Engine::Graphics::PlaceFile::CPlaceFileObject::Of(object))
            objects.push_back(companion);
    return objects;
}

} // namespace HotelLevel

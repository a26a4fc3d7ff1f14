#pragma once
// A place file under construction, for the data set and the game's tests: layers in the order
// they are added, sprite objects placed by their top-left corner (sprite references shared per
// sprite), outlines (spline objects whose points are world pixels and whose box covers them),
// points and invisible areas, and typed properties, each defined in the file on its first use.
// Files with a design size carry it as their "width" and "height" properties.
//
// Building place files needs the reflected types: run App::RunStartupRegistration first.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceObject.h"
#include "tools/placedata/PlaceSamples.h"

namespace DemoGame {

class CPlaceBuilder
{
public:
    struct SPoint
    {
        float x = 0.0f;
        float y = 0.0f;
    };

    // A file without a design size.
    CPlaceBuilder() = default;
    // A file laid out for width x height.
    CPlaceBuilder(int width, int height);

    // A new layer at the end, or the layer of that name already added.
    PlaceSDK::CPlaceLayer* Layer(const char* name);

    // A sprite object of frame `frame` of a sprite, its top-left at (x, y), w x h.
    PlaceSDK::CPlaceSpriteObject* Sprite(PlaceSDK::CPlaceLayer* layer, const std::string& name, const char* sprFile,
                                         const char* sprite, int frame, float x, float y, float w, float h);
    // An object without a picture covering the rectangle (kind 3).
    PlaceSDK::CPlaceSpriteObject* Area(PlaceSDK::CPlaceLayer* layer, const std::string& name, float x, float y,
                                       float w, float h);
    // A closed spline through the points; its box is the points' bounding box.
    PlaceSDK::CPlaceSplineObject* Outline(PlaceSDK::CPlaceLayer* layer, const std::string& name,
                                          const std::vector<SPoint>& points);
    // A point object at (x, y).
    PlaceSDK::CPlaceObject* Point(PlaceSDK::CPlaceLayer* layer, const std::string& name, float x, float y);
    // A point object whose rectangle has its top-left corner at (x, y) and is w x h (a dialog's
    // text without a picture).
    PlaceSDK::CPlaceObject* Point(PlaceSDK::CPlaceLayer* layer, const std::string& name, float x, float y, float w,
                                  float h);
    // A group holding nothing yet (the level skips groups).
    PlaceSDK::CPlaceObject* Group(PlaceSDK::CPlaceLayer* layer, const std::string& name);

    // Typed properties; the first use of a name defines it with that type.
    void Int(PlaceSDK::CPlaceObject* object, const char* name, int32_t value);
    void Float(PlaceSDK::CPlaceObject* object, const char* name, float value);
    void Bool(PlaceSDK::CPlaceObject* object, const char* name, bool value);
    void String(PlaceSDK::CPlaceObject* object, const char* name, const std::string& value);
    // A point property, stored relative to the object (the game adds the object's position).
    void ControlPoint(PlaceSDK::CPlaceObject* object, const char* name, float x, float y);
    // The same in world pixels: the object's position is taken off.
    void WorldControlPoint(PlaceSDK::CPlaceObject* object, const char* name, float x, float y);

    Tools::CPlaceDocument& Document() { return m_document; }
    std::vector<uint8_t> Bytes() { return m_document.Write(); }

private:
    void Define(const char* name, int32_t type);

    Tools::CPlaceDocument m_document;
    std::map<std::string, PlaceSDK::CFileChunk*> m_references;
    std::map<std::string, int32_t> m_definitions;
};

} // namespace DemoGame

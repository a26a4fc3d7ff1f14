/*
 * Builds a place file in memory through one document, which also owns the step of turning it into
 * bytes. The layer pointer returned by the layer lookup is passed to the object methods, and the
 * object pointers they return are passed to the property setters. Two maps live as long as the
 * builder: one shares sprite references between objects, the other remembers the type of each
 * property name. Every setter registers its name before it stores a value, so a type clash stops
 * the call before the object is touched.
 */
#include "tools/demogame/PlaceBuilder.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/geometry/Geometry.h"
#include "engine/reflection/Value.h"

namespace DemoGame {

namespace {

using Engine::CString;
using Engine::Reflection::CValue;

// The place files' property type ids.
constexpr int32_t kTypeString = 0;
constexpr int32_t kTypeInt = 1;
constexpr int32_t kTypeFloat = 2;
constexpr int32_t kTypeBool = 3;
constexpr int32_t kTypeControlPoint = 4;

} // namespace

CPlaceBuilder::CPlaceBuilder(int width, int height)
{
    // The size is stored on the file itself, not on an object. Both names enter the shared
    // definitions as ints, so a later Float property called "width" on some object throws.
    PlaceSDK::CPlaceFile& file = m_document.File();
    Define("width", kTypeInt);
    Define("height", kTypeInt);
    file.Values().AddValue(CString("width"), CValue(int32_t(width)));
    file.Values().AddValue(CString("height"), CValue(int32_t(height)));
}

PlaceSDK::CPlaceLayer* CPlaceBuilder::Layer(const char* name)
{
    for (PlaceSDK::CPlaceLayer* layer : m_document.File().GetLayers())
        if (layer->GetName() == CString(name))
            return layer;
    return m_document.File().AddLayer(CString(name));
}

PlaceSDK::CPlaceSpriteObject* CPlaceBuilder::Sprite(PlaceSDK::CPlaceLayer* layer, const std::string& name,
                                                    const char* sprFile, const char* sprite, int frame, float x, float y,
                                                    float w, float h)
{
    // The cast is unchecked: the kind passed to AddObject has to be one that creates a
    // CPlaceSpriteObject.
    auto* object = static_cast<PlaceSDK::CPlaceSpriteObject*>(
        m_document.File().AddObject(layer, PlaceSDK::kPlaceSprite, CString(name.c_str())));
    // The separator keeps pairs apart that would otherwise join to the same text: "ab" with "c"
    // gives "ab|c", "a" with "bc" gives "a|bc".
    const std::string key = std::string(sprFile) + "|" + sprite;
    // A reference into the map: a new key starts as null, and the assignment below fills the slot
    // for later calls.
    PlaceSDK::CFileChunk*& reference = m_references[key];
    if (!reference)
        reference = m_document.AddSpriteReference(sprFile, sprite);
    object->SetSprite(reference);
    object->SetFrame(frame);
    object->Transform().pivot = {0.0f, 0.0f, 0.0f};
    object->Transform().position = {x, y, 0.0f};
    object->Transform().size = {w, h, 0.0f};
    object->SetColor(Engine::CColor(1.0f, 1.0f, 1.0f, 1.0f));
    return object;
}

PlaceSDK::CPlaceSpriteObject* CPlaceBuilder::Area(PlaceSDK::CPlaceLayer* layer, const std::string& name, float x,
                                                  float y, float w, float h)
{
    auto* object = static_cast<PlaceSDK::CPlaceSpriteObject*>(
        m_document.File().AddObject(layer, PlaceSDK::kPlaceSpriteWithoutSprite, CString(name.c_str())));
    object->Transform().pivot = {0.0f, 0.0f, 0.0f};
    object->Transform().position = {x, y, 0.0f};
    object->Transform().size = {w, h, 0.0f};
    return object;
}

// Nodes keep the coordinates given; only the box is derived from them. Points (100, 50), (300, 50)
// and (300, 200) give position (100, 50) and size 201 x 151. An empty list gives a 1 x 1 box at
// the origin.
PlaceSDK::CPlaceSplineObject* CPlaceBuilder::Outline(PlaceSDK::CPlaceLayer* layer, const std::string& name,
                                                     const std::vector<SPoint>& points)
{
    auto* object = static_cast<PlaceSDK::CPlaceSplineObject*>(
        m_document.File().AddObject(layer, PlaceSDK::kPlaceSpline, CString(name.c_str())));
    Engine::Geometry::CBezierPath& path = object->GetPath();
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
    for (size_t i = 0; i < points.size(); ++i) {
        const SPoint& p = points[i];
        Engine::Geometry::CBezierNode node;
        node.point = {p.x, p.y, 0.0f};
        // With both handles on the node, the segments between nodes are straight lines.
        node.inHandle = node.point;
        node.outHandle = node.point;
        path.Nodes().push_back(node);
        // The first point seeds all four edges. Starting from the zeros instead would pull the box
        // to the origin whenever all points lie to the right of it or below it.
        left = i == 0 ? p.x : std::min(left, p.x);
        top = i == 0 ? p.y : std::min(top, p.y);
        right = i == 0 ? p.x : std::max(right, p.x);
        bottom = i == 0 ? p.y : std::max(bottom, p.y);
    }
    path.SetClosed(true);
    object->Transform().pivot = {0.0f, 0.0f, 0.0f};
    object->Transform().position = {left, top, 0.0f};
    // The box holds the right and bottom edges too (its right and bottom are exclusive).
    object->Transform().size = {right - left + 1.0f, bottom - top + 1.0f, 0.0f};
    return object;
}

PlaceSDK::CPlaceObject* CPlaceBuilder::Point(PlaceSDK::CPlaceLayer* layer, const std::string& name, float x, float y)
{
    PlaceSDK::CPlaceObject* object = m_document.File().AddObject(layer, PlaceSDK::kPlacePoint, CString(name.c_str()));
    object->Transform().position = {x, y, 0.0f};
    return object;
}

PlaceSDK::CPlaceObject* CPlaceBuilder::Point(PlaceSDK::CPlaceLayer* layer, const std::string& name, float x, float y,
                                             float w, float h)
{
    // The plain overload sets the position only; pivot and size are added here so that (x, y) is
    // the top-left corner.
    PlaceSDK::CPlaceObject* object = Point(layer, name, x, y);
    object->Transform().pivot = {0.0f, 0.0f, 0.0f};
    object->Transform().size = {w, h, 0.0f};
    return object;
}

PlaceSDK::CPlaceObject* CPlaceBuilder::Group(PlaceSDK::CPlaceLayer* layer, const std::string& name)
{
    return m_document.File().AddObject(layer, PlaceSDK::kPlaceGroup, CString(name.c_str()));
}

// Names are shared by the whole file, not kept per object. Repeating a name with the same type
// does nothing; another type throws.
void CPlaceBuilder::Define(const char* name, int32_t type)
{
    auto found = m_definitions.find(name);
    if (found != m_definitions.end()) {
        if (found->second != type)
            throw std::runtime_error(std::string("Place property '") + name + "' used with two types");
        return;
    }
    // The name is remembered only after the file has accepted it.
    m_document.File().Definitions().Define(CString(name), type);
    m_definitions[name] = type;
}

// As in the other setters, the type id must match the C++ type put into the CValue.
void CPlaceBuilder::Int(PlaceSDK::CPlaceObject* object, const char* name, int32_t value)
{
    Define(name, kTypeInt);
    object->Values().AddValue(CString(name), CValue(value));
}

void CPlaceBuilder::Float(PlaceSDK::CPlaceObject* object, const char* name, float value)
{
    Define(name, kTypeFloat);
    object->Values().AddValue(CString(name), CValue(value));
}

void CPlaceBuilder::Bool(PlaceSDK::CPlaceObject* object, const char* name, bool value)
{
    Define(name, kTypeBool);
    object->Values().AddValue(CString(name), CValue(value));
}

void CPlaceBuilder::String(PlaceSDK::CPlaceObject* object, const char* name, const std::string& value)
{
    Define(name, kTypeString);
    object->Values().AddValue(CString(name), CValue(CString(value.c_str())));
}

void CPlaceBuilder::ControlPoint(PlaceSDK::CPlaceObject* object, const char* name, float x, float y)
{
    Define(name, kTypeControlPoint);
    object->Values().AddValue(CString(name), CValue(Engine::Geometry::CVector2{x, y}));
}

// Set the object's position first, since it is read now and moving the object later moves the
// point too. For an object at (100, 50), world point (130, 45) is stored as (30, -5).
void CPlaceBuilder::WorldControlPoint(PlaceSDK::CPlaceObject* object, const char* name, float x, float y)
{
    const auto& position = object->Transform().position;
    ControlPoint(object, name, x - position.x, y - position.y);
}

} // namespace DemoGame

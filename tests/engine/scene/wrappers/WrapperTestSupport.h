#pragma once
// What the wrapper tests share: the start-up registrations run once per process (which also
// install the wrapper maker and the scene provider), a place document with one object of each
// kind the wrappers here stand for, and scene-data writing and reading of one wrapper.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/io/Archive.h"
#include "engine/render2d/sprites/SprSpriteLib.h"
#include "engine/scene/wrappers/AniPlaceObjects.h"
#include "engine/scene/wrappers/AniSpriteObject.h"
#include "engine/scene/wrappers/AniVulkObject.h"
#include "tools/placedata/PlaceSamples.h"

namespace WrapperTest {

using Engine::ref_ptr;

// One layer holding a point "Dot", a sprite "Hero" whose sprite has 20 frames, a sprite
// "Blank" without sprite, an emitter "Smoke" with an emitter instance, an emitter "Idle"
// without, and a camera "Eye".
struct CWrapperPlace
{
    CWrapperPlace();
    ~CWrapperPlace();

    Tools::CPlaceDocument document;
    PlaceSDK::CPlaceFile& file = document.File();
    SprSDK::CSprSprite sprite;
    PlaceSDK::CPlaceLayer* layer = nullptr;
    PlaceSDK::CPlaceObject* dot = nullptr;
    PlaceSDK::CPlaceSpriteObject* hero = nullptr;
    PlaceSDK::CPlaceSpriteObject* blank = nullptr;
    PlaceSDK::CPlaceVulkObject* smoke = nullptr;
    PlaceSDK::CPlaceVulkObject* idle = nullptr;
    PlaceSDK::CPlaceCameraObject* eye = nullptr;

    // Gives the hero's sprite this many frame records.
    void SetFrameCount(int count);
};

// A wrapper of class T whose target is the thing's link.
template <class T>
ref_ptr<T> Wrap(PlaceSDK::CPlaceBaseObject* thing)
{
    return ref_ptr<T>(new T(thing));
}

// The bytes that write() puts into a fresh archive.
std::vector<uint8_t> Written(const std::function<void(::CArchive&)>& write);
// Reads the bytes with read(); the object table of scene data is emptied before and after
// (taking apart what was read when read() throws).
void ReadBack(const std::vector<uint8_t>& bytes, const std::function<void(::CArchive&)>& read);

// Little-endian bytes for hand-made scene data.
void PutInt(std::vector<uint8_t>& bytes, int32_t value);
std::vector<uint8_t> Chunk(int32_t id, int32_t version, const std::vector<uint8_t>& body);

} // namespace WrapperTest

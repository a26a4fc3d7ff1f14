#pragma once
// Shared pieces of the place-file tests: a byte builder for hand-made fixtures (older chunk
// versions, corrupt data), a minimal file around hand-made layers, a test modifier registered
// with the reflection system, and exception helpers.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/base/Exception.h"
#include "engine/place/PlaceModifier.h"
#include "tests/support/ExceptionMessage.h"
#include "tools/placedata/PlaceSamples.h"

namespace PlaceTest {

// Little-endian bytes with nested chunks whose sizes are filled in when they close.
class CBytes
{
public:
    CBytes& Int(int32_t value);
    CBytes& Float(float value);
    CBytes& Byte(uint8_t value);
    CBytes& String(const std::string& text);
    CBytes& Chunk(int32_t id, int32_t version, const std::function<void(CBytes&)>& body);
    CBytes& Raw(const std::vector<uint8_t>& bytes);

    const std::vector<uint8_t>& Get() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

struct CFileVersions
{
    uint32_t file = 4145;
    int32_t body = 4145;
    int32_t cameraChunk = 0x103;
    int32_t activeCamera = 0;
    // Writes what ends the body instead of the empty string list (which only files of 4133
    // and later get).
    std::function<void(CBytes&)> stringList;
};

// A whole file with empty file-level records around the given layer chunks (each written by
// the callback, which must write the layer count first), and the scene trailer with a small
// opaque scene chunk (SceneTrailer).
std::vector<uint8_t> MinimalFile(const CFileVersions& versions, const std::function<void(CBytes&)>& layers);

// What follows the body: two uint32 and a chunk header, all 0, then a "SCEN" chunk holding a
// string.
void SceneTrailer(CBytes& bytes);

// One layer chunk (version 0x102) with the given id holding the object records.
void Layer(CBytes& bytes, int32_t id, int32_t objectCount, const std::function<void(CBytes&)>& objects);

// A common object chunk of the given version with the default transform at version 4145 and
// an empty mask holder; `extra` is written after the flags (colour, parent id as the version
// demands).
void CommonChunk(CBytes& bytes, int32_t kind, int32_t version, int32_t id, const std::string& name,
                 const std::function<void(CBytes&)>& afterFlags);

// The 20 floats of a default transform.
void DefaultTransform(CBytes& bytes);

using TestSupport::MessageOf;

// A mesh modifier for the tests: stores an int32, counts updates and refreshes.
class CTestModifier : public PlaceSDK::CPlaceBaseMeshModifier
{
    ORV_CLASS_DESC_BASE(CTestModifier, PlaceSDK::CPlaceBaseMeshModifier)

public:
    explicit CTestModifier(PlaceSDK::CPlaceMeshObject* mesh) : CPlaceBaseMeshModifier(mesh) {}
    void Serialize(::CArchive& archive, int32_t) override;
    void Update(double time, double) override { updates.push_back(time); }
    void RefreshFromFile() override { ++fileRefreshes; }
    void RefreshFromMesh() override { ++meshRefreshes; }
    void EnumerateReferences(PlaceSDK::IPlaceReferenceVisitor& visitor) override;

    int32_t value = 0;
    std::vector<double> updates;
    int fileRefreshes = 0;
    int meshRefreshes = 0;
    PlaceSDK::CFileChunk* sprite = nullptr;
};

// A registered class that is not a mesh modifier.
class CNotAModifier : public PlaceSDK::CPlaceBaseObject
{
    ORV_CLASS_DESC_BASE(CNotAModifier, PlaceSDK::CPlaceBaseObject)

public:
    explicit CNotAModifier(PlaceSDK::CPlaceMeshObject*) {}
};

} // namespace PlaceTest

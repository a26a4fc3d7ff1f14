#pragma once
// Shared pieces of the modifier tests: a place document holding one mesh object, sprites bound
// to a frame with one part, chunk bytes of a modifier and reading them back, and the exception
// helper.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/base/Exception.h"
#include "engine/modifiers/MeshModifier.h"
#include "engine/render2d/sprites/AnimBitmap.h"
#include "tests/support/ExceptionMessage.h"
#include "tools/placedata/PlaceSamples.h"

namespace ModifierTest {

using TestSupport::MessageOf;

class CModifierFixture : public ::testing::Test
{
protected:
    CModifierFixture();
    ~CModifierFixture() override;

    // A new modifier of type T at the end of the mesh's list.
    template <class T>
    T& Add(PlaceSDK::CPlaceMeshObject* mesh = nullptr)
    {
        PlaceSDK::CPlaceMeshObject* target = mesh ? mesh : m_mesh;
        auto* modifier = new T(target);
        m_document.Factory().AddModifier(target, modifier);
        return *modifier;
    }

    // A sprite reference whose sprite has one frame with one part: a bitmap of width x height
    // and the part's source rectangle.
    PlaceSDK::CFileChunk* MakeSprite(int32_t width, int32_t height, int32_t left, int32_t top, int32_t right,
                                     int32_t bottom);

    // The document written and read into `read`; the modifier at `index` of its first mesh.
    template <class T>
    T& RoundTrip(size_t index = 0)
    {
        m_read.Read(m_document.Write());
        auto& mesh = static_cast<PlaceSDK::CPlaceMeshObject&>(*m_read.File().GetLayers()[0]->GetObjects()[0]);
        EXPECT_LT(index, mesh.Modifiers().size());
        T* modifier = Engine::DynamicCast<T>(mesh.Modifiers().at(index));
        EXPECT_NE(modifier, nullptr);
        return *modifier;
    }

    // The modifier's record as written.
    static std::vector<uint8_t> ChunkOf(PlaceSDK::CPlaceBaseMeshModifier& modifier);
    // Reads the bytes into the modifier (throws what its reader throws).
    static void ReadChunk(PlaceSDK::CPlaceBaseMeshModifier& modifier, const std::vector<uint8_t>& bytes);
    // Every cut of the record short of its end fails with the archive's read error, for a
    // fresh modifier of type T each time.
    template <class T>
    void ExpectEveryCutFails(const std::vector<uint8_t>& record)
    {
        for (size_t size = 0; size < record.size(); ++size) {
            T modifier(m_mesh);
            const std::vector<uint8_t> cut(record.begin(), record.begin() + std::ptrdiff_t(size));
            const std::string message = MessageOf<Engine::CException>([&] { ReadChunk(modifier, cut); });
            EXPECT_TRUE(message.starts_with("Archive serialization error: Cannot read") ||
                        message.starts_with("Count of"))
                << "cut at " << size << ": " << message;
        }
    }

    Tools::CPlaceDocument m_document;
    Tools::CPlaceDocument m_read;
    PlaceSDK::CPlaceMeshObject* m_mesh;

private:
    std::vector<std::unique_ptr<SprSDK::CSprSprite>> m_sprites;
    std::vector<std::unique_ptr<AnimSDK::CAnimBitmap>> m_bitmaps;
};

} // namespace ModifierTest

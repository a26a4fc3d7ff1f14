/*
 * Builds the document, mesh and sprites that the modifier tests share, and turns one modifier into
 * raw record bytes and back. The constructor makes the layer and the mesh that tests then add
 * modifiers to, while MakeSprite leaves its sprites and bitmaps in the fixture's care. ChunkOf and
 * ReadChunk run the same Serialize, once storing and once loading, so a test can alter the bytes
 * in between.
 */
#include "tests/engine/modifiers/ModifierTestSupport.h"

#include "engine/core/io/AbstractFile.h"
#include "tests/support/EngineRegistration.h"

namespace ModifierTest {

using namespace PlaceSDK;

CModifierFixture::CModifierFixture()
{
    CPlaceLayer* layer = m_document.File().AddLayer(Engine::CString("layer"));
    m_mesh = static_cast<CPlaceMeshObject*>(m_document.File().AddObject(layer, kPlaceMesh, Engine::CString("mesh")));
}

CModifierFixture::~CModifierFixture()
{
    // The references of the documents point at the sprites: they go first.
    m_read.File().Clear();
    m_document.File().Clear();
}

CFileChunk* CModifierFixture::MakeSprite(int32_t width, int32_t height, int32_t left, int32_t top, int32_t right,
                                         int32_t bottom)
{
    auto bitmap = std::make_unique<AnimSDK::CAnimBitmap>();
    bitmap->width = width;
    bitmap->height = height;
    auto sprite = std::make_unique<SprSDK::CSprSprite>();
    sprite->frames.resize(1);
    SprSDK::CSprFramePiece piece;
    // The piece takes the bitmap's bare address; moving the unique_ptr into m_bitmaps below keeps
    // that address valid.
    piece.bitmap = bitmap.get();
    piece.left = left;
    piece.top = top;
    piece.right = right;
    piece.bottom = bottom;
    sprite->frames[0].pieces.push_back(piece);
    CFileChunk* reference =
        m_document.AddSpriteReference("sprites.spr", ("sprite" + std::to_string(m_sprites.size())).c_str());
    reference->SetSprite(sprite.get());
    m_bitmaps.push_back(std::move(bitmap));
    m_sprites.push_back(std::move(sprite));
    return reference;
}

std::vector<uint8_t> CModifierFixture::ChunkOf(CPlaceBaseMeshModifier& modifier)
{
    Engine::CMemoryFile stream;
    ::CArchive archive(stream, true);
    modifier.Serialize(archive, 4145);
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetSize());
}

void CModifierFixture::ReadChunk(CPlaceBaseMeshModifier& modifier, const std::vector<uint8_t>& bytes)
{
    // Declared first, the copy outlives the stream and archive that read from it.
    std::vector<uint8_t> copy(bytes);
    Engine::CMemoryFile stream(copy.data(), static_cast<int32_t>(copy.size()));
    ::CArchive archive(stream, false);
    modifier.Serialize(archive, 4145);
}

namespace {

// GoogleTest owns the environment and deletes it; registering during static initialization puts it
// in place before the tests run.
[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new TestSupport::CEngineRegistrationEnvironment);

} // namespace

} // namespace ModifierTest

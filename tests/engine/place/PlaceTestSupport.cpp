/*
 * Builds the bytes of place files by hand, from single numbers up to a whole file, and makes the
 * test classes known to reflection. The basic writers append to one buffer and return the builder,
 * so calls chain, and a chunk nests by passing the same builder to its callback. The larger
 * writers are put together from these and call back where the content varies, so what a callback
 * writes must fit the counts and versions given beside it. A global test environment runs the
 * engine registration before the first test.
 */
#include "PlaceTestSupport.h"

#include <cstring>

#include "engine/startup/EngineRegistration.h"

namespace PlaceTest {

CBytes& CBytes::Int(int32_t value)
{
    // Low byte first, so 0x1002 becomes 02 10 00 00. The shift works on the unsigned value, which
    // keeps negative numbers such as -1 well defined.
    for (int i = 0; i < 4; ++i)
        m_bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i)));
    return *this;
}

CBytes& CBytes::Float(float value)
{
    int32_t bits = 0;
    // Copies the bit pattern instead of converting the number: 1.0f goes out as 0x3F800000.
    std::memcpy(&bits, &value, 4);
    return Int(bits);
}

CBytes& CBytes::Byte(uint8_t value)
{
    m_bytes.push_back(value);
    return *this;
}

CBytes& CBytes::String(const std::string& text)
{
    // The length takes a single byte, so a text may have at most 255 bytes. There is no
    // terminator; an empty text is one zero byte.
    m_bytes.push_back(static_cast<uint8_t>(text.size()));
    m_bytes.insert(m_bytes.end(), text.begin(), text.end());
    return *this;
}

CBytes& CBytes::Chunk(int32_t id, int32_t version, const std::function<void(CBytes&)>& body)
{
    Int(id).Int(version);
    // Remembered as an offset, since the body makes the vector grow and a pointer into it could go
    // stale.
    const size_t sizeAt = m_bytes.size();
    Int(0);
    body(*this);
    // Counts the body alone, without the 12 bytes of id, version and size: a body of one Int gives
    // 4. Inner chunks are closed by now, so their headers and bodies are included.
    const int32_t size = static_cast<int32_t>(m_bytes.size() - sizeAt - 4);
    for (int i = 0; i < 4; ++i)
        m_bytes[sizeAt + static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(size) >> (8 * i));
    return *this;
}

CBytes& CBytes::Raw(const std::vector<uint8_t>& bytes)
{
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    return *this;
}

std::vector<uint8_t> MinimalFile(const CFileVersions& versions, const std::function<void(CBytes&)>& layers)
{
    CBytes b;
    b.Int(0x61636C70).Int(static_cast<int32_t>(versions.file));
    b.Chunk(0x61636C70, versions.body, [&](CBytes& body) {
        body.Int(100000);
        body.Chunk(0xEBACB, 0x110, [](CBytes& c) { c.Float(0.75f).Int(0xFFFFFF).Int(0x808080); });
        body.Chunk(0xAAAA, versions.cameraChunk, [&](CBytes& c) {
            // Before version 0x102 the nine integers have a zero in front and two zeros behind,
            // and the nine floats and the active camera are absent.
            if (versions.cameraChunk < 0x102) {
                c.Int(0);
                c.Int(-1).Int(2).Int(0).Int(0x10).Int(0).Int(0).Int(0).Int(0).Int(0);
                c.Int(0).Int(0);
                return;
            }
            c.Int(-1).Int(2).Int(0).Int(0x10).Int(0).Int(0).Int(0).Int(0).Int(0);
            c.Float(0).Float(0).Float(-100).Float(0.7853982f).Float(100).Float(0).Float(0).Float(0).Float(1);
            c.Int(versions.activeCamera);
        });
        // Depends on the body version, while the string list below depends on the file version; a
        // test that sets just one of them gets a mixed file.
        if (versions.body > 4112) {
            body.Chunk(0xAB2, 0x101, [](CBytes& c) {
                c.Int(0).Int(0);
                c.Chunk(0x1A09, 0x101, [](CBytes&) {});
                c.Int(0);
            });
        }
        body.Chunk(0xC0C0, 0x1003, [](CBytes& c) { c.Int(0).String("").String(""); });
        body.Chunk(0xCDCD, 0x101, [](CBytes& c) { c.Int(0); });
        body.Chunk(0x9090, 0x1002, [](CBytes& c) { c.Int(0); });
        layers(body);
        body.Chunk(0xA1A1, 0x102, [](CBytes& c) { c.Int(10).Int(0x17).Int(50).Int(50).Int(0).Int(0).Int(0); });
        // A callback replaces the ending whatever the version. Without one, files from 4133 on get
        // a zero count and older ones end with the chunk above.
        if (versions.stringList)
            versions.stringList(body);
        else if (versions.file >= 4133)
            body.Int(0);
    });
    SceneTrailer(b);
    return b.Get();
}

void SceneTrailer(CBytes& bytes)
{
    bytes.Int(0).Int(0).Int(0).Int(0).Int(0);
    bytes.Chunk(0x4E454353, 0x106, [](CBytes& scene) { scene.String("scene"); });
}

void Layer(CBytes& bytes, int32_t id, int32_t objectCount, const std::function<void(CBytes&)>& objects)
{
    bytes.Chunk(0x2222, 0x102, [&](CBytes& c) {
        c.Int(id).String("layer").Int(1).Int(0).Int(0).Int(0);
        c.Chunk(0, 1, [](CBytes& r) { r.Int(0); });
        c.Chunk(0xCDCD, 0x101, [](CBytes& v) { v.Int(0); });
        // Written as given and not counted, so it must equal the number of records the callback
        // writes, unless a test wants a corrupt layer.
        c.Int(objectCount);
        objects(c);
    });
}

void DefaultTransform(CBytes& bytes)
{
    bytes.Float(0).Float(0).Float(0);          // size
    bytes.Float(0).Float(0).Float(0);          // position
    bytes.Float(0.5f).Float(0.5f).Float(0);    // pivot
    bytes.Float(0).Float(0).Float(1);          // axis
    bytes.Float(0);                            // angle
    bytes.Float(1).Float(1).Float(1);          // scale
    bytes.Float(1).Float(0).Float(0).Float(0); // scale orientation
}

void CommonChunk(CBytes& bytes, int32_t kind, int32_t version, int32_t id, const std::string& name,
                 const std::function<void(CBytes&)>& afterFlags)
{
    // The kind stands in front of the chunk and is not part of its size.
    bytes.Int(kind);
    bytes.Chunk(0x1111, version, [&](CBytes& c) {
        c.String(name).Int(id);
        DefaultTransform(c);
        c.Int(0);
        afterFlags(c);
        c.Chunk(0, 0x100, [&](CBytes& holder) {
            holder.Chunk(0x7383, 0x101, [&](CBytes& mask) {
                // Kind 2 leaves the mask chunk empty, with size 0; other kinds hold one zero byte.
                if (kind != 2)
                    mask.Byte(0);
            });
        });
        c.Chunk(0xCDCD, 0x101, [](CBytes& v) { v.Int(0); });
    });
}

void CTestModifier::Serialize(::CArchive& archive, int32_t)
{
    if (archive.IsStoring())
        archive.WriteInt(value);
    else
        archive.ReadInt(value);
}

void CTestModifier::EnumerateReferences(PlaceSDK::IPlaceReferenceVisitor& visitor)
{
    // An unset sprite is not shown to the visitor at all.
    if (!sprite)
        return;
    // The slot lives on the stack, so a visitor must not keep it after Visit returns.
    PlaceSDK::CPlacePointerSlot<PlaceSDK::CFileChunk> slot(sprite);
    visitor.Visit(slot, this);
}

namespace {

class CPlaceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // Runs first because the modifier below names an engine type as its base.
        Engine::RunEngineRegistration();
        using Engine::Reflection::CClassRegistration;
        using Modifier = CClassRegistration<CTestModifier>;
        Modifier::DefineType(Engine::CString("PlaceTest::CTestModifier"));
        Modifier::AddConstructor1<PlaceSDK::CPlaceMeshObject*>(Engine::CString("pMeshObject"));
        Modifier::AddBase(Engine::Reflection::TypeOf<PlaceSDK::CPlaceBaseMeshModifier>());
        using Other = CClassRegistration<CNotAModifier>;
        // No base is added here, unlike for the modifier, so this registration does not link the
        // class to mesh modifiers.
        Other::DefineType(Engine::CString("PlaceTest::CNotAModifier"));
        Other::AddConstructor1<PlaceSDK::CPlaceMeshObject*>(Engine::CString("pMeshObject"));
    }
};

// The variable exists for its initialiser, which registers the environment before main starts the
// tests. GoogleTest owns the object and deletes it.
[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new CPlaceEnvironment);

} // namespace

} // namespace PlaceTest

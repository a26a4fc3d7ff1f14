// The engine's side of the particle kit on the Direct3D 8 driver: the graphics-device adapter's
// mapping of the kit's calls, the particle-file managers (loading once by normalised name,
// finding, expiry of instances, the per-frame operations) and particles drawn through the
// driver and read back from its back buffer.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/io/File.h"
#include "particles/VulkFileManager.h"
#include "particles/VulkGraphicsDevice.h"
#include "particles/VulkParticleLibrary.h"
#include "tests/engine/graphics/d3d8/D3D8DriverOpenGLFixture.h"
#include "tools/vulkgen/VulkGen.h"

using namespace D3D8DriverTest;

namespace {

// A data folder of its own, mounted for the test, holding ".vulk" files written by the writer.
class CDataFolder
{
public:
    CDataFolder()
    {
        char pattern[] = "/tmp/orv-vulk-XXXXXX";
        m_path = mkdtemp(pattern);
        std::filesystem::create_directories(m_path / "vulk");
        CFileManager::Get().Clear();
        CFileManager::Get().AddFolder(m_path.c_str());
        CFileManager::Get().SetFoldersEnabled(true);
    }
    ~CDataFolder()
    {
        CFileManager::Get().Clear();
        std::filesystem::remove_all(m_path);
    }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        ASSERT_TRUE(VulkGen::WriteFile((m_path / name).string(), bytes));
    }
    void Remove(const std::string& name) const { std::filesystem::remove(m_path / name); }

private:
    std::filesystem::path m_path;
};

// One emitter "Dot" at the emitter's position: a burst of one square particle, 32 x 32 pixels
// (no shape: a 64 x 64 image at width 0.25 gives half extents of 16), opaque, of one colour,
// living `life` time units.
VulkGen::Emitter Dot(const std::string& name, float r, float g, float b, float life = 1000.0f)
{
    VulkGen::Emitter emitter;
    emitter.name = name;
    VulkGen::Layer& layer = emitter.layers[0];
    layer.flags = 1;
    layer.burstCount = 1;
    layer.velocity = VulkGen::Curve::Constant(0.0f);
    layer.life = VulkGen::Curve::Constant(life);
    layer.color.keys = {VulkGen::ColorKey{0.0f, {r, g, b, 1.0f}}};
    return emitter;
}

VulkGen::File Effects()
{
    VulkGen::File file;
    file.emitters.push_back(Dot("Red", 1.0f, 0.0f, 0.0f));
    VulkGen::Emitter green = Dot("Green", 1.0f, 1.0f, 1.0f);
    green.layers[0].hasShape = true;
    green.layers[0].shapeId = 3;
    file.emitters.push_back(green);
    file.emitters.push_back(Dot("Short", 0.0f, 0.0f, 1.0f, 5.0f)); // 0.1 s
    VulkGen::Emitter faint = Dot("Faint", 0.0f, 0.0f, 0.0f);
    faint.layers[0].visibility = VulkGen::Curve::Constant(0.005f);
    file.emitters.push_back(faint);
    VulkGen::Shape shape;
    shape.id = 3;
    // A 32 x 32 green image: the quad's half extents are 32 x 0.25 = 8.
    shape.frames.push_back(VulkGen::Frame{VulkGen::SolidPng(32, 32, 0, 255, 0, 255), 32, 32});
    file.shapes.push_back(shape);
    return file;
}

class VulkD3D8 : public D3D8DriverOpenGLFixture
{
protected:
    void TearDown() override
    {
        m_manager.reset();
        D3D8DriverFixture::TearDown();
    }

    void Start()
    {
        ASSERT_TRUE(CreateDriver(WindowedMode(64, 48)));
        Particles::CreateVulkLibrary(m_driver.get(), m_manager);
    }

    void BeginFrame()
    {
        ASSERT_TRUE(m_driver->gBeginScene());
        m_driver->m_clearColor = SColor4{1.0f, 1.0f, 1.0f, 1.0f};
        m_driver->gClear(CLEAR_COLOR);
        m_driver->SetOrtho2D(64.0f, 48.0f, -1.0f, 1.0f);
        m_driver->SetTextureStageOp(1, STAGEOP_DISABLE, STAGE_COLOR, STAGEARG_CURRENT, SColor4{}, STAGEARG_CURRENT,
                                    SColor4{});
    }

    CDataFolder m_data;
    std::unique_ptr<Particles::CVulkFileManager> m_manager;
};

using VulkD3D8Null = D3D8DriverFixture;

// The particle-file manager over a driver on the null backend, with "vulk/effects.vulk" in a
// data folder of its own.
class VulkFilesNull : public D3D8DriverFixture
{
protected:
    void SetUp() override
    {
        D3D8DriverFixture::SetUp();
        m_data.Write("vulk/effects.vulk", VulkGen::Write(Effects()));
        ASSERT_TRUE(CreateDriver(WindowedMode(64, 48)));
        Particles::CreateVulkLibrary(m_driver.get(), m_manager);
    }
    void TearDown() override
    {
        m_manager.reset();
        D3D8DriverFixture::TearDown();
    }

    CDataFolder m_data;
    std::unique_ptr<Particles::CVulkFileManager> m_manager;
};

} // namespace

TEST_F(VulkD3D8Null, AdapterMapsTheKitsCalls)
{
    ASSERT_TRUE(CreateDriver(WindowedMode(64, 48)));
    Particles::CVulkGraphicsDevice adapter(m_driver.get());
    CRenderStateCache& cache = m_driver->GetRenderStates();

    EXPECT_EQ(adapter.SetBlendMode(4, 5), 0);
    EXPECT_EQ(cache.m_requestedBlend[0], BLEND_SRC_ALPHA);
    EXPECT_EQ(cache.m_requestedBlend[1], BLEND_INV_SRC_ALPHA);
    EXPECT_EQ(adapter.SetBlendMode(9, 1), 0);
    EXPECT_EQ(cache.m_requestedBlend[0], BLEND_SRC_ALPHA);
    adapter.SetBlendMode(2, 8);
    EXPECT_EQ(cache.m_requestedBlend[0], BLEND_SRC_COLOR);
    EXPECT_EQ(cache.m_requestedBlend[1], BLEND_DEST_COLOR);

    cache.m_requestedSwitches[SWITCH_ALPHA_BLEND] = 0;
    adapter.SetRenderState(1, 1);
    EXPECT_EQ(cache.m_requestedSwitches[SWITCH_ALPHA_BLEND], 0);
    adapter.SetRenderState(0, 1);
    EXPECT_EQ(cache.m_requestedSwitches[SWITCH_ALPHA_BLEND], 1);

    EXPECT_EQ(Particles::CVulkGraphicsDevice::ConvertFormat(0x10009), kVertexFormat2D);
    EXPECT_EQ(Particles::CVulkGraphicsDevice::ConvertFormat(0x1000D), kVertexFormat2D | VERTEX_RHW);

    // A raw 2 x 3 bitmap: its 24 bytes of pixels become the texture's bitmap.
    const uint32_t pixels[6] = {1, 2, 3, 4, 5, 0xFF00FF00u};
    VulkParticles::VulkGraphics::IVulkBitmap* bitmap = nullptr;
    adapter.CreateBitmap(&bitmap, reinterpret_cast<const uint8_t*>(pixels), 2, 3, 0);
    VulkParticles::VulkGraphics::IVulkTexture* texture = nullptr;
    ASSERT_EQ(adapter.CreateTexture(&texture, bitmap, 0), 0);
    const ref_ptr<CTextureHandle> handle = static_cast<Particles::CVulkEngineTexture*>(texture)->GetTexture();
    const ref_ptr<CBitmap>& copied = handle->GetTexture()->GetDescription().bitmap;
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->GetWidth(), 2);
    EXPECT_EQ(copied->GetHeight(), 3);
    // Encoded bytes that are no image are refused.
    const uint8_t junk[4] = {1, 2, 3, 4};
    VulkParticles::VulkGraphics::IVulkBitmap encoded;
    encoded.data = junk;
    encoded.first = 4;
    encoded.encoded = 1;
    VulkParticles::VulkGraphics::IVulkTexture* refused = nullptr;
    EXPECT_EQ(adapter.CreateTexture(&refused, &encoded, 0), -1);
    EXPECT_EQ(refused, nullptr);

    adapter.SetTexture(0, texture);
    EXPECT_EQ(adapter.GetBoundTexture(), handle);
    adapter.SetTexture(0, nullptr);
    EXPECT_FALSE(adapter.GetBoundTexture());
    delete texture;
    delete bitmap;
    EXPECT_EQ(adapter.IsColorRgba(), m_driver->IsColorRGBA() ? 1 : 0);
    // Raw buffers and raw quads are not offered.
    EXPECT_EQ(adapter.CreateRawVertexBuffer(nullptr, 4, 24, 0x10009, 0), -1);
    EXPECT_EQ(adapter.DrawRawQuads(nullptr, 0, 1, 0), -1);
}

TEST_F(VulkD3D8Null, FilesAreLoadedOnceByNormalisedName)
{
    CDataFolder data;
    data.Write("vulk/Effects.vulk", VulkGen::Write(Effects()));
    ASSERT_TRUE(CreateDriver(WindowedMode(64, 48)));
    std::unique_ptr<Particles::CVulkFileManager> manager;
    Particles::CreateVulkLibrary(m_driver.get(), manager);
    {
        ref_ptr<Particles::CVulkFileLocalManager> first = new Particles::CVulkFileLocalManager(manager.get());
        ref_ptr<Particles::CVulkFileLocalManager> second = new Particles::CVulkFileLocalManager(manager.get());
        ref_ptr<Particles::CVulkFile> a = first->LoadVulkFile("vulk\\Effects.vulk", true);
        data.Remove("vulk/Effects.vulk"); // a second load must not read it again
        ref_ptr<Particles::CVulkFile> b = second->LoadVulkFile("VULK/effects.vulk", false);
        EXPECT_EQ(a, b);
        EXPECT_STREQ(a->GetFileName().c_str(), "vulk/effects.vulk");
        EXPECT_EQ(first->FindVulkFile("vulk/effects.vulk"), a);
        EXPECT_FALSE(first->FindVulkFile("vulk/Effects.vulk"));
        EXPECT_EQ(first->FindVulkFileSafe("vulk/effects.vulk"), a);
        try
        {
            first->FindVulkFileSafe("vulk/rain.vulk");
            ADD_FAILURE() << "no exception";
        }
        catch (const CException& error)
        {
            EXPECT_STREQ(error.what(),
                         "Particles::CVulkFileLocalManager::FindVulkFileSafe(...) : Can't find vulk file "
                         "'vulk/rain.vulk'");
        }
        EXPECT_EQ(manager->GetObjects().GetMap().at("vulk/effects.vulk").useCount, 2);
        EXPECT_EQ(manager->GetLoadedNames().size(), 1u);
        first = nullptr;
        EXPECT_EQ(manager->GetObjects().GetMap().at("vulk/effects.vulk").useCount, 1);
        a = nullptr;
        b = nullptr;
        second = nullptr;
        EXPECT_TRUE(manager->GetObjects().GetMap().empty());
    }

    // A missing file and a damaged one: the engine's and the kit's errors; nothing registered.
    ref_ptr<Particles::CVulkFileLocalManager> local = new Particles::CVulkFileLocalManager(manager.get());
    try
    {
        local->LoadVulkFile("vulk/rain.vulk", false);
        ADD_FAILURE() << "no exception";
    }
    catch (const CException& error)
    {
        EXPECT_STREQ(error.what(), "CFileManager::CFile::Open(...) : FAILED : Can't open file 'vulk/rain.vulk'");
    }
    std::vector<uint8_t> damaged = VulkGen::Write(Effects());
    damaged.resize(damaged.size() / 2);
    data.Write("vulk/damaged.vulk", damaged);
    EXPECT_THROW(local->LoadVulkFile("vulk/damaged.vulk", false), VulkParticles::CVulkException);
    EXPECT_TRUE(manager->GetObjects().GetMap().empty());
    EXPECT_TRUE(local->GetFiles().empty());
    local = nullptr;
    manager.reset();
}

// A screen that loads one file twice holds two uses of it but lists it once, so the per-frame
// operations run over it once; the screen gives both uses back when it goes.
TEST_F(VulkFilesNull, AFileLoadedTwiceByOneScreenIsListedOnce)
{
    Particles::CVulkFileManager* manager = m_manager.get();
    ref_ptr<Particles::CVulkFileLocalManager> local = new Particles::CVulkFileLocalManager(manager);
    ref_ptr<Particles::CVulkFile> file = local->LoadVulkFile("vulk/effects.vulk", false);
    EXPECT_EQ(local->LoadVulkFile("Vulk/Effects.vulk", false), file);
    EXPECT_EQ(manager->GetUseCount("vulk/effects.vulk"), 2);
    ASSERT_EQ(local->GetFiles().size(), 1u);
    EXPECT_EQ(local->GetFiles()[0], file);

    local = nullptr;
    EXPECT_EQ(manager->GetUseCount("vulk/effects.vulk"), 0);
    EXPECT_TRUE(manager->GetObjects().GetMap().empty());
    EXPECT_EQ(file->GetRefCount(), 1) << "only this test holds it now";
}

TEST_F(VulkFilesNull, InstancesExpireAfterTheirLastParticle)
{
    ref_ptr<Particles::CVulkFileLocalManager> local = new Particles::CVulkFileLocalManager(m_manager.get());
    ref_ptr<Particles::CVulkFile> file = local->LoadVulkFile("vulk/effects.vulk", false);
    // "Short" lives 0.1 s from its start at 1.0; "Red" is never allowed to emit.
    ref_ptr<Particles::CVulkEmitterInstance> shortLived = file->CreateEmitterInstance("Short", 1.0f);
    ref_ptr<Particles::CVulkEmitterInstance> silent = file->CreateEmitterInstance("Red", 1.0f);
    silent->SetEmitting(false);
    EXPECT_THROW(file->CreateEmitterInstance("Rain", 1.0f), VulkParticles::CVulkException);

    std::vector<size_t> listed;
    for (int i = 0; i <= 12; ++i)
    {
        const float time = 1.0f + float(i) * 0.03f;
        local->MarkExpired(time);
        local->RemoveExpired();
        local->SimulateAll(time, 0.03f);
        local->UpdateAll(time, 0.03f);
        listed.push_back(file->GetInstances().size());
    }
    // The silent one leaves once more than 0.2 s passed since its start (at 1.21); the short
    // one's particle dies at 1.12, leaves its layer at 1.15, and the instance leaves its file's
    // list once more than 0.2 s passed since then (at 1.36).
    EXPECT_EQ(listed[6], 2u);  // 1.18
    EXPECT_EQ(listed[7], 1u);  // 1.21
    EXPECT_EQ(listed[11], 1u); // 1.33
    EXPECT_EQ(listed[12], 0u); // 1.36
    EXPECT_TRUE(shortLived->IsExpired());
    // The owner's reference keeps it alive.
    EXPECT_NE(shortLived->GetEmitter(), nullptr);

    // With the file gone, an instance an owner still holds loses its emitter safely.
    file = nullptr;
    local = nullptr;
    EXPECT_EQ(shortLived->GetEmitter(), nullptr);
    shortLived->Update(2.0f, 0.05f);
}

TEST_F(VulkD3D8, ParticlesReachTheBackBuffer)
{
    m_data.Write("vulk/effects.vulk", VulkGen::Write(Effects()));
    Start();
    ref_ptr<Particles::CVulkFileLocalManager> local = new Particles::CVulkFileLocalManager(m_manager.get());
    ref_ptr<Particles::CVulkFile> file = local->LoadVulkFile("vulk/effects.vulk", true);
    ref_ptr<Particles::CVulkEmitterInstance> red = file->CreateEmitterInstance("Red", 0.0f);
    red->SetPosition(16.0f, 24.0f, 0.0f);
    ref_ptr<Particles::CVulkEmitterInstance> green = file->CreateEmitterInstance("Green", 0.0f);
    green->SetPosition(48.0f, 24.0f, 0.0f);
    ref_ptr<Particles::CVulkEmitterInstance> faint = file->CreateEmitterInstance("Faint", 0.0f);
    local->MarkExpired(0.0f);
    local->RemoveExpired();
    local->SimulateAll(0.0f, 0.02f);
    local->UpdateAll(0.0f, 0.02f);

    BeginFrame();
    local->SetOffsetAll(0.0f, 2.0f, 0.0f);
    local->RenderAll();
    EXPECT_TRUE(red->IsDrawn());
    EXPECT_TRUE(green->IsDrawn());
    EXPECT_FALSE(faint->IsDrawn());
    // Red: 32 x 32 around (16, 26); green: 16 x 16 around (48, 26), its texture's colour.
    EXPECT_TRUE(Near(BackBufferPixel(16, 26), 0xFF0000)) << "red centre";
    EXPECT_TRUE(Near(BackBufferPixel(2, 12), 0xFF0000)) << "red corner";
    EXPECT_TRUE(Near(BackBufferPixel(48, 26), 0x00FF00)) << "green centre";
    EXPECT_TRUE(Near(BackBufferPixel(48, 16), 0xFFFFFF)) << "above green";
    EXPECT_TRUE(Near(BackBufferPixel(16, 5), 0xFFFFFF)) << "above red";
    m_driver->gEndScene();
    m_driver->gFlipBuffers();

    // Half the tint's alpha: red at half over white.
    red->GetEmitter()->SetTint(1.0f, 1.0f, 1.0f, 0.5f);
    BeginFrame();
    local->RenderAll();
    EXPECT_TRUE(Near(BackBufferPixel(16, 26), 0xFF8080, 6)) << "half red";
    m_driver->gEndScene();

    // The screen transform of the manager moves every instance.
    const float moved[12] = {1, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1, 0};
    m_manager->SetTransformAll(moved);
    red->GetEmitter()->SetTint(1.0f, 1.0f, 1.0f, 1.0f);
    BeginFrame();
    local->RenderAll();
    EXPECT_TRUE(Near(BackBufferPixel(16, 12), 0xFFFFFF)) << "above the moved red";
    EXPECT_TRUE(Near(BackBufferPixel(16, 40), 0xFF0000)) << "inside the moved red";
    m_driver->gEndScene();
    red = green = faint = nullptr;
    file = nullptr;
    local = nullptr;
}

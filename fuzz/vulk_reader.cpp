// ".vulk" particle files on the game's road: the library reads the bytes from a stream (as the
// particle-file manager hands it the engine file), makes the file's textures and mesh bitmaps on
// a device, and every emitter of the file is instantiated, updated, moved and drawn for a few
// steps. A load may fail only with the kit's exception.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "particles/VulkParticles.h"

namespace {

using namespace VulkParticles;
using namespace VulkParticles::VulkGraphics;

// A read-only stream over the fuzz input. It keeps only the pointer, so the input bytes must
// outlive it, and all state between calls is the position that Seek sets and Read advances.
class CMemoryStream : public IVulkStream
{
public:
    CMemoryStream(const uint8_t* data, size_t size) : m_data(data), m_size(int32_t(size)) {}
    int32_t Read(void* buffer, int32_t count) override
    {
        // Seek stores whatever position it is asked for, so the range is tested here: a position
        // before the start or past the end reads 0 bytes instead of touching memory outside the
        // input.
        if (m_position < 0 || m_position > m_size || count <= 0)
            return 0;
        // A read near the end is cut short. With 10 bytes, position 8 and a count of 4, n is 2,
        // the position becomes 10 and the next read gives 0.
        const int32_t n = count < m_size - m_position ? count : m_size - m_position;
        if (n > 0)
            std::memcpy(buffer, m_data + m_position, size_t(n));
        m_position += n > 0 ? n : 0;
        return n > 0 ? n : 0;
    }
    int32_t Write(const void*, int32_t) override { return 0; }
    int32_t Seek(int32_t offset, int32_t origin) override
    {
        // Any origin other than 0 and 1 counts from the end: with 10 bytes, Seek(-4, 2) gives
        // position 6.
        m_position = (origin == 0 ? 0 : origin == 1 ? m_position : m_size) + offset;
        return 0;
    }
    int32_t Tell() override { return m_position; }

private:
    const uint8_t* m_data;
    int32_t m_size;
    int32_t m_position = 0;
};

class CBuffer : public IVulkVertexBuffer
{
public:
    explicit CBuffer(int32_t bytes) : m_bytes(size_t(bytes)) {}
    int32_t CopyData(const void* source, int32_t offset, int32_t count, int32_t) override
    {
        // The signs are tested first, as a negative value turned into size_t would become huge;
        // the sum is then taken in size_t.
        FUZZ_CHECK(offset >= 0 && count >= 0 && size_t(offset) + size_t(count) <= m_bytes.size());
        std::memcpy(m_bytes.data() + offset, source, size_t(count));
        return 0;
    }

private:
    std::vector<uint8_t> m_bytes;
};

class CTexture : public IVulkTexture
{
};

// A device that keeps what the kit copies and checks what it asks to draw.
class CDevice : public CVulkGraphicsDeviceBase
{
public:
    int32_t SetRenderState(int32_t, int32_t) override { return 0; }
    int32_t SetBlendMode(int32_t, int32_t) override { return 0; }
    int32_t CreateVertexBuffer(IVulkVertexBuffer** out, int32_t count, int32_t stride, uint32_t, uint32_t) override
    {
        FUZZ_CHECK(count > 0 && stride > 0);
        *out = new CBuffer(count * stride);
        return 0;
    }
    int32_t CreateIndexBuffer(void**, int32_t, int32_t, uint32_t) override { return 0; }
    int32_t CreateTexture(IVulkTexture** out, IVulkBitmap* bitmap, int32_t) override
    {
        FUZZ_CHECK(bitmap != nullptr);
        *out = new CTexture;
        return 0;
    }
    int32_t CreateBitmap(IVulkBitmap** out, const uint8_t* data, int32_t first, int32_t second,
                         int32_t encoded) override
    {
        // The bitmap takes the pointer, not a copy, so the bytes behind it must stay alive for as
        // long as the bitmap's data is read.
        auto* bitmap = new IVulkBitmap;
        bitmap->data = data;
        bitmap->first = first;
        bitmap->second = second;
        bitmap->encoded = encoded;
        *out = bitmap;
        return 0;
    }
    int32_t SetTransform(const float*) override { return 0; }
    int32_t SetTexture(int32_t, IVulkTexture*) override { return 0; }
    int32_t DrawQuads(IVulkVertexBuffer*, int32_t first, int32_t count, int32_t) override
    {
        // A draw of no quads counts as a failure too. From first 500, a count of 12 passes and 13
        // fails.
        FUZZ_CHECK(first >= 0 && count > 0 && first + count <= 512);
        return 0;
    }
    uint8_t IsColorRgba() override { return 1; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool quiet = (Fuzz::QuietLog(), true);
    (void)quiet;
    static CDevice device;
    // Made on the first input and kept for the whole process, so all inputs share one library and
    // one particle vertex buffer. The device is static as well, since that buffer is made on it.
    static IVulkParticleLibrary* library = [] {
        IVulkParticleLibrary* made = CreateParticleLibrary(kVulkVersion, 3);
        made->CreateParticlesVertexBuffer(&device);
        return made;
    }();

    CMemoryStream stream(data, size);
    std::unique_ptr<IVulkFile> file;
    try
    {
        file.reset(library->LoadFromStream(&stream));
    }
    catch (const CVulkException& error)
    {
        // Only this exception type is an accepted refusal; another one leaves the function and
        // ends the run. The file pointer is still null here, so there is nothing to release.
        FUZZ_CHECK(error.GetExceptionMessage() != nullptr);
        return 0;
    }
    file->CreateTextures();
    for (int32_t i = 0; i < file->GetNumEmitters(); ++i)
    {
        IVulkParticleEmitter* prototype = file->GetEmitter(i);
        FUZZ_CHECK(prototype != nullptr && prototype->GetName() != nullptr);
        // The instance lives for one pass of the loop, so it is gone before the next emitter is
        // made and before DestroyTextures runs.
        std::unique_ptr<IVulkParticleEmitter> emitter(file->CreateEmitter(prototype->GetName()));
        for (int step = 0; step < 3; ++step)
        {
            const float time = float(step) * 0.05f;
            emitter->Move(time, 0.05f);
            emitter->Update(time, 0.05f, 100.0f, 100.0f, 0.0f, true);
            // The three steps draw with different arguments: (-1, false), then (7, false), then
            // (-1, true).
            emitter->RenderLimited(step == 1 ? 7 : -1, step == 2);
        }
        FUZZ_CHECK(emitter->GetNumParticles() >= 0);
    }
    file->DestroyTextures();
    return 0;
}

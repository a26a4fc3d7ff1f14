/*
 * Stands in for a real graphics device so the particle kit can run without a GPU. SKit builds a
 * library and has it create its particles vertex buffer on a CFakeDevice; quads then arrive in a
 * CFakeBuffer either through CopyData or by writing between Lock and Unlock. The device keeps the
 * shared record: buffers add their copies, locks and unlocks to it, and textures keep its live
 * count. Load feeds a generated effect file to the library through a memory stream, and KitError
 * turns a kit exception into text a test can compare.
 */
#pragma once
// A graphics device for the kit's tests: it records every call (blend modes, textures, copies
// and draws) and keeps the bytes copied into its vertex buffers, so that the quads the kit
// writes can be read back. Any call can be made to fail.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "particles/VulkParticles.h"
#include "tools/vulkgen/VulkGen.h"

namespace VulkTest {

using namespace VulkParticles;
using namespace VulkParticles::VulkGraphics;

// Both plain copies and lent ranges are logged in this form; offset and count are in bytes.
struct SCopy
{
    int32_t offset, count, discard;
};
// The texture is whichever one was bound when the draw came. It is not owned, so compare the
// pointer but do not follow it once the texture may be deleted.
struct SDraw
{
    int32_t first, count;
    IVulkTexture* texture;
};

class CFakeDevice;

// Lends memory only when its device says so (`lend`); then every lent range is memory of its
// own, exactly as long as asked, that reaches `data` only at Unlock: a quad written outside the
// range or after the unlock is caught by the address sanitizer or never reaches `data`.
class CFakeBuffer : public IVulkLendingVertexBuffer
{
public:
    // The storage starts zeroed and never grows, so its size is the limit for every range check.
    // The device must outlive the buffer, which reports back through the raw pointer.
    CFakeBuffer(CFakeDevice* device, int32_t bytes) : m_device(device), data(size_t(bytes)) {}
    int32_t CopyData(const void* source, int32_t byteOffset, int32_t byteCount, int32_t discard) override;
    uint8_t* Lock(int32_t byteOffset, int32_t byteCount, int32_t discard) override;
    int32_t Unlock() override;

    CFakeDevice* m_device;
    std::vector<uint8_t> data;
    // Non-null exactly while a lock is outstanding; Lock, Unlock and DrawQuads all test it.
    std::unique_ptr<uint8_t[]> lent;
    int32_t lentOffset = 0, lentCount = 0;
};

class CFakeTexture : public IVulkTexture
{
public:
    // The counter belongs to the device, so the device must outlive its textures. It returns to
    // zero once each created texture has been deleted.
    explicit CFakeTexture(int32_t* live) : m_live(live) { ++*m_live; }
    ~CFakeTexture() override { --*m_live; }
    int32_t Refresh() override
    {
        ++refreshed;
        return 0;
    }
    int32_t* m_live;
    int32_t refreshed = 0;
};

class CFakeDevice : public CVulkGraphicsDeviceBase
{
public:
    int32_t SetRenderState(int32_t state, int32_t value) override
    {
        states.push_back({state, value});
        return 0;
    }
    int32_t SetBlendMode(int32_t source, int32_t destination) override
    {
        blends.push_back({source, destination});
        return 0;
    }
    int32_t CreateVertexBuffer(IVulkVertexBuffer** out, int32_t vertexCount, int32_t stride, uint32_t format,
                               uint32_t) override
    {
        // A refused request leaves no entry in the list and does not touch the caller's pointer.
        if (failVertexBuffer)
            return -5;
        // The byte size is the product: 4 vertices of 24 bytes give 96. The list keeps only a raw
        // pointer, which dangles once the buffer is deleted.
        auto* buffer = new CFakeBuffer(this, vertexCount * stride);
        buffers.push_back({vertexCount, stride, format, buffer});
        *out = buffer;
        return 0;
    }
    int32_t CreateIndexBuffer(void**, int32_t, int32_t, uint32_t) override { return 0; }
    int32_t CreateTexture(IVulkTexture** out, IVulkBitmap* bitmap, int32_t) override
    {
        // Counts attempts, including those made to fail, while liveTextures counts only textures
        // that exist.
        ++texturesCreated;
        if (failTexture)
            return -7;
        // The fields are copied because the bitmap may be gone by the time a test looks.
        bitmapsSeen.push_back({bitmap->first, bitmap->second, bitmap->encoded});
        *out = new CFakeTexture(&liveTextures);
        return 0;
    }
    int32_t CreateBitmap(IVulkBitmap** out, const uint8_t* data, int32_t first, int32_t second,
                         int32_t encoded) override
    {
        auto* bitmap = new IVulkBitmap;
        // Only the pointer is kept, so the pixel bytes must stay valid for as long as the bitmap
        // is read.
        bitmap->data = data;
        bitmap->first = first;
        bitmap->second = second;
        bitmap->encoded = encoded;
        *out = bitmap;
        ++bitmapsCreated;
        return 0;
    }
    int32_t SetTransform(const float matrix[12]) override
    {
        transforms.emplace_back(matrix, matrix + 12);
        return 0;
    }
    int32_t SetTexture(int32_t, IVulkTexture* texture) override
    {
        bound = texture;
        textureChanges.push_back(texture);
        return 0;
    }
    int32_t DrawQuads(IVulkVertexBuffer* buffer, int32_t first, int32_t count, int32_t) override
    {
        draws.push_back({first, count, bound});
        // Drawing from a buffer that is still locked is counted rather than refused, so a test can
        // check that the kit unlocks first.
        if (static_cast<CFakeBuffer*>(buffer)->lent)
            ++drawnWhileLent;
        return 0;
    }
    uint8_t IsColorRgba() override { return rgba; }

    struct SBufferInfo
    {
        int32_t vertexCount, stride;
        uint32_t format;
        CFakeBuffer* buffer;
    };
    std::vector<std::pair<int32_t, int32_t>> states, blends;
    std::vector<SBufferInfo> buffers;
    std::vector<SCopy> copies;
    std::vector<SCopy> locks; // ranges lent
    int32_t unlocks = 0;
    int32_t drawnWhileLent = 0, lockedWhileLent = 0;
    std::vector<SDraw> draws;
    std::vector<IVulkTexture*> textureChanges;
    std::vector<std::vector<float>> transforms;
    struct SBitmapSeen
    {
        int32_t first, second, encoded;
    };
    std::vector<SBitmapSeen> bitmapsSeen;
    IVulkTexture* bound = nullptr;
    int32_t texturesCreated = 0;
    int32_t bitmapsCreated = 0;
    int32_t liveTextures = 0;
    uint8_t rgba = 1;
    bool failVertexBuffer = false;
    bool failTexture = false;
    // Non-zero is the error code CopyData returns, before it records or copies anything.
    int32_t failCopy = 0;
    bool lend = false;
    int32_t failUnlock = 0;
};

inline int32_t CFakeBuffer::CopyData(const void* source, int32_t byteOffset, int32_t byteCount, int32_t discard)
{
    if (m_device->failCopy)
        return m_device->failCopy;
    m_device->copies.push_back({byteOffset, byteCount, discard});
    // The copy is already logged here, so a refused range still shows up in the record. With 96
    // bytes, offset 72 and count 24 just fit; offset 80 with the same count returns -9.
    if (byteOffset < 0 || size_t(byteOffset) + size_t(byteCount) > data.size())
        return -9;
    std::memcpy(data.data() + byteOffset, source, size_t(byteCount));
    return 0;
}

inline uint8_t* CFakeBuffer::Lock(int32_t byteOffset, int32_t byteCount, int32_t discard)
{
    if (!m_device->lend)
        return nullptr;
    // A second lock before the unlock is counted and refused, leaving the first range intact and
    // adding no entry to locks.
    if (lent)
    {
        ++m_device->lockedWhileLent;
        return nullptr;
    }
    m_device->locks.push_back({byteOffset, byteCount, discard});
    if (byteOffset < 0 || byteCount <= 0 || size_t(byteOffset) + size_t(byteCount) > data.size())
        return nullptr;
    lent.reset(new uint8_t[size_t(byteCount)]);
    // The filler makes bytes the kit never wrote recognisable. Earlier contents are not carried
    // over, and Unlock copies the whole range back, filler included.
    std::memset(lent.get(), 0xCD, size_t(byteCount));
    lentOffset = byteOffset;
    lentCount = byteCount;
    return lent.get();
}

inline int32_t CFakeBuffer::Unlock()
{
    ++m_device->unlocks;
    if (lent)
        std::memcpy(data.data() + lentOffset, lent.get(), size_t(lentCount));
    lent.reset();
    // The bytes have reached the storage even when an error code is returned.
    return m_device->failUnlock;
}

// A stream over bytes in memory.
class CMemoryStream : public IVulkStream
{
public:
    explicit CMemoryStream(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
    int32_t Read(void* buffer, int32_t count) override
    {
        // Reads are cut to what is left: at position 8 of 10 bytes, asking for 4 gives 2. A
        // position past the end gives 0.
        const int32_t n = std::max(0, std::min(count, int32_t(m_bytes.size()) - m_position));
        if (n > 0)
            std::memcpy(buffer, m_bytes.data() + m_position, size_t(n));
        m_position += n;
        return n;
    }
    int32_t Write(const void*, int32_t) override { return 0; }
    int32_t Seek(int32_t offset, int32_t origin) override
    {
        // Origin 0 counts from the start, 1 from the current position and any other value from the
        // end, so -4 from the end of 10 bytes lands on 6.
        m_position = (origin == 0 ? 0 : origin == 1 ? m_position : int32_t(m_bytes.size())) + offset;
        return 0;
    }
    int32_t Tell() override { return m_position; }

private:
    std::vector<uint8_t> m_bytes;
    int32_t m_position = 0;
};

// A library with its particles vertex buffer on a fake device.
struct SKit
{
    explicit SKit(uint32_t flags = 3)
        : library(static_cast<IVulkParticleLibrary*>(CreateParticleLibrary(kVulkVersion, flags)))
    {
        library->CreateParticlesVertexBuffer(&device);
    }
    ~SKit()
    {
        // The buffer goes before the library that made it; the device member is destroyed only
        // after this body, so it is still there for both.
        library->DestroyParticlesVertexBuffer();
        DestroyParticleLibrary(library);
    }
    std::unique_ptr<IVulkFile> Load(const VulkGen::File& file)
    {
        CMemoryStream stream(VulkGen::Write(file));
        return std::unique_ptr<IVulkFile>(library->LoadFromStream(&stream));
    }
    // Relies on the particles buffer being the first one created and on that creation having
    // succeeded.
    CFakeBuffer& ParticleBuffer() { return *device.buffers[0].buffer; }

    CFakeDevice device;
    IVulkParticleLibrary* library;
};

// The message of the kit's exception thrown by the operation, or "" when none was thrown.
template <class F>
std::string KitError(F&& operation)
{
    try
    {
        operation();
    }
    catch (const CVulkException& error)
    {
        // The placeholder keeps an exception without a message distinct from no exception. Other
        // exception types pass through to the test.
        return error.GetExceptionMessage() ? error.GetExceptionMessage() : "(empty)";
    }
    return "";
}

} // namespace VulkTest

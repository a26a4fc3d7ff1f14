/*
 * Implements the library object that loads particle files and owns the vertex buffer and staging
 * memory used for drawing, together with the kit's exceptions and the default buffer handling of a
 * graphics device. Both load paths run the same reader and accept a file only if reading ends
 * exactly at its end. A device may supply just raw buffers and raw drawing: the defaults here wrap
 * each raw buffer and unwrap it again when quads are drawn. Failures reach the caller as
 * exceptions from the library and as negative status codes from the device layer.
 */
#include "particles/VulkParticleLibrary.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "engine/core/base/Exception.h"
#include "engine/core/io/File.h"
#include "particles/VulkFile.h"
#include "particles/VulkReader.h"

namespace VulkParticles {

// ---- Exceptions ----

CVulkException::CVulkException(const CVulkException& other)
{
    // A deep copy: each exception frees its own text, so two of them must not share one pointer.
    SetMessageText(other.m_message);
}

CVulkException::CVulkException(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const Engine::CString text = Engine::CString::CStringV(format, args);
    va_end(args);
    SetMessageText(text.c_str());
}

CVulkException& CVulkException::operator=(const CVulkException& other)
{
    // Without this test, self-assignment would free the text and then duplicate the freed memory.
    if (this != &other)
        SetMessageText(other.m_message);
    return *this;
}

CVulkException::~CVulkException()
{
    std::free(m_message);
    m_message = nullptr;
}

// Replaces the owned text with a heap copy. Null and empty text are both stored as null. The old
// text is freed first, so the argument must not point into it.
void CVulkException::SetMessageText(const char* text)
{
    std::free(m_message);
    m_message = text && *text ? strdup(text) : nullptr;
}

namespace VulkGraphics {

CVulkGraphicsException::CVulkGraphicsException(int32_t result, const char* format, ...) : m_result(result)
{
    va_list args;
    va_start(args, format);
    const Engine::CString text = Engine::CString::CStringV(format, args);
    va_end(args);
    SetMessageText(text.c_str());
}

// ---- The device base's defaults ----

namespace {

// A vertex buffer over a raw buffer of the device: copies go through lock, copy, unlock.
class CRawVertexBufferWrapper : public IVulkVertexBuffer
{
public:
    explicit CRawVertexBufferWrapper(IVulkRawVertexBuffer* raw) : m_raw(raw) {}
    ~CRawVertexBufferWrapper() override { delete m_raw; }

    // The byte range must lie inside the buffer. A failed lock returns its status before any
    // memory is touched; otherwise the result is that of the unlock.
    int32_t CopyData(const void* source, int32_t byteOffset, int32_t byteCount, int32_t /*discard*/) override
    {
        const int32_t status = m_raw->Lock();
        if (status < 0)
            return status;
        std::memcpy(static_cast<uint8_t*>(m_raw->GetPointer()) + byteOffset, source, size_t(byteCount));
        return m_raw->Unlock();
    }
    IVulkRawVertexBuffer* GetRaw() const { return m_raw; }

private:
    IVulkRawVertexBuffer* m_raw;
};

} // namespace

int32_t CVulkGraphicsDeviceBase::CreateRawVertexBuffer(IVulkRawVertexBuffer** /*out*/, int32_t /*vertexCount*/,
                                                       int32_t /*stride*/, uint32_t /*format*/, uint32_t /*flags*/)
{
    return -1;
}

// Makes a vertex buffer out of the device's raw one. On failure *out is left untouched; on success
// the wrapper owns the raw buffer and deletes it with itself.
int32_t CVulkGraphicsDeviceBase::CreateVertexBuffer(IVulkVertexBuffer** out, int32_t vertexCount, int32_t stride,
                                                    uint32_t format, uint32_t flags)
{
    IVulkRawVertexBuffer* raw = nullptr;
    const int32_t status = CreateRawVertexBuffer(&raw, vertexCount, stride, format, flags);
    if (status < 0)
        return status;
    *out = new CRawVertexBufferWrapper(raw);
    return status;
}

int32_t CVulkGraphicsDeviceBase::DrawRawQuads(IVulkRawVertexBuffer* /*buffer*/, int32_t /*firstQuad*/,
                                              int32_t /*quadCount*/, int32_t /*flags*/)
{
    return -1;
}

int32_t CVulkGraphicsDeviceBase::DrawQuads(IVulkVertexBuffer* buffer, int32_t firstQuad, int32_t quadCount,
                                           int32_t flags)
{
    // The cast is unchecked, so the buffer must come from the CreateVertexBuffer above. A device
    // that overrides that method with its own buffer type has to override DrawQuads too.
    auto* wrapper = static_cast<CRawVertexBufferWrapper*>(buffer);
    return DrawRawQuads(wrapper ? wrapper->GetRaw() : nullptr, firstQuad, quadCount, flags);
}

} // namespace VulkGraphics

// ---- Streams ----

namespace {

// The host's stream seen as an engine file, so that the engine's archive reads through it.
class CVulkStreamFile : public Engine::CAbstractFile
{
public:
    // The stream is borrowed: it has to outlive this object, which does not delete it.
    explicit CVulkStreamFile(IVulkStream* stream) : m_stream(stream) {}
    int32_t Read(void* buffer, int32_t count) override { return m_stream->Read(buffer, count); }
    int32_t Write(const void* buffer, int32_t count) override { return m_stream->Write(buffer, count); }
    int32_t Seek(int32_t offset, int origin) override { return m_stream->Seek(offset, origin); }
    int32_t Tell() override { return m_stream->Tell(); }

private:
    IVulkStream* m_stream;
};

// Runs the reader over a stream; the partly read file goes in every failure. With
// convertEngineErrors an engine error becomes the kit's with the same text.
std::unique_ptr<CVulkFile> ReadFile(CVulkParticleLibrary* library, Engine::CAbstractFile& stream,
                                    bool convertEngineErrors)
{
    auto file = std::make_unique<CVulkFile>(library);
    try
    {
        CVulkReader reader(stream);
        file->Read(reader);
    }
    catch (const Engine::CException& error)
    {
        if (!convertEngineErrors)
            throw;
        // The text goes through "%s" so that a percent sign in it is not taken for a format.
        throw CVulkException("%s", error.what());
    }
    return file;
}

} // namespace

// ---- Library ----

CVulkParticleLibrary::~CVulkParticleLibrary()
{
    DestroyParticlesVertexBuffer();
}

IVulkFile* CVulkParticleLibrary::LoadFromStream(IVulkStream* stream)
{
    CVulkStreamFile file(stream);
    std::unique_ptr<CVulkFile> result = ReadFile(this, file, true);
    const int32_t position = file.Tell();
    // Bytes left over after the last record mean the data was not understood, so the load fails
    // and the unique_ptr frees the file.
    if (position != file.GetSize())
        throw CVulkException("Invalid or corrupted .vulk file ");
    return result.release();
}

IVulkFile* CVulkParticleLibrary::LoadFromFile(const char* path)
{
    Engine::CFile file;
    if (!file.Open(path))
        throw CVulkException("Unable to open .vulk file '%s'", path);
    // Unlike the stream path, engine errors pass through unconverted, so callers may see
    // Engine::CException as well as CVulkException.
    std::unique_ptr<CVulkFile> result = ReadFile(this, file, false);
    if (file.Tell() != file.GetSize())
        throw CVulkException("Invalid or corrupted .vulk file '%s'", path);
    // Ownership passes to the caller.
    return result.release();
}

uint8_t* CVulkParticleLibrary::CreateParticlesVertexBuffer(VulkGraphics::IVulkGraphicsDevice* device)
{
    m_device = device;
    const int32_t stride = GetStride();
    // The two formats differ only in bit 0x4, which is left out when VULK_VERTEX_WITHOUT_RHW is
    // set.
    const uint32_t format = (m_flags & VULK_VERTEX_WITHOUT_RHW) ? 0x10009u : 0x1000Du;
    VulkGraphics::IVulkVertexBuffer* buffer = nullptr;
    const int32_t status = device->CreateVertexBuffer(&buffer, m_batchSize * 4, stride, format, 0);
    if (status < 0)
        throw VulkGraphics::CVulkGraphicsException(status, "Can't particles vertex buffer");
    m_vertexBuffer = buffer;
    // Four vertices per quad: a batch of 100 with a stride of 24 takes 400 vertices, 9600 bytes.
    // The library keeps ownership of the returned memory, which lasts until
    // DestroyParticlesVertexBuffer or the next creation.
    m_staging.reset(new uint8_t[size_t(m_batchSize) * size_t(stride) * 4]);
    m_nextVertex = 0;
    return m_staging.get();
}

// May be called repeatedly, and the destructor calls it once more: the pointer is cleared after
// the delete, and deleting null does nothing.
void CVulkParticleLibrary::DestroyParticlesVertexBuffer()
{
    m_staging.reset();
    delete m_vertexBuffer;
    m_vertexBuffer = nullptr;
}

} // namespace VulkParticles

// The version must match exactly. It is packed with the major number above bit 16 and a byte each
// for the other two, so 0x00010203 prints as 1.2.3. A mismatch throws, while a failed allocation
// of the library returns null.
VulkParticles::IVulkParticleLibrary* CreateParticleLibrary(uint32_t requestedVersion, uint32_t flags)
{
    using VulkParticles::kVulkVersion;
    if (requestedVersion != kVulkVersion)
        throw VulkParticles::CVulkException(
            "Incompatible Vulk.dll and SDK version (DLL = %d.%d.%d, SDK = %d.%d.%d)", int(requestedVersion >> 16),
            int((requestedVersion >> 8) & 255), int(requestedVersion & 255), int(kVulkVersion >> 16),
            int((kVulkVersion >> 8) & 255), int(kVulkVersion & 255));
    return new (std::nothrow) VulkParticles::CVulkParticleLibrary(flags);
}

void DestroyParticleLibrary(VulkParticles::IVulkParticleLibrary* library)
{
    delete library;
}

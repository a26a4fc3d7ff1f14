/*
 * Gives image readers and writers one way to move bytes over a C library file, a memory block or
 * an engine file. The base class builds its little-endian helpers and the remaining count from the
 * virtual calls alone, so they work over each backing. In the memory stream Write grows the block,
 * Seek only moves the position, and Detach hands the block over and leaves the stream as if new.
 * The file and memory streams report failure by short counts, -1 or null.
 */
#include "engine/image/ImageStream.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "engine/core/io/AbstractFile.h"

namespace Engine::Graphics {

// --- IImageStream -------------------------------------------------------------------------

IImageStream::~IImageStream() = default;

bool IImageStream::ReadUInt32(uint32_t& value)
{
    // Assembling the value by shifts makes it independent of the host's byte order: 34 00 00 00 in
    // hex gives 52. A short read leaves value untouched, though the position has moved past the
    // bytes that came.
    uint8_t bytes[4];
    if (Read(bytes, 4) != 4)
        return false;
    value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    return true;
}

bool IImageStream::WriteUInt32(uint32_t value)
{
    const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
    return Write(bytes, 4) == 4;
}

int32_t IImageStream::GetRemaining()
{
    const int32_t position = Tell();
    const int32_t size = GetSize();
    // A failed Tell (-1) and a failed GetSize (-1, below any valid position) both end here as 0.
    if (position < 0 || size <= position)
        return 0;
    return size - position;
}

// --- CImageFileStream ---------------------------------------------------------------------

int32_t CImageFileStream::Read(void* buffer, int32_t size)
{
    if (!m_file || size <= 0)
        return 0;
    return int32_t(std::fread(buffer, 1, size_t(size), m_file));
}

int32_t CImageFileStream::Write(const void* buffer, int32_t size)
{
    if (!m_file || size <= 0)
        return 0;
    return int32_t(std::fwrite(buffer, 1, size_t(size), m_file));
}

int32_t CImageFileStream::GetSize()
{
    const int32_t remembered = Tell();
    Seek(0, kSeekEnd);
    const int32_t size = Tell();
    Seek(remembered, kSeekBegin);
    return size;
}

int32_t CImageFileStream::Seek(int32_t offset, int origin)
{
    if (!m_file)
        return -1;
    const int whence = origin == kSeekBegin ? SEEK_SET : origin == kSeekCurrent ? SEEK_CUR : SEEK_END;
    // An unknown origin was mapped to SEEK_END above, so it must be refused before fseek sees it.
    if (origin < kSeekBegin || origin > kSeekEnd)
        return -1;
    return std::fseek(m_file, offset, whence);
}

int32_t CImageFileStream::Tell()
{
    if (!m_file)
        return -1;
    const long position = std::ftell(m_file);
    // long can be 64 bits wide, and a plain cast would turn a large offset into a wrong one.
    return position < 0 || position > INT32_MAX ? -1 : int32_t(position);
}

// --- CImageMemoryStream -------------------------------------------------------------------

CImageMemoryStream::CImageMemoryStream(const void* data, int32_t size)
    : m_size(data ? std::max(size, 0) : 0), m_capacity(m_size), m_position(0),
      m_data(static_cast<uint8_t*>(const_cast<void*>(data))), m_owns(false)
{
}

CImageMemoryStream::~CImageMemoryStream()
{
    if (m_owns)
        std::free(m_data);
}

int32_t CImageMemoryStream::Read(void* buffer, int32_t size)
{
    // After a seek past the end the difference is negative, and the test below turns it into 0
    // bytes.
    const int64_t n = std::min<int64_t>(size, int64_t(m_size) - m_position);
    if (n <= 0)
        return 0;
    std::memcpy(buffer, m_data + m_position, size_t(n));
    m_position += int32_t(n);
    return int32_t(n);
}

int32_t CImageMemoryStream::Write(const void* buffer, int32_t size)
{
    // A caller's block is only read.
    if (!m_owns || size <= 0)
        return 0;
    const int64_t end = int64_t(m_position) + size;
    if (end > INT32_MAX)
        return 0;
    if (end > m_capacity)
    {
        // Doubling in 64 bits cannot overflow before the cap is applied. For example, 300 bytes
        // into an empty stream take the capacity from 128 through 256 to 512.
        int64_t capacity = m_capacity == 0 ? 128 : m_capacity;
        while (capacity < end)
            capacity *= 2;
        capacity = std::min<int64_t>(capacity, INT32_MAX);
        void* grown = std::realloc(m_data, size_t(capacity));
        if (!grown)
            return 0;
        // The members change only after realloc has succeeded; on failure the old block is still
        // valid and still owned.
        m_data = static_cast<uint8_t*>(grown);
        m_capacity = int32_t(capacity);
    }
    // Bytes between the end of the data and a position seeked past it read as zeros
    // rather than as whatever the block held.
    if (m_position > m_size)
        std::memset(m_data + m_size, 0, size_t(m_position - m_size));
    std::memcpy(m_data + m_position, buffer, size_t(size));
    m_position = int32_t(end);
    // Overwriting after a seek back must not shorten the data: 4 bytes written at 0 of 100 leave
    // the size at 100.
    m_size = std::max(m_size, m_position);
    return size;
}

int32_t CImageMemoryStream::Seek(int32_t offset, int origin)
{
    int64_t target;
    switch (origin)
    {
    case kSeekBegin: target = offset; break;
    case kSeekCurrent: target = int64_t(m_position) + offset; break;
    case kSeekEnd: target = m_size; break;
    default: return -1;
    }
    // A position before the block would let Read copy from before it.
    if (target < 0 || target > INT32_MAX)
        return -1;
    m_position = int32_t(target);
    return m_position;
}

uint8_t* CImageMemoryStream::Detach()
{
    if (!m_owns || !m_data)
        return nullptr;
    uint8_t* data = m_data;
    // An empty block is handed over unshrunk, since realloc to 0 bytes may free it. If shrinking
    // fails, the larger block is still good and is returned.
    if (m_capacity != m_size && m_size > 0)
    {
        if (void* shrunk = std::realloc(m_data, size_t(m_size)))
            data = static_cast<uint8_t*>(shrunk);
    }
    // m_owns stays true, so a later Write allocates a new block and the destructor has only null
    // to free.
    m_data = nullptr;
    m_size = m_capacity = m_position = 0;
    return data;
}

// --- CImageEngineFileStream ---------------------------------------------------------------

int32_t CImageEngineFileStream::Read(void* buffer, int32_t size)
{
    return size > 0 ? m_file->Read(buffer, size) : 0;
}

int32_t CImageEngineFileStream::Write(const void*, int32_t)
{
    return 0;
}

int32_t CImageEngineFileStream::GetSize()
{
    return m_file->GetSize();
}

int32_t CImageEngineFileStream::Seek(int32_t offset, int origin)
{
    return m_file->Seek(offset, origin);
}

int32_t CImageEngineFileStream::Tell()
{
    return m_file->Tell();
}

} // namespace Engine::Graphics

/*
 * Implements byte streams over a C stream, a memory block and a bounded part of another stream,
 * all behind the same read, write, seek and tell calls. Reads and writes return the count actually
 * moved, which may be short, and 0 when nothing can be moved. CInFile tracks an absolute position
 * in its inner stream and passes requests on after cutting them to its bounds; it seeks that
 * stream only on construction and in Seek, so both positions must stay in step between calls.
 */
#include "engine/core/io/AbstractFile.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "engine/core/base/Exception.h"

namespace Engine {

// --- CAbstractFile ------------------------------------------------------------------------

CAbstractFile::~CAbstractFile() = default;

// Measuring moves the stream, so the old position is put back before returning. If Tell fails at
// the end, its -1 is returned as the size.
int32_t CAbstractFile::GetSize()
{
    const int32_t remembered = Tell();
    Seek(0, kSeekEnd);
    const int32_t size = Tell();
    Seek(remembered, kSeekBegin);
    return size;
}

int32_t CAbstractFile::Skip(int32_t count)
{
    return Seek(count, kSeekCurrent);
}

// --- CStdioFile ---------------------------------------------------------------------------

CStdioFile::CStdioFile(std::FILE* stream) : m_stream(stream)
{
}

CStdioFile::~CStdioFile() = default;

int32_t CStdioFile::Read(void* buffer, int32_t count)
{
    if (!m_stream || count <= 0)
        return 0;
    return static_cast<int32_t>(std::fread(buffer, 1, static_cast<size_t>(count), m_stream));
}

int32_t CStdioFile::Write(const void* buffer, int32_t count)
{
    if (!m_stream || count <= 0)
        return 0;
    return static_cast<int32_t>(std::fwrite(buffer, 1, static_cast<size_t>(count), m_stream));
}

int32_t CStdioFile::Seek(int32_t offset, int origin)
{
    if (!m_stream)
        return -1;
    int whence;
    switch (origin) {
    case kSeekBegin: whence = SEEK_SET; break;
    case kSeekCurrent: whence = SEEK_CUR; break;
    case kSeekEnd: whence = SEEK_END; break;
    default: return -1;
    }
    return std::fseek(m_stream, offset, whence);
}

int32_t CStdioFile::Tell()
{
    if (!m_stream)
        return -1;
    const long position = std::ftell(m_stream);
    // A long can be wider than 32 bits; a position that does not fit is reported as -1 instead of
    // being cut to a wrong value.
    if (position < 0 || position > INT32_MAX)
        return -1;
    return static_cast<int32_t>(position);
}

// --- CMemoryFile --------------------------------------------------------------------------

CMemoryFile::CMemoryFile() = default;

// Null data or a negative size gives an empty block. The caller keeps ownership and must keep the
// memory alive while this object uses it.
CMemoryFile::CMemoryFile(void* data, int32_t size)
    : m_size(data ? std::max(size, 0) : 0), m_capacity(0), m_position(0), m_data(static_cast<uint8_t*>(data)),
      m_owned(false)
{
}

CMemoryFile::~CMemoryFile()
{
    if (m_owned)
        std::free(m_data);
}

int32_t CMemoryFile::Read(void* buffer, int32_t count)
{
    if (count <= 0 || m_position < 0 || m_position >= m_size)
        return 0;
    // The checks above put m_position inside the data, so the difference is at least 1 and cannot
    // overflow.
    const int32_t n = std::min(count, m_size - m_position);
    std::memcpy(buffer, m_data + m_position, static_cast<size_t>(n));
    m_position += n;
    return n;
}

int32_t CMemoryFile::Write(const void* buffer, int32_t count)
{
    // A position before the block never receives data.
    if (count <= 0 || m_position < 0)
        return 0;

    if (!m_owned) {
        // A borrowed block is written in place and never grows.
        if (m_position >= m_size)
            return 0;
        const int32_t n = std::min(count, m_size - m_position);
        std::memcpy(m_data + m_position, buffer, static_cast<size_t>(n));
        m_position += n;
        return n;
    }

    // The sum is taken in 64 bits because it can pass INT32_MAX; such a write is refused whole,
    // not shortened.
    const int64_t end = int64_t(m_position) + count;
    if (end > INT32_MAX)
        return 0;
    if (end > m_capacity) {
        // Writing 200 bytes at position 100 needs 300, so an empty block goes from 128 through 256
        // to 512. Doubling can reach 2^31, which is cut to INT32_MAX and still covers end, checked
        // above.
        int64_t capacity = m_capacity == 0 ? 128 : m_capacity;
        while (capacity < end)
            capacity *= 2;
        capacity = std::min<int64_t>(capacity, INT32_MAX);
        void* grown = std::realloc(m_data, static_cast<size_t>(capacity));
        // A failed realloc leaves the old block valid, so m_data and m_capacity change only after
        // this check and the earlier contents survive.
        if (!grown)
            return 0;
        m_data = static_cast<uint8_t*>(grown);
        m_capacity = static_cast<int32_t>(capacity);
    }
    // Bytes between the old end of the data and a position seeked past it read as zeros.
    if (m_position > m_size)
        std::memset(m_data + m_size, 0, static_cast<size_t>(m_position - m_size));
    std::memcpy(m_data + m_position, buffer, static_cast<size_t>(count));
    m_position = static_cast<int32_t>(end);
    m_size = std::max(m_size, m_position);
    return count;
}

int32_t CMemoryFile::Seek(int32_t offset, int origin)
{
    switch (origin) {
    case kSeekBegin: m_position = offset; break;
    case kSeekCurrent:
        // Added in 64 bits and clamped, since a signed 32-bit overflow would be undefined
        // behaviour.
        m_position = static_cast<int32_t>(std::clamp<int64_t>(int64_t(m_position) + offset, INT32_MIN, INT32_MAX));
        break;
    case kSeekEnd: m_position = m_size; break;
    default: return -1;
    }
    return m_position;
}

int32_t CMemoryFile::Tell()
{
    return m_position;
}

int32_t CMemoryFile::GetSize()
{
    return m_size;
}

} // namespace Engine

// --- CInFile ------------------------------------------------------------------------------

CInFile::CInFile(Engine::CAbstractFile* inner, int32_t length, int32_t start)
    : m_start(start), m_length(length), m_inner(inner), m_position(start)
{
    // An inner size of 25 with start 10 leaves 15 bytes: length 20 throws, length 15 fits, and a
    // negative length takes all 15. The inner stream is used at once, so it must not be null.
    const int64_t available = int64_t(inner->GetSize()) - start;
    if (start < 0 || available < 0 || (length >= 0 && available < length))
        throw Engine::CException("CInFile : Requested size is invalid (%d < %d)", static_cast<int>(available),
                                 static_cast<int>(length));
    if (length < 0)
        m_length = static_cast<int32_t>(available);
    m_inner->Seek(m_start, Engine::CAbstractFile::kSeekBegin);
}

CInFile::~CInFile() = default;

int32_t CInFile::Read(void* buffer, int32_t count)
{
    const int64_t left = int64_t(m_start) + m_length - m_position;
    const int64_t n = std::min<int64_t>(count, left);
    if (n <= 0)
        return 0;
    // No seek comes first: the inner stream is expected to stand at m_position already. Only the
    // bytes really read advance the position, which keeps the two equal after a short read.
    const int32_t got = m_inner->Read(buffer, static_cast<int32_t>(n));
    if (got <= 0)
        return 0;
    m_position += got;
    return got;
}

int32_t CInFile::Write(const void* buffer, int32_t count)
{
    const int64_t left = int64_t(m_start) + m_length - m_position;
    const int64_t n = std::min<int64_t>(count, left);
    if (n <= 0)
        return 0;
    // The window cannot grow, so a write reaching past its end is cut there and the shorter count
    // returned.
    const int32_t put = m_inner->Write(buffer, static_cast<int32_t>(n));
    if (put <= 0)
        return 0;
    m_position += put;
    return put;
}

int32_t CInFile::Seek(int32_t offset, int origin)
{
    int64_t target;
    switch (origin) {
    case kSeekBegin: target = int64_t(m_start) + offset; break;
    case kSeekCurrent: target = int64_t(m_position) + offset; break;
    case kSeekEnd: target = int64_t(m_start) + m_length; break;
    default: return -1;
    }
    // With start 100 and length 50, seeking to 80 from the beginning gives 180, clamped to 150,
    // and the result is 50. Position 150 is allowed and means that nothing is left.
    target = std::clamp<int64_t>(target, m_start, int64_t(m_start) + m_length);
    m_position = static_cast<int32_t>(target);
    // Streams answer a successful seek differently (0 from a C stream, the position from one
    // in memory): the window answers its own position, and a failure of the stream below as
    // a failure. Subtracting the start from the inner answer made every successful seek in an
    // archive entry over a C stream look failed.
    return m_inner->Seek(m_position, kSeekBegin) < 0 ? -1 : m_position - m_start;
}

int32_t CInFile::Tell()
{
    return m_position - m_start;
}

int32_t CInFile::GetSize()
{
    return m_length;
}

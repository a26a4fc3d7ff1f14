/*
 * Decodes numbers, strings and raw bytes of a .vulk file through the engine's archive, and turns a
 * count or index that cannot be right into a CVulkException before the caller can use it.
 */
#include "particles/VulkReader.h"

#include "particles/VulkParticles.h"

namespace VulkParticles {

CVulkReader::CVulkReader(Engine::CAbstractFile& stream) : m_stream(stream), m_archive(&stream, false)
{
    m_size = stream.GetSize();
}

int32_t CVulkReader::ReadInt()
{
    return m_archive.ReadInt();
}

float CVulkReader::ReadFloat()
{
    float value = 0.0f;
    m_archive.ReadFloat(value);
    return value;
}

bool CVulkReader::ReadBool()
{
    return m_archive.ReadInt() != 0;
}

uint8_t CVulkReader::ReadByte()
{
    uint8_t value = 0;
    m_archive.ReadByte(value);
    return value;
}

void CVulkReader::ReadBytes(void* buffer, int32_t count)
{
    m_archive.Read(buffer, count);
}

Engine::CString CVulkReader::ReadString()
{
    Engine::CString value;
    m_archive.ReadString(value);
    return value;
}

int32_t CVulkReader::BytesLeft()
{
    const int32_t position = m_stream.Tell();
    // A position outside 0..m_size counts as nothing left, so ReadCount then refuses any nonzero
    // count of sized items.
    return position < 0 || position > m_size ? 0 : m_size - position;
}

int32_t CVulkReader::ReadCount(const char* what, int32_t bytesPerItem)
{
    const int32_t count = ReadInt();
    // The product is taken in 64 bits because 0x40000000 items of 4 bytes would already overflow
    // 32. A bytesPerItem of 0 leaves only the sign check.
    if (count < 0 || (bytesPerItem > 0 && int64_t(count) * bytesPerItem > int64_t(BytesLeft())))
        throw CVulkException("Invalid or corrupted .vulk file: %s count %d does not fit in the file", what, count);
    return count;
}

void CVulkReader::CheckIndex(const char* what, int32_t index, int32_t count)
{
    if (index < 0 || index >= count)
        throw CVulkException("Invalid or corrupted .vulk file: %s index %d outside 0..%d", what, index, count - 1);
}

} // namespace VulkParticles

/*
 * Serializes numbers, flags, strings and chunk headers to a stream in little-endian order,
 * whatever the byte order of the host. The typed methods go through Read and Write, which throw
 * unless the full count was moved, so callers need no status checks. Chunks are written by
 * BeginChunk, the body, then EndChunk, which goes back to fill in the size; m_chunks holds the
 * open ones. This needs a stream that can tell its position and seek.
 */
#include "engine/core/io/Archive.h"

#include <cstring>

#include "engine/core/base/Exception.h"

namespace Engine {

namespace {

void PutLE(uint8_t* bytes, uint64_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Each byte is widened before the shift, because shifting a promoted 32-bit int by 32 or more
// would be undefined. Bytes 2C 01 give 0x012C, which is 300.
uint64_t GetLE(const uint8_t* bytes, int count)
{
    uint64_t value = 0;
    for (int i = 0; i < count; ++i)
        value |= uint64_t(bytes[i]) << (8 * i);
    return value;
}

// Strings up to this length are read without first measuring what the stream has left.
constexpr int32_t kStringCheckThreshold = 65536;

} // namespace

CArchive::CArchive(CAbstractFile* stream, bool storing) : m_stream(stream), m_storing(storing)
{
}

void CArchive::Read(void* buffer, int32_t count)
{
    // A count of 0 succeeds without touching the stream, and a negative one throws because got
    // stays 0. After a short read the stream has already moved past the bytes it delivered.
    const int32_t got = count > 0 ? m_stream->Read(buffer, count) : 0;
    if (got != count)
        throw CException("Archive serialization error: Cannot read %d bytes, %d readed", count, got);
}

void CArchive::Write(const void* buffer, int32_t count)
{
    const int32_t put = count > 0 ? m_stream->Write(buffer, count) : 0;
    if (put != count)
        throw CException("Archive serialization error: Cannot write %d bytes, %d writed", count, put);
}

void CArchive::ReadInt(int32_t& value)
{
    uint8_t bytes[4];
    Read(bytes, 4);
    value = static_cast<int32_t>(static_cast<uint32_t>(GetLE(bytes, 4)));
}

void CArchive::ReadInt(uint32_t& value)
{
    uint8_t bytes[4];
    Read(bytes, 4);
    value = static_cast<uint32_t>(GetLE(bytes, 4));
}

void CArchive::ReadInt(float& value)
{
    uint32_t bits;
    ReadInt(bits);
    // Copying the bits keeps the exact pattern; a cast would convert the integer's numeric value
    // instead.
    std::memcpy(&value, &bits, 4);
}

int32_t CArchive::ReadInt()
{
    int32_t value;
    ReadInt(value);
    return value;
}

void CArchive::WriteInt(int32_t value)
{
    uint8_t bytes[4];
    PutLE(bytes, static_cast<uint32_t>(value), 4);
    Write(bytes, 4);
}

void CArchive::ReadFloat(float& value)
{
    ReadInt(value);
}

void CArchive::WriteFloat(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    WriteInt(static_cast<int32_t>(bits));
}

void CArchive::ReadDouble(double& value)
{
    uint8_t bytes[8];
    Read(bytes, 8);
    const uint64_t bits = GetLE(bytes, 8);
    std::memcpy(&value, &bits, 8);
}

void CArchive::WriteDouble(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    uint8_t bytes[8];
    PutLE(bytes, bits, 8);
    Write(bytes, 8);
}

void CArchive::ReadBool(bool& value)
{
    ReadBool32(value);
}

bool CArchive::ReadBool()
{
    bool value;
    ReadBool32(value);
    return value;
}

void CArchive::WriteBool(bool value)
{
    WriteBool32(value);
}

// Takes four bytes and accepts any nonzero word as true. ReadByteBool takes one byte, so the two
// forms cannot be swapped without shifting everything read after them.
void CArchive::ReadBool32(bool& value)
{
    int32_t word;
    ReadInt(word);
    value = word != 0;
}

void CArchive::WriteBool32(bool value)
{
    WriteInt(value ? 1 : 0);
}

void CArchive::ReadByteBool(bool& value)
{
    uint8_t byte;
    Read(&byte, 1);
    value = byte != 0;
}

void CArchive::WriteByteBool(bool value)
{
    const uint8_t byte = value ? 1 : 0;
    Write(&byte, 1);
}

void CArchive::ReadByte(uint8_t& value)
{
    Read(&value, 1);
}

void CArchive::WriteByte(int value)
{
    // Only the low 8 bits are kept: 300 is stored as 44.
    const uint8_t byte = static_cast<uint8_t>(value);
    Write(&byte, 1);
}

void CArchive::ReadUInt16(uint16_t& value)
{
    uint8_t bytes[2];
    Read(bytes, 2);
    value = static_cast<uint16_t>(GetLE(bytes, 2));
}

void CArchive::WriteUInt16(int value)
{
    uint8_t bytes[2];
    PutLE(bytes, static_cast<uint16_t>(value), 2);
    Write(bytes, 2);
}

void CArchive::ReadString(CString& value)
{
    uint8_t first;
    ReadByte(first);
    int32_t length = first;
    // Lengths 0 to 254 fit in the first byte. 255 announces a 16-bit length, and there 0xFFFE or
    // 0xFFFF announces a 32-bit one, though WriteString emits only 0xFFFF.
    if (first == 255) {
        uint16_t second;
        ReadUInt16(second);
        length = second;
        if (second >= 0xFFFE)
            ReadInt(length);
    }
    if (length == 0) {
        value = CString();
        return;
    }
    // A damaged length is refused before anything is allocated for it. Short lengths need
    // no measuring of the stream: the read itself reports what is missing.
    if (length < 0)
        throw CException("Archive serialization error: Cannot read %d bytes, %d readed", length, 0);
    if (length > kStringCheckThreshold) {
        const int32_t position = m_stream->Tell();
        const int32_t size = m_stream->GetSize();
        // A stream that cannot tell its position counts as having nothing left, so a string over
        // the threshold is refused on it.
        const int64_t left = position >= 0 && size > position ? int64_t(size) - position : 0;
        if (length > left)
            throw CException("Archive serialization error: Cannot read %d bytes, %d readed", length,
                             static_cast<int>(left));
    }

    std::vector<char> bytes(static_cast<size_t>(length));
    // A failed read throws before SetData, leaving value as it was.
    Read(bytes.data(), length);
    value.SetData(length, bytes.data());
}

void CArchive::WriteString(const CString& value)
{
    // Must mirror ReadString. Length 300 is written as FF 2C 01, and 70000 as FF FF FF followed by
    // 70 11 01 00. 65534 already takes the long form, since 0xFFFE is a marker to the reader.
    const int32_t length = value.GetLength();
    if (length < 255) {
        WriteByte(length);
    } else if (length < 0xFFFE) {
        WriteByte(255);
        WriteUInt16(length);
    } else {
        WriteByte(255);
        WriteUInt16(0xFFFF);
        WriteInt(length);
    }
    if (length > 0)
        Write(value.c_str(), length);
}

// The field order matches what BeginChunk writes: id, version, size.
void CArchive::ReadChunkHeader(CChunkHeader& header)
{
    uint8_t bytes[12];
    Read(bytes, 12);
    header.id = static_cast<int32_t>(static_cast<uint32_t>(GetLE(bytes, 4)));
    header.version = static_cast<int32_t>(static_cast<uint32_t>(GetLE(bytes + 4, 4)));
    header.size = static_cast<int32_t>(static_cast<uint32_t>(GetLE(bytes + 8, 4)));
}

void CArchive::BeginChunk(int32_t id, int32_t version, int32_t size)
{
    if (!m_storing)
        throw CException("CArchive::BeginChunk() : FAILED : File must be opened for writing");
    WriteInt(id);
    WriteInt(version);
    WriteInt(size);
    // Tell is taken after the header, so bodyStart is the first byte of the body and the size
    // field lies in the four bytes before it.
    m_chunks.push_back(CChunkRecord{id, version, size, m_stream->Tell()});
}

void CArchive::EndChunk()
{
    if (!m_storing)
        throw CException("CArchive::EndChunk() : FAILED : File must be opened for writing");
    if (m_chunks.empty())
        throw CException("CArchive::EndChunk() : FAILED : No opened chunks were found");
    const int32_t end = m_stream->Tell();
    // The last chunk opened is the first closed, so nested chunks must end in reverse order. An
    // outer size includes the headers and bodies of the chunks inside it.
    const CChunkRecord record = m_chunks.back();
    m_chunks.pop_back();
    // For a header at 100 the body starts at 112; if it ends at 132, the size 20 is written at
    // 108, replacing the one given to BeginChunk. Seeking back to 132 lets later writes follow the
    // body instead of overwriting it.
    m_stream->Seek(record.bodyStart - 4, CAbstractFile::kSeekBegin);
    WriteInt(end - record.bodyStart);
    m_stream->Seek(end, CAbstractFile::kSeekBegin);
}

} // namespace Engine

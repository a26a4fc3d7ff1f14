#pragma once
// The binary serializer. A class serializes itself with one routine for both directions:
// it asks IsStoring and calls the same typed transfers in the same order either way.
//
// Encoding: little-endian, no padding. int32 and float 4 bytes, double 8, byte 1, 16-bit
// value 2, strings as a length prefix (one byte below 255; 255 and a uint16 below 65534;
// 255, 65535 and an int32) followed by the characters without terminator.
//
// Chunks: a 12-byte header {int32 id, int32 version, int32 body size}; BeginChunk writes a
// placeholder size and EndChunk fills it in, so chunks nest freely. Readers call
// ReadChunkHeader, which leaves the stream right after the header and skips nothing.
//
// Bools come in two widths:
//   CArchive::ReadBool / WriteBool          - one byte;
//   Engine::CArchive::ReadBool / WriteBool  - a full int32 (used by the scene-file formats);
//   ReadBool32 / WriteBool32 (both classes) - a full int32, by name.
// Code holding a ::CArchive reaches the 4-byte form as ar.Engine::CArchive::ReadBool(b).
//
// Every transfer that moves fewer bytes than asked throws Engine::CException
// "Archive serialization error: Cannot read %d bytes, %d readed" or
// "Archive serialization error: Cannot write %d bytes, %d writed" (asked, moved). Nothing
// is rolled back: the caller abandons the archive.
#include <cstdint>
#include <vector>

#include "engine/core/io/AbstractFile.h"
#include "engine/core/text/String.h"

namespace Engine {

class CArchive
{
public:
    // A chunk header as read; callers may preset it (id 0, version 0x10000).
    struct CChunkHeader
    {
        int32_t id = 0;
        int32_t version = 0x10000;
        int32_t size = 0;
    };

    // An open chunk while writing.
    struct CChunkRecord
    {
        int32_t id;
        int32_t version;
        int32_t size;
        int32_t bodyStart; // stream position just after the header
    };

    // The stream is not owned and must outlive the archive.
    CArchive(CAbstractFile* stream, bool storing);
    CArchive(CAbstractFile& stream, bool storing) : CArchive(&stream, storing) {}

    bool IsStoring() const { return m_storing; }
    bool IsLoading() const { return !m_storing; }
    CAbstractFile* GetStream() const { return m_stream; }

    // Raw transfers of exactly count bytes.
    void Read(void* buffer, int32_t count);
    void Write(const void* buffer, int32_t count);

    void ReadInt(int32_t& value);
    void ReadInt(uint32_t& value);
    void ReadInt(float& value); // by bit pattern
    int32_t ReadInt();
    void WriteInt(int32_t value);
    void ReadFloat(float& value);
    void WriteFloat(float value); // by bit pattern, as WriteInt

    void ReadDouble(double& value);
    void WriteDouble(double value);

    // The 4-byte bool of this class (see the header comment).
    void ReadBool(bool& value);
    bool ReadBool();
    void WriteBool(bool value);
    void ReadBool32(bool& value);
    void WriteBool32(bool value);

    // The low 8 bits of an int.
    void ReadByte(uint8_t& value);
    void WriteByte(int value);
    // The low 16 bits of an int, read back unsigned.
    void ReadUInt16(uint16_t& value);
    void WriteUInt16(int value);

    void ReadString(CString& value);
    void WriteString(const CString& value);

    // Reads the 12-byte header; `header` changes only when all three values were read.
    void ReadChunkHeader(CChunkHeader& header);
    // Writing only: writes {id, version, size} and opens the chunk; size is a placeholder.
    void BeginChunk(int32_t id, int32_t version, int32_t size = 0);
    // Writing only: closes the innermost chunk, writing its body size into its header.
    void EndChunk();
    int GetOpenChunkCount() const { return static_cast<int>(m_chunks.size()); }

protected:
    void ReadByteBool(bool& value);
    void WriteByteBool(bool value);

private:
    CAbstractFile* m_stream;
    bool m_storing;
    std::vector<CChunkRecord> m_chunks;
};

} // namespace Engine

// The archive most code holds; its bool is one byte.
class CArchive : public Engine::CArchive
{
public:
    using Engine::CArchive::CArchive;

    void ReadBool(bool& value) { ReadByteBool(value); }
    bool ReadBool()
    {
        bool value;
        ReadByteBool(value);
        return value;
    }
    void WriteBool(bool value) { WriteByteBool(value); }
};

#pragma once
// The reader's view of a ".vulk" stream: the engine's archive over it, the file's version, and
// the checks every count and index read from the file goes through before it is used.
#include <cstdint>

#include "engine/core/io/Archive.h"
#include "engine/core/text/String.h"

namespace VulkParticles {

class CVulkReader
{
public:
    // The stream must stay positioned where the archive leaves it; its size is measured once.
    explicit CVulkReader(Engine::CAbstractFile& stream);

    int32_t GetVersion() const { return m_version; }
    void SetVersion(int32_t version) { m_version = version; }

    int32_t ReadInt();
    float ReadFloat();
    // A 32-bit bool: zero is false.
    bool ReadBool();
    uint8_t ReadByte();
    void ReadBytes(void* buffer, int32_t count);
    Engine::CString ReadString();
    void SkipString() { (void)ReadString(); }

    // A count of items that take at least bytesPerItem bytes each in the file: refused with
    // CVulkException when negative or when the bytes left cannot hold that many.
    int32_t ReadCount(const char* what, int32_t bytesPerItem);
    // Refuses an index outside [0, count).
    static void CheckIndex(const char* what, int32_t index, int32_t count);

    int32_t BytesLeft();

private:
    Engine::CAbstractFile& m_stream;
    Engine::CArchive m_archive;
    int32_t m_size = 0;
    int32_t m_version = 0;
};

} // namespace VulkParticles

// The data archive as the game reads it: mounted through the file manager, then every entry
// found by name and by index, read in full, read in pieces and sought around.
#include <cstdint>
#include <vector>

#include "engine/core/base/Exception.h"
#include "engine/core/io/File.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Reads the whole entry twice (in one piece, then in small pieces after seeks) and checks
// that the window holds exactly the entry's bytes.
void ReadEntry(Engine::CFile& file)
{
    const int32_t size = file.GetSize();
    FUZZ_CHECK(size >= 0);
    std::vector<uint8_t> whole(static_cast<size_t>(size) + 1);
    FUZZ_CHECK(file.Read(whole.data(), size + 1) == size);
    FUZZ_CHECK(file.Tell() == size);
    FUZZ_CHECK(file.Read(whole.data(), 1) == 0);

    // Seeks clamp to the entry (Seek's result is the C library's status over the archive
    // file, so the position is asked of Tell).
    file.Seek(-1, Engine::CAbstractFile::kSeekBegin);
    FUZZ_CHECK(file.Tell() == 0);
    file.Seek(0, Engine::CAbstractFile::kSeekEnd);
    FUZZ_CHECK(file.Tell() == size);
    file.Seek(size + 5, Engine::CAbstractFile::kSeekBegin);
    FUZZ_CHECK(file.Tell() == size);
    file.Seek(size / 2, Engine::CAbstractFile::kSeekBegin);
    FUZZ_CHECK(file.Tell() == size / 2);
    uint8_t piece[7];
    int32_t at = size / 2;
    for (int32_t got; (got = file.Read(piece, sizeof piece)) > 0; at += got) {
        for (int32_t i = 0; i < got; ++i)
            FUZZ_CHECK(piece[i] == whole[static_cast<size_t>(at + i)]);
    }
    FUZZ_CHECK(at == size);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Fuzz::CScratchFile scratch("Orvanta.pak");
    Fuzz::QuietLog();
    CFileManager& files = CFileManager::Get();
    files.Clear();
    if (!files.AddPak(scratch.Write(data, size)))
        return 0;

    const CPakFile& pak = files.GetPak(0);
    for (int i = 0; i < pak.GetCount(); ++i) {
        const char* name = pak.GetEntry(i).name;
        Engine::CFile byName;
        Engine::CFile byIndex;
        try {
            // The name finds this entry or an earlier one of the same name.
            if (byName.Open(name)) {
                FUZZ_CHECK(pak.FindFile(name) <= i);
                ReadEntry(byName);
            }
        } catch (const Engine::CException&) {
            // An entry reaching past the end of the archive fails when it is opened.
        }
        try {
            if (pak.OpenFile(i, byIndex)) {
                FUZZ_CHECK(byIndex.GetSize() == pak.GetEntry(i).size);
                ReadEntry(byIndex);
            }
        } catch (const Engine::CException&) {
        }
    }
    files.Clear();
    return 0;
}

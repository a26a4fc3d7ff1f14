#pragma once
// For the fuzz targets whose readers open their file by name through the file manager: the
// input becomes the one file of a data folder mounted for the duration of one input.
#include <cstdint>

#include "engine/core/io/File.h"
#include "fuzz/FuzzSupport.h"

namespace Fuzz {

class CMountedInput
{
public:
    CMountedInput(CScratchFile& scratch, const uint8_t* data, size_t size)
    {
        scratch.Write(data, size);
        CFileManager& files = CFileManager::Get();
        files.Clear();
        files.SetFoldersEnabled(true);
        files.AddFolder(scratch.GetFolder());
    }
    ~CMountedInput() { CFileManager::Get().Clear(); }

    CMountedInput(const CMountedInput&) = delete;
    CMountedInput& operator=(const CMountedInput&) = delete;
};

} // namespace Fuzz

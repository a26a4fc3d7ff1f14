#pragma once
// Writer of the data archive read by CFileManager/CPakFile. Shares the layout and the
// scrambling routines with the reader (engine/core/io/PakFormat.h).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/io/PakFormat.h"

namespace Tools {

class CPakWriter
{
public:
    struct File
    {
        std::string name;
        std::vector<uint8_t> data;
    };

    // Adds a file under `name` ('/' separators; '\\' is written as '/'). Fails with a
    // reason for an empty name, a name longer than 64 characters, or a name already added
    // (names compare without regard to case, as the reader looks them up).
    bool AddFile(const std::string& name, std::vector<uint8_t> data, std::string* error = nullptr);

    const std::vector<File>& GetFiles() const { return m_files; }

    // The archive image: header, index (scrambled with flag bit 0), then the files in the
    // order added (each byte substituted with flag bit 1). Fails (empty result and a reason)
    // when the archive would not fit the format's 32-bit offsets.
    bool Build(int32_t flags, std::vector<uint8_t>& image, std::string* error = nullptr,
               int32_t version = Engine::Pak::kVersion) const;
    // Builds the image and writes it to `path`.
    bool WriteToFile(const std::string& path, int32_t flags, std::string* error = nullptr) const;

private:
    std::vector<File> m_files;
};

// Packs every regular file below `folder` (names relative to it, '/' separators, in byte
// order of the names) into the archive `output`.
bool PackFolder(const std::string& folder, const std::string& output, int32_t flags, std::string& error);

} // namespace Tools

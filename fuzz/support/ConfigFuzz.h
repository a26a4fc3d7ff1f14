#pragma once
// Shared by the targets that read a configuration file: the first byte of an input chooses its
// form. Even, the rest is a whole file, loaded from disk as the application does; odd, the rest
// is a body that the target checksums and scrambles itself, so that the reading behind the
// checksum is reached.
#include <cstdint>
#include <cstdio>
#include <vector>

#include "engine/core/io/ConfigFile.h"
#include "engine/core/io/AbstractFile.h"
#include "fuzz/FuzzSupport.h"

namespace Fuzz {

// Loads the input into `config`; true when it loaded. A refused file is kept aside under a
// ".bad" name (removed again here), and a file this process can read is never reported
// unreadable.
inline bool LoadConfigInput(Engine::CConfigFile& config, CScratchFile& scratch, const uint8_t* data, size_t size)
{
    if (data[0] % 2 == 0) {
        const bool loaded = config.Load(scratch.Write(data + 1, size - 1));
        FUZZ_CHECK(config.GetLoadResult() != Engine::CConfigFile::ELoadResult::Unreadable);
        FUZZ_CHECK((config.GetLoadResult() == Engine::CConfigFile::ELoadResult::Refused) ==
                   !config.GetKeptAsideName().IsEmpty());
        if (!config.GetKeptAsideName().IsEmpty())
            std::remove(config.GetKeptAsideName().c_str());
        return loaded;
    }
    std::vector<uint8_t> image(data + 1, data + size);
    const int32_t bodySize = static_cast<int32_t>(image.size());
    const uint32_t checksum = Engine::CConfigFile::Checksum(image.data(), bodySize);
    Engine::CConfigFile::Scramble(image.data(), bodySize);
    for (int i = 0; i < 4; ++i)
        image.push_back(static_cast<uint8_t>(checksum >> (8 * i)));
    Engine::CMemoryFile stream(image.data(), static_cast<int32_t>(image.size()));
    return config.LoadFromMemory(stream);
}

} // namespace Fuzz

#pragma once
// The road of a sound file through the game, for the sound fuzz targets: the bytes become a
// file in a mounted data folder, are opened by name into a sample sequence with a lead-in
// silence and a tail, prepared, read whole (as an effect is), copied into memory and read
// looping with seeks (as music streams).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/base/Exception.h"
#include "engine/core/io/File.h"
#include "engine/sound/SampleSequence.h"
#include "fuzz/FuzzSupport.h"

namespace SampleFileFuzz {

inline int ReadSoundFile(const uint8_t* data, size_t size, const char* name)
{
    static const Fuzz::CTempFolder mounted("orv-fuzz-sound-XXXXXX");
    static const std::string folder = [] {
        CFileManager::Get().SetFoldersEnabled(true);
        CFileManager::Get().AddFolder(mounted.GetPath().c_str());
        return mounted.GetPath().string();
    }();
    {
        std::FILE* file = std::fopen((folder + "/" + name).c_str(), "wb");
        if (!file)
            std::abort();
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }

    using namespace Engine::Sound;
    try {
        CSampleSequence sequence;
        sequence.Append(std::make_unique<CSampleDecoderDelay>(0.01));
        OpenSampleFile(sequence, name);
        sequence.Append(std::make_unique<CSampleDecoderTail>(0.5));
        if (!sequence.Prepare())
            return 0;
        const std::vector<uint8_t> whole = sequence.ReadAll();
        sequence.Seek(0);
        sequence.CopyFilesToMemory();
        std::vector<uint8_t> chunk(4096);
        int32_t got = 0;
        for (int i = 0; i < 4 && sequence.Read(chunk.data(), 4096, true, got); ++i)
            sequence.Seek(sequence.GetLength() / (i + 2));
        (void)whole;
    } catch (const Engine::CException&) {
        // A file that changes while it is read; the game logs it.
    }
    return 0;
}

} // namespace SampleFileFuzz

#pragma once
// The game of the fuzz targets that read a part of a saved game into the objects of a level:
// the data set's level loaded once per process, and the bytes an object's record writes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/base/Exception.h"
#include "engine/core/io/File.h"
#include "engine/core/io/Archive.h"
#include "fuzz/support/FuzzGame.h"
#include "game/level/HotelLevel.h"

namespace Fuzz {

struct SFuzzLevelGame : SFuzzGame
{
    // overridePattern: the folder of files that override the data set's, as SFuzzGame makes it
    // (null for none).
    SFuzzLevelGame(const char* folderPattern, const char* what, const char* overridePattern = nullptr)
        : SFuzzGame(folderPattern, overridePattern, what)
    {
        try {
            // A set of the level's own: the game's keeper lets go of the level's scene file (so
            // that the targets with a level of their own read theirs), and a level is loaded from
            // the scene file its set holds.
            levelSet = new HotelData::CHotelGameData(application.get());
            levelSet->Load();
            levelSet->LoadLevelResources();
            level = std::make_unique<CHotelLevel>(application->GetPartManager());
            level->Resources().SetResourceSet(levelSet);
            level->Load();
        } catch (const Engine::CException& exception) {
            // The data set's own level must load: say why it did not before stopping.
            std::fprintf(stderr, "%s: the data set's level did not load: %s\n", what,
                         exception.GetMessage().c_str());
            std::abort();
        }
    }
    // The level goes before the game.
    ~SFuzzLevelGame()
    {
        level.reset();
        levelSet.Reset();
    }

    Engine::ref_ptr<HotelData::CHotelGameData> levelSet;
    std::unique_ptr<CHotelLevel> level;
};

// The bytes that write(archive) stores.
template <class F>
std::vector<uint8_t> StoredBytes(F&& write)
{
    Engine::CMemoryFile file;
    ::CArchive archive(&file, true);
    write(archive);
    return std::vector<uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

} // namespace Fuzz

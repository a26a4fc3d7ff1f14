// Fuzz target of the tutorial's part of a saved game: the bytes are read into the tutorial of
// the data set's hotel, loaded once per process with the story maker the program installs, as
// the level reads a saved game into the tutorial its script has just built. The tutorial is put
// back to its built state before each input. A refused record must fail with an
// Engine::CException; a record that loads must leave the current step inside the script (or at
// its end), and the tutorial must run a step on it; storing it, reading that back and storing
// again must give the same bytes.
//
// Seeds: fuzz/corpus/tutorial_record/, written by the tutorial's tests
// (tests/game/quests/TutorialRecordSeedsTest.cpp).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/core/base/Exception.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/support/FuzzGame.h"
#include "fuzz/support/TutorialRecord.h"
#include "game/level/HotelLevel.h"
#include "game/quests/StoryMaker.h"

namespace {

struct STutorialGame : Fuzz::SFuzzGame
{
    STutorialGame() : SFuzzGame("orv-fuzz-tutorial-data-XXXXXX", nullptr, "tutorial record")
    {
        InstallStoryMaker(&story);
        try {
            // A set of the level's own: the game's keeper lets go of the level's scene file, and
            // a level is loaded from the scene file its set holds.
            levelSet = new HotelData::CHotelGameData(application.get());
            levelSet->Load();
            levelSet->LoadLevelResources();
            level = std::make_unique<CHotelLevel>(application->GetPartManager());
            level->Resources().SetResourceSet(levelSet);
            level->Load();
        } catch (const Engine::CException& exception) {
            std::fprintf(stderr, "tutorial record: the data set's level did not load: %s\n",
                         exception.GetMessage().c_str());
            std::abort();
        }
        tutorial = dynamic_cast<CHotelTutorial*>(level->GetTutorial());
        if (!tutorial || tutorial->steps.empty()) {
            std::fprintf(stderr, "tutorial record: the data set's level has no tutorial\n");
            std::abort();
        }
        // As read back: a loaded record always counts as a changed step.
        TutorialRecord::Read(*tutorial, TutorialRecord::Record(*tutorial));
        built = TutorialRecord::Record(*tutorial);
    }
    ~STutorialGame()
    {
        level.reset();
        levelSet.Reset();
        InstallStoryMaker(nullptr);
    }

    CHotelStoryMaker story;
    Engine::ref_ptr<HotelData::CHotelGameData> levelSet;
    std::unique_ptr<CHotelLevel> level;
    CHotelTutorial* tutorial = nullptr;
    TutorialRecord::Bytes built;
};

STutorialGame& Game()
{
    static STutorialGame game;
    return game;
}

} // namespace

// Generating the data set and loading the hotel take longer than an input may.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Game();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    STutorialGame& game = Game();
    CHotelTutorial& tutorial = *game.tutorial;
    TutorialRecord::Read(tutorial, game.built);
    const TutorialRecord::Bytes input(data, data + size);
    try {
        TutorialRecord::Read(tutorial, input);
    } catch (const Engine::CException&) {
        // A damaged record is refused with a message, the steps as they were.
        FUZZ_CHECK(TutorialRecord::Record(tutorial) == game.built);
        return 0;
    }
    FUZZ_CHECK(tutorial.current >= 0 && size_t(tutorial.current) <= tutorial.steps.size());
    const TutorialRecord::Bytes first = TutorialRecord::Record(tutorial);
    TutorialRecord::Read(tutorial, first);
    FUZZ_CHECK(TutorialRecord::Record(tutorial) == first);
    // What loads, goes on: a step runs on the read state.
    tutorial.Update(1.0, 0.1);
    return 0;
}

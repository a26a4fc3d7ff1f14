// levelcorpus: writes the seed corpus of the fuzz target of the level's load (the hotel of the
// data set and small levels made with the level builder), or checks the committed one.
//   levelcorpus <corpus folder>          writes fuzz/corpus/level_load
//   levelcorpus --check <corpus folder>  fails when a seed is missing or differs
#include <exception>

#include "app/startup/StartupRegistration.h"
#include "tools/demogame/Level.h"
#include "tools/demogame/cmd/SeedCorpus.h"

int main(int argc, char** argv)
{
    try {
        return SeedCorpus::Run("levelcorpus", "level_load", argc, argv, [] {
            App::RunStartupRegistration();
            return DemoGame::LevelSeeds();
        });
    } catch (const std::exception& exception) {
        std::fprintf(stderr, "levelcorpus: %s\n", exception.what());
        return 1;
    }
}

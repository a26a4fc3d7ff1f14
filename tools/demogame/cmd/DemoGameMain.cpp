// Writes the demo game's data set:
//   demogame <archive.pak>          the whole set packed into one archive (the build's step);
//   demogame --folder <folder>      the same files in a folder (a data folder for debug mode).
#include <cstdio>
#include <exception>
#include <string>

#include "app/startup/StartupRegistration.h"
#include "tools/demogame/DemoGame.h"

int main(int argc, char** argv)
{
    const bool folder = argc == 3 && std::string(argv[1]) == "--folder";
    if (argc != 2 && !folder) {
        std::fprintf(stderr, "usage: demogame <archive.pak>\n       demogame --folder <folder>\n");
        return 2;
    }
    try {
        App::RunStartupRegistration();
        const std::vector<DemoGame::SFile> files = DemoGame::MakeDataSet();
        std::string error;
        const bool written = folder ? DemoGame::WriteFolder(files, argv[2], error)
                                    : DemoGame::WriteArchive(files, argv[1], error);
        if (!written) {
            std::fprintf(stderr, "demogame: %s\n", error.c_str());
            return 1;
        }
    } catch (const std::exception& exception) {
        std::fprintf(stderr, "demogame: %s\n", exception.what());
        return 1;
    }
    return 0;
}

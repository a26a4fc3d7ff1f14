// placecorpus <folder>: writes the place-file samples (tools/placedata/PlaceSamples.h) into
// the folder, one file per sample, named after it. The folder must exist.
#include <cstdio>
#include <string>

#include "engine/core/base/Exception.h"
#include "engine/startup/StartupRegistration.h"
#include "tools/placedata/PlaceSamples.h"

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: placecorpus <folder>\n");
        return 2;
    }
    try
    {
        Engine::RunStartupRegistration();
        for (const Tools::CPlaceSample& sample : Tools::MakePlaceSamples())
        {
            const std::string path = std::string(argv[1]) + "/" + sample.name;
            std::FILE* file = std::fopen(path.c_str(), "wb");
            if (!file || std::fwrite(sample.bytes.data(), 1, sample.bytes.size(), file) != sample.bytes.size() ||
                std::fclose(file) != 0)
            {
                std::fprintf(stderr, "placecorpus: can't write '%s'\n", path.c_str());
                return 1;
            }
        }
    }
    catch (const Engine::CException& e)
    {
        std::fprintf(stderr, "placecorpus: %s\n", e.what());
        return 1;
    }
    return 0;
}

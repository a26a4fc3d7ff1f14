// placecorpus <folder>: writes the place-file samples (tools/placedata/PlaceSamples.h) into
// the folder, one file per sample, named after it: the seeds of the place-file fuzz target.
// placecorpus --loader <folder>: writes the samples of files loaded through the engine
// (tools/placedata/loader/PlaceLoaderSamples.h) the same way: the seeds of the engine-loader
// fuzz target. The folder must exist.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/base/Exception.h"
#include "app/startup/StartupRegistration.h"
#include "tools/placedata/PlaceSamples.h"
#include "tools/placedata/loader/PlaceLoaderSamples.h"

int main(int argc, char** argv)
{
    const bool loader = argc == 3 && std::strcmp(argv[1], "--loader") == 0;
    if (argc != 2 && !loader)
    {
        std::fprintf(stderr, "usage: placecorpus [--loader] <folder>\n");
        return 2;
    }
    const std::string folder = argv[argc - 1];
    try
    {
        App::RunStartupRegistration();
        for (const Tools::CPlaceSample& sample : loader ? Tools::MakePlaceLoaderSamples() : Tools::MakePlaceSamples())
        {
            const std::string path = folder + "/" + sample.name;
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

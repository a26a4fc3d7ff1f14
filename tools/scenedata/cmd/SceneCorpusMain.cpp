// scenecorpus <target> <folder>: writes the samples of a fuzz target's seed corpus into the
// folder, one file per sample, named after it. The folder must exist. Targets:
//   scene_data  object references of scene data (tools/scenedata/SceneSamples.h);
//   scene_file  "SCEN" chunks of every version (tools/scenedata/SceneFileSamples.h).
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/core/base/Exception.h"
#include "app/startup/StartupRegistration.h"
#include "tools/scenedata/SceneFileSamples.h"
#include "tools/scenedata/SceneSamples.h"

int main(int argc, char** argv)
{
    const bool sceneData = argc == 3 && std::strcmp(argv[1], "scene_data") == 0;
    const bool sceneFile = argc == 3 && std::strcmp(argv[1], "scene_file") == 0;
    if (!sceneData && !sceneFile)
    {
        std::fprintf(stderr, "usage: scenecorpus scene_data|scene_file <folder>\n");
        return 2;
    }
    try
    {
        App::RunStartupRegistration();
        const std::vector<Tools::CSceneSample> samples =
            sceneData ? Tools::MakeSceneSamples() : Tools::MakeSceneFileSamples();
        for (const Tools::CSceneSample& sample : samples)
        {
            const std::string path = std::string(argv[2]) + "/" + sample.name;
            std::FILE* file = std::fopen(path.c_str(), "wb");
            const bool written = file && std::fwrite(sample.bytes.data(), 1, sample.bytes.size(), file) ==
                                             sample.bytes.size();
            if (!file || std::fclose(file) != 0 || !written)
            {
                std::fprintf(stderr, "scenecorpus: can't write '%s'\n", path.c_str());
                return 1;
            }
        }
    }
    catch (const Engine::CException& e)
    {
        std::fprintf(stderr, "scenecorpus: %s\n", e.what());
        return 1;
    }
    return 0;
}

// modifiercorpus <folder>: writes the mesh-modifier records (tools/modifierdata/ModifierSamples.h) into
// the folder, one file per sample, named after it. The folder must exist.
#include <cstdio>
#include <string>

#include "engine/core/base/Exception.h"
#include "app/startup/StartupRegistration.h"
#include "tools/modifierdata/ModifierSamples.h"

// Returns 2 for wrong arguments, 1 for an engine exception or a file that can't be written, and 0
// otherwise. It stops at the first failure, and files written before that stay in the folder.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: modifiercorpus <folder>\n");
        return 2;
    }
    try
    {
        App::RunStartupRegistration();
        for (const Tools::CModifierSample& sample : Tools::MakeModifierSamples())
        {
            const std::string path = std::string(argv[1]) + "/" + sample.name;
            std::FILE* file = std::fopen(path.c_str(), "wb");
            // The tests run left to right: fwrite needs an open file, and fclose is checked too
            // because buffered bytes may only reach the disk there.
            if (!file || std::fwrite(sample.bytes.data(), 1, sample.bytes.size(), file) != sample.bytes.size() ||
                std::fclose(file) != 0)
            {
                std::fprintf(stderr, "modifiercorpus: can't write '%s'\n", path.c_str());
                return 1;
            }
        }
    }
    catch (const Engine::CException& e)
    {
        std::fprintf(stderr, "modifiercorpus: %s\n", e.what());
        return 1;
    }
    return 0;
}

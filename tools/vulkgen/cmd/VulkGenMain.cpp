// Writes ".vulk" particle files made by the project's writer:
//   vulkgen seeds <folder>   the seed corpus of the particle-file fuzz target;
//   vulkgen demo <file>      the demo data set's effects ("Snow", "Sparks", "Smoke").
#include <cstdio>
#include <string>

#include "tools/vulkgen/VulkGen.h"

int main(int argc, char** argv)
{
    const std::string command = argc >= 3 ? argv[1] : "";
    bool ok = false;
    if (command == "seeds")
    {
        ok = true;
        for (const auto& seed : VulkGen::SeedFiles())
            ok &= VulkGen::WriteFile(std::string(argv[2]) + "/" + seed.first, VulkGen::Write(seed.second));
    }
    else if (command == "demo")
        ok = VulkGen::WriteFile(argv[2], VulkGen::Write(VulkGen::DemoEffects()));
    else
    {
        std::fprintf(stderr, "usage: vulkgen seeds <folder> | vulkgen demo <file>\n");
        return 2;
    }
    if (!ok)
        std::fprintf(stderr, "vulkgen: could not write the files\n");
    return ok ? 0 : 1;
}

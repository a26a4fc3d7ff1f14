// Writes ".vulk" particle files made by the project's writer:
//   vulkgen seeds <corpus folder>     the seed corpus of the particle-file fuzz target
//                                     (<corpus folder>/vulk_reader/);
//   vulkgen --check <corpus folder>   fails when a committed seed is missing or differs;
//   vulkgen demo <file>               the demo data set's effects ("Snow", "Sparks", "Smoke").
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/vulkgen/VulkGen.h"

namespace {

bool Check(const std::string& folder)
{
    bool ok = true;
    for (const auto& seed : VulkGen::SeedFiles())
    {
        const std::string path = folder + "/" + seed.first;
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> committed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in.is_open() || committed != VulkGen::Write(seed.second))
        {
            std::fprintf(stderr, "vulkgen: %s is missing or differs from what the writer makes\n", path.c_str());
            ok = false;
        }
    }
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string command = argc >= 3 ? argv[1] : "";
    const std::string corpus = argc >= 3 ? std::string(argv[2]) + "/vulk_reader" : "";
    if (command == "seeds")
    {
        bool ok = true;
        for (const auto& seed : VulkGen::SeedFiles())
            ok &= VulkGen::WriteFile(corpus + "/" + seed.first, VulkGen::Write(seed.second));
        if (!ok)
            std::fprintf(stderr, "vulkgen: could not write the seeds into %s\n", corpus.c_str());
        return ok ? 0 : 1;
    }
    if (command == "--check")
        return Check(corpus) ? 0 : 1;
    if (command == "demo")
    {
        if (VulkGen::WriteFile(argv[2], VulkGen::Write(VulkGen::DemoEffects())))
            return 0;
        std::fprintf(stderr, "vulkgen: could not write %s\n", argv[2]);
        return 1;
    }
    std::fprintf(stderr, "usage: vulkgen seeds <corpus folder> | vulkgen --check <corpus folder> | vulkgen demo <file>\n");
    return 2;
}

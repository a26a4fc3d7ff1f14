#pragma once
// The command line of the seed-corpus writers of the game's fuzz targets:
//   <tool> <corpus folder>          writes the seeds into <corpus folder>/<target>/
//   <tool> --check <corpus folder>  fails when a seed is missing or differs from the writer's
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace SeedCorpus {

using Bytes = std::vector<uint8_t>;
using Seeds = std::vector<std::pair<std::string, Bytes>>;

// Runs the command; the seeds are made only once the command line is known to be right.
template <class TMakeSeeds>
int Run(const char* tool, const char* target, int argc, char** argv, TMakeSeeds makeSeeds)
{
    const bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
    if (!(argc == 2 || check)) {
        std::fprintf(stderr, "usage: %s [--check] <corpus folder>\n", tool);
        return 2;
    }
    const std::filesystem::path folder = std::filesystem::path(argv[check ? 2 : 1]) / target;
    int status = 0;
    if (!check)
        std::filesystem::create_directories(folder);
    for (const auto& [name, bytes] : makeSeeds()) {
        const std::filesystem::path path = folder / name;
        if (check) {
            std::ifstream in(path, std::ios::binary);
            const Bytes stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (!in.good() && stored.empty()) {
                std::fprintf(stderr, "%s: missing seed %s\n", tool, path.c_str());
                status = 1;
            } else if (stored != bytes) {
                std::fprintf(stderr, "%s: seed %s differs from the writer's\n", tool, path.c_str());
                status = 1;
            }
        } else {
            std::ofstream out(path, std::ios::binary);
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            if (!out) {
                std::fprintf(stderr, "%s: cannot write %s\n", tool, path.c_str());
                status = 1;
            }
        }
    }
    return status;
}

} // namespace SeedCorpus

// pak: packs a folder into a data archive.
//   pak [-i|--scramble-index] [-c|--substitute-contents] <folder> <archive>
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/pak/PakWriter.h"

namespace {

// Prints to stderr for -h as well as for errors; only the exit code tells them apart.
void Usage()
{
    std::fprintf(stderr,
                 "usage: pak [-i|--scramble-index] [-c|--substitute-contents] <folder> <archive>\n"
                 "  -i  store the index scrambled (flag bit 0)\n"
                 "  -c  store the file contents substituted (flag bit 1)\n");
}

} // namespace

int main(int argc, char** argv)
{
    int32_t flags = 0;
    std::string positional[2];
    int count = 0;
    // Options and paths may come in any order, and repeating an option changes nothing. Arguments
    // are handled as they come, so -h returns 0 without looking at what follows, while an unknown
    // option before it returns 2. A lone "-" is taken as a path.
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (!std::strcmp(arg, "-i") || !std::strcmp(arg, "--scramble-index")) {
            flags |= Engine::Pak::kFlagIndexScrambled;
        } else if (!std::strcmp(arg, "-c") || !std::strcmp(arg, "--substitute-contents")) {
            flags |= Engine::Pak::kFlagContentsSubstituted;
        } else if (!std::strcmp(arg, "-h") || !std::strcmp(arg, "--help")) {
            Usage();
            return 0;
        } else if (arg[0] == '-' && arg[1] != 0) {
            std::fprintf(stderr, "pak: unknown option %s\n", arg);
            Usage();
            return 2;
        } else if (count < 2) {
            positional[count++] = arg;
        } else {
            Usage();
            return 2;
        }
    }
    // Only too few paths get this far, as a third one has already returned above.
    if (count != 2) {
        Usage();
        return 2;
    }
    std::string error;
    // Exit code 1 means that packing failed, 2 that the command line was wrong.
    if (!Tools::PackFolder(positional[0], positional[1], flags, error)) {
        std::fprintf(stderr, "pak: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

#pragma once
// For the benchmarks that run the program's application: its log and configuration go to a
// temporary folder of their own (the user data and configuration folders point there), which
// becomes the current directory, with a "Settings.xml" of the demo's 1024 x 768 window.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace Bench {

// The folder made from the mkdtemp pattern; empty when it could not be made.
inline std::filesystem::path PrepareAppFolder(const char* pattern)
{
    std::string path = pattern;
    if (mkdtemp(path.data()) == nullptr)
        return {};
    const std::filesystem::path root = path;
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    std::filesystem::current_path(root);
    std::ofstream("Settings.xml") << "<settings><graphics fullscreen=\"Off\" window_width=\"1024\" "
                                     "window_height=\"768\"/></settings>\n";
    return root;
}

} // namespace Bench

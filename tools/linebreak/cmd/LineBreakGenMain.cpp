// linebreakgen: writes the engine's line-break class table from the Unicode class file.
//   linebreakgen [<LineBreak.txt>] <output.cpp>
// The class file defaults to Debian's (package unicode-data). The table is generated once and
// checked in; the engine's tests compare it with the installed file.
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/linebreak/LineBreakData.h"

int main(int argc, char** argv)
{
    std::string input = "/usr/share/unicode/LineBreak.txt";
    std::string output;
    if (argc == 2)
        output = argv[1];
    else if (argc == 3)
    {
        input = argv[1];
        output = argv[2];
    }
    else
    {
        std::fprintf(stderr, "usage: linebreakgen [<LineBreak.txt>] <output.cpp>\n");
        return 2;
    }
    Tools::SLineBreakData data;
    std::string error;
    if (!Tools::ReadLineBreakFile(input, data, &error))
    {
        std::fprintf(stderr, "linebreakgen: %s\n", error.c_str());
        return 1;
    }
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out << Tools::WriteLineBreakTableSource(data);
    out.close();
    if (!out)
    {
        std::fprintf(stderr, "linebreakgen: cannot write %s\n", output.c_str());
        return 1;
    }
    std::printf("linebreakgen: %s (Unicode %s) -> %s\n", input.c_str(), data.version.c_str(), output.c_str());
    return 0;
}

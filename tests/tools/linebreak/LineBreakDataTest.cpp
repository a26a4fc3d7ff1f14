// The class-file reader, and the engine's checked-in table against the installed class file:
// a table generated from another file (a newer Unicode version) fails here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/render2d/LineBreak.h"
#include "tools/linebreak/LineBreakData.h"

using Tools::SLineBreakData;

namespace {

// The table comparison needs this file on the machine. Nothing skips the test when it is absent:
// the read assertion fails and names the package.
const char* const kClassFile = "/usr/share/unicode/LineBreak.txt";

// Binary mode keeps line ends as stored, so the later comparison is byte for byte. A file that
// can't be opened gives an empty string, which then shows up as a difference in the text and not
// as an open error.
std::string ReadText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

TEST(LineBreakData, CheckedInTableMatchesTheClassFile)
{
    SLineBreakData data;
    std::string error;
    ASSERT_TRUE(Tools::ReadLineBreakFile(kClassFile, data, &error))
        << error << " (scripts/setup.sh installs the unicode-data package)";
    // Checked before the classes, and fatally: with another Unicode version the loop below would
    // report single units and hide the common cause.
    ASSERT_EQ(data.version, Engine::Graphics::kLineBreakUnicodeVersion)
        << "the class file is of another Unicode version: run linebreakgen (tools/linebreak) again";

    int32_t mismatches = 0;
    // The counter is wider than the unit on purpose; a char16_t would wrap from FFFF to 0 and
    // never reach the limit.
    for (uint32_t unit = 0; unit < 0x10000; ++unit)
    {
        // Both sides become std::string, so the classes are compared by the text of their names,
        // and the two numberings need not agree.
        const std::string fromFile = Tools::kLineBreakClassNames[data.classes[unit]];
        const std::string inTable = GetLineBreakClassName(Engine::Graphics::GetLineBreakClass(char16_t(unit)));
        // The increment runs only for units that differ. All of them are counted, but just the
        // first five are printed.
        if (fromFile != inTable && ++mismatches <= 5)
            ADD_FAILURE() << "U+" << std::hex << unit << ": " << inTable << " in the table, " << fromFile
                          << " in the file";
    }
    EXPECT_EQ(mismatches, 0);

    // The generator writes exactly the checked-in source.
    const char* root = std::getenv("ORV_SOURCE_DIR");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Tools::WriteLineBreakTableSource(data),
              ReadText(std::string(root) + "/engine/render2d/LineBreakTable.cpp"));
}

TEST(LineBreakData, ReaderOfTheClassFile)
{
    SLineBreakData data;
    std::string error;
    // The version comes from the first line. The range 0041..0043 includes both ends, so 0x43 is
    // AL while 0x44, which no line lists, takes the default ID. The last two lines show that code
    // points above FFFF must be accepted.
    const std::string good = "# LineBreak-9.9.9.txt\n"
                             "# @missing: 0000..FFFF; ID\n"
                             "0041..0043;AL     # Lu [3] LATIN CAPITAL LETTER A..C\n"
                             "\n"
                             "0020;SP\n"
                             "1F600;ID\n"
                             "20000..2FFFD;ID\n";
    ASSERT_TRUE(Tools::ParseLineBreakText(good, data, &error)) << error;
    EXPECT_EQ(data.version, "9.9.9");
    EXPECT_STREQ(Tools::kLineBreakClassNames[data.classes[0x41]], "AL");
    EXPECT_STREQ(Tools::kLineBreakClassNames[data.classes[0x43]], "AL");
    EXPECT_STREQ(Tools::kLineBreakClassNames[data.classes[0x44]], "ID") << "the @missing default";
    EXPECT_STREQ(Tools::kLineBreakClassNames[data.classes[0x20]], "SP");

    struct SBad
    {
        const char* text;
        const char* reason;
    };
    // The first four fail on their second line: an unknown class, a range that runs backwards, a
    // value past 10FFFF, and a code that is not hexadecimal.
    const SBad bad[] = {
        {"# LineBreak-1.txt\n0041;QQ\n", "line 2"},
        {"# LineBreak-1.txt\n0043..0041;AL\n", "line 2"},
        {"# LineBreak-1.txt\n110000;AL\n", "line 2"},
        {"# LineBreak-1.txt\nXYZ;AL\n", "line 2"},
        {"0041;AL\n", "no version"},
        {"# LineBreak-1.txt\n# @missing: 0000..FFFF\n", "@missing"},
    };
    for (const SBad& b : bad)
    {
        // Cleared each time, so that the search below can't find its text in the message of the
        // case before.
        error.clear();
        EXPECT_FALSE(Tools::ParseLineBreakText(b.text, data, &error)) << b.text;
        EXPECT_NE(error.find(b.reason), std::string::npos) << error;
    }
    EXPECT_FALSE(Tools::ReadLineBreakFile("/nonexistent/LineBreak.txt", data, &error));
}

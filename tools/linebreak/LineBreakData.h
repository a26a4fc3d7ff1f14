#pragma once
// The line-break classes of every UTF-16 code unit, read from the Unicode Character
// Database's class file (LineBreak.txt, Debian's unicode-data package), and the writer of the
// compact table that the engine's line breaking compiles in (engine/render2d/LineBreakTable.cpp).
// The class numbering is the engine's (engine/render2d/LineBreak.h); the written table checks
// it name by name with static assertions, so the two cannot drift apart silently.
#include <array>
#include <cstdint>
#include <string>

namespace Tools {

// The class names in the engine's numbering: the 27 classes of the pair table first, then
// the classes that the algorithm handles or resolves before the table.
constexpr int32_t kLineBreakClassCount = 43;
extern const char* const kLineBreakClassNames[kLineBreakClassCount];

// The class number of a name ("AL"), -1 for an unknown name.
int32_t FindLineBreakClass(const std::string& name);

struct SLineBreakData
{
    // "15.0.0", from the file's first line ("# LineBreak-15.0.0.txt").
    std::string version;
    // The class of each code unit; code points beyond U+FFFF are not kept.
    std::array<uint8_t, 0x10000> classes{};
};

// Reads the class file. Code units not listed get the default of the file's "@missing" lines
// (XX for all). False, with a reason, when the file cannot be read, names no version, or has
// a line that does not parse (a bad range or an unknown class).
bool ReadLineBreakFile(const std::string& path, SLineBreakData& out, std::string* error);
// The same over the file's text.
bool ParseLineBreakText(const std::string& text, SLineBreakData& out, std::string* error);

// The C++ source of the engine's compact table: a two-stage lookup (blocks of 128 code units,
// equal blocks stored once) with the Unicode version written in it.
std::string WriteLineBreakTableSource(const SLineBreakData& data);

} // namespace Tools

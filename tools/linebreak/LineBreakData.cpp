#include "tools/linebreak/LineBreakData.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace Tools {

const char* const kLineBreakClassNames[kLineBreakClassCount] = {
    // The pair table's classes.
    "OP", "CL", "CP", "QU", "GL", "NS", "EX", "SY", "IS", "PR", "PO", "NU", "AL", "ID", "IN", "HY", "BA", "BB",
    "B2", "ZW", "CM", "WJ", "H2", "H3", "JL", "JV", "JT",
    // Handled outside the table.
    "BK", "CR", "LF", "NL", "SP",
    // Resolved to a table class first.
    "AI", "SG", "XX", "SA", "CJ", "HL", "RI", "EB", "EM", "ZWJ", "CB"};

namespace {

constexpr int32_t kBlockSize = 128;
constexpr int32_t kBlockCount = 0x10000 / kBlockSize;

std::string Trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

bool ParseCodePoint(const std::string& text, uint32_t& out)
{
    if (text.empty() || text.size() > 6)
        return false;
    uint32_t value = 0;
    for (char c : text)
    {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return false;
        value = value * 16 + uint32_t(digit);
    }
    if (value > 0x10FFFF)
        return false;
    out = value;
    return true;
}

// "0041..005A;AL" (or a single code point): the range and the class number.
bool ParseEntry(const std::string& entry, uint32_t& first, uint32_t& last, int32_t& cls)
{
    const size_t semicolon = entry.find(';');
    if (semicolon == std::string::npos)
        return false;
    const std::string range = Trim(entry.substr(0, semicolon));
    cls = FindLineBreakClass(Trim(entry.substr(semicolon + 1)));
    if (cls < 0)
        return false;
    const size_t dots = range.find("..");
    if (dots == std::string::npos)
    {
        if (!ParseCodePoint(range, first))
            return false;
        last = first;
        return true;
    }
    return ParseCodePoint(range.substr(0, dots), first) && ParseCodePoint(range.substr(dots + 2), last) &&
           first <= last;
}

void Assign(SLineBreakData& out, uint32_t first, uint32_t last, int32_t cls)
{
    for (uint32_t c = first; c <= last && c < 0x10000; ++c)
        out.classes[c] = uint8_t(cls);
}

bool Fail(std::string* error, const std::string& reason)
{
    if (error)
        *error = reason;
    return false;
}

} // namespace

int32_t FindLineBreakClass(const std::string& name)
{
    for (int32_t i = 0; i < kLineBreakClassCount; ++i)
        if (name == kLineBreakClassNames[i])
            return i;
    return -1;
}

bool ParseLineBreakText(const std::string& text, SLineBreakData& out, std::string* error)
{
    out = SLineBreakData{};
    // Unlisted code units are XX unless an "@missing" line says otherwise.
    out.classes.fill(uint8_t(FindLineBreakClass("XX")));
    std::istringstream lines(text);
    std::string line;
    int32_t number = 0;
    static const std::string kMissing = "# @missing:";
    static const std::string kHeader = "# LineBreak-";
    while (std::getline(lines, line))
    {
        ++number;
        uint32_t first = 0;
        uint32_t last = 0;
        int32_t cls = -1;
        if (line.compare(0, kHeader.size(), kHeader) == 0 && out.version.empty())
        {
            const size_t end = line.find(".txt", kHeader.size());
            if (end != std::string::npos)
                out.version = line.substr(kHeader.size(), end - kHeader.size());
            continue;
        }
        if (line.compare(0, kMissing.size(), kMissing) == 0)
        {
            if (!ParseEntry(line.substr(kMissing.size()), first, last, cls))
                return Fail(error, "line " + std::to_string(number) + ": bad @missing line");
            Assign(out, first, last, cls);
            continue;
        }
        const std::string entry = Trim(line.substr(0, line.find('#')));
        if (entry.empty())
            continue;
        if (!ParseEntry(entry, first, last, cls))
            return Fail(error, "line " + std::to_string(number) + ": cannot parse \"" + entry + "\"");
        Assign(out, first, last, cls);
    }
    if (out.version.empty())
        return Fail(error, "no version line (\"# LineBreak-<version>.txt\")");
    return true;
}

bool ReadLineBreakFile(const std::string& path, SLineBreakData& out, std::string* error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return Fail(error, "cannot open " + path);
    std::ostringstream text;
    text << file.rdbuf();
    if (!ParseLineBreakText(text.str(), out, error))
    {
        if (error)
            *error = path + ": " + *error;
        return false;
    }
    return true;
}

std::string WriteLineBreakTableSource(const SLineBreakData& data)
{
    // Stage one: the block of each 128 code units; stage two: the distinct blocks.
    // Blocks are of one fixed size, so they are arrays: the optimiser then knows every
    // comparison's length (with vectors it warned of comparisons beyond any object's size).
    using Block = std::array<uint8_t, kBlockSize>;
    std::vector<Block> blocks;
    std::map<Block, int32_t> known;
    std::vector<int32_t> index(kBlockCount);
    for (int32_t b = 0; b < kBlockCount; ++b)
    {
        Block block;
        std::copy_n(data.classes.begin() + b * kBlockSize, kBlockSize, block.begin());
        auto found = known.find(block);
        if (found == known.end())
        {
            found = known.emplace(block, int32_t(blocks.size())).first;
            blocks.push_back(block);
        }
        index[size_t(b)] = found->second;
    }

    std::ostringstream s;
    s << "// Generated by tools/linebreak (linebreakgen) from LineBreak-" << data.version
      << ".txt of the Unicode Character\n"
         "// Database; do not edit. The line-break class of every UTF-16 code unit, in two stages: the\n"
         "// block of each "
      << kBlockSize << " code units, then the distinct blocks.\n"
         "#include \"engine/render2d/LineBreak.h\"\n\n"
         "namespace Engine::Graphics {\n\n"
         "const char kLineBreakUnicodeVersion[] = \""
      << data.version << "\";\n\n";
    for (int32_t i = 0; i < kLineBreakClassCount; ++i)
        s << "static_assert(LB_" << kLineBreakClassNames[i] << " == " << i << ");\n";
    s << "\nnamespace {\n\n";
    // Block numbers fit a byte while there are at most 256 distinct blocks.
    const char* const indexType = blocks.size() <= 256 ? "uint8_t" : "uint16_t";
    s << "constexpr " << indexType << " kBlockOfUnit[" << kBlockCount << "] = {";
    for (int32_t b = 0; b < kBlockCount; ++b)
        s << (b % 16 == 0 ? "\n    " : " ") << index[size_t(b)] << ",";
    s << "\n};\n\n";
    s << "constexpr uint8_t kBlocks[" << blocks.size() << "][" << kBlockSize << "] = {\n";
    for (const Block& block : blocks)
    {
        s << "    {";
        for (int32_t i = 0; i < kBlockSize; ++i)
            s << (i % 32 == 0 ? "\n        " : "") << int(block[size_t(i)]) << ",";
        s << "\n    },\n";
    }
    s << "};\n\n} // namespace\n\n";
    s << "ELineBreakClass GetLineBreakClass(char16_t unit)\n{\n"
         "    return ELineBreakClass(kBlocks[kBlockOfUnit[unit / "
      << kBlockSize << "]][unit % " << kBlockSize
      << "]);\n}\n\n"
         "} // namespace Engine::Graphics\n";
    return s.str();
}

} // namespace Tools

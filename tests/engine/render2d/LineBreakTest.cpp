// Line breaking: the class table, break codes of chosen texts, mandatory breaks, and the
// standard's conformance file (LineBreakTest.txt of Debian's unicode-data package) with the
// failures that the tailoring explains.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render2d/LineBreak.h"

using namespace Engine::Graphics;

namespace {

// The codes as digits, one per code unit ("33231" for "ab cd").
std::string Codes(const std::u16string& text)
{
    // 9 is not a break code, so a unit that ComputeLineBreaks() skips shows up as a 9 in the
    // string.
    std::vector<uint8_t> codes(text.size(), 9);
    ComputeLineBreaks(text.data(), int32_t(text.size()), codes.data());
    std::string out;
    for (uint8_t c : codes)
        out += char('0' + c);
    return out;
}

} // namespace

TEST(LineBreak, ClassTable)
{
    EXPECT_STREQ(kLineBreakUnicodeVersion, "15.0.0");
    struct SCase
    {
        char16_t unit;
        ELineBreakClass cls;
    };
    // Classes are looked up per UTF-16 code unit, so each half of a surrogate pair has the class
    // LB_SG, whatever character the pair forms.
    const SCase cases[] = {
        {u'A', LB_AL},    {u' ', LB_SP},     {u'\n', LB_LF},    {u'\r', LB_CR},     {u'\t', LB_BA},
        {u'(', LB_OP},    {u')', LB_CP},     {u'}', LB_CL},     {u'-', LB_HY},      {u'0', LB_NU},
        {u'%', LB_PO},    {u'$', LB_PR},     {u',', LB_IS},     {u'/', LB_SY},      {u'"', LB_QU},
        {0x00A0, LB_GL},  {0x0301, LB_CM},   {0x200B, LB_ZW},   {0x2060, LB_WJ},    {0x2014, LB_B2},
        {0x4E00, LB_ID},  {0x3041, LB_CJ},   {0x05D0, LB_HL},   {0x0E01, LB_SA},    {0xAC00, LB_H2},
        {0xAC01, LB_H3},  {0x1100, LB_JL},   {0x1160, LB_JV},   {0x11A8, LB_JT},    {0x200D, LB_ZWJ},
        {0xFFFC, LB_CB},  {0xD83D, LB_SG},   {0xDE00, LB_SG},   {0x2028, LB_BK},    {0x0085, LB_NL},
        {0xE000, LB_XX},  {0x00A7, LB_AI},   {0x20C1, LB_PR}, // an unassigned currency sign
    };
    // Names are compared instead of enum values so that a failure prints readable classes. The
    // std::string on one side makes this a comparison of text, not of pointers.
    for (const SCase& c : cases)
        EXPECT_EQ(GetLineBreakClassName(GetLineBreakClass(c.unit)), std::string(GetLineBreakClassName(c.cls)))
            << "U+" << std::hex << int(c.unit);
    // Some classes are folded into others before pairs are looked at; the conformance test below
    // accounts for failures that follow from HL, ZWJ and CB. A class such as SP resolves to
    // itself.
    EXPECT_EQ(ResolveLineBreakClass(LB_HL), LB_AL);
    EXPECT_EQ(ResolveLineBreakClass(LB_CJ), LB_NS);
    EXPECT_EQ(ResolveLineBreakClass(LB_ZWJ), LB_CM);
    EXPECT_EQ(ResolveLineBreakClass(LB_CB), LB_ID);
    EXPECT_EQ(ResolveLineBreakClass(LB_SP), LB_SP);
}

TEST(LineBreak, CodesOfTexts)
{
    // 1 last character, 2 break allowed after, 3 no break after.
    struct SCase
    {
        std::u16string text;
        const char* codes;
        const char* what;
    };
    // Each digit belongs to the unit before the possible break: in "ab cd" the space carries the 2
    // and the final d the 1. Mandatory breaks carry 2 as well, so the codes alone cannot tell them
    // from optional ones.
    const SCase cases[] = {
        {u"ab cd", "33231", "a break after the space"},
        {u"ab  cd", "333231", "after the last of several spaces only"},
        {u"  ab", "3231", "leading spaces: a break after them"},
        {u"a\nb", "321", "a line feed ends the line"},
        {u"a\r\nb", "3321", "no break between CR and LF"},
        {u"a\rb", "321", "a lone CR ends the line"},
        {u"a\u2028b", "321", "a line separator ends the line"},
        {u"a\n\nb", "3221", "an empty line"},
        {u"re-enter", "33233331", "after a hyphen"},
        {u"(ab) cd", "3333231", "no break inside brackets"},
        {u"a\u00A0b", "331", "no-break space"},
        {u"100% $5", "3333231", "numbers with their signs"},
        {u"\u4E00\u4E01\u3002", "231", "ideographs break between them, not before the full stop"},
        {u"a\u0301b", "331", "a combining mark stays with its base"},
        {u"a \u0301b", "3231", "a combining mark after a space is a letter"},
        {u"word\u200Bnext", "333323331", "after a zero width space"},
        {u"a\u2060b", "331", "word joiner"},
        {u"a\U0001F600b", "3331", "a character beyond U+FFFF is one letter per code unit"},
        {u"x", "1", "one character"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Codes(c.text), c.codes) << c.what;

    // A length of zero or a null text must return before anything is written, so both marks have
    // to survive.
    uint8_t untouched[2] = {9, 9};
    ComputeLineBreaks(u"ab", 0, untouched);
    ComputeLineBreaks(nullptr, 2, untouched);
    EXPECT_EQ(untouched[0], 9);
    EXPECT_EQ(untouched[1], 9);
}

TEST(LineBreak, MandatoryBreaks)
{
    // The units are a, CR, LF, b, CR, c, FF, d, LF. The CR at index 1 is not a break because an LF
    // follows it; the breaks fall at 2, 4, 6 and 8, the last one at the very end of the text.
    const std::u16string text = u"a\r\nb\rc\u000Cd\n";
    const int32_t n = int32_t(text.size());
    std::string mandatory;
    for (int32_t i = 0; i < n; ++i)
        mandatory += IsMandatoryLineBreak(text.data(), n, i) ? 'M' : '.';
    EXPECT_EQ(mandatory, "..M.M.M.M");
    // Indices just outside the text and a null text answer false, so callers may ask without
    // checking the range first.
    EXPECT_FALSE(IsMandatoryLineBreak(text.data(), n, -1));
    EXPECT_FALSE(IsMandatoryLineBreak(text.data(), n, n));
    EXPECT_FALSE(IsMandatoryLineBreak(nullptr, n, 0));
}

// The standard's conformance cases. Each case that fails must fall into a group that the
// tailoring explains (see LineBreak.h); the counts are printed.
TEST(LineBreak, ConformanceFile)
{
    const char* path = "/usr/share/unicode/auxiliary/LineBreakTest.txt";
    std::ifstream file(path);
    ASSERT_TRUE(file) << path << " is missing: scripts/setup.sh installs the unicode-data package";

    std::string line;
    ASSERT_TRUE(std::getline(file, line));
    // rfind() with position 0 can match only at the start of the line, which makes it a prefix
    // test. Another version may class characters differently, and its failures would say nothing
    // about the algorithm.
    ASSERT_EQ(line.rfind(std::string("# LineBreakTest-") + kLineBreakUnicodeVersion + ".txt", 0), 0u)
        << "the conformance file is of another Unicode version than the class table: " << line;

    int32_t passed = 0;
    std::map<std::string, int32_t> explained;
    std::vector<std::string> unexplained;
    while (std::getline(file, line))
    {
        const size_t hash = line.find('#');
        std::istringstream data(line.substr(0, hash));
        const std::string comment = hash == std::string::npos ? std::string() : line.substr(hash);
        // Skips lines that are blank or hold only a comment. With no '#' at all, substr() has
        // already taken the whole line as data.
        if (data.str().find_first_not_of(" \t") == std::string::npos)
            continue;

        // Code points, and whether a break is expected after each but the last.
        std::vector<uint32_t> points;
        std::vector<bool> expected;
        std::string token;
        while (data >> token)
        {
            if (token == "\xC3\x97" || token == "\xC3\xB7") // × and ÷
            {
                // The mark before the first code point is dropped, so expected[k] is the mark that
                // follows points[k]. The mark after the last point is stored too, but the
                // comparison below stops before it.
                if (!points.empty())
                    expected.push_back(token == "\xC3\xB7");
            }
            else
                points.push_back(uint32_t(std::stoul(token, nullptr, 16)));
        }
        // The rule and the class label the comment gives for each position: "× [9.0] NAME (CM1_CM)".
        std::vector<std::string> rules;
        std::vector<std::string> labels;
        // The mark at the start of the text has a rule as well, so rules is one longer than
        // points, and rules[k + 1] belongs to the position between points k and k + 1.
        for (size_t p = comment.find('['); p != std::string::npos; p = comment.find('[', p + 1))
            rules.push_back(comment.substr(p + 1, comment.find(']', p) - p - 1));
        for (size_t p = comment.find(" ("); p != std::string::npos; p = comment.find(" (", p + 1))
        {
            const size_t end = comment.find(") ", p);
            labels.push_back(comment.substr(p + 2, end - p - 2));
            p = end;
        }
        // These two checks guard the indexing by k + 1 below: a comment that was split wrongly
        // stops the test here instead of giving a false explanation.
        ASSERT_EQ(rules.size(), points.size() + 1) << line;
        ASSERT_EQ(labels.size(), points.size()) << line;

        std::u16string text;
        // For each code point, the index of its last code unit, where the code for the break after
        // it stands. For a, U+1F600, b this gives 0, 2, 3.
        std::vector<int32_t> lastUnit;
        bool beyondBmp = false;
        for (uint32_t c : points)
        {
            if (c > 0xFFFF)
            {
                beyondBmp = true;
                // The usual surrogate split: U+1F600 less 0x10000 is 0xF600, whose upper bits give
                // 0x3D and lower ten bits 0x200, hence D83D DE00.
                text += char16_t(0xD800 + ((c - 0x10000) >> 10));
                text += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
            }
            else
                text += char16_t(c);
            lastUnit.push_back(int32_t(text.size()) - 1);
        }
        std::vector<uint8_t> codes(text.size(), 0);
        ComputeLineBreaks(text.data(), int32_t(text.size()), codes.data());

        std::string group;
        bool ok = true;
        // The position after the last point is left out: its unit has the code for the last
        // character, not for an allowed break.
        for (size_t k = 0; k + 1 < points.size(); ++k)
        {
            const bool allowed = codes[size_t(lastUnit[k])] == LINEBREAK_ALLOWED;
            if (allowed == expected[k])
                continue;
            ok = false;
            const std::string& rule = rules[k + 1];
            const std::string& after = labels[k + 1];
            // Tested first, so in a line with such a character any disagreement lands in this
            // group, whatever rule the comment names.
            if (beyondBmp)
                group = "characters beyond U+FFFF (classes per UTF-16 code unit)";
            else if (rule == "8.1")
                group = "ZWJ resolved to CM (LB8a)";
            else if (rule == "20.01" || rule == "20.02")
                group = "CB resolved to ID (LB20)";
            else if (rule == "21.1" || rule == "21.2")
                group = "HL resolved to AL (LB21a, LB21b)";
            else if (rule == "999.0" && after == "OP")
                group = "East Asian wide opening brackets kept by LB30 (27-class pair table)";
            else if (rule == "999.0" && (after == "PO" || after == "PR" || after == "OP_OP30" || after == "NU"))
                group = "numbers by the pair form of LB25, not its regular expression";
            else
                group.clear();
            // A single position without an explanation makes the whole case unexplained, so the
            // loop stops before a later one can set a group again. If every disagreement is
            // explained, the case counts once, under the group of the last.
            if (group.empty())
                break;
        }
        if (ok)
            ++passed;
        else if (group.empty())
            unexplained.push_back(line);
        else
            ++explained[group];
    }
    std::printf("LineBreakTest-%s: %d cases pass\n", kLineBreakUnicodeVersion, passed);
    for (const auto& [group, count] : explained)
        std::printf("  %d fail: %s\n", count, group.c_str());
    // A lower bound, so that a file that yields few or no cases cannot pass merely because nothing
    // in it failed.
    EXPECT_GT(passed, 7000);
    // The message is built only when the expectation fails, so unexplained[0] is not read while
    // the vector is empty.
    EXPECT_TRUE(unexplained.empty()) << unexplained.size() << " unexplained failures, the first: " << unexplained[0];
}

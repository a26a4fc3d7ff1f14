/*
 * Checks the conversions between 16-bit text and UTF-8, then the helpers that skip spaces and read
 * integers. The conversions run over tables of bytes and units, and results are compared by their
 * stored length, so a wrong length or a stray zero shows up. SkipSpaces, ParseInt and
 * ParseIntChecked work on a position owned by the caller: they move it past what they accept and
 * leave it alone otherwise, which is what lets calls be chained over one text. ParseInt wraps
 * large numbers, while the checked readers report them.
 */
#include "engine/core/text/TextScan.h"
#include "engine/core/text/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Engine::CString;
using Engine::CWideString;

namespace {

// Copies by stored length and not up to the first zero, so a string whose length disagrees with
// its text fails the comparison.
std::u16string Units(const CWideString& s)
{
    return std::u16string(s.c_str(), size_t(s.GetLength()));
}

std::string Bytes(const CString& s)
{
    return std::string(s.c_str(), size_t(s.GetLength()));
}

// Goes through SetData with a byte count because the constructor from a plain pointer has no way
// to know of text behind an embedded zero.
CString FromBytes(const std::string& bytes)
{
    CString s;
    s.SetData(int(bytes.size()), bytes.data());
    return s;
}

} // namespace

TEST(Utf8, WideToUtf8EncodesEachUnitAlone)
{
    // One byte for 0x41, two for 0xE9 and three for 0x20AC make the length 6.
    const char16_t units[] = {0x41, 0xE9, 0x20AC, 0};
    const CString encoded = Engine::WideToUTF8(CWideString(units));
    EXPECT_EQ(encoded.GetLength(), 6);
    EXPECT_EQ(Bytes(encoded), "\x41\xC3\xA9\xE2\x82\xAC");

    // A surrogate pair is encoded as two three-byte sequences.
    const char16_t pair[] = {0xD83D, 0xDE00, 0};
    // 0xD83D splits into the bits 1101, 100000 and 111101, which give ED A0 BD. The halves of the
    // pair are never joined into one four-byte sequence.
    EXPECT_EQ(Bytes(Engine::WideToUTF8(CWideString(pair))), "\xED\xA0\xBD\xED\xB8\x80");
    // The last unit of one byte, the first and last of two, and the first and last of three: 1 + 2
    // + 2 + 3 + 3 = 11 bytes.
    const char16_t edges[] = {0x7F, 0x80, 0x7FF, 0x800, 0xFFFF, 0};
    EXPECT_EQ(Bytes(Engine::WideToUTF8(CWideString(edges))), "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF");

    EXPECT_TRUE(Engine::WideToUTF8(CWideString()).IsSharedEmpty());
}

TEST(Utf8, Utf8ToWideDecodesByLeadByte)
{
    struct Case { std::string bytes; std::u16string units; };
    // Bytes that start no sequence come through as the unit of the same value. If 0xC0 counted as
    // a two-byte lead, C0 C1 would join into the single unit 0x01. The literal with the euro sign
    // is split before "B" because B is a hex digit and would be read as part of the escape.
    const std::vector<Case> cases = {
        {"\xC3\xA9", u"\u00E9"},
        {"\xF0\x9F\x98\x80", std::u16string(1, char16_t(0xF600))},   // low 16 bits of U+1F600
        {"\xFF", u"\u00FF"},
        {"\x80", u"\u0080"},                                         // lone continuation byte
        {"\xC0\xC1", u"\u00C0\u00C1"},
        {"\xF5\xF8", u"\u00F5\u00F8"},
        {"A\xE2\x82\xAC" "B", u"A\u20ACB"},
        {"\xC3\x29", std::u16string(1, char16_t(0xE9))},              // continuation not checked: (0x03<<6)|0x29
    };
    for (const Case& c : cases)
    {
        const CWideString decoded = Engine::UTF8ToWide(FromBytes(c.bytes));
        EXPECT_EQ(Units(decoded), c.units) << c.bytes;
        EXPECT_LE(decoded.GetLength(), int(c.bytes.size()));
    }
    EXPECT_TRUE(Engine::UTF8ToWide(CString()).IsSharedEmpty());
}

TEST(Utf8, SequencesCutShortNeverReadPastTheTerminator)
{
    // Each text ends in the middle of a sequence; the lead byte (and what
    // follows of the sequence) come through byte by byte.
    struct Case { std::string bytes; std::u16string units; };
    const std::vector<Case> cases = {
        {"\xE0", u"\u00E0"},
        {"\xE0\xA0", u"\u00E0\u00A0"},
        {"a\xC3", u"a\u00C3"},
        {"\xF0\x9F\x98", u"\u00F0\u009F\u0098"},
    };
    const std::string prefix(70, 'a');
    for (const Case& c : cases)
    {
        // Above 64 characters the buffer is a heap block ending right behind
        // the terminator, so reading past it is caught by the address checker.
        const CString s((prefix + c.bytes).c_str());
        // The size class must equal the exact length, for example 71 for the lone 0xE0. Spare room
        // behind the terminator would hide a read that goes too far.
        ASSERT_EQ(s.GetSizeClass(), int(prefix.size() + c.bytes.size()));
        const CWideString decoded = Engine::UTF8ToWide(s);
        ASSERT_GE(decoded.GetLength(), 70);
        EXPECT_EQ(Units(decoded).substr(70), c.units);
        EXPECT_EQ(Units(Engine::UTF8ToWide(CString(c.bytes.c_str()))), c.units);
    }

    // A zero inside the text ends the decoding, also inside a sequence.
    EXPECT_EQ(Units(Engine::UTF8ToWide(FromBytes(std::string("ab\0cd", 5)))), u"ab");
    // The third byte of the sequence is the zero, so E2 and 82 come out singly and the AC behind
    // it is not reached.
    EXPECT_EQ(Units(Engine::UTF8ToWide(FromBytes(std::string("\xE2\x82\0\xAC", 4)))), u"\u00E2\u0082");
}

TEST(Utf8, NoMoreUnitsThanBytesForEveryByte)
{
    // Starts at 1 because a leading zero would end the decoding with no unit at all. With b = 0xC3
    // the bytes C3 C3 80 give two units: 0xC3 from the first pair, then 0x80.
    for (int b = 1; b < 256; ++b)
    {
        const std::string bytes = std::string(1, char(b)) + std::string(1, char(b)) + "\x80";
        const CWideString decoded = Engine::UTF8ToWide(FromBytes(bytes));
        EXPECT_LE(decoded.GetLength(), 3) << b;
        EXPECT_GE(decoded.GetLength(), 1) << b;
    }
}

TEST(Utf8, RoundTripOfTheBasicPlane)
{
    std::u16string all;
    // The counter is wider than a unit because a char16_t would wrap before reaching 0x10000 and
    // the loop would not end. It starts at 1 since a zero would cut the string short. Surrogates
    // are included: they survive because units are encoded one by one.
    for (char32_t u = 1; u < 0x10000; u += 7)
        all.push_back(char16_t(u));
    const CWideString wide(all.c_str());
    const CString utf8 = Engine::WideToUTF8(wide);
    EXPECT_EQ(Units(Engine::UTF8ToWide(utf8)), all);
}

TEST(TextScan, SkipSpaces)
{
    const CString text(" \t\r\nx  ");
    int position = 0;
    EXPECT_EQ(Engine::SkipSpaces(position, text), 4);
    EXPECT_EQ(position, 4);
    EXPECT_EQ(Engine::SkipSpaces(position, text), 0);
    // Index 5 is the first of the two spaces behind the x, so the skip ends at 7, the length of
    // the text.
    position = 5;
    EXPECT_EQ(Engine::SkipSpaces(position, text), 2);   // stops at the terminator
    EXPECT_EQ(position, 7);
    EXPECT_EQ(Engine::SkipSpaces(position, text), 0);
    EXPECT_EQ(position, 7);
    position = -1;
    EXPECT_EQ(Engine::SkipSpaces(position, text), 0);
    EXPECT_EQ(position, -1);
    position = 0;
    EXPECT_EQ(Engine::SkipSpaces(position, CString()), 0);
}

// The checked readers refuse what does not fit in 32 bits instead of wrapping it.
TEST(TextScan, CheckedIntegerReading)
{
    using Engine::EScanResult;
    // Here end is the position expected after the call. The second table leaves it at 0 and does
    // not look at it, since ScanLeadingInt takes no position.
    struct Case { const char* text; EScanResult result; int value; int end; };
    const Case parsed[] = {
        {"12a", EScanResult::Ok, 12, 2},
        {"-2147483648", EScanResult::Ok, -2147483647 - 1, 11},
        {"2147483647x", EScanResult::Ok, 2147483647, 10},
        {"2147483648", EScanResult::OutOfRange, 0, 0},
        {"-2147483649", EScanResult::OutOfRange, 0, 0},
        {"4294967297", EScanResult::OutOfRange, 0, 0},
        {"99999999999999999999999", EScanResult::OutOfRange, 0, 0},
        {"-x", EScanResult::NoNumber, 0, 0},
        {" 5", EScanResult::NoNumber, 0, 0},
        {"", EScanResult::NoNumber, 0, 0},
    };
    for (const Case& c : parsed)
    {
        int position = 0;
        // No case expects -99, so finding it afterwards proves that a failed call left the output
        // alone.
        int value = -99;
        EXPECT_EQ(Engine::ParseIntChecked(position, CString(c.text), value), c.result) << c.text;
        EXPECT_EQ(position, c.end) << c.text;
        EXPECT_EQ(value, c.result == EScanResult::Ok ? c.value : -99) << c.text;
    }

    // Unlike ParseIntChecked, this reader skips leading white space and accepts a plus sign, but
    // one sign at most. Leading zeros do not make the number octal: "-0010" is -10.
    const Case scanned[] = {
        {" \t+42px", EScanResult::Ok, 42, 0},
        {"-0010", EScanResult::Ok, -10, 0},
        {"-2147483648", EScanResult::Ok, -2147483647 - 1, 0},
        {"2147483648", EScanResult::OutOfRange, 0, 0},
        {"-99999999999", EScanResult::OutOfRange, 0, 0},
        {"abc", EScanResult::NoNumber, 0, 0},
        {"+-1", EScanResult::NoNumber, 0, 0},
        {"", EScanResult::NoNumber, 0, 0},
    };
    for (const Case& c : scanned)
    {
        int value = -99;
        EXPECT_EQ(Engine::ScanLeadingInt(c.text, value), c.result) << c.text;
        EXPECT_EQ(value, c.result == EScanResult::Ok ? c.value : -99) << c.text;
    }
    int value = 5;
    EXPECT_EQ(Engine::ScanLeadingInt(nullptr, value), EScanResult::NoNumber);
}

TEST(TextScan, ParseInt)
{
    struct Case { const char* text; int start; bool ok; int value; int end; };
    // A failure puts the position back where it started, even after a minus sign: "-a" ends at 0,
    // not 1. Starting at the end of the text or before it is a plain failure as well.
    const Case cases[] = {
        {"-a", 0, false, 0, 0},
        {"12a", 0, true, 12, 2},
        {"-007", 0, true, -7, 4},
        {"x,42", 2, true, 42, 4},
        {"+5", 0, false, 0, 0},
        {" 5", 0, false, 0, 0},
        {"-", 0, false, 0, 0},
        {"7", 1, false, 0, 1},
        {"7", -1, false, 0, -1},
        {"2147483647", 0, true, 2147483647, 10},
        {"-2147483648", 0, true, -2147483647 - 1, 11},
        {"4294967297", 0, true, 1, 10},   // wraps like 32-bit arithmetic
    };
    for (const Case& c : cases)
    {
        int position = c.start;
        int value = 0;
        EXPECT_EQ(Engine::ParseInt(position, CString(c.text), value), c.ok) << c.text;
        EXPECT_EQ(position, c.end) << c.text;
        if (c.ok)
        {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }

    // Numbers and separators read in turn, as the value parsers do.
    const CString list("10, -20 ,30");
    int position = 0;
    int a = 0, b = 0, c = 0;
    ASSERT_TRUE(Engine::ParseInt(position, list, a));
    ASSERT_EQ(list[position], ',');
    ++position;
    Engine::SkipSpaces(position, list);
    ASSERT_TRUE(Engine::ParseInt(position, list, b));
    Engine::SkipSpaces(position, list);
    ASSERT_EQ(list[position], ',');
    ++position;
    ASSERT_TRUE(Engine::ParseInt(position, list, c));
    EXPECT_EQ(a, 10);
    EXPECT_EQ(b, -20);
    EXPECT_EQ(c, 30);
    EXPECT_EQ(position, list.GetLength());
}

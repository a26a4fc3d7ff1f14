/*
 * Pins down a string class whose copies share one counted buffer and which copies that buffer
 * before a change. The tests watch this from outside: equal c_str() addresses mean a shared or
 * reused buffer, GetRefCount counts its owners, and GetSizeClass and GetCapacity show how large a
 * buffer was chosen. Two empty strings recur: the shared one without a buffer, and a private one
 * that owns an emptied buffer. They are equal to each other but differ in order and against C
 * text. Later tests cover arena memory, threads and strings held until exit.
 */
#include "engine/core/text/String.h"
#include "engine/core/text/WideString.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <map>
#include <string>
#include <thread>
#include <vector>

using Engine::CString;

namespace {

// Constructed before any pool exists and destroyed at exit: the pools must
// still be there when its buffer goes back (the address checker reports it
// otherwise when the test process ends).
CString g_keptUntilExit;
Engine::CWideString g_wideKeptUntilExit;

// Gives a string that is the sole owner of its buffer, the starting point for tests of in-place
// writing. The count stays 1 on return, since a move hands the buffer over. The text must not be
// empty: the shared empty string reports -1 and would fail the check.
CString Private(const char* text)
{
    CString s(text);
    EXPECT_EQ(s.GetRefCount(), 1);
    return s;
}

} // namespace

TEST(CString, EveryWayToAnEmptyStringGivesTheSharedEmptyString)
{
    const CString byDefault;
    const CString fromNull(static_cast<const char*>(nullptr));
    const CString fromEmptyText("");
    const CString fromZeroChar('\0');
    const CString fromZeroCount("abc", 0);
    for (const CString* s : {&byDefault, &fromNull, &fromEmptyText, &fromZeroChar, &fromZeroCount})
    {
        EXPECT_TRUE(s->IsSharedEmpty());
        EXPECT_EQ(s->GetBufferOrNull(), nullptr);
        EXPECT_EQ(s->GetLength(), 0);
        // The -1 is a mark and not a number of owners: five strings hold the shared empty string
        // here and the value does not move.
        EXPECT_EQ(s->GetRefCount(), -1);
        EXPECT_STREQ(s->c_str(), "");
        EXPECT_STREQ(s->CharAt(0), "");
    }
}

TEST(CString, BufferSizeClassFollowsTheLength)
{
    struct Case { int length; int sizeClass; int capacity; };
    // Lengths up to 64 are rounded up to 16, 24, 32 or 64; from 65 on the buffer has exactly the
    // length. The terminator is not counted, so 16 characters still fit class 16 and 17 go to 24.
    const Case cases[] = {{1, 16, 16}, {16, 16, 16}, {17, 24, 24}, {24, 24, 24}, {25, 32, 32},
                          {32, 32, 32}, {33, 64, 64}, {64, 64, 64}, {65, 65, 65}, {300, 300, 300}};
    for (const Case& c : cases)
    {
        const std::string text(size_t(c.length), 'x');
        const CString s(text.c_str());
        EXPECT_EQ(s.GetLength(), c.length);
        EXPECT_EQ(s.GetSizeClass(), c.sizeClass) << "length " << c.length;
        EXPECT_EQ(s.GetCapacity(), c.capacity) << "length " << c.length;
        EXPECT_EQ(std::string(s.c_str()), text);
    }
}

TEST(CString, ConstructionFromBytesStopsAtAZeroInside)
{
    // The count is only an upper limit: of five bytes, the scan stops at the zero at index 2.
    // SetData, used in the replace test, keeps such zeros instead.
    const CString s("ab\0cd", 5);
    EXPECT_EQ(s.GetLength(), 2);
    EXPECT_STREQ(s.c_str(), "ab");
    const CString one('q');
    EXPECT_EQ(one, "q");
    const CString part("hello", 3);
    EXPECT_EQ(part, "hel");
}

TEST(CString, CopiesShareAndChangesCopyFirst)
{
    CString a = Private("shared text");
    CString b(a);
    EXPECT_EQ(a.c_str(), b.c_str());
    EXPECT_EQ(a.GetRefCount(), 2);

    b.MakeLower();   // already lower case, but still a change: copy first
    b.Append("!", 1);
    EXPECT_EQ(a, "shared text");
    EXPECT_EQ(b, "shared text!");
    EXPECT_NE(a.c_str(), b.c_str());
    EXPECT_EQ(a.GetRefCount(), 1);
    EXPECT_EQ(b.GetRefCount(), 1);

    CString c;
    c = a;
    EXPECT_EQ(a.GetRefCount(), 2);
    // Until here c and a share one buffer. Deleting the seven characters of "shared " happens in a
    // copy, so a keeps its text.
    c.Delete(0, 7);
    EXPECT_EQ(c, "text");
    EXPECT_EQ(a, "shared text");

    // A copy of the shared empty string is the shared empty string.
    const CString empty;
    const CString copyOfEmpty(empty);
    EXPECT_TRUE(copyOfEmpty.IsSharedEmpty());
}

TEST(CString, SelfAssignmentAndAssigningASharedBufferChangeNothing)
{
    CString a = Private("value");
    const char* buffer = a.c_str();
    CString& alias = a;
    // The count is 1, so an assignment that released the old buffer before taking the new one
    // would free the text it is about to share.
    a = alias;
    EXPECT_EQ(a.c_str(), buffer);
    EXPECT_EQ(a.GetRefCount(), 1);

    CString b(a);
    // b already holds this buffer, so the count has to stay at 2 and not rise to 3.
    b = a;
    EXPECT_EQ(a.GetRefCount(), 2);
    EXPECT_EQ(b.c_str(), buffer);
}

TEST(CString, AssignWritesInPlaceOnlyIntoAPrivateBufferThatIsLargeEnough)
{
    CString a = Private("twelve chars");
    const char* buffer = a.c_str();
    a.Assign("short");
    EXPECT_EQ(a.c_str(), buffer);
    EXPECT_EQ(a, "short");

    // Assigning "" to a string that owns its buffer leaves a private empty string.
    a.Assign("");
    EXPECT_FALSE(a.IsSharedEmpty());
    EXPECT_EQ(a.GetLength(), 0);
    EXPECT_EQ(a, "");
    // Null is taken as an empty text, and the private buffer is emptied again.
    a.Assign(nullptr);
    EXPECT_EQ(a.GetLength(), 0);

    // Too small: a new buffer of exactly the length's class.
    a.Assign("a text that is longer than sixteen");
    // The text has 34 characters: too many for the old 16 and for class 32, so class 64 is taken.
    EXPECT_EQ(a.GetSizeClass(), 64);
    EXPECT_EQ(a, "a text that is longer than sixteen");

    // Shared: a new buffer, the other owner keeps its text.
    CString b(a);
    b = "other";
    EXPECT_EQ(a, "a text that is longer than sixteen");
    EXPECT_EQ(b, "other");

    // Assigning the shared empty string to a private string copies its (empty)
    // characters in; to a shared one it shares the empty string.
    CString c = Private("abc");
    c = CString();
    EXPECT_FALSE(c.IsSharedEmpty());
    EXPECT_EQ(c.GetLength(), 0);
    CString d(b);
    d = CString();
    EXPECT_TRUE(d.IsSharedEmpty());
    EXPECT_EQ(b, "other");
    // The same rule with a named source: c was assigned from a temporary, g from a variable, and
    // both end up private and empty.
    const CString named;
    CString g = Private("abc");
    g = named;
    EXPECT_FALSE(g.IsSharedEmpty());
    EXPECT_EQ(g, "");

    // Assigning text out of the string's own buffer.
    CString e = Private("prefix and rest");
    // The private buffer is large enough, so the text moves within it: source bytes 7 to 14 and
    // target bytes 0 to 7 meet at byte 7, and the copy has to cope with the overlap.
    e.Assign(e.c_str() + 7);
    EXPECT_EQ(e, "and rest");

    CString f = Private("0123456789");
    // The count ends the text, not a terminator: three characters are taken from index 5 and "89"
    // is left out.
    f.SetData(3, f.c_str() + 5);
    EXPECT_EQ(f, "567");
}

TEST(CString, AppendGrowsToPowersOfTwoOrWorksInPlace)
{
    CString a = Private("12345678");
    CString sharer(a);
    // The buffer is shared, so the joined text goes into a new one: 8 + 1 = 9 characters, rounded
    // up to 16.
    a.Append("9", 1);
    EXPECT_EQ(a.GetCapacity(), 16);
    EXPECT_EQ(a, "123456789");
    EXPECT_EQ(sharer, "12345678");

    CString b = Private("123456789012345");
    ASSERT_EQ(b.GetCapacity(), 16);
    const char* buffer = b.c_str();
    // 15 + 1 = 16 fills the capacity exactly, which still counts as fitting because the terminator
    // is extra.
    b.Append("6", 1);
    EXPECT_EQ(b.c_str(), buffer);
    EXPECT_EQ(b, "1234567890123456");
    b.Append("7", 1);   // 17 > 16: joined, next power of two above 17
    EXPECT_EQ(b.GetCapacity(), 32);
    EXPECT_EQ(b, "12345678901234567");

    CString c;
    c += "abc";
    c += 'd';
    c += CString("ef");
    EXPECT_EQ(c, "abcdef");
    EXPECT_EQ(c.GetCapacity(), 16);   // 6 characters: capacity 8 asked, the 16 pool answers

    CString d = Private("self");
    // Source and target are the same buffer, and 4 + 4 = 8 characters fit in place. The first
    // copied character overwrites the terminator, so the length has to be known before copying
    // starts.
    d += d;
    EXPECT_EQ(d, "selfself");

    CString big;
    for (int i = 0; i < 100; ++i)
        big += "x";
    EXPECT_EQ(big.GetLength(), 100);
    // Appending goes through 16, 32 and 64 to 128, whereas a string constructed from 100
    // characters gets a capacity of exactly 100.
    EXPECT_EQ(big.GetCapacity(), 128);

    CString unchanged = Private("same");
    // The count decides: with zero, nothing of the given text is added.
    unchanged.Append("ignored", 0);
    EXPECT_EQ(unchanged, "same");
}

TEST(CString, ConcatenationMakesNewStrings)
{
    const CString a("left");
    EXPECT_EQ(a.Concat("-right"), "left-right");
    EXPECT_EQ(a + "+", "left+");
    EXPECT_EQ("<" + a, "<left");
    EXPECT_EQ(a + CString("2"), "left2");
    EXPECT_EQ(Engine::ConcatStrings(a, a), "leftleft");
    EXPECT_EQ(Engine::ConcatStrings(a, a).GetCapacity(), 16);
    // Joining nothing to nothing takes no buffer; the result is the shared empty string and not a
    // private one.
    EXPECT_TRUE((CString() + CString()).IsSharedEmpty());
    EXPECT_TRUE(CString().Concat("").IsSharedEmpty());
    EXPECT_EQ(a, "left");
}

TEST(CString, FormattingAnEmptyTextLeavesAPrivateEmptyString)
{
    CString s;
    // Formatting takes a buffer before the length of the result is known, so even an empty result
    // leaves the string owning one.
    EXPECT_EQ(s.Format("%s", ""), 0);
    EXPECT_FALSE(s.IsSharedEmpty());
    EXPECT_EQ(s.GetLength(), 0);
    EXPECT_TRUE(s == "");
    // A null text equals only the shared empty string, and this one is private.
    EXPECT_FALSE(s == static_cast<const char*>(nullptr));
    EXPECT_TRUE(CString() < s);
    EXPECT_FALSE(s < CString());
    EXPECT_TRUE(s == CString());
    EXPECT_EQ(s.GetBufferOrNull(), s.c_str());
}

TEST(CString, FormattingGrowsByDoublingFromTheFirstBuffer)
{
    const std::string hundred(100, 'h');
    CString s;
    // The buffer doubles until the text fits: 16, 32 and 64 are too small for 100 characters, 128
    // is enough.
    EXPECT_EQ(s.Format("%s", hundred.c_str()), 100);
    EXPECT_EQ(s.GetCapacity(), 128);
    EXPECT_EQ(s.GetSizeClass(), 128);
    EXPECT_EQ(std::string(s.c_str()), hundred);

    // 15 characters fit the first 16-pool buffer; 16 need the next step.
    const std::string fifteen(15, 'f');
    CString t;
    t.Format("%s", fifteen.c_str());
    EXPECT_EQ(t.GetSizeClass(), 16);
    EXPECT_EQ(t.GetLength(), 15);
    CString u;
    // Constructing a string from 16 characters stays in class 16, but formatting the same length
    // ends at 32. Capacity therefore depends on how a text was made, not only on its length.
    u.Format("%s", std::string(16, 'g').c_str());
    EXPECT_EQ(u.GetCapacity(), 32);
    EXPECT_EQ(u.GetLength(), 16);

    // The same string formatted again reuses its private buffer.
    const char* buffer = s.c_str();
    s.Format("%d", 42);
    EXPECT_EQ(s.c_str(), buffer);
    EXPECT_EQ(s, "42");
}

TEST(CString, FormattingRetriesReadTheArgumentsAfresh)
{
    // Several retries with arguments of several kinds: every attempt must
    // start from the first argument again.
    const std::string longText(200, 'z');
    // One formatting pass uses up a va_list, so each retry needs its own copy of the list. The
    // result has 2 + 200 + 11 = 213 characters, far more than a first buffer of 16.
    const CString s = Engine::FormatString("%d|%s|%.2f|%s|%c", 7, longText.c_str(), 2.5, "end", 'Q');
    EXPECT_EQ(std::string(s.c_str()), "7|" + longText + "|2.50|end|Q");
}

namespace {

// The attribute lets the compiler check the arguments against the format. GCC accepts it in this
// position only on a declaration, hence the separate definition.
CString FormatThroughList(const char* format, ...) __attribute__((format(printf, 1, 2)));
CString FormatThroughList(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // The result is stored first because va_end has to run before the function returns.
    CString result = CString::CStringV(format, args);
    va_end(args);
    return result;
}

// FormatV with a null format and a real (empty) argument list.
int FormatWith(CString& target, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int length = target.FormatV(format, args);
    va_end(args);
    return length;
}

} // namespace

TEST(CString, FormatVariantsAndNullFormat)
{
    EXPECT_EQ(FormatThroughList("%s=%d", "width", 640), "width=640");
    EXPECT_EQ(Engine::FormatString("Unable to find '%s'", "x.png"), "Unable to find 'x.png'");

    CString s = Private("something");
    EXPECT_EQ(FormatWith(s, nullptr), 0);
    EXPECT_EQ(s.GetLength(), 0);
    EXPECT_FALSE(s.IsSharedEmpty());   // private buffer kept, emptied

    CString shared = Private("something");
    CString other(shared);
    // Emptying the buffer in place would empty other as well, so the string lets go of it and
    // becomes the shared empty string.
    EXPECT_EQ(FormatWith(shared, nullptr), 0);
    EXPECT_TRUE(shared.IsSharedEmpty());
    EXPECT_EQ(other, "something");
}

TEST(CString, FormattingMayReadFromTheBufferItGivesUp)
{
    // A private heap buffer too small for the format text is replaced before
    // formatting; the argument points into it and must still be readable.
    const std::string seventy(70, 's');
    CString s = Private(seventy.c_str());
    // Seventy characters lie above the largest rounded class, 64, so the capacity is exact. With
    // any spare room the format call below might not need to replace the buffer, and the case
    // would test nothing.
    ASSERT_EQ(s.GetCapacity(), 70);
    // The %s argument points into the old buffer, so that buffer may be released only after the
    // last formatting attempt has read it.
    s.Format("%s and a format text that is longer than the seventy characters of the string", s.c_str());
    EXPECT_EQ(std::string(s.c_str()),
              seventy + " and a format text that is longer than the seventy characters of the string");

    // A shared buffer is given up as well; the other owner keeps it.
    CString t = Private("0123456789abcdef0123");
    const CString other(t);
    t.Format("%s/%s/%s", t.c_str(), t.c_str(), t.c_str());
    EXPECT_EQ(t, "0123456789abcdef0123/0123456789abcdef0123/0123456789abcdef0123");
    EXPECT_EQ(other, "0123456789abcdef0123");
}

TEST(CString, SubstringSharesTheWholeStringAndCopiesParts)
{
    const CString s = Private("abcdefgh");
    // A count equal to the full length returns the whole string, sharing its buffer, even with a
    // start of 3. The result is "abcdefgh" and not "defgh".
    const CString whole = s.Substring(3, s.GetLength());
    EXPECT_EQ(whole.c_str(), s.c_str());
    EXPECT_EQ(s.Substring(2, 3), "cde");
    EXPECT_EQ(s.Substring(0, 1), "a");
    EXPECT_EQ(s.Substring(7, 1), "h");
    EXPECT_TRUE(s.Substring(5, 0).IsSharedEmpty());
    EXPECT_STREQ(s.CharAt(3), "defgh");
    EXPECT_EQ(s[0], 'a');
    // An index equal to the length is allowed and points at the terminator.
    EXPECT_EQ(*s.CharAt(8), '\0');
}

TEST(CString, TrimmingBlanksAndTabs)
{
    CString allBlank("\t  ");
    allBlank.TrimLeft();
    // When nothing is left after trimming, the string gives up its buffer instead of keeping a
    // private empty one.
    EXPECT_TRUE(allBlank.IsSharedEmpty());

    CString rightBlank(" \t ");
    rightBlank.TrimRight();
    EXPECT_TRUE(rightBlank.IsSharedEmpty());

    EXPECT_EQ(CString("  a b  ").Trimmed(), "a b");
    EXPECT_EQ(CString("  a b  ").Trimmed().GetLength(), 3);

    CString left = Private("\t x y ");
    CString keep(left);
    // The buffer is shared with keep, so the cut is made in a copy.
    left.TrimLeft();
    EXPECT_EQ(left, "x y ");
    EXPECT_EQ(keep, "\t x y ");
    left.TrimRight();
    EXPECT_EQ(left, "x y");

    CString newlineStays("\nline\n");
    newlineStays.TrimLeft();
    newlineStays.TrimRight();
    EXPECT_EQ(newlineStays, "\nline\n");

    CString nothing = Private("abc");
    const char* buffer = nothing.c_str();
    nothing.TrimLeft();
    nothing.TrimRight();
    // With nothing to trim, both calls leave the string in the same buffer.
    EXPECT_EQ(nothing.c_str(), buffer);
}

TEST(CString, InsertClampsThePosition)
{
    CString a("world");
    // Position -5 becomes 0 and, below, 100 becomes the end. The return value is the new length,
    // here 6 + 5 = 11.
    EXPECT_EQ(a.Insert(-5, CString("hello ")), 11);
    EXPECT_EQ(a, "hello world");
    EXPECT_EQ(a.Insert(100, CString("!")), 12);
    EXPECT_EQ(a, "hello world!");
    EXPECT_EQ(a.Insert(5, CString(",")), 13);
    EXPECT_EQ(a, "hello, world!");
    EXPECT_EQ(a.Insert(3, CString()), 13);
    EXPECT_EQ(a, "hello, world!");

    CString shared = Private("ab");
    CString other(shared);
    shared.Insert(1, CString("X"));
    EXPECT_EQ(shared, "aXb");
    EXPECT_EQ(other, "ab");

    CString self = Private("xy");
    // The inserted text is the very buffer in which "y" has to make room. It must be read as it
    // was before the shift to give x + xy + y.
    self.Insert(1, self);
    EXPECT_EQ(self, "xxyy");

    CString empty;
    empty.Insert(0, CString("new"));
    EXPECT_EQ(empty, "new");
}

TEST(CString, DeleteRemovesAtMostTheRest)
{
    struct Case { int position; int count; const char* result; };
    // A start of -3 becomes 0 without shortening the count, so one character goes. At position 4 a
    // count of 10 removes only the two that remain. A start at the end, or a count of zero or
    // less, removes nothing.
    const Case cases[] = {{0, 2, "cdef"}, {-3, 1, "bcdef"}, {4, 10, "abcd"}, {6, 1, "abcdef"},
                          {2, 0, "abcdef"}, {2, -1, "abcdef"}, {0, 6, ""}};
    for (const Case& c : cases)
    {
        CString s("abcdef");
        // The second owner makes the buffer shared, so each case also shows that the other string
        // is left alone.
        CString other(s);
        const int length = s.Delete(c.position, c.count);
        EXPECT_EQ(s, c.result) << c.position << "," << c.count;
        EXPECT_EQ(length, s.GetLength());
        EXPECT_EQ(other, "abcdef");
    }
}

TEST(CString, MakeLowerUsesTheCLibrary)
{
    CString s("MiXeD 123 ÄB");
    CString copy(s);
    s.MakeLower();
    // Only the ASCII letters change. The bytes of Ä lie outside ASCII and stay as they are in the
    // C library's default locale, so a test that switched the locale could alter this result.
    EXPECT_EQ(s, "mixed 123 Äb");
    EXPECT_EQ(copy, "MiXeD 123 ÄB");

    CString empty;
    empty.MakeLower();
    EXPECT_TRUE(empty.IsSharedEmpty());
}

TEST(CString, ReplaceCountsAndReplacesEveryMatch)
{
    struct Case { const char* text; const char* from; const char* to; int count; const char* result; };
    // Matches are taken from left to right without overlap: "aaa" holds "aa" once and leaves an
    // "a". Inserted text is not searched again, so turning "x" into "xx" ends after two
    // replacements. An empty search text matches nothing.
    const Case cases[] = {
        {"a.b.c", ".", "::", 2, "a::b::c"},
        {"aaaa", "aa", "b", 2, "bb"},
        {"aaa", "aa", "x", 1, "xa"},
        {"abcabc", "abc", "", 2, ""},
        {"abc", "x", "y", 0, "abc"},
        {"abc", "", "y", 0, "abc"},
        {"one two", "two", "three and more text than before", 1, "one three and more text than before"},
        {"xx", "x", "xx", 2, "xxxx"},
    };
    for (const Case& c : cases)
    {
        CString s(c.text);
        CString other(s);
        EXPECT_EQ(s.Replace(c.from, c.to), c.count) << c.text;
        EXPECT_EQ(s, c.result) << c.text;
        EXPECT_EQ(s.GetLength(), int(std::string(c.result).size()));
        EXPECT_EQ(other, c.text);
    }

    CString untouched("abc");
    const char* buffer = untouched.c_str();
    EXPECT_EQ(untouched.Replace(CString("q"), CString("r")), 0);
    // Without a match the string stays in its buffer; no copy is made.
    EXPECT_EQ(untouched.c_str(), buffer);

    // The search goes on past a zero inside the string.
    CString withZero;
    withZero.SetData(5, "ab\0ab");
    EXPECT_EQ(withZero.Replace("ab", "xyz"), 2);
    EXPECT_EQ(withZero.GetLength(), 7);
    // Both sides carry an explicit length of 7, since a plain C comparison would end at the inner
    // zero.
    EXPECT_EQ(std::string(withZero.c_str(), 7), std::string("xyz\0xyz", 7));
    CString joined = "<" + withZero;
    // Joining uses the stored length, 1 + 7 = 8, and does not stop at the zero.
    EXPECT_EQ(joined.GetLength(), 8);

    // The texts may come from the string itself.
    CString self("abab");
    // The search text is the whole "abab" and the replacement its second half, both inside the
    // buffer being replaced. They have to stay readable until the new text is built.
    EXPECT_EQ(self.Replace(self.c_str(), self.c_str() + 2), 1);
    EXPECT_EQ(self, "ab");
}

TEST(CString, FindReturnsTheFirstIndex)
{
    // An empty search text is not found in either kind of empty string, yet it is found at index 0
    // in a string with characters.
    EXPECT_EQ(CString().Find(""), -1);
    EXPECT_EQ(CString().Find("a"), -1);
    CString privateEmpty;
    privateEmpty.Format("%s", "");
    EXPECT_EQ(privateEmpty.Find(""), -1);
    const CString s("hello world");
    EXPECT_EQ(s.Find("o"), 4);
    EXPECT_EQ(s.Find("world"), 6);
    EXPECT_EQ(s.Find(""), 0);
    EXPECT_EQ(s.Find("x"), -1);
    EXPECT_EQ(s.Find(CString("lo w")), 3);
}

TEST(CString, ComparisonsTreatTheTwoEmptyKindsAsSpecified)
{
    CString privateEmpty;
    privateEmpty.Format("%s", "");
    const CString shared;

    EXPECT_EQ(shared.Compare(shared), 0);
    EXPECT_EQ(shared.Compare(privateEmpty), -1);
    EXPECT_EQ(privateEmpty.Compare(shared), 1);
    EXPECT_EQ(privateEmpty.Compare(privateEmpty), 0);
    EXPECT_EQ(CString("abc").Compare(CString("abd")), -1);
    EXPECT_EQ(CString("abd").Compare(CString("abc")), 1);
    EXPECT_EQ(CString("abc").Compare(CString("abc")), 0);
    // Read as unsigned, 0xE9 is 233 and ranks above "z" at 122; as a signed char it would be -23
    // and rank below.
    EXPECT_EQ(CString("\xe9").Compare(CString("z")), 1);   // unsigned bytes
    EXPECT_TRUE(CString("z") < CString("\xe9"));
    EXPECT_TRUE(CString("ab") < CString("abc"));
    EXPECT_FALSE(CString("abc") < CString("abc"));
    EXPECT_TRUE(shared < CString("a"));
    EXPECT_FALSE(CString("a") < shared);
    EXPECT_FALSE(shared < shared);

    // Against C text the two kinds part: null matches the shared empty string, "" matches the
    // private one. Between two strings they count as equal.
    EXPECT_TRUE(shared == static_cast<const char*>(nullptr));
    EXPECT_FALSE(shared == "");
    EXPECT_TRUE(privateEmpty == "");
    EXPECT_FALSE(CString("a") == static_cast<const char*>(nullptr));
    EXPECT_TRUE(CString("abc") == "abc");
    EXPECT_FALSE(CString("abc") == "abcd");
    EXPECT_TRUE(CString("abc") != "abd");
    EXPECT_TRUE(shared == privateEmpty);
    EXPECT_EQ(shared.GetBufferOrNull(), nullptr);

    EXPECT_EQ(shared.CompareNoCase(CString()), 0);
    EXPECT_LT(shared.CompareNoCase(CString("a")), 0);
    EXPECT_GT(CString("a").CompareNoCase(shared), 0);
    EXPECT_EQ(CString("HeLLo").CompareNoCase(CString("hello")), 0);
    // Case is ignored: by plain byte values "B" (66) would come before "a" (97). Only the sign is
    // checked where letters decide.
    EXPECT_LT(CString("apple").CompareNoCase(CString("Banana")), 0);
    // Null stands for the shared empty string and gives 0, while "" is a text of length zero and
    // ranks after it.
    EXPECT_EQ(shared.CompareNoCase(static_cast<const char*>(nullptr)), 0);
    EXPECT_EQ(shared.CompareNoCase(""), -1);
    EXPECT_EQ(CString("a").CompareNoCase(static_cast<const char*>(nullptr)), 1);
    EXPECT_EQ(CString("ABC").CompareNoCase("abc"), 0);
    EXPECT_GT(CString("b").CompareNoCase("A"), 0);
}

TEST(CString, MapsOrderTheSharedEmptyStringFirst)
{
    CString privateEmpty;
    privateEmpty.Format("%s", "");
    std::map<CString, int> map;
    map[CString("b")] = 1;
    map[privateEmpty] = 2;
    // The map goes by order and not by ==, so this key does not overwrite the private empty one,
    // and four entries remain.
    map[CString()] = 3;
    map[CString("a")] = 4;
    std::vector<int> order;
    for (const auto& entry : map)
        order.push_back(entry.second);
    EXPECT_EQ(order, (std::vector<int>{3, 2, 4, 1}));
}

TEST(CString, BufferWritingAndReleaseBuffer)
{
    CString s;
    char* buffer = s.GetBuffer(20);
    ASSERT_NE(buffer, nullptr);
    EXPECT_GE(s.GetCapacity(), 20);
    // A request for 20 leaves room for 20 characters and the terminator, hence the limit of 21.
    // ReleaseBuffer then has to follow, because it takes the length from the text written.
    std::snprintf(buffer, 21, "%s", "written");
    s.ReleaseBuffer();
    EXPECT_EQ(s, "written");
    EXPECT_EQ(s.GetLength(), 7);

    CString shared(s);
    // The buffer is shared at this point, so the caller must get a copy; writing into the old one
    // would change the other string.
    char* own = s.GetBuffer(4);
    EXPECT_NE(own, shared.c_str());
    std::snprintf(own, 5, "%s", "four");
    s.ReleaseBuffer();
    EXPECT_EQ(s, "four");
    EXPECT_EQ(shared, "written");

    CString empty;
    // No buffer is made for a request of zero on an empty string, so callers have to expect null
    // here.
    EXPECT_EQ(empty.GetBuffer(0), nullptr);
    EXPECT_TRUE(empty.IsSharedEmpty());

    s.Empty();
    EXPECT_TRUE(s.IsSharedEmpty());
}

TEST(CString, FreedPoolBuffersAreReused)
{
    const char* first;
    {
        const CString a("pooled");
        first = a.c_str();
    }
    const CString b("again");
    // Both texts belong to class 16, so the pool can hand the returned buffer straight out again.
    // first no longer points at live text; only its address is compared.
    EXPECT_EQ(b.c_str(), first);
}

TEST(CString, DestroyRangeReleasesEveryString)
{
    const CString kept("kept text");
    std::vector<CString> strings(3, kept);
    EXPECT_EQ(kept.GetRefCount(), 4);
    // The vector destroys the same strings again at the end of the test, so each one has to be
    // left as a valid empty string.
    CString::DestroyRange(strings.data(), strings.data() + strings.size());
    EXPECT_EQ(kept.GetRefCount(), 1);
    for (const CString& s : strings)
        EXPECT_TRUE(s.IsSharedEmpty());
}

TEST(CString, MovingLeavesTheSourceEmpty)
{
    CString a("moved");
    const char* buffer = a.c_str();
    CString b(std::move(a));
    EXPECT_EQ(b.c_str(), buffer);
    EXPECT_TRUE(a.IsSharedEmpty());   // NOLINT: checking the moved-from state
    CString c;
    c = std::move(b);
    EXPECT_EQ(c.c_str(), buffer);
    EXPECT_EQ(c.GetRefCount(), 1);
}

TEST(CString, ArenaBuffersAreSharedWithoutCountingAndNeverWritten)
{
    // 16 bytes ahead of the characters, 20 characters and a terminator make 37. An empty text
    // needs no arena memory, so the null address below is acceptable.
    EXPECT_EQ(CString::ArenaBytes(20), 37u);
    EXPECT_EQ(CString::ArenaBytes(0), 0u);
    EXPECT_TRUE(CString::FromArena(nullptr, "", 0).IsSharedEmpty());

    // Arena memory comes without alignment.
    std::vector<unsigned char> arena(64, 0xAA);
    unsigned char* at = arena.data() + 1;
    const CString held = CString::FromArena(at, "Engine::CColor", 14);
    EXPECT_EQ(held, "Engine::CColor");
    EXPECT_EQ(held.GetSizeClass(), CString::kArenaSizeClass);
    EXPECT_EQ(held.GetRefCount(), 1);
    EXPECT_EQ(held.GetCapacity(), 14);
    EXPECT_EQ(static_cast<const void*>(held.c_str()), static_cast<const void*>(at + 16));
    // The characters take bytes 16 to 29 and the terminator byte 30, so byte 31 is the first that
    // must keep its filling.
    EXPECT_EQ(at[16 + 14], 0);
    EXPECT_EQ(at[16 + 15], 0xAA);   // exactly ArenaBytes used

    {
        CString copy(held);
        CString assigned;
        assigned = held;
        EXPECT_EQ(copy.c_str(), held.c_str());
        EXPECT_EQ(assigned.c_str(), held.c_str());
        EXPECT_EQ(held.GetRefCount(), 1);

        // Changing a copy never writes into the arena, even though the count
        // would call the buffer private.
        copy.MakeLower();
        assigned.Append("!", 1);
        EXPECT_EQ(copy, "engine::ccolor");
        EXPECT_EQ(assigned, "Engine::CColor!");
        EXPECT_EQ(held, "Engine::CColor");
        EXPECT_NE(copy.GetSizeClass(), CString::kArenaSizeClass);
    }
    CString owner(held);
    // One character would fit and the count reads 1, so by the usual rule this would be written in
    // place. The arena size class is what forces a new buffer.
    owner.Assign("x");
    EXPECT_EQ(held, "Engine::CColor");
    EXPECT_EQ(held.GetRefCount(), 1);
    EXPECT_EQ(held.Substring(8, 6), "CColor");
    EXPECT_TRUE(held < CString("Engine::D"));
}

TEST(CString, CopiesMadeAndDroppedOnSeveralThreadsKeepTheCount)
{
    const CString shared("a text shared by several threads");
    constexpr int kThreads = 4;
    constexpr int kRounds = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        // t is captured by value because the loop goes on changing it; shared can be captured by
        // reference because the threads are joined before it is destroyed.
        threads.emplace_back([&shared, t] {
            for (int i = 0; i < kRounds; ++i)
            {
                CString copy(shared);
                CString other;
                other = copy;
                // Pooled buffers are taken and given back concurrently too.
                CString own = Engine::FormatString("%d-%d", t, i);
                if (own.GetLength() == 0 || other.GetLength() != shared.GetLength())
                    std::abort();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Read only after the joins, when the copies are gone. An update lost among the 4 * 20000
    // rounds would leave a count other than 1.
    EXPECT_EQ(shared.GetRefCount(), 1);
}

TEST(CString, StaticStringsOutliveNothingAtExit)
{
    g_keptUntilExit = "held by a static until the process ends";
    g_wideKeptUntilExit = u"held until the process ends";
    // Both texts must land in rounded classes to exercise the pools at exit: 39 characters go to
    // 64, and the 27 wide characters to 32, counted in characters and not in bytes.
    EXPECT_EQ(g_keptUntilExit.GetSizeClass(), 64);
    EXPECT_EQ(g_wideKeptUntilExit.GetSizeClass(), 32);
}

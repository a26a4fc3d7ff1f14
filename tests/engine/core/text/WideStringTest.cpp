/*
 * Pins down how CWideString shares, grows and empties its buffers by looking at addresses,
 * reference counts and capacities as well as the text. Copies share one counted buffer, and
 * changing one of them moves it to a buffer of its own. The shared empty string and strings built
 * in the caller's memory stand outside that counting. Comparing c_str() pointers is what tells
 * sharing or work in place from a copy with equal text.
 */
#include "engine/core/text/WideString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Engine::CWideString;

namespace {

std::u16string Text(const CWideString& s)
{
    return std::u16string(s.c_str(), size_t(s.GetLength()));
}

} // namespace

TEST(CWideString, EmptyStringsAndSizeClasses)
{
    const CWideString byDefault;
    const CWideString fromZeroUnit(u'\0');
    const CWideString fromNull(static_cast<const char16_t*>(nullptr));
    const CWideString fromEmpty(u"");
    const CWideString fromZeroCount(u"abc", 0);
    for (const CWideString* s : {&byDefault, &fromZeroUnit, &fromNull, &fromEmpty, &fromZeroCount})
    {
        EXPECT_TRUE(s->IsSharedEmpty());
        EXPECT_EQ(s->GetBufferOrNull(), nullptr);
        EXPECT_EQ(*s->GetAt(0), u'\0');
        EXPECT_EQ(s->GetRefCount(), -1);
    }

    // Capacities step through 16, 24, 32 and 64, then follow the exact length: 25 units get 32, 33
    // get 64, and 65 get 65.
    struct Case { int length; int sizeClass; };
    for (const Case& c : {Case{1, 16}, Case{16, 16}, Case{17, 24}, Case{24, 24}, Case{25, 32}, Case{33, 64},
                          Case{64, 64}, Case{65, 65}, Case{500, 500}})
    {
        const std::u16string text(size_t(c.length), u'\x20AC');
        const CWideString s(text.c_str());
        EXPECT_EQ(s.GetSizeClass(), c.sizeClass) << c.length;
        EXPECT_EQ(s.GetCapacity(), c.sizeClass) << c.length;
        EXPECT_EQ(Text(s), text);
    }

    // The count is an upper limit: the zero at index 2 ends the text although five units were
    // offered.
    const CWideString cut(u"ab\0cd", 5);
    EXPECT_EQ(cut.GetLength(), 2);
    EXPECT_EQ(CWideString(u'x').GetLength(), 1);
}

TEST(CWideString, CopyOnWriteAndAssignment)
{
    CWideString a(u"caption");
    CWideString b(a);
    EXPECT_EQ(a.c_str(), b.c_str());
    EXPECT_EQ(a.GetRefCount(), 2);
    // The buffer is shared at this point, so b has to leave it before deleting. That is why the
    // count of a drops back to 1.
    b.Delete(0, 3);
    EXPECT_EQ(Text(b), u"tion");
    EXPECT_EQ(Text(a), u"caption");
    EXPECT_EQ(a.GetRefCount(), 1);

    CWideString c;
    c = a;
    c = a;   // already shared: nothing changes
    EXPECT_EQ(a.GetRefCount(), 2);

    // In place when private and large enough; "" leaves a private empty string.
    CWideString d(u"a longer text");
    const char16_t* buffer = d.c_str();
    d.Assign(u"short");
    EXPECT_EQ(d.c_str(), buffer);
    EXPECT_EQ(Text(d), u"short");
    d.Assign(u"");
    EXPECT_FALSE(d.IsSharedEmpty());
    EXPECT_EQ(d.GetLength(), 0);
    EXPECT_TRUE(d == CWideString());

    CWideString e(u"private");
    const CWideString shared;
    // A string with a private buffer keeps it and becomes empty in place, instead of switching to
    // the shared empty one. IsSharedEmpty is therefore no test for emptiness; the length is.
    e = shared;
    EXPECT_FALSE(e.IsSharedEmpty());
    EXPECT_EQ(e.GetLength(), 0);

    CWideString f(a);
    f = u"other";
    EXPECT_EQ(Text(a), u"caption");
    EXPECT_EQ(Text(f), u"other");

    CWideString g(u"0123456789");
    // The source lies inside the string's own buffer, so it must not be freed or overwritten
    // before the three units from index 4 are moved to the front.
    g.SetData(3, g.c_str() + 4);
    EXPECT_EQ(Text(g), u"456");

    CWideString moved(std::move(f));
    EXPECT_EQ(Text(moved), u"other");
    CWideString h(u"x");
    h = CWideString();
    EXPECT_FALSE(h.IsSharedEmpty());   // as by copy: private buffer emptied
}

TEST(CWideString, AppendAndConcatGrowToPowersOfTwo)
{
    CWideString a(u"12345678");
    const CWideString sharer(a);
    a.Append(u"9", 1);
    EXPECT_EQ(a.GetCapacity(), 16);
    EXPECT_EQ(Text(a), u"123456789");
    EXPECT_EQ(Text(sharer), u"12345678");

    // Fifteen units sit in a capacity of 16, so the sixteenth fits without moving the buffer. Two
    // more make 18 and growth goes to 32, whereas constructing a string of 18 units would give 24.
    CWideString b(u"123456789012345");
    const char16_t* buffer = b.c_str();
    b += u'6';
    EXPECT_EQ(b.c_str(), buffer);
    b += CWideString(u"78");
    EXPECT_EQ(b.GetCapacity(), 32);
    EXPECT_EQ(Text(b), u"12345678901234567" u"8");

    CWideString self(u"ab");
    // Source and target are the same object: the length to append has to be the 2 units from
    // before the change.
    self += self;
    EXPECT_EQ(Text(self), u"abab");

    CWideString joined;
    joined.ConcatCopy(u"left", 4, u"right", 5);
    EXPECT_EQ(Text(joined), u"leftright");
    EXPECT_EQ(joined.GetCapacity(), 16);
    joined.ConcatCopy(joined.c_str(), 4, joined.c_str() + 4, 5);   // parts from its own buffer
    EXPECT_EQ(Text(joined), u"leftright");
    EXPECT_EQ(Text(CWideString(u"a") + CWideString(u"b")), u"ab");
    EXPECT_TRUE((CWideString() + CWideString()).IsSharedEmpty());
}

TEST(CWideString, InsertDeleteAndMid)
{
    CWideString s(u"world");
    // Positions are clamped to the text: -2 inserts at the front and 99 at the end. The return
    // value is the new length, 5 + 6 = 11 and then 12.
    EXPECT_EQ(s.Insert(-2, CWideString(u"hello ")), 11);
    EXPECT_EQ(s.Insert(99, CWideString(u"!")), 12);
    EXPECT_EQ(Text(s), u"hello world!");
    EXPECT_EQ(s.Insert(3, CWideString()), 12);
    const CWideString before(s);
    s.Insert(5, CWideString(u","));
    EXPECT_EQ(Text(s), u"hello, world!");
    EXPECT_EQ(Text(before), u"hello world!");

    struct Case { int position; int count; const char16_t* result; };
    // A negative position counts as 0, a count that runs past the end is cut to what is left, and
    // a position equal to the length deletes nothing.
    for (const Case& c : {Case{0, 2, u"cdef"}, Case{-1, 1, u"bcdef"}, Case{3, 50, u"abc"}, Case{6, 1, u"abcdef"},
                          Case{1, 0, u"abcdef"}})
    {
        CWideString t(u"abcdef");
        const CWideString other(t);
        const int length = t.Delete(c.position, c.count);
        EXPECT_EQ(length, t.GetLength());
        EXPECT_EQ(Text(t), c.result);
        EXPECT_EQ(Text(other), u"abcdef");
    }

    const CWideString m(u"abcdef");
    EXPECT_EQ(m.Mid(4, 6).c_str(), m.c_str());   // count == length: the whole string, start ignored
    EXPECT_EQ(Text(m.Mid(1, 3)), u"bcd");
    EXPECT_TRUE(m.Mid(2, 0).IsSharedEmpty());
    EXPECT_EQ(m[5], u'f');
}

TEST(CWideString, GetBufferAndReleaseBuffer)
{
    CWideString s(u"old text");
    const CWideString other(s);
    // Asking for a writable buffer detaches s from the copy. The 3 leaves the terminator out, so
    // writing index 3 is allowed.
    char16_t* buffer = s.GetBuffer(3);
    ASSERT_NE(buffer, nullptr);
    EXPECT_NE(buffer, other.c_str());
    buffer[0] = u'n';
    buffer[1] = u'e';
    buffer[2] = u'w';
    buffer[3] = 0;
    // Without a count the length is found from the terminator, so buffer[3] has to be set first.
    s.ReleaseBuffer();
    EXPECT_EQ(Text(s), u"new");
    EXPECT_EQ(Text(other), u"old text");

    char16_t* again = s.GetBuffer(40);
    for (int i = 0; i < 40; ++i)
        again[i] = char16_t(u'a' + i % 26);
    // The loop writes no terminator, so the length must be passed here.
    s.ReleaseBuffer(40);
    EXPECT_EQ(s.GetLength(), 40);
    EXPECT_EQ(s.GetCapacity(), 64);

    CWideString empty;
    EXPECT_EQ(empty.GetBuffer(0), nullptr);
    s.Empty();
    EXPECT_TRUE(s.IsSharedEmpty());
}

TEST(CWideString, ArenaBuffersAreNeverCountedOrWritten)
{
    // Ten units and a terminator take 22 of the 38 bytes, which leaves 16 for the rest. An empty
    // string needs no arena space.
    EXPECT_EQ(CWideString::ArenaBytes(10), 38u);
    EXPECT_EQ(CWideString::ArenaBytes(0), 0u);
    alignas(4) unsigned char arena[64] = {};
    unsigned char* at = arena + 2;   // two-byte alignment is all a unit needs
    const CWideString held = CWideString::FromArena(at, u"Locale", 6);
    EXPECT_EQ(Text(held), u"Locale");
    EXPECT_EQ(held.GetSizeClass(), CWideString::kArenaSizeClass);
    EXPECT_EQ(held.GetRefCount(), 1);

    // The copy points at the same units, yet the count stays 1.
    CWideString copy(held);
    EXPECT_EQ(copy.c_str(), held.c_str());
    EXPECT_EQ(held.GetRefCount(), 1);
    copy.Append(u"!", 1);
    copy.Delete(0, 1);
    EXPECT_EQ(Text(copy), u"ocale!");
    // Deleting makes the text shorter and would fit where it is, but an arena buffer must not be
    // written, so the string still moves to its own buffer first.
    CWideString inPlace(held);
    inPlace.Delete(0, 2);
    EXPECT_EQ(Text(inPlace), u"cale");
    EXPECT_EQ(Text(held), u"Locale");
    EXPECT_TRUE(CWideString::FromArena(nullptr, u"", 0).IsSharedEmpty());
}

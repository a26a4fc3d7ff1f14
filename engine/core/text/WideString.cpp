/*
 * Gives 16-bit strings their copy-on-write behaviour by passing the string's single pointer,
 * m_data, to one shared buffer manager, g_wideBuffers. Count, length, size class and capacity sit
 * in a header just before the units, so the small accessors read them through that pointer. A
 * negative count marks the shared empty string, where default construction starts and which a
 * move-constructed string leaves behind in its source. Direct writing goes through GetBuffer and
 * then ReleaseBuffer, which sets the length. Operations whose source may be the string itself keep
 * that source alive until the result is built.
 */
#include "engine/core/text/WideString.h"

#include "engine/core/text/StringBuffer.h"

#include <cassert>
#include <cstdint>

namespace Engine {

namespace {

// Header and units are adjacent, so a pointer to text finds its header at the same negative offset
// as in any other buffer.
struct CEmptyWideBuffer
{
    CStringHeader header;
    char16_t text[2];
};

// The shared empty string: count -1, length 0, size class 0, capacity 0, one
// zero unit. Never counted, freed or written.
alignas(16) CEmptyWideBuffer g_emptyWide = {{-1, 0, 0, 0}, {0, 0}};

// The 16-bit strings' own pools (elements of 52, 68, 84 and 148 bytes).
constinit TStringBuffers<char16_t> g_wideBuffers(g_emptyWide.text);
using WideBuffers = TStringBuffers<char16_t>;
// Each element takes 2 x capacity + 20 bytes: for 16 units, 32 + 20 = 52; for 64 units, 128 + 20 =
// 148.
static_assert(WideBuffers::PoolElementSize(16) == 52 && WideBuffers::PoolElementSize(24) == 68 &&
              WideBuffers::PoolElementSize(32) == 84 && WideBuffers::PoolElementSize(64) == 148);

char16_t* WideEmptyData() noexcept { return g_wideBuffers.EmptyData(); }

// Runs from the executable's finalisers, after every static object's
// destructor, so the pools outlive every string destroyed at exit.
__attribute__((destructor)) void TearDownWideStringPools()
{
    g_wideBuffers.FreePools();
}

} // namespace

int WideTextLength(const char16_t* text) noexcept
{
    return WideBuffers::TextLength(text);
}

// ---------------------------------------------------------------------------
// Buffers

void CWideString::Release() noexcept
{
    g_wideBuffers.Release(m_data);
}

bool CWideString::IsPrivate() const noexcept
{
    return WideBuffers::IsPrivate(m_data);
}

int CWideString::GetRefCount() const noexcept
{
    return WideBuffers::RefCount(m_data);
}

void CWideString::CopyBeforeWrite()
{
    g_wideBuffers.CopyBeforeWrite(m_data);
}

// ---------------------------------------------------------------------------
// Construction

CWideString::CWideString() noexcept : m_data(WideEmptyData()) {}

CWideString::CWideString(char16_t unit) : m_data(g_wideBuffers.Make(&unit, unit == 0 ? 0 : 1)) {}

CWideString::CWideString(const char16_t* units, int count) : m_data(WideEmptyData())
{
    // A null pointer or a count of zero or less keeps the shared empty string set by the
    // initialiser.
    if (count <= 0 || !units)
        return;
    // For the units 'a', 0, 'b' and count 3 the buffer is made for three units, then the length
    // drops to 1. The header can be written directly because no other string refers to the new
    // buffer yet.
    m_data = g_wideBuffers.Make(units, count);
    // A zero unit inside the copied units shortens the string.
    SetField(kLength, WideTextLength(m_data));
}

CWideString::CWideString(const char16_t* text) : m_data(g_wideBuffers.Make(text, WideTextLength(text))) {}

// A copy of the shared empty string is the shared empty string.
CWideString::CWideString(const CWideString& other) : m_data(WideBuffers::Share(other.m_data)) {}

CWideString::CWideString(CWideString&& other) noexcept : m_data(other.m_data)
{
    // The buffer changes hands without touching its count, so the source must stop pointing at it
    // or its destructor would release it a second time.
    other.m_data = WideEmptyData();
}

CWideString::~CWideString()
{
    Release();
}

// ---------------------------------------------------------------------------
// Assignment

CWideString& CWideString::operator=(const CWideString& other)
{
    g_wideBuffers.AssignShared(m_data, other.m_data);
    return *this;
}

CWideString& CWideString::operator=(CWideString&& other) noexcept
{
    g_wideBuffers.AssignMoved(m_data, other.m_data);
    return *this;
}

CWideString& CWideString::operator=(const char16_t* text)
{
    Assign(text);
    return *this;
}

void CWideString::Assign(const char16_t* text)
{
    g_wideBuffers.Assign(m_data, text);
}

void CWideString::SetData(int length, const char16_t* units)
{
    g_wideBuffers.SetData(m_data, length, units);
}

// ---------------------------------------------------------------------------
// Access

const char16_t* CWideString::GetBufferOrNull() const noexcept
{
    // Null means the shared empty string only. A private empty string has a count that is not
    // negative and returns its own pointer, so callers must not use null as the test for
    // emptiness.
    return Field(kRefCount) < 0 ? nullptr : m_data;
}

const char16_t* CWideString::GetAt(int index) const
{
    // An index equal to the length is allowed and reads the terminator.
    assert(index >= 0 && index <= GetLength() && "CWideString::GetAt index outside the string");
    // The index is ignored here, so the shared empty string yields its zero unit even where the
    // assert is compiled out.
    if (Field(kRefCount) < 0)
        return WideEmptyData();
    return m_data + index;
}

char16_t* CWideString::GetBuffer(int length)
{
    return g_wideBuffers.GetBuffer(m_data, length);
}

void CWideString::ReleaseBuffer()
{
    g_wideBuffers.ReleaseBuffer(m_data);
}

void CWideString::ReleaseBuffer(int length)
{
    // UTF8ToWide needs this counted form: a decoded unit may be zero, and searching for the
    // terminator would cut the text there.
    g_wideBuffers.ReleaseBuffer(m_data, length);
}

void CWideString::Empty()
{
    // Gives up the buffer and its capacity, whereas assigning an empty text keeps a private buffer
    // in place.
    g_wideBuffers.Adopt(m_data, WideEmptyData());
}

// ---------------------------------------------------------------------------
// Changing operations

void CWideString::ConcatCopy(const char16_t* first, int firstCount, const char16_t* second, int secondCount)
{
    // Built before the old buffer goes: either part may live in it.
    g_wideBuffers.Adopt(m_data, g_wideBuffers.Join(first, firstCount, second, secondCount));
}

void CWideString::Append(const char16_t* units, int count)
{
    g_wideBuffers.Append(m_data, units, count);
}

CWideString& CWideString::operator+=(const CWideString& other)
{
    // For s += s the extra reference keeps the old units alive and marks their buffer as shared
    // while Append works on m_data.
    const CWideString keep(other);
    Append(keep.m_data, keep.GetLength());
    return *this;
}

CWideString& CWideString::operator+=(char16_t unit)
{
    Append(&unit, 1);
    return *this;
}

CWideString operator+(const CWideString& first, const CWideString& second)
{
    CWideString result;
    // The result still points at the shared empty string, which is not counted, so overwriting its
    // pointer leaks nothing.
    result.m_data = g_wideBuffers.Join(first.m_data, first.GetLength(), second.m_data, second.GetLength());
    return result;
}

int CWideString::Insert(int index, const CWideString& other)
{
    // Inserting a string into itself needs the same extra reference as operator+=.
    const CWideString source(other);
    return g_wideBuffers.Insert(m_data, index, source.m_data, source.GetLength());
}

int CWideString::Delete(int position, int count)
{
    return g_wideBuffers.Delete(m_data, position, count);
}

CWideString CWideString::Mid(int start, int count) const
{
    if (count == 0)
        return CWideString();
    // The start is not looked at in this case; the whole string is shared, including zero units
    // inside it.
    if (count == GetLength())
        return *this;
    // Subtracting avoids overflow in start + count. With length 5 and count 3, start 2 passes and
    // start 3 fails.
    assert(start >= 0 && count > 0 && start <= GetLength() - count && "CWideString::Mid outside the string");
    // This constructor stops at a zero unit, so the part can be shorter than count.
    return CWideString(m_data + start, count);
}

bool CWideString::operator==(const CWideString& other) const
{
    return WideBuffers::Equal(m_data, other.m_data);
}

// ---------------------------------------------------------------------------
// Arena buffers

size_t CWideString::ArenaBytes(int length) noexcept
{
    // A text of 5 units needs 16 header bytes, 10 for the units and 2 for the zero unit: 28.
    return WideBuffers::ArenaBytes(length);
}

CWideString CWideString::FromArena(void* memory, const char16_t* text, int length)
{
    // Alignment matters only for a positive length, since an empty text leaves the memory
    // untouched.
    assert((length <= 0 || reinterpret_cast<uintptr_t>(memory) % kArenaAlignment == 0) &&
           "arena text must be 2-byte aligned");
    CWideString result;
    result.m_data = g_wideBuffers.WriteArena(memory, text, length);
    return result;
}

} // namespace Engine

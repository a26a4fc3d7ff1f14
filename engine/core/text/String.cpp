/*
 * Implements an 8-bit string as a single pointer to characters whose count, length and capacity
 * are kept in a header, with g_buffers managing the storage. Copies share a buffer until one of
 * them changes, so code that edits characters in place calls CopyBeforeWrite first and afterwards
 * keeps the length field and the terminating zero in step. One static buffer with a negative count
 * stands for the empty string. It is told apart from a string that has its own buffer of length 0,
 * and the comparisons depend on that difference.
 */
#include "engine/core/text/String.h"

#include "engine/core/text/StringBuffer.h"

#include <cassert>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace Engine {

namespace {

// The header stands directly before the characters, so a pointer to text finds its fields just as
// it does in any other buffer.
struct CEmptyStringBuffer
{
    CStringHeader header;
    char text[4];
};

// The shared empty string: count -1, length 0, size class 0, capacity 0. It is
// never counted, freed or written.
alignas(16) CEmptyStringBuffer g_emptyString = {{-1, 0, 0, 0}, {0, 0, 0, 0}};

// The 8-bit strings' own pools (elements of 36, 44, 52 and 84 bytes).
constinit TStringBuffers<char> g_buffers(g_emptyString.text);
using Buffers = TStringBuffers<char>;
// Each element is 20 bytes larger than the characters it is for: 16 gives 36 and 64 gives 84. A
// change of layout that shifts these sizes stops the build.
static_assert(Buffers::PoolElementSize(16) == 36 && Buffers::PoolElementSize(24) == 44 &&
              Buffers::PoolElementSize(32) == 52 && Buffers::PoolElementSize(64) == 84);

// Usable while other static objects are still being constructed, since g_buffers is constinit and
// waits for no run-time initialiser.
char* EmptyData() noexcept { return g_buffers.EmptyData(); }

// Runs from the executable's finalisers, after every static object's
// destructor, so the pools outlive every string destroyed at exit.
__attribute__((destructor)) void TearDownStringPools()
{
    g_buffers.FreePools();
}

// Trimming removes only these two characters, so a line end such as CR LF stays in place and also
// protects the blanks before it.
bool IsBlank(char c) noexcept { return c == ' ' || c == '\t'; }

int TextLength(const char* text) noexcept { return Buffers::TextLength(text); }

} // namespace

// ---------------------------------------------------------------------------
// Buffers

void CString::Release() noexcept
{
    // Gives up this string's hold on the buffer. The callers here either end the object or store a
    // new pointer straight afterwards.
    g_buffers.Release(m_data);
}

bool CString::IsPrivate() const noexcept
{
    return Buffers::IsPrivate(m_data);
}

int CString::GetRefCount() const noexcept
{
    return Buffers::RefCount(m_data);
}

void CString::CopyBeforeWrite()
{
    // May move m_data to another buffer, so pointers taken from it earlier must not be used
    // afterwards. Indexes and lengths stay good.
    g_buffers.CopyBeforeWrite(m_data);
}

// ---------------------------------------------------------------------------
// Construction

CString::CString() noexcept : m_data(EmptyData()) {}

CString::CString(const char* text) : m_data(g_buffers.Make(text, TextLength(text))) {}

// A zero character gives the empty string, not a string of length 1.
CString::CString(char character) : m_data(g_buffers.Make(&character, character == 0 ? 0 : 1)) {}

CString::CString(const char* bytes, int count) : m_data(EmptyData())
{
    if (count <= 0 || !bytes)
        return;
    // The bytes 'a', 'b', zero, 'c' with a count of 4 end up with length 2. If the first byte is
    // zero the length is 0, but the string still has its own buffer and is not the shared empty
    // one.
    m_data = g_buffers.Make(bytes, count);
    // A zero inside the copied bytes shortens the string.
    SetField(kLength, TextLength(m_data));
}

CString::CString(const CString& other) : m_data(Buffers::Share(other.m_data)) {}

CString::CString(CString&& other) noexcept : m_data(other.m_data)
{
    // The reference changes hands without counting; the source must get another buffer, or its
    // destructor would release this one a second time.
    other.m_data = EmptyData();
}

CString::~CString()
{
    Release();
}

void CString::DestroyRange(CString* first, CString* last)
{
    // The objects are emptied, not destroyed, so they remain valid strings. The range excludes
    // last.
    for (; first != last; ++first)
        first->Empty();
}

// ---------------------------------------------------------------------------
// Assignment

CString& CString::operator=(const CString& other)
{
    g_buffers.AssignShared(m_data, other.m_data);
    return *this;
}

CString& CString::operator=(CString&& other) noexcept
{
    g_buffers.AssignMoved(m_data, other.m_data);
    return *this;
}

CString& CString::operator=(const char* text)
{
    Assign(text);
    return *this;
}

void CString::Assign(const char* text)
{
    g_buffers.Assign(m_data, text);
}

void CString::SetData(int length, const char* bytes)
{
    g_buffers.SetData(m_data, length, bytes);
}

// ---------------------------------------------------------------------------
// Access

const char* CString::GetBufferOrNull() const noexcept
{
    // Null is returned for the shared empty string only; a string of length 0 in its own buffer
    // still gives its pointer.
    return Field(kRefCount) < 0 ? nullptr : m_data;
}

const char* CString::CharAt(int index) const
{
    // An index equal to the length is allowed and leads to the terminating zero.
    assert(index >= 0 && index <= GetLength() && "CString::CharAt index outside the string");
    if (Field(kRefCount) < 0)
        return EmptyData();
    return m_data + index;
}

// The caller writes through the returned pointer and then calls one of the ReleaseBuffer
// functions, because the string cannot see how much was written.
char* CString::GetBuffer(int length)
{
    return g_buffers.GetBuffer(m_data, length);
}

void CString::ReleaseBuffer()
{
    g_buffers.ReleaseBuffer(m_data);
}

void CString::ReleaseBuffer(int length)
{
    g_buffers.ReleaseBuffer(m_data, length);
}

void CString::Empty()
{
    // Switches to the shared empty buffer, so the string then compares as shared empty, unlike one
    // whose length was merely set to 0.
    g_buffers.Adopt(m_data, EmptyData());
}

// ---------------------------------------------------------------------------
// Formatting

int CString::FormatV(const char* format, va_list args)
{
    if (!format)
    {
        g_buffers.Clear(m_data);
        return 0;
    }

    CopyBeforeWrite();
    // A first guess only: the length of the format text plus its zero. The loop below enlarges the
    // buffer if the result turns out longer.
    const int need = TextLength(format) + 1;
    // A buffer this string gives up stays alive until formatting is done,
    // because the arguments may point into it.
    CString retired;
    // The shared empty string is always replaced here, as its capacity of 0 is less than the
    // smallest need of 1, so vsnprintf never writes into it.
    if (!IsPrivate() || Field(kCapacity) < need)
    {
        retired.m_data = m_data;
        m_data = g_buffers.Alloc(need, need);
    }

    for (;;)
    {
        const int capacity = Field(kCapacity);
        // Each attempt formats from a fresh copy of the argument list: a
        // va_list that has been walked once cannot be walked again.
        va_list attempt;
        va_copy(attempt, args);
        const int written = std::vsnprintf(m_data, size_t(capacity), format, attempt);
        va_end(attempt);

        if (written < 0)
        {
            // An encoding error would never fit however large the buffer
            // grows: the result is empty instead of an endless loop.
            SetField(kLength, 0);
            m_data[0] = 0;
            return 0;
        }
        // vsnprintf returns the full length needed, without the zero. A capacity of 16 holds 15
        // characters; a result of 20 fails here and is tried again with 32.
        if (written <= capacity - 1)
        {
            SetField(kLength, written);
            m_data[written] = 0;
            return written;
        }
        // Did not fit in capacity - 1 characters: twice the capacity.
        const int next = capacity > INT_MAX / 2 ? INT_MAX - 32 : capacity * 2;
        // If retired already holds a buffer, the one given up now was allocated within this call,
        // so it can be released at once.
        if (retired.m_data == EmptyData())
            retired.m_data = m_data;
        else
            Release();
        m_data = g_buffers.Alloc(next, next);
    }
}

int CString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int length = FormatV(format, args);
    va_end(args);
    return length;
}

CString CString::CStringV(const char* format, va_list args)
{
    // Starting from a fresh string means that arguments pointing into existing strings are not
    // overwritten by the output.
    CString result;
    result.FormatV(format, args);
    return result;
}

CString FormatString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    CString result = CString::CStringV(format, args);
    va_end(args);
    return result;
}

// ---------------------------------------------------------------------------
// Changing operations

void CString::Append(const char* bytes, int count)
{
    g_buffers.Append(m_data, bytes, count);
}

CString& CString::operator+=(const CString& other)
{
    // Appending a string to itself: keep its buffer alive while it is read.
    const CString keep(other);
    Append(keep.m_data, keep.GetLength());
    return *this;
}

CString& CString::operator+=(const char* text)
{
    Append(text, TextLength(text));
    return *this;
}

CString& CString::operator+=(char character)
{
    Append(&character, 1);
    return *this;
}

CString CString::Concat(const char* text) const
{
    CString result;
    // Overwriting the pointer leaks nothing, because the new result still holds the shared empty
    // buffer, which needs no release.
    result.m_data = g_buffers.Join(m_data, GetLength(), text, TextLength(text));
    return result;
}

CString ConcatStrings(const CString& first, const CString& second)
{
    CString result;
    result.m_data = g_buffers.Join(first.m_data, first.GetLength(), second.m_data, second.GetLength());
    return result;
}

CString operator+(const CString& first, const CString& second) { return ConcatStrings(first, second); }
CString operator+(const CString& first, const char* second) { return first.Concat(second); }
CString operator+(const char* first, const CString& second)
{
    CString result;
    result.m_data = g_buffers.Join(first, TextLength(first), second.m_data, second.GetLength());
    return result;
}

int CString::Insert(int position, const CString& other)
{
    // Holding a reference makes an insertion of this string into itself read
    // from an untouched copy.
    const CString source(other);
    return g_buffers.Insert(m_data, position, source.m_data, source.GetLength());
}

int CString::Delete(int position, int count)
{
    return g_buffers.Delete(m_data, position, count);
}

void CString::TrimLeft()
{
    const int length = GetLength();
    int blanks = 0;
    while (blanks < length && IsBlank(m_data[blanks]))
        ++blanks;
    // Returning before CopyBeforeWrite keeps the buffer shared when there is nothing to trim.
    if (blanks == 0)
        return;
    if (blanks == length)
    {
        Empty();
        return;
    }
    CopyBeforeWrite();
    // The ranges overlap, hence memmove, and the extra byte carries the terminating zero. For two
    // blanks and "ab", three bytes move and the length becomes 2.
    std::memmove(m_data, m_data + blanks, size_t(length - blanks) + 1);
    SetField(kLength, length - blanks);
}

void CString::TrimRight()
{
    const int length = GetLength();
    int end = length;
    // Testing end first keeps the index from falling below 0 when the string is all blanks.
    while (end > 0 && IsBlank(m_data[end - 1]))
        --end;
    if (end == length)
        return;
    if (end == 0)
    {
        Empty();
        return;
    }
    CopyBeforeWrite();
    m_data[end] = 0;
    SetField(kLength, end);
}

CString CString::Trimmed() const
{
    // The copy shares this buffer, so a string without outer blanks is returned without copying
    // any characters.
    CString result(*this);
    result.TrimLeft();
    result.TrimRight();
    return result;
}

void CString::MakeLower()
{
    // Keeps the shared empty buffer away from the writing code below.
    if (GetLength() == 0)
        return;
    CopyBeforeWrite();
    const int length = GetLength();
    // tolower is undefined for negative values other than EOF, and char is signed, so bytes above
    // 127 have to be widened as unsigned.
    for (int i = 0; i < length; ++i)
        m_data[i] = char(std::tolower(static_cast<unsigned char>(m_data[i])));
}

int CString::Replace(const char* oldText, const char* newText)
{
    const int oldLength = TextLength(oldText);
    // An empty search text would match at every position without moving forward, and the counting
    // loop would never end.
    if (oldLength == 0)
        return 0;
    if (!newText)
        newText = "";
    const int newLength = TextLength(newText);

    // Count the matches. A stretch without further match is left behind its
    // terminating zero, so zeros inside the string do not end the search.
    int count = 0;
    {
        // Counting first gives the final size and leaves a shared buffer untouched if nothing
        // matches. Matches do not overlap: "aa" is found once in "aaa".
        const char* p = m_data;
        const char* end = m_data + GetLength();
        while (p < end)
        {
            const char* match = std::strstr(p, oldText);
            if (match)
            {
                ++count;
                p = match + oldLength;
            }
            else
                p += std::strlen(p) + 1;
        }
    }
    if (count == 0)
        return 0;

    // Either text may live in this string's own buffer, which changes below.
    const CString oldCopy(oldText);
    const CString newCopy(newText);
    oldText = oldCopy.c_str();
    newText = newCopy.c_str();

    CopyBeforeWrite();
    const int length = GetLength();
    // Computed in 64 bits so that the product cannot overflow an int. Length 10 with two matches
    // of 1 character replaced by 4 gives 10 + 3 * 2 = 16.
    const long long total = (long long)length + (long long)(newLength - oldLength) * count;
    assert(total <= INT_MAX);
    const int resultLength = int(total);
    if (resultLength == 0)
    {
        // Every character was replaced by nothing.
        SetField(kLength, 0);
        m_data[0] = 0;
        return count;
    }
    // Must come before p and end are taken, as growing may move the characters.
    g_buffers.Reserve(m_data, resultLength);

    char* p = m_data;
    char* end = m_data + length;
    int done = 0;
    while (p < end && done < count)
    {
        char* match = std::strstr(p, oldText);
        if (match)
        {
            char* tail = match + oldLength;
            // The tail has to move before the new text is written over it. Replacing "-" by "::"
            // in "a-b-c" moves "b-c" and its zero from index 2 to 3; the search then goes on at 3,
            // so inserted text is never searched again.
            std::memmove(match + newLength, tail, size_t(end - tail) + 1);
            std::memcpy(match, newText, size_t(newLength));
            end += newLength - oldLength;
            p = match + newLength;
            ++done;
        }
        else
            p += std::strlen(p) + 1;
    }
    SetField(kLength, resultLength);
    m_data[resultLength] = 0;
    return count;
}

int CString::Replace(const CString& oldText, const CString& newText)
{
    return Replace(oldText.c_str(), newText.c_str());
}

// ---------------------------------------------------------------------------
// Searching and comparing

int CString::Find(const char* text) const
{
    // An empty string contains nothing, not even an empty text, while in a string with characters
    // a null or empty text is found at 0.
    if (Field(kRefCount) < 0 || GetLength() == 0)
        return -1;
    const char* match = std::strstr(m_data, text ? text : "");
    return match ? int(match - m_data) : -1;
}

int CString::Find(const CString& text) const
{
    return Find(text.c_str());
}

CString CString::Substring(int start, int count) const
{
    if (count == 0)
        return CString();
    // Asking for the full length returns a copy that shares the buffer. This path and the one for
    // a count of 0 do not look at start.
    if (count == GetLength())
        return *this;
    // Written as a subtraction because start + count could overflow. For "hello" a start of 3
    // allows a count of 2, but not 3.
    assert(start >= 0 && count > 0 && start <= GetLength() - count && "CString::Substring outside the string");
    return CString(m_data + start, count);
}

int CString::Compare(const CString& other) const
{
    // The shared empty string sorts before all others, including a string of length 0 that has its
    // own buffer.
    if (IsSharedEmpty())
        return other.IsSharedEmpty() ? 0 : -1;
    if (other.IsSharedEmpty())
        return 1;
    const int result = std::strcmp(m_data, other.m_data);
    return result < 0 ? -1 : result > 0 ? 1 : 0;
}

int CString::CompareNoCase(const CString& other) const
{
    if (IsSharedEmpty())
        return other.IsSharedEmpty() ? 0 : -1;
    if (other.IsSharedEmpty())
        return 1;
    // Unlike Compare, this passes on the raw strcasecmp result, so callers may rely on its sign
    // only.
    return strcasecmp(m_data, other.m_data);
}

int CString::CompareNoCase(const char* text) const
{
    // A null text counts as equal to the shared empty string and as less than any other.
    if (IsSharedEmpty())
        return text ? -1 : 0;
    if (!text)
        return 1;
    return strcasecmp(m_data, text);
}

bool CString::operator<(const CString& other) const
{
    // Follows the same order as Compare, so two shared empty strings are not less than each other.
    if (IsSharedEmpty())
        return !other.IsSharedEmpty();
    if (other.IsSharedEmpty())
        return false;
    return std::strcmp(m_data, other.m_data) < 0;
}

bool CString::operator==(const CString& other) const
{
    return Buffers::Equal(m_data, other.m_data);
}

bool CString::operator==(const char* text) const
{
    const bool sharedEmpty = IsSharedEmpty();
    // The shared empty string equals a null pointer and no other text, not even "".
    if (sharedEmpty || !text)
        return sharedEmpty && !text;
    const int length = GetLength();
    // The lengths are compared first, which keeps memcmp within both texts.
    return std::strlen(text) == size_t(length) && std::memcmp(m_data, text, size_t(length)) == 0;
}

// ---------------------------------------------------------------------------
// Arena buffers

size_t CString::ArenaBytes(int length) noexcept
{
    // Gives the size of the memory block that a text of this length needs in FromArena.
    return Buffers::ArenaBytes(length);
}

CString CString::FromArena(void* memory, const char* text, int length)
{
    CString result;
    // The string points into the caller's memory, which must therefore hold ArenaBytes(length)
    // bytes and outlast every string that uses it.
    result.m_data = g_buffers.WriteArena(memory, text, length);
    return result;
}

} // namespace Engine

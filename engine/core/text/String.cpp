#include "engine/core/text/String.h"

#include "engine/core/text/StringPool.h"
#include "platform/base/Interlocked.h"

#include <cassert>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <strings.h>

namespace Engine {

namespace {

struct CEmptyStringBuffer
{
    CStringHeader header;
    char text[4];
};

// The shared empty string: count -1, length 0, size class 0, capacity 0. It is
// never counted, freed or written.
alignas(16) CEmptyStringBuffer g_emptyString = {{-1, 0, 0, 0}, {0, 0, 0, 0}};

char* EmptyData() noexcept { return g_emptyString.text; }

// One pool per size class: element = header + characters + zero, padded to 4.
CStringPool g_pool16(36, 32);
CStringPool g_pool24(44, 16);
CStringPool g_pool32(52, 16);
CStringPool g_pool64(84, 16);

std::once_flag g_poolsOnce;
bool g_poolsCreated = false;

void CreatePools()
{
    g_pool16.Create();
    g_pool24.Create();
    g_pool32.Create();
    g_pool64.Create();
    g_poolsCreated = true;
}

void EnsurePools()
{
    std::call_once(g_poolsOnce, CreatePools);
}

CStringPool* PoolFor(int32_t sizeClass)
{
    switch (sizeClass)
    {
    case 16: return &g_pool16;
    case 24: return &g_pool24;
    case 32: return &g_pool32;
    case 64: return &g_pool64;
    default: return nullptr;
    }
}

// Runs from the executable's finalisers, after every static object's
// destructor, so the pools outlive every string destroyed at exit.
__attribute__((destructor)) void TearDownStringPools()
{
    if (!g_poolsCreated)
        return;
    g_pool64.FreeAll();
    g_pool32.FreeAll();
    g_pool24.FreeAll();
    g_pool16.FreeAll();
}

int32_t* CountOf(char* data) noexcept
{
    // Pool and heap headers are 4-byte aligned, so the count can be used by
    // the interlocked operations directly.
    return reinterpret_cast<int32_t*>(data - sizeof(CStringHeader));
}

bool IsBlank(char c) noexcept { return c == ' ' || c == '\t'; }

int TextLength(const char* text) noexcept
{
    if (!text)
        return 0;
    const size_t length = std::strlen(text);
    assert(length <= size_t(INT_MAX));
    return int(length);
}

// Smallest power of two, starting from 8, above n.
int JoinCapacity(int n) noexcept
{
    long long capacity = 8;
    while (capacity <= n)
        capacity *= 2;
    return capacity > INT_MAX ? INT_MAX : int(capacity);
}

} // namespace

// ---------------------------------------------------------------------------
// Buffers

char* CString::AllocBuffer(int capacity, int length)
{
    if (length <= 0)
        return EmptyData();
    if (capacity < length)
        capacity = length;

    unsigned char* block;
    int32_t sizeClass;
    if (capacity <= 64)
    {
        EnsurePools();
        sizeClass = capacity <= 16 ? 16 : capacity <= 24 ? 24 : capacity <= 32 ? 32 : 64;
        block = static_cast<unsigned char*>(PoolFor(sizeClass)->Pop());
    }
    else
    {
        sizeClass = capacity;
        block = static_cast<unsigned char*>(::operator new(size_t(capacity) + sizeof(CStringHeader) + 1));
    }
    const CStringHeader header = {1, length, sizeClass, sizeClass};
    std::memcpy(block, &header, sizeof header);
    char* data = reinterpret_cast<char*>(block + sizeof(CStringHeader));
    data[length] = 0;
    return data;
}

void CString::FreeBuffer(char* data)
{
    int32_t sizeClass;
    std::memcpy(&sizeClass, data - sizeof(CStringHeader) + 2 * sizeof(int32_t), sizeof sizeClass);
    if (sizeClass == kArenaSizeClass)
        return;   // its arena frees it
    void* block = data - sizeof(CStringHeader);
    if (CStringPool* pool = PoolFor(sizeClass))
        pool->Push(block);
    else
        ::operator delete(block);
}

void CString::Release() noexcept
{
    if (Field(kRefCount) < 0 || Field(kSizeClass) == kArenaSizeClass)
        return;   // the shared empty string and arena buffers are not counted
    if (Platform::InterlockedDecrement(CountOf(m_data)) <= 0)
        FreeBuffer(m_data);
}

bool CString::IsPrivate() const noexcept
{
    return Field(kSizeClass) != kArenaSizeClass && Field(kRefCount) == 1;
}

int CString::GetRefCount() const noexcept
{
    if (Field(kRefCount) < 0 || Field(kSizeClass) == kArenaSizeClass)
        return Field(kRefCount);
    return Platform::InterlockedRead(CountOf(m_data));
}

void CString::CopyBeforeWrite()
{
    if (Field(kRefCount) < 0 || IsPrivate())
        return;
    char* old = m_data;
    const int length = Field(kLength);
    // Shared: the old buffer stays alive for its other owners until released.
    char* fresh = AllocBuffer(length, length);
    if (fresh != EmptyData())
        std::memcpy(fresh, old, size_t(length) + 1);
    Release();
    m_data = fresh;
}

// ---------------------------------------------------------------------------
// Construction

CString::CString() noexcept : m_data(EmptyData()) {}

CString::CString(const char* text) : m_data(EmptyData())
{
    const int length = TextLength(text);
    if (length == 0)
        return;
    m_data = AllocBuffer(length, length);
    std::memcpy(m_data, text, size_t(length));
}

CString::CString(char character) : m_data(EmptyData())
{
    if (character == 0)
        return;
    m_data = AllocBuffer(1, 1);
    m_data[0] = character;
}

CString::CString(const char* bytes, int count) : m_data(EmptyData())
{
    if (count <= 0 || !bytes)
        return;
    m_data = AllocBuffer(count, count);
    std::memcpy(m_data, bytes, size_t(count));
    // A zero inside the copied bytes shortens the string.
    SetField(kLength, int32_t(std::strlen(m_data)));
}

CString::CString(const CString& other) : m_data(EmptyData())
{
    if (other.Field(kRefCount) < 0)
    {
        Assign(other.m_data);   // leaves this string the shared empty string
        return;
    }
    m_data = other.m_data;
    if (Field(kSizeClass) != kArenaSizeClass)
        Platform::InterlockedIncrement(CountOf(m_data));
}

CString::CString(CString&& other) noexcept : m_data(other.m_data)
{
    other.m_data = EmptyData();
}

CString::~CString()
{
    Release();
}

void CString::DestroyRange(CString* first, CString* last)
{
    for (; first != last; ++first)
    {
        first->Release();
        first->m_data = EmptyData();
    }
}

// ---------------------------------------------------------------------------
// Assignment

CString& CString::operator=(const CString& other)
{
    if (m_data == other.m_data)
        return *this;
    if (other.Field(kRefCount) < 0)
    {
        SetData(other.GetLength(), other.m_data);
        return *this;
    }
    char* shared = other.m_data;
    if (other.Field(kSizeClass) != kArenaSizeClass)
        Platform::InterlockedIncrement(CountOf(shared));
    Release();
    m_data = shared;
    return *this;
}

CString& CString::operator=(CString&& other) noexcept
{
    // The shared empty string is assigned as by copy, so that the target ends
    // up as the same kind of empty string either way.
    if (other.Field(kRefCount) < 0)
    {
        if (IsPrivate())
        {
            SetField(kLength, 0);
            m_data[0] = 0;
        }
        else
        {
            Release();
            m_data = EmptyData();
        }
        return *this;
    }
    if (this != &other)
    {
        Release();
        m_data = other.m_data;
        other.m_data = EmptyData();
    }
    return *this;
}

CString& CString::operator=(const char* text)
{
    Assign(text);
    return *this;
}

void CString::Assign(const char* text)
{
    if (!text)
        text = "";
    const int length = TextLength(text);
    if (!IsPrivate() || Field(kCapacity) < length)
    {
        // The text may live in the buffer being released: copy it out first.
        char* fresh = AllocBuffer(length, length);
        if (fresh != EmptyData())
            std::memcpy(fresh, text, size_t(length) + 1);
        Release();
        m_data = fresh;
        return;
    }
    std::memmove(m_data, text, size_t(length) + 1);
    SetField(kLength, length);
    ReleaseBuffer();
}

void CString::SetData(int length, const char* bytes)
{
    if (length < 0 || !bytes)
        length = 0;
    if (!IsPrivate() || Field(kCapacity) < length)
    {
        char* fresh = AllocBuffer(length, length);
        if (fresh != EmptyData())
            std::memcpy(fresh, bytes, size_t(length));
        Release();
        m_data = fresh;
        return;
    }
    std::memmove(m_data, bytes, size_t(length));
    SetField(kLength, length);
    m_data[length] = 0;
}

// ---------------------------------------------------------------------------
// Access

const char* CString::GetBufferOrNull() const noexcept
{
    return Field(kRefCount) < 0 ? nullptr : m_data;
}

const char* CString::CharAt(int index) const
{
    assert(index >= 0 && index <= GetLength() && "CString::CharAt index outside the string");
    if (Field(kRefCount) < 0)
        return EmptyData();
    return m_data + index;
}

char* CString::GetBuffer(int length)
{
    if (length < 0)
        length = 0;
    if (!IsPrivate() || Field(kCapacity) < length)
    {
        Release();
        m_data = AllocBuffer(length, length);
    }
    return Field(kRefCount) < 0 ? nullptr : m_data;
}

void CString::ReleaseBuffer()
{
    if (Field(kRefCount) < 0)
        return;
    CopyBeforeWrite();
    const int length = int(std::strlen(m_data));
    SetField(kLength, length);
    m_data[length] = 0;
}

void CString::ReleaseBuffer(int length)
{
    if (Field(kRefCount) < 0)
        return;
    CopyBeforeWrite();
    if (length < 0)
        length = 0;
    if (length > GetCapacity())
        length = GetCapacity();
    SetField(kLength, length);
    m_data[length] = 0;
}

void CString::Empty()
{
    Release();
    m_data = EmptyData();
}

// ---------------------------------------------------------------------------
// Formatting

int CString::FormatV(const char* format, va_list args)
{
    if (!format)
    {
        if (!IsPrivate())
        {
            Release();
            m_data = EmptyData();
            return 0;
        }
        SetField(kLength, 0);
        m_data[0] = 0;
        return 0;
    }

    CopyBeforeWrite();
    const int need = TextLength(format) + 1;
    // A buffer this string gives up stays alive until formatting is done,
    // because the arguments may point into it.
    CString retired;
    if (!IsPrivate() || Field(kCapacity) < need)
    {
        retired.m_data = m_data;
        m_data = AllocBuffer(need, need);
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
        if (written <= capacity - 1)
        {
            SetField(kLength, written);
            m_data[written] = 0;
            return written;
        }
        // Did not fit in capacity - 1 characters: twice the capacity.
        const int next = capacity > INT_MAX / 2 ? INT_MAX - 32 : capacity * 2;
        if (retired.m_data == EmptyData())
            retired.m_data = m_data;
        else
            Release();
        m_data = AllocBuffer(next, next);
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

char* CString::Join(const char* first, int firstCount, const char* second, int secondCount)
{
    const int n = firstCount + secondCount;
    if (n == 0)
        return EmptyData();
    char* fresh = AllocBuffer(JoinCapacity(n), n);
    std::memcpy(fresh, first, size_t(firstCount));
    std::memcpy(fresh + firstCount, second, size_t(secondCount));
    fresh[n] = 0;
    return fresh;
}

void CString::JoinAppend(const char* bytes, int count)
{
    char* fresh = Join(m_data, GetLength(), bytes, count);
    Release();
    m_data = fresh;
}

void CString::Append(const char* bytes, int count)
{
    if (count <= 0 || !bytes)
        return;
    const int length = GetLength();
    if (IsPrivate() && Field(kCapacity) >= length + count)
    {
        std::memmove(m_data + length, bytes, size_t(count));
        SetField(kLength, length + count);
        m_data[length + count] = 0;
        return;
    }
    JoinAppend(bytes, count);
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
    result.m_data = Join(m_data, GetLength(), text, TextLength(text));
    return result;
}

CString ConcatStrings(const CString& first, const CString& second)
{
    CString result;
    result.m_data = CString::Join(first.m_data, first.GetLength(), second.m_data, second.GetLength());
    return result;
}

CString operator+(const CString& first, const CString& second) { return ConcatStrings(first, second); }
CString operator+(const CString& first, const char* second) { return first.Concat(second); }
CString operator+(const char* first, const CString& second)
{
    CString result;
    result.m_data = CString::Join(first, TextLength(first), second.m_data, second.GetLength());
    return result;
}

int CString::Insert(int position, const CString& other)
{
    if (position < 0)
        position = 0;
    const int inserted = other.GetLength();
    if (inserted == 0)
        return GetLength();
    // Holding a reference makes an insertion of this string into itself read
    // from an untouched copy.
    const CString source(other);

    CopyBeforeWrite();
    const int length = GetLength();
    if (position > length)
        position = length;
    const int newLength = length + inserted;
    if (Field(kCapacity) < newLength)
    {
        char* fresh = AllocBuffer(newLength, newLength);
        std::memcpy(fresh, m_data, size_t(length) + 1);
        Release();
        m_data = fresh;
    }
    std::memmove(m_data + position + inserted, m_data + position, size_t(length - position) + 1);
    std::memcpy(m_data + position, source.m_data, size_t(inserted));
    SetField(kLength, newLength);
    return newLength;
}

int CString::Delete(int position, int count)
{
    if (position < 0)
        position = 0;
    const int length = GetLength();
    if (count <= 0 || position >= length)
        return length;
    CopyBeforeWrite();
    const int removed = count < length - position ? count : length - position;
    std::memmove(m_data + position, m_data + position + removed, size_t(length - position - removed) + 1);
    SetField(kLength, length - removed);
    return length - removed;
}

void CString::TrimLeft()
{
    const int length = GetLength();
    int blanks = 0;
    while (blanks < length && IsBlank(m_data[blanks]))
        ++blanks;
    if (blanks == 0)
        return;
    if (blanks == length)
    {
        Empty();
        return;
    }
    CopyBeforeWrite();
    std::memmove(m_data, m_data + blanks, size_t(length - blanks) + 1);
    SetField(kLength, length - blanks);
}

void CString::TrimRight()
{
    const int length = GetLength();
    int end = length;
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
    CString result(*this);
    result.TrimLeft();
    result.TrimRight();
    return result;
}

void CString::MakeLower()
{
    if (GetLength() == 0)
        return;
    CopyBeforeWrite();
    const int length = GetLength();
    for (int i = 0; i < length; ++i)
        m_data[i] = char(std::tolower(static_cast<unsigned char>(m_data[i])));
}

int CString::Replace(const char* oldText, const char* newText)
{
    const int oldLength = TextLength(oldText);
    if (oldLength == 0)
        return 0;
    if (!newText)
        newText = "";
    const int newLength = TextLength(newText);

    // Count the matches. A stretch without further match is left behind its
    // terminating zero, so zeros inside the string do not end the search.
    int count = 0;
    {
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
    if (Field(kCapacity) < resultLength)
    {
        char* fresh = AllocBuffer(resultLength, resultLength);
        std::memcpy(fresh, m_data, size_t(length) + 1);
        Release();
        m_data = fresh;
    }

    char* p = m_data;
    char* end = m_data + length;
    int done = 0;
    while (p < end && done < count)
    {
        char* match = std::strstr(p, oldText);
        if (match)
        {
            char* tail = match + oldLength;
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
    if (count == GetLength())
        return *this;
    assert(start >= 0 && count > 0 && start <= GetLength() - count && "CString::Substring outside the string");
    return CString(m_data + start, count);
}

int CString::Compare(const CString& other) const
{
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
    return strcasecmp(m_data, other.m_data);
}

int CString::CompareNoCase(const char* text) const
{
    if (IsSharedEmpty())
        return text ? -1 : 0;
    if (!text)
        return 1;
    return strcasecmp(m_data, text);
}

bool CString::operator<(const CString& other) const
{
    if (IsSharedEmpty())
        return !other.IsSharedEmpty();
    if (other.IsSharedEmpty())
        return false;
    return std::strcmp(m_data, other.m_data) < 0;
}

bool CString::operator==(const CString& other) const
{
    const int length = GetLength();
    return length == other.GetLength() && std::memcmp(m_data, other.m_data, size_t(length)) == 0;
}

bool CString::operator==(const char* text) const
{
    const bool sharedEmpty = IsSharedEmpty();
    if (sharedEmpty || !text)
        return sharedEmpty && !text;
    const int length = GetLength();
    return std::strlen(text) == size_t(length) && std::memcmp(m_data, text, size_t(length)) == 0;
}

// ---------------------------------------------------------------------------
// Arena buffers

size_t CString::ArenaBytes(int length) noexcept
{
    return length <= 0 ? 0 : size_t(length) + sizeof(CStringHeader) + 1;
}

CString CString::FromArena(void* memory, const char* text, int length)
{
    CString result;
    if (length <= 0)
        return result;
    auto* block = static_cast<unsigned char*>(memory);
    const CStringHeader header = {1, length, kArenaSizeClass, length};
    std::memcpy(block, &header, sizeof header);
    char* data = reinterpret_cast<char*>(block + sizeof(CStringHeader));
    std::memcpy(data, text, size_t(length));
    data[length] = 0;
    result.m_data = data;
    return result;
}

} // namespace Engine

#include "engine/core/text/WideString.h"

#include "engine/core/text/StringPool.h"
#include "platform/base/Interlocked.h"

#include <cassert>
#include <climits>
#include <cstring>
#include <mutex>
#include <new>

namespace Engine {

namespace {

struct CEmptyWideBuffer
{
    CStringHeader header;
    char16_t text[2];
};

// The shared empty string: count -1, length 0, size class 0, capacity 0, one
// zero unit. Never counted, freed or written.
alignas(16) CEmptyWideBuffer g_emptyWide = {{-1, 0, 0, 0}, {0, 0}};

char16_t* EmptyData() noexcept { return g_emptyWide.text; }

// Element = header + units + zero unit, padded to 4 bytes.
CStringPool g_widePool16(52, 32);
CStringPool g_widePool24(68, 16);
CStringPool g_widePool32(84, 16);
CStringPool g_widePool64(148, 16);

std::once_flag g_widePoolsOnce;
bool g_widePoolsCreated = false;

void CreateWidePools()
{
    g_widePool16.Create();
    g_widePool24.Create();
    g_widePool32.Create();
    g_widePool64.Create();
    g_widePoolsCreated = true;
}

CStringPool* WidePoolFor(int32_t sizeClass)
{
    switch (sizeClass)
    {
    case 16: return &g_widePool16;
    case 24: return &g_widePool24;
    case 32: return &g_widePool32;
    case 64: return &g_widePool64;
    default: return nullptr;
    }
}

// Runs from the executable's finalisers, after every static object's
// destructor, so the pools outlive every string destroyed at exit.
__attribute__((destructor)) void TearDownWideStringPools()
{
    if (!g_widePoolsCreated)
        return;
    g_widePool64.FreeAll();
    g_widePool32.FreeAll();
    g_widePool24.FreeAll();
    g_widePool16.FreeAll();
}

int32_t* CountOf(char16_t* data) noexcept
{
    return reinterpret_cast<int32_t*>(reinterpret_cast<char*>(data) - sizeof(CStringHeader));
}

int JoinCapacity(int n) noexcept
{
    long long capacity = 8;
    while (capacity <= n)
        capacity *= 2;
    return capacity > INT_MAX ? INT_MAX : int(capacity);
}

void CopyUnits(char16_t* to, const char16_t* from, int count) noexcept
{
    if (count > 0)
        std::memmove(to, from, size_t(count) * sizeof(char16_t));
}

} // namespace

int WideTextLength(const char16_t* text) noexcept
{
    if (!text)
        return 0;
    const char16_t* p = text;
    while (*p)
        ++p;
    return int(p - text);
}

// ---------------------------------------------------------------------------
// Buffers

char16_t* CWideString::AllocBuffer(int capacity, int length)
{
    if (length <= 0)
        return EmptyData();
    if (capacity < length)
        capacity = length;

    unsigned char* block;
    int32_t sizeClass;
    if (capacity <= 64)
    {
        std::call_once(g_widePoolsOnce, CreateWidePools);
        sizeClass = capacity <= 16 ? 16 : capacity <= 24 ? 24 : capacity <= 32 ? 32 : 64;
        block = static_cast<unsigned char*>(WidePoolFor(sizeClass)->Pop());
    }
    else
    {
        sizeClass = capacity;
        block = static_cast<unsigned char*>(
            ::operator new(2 * size_t(capacity) + sizeof(CStringHeader) + sizeof(char16_t)));
    }
    const CStringHeader header = {1, length, sizeClass, sizeClass};
    std::memcpy(block, &header, sizeof header);
    char16_t* data = reinterpret_cast<char16_t*>(block + sizeof(CStringHeader));
    data[length] = 0;
    return data;
}

void CWideString::FreeBuffer(char16_t* data)
{
    unsigned char* block = reinterpret_cast<unsigned char*>(data) - sizeof(CStringHeader);
    int32_t sizeClass;
    std::memcpy(&sizeClass, block + 2 * sizeof(int32_t), sizeof sizeClass);
    if (sizeClass == kArenaSizeClass)
        return;
    if (CStringPool* pool = WidePoolFor(sizeClass))
        pool->Push(block);
    else
        ::operator delete(block);
}

void CWideString::Release() noexcept
{
    if (Field(kRefCount) < 0 || Field(kSizeClass) == kArenaSizeClass)
        return;
    if (Platform::InterlockedDecrement(CountOf(m_data)) <= 0)
        FreeBuffer(m_data);
}

bool CWideString::IsPrivate() const noexcept
{
    return Field(kSizeClass) != kArenaSizeClass && Field(kRefCount) == 1;
}

int CWideString::GetRefCount() const noexcept
{
    if (Field(kRefCount) < 0 || Field(kSizeClass) == kArenaSizeClass)
        return Field(kRefCount);
    return Platform::InterlockedRead(CountOf(m_data));
}

void CWideString::CopyBeforeWrite()
{
    if (Field(kRefCount) < 0 || IsPrivate())
        return;
    const int length = GetLength();
    char16_t* fresh = AllocBuffer(length, length);
    if (fresh != EmptyData())
        CopyUnits(fresh, m_data, length + 1);
    Release();
    m_data = fresh;
}

// ---------------------------------------------------------------------------
// Construction

CWideString::CWideString() noexcept : m_data(EmptyData()) {}

CWideString::CWideString(char16_t unit) : m_data(EmptyData())
{
    if (unit == 0)
        return;
    m_data = AllocBuffer(1, 1);
    m_data[0] = unit;
}

CWideString::CWideString(const char16_t* units, int count) : m_data(EmptyData())
{
    if (count <= 0 || !units)
        return;
    m_data = AllocBuffer(count, count);
    CopyUnits(m_data, units, count);
    SetField(kLength, WideTextLength(m_data));
}

CWideString::CWideString(const char16_t* text) : m_data(EmptyData())
{
    const int length = WideTextLength(text);
    if (length == 0)
        return;
    m_data = AllocBuffer(length, length);
    CopyUnits(m_data, text, length);
}

CWideString::CWideString(const CWideString& other) : m_data(EmptyData())
{
    if (other.Field(kRefCount) < 0)
        return;   // a copy of the shared empty string is the shared empty string
    m_data = other.m_data;
    if (Field(kSizeClass) != kArenaSizeClass)
        Platform::InterlockedIncrement(CountOf(m_data));
}

CWideString::CWideString(CWideString&& other) noexcept : m_data(other.m_data)
{
    other.m_data = EmptyData();
}

CWideString::~CWideString()
{
    Release();
}

// ---------------------------------------------------------------------------
// Assignment

CWideString& CWideString::operator=(const CWideString& other)
{
    if (m_data == other.m_data)
        return *this;
    if (other.Field(kRefCount) < 0)
    {
        SetData(0, other.m_data);
        return *this;
    }
    char16_t* shared = other.m_data;
    if (other.Field(kSizeClass) != kArenaSizeClass)
        Platform::InterlockedIncrement(CountOf(shared));
    Release();
    m_data = shared;
    return *this;
}

CWideString& CWideString::operator=(CWideString&& other) noexcept
{
    if (other.Field(kRefCount) < 0)
    {
        // As by copy: a private buffer is emptied, anything else becomes the
        // shared empty string.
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

CWideString& CWideString::operator=(const char16_t* text)
{
    Assign(text);
    return *this;
}

void CWideString::Assign(const char16_t* text)
{
    static const char16_t kNothing[1] = {0};
    if (!text)
        text = kNothing;
    const int length = WideTextLength(text);
    if (!IsPrivate() || GetCapacity() < length)
    {
        char16_t* fresh = AllocBuffer(length, length);
        if (fresh != EmptyData())
            CopyUnits(fresh, text, length + 1);
        Release();
        m_data = fresh;
        return;
    }
    CopyUnits(m_data, text, length + 1);
    SetField(kLength, length);
    ReleaseBuffer();
}

void CWideString::SetData(int length, const char16_t* units)
{
    if (length < 0 || !units)
        length = 0;
    if (!IsPrivate() || GetCapacity() < length)
    {
        char16_t* fresh = AllocBuffer(length, length);
        if (fresh != EmptyData())
            CopyUnits(fresh, units, length);
        Release();
        m_data = fresh;
        return;
    }
    CopyUnits(m_data, units, length);
    SetField(kLength, length);
    m_data[length] = 0;
}

// ---------------------------------------------------------------------------
// Access

const char16_t* CWideString::GetBufferOrNull() const noexcept
{
    return Field(kRefCount) < 0 ? nullptr : m_data;
}

const char16_t* CWideString::GetAt(int index) const
{
    assert(index >= 0 && index <= GetLength() && "CWideString::GetAt index outside the string");
    if (Field(kRefCount) < 0)
        return EmptyData();
    return m_data + index;
}

char16_t* CWideString::GetBuffer(int length)
{
    if (length < 0)
        length = 0;
    if (!IsPrivate() || GetCapacity() < length)
    {
        Release();
        m_data = AllocBuffer(length, length);
    }
    return Field(kRefCount) < 0 ? nullptr : m_data;
}

void CWideString::ReleaseBuffer()
{
    if (Field(kRefCount) < 0)
        return;
    CopyBeforeWrite();
    const int length = WideTextLength(m_data);
    SetField(kLength, length);
    m_data[length] = 0;
}

void CWideString::ReleaseBuffer(int length)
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

void CWideString::Empty()
{
    Release();
    m_data = EmptyData();
}

// ---------------------------------------------------------------------------
// Changing operations

char16_t* CWideString::Join(const char16_t* first, int firstCount, const char16_t* second, int secondCount)
{
    const int n = firstCount + secondCount;
    if (n == 0)
        return EmptyData();
    char16_t* fresh = AllocBuffer(JoinCapacity(n), n);
    CopyUnits(fresh, first, firstCount);
    CopyUnits(fresh + firstCount, second, secondCount);
    fresh[n] = 0;
    return fresh;
}

void CWideString::ConcatCopy(const char16_t* first, int firstCount, const char16_t* second, int secondCount)
{
    // Built before the old buffer goes: either part may live in it.
    char16_t* fresh = Join(first, firstCount, second, secondCount);
    Release();
    m_data = fresh;
}

void CWideString::Append(const char16_t* units, int count)
{
    if (count <= 0 || !units)
        return;
    const int length = GetLength();
    if (IsPrivate() && GetCapacity() >= length + count)
    {
        CopyUnits(m_data + length, units, count);
        SetField(kLength, length + count);
        m_data[length + count] = 0;
        return;
    }
    ConcatCopy(m_data, length, units, count);
}

CWideString& CWideString::operator+=(const CWideString& other)
{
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
    result.m_data = CWideString::Join(first.m_data, first.GetLength(), second.m_data, second.GetLength());
    return result;
}

int CWideString::Insert(int index, const CWideString& other)
{
    if (index < 0)
        index = 0;
    const int inserted = other.GetLength();
    if (inserted == 0)
        return GetLength();
    const CWideString source(other);

    CopyBeforeWrite();
    const int length = GetLength();
    if (index > length)
        index = length;
    const int newLength = length + inserted;
    if (GetCapacity() < newLength)
    {
        char16_t* fresh = AllocBuffer(newLength, newLength);
        CopyUnits(fresh, m_data, length + 1);
        Release();
        m_data = fresh;
    }
    CopyUnits(m_data + index + inserted, m_data + index, length - index + 1);
    CopyUnits(m_data + index, source.m_data, inserted);
    SetField(kLength, newLength);
    return newLength;
}

int CWideString::Delete(int position, int count)
{
    if (position < 0)
        position = 0;
    const int length = GetLength();
    if (count <= 0 || position >= length)
        return length;
    CopyBeforeWrite();
    const int removed = count < length - position ? count : length - position;
    CopyUnits(m_data + position, m_data + position + removed, length - position - removed + 1);
    SetField(kLength, length - removed);
    return length - removed;
}

CWideString CWideString::Mid(int start, int count) const
{
    if (count == 0)
        return CWideString();
    if (count == GetLength())
        return *this;
    assert(start >= 0 && count > 0 && start <= GetLength() - count && "CWideString::Mid outside the string");
    return CWideString(m_data + start, count);
}

bool CWideString::operator==(const CWideString& other) const
{
    const int length = GetLength();
    return length == other.GetLength() &&
           std::memcmp(m_data, other.m_data, size_t(length) * sizeof(char16_t)) == 0;
}

// ---------------------------------------------------------------------------
// Arena buffers

size_t CWideString::ArenaBytes(int length) noexcept
{
    return length <= 0 ? 0 : 2 * size_t(length) + sizeof(CStringHeader) + sizeof(char16_t);
}

CWideString CWideString::FromArena(void* memory, const char16_t* text, int length)
{
    CWideString result;
    if (length <= 0)
        return result;
    assert(reinterpret_cast<uintptr_t>(memory) % kArenaAlignment == 0 && "arena text must be 2-byte aligned");
    auto* block = static_cast<unsigned char*>(memory);
    const CStringHeader header = {1, length, kArenaSizeClass, length};
    std::memcpy(block, &header, sizeof header);
    char16_t* data = reinterpret_cast<char16_t*>(block + sizeof(CStringHeader));
    CopyUnits(data, text, length);
    data[length] = 0;
    result.m_data = data;
    return result;
}

} // namespace Engine

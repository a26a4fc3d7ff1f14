#pragma once
// Engine::CWideString: the 16-bit twin of Engine::CString (locale texts,
// control captions, typed text; the sprite fonts map 16-bit units to glyphs).
//
// Same layout and rules as CString (see String.h): one pointer to the first
// unit, preceded by the four-field header (count, length, size class,
// capacity), copy on write, one static shared empty string (count -1), and a
// private empty string that arises only by emptying a buffer owned alone.
// Lengths and capacities count 16-bit units; the terminator is one zero unit.
//
// Buffers of capacity 16, 24, 32 and 64 units come from four pools of their
// own (elements of 52, 68, 84 and 148 bytes), larger ones from the heap
// (2 x capacity + 18 bytes).
//
// Arena buffers (size class -1): the locale manager keeps its 16-bit texts in
// its own arena. It carves ArenaBytes(length) bytes at an address aligned to
// kArenaAlignment (2: the units are char16_t) and calls FromArena. As with
// CString, arena buffers are never counted, freed or written in place: every
// change to any string referring to one makes a private copy first. No string
// may refer to one after the arena is freed.
//
// Index contract: GetAt and Mid do not check their arguments in release
// builds; debug builds assert on out-of-range arguments.
#include "engine/core/text/String.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Engine {

class CWideString
{
public:
    static constexpr int32_t kArenaSizeClass = CStringHeader::kArenaSizeClass;
    static constexpr size_t kArenaAlignment = alignof(char16_t);

    // --- Construction and destruction ---------------------------------------
    CWideString() noexcept;                               // the shared empty string
    explicit CWideString(char16_t unit);                  // zero unit -> shared empty
    CWideString(const char16_t* units, int count);        // cut at the first zero unit; 0 -> shared empty
    CWideString(const char16_t* text);                    // zero-terminated; null or empty -> shared empty
    CWideString(const CWideString& other);                // shares the buffer
    CWideString(CWideString&& other) noexcept;
    ~CWideString();

    // --- Assignment ----------------------------------------------------------
    CWideString& operator=(const CWideString& other);
    CWideString& operator=(CWideString&& other) noexcept;
    CWideString& operator=(const char16_t* text);
    // Zero-terminated text (null counts as empty); in place when private and
    // large enough, so an empty text leaves a private empty string.
    void Assign(const char16_t* text);
    void SetData(int length, const char16_t* units);

    // --- Access ----------------------------------------------------------------
    int GetLength() const noexcept { return Field(kLength); }
    bool IsEmpty() const noexcept { return Field(kLength) == 0; }
    bool IsSharedEmpty() const noexcept { return Field(kRefCount) < 0; }
    // The units, or nullptr for the shared empty string.
    const char16_t* GetBufferOrNull() const noexcept;
    // Pointer to the unit at index (a static zero unit for the shared empty
    // string). The caller keeps index inside [0, length].
    const char16_t* GetAt(int index) const;
    const char16_t* c_str() const noexcept { return m_data; }
    char16_t operator[](int index) const { return *GetAt(index); }

    // Makes sure the string owns a buffer of at least length units (a new one,
    // without the old units, when shared or too small) and returns it for
    // writing; nullptr when the result is the shared empty string. Call
    // ReleaseBuffer after writing.
    char16_t* GetBuffer(int length);
    // length := units up to the first zero unit (private copy first).
    void ReleaseBuffer();
    // length := length (at most the capacity; zero units inside are kept),
    // terminated there.
    void ReleaseBuffer(int length);
    void Empty();
    void CopyBeforeWrite();

    // --- Changing operations -----------------------------------------------------
    void Append(const char16_t* units, int count);
    CWideString& operator+=(const CWideString& other);
    CWideString& operator+=(char16_t unit);
    // Replaces this string's buffer by first followed by second, in a buffer of
    // the smallest power-of-two capacity from 8 above the joined length.
    void ConcatCopy(const char16_t* first, int firstCount, const char16_t* second, int secondCount);
    // Inserts other at index (clamped to 0..length). Returns the new length.
    int Insert(int index, const CWideString& other);
    // Removes up to count units from position (negative -> 0). Returns the
    // new length.
    int Delete(int position, int count);
    // count 0 -> shared empty; count == length -> shared copy of the whole
    // string; otherwise count units from start.
    CWideString Mid(int start, int count) const;

    // --- Comparing -----------------------------------------------------------------
    // Same length and same units (both kinds of empty string are equal).
    bool operator==(const CWideString& other) const;

    // --- Inspection (diagnostics and tests) -------------------------------------------
    int GetCapacity() const noexcept { return Field(kCapacity); }
    int GetSizeClass() const noexcept { return Field(kSizeClass); }
    int GetRefCount() const noexcept;

    // --- Arena buffers ---------------------------------------------------------------
    // Bytes for a text of length units: header, units and the zero unit
    // (2 x length + 18); 0 for length 0.
    static size_t ArenaBytes(int length) noexcept;
    // Writes a header (count 1, length, size class -1, capacity = length), the
    // units and a zero unit at memory (ArenaBytes(length) bytes, aligned to
    // kArenaAlignment) and returns a string over it. Length 0 gives the shared
    // empty string without touching memory.
    static CWideString FromArena(void* memory, const char16_t* text, int length);

private:
    char16_t* m_data;

    using enum CStringHeader::Index;
    int32_t Field(int field) const noexcept { return CStringHeader::ReadField(m_data, field); }
    void SetField(int field, int32_t value) noexcept { CStringHeader::WriteField(m_data, field, value); }
    bool IsPrivate() const noexcept;
    void Release() noexcept;

    friend CWideString operator+(const CWideString& first, const CWideString& second);
};

CWideString operator+(const CWideString& first, const CWideString& second);

// Number of units before the first zero unit (0 for null).
int WideTextLength(const char16_t* text) noexcept;

} // namespace Engine

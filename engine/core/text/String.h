#pragma once
// Engine::CString: the engine's copy-on-write 8-bit string.
//
// A string object is one pointer to its first character. Directly before the
// characters lies a header of four signed 32-bit fields (CStringHeader):
//   reference count  - string objects sharing this buffer; changed only by
//                      interlocked operations; -1 for the shared empty string
//   length           - characters, not counting the terminating zero
//   size class       - 16, 24, 32 or 64 for a pooled buffer; the capacity
//                      (above 64) for a heap buffer; -1 for a buffer that lives
//                      in an arena owned by someone else (see "Arena buffers")
//   capacity         - characters the buffer holds, not counting the zero
// The characters are always followed by a terminating zero byte.
//
// Copies share the buffer; any change to a shared buffer first makes a private
// copy. Every default/empty string points at one static shared empty buffer
// (count -1, length 0, size class 0, capacity 0). A string that owns its buffer
// alone can also become empty while keeping that buffer (assigning "",
// formatting an empty result): the "private empty" string. The two kinds of
// empty string differ in a few comparisons on purpose:
//   - operator==(const char*): the shared empty string equals only nullptr,
//     a private empty string equals only "" (exactly what GetBufferOrNull
//     returns for each);
//   - operator< / Compare / CompareNoCase: the shared empty string sorts before
//     every other string, including a private empty one;
//   - operator==(const CString&): both kinds are equal.
//
// Buffers of capacity 16, 24, 32 and 64 come from four pools, each guarded by
// its own critical section; larger buffers come from the heap. Pooled memory is
// kept for reuse until process exit.
//
// Threads: copies of one string may be made, assigned and destroyed on several
// threads (the counts are atomic). A single CString object is not guarded: two
// threads must not change or assign the same object at the same time.
//
// Arena buffers (size class -1): the type registry and the locale manager keep
// many read-only texts in arenas of their own. They carve ArenaBytes(length)
// bytes from the arena and call FromArena to write the header and characters
// there and get a string over it. Such buffers:
//   - are never freed or pooled by the string code (the arena frees them);
//   - are never counted: copies share them without touching the header, so the
//     arena memory needs no particular alignment;
//   - are never written in place: every changing operation on any string that
//     refers to one first makes a private copy, so a caller's copy can be
//     changed freely without touching the arena;
//   - must not be referred to by any string once the arena is freed (owners
//     hand out copies only for as long as they live).
// Capacity of an arena buffer is recorded as its length.
//
// Index contract: CharAt and Substring do not check their arguments against
// the length in release builds; callers keep them inside the string. Debug
// builds assert on out-of-range arguments.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace Engine {

struct CStringHeader
{
    int32_t refCount;
    int32_t length;
    int32_t sizeClass;
    int32_t capacity;

    // Field numbers, in the order above.
    enum Index : int { kRefCount = 0, kLength = 1, kSizeClass = 2, kCapacity = 3 };
    // Size class of a buffer held in someone else's arena.
    static constexpr int32_t kArenaSizeClass = -1;

    // One field of the header lying directly before the first unit at data,
    // read or written by copy so that arena headers need no alignment.
    static int32_t ReadField(const void* data, int field) noexcept
    {
        int32_t value;
        std::memcpy(&value, static_cast<const unsigned char*>(data) - sizeof(CStringHeader) + field * sizeof(int32_t),
                    sizeof value);
        return value;
    }
    static void WriteField(void* data, int field, int32_t value) noexcept
    {
        std::memcpy(static_cast<unsigned char*>(data) - sizeof(CStringHeader) + field * sizeof(int32_t), &value,
                    sizeof value);
    }
};
static_assert(sizeof(CStringHeader) == 16, "the string header is four 32-bit fields");

class CString
{
public:
    // Size class of a buffer held in someone else's arena.
    static constexpr int32_t kArenaSizeClass = CStringHeader::kArenaSizeClass;

    // --- Construction and destruction ---------------------------------------
    CString() noexcept;                                // the shared empty string
    CString(const char* text);                         // null or "" -> shared empty
    explicit CString(char character);                  // '\0' -> shared empty
    CString(const char* bytes, int count);             // count bytes, cut at the first zero; 0 -> shared empty
    CString(const CString& other);                     // shares the buffer
    CString(CString&& other) noexcept;                 // takes the buffer; other becomes shared empty
    ~CString();

    // Releases every string of the contiguous range [first, last) and leaves
    // each one the shared empty string.
    static void DestroyRange(CString* first, CString* last);

    // --- Assignment ----------------------------------------------------------
    CString& operator=(const CString& other);          // nothing when already sharing
    CString& operator=(CString&& other) noexcept;
    CString& operator=(const char* text);              // same as Assign
    // Copies a zero-terminated text in (null counts as ""). Writes in place when
    // the buffer is private and large enough, so assigning "" to a string that
    // owns its buffer leaves a private empty string.
    void Assign(const char* text);
    // Copies length bytes and terminates; allocates exactly length when the
    // buffer is shared or too small.
    void SetData(int length, const char* bytes);

    // --- Access ----------------------------------------------------------------
    int GetLength() const noexcept { return Field(kLength); }
    bool IsEmpty() const noexcept { return Field(kLength) == 0; }             // either kind of empty
    bool IsSharedEmpty() const noexcept { return Field(kRefCount) < 0; }      // only it has a negative count
    // The characters, or nullptr for the shared empty string.
    const char* GetBufferOrNull() const noexcept;
    // Pointer to the character at index; for the shared empty string a static
    // empty text. The index is the caller's to keep inside [0, length].
    const char* CharAt(int index) const;
    // The zero-terminated characters ("" for the shared empty string).
    const char* c_str() const noexcept { return m_data; }
    char operator[](int index) const { return *CharAt(index); }

    // Makes sure this string owns a buffer for at least length characters and
    // returns it for direct writing; the old characters are not kept when a new
    // buffer is needed. When the result is the shared empty string (length 0
    // and no private buffer) nullptr is returned. Call ReleaseBuffer after
    // writing.
    char* GetBuffer(int length);
    // After the characters were written directly: length := distance to the
    // first zero byte (private copy first).
    void ReleaseBuffer();
    // After the characters were written directly: length := length (at most
    // the capacity; zeros inside are kept), terminated there.
    void ReleaseBuffer(int length);
    // Releases the buffer; the string becomes the shared empty string.
    void Empty();

    // Makes the buffer private (count 1, not an arena buffer) before a change.
    void CopyBeforeWrite();

    // --- Formatting (printf style) ---------------------------------------------
    // The format text's length + 1 is the first capacity tried (a private
    // buffer that is large enough is formatted in place); the capacity doubles
    // until the text fits in capacity - 1 characters. Arguments must not point
    // into this string's own characters when its buffer may be written in place.
    int Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    int FormatV(const char* format, va_list args) __attribute__((format(printf, 2, 0)));
    static CString CStringV(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

    // --- Changing operations -----------------------------------------------------
    void Append(const char* bytes, int count);
    CString& operator+=(const CString& other);
    CString& operator+=(const char* text);
    CString& operator+=(char character);
    // A new string: this string followed by text.
    CString Concat(const char* text) const;
    // Inserts other at position (negative -> 0, beyond the end -> append).
    // Returns the new length.
    int Insert(int position, const CString& other);
    // Removes up to count characters from position (negative -> 0). Returns the
    // new length.
    int Delete(int position, int count);
    // Only blanks (32) and tabs (9) are trimmed.
    void TrimLeft();
    void TrimRight();
    CString Trimmed() const;
    void MakeLower();
    // Replaces every non-overlapping occurrence; returns the number replaced.
    int Replace(const char* oldText, const char* newText);
    int Replace(const CString& oldText, const CString& newText);

    // --- Searching and comparing ---------------------------------------------------
    // Index of the first occurrence or -1 (always -1 for an empty string).
    int Find(const char* text) const;
    int Find(const CString& text) const;
    // count 0 -> shared empty; count == length -> shared copy of this string;
    // otherwise count characters from start (start/count kept inside by caller).
    CString Substring(int start, int count) const;
    int Compare(const CString& other) const;            // -1, 0 or 1
    int CompareNoCase(const CString& other) const;      // <0, 0, >0
    int CompareNoCase(const char* text) const;          // null text plays the shared empty string
    bool operator<(const CString& other) const;
    bool operator==(const CString& other) const;
    bool operator==(const char* text) const;

    // --- Inspection (diagnostics and tests) -------------------------------------------
    int GetCapacity() const noexcept { return Field(kCapacity); }
    int GetSizeClass() const noexcept { return Field(kSizeClass); }
    int GetRefCount() const noexcept;

    // --- Arena buffers ---------------------------------------------------------------
    // Bytes an arena must provide for a text of length characters: header,
    // characters and terminator (length + 17); 0 for length 0.
    static size_t ArenaBytes(int length) noexcept;
    // Writes a header (count 1, length, size class -1, capacity = length), the
    // length characters of text and a terminating zero at memory (which must
    // hold ArenaBytes(length) bytes, any alignment) and returns a string over
    // it. A length of 0 gives the shared empty string without touching memory.
    static CString FromArena(void* memory, const char* text, int length);

private:
    char* m_data;

    using enum CStringHeader::Index;
    int32_t Field(int field) const noexcept { return CStringHeader::ReadField(m_data, field); }
    void SetField(int field, int32_t value) noexcept { CStringHeader::WriteField(m_data, field, value); }
    bool IsPrivate() const noexcept;                    // writable in place
    void Release() noexcept;

    friend CString ConcatStrings(const CString& first, const CString& second);
    friend CString operator+(const char* first, const CString& second);
};

// A new string holding the formatted text.
CString FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A new string made of two strings.
CString ConcatStrings(const CString& first, const CString& second);

CString operator+(const CString& first, const CString& second);
CString operator+(const CString& first, const char* second);
CString operator+(const char* first, const CString& second);

} // namespace Engine

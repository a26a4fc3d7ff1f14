#pragma once
// Engine::CAbstractFile: the stream interface of all file and memory input and output,
// and its implementations that do not go through the file manager:
//   Engine::CStdioFile  - a C run-time stream opened (and closed) by somebody else;
//   Engine::CMemoryFile - a growable byte block in memory, or a borrowed one;
//   CInFile             - a bounded window over another stream.
// All counts, positions and sizes are signed 32-bit integers.
#include <cstdint>
#include <cstdio>

namespace Engine {

class CAbstractFile
{
public:
    // Origins of Seek.
    static constexpr int kSeekBegin = 0;
    static constexpr int kSeekCurrent = 1;
    static constexpr int kSeekEnd = 2; // callers pass offset 0 with it

    virtual ~CAbstractFile();
    // Reads up to count bytes; returns the number read.
    virtual int32_t Read(void* buffer, int32_t count) = 0;
    // Writes up to count bytes; returns the number written.
    virtual int32_t Write(const void* buffer, int32_t count) = 0;
    // Moves the position; a negative result when the stream cannot, zero or more when it did
    // (what exactly differs between streams: test only for a negative result).
    virtual int32_t Seek(int32_t offset, int origin) = 0;
    virtual int32_t Tell() = 0;
    // Measures the stream: remembers Tell, seeks to the end, takes Tell, seeks back.
    virtual int32_t GetSize();
    // Seek (count, current).
    virtual int32_t Skip(int32_t count);

protected:
    CAbstractFile() = default;
    CAbstractFile(const CAbstractFile&) = default;
    CAbstractFile& operator=(const CAbstractFile&) = default;
};

// A C run-time stream that somebody else opened; destroying this object does not close it.
class CStdioFile : public CAbstractFile
{
public:
    explicit CStdioFile(std::FILE* stream);
    ~CStdioFile() override;

    int32_t Read(void* buffer, int32_t count) override;
    int32_t Write(const void* buffer, int32_t count) override;
    // Returns the C library's status: 0 on success.
    int32_t Seek(int32_t offset, int origin) override;
    // The position, or -1 when it cannot be told or does not fit in 32 bits.
    int32_t Tell() override;

    std::FILE* GetStream() const { return m_stream; }

    CStdioFile(const CStdioFile&) = delete;
    CStdioFile& operator=(const CStdioFile&) = delete;

private:
    std::FILE* m_stream;
};

// A byte block in memory.
//
// An owned block (default construction) grows on writing: an empty capacity becomes 128
// bytes, then the capacity doubles until it holds the write. A seek past the end followed
// by a write leaves a gap that reads as zeros. The block is released with free() when the
// stream is destroyed.
//
// A borrowed block (construction from a block and its size) is never reallocated or freed:
// writes land in place inside the block's size and stop at its end.
//
// Seek does not clamp: a position outside the data reads and writes nothing.
class CMemoryFile : public CAbstractFile
{
public:
    CMemoryFile();
    CMemoryFile(void* data, int32_t size);
    ~CMemoryFile() override;

    int32_t Read(void* buffer, int32_t count) override;
    int32_t Write(const void* buffer, int32_t count) override;
    // Returns the new position.
    int32_t Seek(int32_t offset, int origin) override;
    int32_t Tell() override;
    int32_t GetSize() override;

    uint8_t* GetData() { return m_data; }
    const uint8_t* GetData() const { return m_data; }
    int32_t GetCapacity() const { return m_capacity; }
    bool OwnsData() const { return m_owned; }

    CMemoryFile(const CMemoryFile&) = delete;
    CMemoryFile& operator=(const CMemoryFile&) = delete;

private:
    int32_t m_size = 0;     // largest extent of the data written or supplied so far
    int32_t m_capacity = 0; // 0 for a borrowed block
    int32_t m_position = 0;
    uint8_t* m_data = nullptr;
    bool m_owned = true;
};

} // namespace Engine

// A window of `length` bytes starting at byte `start` of an inner stream (not owned).
// The inner stream must not be moved by anyone else while the window is in use.
class CInFile : public Engine::CAbstractFile
{
public:
    // Throws Engine::CException "CInFile : Requested size is invalid (%d < %d)" (available,
    // length) when the inner stream does not hold the window. A negative length means all
    // bytes from start to the end. Seeks the inner stream to start.
    CInFile(Engine::CAbstractFile* inner, int32_t length, int32_t start);
    ~CInFile() override;

    // Reads at most the bytes left in the window.
    int32_t Read(void* buffer, int32_t count) override;
    // Writes at most the bytes left in the window.
    int32_t Write(const void* buffer, int32_t count) override;
    // Clamps the target into the window; returns the inner stream's result minus start.
    int32_t Seek(int32_t offset, int origin) override;
    int32_t Tell() override;
    // The window's length. It does not move the inner stream: measuring by seeks made a C
    // stream below drop its buffer and read it again twice for every count a reader checked.
    int32_t GetSize() override;

    int32_t GetStart() const { return m_start; }
    int32_t GetLength() const { return m_length; }

    CInFile(const CInFile&) = delete;
    CInFile& operator=(const CInFile&) = delete;

private:
    int32_t m_start;
    int32_t m_length;
    Engine::CAbstractFile* m_inner;
    int32_t m_position; // absolute position in the inner stream
};

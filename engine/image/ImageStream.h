#pragma once
// The byte streams every image reader and writer works on, so that one reader decodes from
// the engine's file system, from a C library file or from memory, and one writer encodes
// into memory:
//   IImageStream           - the interface (read, write, size, seek, tell);
//   CImageFileStream       - a C library FILE that somebody else opened and closes;
//   CImageMemoryStream     - a growable block in memory, or a caller's block read in place;
//   CImageEngineFileStream - an engine file (Engine::CAbstractFile), read only.
// Counts, positions and sizes are signed 32-bit integers, as in the engine's files.
#include <cstdint>
#include <cstdio>

namespace Engine {
class CAbstractFile;
}

namespace Engine::Graphics {

class IImageStream
{
public:
    // Origins of Seek.
    static constexpr int kSeekBegin = 0;
    static constexpr int kSeekCurrent = 1;
    static constexpr int kSeekEnd = 2;

    virtual ~IImageStream();
    // Reads up to size bytes; returns the number read.
    virtual int32_t Read(void* buffer, int32_t size) = 0;
    // Writes up to size bytes; returns the number written.
    virtual int32_t Write(const void* buffer, int32_t size) = 0;
    // Total length of the stream.
    virtual int32_t GetSize() = 0;
    // What a seek returns depends on the stream (see each one); readers tell success by
    // the position that Tell reports afterwards.
    virtual int32_t Seek(int32_t offset, int origin) = 0;
    virtual int32_t Tell() = 0;

    // Four bytes as a little-endian value; true when all four came (or went).
    bool ReadUInt32(uint32_t& value);
    bool WriteUInt32(uint32_t value);

    // Bytes from the position to the end (0 when the position is at or past it).
    int32_t GetRemaining();

protected:
    IImageStream() = default;
    IImageStream(const IImageStream&) = default;
    IImageStream& operator=(const IImageStream&) = default;
};

// A C library FILE, never closed by the stream.
class CImageFileStream : public IImageStream
{
public:
    explicit CImageFileStream(std::FILE* file) : m_file(file) {}

    int32_t Read(void* buffer, int32_t size) override;
    int32_t Write(const void* buffer, int32_t size) override;
    // Remembers the position, seeks to the end, takes that position, seeks back.
    int32_t GetSize() override;
    // The C library's status: 0 on success.
    int32_t Seek(int32_t offset, int origin) override;
    // The position, or -1 when it cannot be told or does not fit in 32 bits.
    int32_t Tell() override;

private:
    std::FILE* m_file;
};

// A block in memory.
//
// A stream made empty owns its block: writing grows it (an empty capacity becomes 128
// bytes, then the capacity doubles until it holds the write), a write after a seek past the
// end leaves a gap that reads as zeros, and the block is freed with free() unless Detach
// handed it to somebody else.
//
// A stream over a caller's block reads it in place and never writes, grows or frees it.
//
// Seek refuses a position before the start (the position stays, -1 is returned); a position
// past the end reads nothing.
class CImageMemoryStream : public IImageStream
{
public:
    CImageMemoryStream() = default;
    CImageMemoryStream(const void* data, int32_t size);
    ~CImageMemoryStream() override;

    int32_t Read(void* buffer, int32_t size) override;
    int32_t Write(const void* buffer, int32_t size) override;
    int32_t GetSize() override { return m_size; }
    // Returns the new position (origin 2 moves to the end without adding the offset).
    int32_t Seek(int32_t offset, int origin) override;
    int32_t Tell() override { return m_position; }

    const uint8_t* GetData() const { return m_data; }
    int32_t GetCapacity() const { return m_capacity; }
    bool OwnsData() const { return m_owns; }
    // Shrinks an owned block to its size and hands it over (the caller frees it with free());
    // the stream is empty afterwards. Null when the stream holds no block.
    uint8_t* Detach();

    CImageMemoryStream(const CImageMemoryStream&) = delete;
    CImageMemoryStream& operator=(const CImageMemoryStream&) = delete;

private:
    int32_t m_size = 0;
    int32_t m_capacity = 0;
    int32_t m_position = 0;
    uint8_t* m_data = nullptr;
    bool m_owns = true;
};

// An engine file that somebody else owns, read through its own operations (an archived
// file delivers its content as the archive gives it). Write writes nothing.
class CImageEngineFileStream : public IImageStream
{
public:
    explicit CImageEngineFileStream(Engine::CAbstractFile* file) : m_file(file) {}

    int32_t Read(void* buffer, int32_t size) override;
    int32_t Write(const void* buffer, int32_t size) override;
    int32_t GetSize() override;
    int32_t Seek(int32_t offset, int origin) override;
    int32_t Tell() override;

private:
    Engine::CAbstractFile* m_file;
};

} // namespace Engine::Graphics

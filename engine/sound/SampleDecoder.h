#pragma once
// Decoders of sound data behind one interface: the base, the file decoders' common part
// (the file opened by name, or a copy of it in memory) and the silences that a sample
// sequence puts before and after its file. The WAV and Ogg Vorbis decoders have headers of
// their own (SampleDecoderWAV.h, SampleDecoderOGG.h).
//
// Frames and positions are 64-bit: an IMA ADPCM file of 2 GB holds more frames than 32 bits
// count.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/io/AbstractFile.h"
#include "engine/core/io/File.h"
#include "engine/core/text/String.h"
#include "engine/core/base/ClassDesc.h"

namespace Engine::Sound {

class CSampleDecoderBase
{
    ORV_CLASS_DESC(CSampleDecoderBase)

public:
    CSampleDecoderBase() = default;
    virtual ~CSampleDecoderBase();
    CSampleDecoderBase(const CSampleDecoderBase&) = delete;
    CSampleDecoderBase& operator=(const CSampleDecoderBase&) = delete;

    // Makes the decoder ready to read from frame 0; false when the data cannot be read.
    virtual bool Open() = 0;
    // Releases what Open acquired.
    virtual void Close() = 0;
    virtual int64_t Tell() = 0;
    virtual void Seek(int64_t frame) = 0;
    virtual int64_t GetLength() = 0;
    // Frames per second.
    virtual int32_t GetRate() = 0;
    // Format code 0..3 (SampleFormat.h).
    virtual int32_t GetFormat() = 0;
    // Bytes written into the buffer: 0 at the end of the data, negative on a decoding error.
    virtual int32_t Read(void* buffer, int32_t bytes) = 0;

    bool IsOpen() const { return m_open; }
    const CString& GetName() const { return m_name; }
    void SetName(const CString& name) { m_name = name; }

    // A new decoder for the data of an open stream by its first four bytes ("RIFF": WAV,
    // "OggS": Ogg Vorbis); the stream's position is kept. Other bytes or a short read throw
    // CException "Sound::CSampleDecoderBase::CreateDecoderByFileFormat(...) : FAILED: Can't
    // delete sample format".
    static std::unique_ptr<CSampleDecoderBase> CreateDecoderByFileFormat(CAbstractFile& stream);

protected:
    bool m_open = false;
    CString m_name;
};

// A decoder that reads a file: from the file opened by the decoder's name, or, once
// CopyFileToMemory has run, from a copy of the whole file in memory (so that the sound
// driver's worker thread never reads the archive).
class CSampleDecoderFile : public CSampleDecoderBase
{
    ORV_CLASS_DESC_BASE(CSampleDecoderFile, CSampleDecoderBase)

public:
    CSampleDecoderFile();
    ~CSampleDecoderFile() override;

    bool IsInMemory() const { return m_inMemory; }
    // The stream the subclasses read: the memory copy when there is one, else the file.
    CAbstractFile& GetStream();

    friend void CopyFileToMemory(CSampleDecoderFile& decoder);

protected:
    // Opens the file by the decoder's name (an empty name fails) unless the data is in
    // memory already. CFile::Open logs a file that does not open.
    bool OpenStream();
    // Frees the memory copy (the decoder then reads its file again when reopened), or
    // closes the file.
    void CloseStream();

private:
    CFile m_file;
    std::vector<uint8_t> m_memory;
    std::unique_ptr<CMemoryFile> m_memoryFile;
    bool m_inMemory = false;
};

// Copies the whole file of an open file decoder into its memory, keeping the read
// position; nothing happens when the data is in memory already. A short read closes the
// file, empties the memory and throws CException "CopyFileToMemory() : FAILED : Unable to
// read sample file from disk to memory".
void CopyFileToMemory(CSampleDecoderFile& decoder);

// A stretch of silence. Its format, rate and length are given by the sequence (Prepare)
// from the decoder of the sample's file; until then it is an empty 8-bit mono silence.
class CSampleDecoderSilence : public CSampleDecoderBase
{
    ORV_CLASS_DESC_BASE(CSampleDecoderSilence, CSampleDecoderBase)

public:
    explicit CSampleDecoderSilence(double seconds) : m_duration(seconds) {}

    bool Open() override;
    void Close() override {}
    int64_t Tell() override { return m_position; }
    void Seek(int64_t frame) override { m_position = frame; }
    int64_t GetLength() override { return m_length; }
    int32_t GetRate() override { return m_rate; }
    int32_t GetFormat() override { return m_format; }
    // Fills the buffer with the format's silence byte up to the end of the silence.
    int32_t Read(void* buffer, int32_t bytes) override;

    double GetDuration() const { return m_duration; }
    void SetShape(int32_t format, int32_t rate, int64_t length);

private:
    int32_t m_format = 0;
    int64_t m_length = 0;
    int32_t m_rate = 0;
    int64_t m_position = 0;
    double m_duration;
};

// The silence before ("delay") or after ("post_delay") a sample's file.
class CSampleDecoderDelay : public CSampleDecoderSilence
{
    ORV_CLASS_DESC_BASE(CSampleDecoderDelay, CSampleDecoderSilence)

public:
    using CSampleDecoderSilence::CSampleDecoderSilence;
};

// The silence that pads a sample up to a minimum total duration.
class CSampleDecoderTail : public CSampleDecoderSilence
{
    ORV_CLASS_DESC_BASE(CSampleDecoderTail, CSampleDecoderSilence)

public:
    using CSampleDecoderSilence::CSampleDecoderSilence;
};

// Frames of a duration at a rate, truncated; a negative duration gives 0 and a huge one
// the longest silence the sound system makes (kMaxSilenceFrames).
int64_t FramesOfSeconds(double seconds, int32_t rate);
constexpr int64_t kMaxSilenceFrames = int64_t(1) << 28;

} // namespace Engine::Sound

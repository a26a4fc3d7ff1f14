#pragma once
// The WAV decoder: a RIFF file with a "fmt " chunk and a "data" chunk of PCM (8 or 16
// bits) or IMA ADPCM (4 bits), one or two channels.
//
// Layout it reads (little-endian):
//   0   "RIFF", file size - 8, "WAVE"
//   12  chunks: 4-byte id, 4-byte size, the data, one pad byte after an odd size
//   "fmt ": format tag (1 PCM, 17 IMA ADPCM), channels, frames per second, bytes per second,
//           block alignment, bits per sample; the rest of the chunk is skipped
//   "data": the samples
// Before "fmt " only chunks named "RIFF" or "WAVE" may stand (they are skipped); any chunk
// may stand between "fmt " and "data".
//
// A file it cannot play is refused with one log line that names the reason and the file,
// and the decoder stays closed (the sample is silent): a chunk before "fmt ", a chunk that
// runs past the end of the file, a short header, an unsupported format tag, channel count,
// sample width or rate, an IMA ADPCM block that does not hold its header and whole groups
// of 4 bytes per channel, a missing "data" chunk. A "data" chunk longer than the file is
// cut to the bytes the file holds (with a log line).
//
// IMA ADPCM blocks: per channel a 16-bit predictor (the block's first frame), an 8-bit step
// index (clamped to 88) and a reserved byte; then groups of 4 bytes per channel in turn,
// each 8 samples, low nibble first. A block of B bytes with C channels holds
// (B - 4C) * 2 / C + 1 frames (2041 mono and 1017 stereo for 1024 bytes); a partial last
// block is not played.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/sound/SampleDecoder.h"

namespace Engine::Sound {

class CSampleDecoderWAV;

// The reader of the "data" chunk.
class CWaveDataReader
{
    ORV_CLASS_DESC(CWaveDataReader)

public:
    explicit CWaveDataReader(CSampleDecoderWAV& decoder) : m_decoder(decoder) {}
    virtual ~CWaveDataReader();
    CWaveDataReader(const CWaveDataReader&) = delete;
    CWaveDataReader& operator=(const CWaveDataReader&) = delete;

    virtual int64_t FramesInBytes(int64_t bytes) const = 0;
    virtual int64_t Tell() = 0;
    virtual void Seek(int64_t frame) = 0;
    virtual int32_t Read(void* buffer, int32_t bytes) = 0;

protected:
    CSampleDecoderWAV& m_decoder;
};

class CWaveDataReaderPCM : public CWaveDataReader
{
    ORV_CLASS_DESC_BASE(CWaveDataReaderPCM, CWaveDataReader)

public:
    using CWaveDataReader::CWaveDataReader;

    int64_t FramesInBytes(int64_t bytes) const override;
    int64_t Tell() override;
    void Seek(int64_t frame) override;
    int32_t Read(void* buffer, int32_t bytes) override;
};

class CWaveDataReaderIMA : public CWaveDataReader
{
    ORV_CLASS_DESC_BASE(CWaveDataReaderIMA, CWaveDataReader)

public:
    CWaveDataReaderIMA(CSampleDecoderWAV& decoder, int32_t blockSize, int32_t channels, int32_t framesPerBlock);

    int64_t FramesInBytes(int64_t bytes) const override;
    int64_t Tell() override { return m_position; }
    void Seek(int64_t frame) override;
    int32_t Read(void* buffer, int32_t bytes) override;

    int32_t GetFramesPerBlock() const { return m_framesPerBlock; }

    // Frames in one block of `blockSize` bytes with 1 or 2 channels; 0 when the block does
    // not hold its header and whole groups of 4 bytes per channel.
    static int32_t FramesPerBlock(int32_t blockSize, int32_t channels);

private:
    // Reads and decodes the block into the sample buffer; false on a short read.
    bool DecodeBlock(int64_t block);

    int32_t m_blockSize;
    int32_t m_channels;
    int32_t m_framesPerBlock;
    std::vector<uint8_t> m_block;
    std::vector<int16_t> m_samples; // one decoded block, interleaved
    int64_t m_decodedBlock = -1;
    int64_t m_position = 0;
};

class CSampleDecoderWAV : public CSampleDecoderFile
{
    ORV_CLASS_DESC_BASE(CSampleDecoderWAV, CSampleDecoderFile)

public:
    CSampleDecoderWAV();
    ~CSampleDecoderWAV() override;

    bool Open() override;
    void Close() override;
    int64_t Tell() override;
    void Seek(int64_t frame) override;
    int64_t GetLength() override { return m_length; }
    int32_t GetRate() override { return m_rate; }
    int32_t GetFormat() override { return m_format; }
    int32_t Read(void* buffer, int32_t bytes) override;

    int32_t GetDataOffset() const { return m_dataOffset; }
    const CWaveDataReader* GetReader() const { return m_reader.get(); }

private:
    std::unique_ptr<CWaveDataReader> m_reader;
    int32_t m_format = 1;
    int64_t m_length = 0;
    int32_t m_rate = 0;
    int32_t m_dataOffset = 0;
};

} // namespace Engine::Sound

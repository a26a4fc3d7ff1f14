#pragma once
// The Ogg Vorbis decoder: vorbisfile reads the decoder's stream (the file, or its copy in
// memory) through callbacks and hands out 16-bit signed little-endian PCM. Streams of one
// or two channels at rates a sound buffer plays (up to 200000 Hz, as for WAV files) are
// played; others are refused with a log line. The length is the PCM length of logical
// bitstream 0.
#include <cstdint>
#include <memory>

#include "engine/sound/SampleDecoder.h"

struct OggVorbis_File;

namespace Engine::Sound {

class CSampleDecoderOGG : public CSampleDecoderFile
{
    ORV_CLASS_DESC_BASE(CSampleDecoderOGG, CSampleDecoderFile)

public:
    CSampleDecoderOGG();
    ~CSampleDecoderOGG() override;

    bool Open() override;
    void Close() override;
    int64_t Tell() override;
    void Seek(int64_t frame) override;
    int64_t GetLength() override { return m_length; }
    int32_t GetRate() override { return m_rate; }
    int32_t GetFormat() override { return m_format; }
    int32_t Read(void* buffer, int32_t bytes) override;

private:
    // Logs the failed call and ends the stream (see the source).
    void Fail(const char* call, int result);

    // The vorbisfile state, zeroed before it is opened.
    struct SVorbisState;
    std::unique_ptr<SVorbisState> m_vorbis;
    int32_t m_format = 1;
    int64_t m_length = 0;
    int32_t m_rate = 0;
};

} // namespace Engine::Sound

#pragma once
// The four PCM formats of the sound system, as one integer code:
//
//   code  meaning                              bytes per frame  channels  silence byte
//   0     8-bit mono (unsigned)                1                1         0x80
//   1     16-bit mono (signed, little-endian)  2                1         0x00
//   2     8-bit stereo (unsigned)              2                2         0x80
//   3     16-bit stereo (signed, little-end.)  4                2         0x00
//
// A code outside 0..3 has 0 bytes per frame and 0 channels. Positions and lengths are
// counted in frames (one sample per channel) unless a byte count is named.
#include <cstdint>

namespace Engine::Sound {

enum : int32_t
{
    SAMPLE_FORMAT_MONO8 = 0,
    SAMPLE_FORMAT_MONO16 = 1,
    SAMPLE_FORMAT_STEREO8 = 2,
    SAMPLE_FORMAT_STEREO16 = 3,
};

constexpr bool IsSampleFormat(int32_t format) { return format >= 0 && format <= 3; }
constexpr int32_t ChannelsOf(int32_t format) { return IsSampleFormat(format) ? (format >= 2 ? 2 : 1) : 0; }
constexpr int32_t BitsOf(int32_t format) { return IsSampleFormat(format) ? ((format & 1) ? 16 : 8) : 0; }
constexpr int32_t BytesPerFrame(int32_t format) { return ChannelsOf(format) * BitsOf(format) / 8; }
constexpr uint8_t SilenceByte(int32_t format)
{
    return format == SAMPLE_FORMAT_MONO8 || format == SAMPLE_FORMAT_STEREO8 ? 0x80 : 0x00;
}
// The format of PCM data with the channels (1 or 2) and bits (8 or 16).
constexpr int32_t SampleFormatOf(int32_t channels, int32_t bits)
{
    return (channels == 1 ? 0 : 2) + (bits != 8 ? 1 : 0);
}

} // namespace Engine::Sound

#pragma once
// Writers of sound files for tests, fuzz seeds and demo data: deterministic test signals,
// RIFF WAVE files (PCM 8 and 16 bits, IMA ADPCM with the encoder's own reconstruction, so
// that a decoder can be checked sample for sample) and Ogg Vorbis files through
// libvorbisenc.
#include <cstdint>
#include <string>
#include <vector>

namespace SoundGen {

// Interleaved 16-bit samples: a sine of `hertz` per channel (the right channel a fifth
// higher) with a little deterministic noise, so that every sample differs.
std::vector<int16_t> TestSignal(int frames, int channels, int rate, double hertz = 440.0, double amplitude = 12000.0,
                                uint32_t seed = 1);

// One chunk of a RIFF file.
struct Chunk
{
    std::string id; // four characters
    std::vector<uint8_t> data;
};

// "RIFF", the size, "WAVE" and the chunks, each followed by a pad byte when its size is odd
// (unless padOddChunks is false).
std::vector<uint8_t> RiffWave(const std::vector<Chunk>& chunks, bool padOddChunks = true);
// A "fmt " chunk with the 16 standard bytes and, when extra is not empty, cbSize and extra.
Chunk FormatChunk(uint16_t formatTag, uint16_t channels, uint32_t rate, uint16_t blockAlign, uint16_t bits,
                  const std::vector<uint8_t>& extra = {});
Chunk DataChunk(const std::vector<uint8_t>& bytes);

// The PCM bytes of 16-bit samples at 16 bits (little-endian) or 8 bits (the top byte,
// offset to unsigned).
std::vector<uint8_t> PcmBytes(const std::vector<int16_t>& samples, int bits);
// A PCM WAV of the samples.
std::vector<uint8_t> PcmWave(const std::vector<int16_t>& samples, int channels, int rate, int bits);

// An IMA ADPCM encoding: the file, and the samples a decoder must give back (the
// encoder's reconstruction, the last block padded with the last frame).
struct ImaWave
{
    std::vector<uint8_t> file;
    std::vector<int16_t> decoded;
    int framesPerBlock = 0;
};
ImaWave EncodeImaWave(const std::vector<int16_t>& samples, int channels, int rate, int blockAlign);

// An Ogg Vorbis file of the samples (variable bit rate at the quality, -0.1..1.0), with a
// fixed stream serial number so that the same samples give the same bytes.
std::vector<uint8_t> OggVorbis(const std::vector<int16_t>& samples, int channels, int rate, float quality = 0.3f);

// Writes bytes to a file; false when it cannot be written.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

} // namespace SoundGen

/*
 * Builds sound files in memory as byte vectors, starting from interleaved 16-bit samples, and
 * leaves storing them on disk to a separate last step. The WAV writers share one path: samples
 * become data bytes, FormatChunk and DataChunk wrap them, and RiffWave joins the chunks and fills
 * in the sizes. The IMA encoder holds one ImaChannel per channel and records the predictor after
 * each nibble, which gives the reference output for a decoder. The Ogg writer takes its own path
 * through libvorbis and libogg. No state survives from one call to the next.
 */
#include "tools/soundgen/SoundGen.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

namespace SoundGen {

namespace {

constexpr int16_t kImaSteps[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// Indexed by the low three bits of a nibble. Magnitudes 0 to 3 move one entry back in the step
// table, 4 to 7 move 2 to 8 entries ahead, so the step follows the size of the recent differences.
constexpr int kImaIndexChanges[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

// Low byte first, as RIFF needs, whatever the byte order of the host. Bits above the lowest 16 are
// dropped.
void Put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// One IMA ADPCM channel state; Encode returns the nibble and moves the state exactly as a
// decoder will.
struct ImaChannel
{
    // The last reconstructed sample, not the last input sample. Taking differences against it
    // keeps quantisation errors from adding up over a block.
    int predictor = 0;
    // Position in kImaSteps, held in 0..88 so that the lookup stays inside the table.
    int index = 0;

    // Bit 8 is the sign; bits 4, 2 and 1 say whether the step, its half and its quarter fit into
    // what is left of the difference. From a fresh state (predictor 0, step 7), sample 10 gives 7
    // + 3, so the nibble is 6, the predictor becomes 10 and the index 6.
    int Encode(int sample)
    {
        int step = kImaSteps[index];
        int difference = sample - predictor;
        int nibble = 0;
        if (difference < 0) {
            nibble = 8;
            difference = -difference;
        }
        // The decoder adds an eighth of the step for every nibble, even for magnitude 0. It has to
        // be taken before the step is halved below.
        int change = step >> 3;
        if (difference >= step) {
            nibble |= 4;
            difference -= step;
            change += step;
        }
        step >>= 1;
        if (difference >= step) {
            nibble |= 2;
            difference -= step;
            change += step;
        }
        step >>= 1;
        if (difference >= step) {
            nibble |= 1;
            change += step;
        }
        // The same clamping as in a decoder; without it the two would drift apart after a loud
        // peak. It also makes the later casts of the predictor to int16_t lossless.
        predictor = std::clamp(predictor + ((nibble & 8) ? -change : change), -32768, 32767);
        index = std::clamp(index + kImaIndexChanges[nibble & 7], 0, 88);
        return nibble;
    }
};

} // namespace

std::vector<int16_t> TestSignal(int frames, int channels, int rate, double hertz, double amplitude, uint32_t seed)
{
    std::vector<int16_t> samples(size_t(frames) * size_t(channels));
    uint32_t noise = seed;
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            // Advances once per sample of each channel, so the channels get different noise.
            // Unsigned overflow wraps by definition, which keeps the sequence the same on all
            // platforms.
            noise = noise * 1664525u + 1013904223u;
            const double tone = std::sin(2.0 * M_PI * hertz * (c ? 1.5 : 1.0) * i / rate) * amplitude;
            // The top byte of the generator, 0..255, becomes an offset from -1024 to 1016. A large
            // amplitude can push the sum out of range, hence the clamp before the cast.
            const double value = tone + double(int(noise >> 24) - 128) * 8.0;
            samples[size_t(i) * size_t(channels) + size_t(c)] =
                static_cast<int16_t>(std::clamp(value, -32768.0, 32767.0));
        }
    }
    return samples;
}

std::vector<uint8_t> RiffWave(const std::vector<Chunk>& chunks, bool padOddChunks)
{
    std::vector<uint8_t> body = {'W', 'A', 'V', 'E'};
    for (const Chunk& chunk : chunks) {
        // The id must hold at least four characters, since exactly four are copied without a
        // check.
        body.insert(body.end(), chunk.id.begin(), chunk.id.begin() + 4);
        Put32(body, static_cast<uint32_t>(chunk.data.size()));
        body.insert(body.end(), chunk.data.begin(), chunk.data.end());
        // The pad byte keeps the next chunk on an even offset and is not counted in the chunk's
        // own size: five data bytes are stored with size 5 and take six bytes.
        if (padOddChunks && (chunk.data.size() & 1))
            body.push_back(0);
    }
    std::vector<uint8_t> file = {'R', 'I', 'F', 'F'};
    // The RIFF size covers "WAVE", the chunk headers, the data and the pad bytes, but not the
    // eight bytes in front, so the body has to be complete first.
    Put32(file, static_cast<uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

Chunk FormatChunk(uint16_t formatTag, uint16_t channels, uint32_t rate, uint16_t blockAlign, uint16_t bits,
                  const std::vector<uint8_t>& extra)
{
    Chunk chunk{"fmt ", {}};
    Put16(chunk.data, formatTag);
    Put16(chunk.data, channels);
    Put32(chunk.data, rate);
    // IMA ADPCM: the bytes of the blocks played in a second.
    const bool imaBlock = formatTag == 17 && channels > 0 && blockAlign > 4 * channels;
    // A block starts with four header bytes per channel that carry one frame, and the other bytes
    // hold two samples each. A mono block of 256 bytes has 252 * 2 + 1 = 505 frames, which at
    // 22050 Hz gives 11177 bytes per second.
    const uint32_t framesPerBlock = imaBlock ? uint32_t((blockAlign - 4 * channels) * 2 / channels + 1) : 1;
    // The product is formed in 64 bits because a high rate times a large block overflows 32. For
    // PCM the divisor is 1.
    const uint32_t bytesPerSecond = uint32_t(uint64_t(rate) * blockAlign / framesPerBlock);
    Put32(chunk.data, bytesPerSecond);
    Put16(chunk.data, blockAlign);
    Put16(chunk.data, bits);
    if (!extra.empty()) {
        Put16(chunk.data, static_cast<uint32_t>(extra.size()));
        chunk.data.insert(chunk.data.end(), extra.begin(), extra.end());
    }
    return chunk;
}

Chunk DataChunk(const std::vector<uint8_t>& bytes)
{
    return Chunk{"data", bytes};
}

std::vector<uint8_t> PcmBytes(const std::vector<int16_t>& samples, int bits)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(samples.size() * size_t(bits / 8));
    for (int16_t sample : samples) {
        // 8-bit WAV samples are unsigned with silence at 128: -32768 becomes 0, 0 becomes 128 and
        // 32767 becomes 255. Any other value of bits takes the 16-bit branch.
        if (bits == 8)
            bytes.push_back(static_cast<uint8_t>((sample >> 8) + 128));
        else
            Put16(bytes, static_cast<uint16_t>(sample));
    }
    return bytes;
}

std::vector<uint8_t> PcmWave(const std::vector<int16_t>& samples, int channels, int rate, int bits)
{
    const uint16_t blockAlign = static_cast<uint16_t>(channels * bits / 8);
    return RiffWave({FormatChunk(1, static_cast<uint16_t>(channels), static_cast<uint32_t>(rate), blockAlign,
                                 static_cast<uint16_t>(bits)),
                     DataChunk(PcmBytes(samples, bits))});
}

// Needs one or two channels, and a blockAlign that leaves a multiple of 4 * channels bytes after
// the block header, so that whole groups of eight frames fill the block.
ImaWave EncodeImaWave(const std::vector<int16_t>& samples, int channels, int rate, int blockAlign)
{
    ImaWave result;
    const int framesPerBlock = (blockAlign - 4 * channels) * 2 / channels + 1;
    result.framesPerBlock = framesPerBlock;
    const int frames = static_cast<int>(samples.size()) / channels;
    // Rounds up, so 600 mono frames at 505 per block take two blocks and decoded holds 1010
    // samples, while the "fact" chunk still says 600. Without input there are no blocks and
    // sampleAt is not called.
    const int blocks = (frames + framesPerBlock - 1) / framesPerBlock;
    auto sampleAt = [&](int frame, int channel) {
        frame = std::min(frame, frames - 1);
        return samples[size_t(frame) * size_t(channels) + size_t(channel)];
    };

    ImaChannel state[2];
    std::vector<uint8_t> data;
    result.decoded.resize(size_t(blocks) * size_t(framesPerBlock) * size_t(channels));
    for (int b = 0; b < blocks; ++b) {
        const int first = b * framesPerBlock;
        for (int c = 0; c < channels; ++c) {
            // A block restarts from the exact input sample, so a decoder can begin at any block.
            // The step index is not reset but carried over from the previous block and stored in
            // the header.
            state[c].predictor = sampleAt(first, c);
            Put16(data, static_cast<uint16_t>(state[c].predictor));
            data.push_back(static_cast<uint8_t>(state[c].index));
            data.push_back(0);
            result.decoded[size_t(first) * size_t(channels) + size_t(c)] = static_cast<int16_t>(state[c].predictor);
        }
        // After the headers the channels alternate in runs of four bytes, eight samples each. A
        // stereo block of 256 bytes has 31 groups of eight bytes after its eight header bytes.
        for (int g = 0; g < (framesPerBlock - 1) / 8; ++g) {
            for (int c = 0; c < channels; ++c) {
                for (int k = 0; k < 8; k += 2) {
                    const int frame = first + 1 + 8 * g + k;
                    const int low = state[c].Encode(sampleAt(frame, c));
                    result.decoded[size_t(frame) * size_t(channels) + size_t(c)] =
                        static_cast<int16_t>(state[c].predictor);
                    const int high = state[c].Encode(sampleAt(frame + 1, c));
                    result.decoded[size_t(frame + 1) * size_t(channels) + size_t(c)] =
                        static_cast<int16_t>(state[c].predictor);
                    // The earlier sample sits in the low nibble, so the two Encode calls must stay
                    // in time order.
                    data.push_back(static_cast<uint8_t>(low | (high << 4)));
                }
            }
        }
    }
    std::vector<uint8_t> extra;
    Put16(extra, static_cast<uint32_t>(framesPerBlock));
    // The "fact" chunk holds the frame count.
    std::vector<uint8_t> fact;
    Put32(fact, static_cast<uint32_t>(frames));
    result.file = RiffWave({FormatChunk(17, static_cast<uint16_t>(channels), static_cast<uint32_t>(rate),
                                        static_cast<uint16_t>(blockAlign), 4, extra),
                            Chunk{"fact", fact}, DataChunk(data)});
    return result;
}

std::vector<uint8_t> OggVorbis(const std::vector<int16_t>& samples, int channels, int rate, float quality)
{
    std::vector<uint8_t> file;
    vorbis_info info;
    vorbis_info_init(&info);
    // Fails for settings libvorbis has no mode for; the caller then gets an empty vector.
    if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
        vorbis_info_clear(&info);
        return file;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x4F52564E);

    ogg_page page;
    auto appendPage = [&file](const ogg_page& p) {
        file.insert(file.end(), p.header, p.header + p.header_len);
        file.insert(file.end(), p.body, p.body + p.body_len);
    };
    ogg_packet header;
    ogg_packet commentHeader;
    ogg_packet codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    // Flushing closes the page even when it is not full, because Vorbis audio must begin on a
    // fresh page after the headers.
    while (ogg_stream_flush(&stream, &page) != 0)
        appendPage(page);

    const int frames = static_cast<int>(samples.size()) / channels;
    constexpr int kStep = 1024;
    bool ended = false;
    // Feeds up to 1024 frames per round; 2205 frames go in as 1024, 1024 and 157, and the next
    // round finds a count of 0 and ends the stream.
    for (int at = 0; !ended;) {
        const int count = std::min(kStep, frames - at);
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, count);
            for (int i = 0; i < count; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = samples[size_t(at + i) * size_t(channels) + size_t(c)] / 32768.0f;
            vorbis_analysis_wrote(&dsp, count);
            at += count;
        } else {
            // Writing zero frames tells libvorbis that the input is over. It then hands out the
            // remaining blocks and marks the last packet as the end of the stream.
            vorbis_analysis_wrote(&dsp, 0);
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                // Gives a page once enough data has gathered or the last packet is in; smaller
                // rests wait in the stream.
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    appendPage(page);
                    if (ogg_page_eos(&page))
                        ended = true;
                }
            }
        }
        // Ends the loop when the input is used up but no end page came out, and writes whatever
        // the stream still holds.
        if (count <= 0 && !ended) {
            while (ogg_stream_flush(&stream, &page) != 0)
                appendPage(page);
            ended = true;
        }
    }
    // The block and the analysis state refer to info, so info is cleared last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return file;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // If the file did not open, the write does nothing and good() gives false. Folders are not
    // created.
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return out.good();
}

} // namespace SoundGen

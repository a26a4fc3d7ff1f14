/*
 * Walks the chunks of a RIFF file, picks a reader for PCM or IMA ADPCM data and serves PCM frames
 * through it. Open fills a layout from the chunks, builds the reader from the layout, then stores
 * format, rate, data offset and length; Tell, Seek and Read afterwards go to the reader. The
 * readers hold a reference to the decoder and ask it for stream, offset, length and format at the
 * time of use, so these must be set first. The PCM reader's position is the stream's own position,
 * while the IMA reader counts frames itself and seeks the stream for each block it decodes.
 */
#include "engine/sound/SampleDecoderWAV.h"

#include <algorithm>
#include <cstring>

#include "engine/core/io/Log.h"
#include "engine/sound/SampleFormat.h"
#include "platform/dsound/DSound.h"

namespace Engine::Sound {

namespace {

constexpr int32_t kFormatTagPCM = 1;
constexpr int32_t kFormatTagIMA = 17;
constexpr int32_t kFirstChunkOffset = 12;
constexpr int32_t kFormatFieldsBytes = 16;

// The standard IMA ADPCM step sizes and step-index changes.
constexpr int16_t kImaSteps[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
// Indexed by the low three bits of a nibble, without the sign bit: magnitudes 0 to 3 shrink the
// next step, 4 to 7 enlarge it.
constexpr int8_t kImaIndexChanges[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

uint16_t ReadU16(const uint8_t* bytes)
{
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

uint32_t ReadU32(const uint8_t* bytes)
{
    // Each byte is widened before its shift: as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[3]) << 24);
}

// The chunk id as text for a log line: bytes that are not printable become '?'.
CString ChunkName(const uint8_t* id)
{
    char text[5];
    for (int i = 0; i < 4; ++i)
        text[i] = id[i] >= 0x20 && id[i] < 0x7F ? static_cast<char>(id[i]) : '?';
    text[4] = 0;
    return CString(text);
}

// What Open finds in the file before it makes the data reader.
struct SWaveLayout
{
    int32_t formatTag = 0;
    int32_t channels = 0;
    // Kept unsigned so that a huge rate in the file fails the upper limit in MakeReader instead of
    // turning negative.
    uint32_t rate = 0;
    int32_t blockAlign = 0;
    int32_t bitsPerSample = 0;
    int32_t dataOffset = 0;
    int64_t dataBytes = 0;
};

// Reads exactly `count` bytes at `offset`; a short read gives the serialization message.
bool ReadAt(CAbstractFile& stream, int64_t offset, uint8_t* bytes, int32_t count, CString& error)
{
    int32_t got = 0;
    // The range test comes before the cast to 32 bits. An offset that is too large or a failed
    // seek leaves got at 0, and a negative read result is raised to 0, so all of them end in the
    // same message.
    if (offset <= INT32_MAX && stream.Seek(static_cast<int32_t>(offset), CAbstractFile::kSeekBegin) >= 0)
        got = std::max(stream.Read(bytes, count), 0);
    if (got == count)
        return true;
    error = FormatString("Archive serialization error: Cannot read %d bytes, %d readed", count, got);
    return false;
}

// The four bytes at offset 8, bytes per second, are passed over; nothing here depends on them.
void ReadFormatFields(const uint8_t* fields, SWaveLayout& layout)
{
    layout.formatTag = ReadU16(fields);
    layout.channels = ReadU16(fields + 2);
    layout.rate = ReadU32(fields + 4);
    layout.blockAlign = ReadU16(fields + 12);
    layout.bitsPerSample = ReadU16(fields + 14);
}

// Walks the chunks from offset 12 to the "data" chunk, reading "fmt " on the way.
bool ReadLayout(CAbstractFile& stream, const CString& name, SWaveLayout& layout, CString& error)
{
    const int64_t fileSize = std::max(stream.GetSize(), 0);
    bool haveFormat = false;
    // The offset is 64 bits wide because a chunk size can be close to 4 GB. Each turn moves on by
    // at least the 8 header bytes, so a file without a "data" chunk ends the loop when a header
    // can no longer be read.
    for (int64_t offset = kFirstChunkOffset;;) {
        uint8_t header[8];
        if (!ReadAt(stream, offset, header, 4, error) || !ReadAt(stream, offset + 4, header + 4, 4, error))
            return false;
        const uint32_t size = ReadU32(header + 4);
        const int64_t body = offset + 8;
        // Tested before the end-of-file check below, so an overlong "data" chunk is cut while any
        // other overlong chunk is refused. Without a format yet, "data" falls through and is
        // refused as a chunk before "fmt ".
        if (haveFormat && std::memcmp(header, "data", 4) == 0) {
            layout.dataOffset = static_cast<int32_t>(body);
            // The header has just been read in full, so body is not past the end and the
            // difference is not negative. A size of 1000 with body at 44 in a file of 544 bytes
            // gives 500.
            layout.dataBytes = std::min<int64_t>(size, fileSize - body);
            if (layout.dataBytes < size)
                CLog::Get().WriteLine("Sound::CSampleDecoderWAV::Open(...) : 'data' chunk of %u bytes cut to the %lld "
                                      "bytes in the file '%s'",
                                      size, static_cast<long long>(layout.dataBytes), name.c_str());
            return true;
        }
        if (body + size > fileSize) {
            error = FormatString("Chunk '%s' of %u bytes runs past the end of the file", ChunkName(header).c_str(),
                                 size);
            return false;
        }
        // Once a format is known, later chunks are stepped over unread, a second "fmt " included.
        if (!haveFormat) {
            if (std::memcmp(header, "fmt ", 4) == 0) {
                uint8_t fields[kFormatFieldsBytes];
                if (size < kFormatFieldsBytes) {
                    error = FormatString("'fmt ' chunk of %u bytes is too short", size);
                    return false;
                }
                if (!ReadAt(stream, body, fields, kFormatFieldsBytes, error))
                    return false;
                ReadFormatFields(fields, layout);
                haveFormat = true;
            } else if (std::memcmp(header, "WAVE", 4) != 0 && std::memcmp(header, "RIFF", 4) != 0) {
                error = FormatString("Chunk '%s' before 'fmt '", ChunkName(header).c_str());
                return false;
            }
        }
        // A 3-byte chunk at offset 36 has its body at 44, so the next chunk starts at 44 + 3 + 1 =
        // 48.
        offset = body + size + (size & 1);
    }
}

// The data reader for the layout's format, and the decoder's format code; null with the
// reason when the format is not one the sound system plays.
std::unique_ptr<CWaveDataReader> MakeReader(CSampleDecoderWAV& decoder, const SWaveLayout& layout, int32_t& format,
                                            CString& error)
{
    if (layout.channels < 1 || layout.channels > 2) {
        error = FormatString("Unsupported channel count %d", layout.channels);
        return nullptr;
    }
    // Above the highest frequency a sound buffer plays, a rate means nothing playable, and
    // the silences padded to a duration at that rate would take gigabytes.
    if (layout.rate == 0 || layout.rate > Platform::DSBFREQUENCY_MAX) {
        error = FormatString("Unsupported sample rate %u", layout.rate);
        return nullptr;
    }
    if (layout.formatTag == kFormatTagPCM) {
        if (layout.bitsPerSample != 8 && layout.bitsPerSample != 16) {
            error = FormatString("Unsupported PCM sample width %d bits", layout.bitsPerSample);
            return nullptr;
        }
        // SampleFormatOf takes any channel count but 1 as stereo and any width but 8 as 16 bits,
        // so it relies on the checks above. Stereo at 16 bits gives 2 + 1 = 3.
        format = SampleFormatOf(layout.channels, layout.bitsPerSample);
        return std::make_unique<CWaveDataReaderPCM>(decoder);
    }
    if (layout.formatTag == kFormatTagIMA) {
        if (layout.bitsPerSample != 4) {
            error = FormatString("Unsupported IMA ADPCM sample width %d bits", layout.bitsPerSample);
            return nullptr;
        }
        // A result other than 0 also means that the block size is not 0, which the reader's
        // divisions by block size and by frames per block rely on.
        const int32_t framesPerBlock = CWaveDataReaderIMA::FramesPerBlock(layout.blockAlign, layout.channels);
        if (framesPerBlock == 0) {
            error = FormatString("IMA ADPCM block alignment %d does not fit %d channel(s)", layout.blockAlign,
                                 layout.channels);
            return nullptr;
        }
        // The 4-bit codes are expanded to 16-bit samples, so the format follows from the channel
        // count alone.
        format = layout.channels == 1 ? SAMPLE_FORMAT_MONO16 : SAMPLE_FORMAT_STEREO16;
        return std::make_unique<CWaveDataReaderIMA>(decoder, layout.blockAlign, layout.channels, framesPerBlock);
    }
    error = FormatString("Unsupported format tag %d", layout.formatTag);
    return nullptr;
}

} // namespace

CWaveDataReader::~CWaveDataReader() = default;

// ---- PCM -----------------------------------------------------------------------------------

int64_t CWaveDataReaderPCM::FramesInBytes(int64_t bytes) const
{
    // Needs the decoder's format to be set already. The division drops an incomplete last frame:
    // 10 bytes of 16-bit stereo are 2 frames.
    return bytes / BytesPerFrame(m_decoder.GetFormat());
}

int64_t CWaveDataReaderPCM::Tell()
{
    return (m_decoder.GetStream().Tell() - m_decoder.GetDataOffset()) / BytesPerFrame(m_decoder.GetFormat());
}

void CWaveDataReaderPCM::Seek(int64_t frame)
{
    // The length itself is allowed: it places the stream at the end of the data, where Read
    // returns 0.
    frame = std::clamp<int64_t>(frame, 0, m_decoder.GetLength());
    const int64_t offset = m_decoder.GetDataOffset() + frame * BytesPerFrame(m_decoder.GetFormat());
    m_decoder.GetStream().Seek(static_cast<int32_t>(offset), CAbstractFile::kSeekBegin);
}

int32_t CWaveDataReaderPCM::Read(void* buffer, int32_t bytes)
{
    CAbstractFile& stream = m_decoder.GetStream();
    // Computed from whole frames, so neither an incomplete last frame nor the chunks after the
    // data are handed out as samples.
    const int64_t end = m_decoder.GetDataOffset() + m_decoder.GetLength() * BytesPerFrame(m_decoder.GetFormat());
    const int64_t left = end - stream.Tell();
    // A stream standing past the end gives a negative rest, which becomes 0. The upper bound is
    // the request, so the result fits 32 bits.
    const int32_t count = static_cast<int32_t>(std::clamp<int64_t>(left, 0, std::max(bytes, 0)));
    return count > 0 ? stream.Read(buffer, count) : 0;
}

// ---- IMA ADPCM -----------------------------------------------------------------------------

CWaveDataReaderIMA::CWaveDataReaderIMA(CSampleDecoderWAV& decoder, int32_t blockSize, int32_t channels,
                                       int32_t framesPerBlock)
    : CWaveDataReader(decoder), m_blockSize(blockSize), m_channels(channels), m_framesPerBlock(framesPerBlock),
      m_block(size_t(blockSize)), m_samples(size_t(framesPerBlock) * size_t(channels))
{
}

int32_t CWaveDataReaderIMA::FramesPerBlock(int32_t blockSize, int32_t channels)
{
    if (channels < 1 || channels > 2)
        return 0;
    const int32_t header = 4 * channels;
    if (blockSize < header || (blockSize - header) % (4 * channels) != 0)
        return 0;
    // Each data byte holds two samples, shared among the channels, and the 1 is the frame stored
    // in the header. A stereo block of 72 bytes gives (72 - 8) * 2 / 2 + 1 = 65.
    return (blockSize - header) * 2 / channels + 1;
}

int64_t CWaveDataReaderIMA::FramesInBytes(int64_t bytes) const
{
    // Dividing first is what drops a partial block: 2500 bytes in mono blocks of 1024 give 2 *
    // 2041 = 4082 frames.
    return bytes / m_blockSize * m_framesPerBlock;
}

void CWaveDataReaderIMA::Seek(int64_t frame)
{
    // The block is read when a Read reaches it.
    m_position = std::clamp<int64_t>(frame, 0, m_decoder.GetLength());
}

bool CWaveDataReaderIMA::DecodeBlock(int64_t block)
{
    uint8_t* bytes = m_block.data();
    CAbstractFile& stream = m_decoder.GetStream();
    const int64_t offset = m_decoder.GetDataOffset() + block * m_blockSize;
    // A failure returns before m_samples is touched, so m_decodedBlock still names the block whose
    // samples are held there.
    if (stream.Seek(static_cast<int32_t>(offset), CAbstractFile::kSeekBegin) < 0 ||
        stream.Read(bytes, m_blockSize) != m_blockSize)
        return false;

    int32_t predictor[2];
    int32_t index[2];
    for (int32_t c = 0; c < m_channels; ++c) {
        // The cast through int16_t restores the sign: 0xFFF6 becomes -10. The value is then kept
        // in 32 bits so that a sum can exceed the 16-bit range before it is clamped.
        predictor[c] = static_cast<int16_t>(ReadU16(bytes + 4 * c));
        index[c] = std::min<int32_t>(bytes[4 * c + 2], 88);
        m_samples[size_t(c)] = static_cast<int16_t>(predictor[c]);
    }
    const uint8_t* data = bytes + 4 * m_channels;
    const int32_t groups = (m_framesPerBlock - 1) / 8;
    for (int32_t g = 0; g < groups; ++g) {
        for (int32_t c = 0; c < m_channels; ++c) {
            // Groups alternate between the channels: in stereo, group 1 of channel 1 starts at (1
            // * 2 + 1) * 4 = 12.
            const uint8_t* group = data + (g * m_channels + c) * 4;
            for (int32_t k = 0; k < 8; ++k) {
                const int32_t nibble = (k & 1) ? (group[k / 2] >> 4) : (group[k / 2] & 0x0F);
                const int32_t step = kImaSteps[index[c]];
                // Each shift truncates on its own, so one multiplication would not give the same
                // samples. With step 7 and nibble 5 the sum is 0 + 1 + 7 = 8, whereas 7 * 11 / 8
                // would be 9.
                int32_t difference = step >> 3;
                if (nibble & 1)
                    difference += step >> 2;
                if (nibble & 2)
                    difference += step >> 1;
                if (nibble & 4)
                    difference += step;
                predictor[c] = std::clamp(predictor[c] + ((nibble & 8) ? -difference : difference), -32768, 32767);
                // Changed after the step was used, so it takes effect from this channel's next
                // nibble. Nibble 5 at index 0 moves to index 4, where the step is 11.
                index[c] = std::clamp(index[c] + kImaIndexChanges[nibble & 7], 0, 88);
                // Frame 0 came from the block header, hence the 1: group 1, nibble 2 is frame 11,
                // and its second stereo channel lands at 11 * 2 + 1 = 23.
                const size_t frame = size_t(1 + 8 * g + k);
                m_samples[frame * size_t(m_channels) + size_t(c)] = static_cast<int16_t>(predictor[c]);
            }
        }
    }
    m_decodedBlock = block;
    return true;
}

int32_t CWaveDataReaderIMA::Read(void* buffer, int32_t bytes)
{
    const int32_t frameBytes = 2 * m_channels;
    // Rounded down to whole frames: 7 bytes of stereo yield one frame of 4 bytes, and a request
    // smaller than a frame returns 0.
    const int64_t wanted = std::max(bytes, 0) / frameBytes;
    const int64_t length = m_decoder.GetLength();
    uint8_t* out = static_cast<uint8_t*>(buffer);
    int64_t done = 0;
    while (done < wanted && m_position < length) {
        const int64_t block = m_position / m_framesPerBlock;
        // Frames already copied are returned first. The position then stands at the block that
        // failed, so the next call tries it again and returns -1 if it still cannot be read; 0 is
        // kept for the end of the data.
        if (block != m_decodedBlock && !DecodeBlock(block))
            return done > 0 ? static_cast<int32_t>(done * frameBytes) : -1;
        const int64_t inBlock = m_position % m_framesPerBlock;
        // Stops at the end of the block, of the data or of the request. With mono blocks of 2041
        // frames, position 2000 and 100 frames wanted, this turn copies 41 and the next takes 59
        // from the following block, if the data goes on that far.
        const int64_t count = std::min({m_framesPerBlock - inBlock, length - m_position, wanted - done});
        const int16_t* source = m_samples.data() + inBlock * m_channels;
        for (int64_t i = 0; i < count * m_channels; ++i) {
            const uint16_t sample = static_cast<uint16_t>(source[i]);
            *out++ = static_cast<uint8_t>(sample & 0xFF);
            *out++ = static_cast<uint8_t>(sample >> 8);
        }
        done += count;
        m_position += count;
    }
    return static_cast<int32_t>(done * frameBytes);
}

// ---- The decoder ---------------------------------------------------------------------------

CSampleDecoderWAV::CSampleDecoderWAV() = default;

CSampleDecoderWAV::~CSampleDecoderWAV() = default;

bool CSampleDecoderWAV::Open()
{
    if (!OpenStream())
        return false;
    CAbstractFile& stream = GetStream();
    SWaveLayout layout;
    CString error;
    int32_t format = SAMPLE_FORMAT_MONO16;
    std::unique_ptr<CWaveDataReader> reader;
    if (ReadLayout(stream, m_name, layout, error))
        reader = MakeReader(*this, layout, format, error);
    // Covers both a failed chunk walk and a refused format; either one has filled in the error
    // text.
    if (!reader) {
        CLog::Get().WriteLine("Sound::CSampleDecoderWAV::Open(...) : FAILED : %s ('%s')", error.c_str(),
                              m_name.c_str());
        CloseStream();
        return false;
    }
    m_reader = std::move(reader);
    m_format = format;
    m_rate = static_cast<int32_t>(layout.rate);
    m_dataOffset = layout.dataOffset;
    // Comes after m_format, which the PCM reader uses here to turn bytes into frames.
    m_length = m_reader->FramesInBytes(layout.dataBytes);
    // Puts the PCM reader at frame 0, since it derives its position from the stream; the IMA
    // reader starts at 0 by its own counter.
    stream.Seek(m_dataOffset, CAbstractFile::kSeekBegin);
    m_open = true;
    return true;
}

// Length, rate and format keep their last values; with the reader gone, Tell and Read return 0 and
// Seek does nothing.
void CSampleDecoderWAV::Close()
{
    CloseStream();
    m_reader.reset();
    m_open = false;
}

int64_t CSampleDecoderWAV::Tell()
{
    return m_reader ? m_reader->Tell() : 0;
}

void CSampleDecoderWAV::Seek(int64_t frame)
{
    if (m_reader)
        m_reader->Seek(frame);
}

// Without a reader this returns 0, the same as at the end of the data, so a sequence passes over a
// decoder that was never opened instead of failing.
int32_t CSampleDecoderWAV::Read(void* buffer, int32_t bytes)
{
    return m_reader ? m_reader->Read(buffer, bytes) : 0;
}

} // namespace Engine::Sound

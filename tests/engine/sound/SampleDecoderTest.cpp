// WAV and Ogg Vorbis decoding: PCM and IMA ADPCM sample for sample against the files'
// sources, Ogg Vorbis against vorbisfile's own decode, the refused files (each a log line
// and a silent decoder), chunk padding and bounds, and the copy into memory.
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/core/base/Exception.h"
#include "engine/sound/SampleDecoderOGG.h"
#include "engine/sound/SampleDecoderWAV.h"
#include "engine/sound/SampleFormat.h"
#include "tests/engine/sound/SoundTestSupport.h"

namespace {

using namespace Engine::Sound;
using Engine::CFile;
using Engine::DynamicCast;
using namespace SoundGen;
using SoundTest::Bytes16;
using SoundTest::ReadRest;

class SampleDecoders : public SoundTest::CDataFolderTest
{
protected:
    // The decoder OpenSampleFile makes for the name, opened.
    CSampleDecoderBase* OpenDecoder(const std::string& name)
    {
        m_sequence = std::make_unique<CSampleSequence>();
        OpenSampleFile(*m_sequence, name.c_str());
        CSampleDecoderBase* decoder = m_sequence->GetDecoder(0);
        m_opened = decoder->Open();
        return decoder;
    }

    std::unique_ptr<CSampleSequence> m_sequence;
    bool m_opened = false;
};

TEST_F(SampleDecoders, PcmWavesDecodeSampleExact)
{
    struct Case
    {
        int channels;
        int bits;
        int rate;
        int32_t format;
    };
    for (const Case& c : {Case{1, 8, 8000, 0}, Case{1, 16, 22050, 1}, Case{2, 8, 11025, 2}, Case{2, 16, 44100, 3}}) {
        SCOPED_TRACE(testing::Message() << c.channels << " channel(s), " << c.bits << " bits");
        const std::vector<int16_t> source = TestSignal(1001, c.channels, c.rate);
        Put("pcm.wav", PcmWave(source, c.channels, c.rate, c.bits));
        CSampleDecoderBase* decoder = OpenDecoder("pcm.wav");
        ASSERT_TRUE(m_opened);
        EXPECT_NE(DynamicCast<CSampleDecoderWAV>(decoder), nullptr);
        EXPECT_EQ(decoder->GetFormat(), c.format);
        EXPECT_EQ(decoder->GetRate(), c.rate);
        EXPECT_EQ(decoder->GetLength(), 1001);
        const std::vector<uint8_t> expected = PcmBytes(source, c.bits);
        EXPECT_EQ(ReadRest(*decoder, 300 * BytesPerFrame(c.format)), expected);
        EXPECT_EQ(decoder->Tell(), 1001);

        const int frameBytes = BytesPerFrame(c.format);
        decoder->Seek(777);
        EXPECT_EQ(decoder->Tell(), 777);
        EXPECT_EQ(ReadRest(*decoder), std::vector<uint8_t>(expected.begin() + 777 * frameBytes, expected.end()));
        decoder->Close();
        EXPECT_FALSE(decoder->IsOpen());
    }
}

TEST_F(SampleDecoders, ImaWavesDecodeTheEncodersSamplesExactly)
{
    struct Case
    {
        int channels;
        int blockAlign;
        int framesPerBlock;
    };
    for (const Case& c : {Case{1, 1024, 2041}, Case{2, 1024, 1017}, Case{1, 256, 505}, Case{2, 2048, 2041}}) {
        SCOPED_TRACE(testing::Message() << c.channels << " channel(s), blocks of " << c.blockAlign);
        const std::vector<int16_t> source = TestSignal(5000, c.channels, 22050);
        const ImaWave ima = EncodeImaWave(source, c.channels, 22050, c.blockAlign);
        ASSERT_EQ(ima.framesPerBlock, c.framesPerBlock);
        // The encoder follows its source closely (a real encoding, not a copy of the
        // decoder's idea of it): the mean error stays far below the signal's 12000.
        double error = 0;
        for (size_t i = 0; i < source.size(); ++i)
            error += std::abs(ima.decoded[i] - source[i]);
        EXPECT_LT(error / double(source.size()), 300.0);

        Put("ima.wav", ima.file);
        CSampleDecoderBase* decoder = OpenDecoder("ima.wav");
        ASSERT_TRUE(m_opened);
        EXPECT_EQ(decoder->GetFormat(), c.channels == 1 ? SAMPLE_FORMAT_MONO16 : SAMPLE_FORMAT_STEREO16);
        const int64_t blocks = (5000 + c.framesPerBlock - 1) / c.framesPerBlock;
        EXPECT_EQ(decoder->GetLength(), blocks * c.framesPerBlock);
        EXPECT_EQ(ReadRest(*decoder, 1000), Bytes16(ima.decoded));

        // Into the middle of a block, and back to a block read before.
        const int64_t frame = c.framesPerBlock + 13;
        decoder->Seek(frame);
        EXPECT_EQ(decoder->Tell(), frame);
        std::vector<uint8_t> piece(64 * size_t(c.channels));
        ASSERT_EQ(decoder->Read(piece.data(), int32_t(piece.size())), int32_t(piece.size()));
        const std::vector<int16_t> from(ima.decoded.begin() + frame * c.channels,
                                        ima.decoded.begin() + (frame + 32) * c.channels);
        EXPECT_EQ(piece, Bytes16(from));
        decoder->Close();
    }
}

TEST(ImaBlocks, FramesPerBlockFollowTheBlockAlignment)
{
    struct Case
    {
        int32_t blockSize;
        int32_t channels;
        int32_t frames;
    };
    const Case cases[] = {
        {1024, 1, 2041}, {1024, 2, 1017}, {256, 1, 505}, {512, 2, 505}, {2048, 2, 2041}, {4, 1, 1}, {8, 2, 1},
        // Refused: smaller than the header, groups cut short, no or too many channels.
        {3, 1, 0}, {0, 1, 0}, {1022, 2, 0}, {1026, 1, 0}, {1024, 0, 0}, {1024, 3, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CWaveDataReaderIMA::FramesPerBlock(c.blockSize, c.channels), c.frames)
            << c.blockSize << " bytes, " << c.channels << " channel(s)";
}

TEST_F(SampleDecoders, RefusedWavesAreLoggedAndStaySilent)
{
    const std::vector<uint8_t> pcm = PcmBytes(TestSignal(40, 1, 8000), 16);
    const Chunk data = DataChunk(pcm);
    const std::vector<uint8_t> riffOnly = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'};
    std::vector<uint8_t> shortFormat = RiffWave({FormatChunk(1, 1, 8000, 2, 16), data});
    shortFormat[16] = 14; // the "fmt " chunk's size
    // Two bytes of the id of the chunk after "fmt ".
    std::vector<uint8_t> cutInId = RiffWave({FormatChunk(1, 1, 8000, 2, 16), data});
    cutInId.resize(38);
    struct Case
    {
        const char* name;
        std::vector<uint8_t> file;
        const char* reason;
    };
    const Case cases[] = {
        {"list_first.wav", RiffWave({Chunk{"LIST", {1, 2}}, FormatChunk(1, 1, 8000, 2, 16), data}),
         "Chunk 'LIST' before 'fmt '"},
        {"data_first.wav", RiffWave({data, FormatChunk(1, 1, 8000, 2, 16)}), "Chunk 'data' before 'fmt '"},
        {"header_only.wav", riffOnly, "Archive serialization error: Cannot read 4 bytes, 0 readed"},
        {"cut_in_id.wav", cutInId, "Archive serialization error: Cannot read 4 bytes, 2 readed"},
        {"no_data.wav", RiffWave({FormatChunk(1, 1, 8000, 2, 16)}),
         "Archive serialization error: Cannot read 4 bytes, 0 readed"},
        {"short_fmt.wav", shortFormat, "'fmt ' chunk of 14 bytes is too short"},
        {"long_list.wav",
         [&] {
             std::vector<uint8_t> file = RiffWave({FormatChunk(1, 1, 8000, 2, 16), Chunk{"LIST", {1, 2}}, data});
             file[40] = 0xE8; // the LIST chunk claims 1000 bytes
             file[41] = 0x03;
             return file;
         }(),
         "Chunk 'LIST' of 1000 bytes runs past the end of the file"},
        {"float.wav", RiffWave({FormatChunk(3, 1, 8000, 4, 32), data}), "Unsupported format tag 3"},
        {"pcm24.wav", RiffWave({FormatChunk(1, 1, 8000, 3, 24), data}), "Unsupported PCM sample width 24 bits"},
        {"no_channels.wav", RiffWave({FormatChunk(1, 0, 8000, 2, 16), data}), "Unsupported channel count 0"},
        {"three_channels.wav", RiffWave({FormatChunk(1, 3, 8000, 6, 16), data}), "Unsupported channel count 3"},
        {"rate0.wav", RiffWave({FormatChunk(1, 1, 0, 2, 16), data}), "Unsupported sample rate 0"},
        // Found by fuzzing: a rate of a billion made the tail's silence a gigabyte.
        {"rate_huge.wav", RiffWave({FormatChunk(17, 1, 1073763874u, 256, 4), data}),
         "Unsupported sample rate 1073763874"},
        {"rate_above_max.wav", RiffWave({FormatChunk(1, 1, 200001, 2, 16), data}), "Unsupported sample rate 200001"},
        {"ima3.wav", RiffWave({FormatChunk(17, 1, 8000, 256, 3), data}), "Unsupported IMA ADPCM sample width 3 bits"},
        {"ima_tiny.wav", RiffWave({FormatChunk(17, 1, 8000, 3, 4), data}),
         "IMA ADPCM block alignment 3 does not fit 1 channel(s)"},
        {"ima_ragged.wav", RiffWave({FormatChunk(17, 2, 8000, 1022, 4), data}),
         "IMA ADPCM block alignment 1022 does not fit 2 channel(s)"},
        {"ima_many.wav", RiffWave({FormatChunk(17, 4, 8000, 1024, 4), data}), "Unsupported channel count 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(c.name, c.file);
        CSampleDecoderBase* decoder = OpenDecoder(c.name);
        EXPECT_FALSE(m_opened);
        EXPECT_FALSE(decoder->IsOpen());
        EXPECT_EQ(decoder->GetLength(), 0);
        EXPECT_TRUE(LogHas(std::string("Sound::CSampleDecoderWAV::Open(...) : FAILED : ") + c.reason + " ('" +
                           c.name + "')"))
            << LogText();
        // The sequence of such a sample does not prepare: the sample is silent.
        EXPECT_FALSE(m_sequence->Prepare());
        std::vector<uint8_t> buffer(16, 0xAA);
        EXPECT_EQ(decoder->Read(buffer.data(), 16), 0);
    }
}

TEST_F(SampleDecoders, PaddedOddChunksAndChunksBetweenFormatAndData)
{
    const std::vector<int16_t> source = TestSignal(33, 1, 8000);
    const std::vector<uint8_t> pcm = PcmBytes(source, 8); // 33 bytes: odd, the last chunk
    // An odd chunk between "fmt " and "data", followed by its pad byte.
    Put("odd.wav", RiffWave({FormatChunk(1, 1, 8000, 1, 8), Chunk{"LIST", {'I', 'N', 'F', 'O', 'x'}},
                             Chunk{"cue ", {0, 0, 0}}, DataChunk(pcm)}));
    CSampleDecoderBase* decoder = OpenDecoder("odd.wav");
    ASSERT_TRUE(m_opened);
    EXPECT_EQ(decoder->GetLength(), 33);
    EXPECT_EQ(ReadRest(*decoder), pcm);
    // "RIFF" and "WAVE" chunks before "fmt " are stepped over.
    Put("nested.wav", RiffWave({Chunk{"WAVE", {9}}, FormatChunk(1, 1, 8000, 1, 8), DataChunk(pcm)}));
    decoder = OpenDecoder("nested.wav");
    ASSERT_TRUE(m_opened);
    EXPECT_EQ(ReadRest(*decoder), pcm);
}

TEST_F(SampleDecoders, DataChunkLongerThanTheFileIsCut)
{
    const std::vector<uint8_t> pcm = PcmBytes(TestSignal(50, 1, 8000), 16);
    std::vector<uint8_t> file = RiffWave({FormatChunk(1, 1, 8000, 2, 16), DataChunk(pcm)});
    file[40] = 0x10; // the data chunk claims 10000 bytes, the file holds 100
    file[41] = 0x27;
    Put("cut.wav", file);
    CSampleDecoderBase* decoder = OpenDecoder("cut.wav");
    ASSERT_TRUE(m_opened);
    EXPECT_TRUE(LogHas("'data' chunk of 10000 bytes cut to the 100 bytes in the file 'cut.wav'")) << LogText();
    EXPECT_EQ(decoder->GetLength(), 50);
    EXPECT_EQ(ReadRest(*decoder), pcm);
}

TEST_F(SampleDecoders, UnknownFileKindIsLoggedAndSilent)
{
    Put("junk.wav", {'J', 'U', 'N', 'K', 1, 2, 3, 4});
    CSampleSequence sequence;
    OpenSampleFile(sequence, "junk.wav");
    ASSERT_EQ(sequence.GetCount(), 1);
    EXPECT_TRUE(LogHas("Sound::CSampleDecoderBase::CreateDecoderByFileFormat(...) : FAILED: Can't delete sample "
                       "format ('junk.wav')"))
        << LogText();
    EXPECT_FALSE(sequence.Prepare());

    // The factory itself keeps the stream's position and throws.
    CFile file;
    ASSERT_TRUE(file.Open("junk.wav"));
    file.Seek(2, Engine::CAbstractFile::kSeekBegin);
    EXPECT_THROW(CSampleDecoderBase::CreateDecoderByFileFormat(file), Engine::CException);
    EXPECT_EQ(file.Tell(), 2);
}

// What vorbisfile itself decodes from the file, from a frame on.
std::vector<uint8_t> VorbisReference(const std::string& path, int64_t from, int64_t* length, long* rate)
{
    OggVorbis_File file;
    EXPECT_EQ(ov_fopen(path.c_str(), &file), 0);
    *length = ov_pcm_total(&file, 0);
    *rate = ov_info(&file, -1)->rate;
    EXPECT_EQ(ov_pcm_seek(&file, from), 0);
    std::vector<uint8_t> bytes;
    char buffer[4096];
    int bitstream = 0;
    for (long got; (got = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &bitstream)) > 0;)
        bytes.insert(bytes.end(), buffer, buffer + got);
    ov_clear(&file);
    return bytes;
}

TEST_F(SampleDecoders, OggVorbisDecodesLikeVorbisfile)
{
    for (int channels : {1, 2}) {
        SCOPED_TRACE(testing::Message() << channels << " channel(s)");
        const int rate = channels == 1 ? 22050 : 44100;
        Put("music.ogg", OggVorbis(TestSignal(20000, channels, rate), channels, rate));
        int64_t length = 0;
        long vorbisRate = 0;
        const std::vector<uint8_t> whole = VorbisReference(PathOf("music.ogg"), 0, &length, &vorbisRate);
        ASSERT_EQ(vorbisRate, rate);
        ASSERT_EQ(length, 20000);

        CSampleDecoderBase* decoder = OpenDecoder("music");
        ASSERT_TRUE(m_opened);
        EXPECT_NE(DynamicCast<CSampleDecoderOGG>(decoder), nullptr);
        EXPECT_EQ(decoder->GetName(), Engine::CString("music.ogg"));
        EXPECT_EQ(decoder->GetFormat(), channels == 1 ? SAMPLE_FORMAT_MONO16 : SAMPLE_FORMAT_STEREO16);
        EXPECT_EQ(decoder->GetRate(), rate);
        EXPECT_EQ(decoder->GetLength(), 20000);
        EXPECT_EQ(ReadRest(*decoder), whole);

        decoder->Seek(12345);
        EXPECT_EQ(decoder->Tell(), 12345);
        EXPECT_EQ(ReadRest(*decoder), VorbisReference(PathOf("music.ogg"), 12345, &length, &vorbisRate));
        decoder->Close();
    }
}

TEST_F(SampleDecoders, RefusedOggStreamsAreLogged)
{
    std::vector<uint8_t> garbage = {'O', 'g', 'g', 'S'};
    garbage.resize(300, 0x5A);
    Put("garbage.ogg", garbage);
    OpenDecoder("garbage.ogg");
    EXPECT_FALSE(m_opened);
    EXPECT_TRUE(LogHas("Sound::CSampleDecoderOGG::Open(...) : FAILED : ov_open_callbacks() returned")) << LogText();

    Put("surround.ogg", OggVorbis(TestSignal(4000, 3, 22050), 3, 22050));
    OpenDecoder("surround.ogg");
    EXPECT_FALSE(m_opened);
    EXPECT_TRUE(LogHas("Sound::CSampleDecoderOGG::Open(...) : FAILED : Unsupported stream (3 channels, 22050 Hz) "
                       "('surround.ogg')"))
        << LogText();
}

// Makes every page's checksum right again after bytes of the file were changed, so that the
// reader still takes the pages.
void RepairOggChecksums(std::vector<uint8_t>& file)
{
    constexpr size_t kPageHeaderBytes = 27;
    for (size_t at = 0; at + kPageHeaderBytes <= file.size();) {
        ASSERT_EQ(std::memcmp(file.data() + at, "OggS", 4), 0);
        const size_t segments = file[at + 26];
        size_t bodyBytes = 0;
        for (size_t i = 0; i < segments; ++i)
            bodyBytes += file[at + kPageHeaderBytes + i];
        ogg_page page;
        page.header = file.data() + at;
        page.header_len = long(kPageHeaderBytes + segments);
        page.body = page.header + page.header_len;
        page.body_len = long(bodyBytes);
        ogg_page_checksum_set(&page);
        at += kPageHeaderBytes + segments + bodyBytes;
    }
}

// The offset of the first byte of `what` in the file (which must hold it).
size_t OffsetOf(const std::vector<uint8_t>& file, const std::string& what)
{
    const auto found = std::search(file.begin(), file.end(), what.begin(), what.end());
    EXPECT_NE(found, file.end()) << "no " << what;
    return size_t(found - file.begin());
}

// The Ogg file with the sample rate of its identification header ("\x01vorbis", version,
// channels, then the rate) replaced.
std::vector<uint8_t> WithOggRate(std::vector<uint8_t> file, uint32_t rate)
{
    const size_t header = OffsetOf(file, std::string("\x01vorbis", 7));
    for (size_t i = 0; i < 4; ++i)
        file[header + 12 + i] = uint8_t(rate >> (8 * i));
    RepairOggChecksums(file);
    return file;
}

// A stream whose codebooks cannot be set up opens (the headers read), but its first read fails
// with OV_EBADLINK and leaves vorbisfile's decoder half made: the next read or seek decoded with
// codebooks of no dimensions and ended the process with a division by zero. The failed read
// ends the stream instead.
TEST_F(SampleDecoders, OggStreamsWhoseCodebooksFailEndAtTheFirstFailedRead)
{
    std::vector<uint8_t> music = OggVorbis(TestSignal(2000, 1, 22050), 1, 22050);
    // The setup header: "\x05vorbis", the codebook count less one, then the first codebook:
    // sync "BCV", 16-bit dimensions, 24-bit entries, the ordered and sparse flags and then, for
    // a book neither ordered nor sparse, 5 bits per entry (the code length less one). Lengths
    // of 1 for all entries cannot form a code, which vorbisfile finds only when it decodes.
    const size_t setup = OffsetOf(music, std::string("\x05vorbis", 7));
    const size_t book = setup + 7 + 1;
    ASSERT_EQ(std::string(music.begin() + long(book), music.begin() + long(book) + 3), "BCV");
    const uint32_t entries = music[book + 5] | music[book + 6] << 8 | music[book + 7] << 16;
    ASSERT_EQ(music[book + 8] & 0x03, 0) << "the first codebook is ordered or sparse";
    ASSERT_GE(entries, 3u);
    const size_t lengthBytes = (2 + 5 * size_t(entries)) / 8;
    std::fill_n(music.begin() + long(book) + 8, lengthBytes, uint8_t(0));
    RepairOggChecksums(music);
    Put("bad-books.ogg", music);

    CSampleDecoderBase* decoder = OpenDecoder("bad-books.ogg");
    ASSERT_TRUE(m_opened) << LogText();
    std::vector<uint8_t> buffer(4096);
    EXPECT_EQ(decoder->Read(buffer.data(), int32_t(buffer.size())), OV_EBADLINK);
    EXPECT_TRUE(LogHas("Sound::CSampleDecoderOGG : FAILED : ov_read() returned -137 ('bad-books.ogg')")) << LogText();
    // Every later read, seek and read again finds the stream ended.
    EXPECT_EQ(decoder->Read(buffer.data(), int32_t(buffer.size())), 0);
    decoder->Seek(0);
    EXPECT_EQ(decoder->Read(buffer.data(), int32_t(buffer.size())), 0);
    EXPECT_EQ(decoder->Tell(), 0);
    decoder->Close();
}

// A rate above the highest a sound buffer plays is refused as in WAV files: the silences padded
// to a duration at 2147483647 Hz took gigabytes.
TEST_F(SampleDecoders, OggRatesAboveTheBufferMaximumAreRefused)
{
    const std::vector<uint8_t> music = OggVorbis(TestSignal(2000, 1, 22050), 1, 22050);
    for (const uint32_t rate : {2147483647u, 200001u}) {
        SCOPED_TRACE(rate);
        const std::string name = "rate" + std::to_string(rate) + ".ogg";
        Put(name, WithOggRate(music, rate));
        CSampleDecoderBase* decoder = OpenDecoder(name);
        EXPECT_FALSE(m_opened);
        EXPECT_FALSE(decoder->IsOpen());
        EXPECT_EQ(decoder->GetLength(), 0);
        EXPECT_TRUE(LogHas("Sound::CSampleDecoderOGG::Open(...) : FAILED : Unsupported sample rate " +
                           std::to_string(rate) + " ('" + name + "')"))
            << LogText();
        EXPECT_FALSE(m_sequence->Prepare());
    }
    // The highest rate a buffer plays is taken (and shows that the patched page still reads).
    Put("fast.ogg", WithOggRate(music, 200000));
    CSampleDecoderBase* decoder = OpenDecoder("fast.ogg");
    ASSERT_TRUE(m_opened);
    EXPECT_EQ(decoder->GetRate(), 200000);
    EXPECT_EQ(decoder->GetLength(), 2000);
    decoder->Close();
}

// The copy in memory takes over in the middle of a read: the file may even go from disk.
TEST_F(SampleDecoders, CopyFileToMemoryContinuesWhereTheFileWas)
{
    const std::vector<int16_t> source = TestSignal(3000, 2, 22050);
    Put("effect.wav", PcmWave(source, 2, 22050, 16));
    Put("music.ogg", OggVorbis(source, 2, 22050));
    int64_t length = 0;
    long rate = 0;
    const std::vector<uint8_t> vorbis = VorbisReference(PathOf("music.ogg"), 0, &length, &rate);
    for (const char* name : {"effect.wav", "music.ogg"}) {
        SCOPED_TRACE(name);
        auto* decoder = DynamicCast<CSampleDecoderFile>(OpenDecoder(name));
        ASSERT_TRUE(m_opened);
        std::vector<uint8_t> first(4000);
        int32_t got = 0;
        while (got < 4000) {
            const int32_t piece = decoder->Read(first.data() + got, 4000 - got);
            ASSERT_GT(piece, 0);
            got += piece;
        }
        CopyFileToMemory(*decoder);
        EXPECT_TRUE(decoder->IsInMemory());
        std::filesystem::remove(PathOf(name));
        std::vector<uint8_t> all = first;
        const std::vector<uint8_t> rest = ReadRest(*decoder);
        all.insert(all.end(), rest.begin(), rest.end());
        EXPECT_EQ(all, std::string(name) == "effect.wav" ? Bytes16(source) : vorbis);
        // Seeking works in memory as well.
        decoder->Seek(10);
        EXPECT_EQ(decoder->Tell(), 10);
        decoder->Close();
        EXPECT_FALSE(decoder->IsInMemory());
    }
}

TEST_F(SampleDecoders, CopyOfAFileThatShrankFailsAndLeavesNoMemory)
{
    Put("shrinking.wav", PcmWave(TestSignal(3000, 1, 22050), 1, 22050, 16));
    auto* decoder = DynamicCast<CSampleDecoderFile>(OpenDecoder("shrinking.wav"));
    ASSERT_TRUE(m_opened);
    std::filesystem::resize_file(PathOf("shrinking.wav"), 1000);
    try {
        CopyFileToMemory(*decoder);
        FAIL() << "no exception";
    } catch (const Engine::CException& exception) {
        EXPECT_STREQ(exception.what(), "CopyFileToMemory() : FAILED : Unable to read sample file from disk to memory");
    }
    EXPECT_FALSE(decoder->IsInMemory());
}

} // namespace

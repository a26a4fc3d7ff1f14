// Sample sequences: the name fallbacks of OpenSampleFile, Prepare's silences, reading with
// and without loop, seeking, ReadAll and a decoding error.
#include <cstring>

#include "engine/sound/SampleDecoderWAV.h"
#include "engine/sound/SampleFormat.h"
#include "tests/engine/sound/SoundTestSupport.h"

namespace {

using namespace Engine::Sound;
using Engine::CFile;
using Engine::DynamicCast;
using namespace SoundGen;

// The tests put generated WAV or Ogg files into a data folder, build a sequence from decoders and
// call Prepare before reading, since formats, rates and lengths are checked only after it. Results
// are compared byte for byte with the generated signal, plus the number of bytes reported as real
// data.
class SampleSequences : public SoundTest::CDataFolderTest
{
protected:
    static std::vector<uint8_t> Read(CSampleSequence& sequence, int32_t bytes, bool loop, int32_t* reported = nullptr)
    {
        // The 0xEE fill makes bytes that the sequence leaves unwritten show up in the comparisons,
        // and the -1 below does the same for a count that is never set.
        std::vector<uint8_t> buffer(size_t(bytes), 0xEE);
        int32_t got = -1;
        EXPECT_TRUE(sequence.Read(buffer.data(), bytes, loop, got));
        if (reported)
            *reported = got;
        return buffer;
    }
};

TEST_F(SampleSequences, NameFallbacksTryOggThenWavThenTheBareName)
{
    const std::vector<uint8_t> wav = PcmWave(TestSignal(10, 1, 8000), 1, 8000, 8);
    const std::vector<uint8_t> ogg = OggVorbis(TestSignal(4000, 1, 8000), 1, 8000);
    struct Case
    {
        const char* asked;
        // Files created for this case; the open attempts are judged against this set alone.
        std::vector<const char*> present;
        const char* used;
        // Names whose failed opening must be logged before the used one is found.
        std::vector<const char*> failedOpens;
    };
    const Case cases[] = {
        {"n", {"n.ogg", "n.wav", "n"}, "n.ogg", {}},
        {"n", {"n.wav", "n"}, "n.wav", {"n.ogg"}},
        {"n", {"n"}, "n", {"n.ogg", "n.wav"}},
        {"n.ogg", {"n.ogg", "n.ogg.ogg"}, "n.ogg", {}},
        {"n.wav", {"n.wav.ogg"}, "n.wav.ogg", {"n.wav"}},
        // The suffix test is case-sensitive; the folder lookup is not.
        {"n.WAV", {"n.wav"}, "n.WAV", {"n.WAV.ogg", "n.WAV.wav"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        // Start from an empty folder, or a file left by the previous case would satisfy an earlier
        // name in the fallback order.
        std::filesystem::remove_all(m_folder + "/data");
        std::filesystem::create_directories(m_folder + "/data");
        // The content follows ".ogg" anywhere in the name, so "n.wav.ogg" gets Ogg data and
        // Prepare has something it can decode.
        for (const char* name : c.present)
            Put(name, std::string(name).find(".ogg") != std::string::npos ? ogg : wav);
        // The log grows over all cases, so the failures of this one are a difference: asking for
        // "n" with just the bare file present must add two.
        const size_t before = LogCount("Unable to open file");
        CSampleSequence sequence;
        OpenSampleFile(sequence, c.asked);
        ASSERT_EQ(sequence.GetCount(), 1);
        EXPECT_EQ(sequence.GetDecoder(0)->GetName(), Engine::CString(c.used));
        EXPECT_EQ(LogCount("Unable to open file") - before, c.failedOpens.size()) << LogText();
        for (const char* failed : c.failedOpens)
            EXPECT_TRUE(LogHas(std::string("CFile::Open(...) : Unable to open file '") + failed + "'"));
        EXPECT_TRUE(sequence.Prepare());
    }
}

// Even when no name opens, the sequence receives one decoder, a WAV one under the bare name. The
// failure therefore surfaces in Prepare, not as an empty sequence.
TEST_F(SampleSequences, NothingOpensGivesASilentWavDecoder)
{
    CSampleSequence sequence;
    OpenSampleFile(sequence, "missing");
    ASSERT_EQ(sequence.GetCount(), 1);
    EXPECT_NE(DynamicCast<CSampleDecoderWAV>(sequence.GetDecoder(0)), nullptr);
    EXPECT_EQ(sequence.GetDecoder(0)->GetName(), Engine::CString("missing"));
    for (const char* name : {"missing.ogg", "missing.wav", "missing"})
        EXPECT_TRUE(LogHas(std::string("CFile::Open(...) : Unable to open file '") + name + "'"));
    EXPECT_FALSE(sequence.Prepare());
    EXPECT_EQ(sequence.GetLength(), 0);
}

TEST_F(SampleSequences, PrepareShapesDelaysAndTailsAfterTheFile)
{
    const std::vector<int16_t> source = TestSignal(44100, 1, 44100);
    Put("second.wav", PcmWave(source, 1, 44100, 16));
    struct Case
    {
        // Seconds from the start of the whole sequence to the tail's end, not the length of the
        // tail itself.
        double tail;
        int64_t tailFrames;
    };
    // Delay and file take 1.5 s, or 66150 frames. A tail to 3.0 s needs 132300 - 66150 = 66150
    // more, and one to 1.52 s needs 67032 - 66150 = 882. The 5 ms missing up to 1.505 s are too
    // short to be filled and give 0.
    for (const Case& c : {Case{3.0, 66150}, Case{1.505, 0}, Case{1.52, 882}}) {
        SCOPED_TRACE(c.tail);
        CSampleSequence sequence;
        sequence.Append(std::make_unique<CSampleDecoderDelay>(0.5));
        OpenSampleFile(sequence, "second.wav");
        sequence.Append(std::make_unique<CSampleDecoderTail>(c.tail));
        ASSERT_TRUE(sequence.Prepare());
        // The delay has no rate of its own: 0.5 s becomes 22050 frames through the file's 44100
        // Hz.
        EXPECT_EQ(sequence.GetDecoder(0)->GetLength(), 22050);
        EXPECT_EQ(sequence.GetDecoder(0)->GetFormat(), SAMPLE_FORMAT_MONO16);
        EXPECT_EQ(sequence.GetDecoder(0)->GetRate(), 44100);
        EXPECT_EQ(sequence.GetDecoder(2)->GetLength(), c.tailFrames);
        EXPECT_EQ(sequence.GetLength(), 22050 + 44100 + c.tailFrames);

        // Read whole: the silence, the file, the tail's silence.
        std::vector<uint8_t> expected(22050 * 2, 0);
        const std::vector<uint8_t> file = SoundTest::Bytes16(source);
        expected.insert(expected.end(), file.begin(), file.end());
        // A mono 16-bit frame takes two bytes, and silence in 16 bits is zero.
        expected.resize(expected.size() + size_t(c.tailFrames) * 2, 0);
        EXPECT_EQ(sequence.ReadAll(), expected);
    }

    // Silences need a file to take their shape from.
    CSampleSequence onlySilence;
    onlySilence.Append(std::make_unique<CSampleDecoderDelay>(1.0));
    EXPECT_FALSE(onlySilence.Prepare());
    CSampleSequence onlyTail;
    onlyTail.Append(std::make_unique<CSampleDecoderTail>(1.0));
    EXPECT_FALSE(onlyTail.Prepare());
}

TEST_F(SampleSequences, ReadingPastTheEndWithoutLoopFillsSilence)
{
    // 8-bit stereo: format 2, padded with 0x80.
    const std::vector<int16_t> source = TestSignal(100, 2, 8000);
    Put("stereo8.wav", PcmWave(source, 2, 8000, 8));
    CSampleSequence sequence;
    OpenSampleFile(sequence, "stereo8.wav");
    ASSERT_TRUE(sequence.Prepare());
    EXPECT_EQ(sequence.GetDecoder(0)->GetFormat(), SAMPLE_FORMAT_STEREO8);
    int32_t reported = 0;
    std::vector<uint8_t> bytes = Read(sequence, 300, false, &reported);
    // 100 stereo 8-bit frames are 200 bytes. The count covers real data, while the other 100 bytes
    // of the request are padding.
    EXPECT_EQ(reported, 200);
    std::vector<uint8_t> expected = PcmBytes(source, 8);
    expected.resize(300, 0x80);
    EXPECT_EQ(bytes, expected);
    // At the end a read still succeeds; it reports 0 and hands back pure silence.
    bytes = Read(sequence, 10, false, &reported);
    EXPECT_EQ(reported, 0);
    EXPECT_EQ(bytes, std::vector<uint8_t>(10, 0x80));
}

TEST_F(SampleSequences, LoopingReadsWrapToTheFirstDecoder)
{
    const std::vector<int16_t> source = TestSignal(100, 1, 8000);
    Put("loop.wav", PcmWave(source, 1, 8000, 16));
    CSampleSequence sequence;
    sequence.Append(std::make_unique<CSampleDecoderDelay>(0.005)); // 40 frames
    OpenSampleFile(sequence, "loop.wav");
    ASSERT_TRUE(sequence.Prepare());
    int32_t reported = 0;
    // One pass is 40 silent and 100 file frames, 280 bytes. The 600 bytes asked for hold two
    // passes (560) and 40 bytes of a third, which leaves the position at frame 20.
    const std::vector<uint8_t> bytes = Read(sequence, 2 * 300, true, &reported);
    EXPECT_EQ(reported, 600);
    std::vector<uint8_t> pass(40 * 2, 0);
    const std::vector<uint8_t> file = SoundTest::Bytes16(source);
    pass.insert(pass.end(), file.begin(), file.end());
    std::vector<uint8_t> expected = pass;
    expected.insert(expected.end(), pass.begin(), pass.end());
    expected.insert(expected.end(), pass.begin(), pass.begin() + 600 - 560);
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(sequence.GetPosition(), 20);

    // A looping read that starts at the very end of a one-file sequence goes round to its
    // start (the end it starts from is not a pass that found nothing).
    CSampleSequence single;
    OpenSampleFile(single, "loop.wav");
    ASSERT_TRUE(single.Prepare());
    // Seek stops at the last frame, 99, so the end position 100 is reached by reading that one
    // frame of two bytes.
    single.Seek(99);
    Read(single, 2, false);
    EXPECT_EQ(single.GetPosition(), 100);
    EXPECT_EQ(Read(single, 4, true, &reported), std::vector<uint8_t>(file.begin(), file.begin() + 4));
    EXPECT_EQ(reported, 4);
}

// A looping read that finds nothing in a pass must give up, or it would go round forever.
TEST_F(SampleSequences, LoopingReadOfNoDataEndsAtOnce)
{
    Put("empty.wav", RiffWave({FormatChunk(1, 1, 8000, 2, 16), DataChunk({})}));
    CSampleSequence sequence;
    OpenSampleFile(sequence, "empty.wav");
    // At 8000 Hz this would be 8 frames, but a tail this short adds no data, so the sequence stays
    // empty.
    sequence.Append(std::make_unique<CSampleDecoderTail>(0.001));
    ASSERT_TRUE(sequence.Prepare());
    int32_t reported = -1;
    Read(sequence, 64, true, &reported);
    EXPECT_EQ(reported, 0);
    // Without any decoder, and without Prepare, the read still succeeds and reports 0.
    CSampleSequence none;
    Read(none, 64, true, &reported);
    EXPECT_EQ(reported, 0);
}

TEST_F(SampleSequences, SeekFindsTheDecoderAndStopsAtTheLastFrame)
{
    Put("a.wav", PcmWave(TestSignal(100, 1, 8000), 1, 8000, 8));
    CSampleSequence sequence;
    sequence.Append(std::make_unique<CSampleDecoderDelay>(0.01)); // 80 frames
    OpenSampleFile(sequence, "a.wav");
    sequence.Append(std::make_unique<CSampleDecoderDelay>(0.005)); // 40 frames
    ASSERT_TRUE(sequence.Prepare());
    ASSERT_EQ(sequence.GetLength(), 220);
    // Frame 130 lies 50 frames into the file, behind the 80 frames of the first delay.
    sequence.Seek(130);
    EXPECT_EQ(sequence.GetPosition(), 130);
    EXPECT_EQ(sequence.GetDecoder(1)->Tell(), 50);
    sequence.Seek(5000);
    EXPECT_EQ(sequence.GetPosition(), 219);
    int32_t reported = 0;
    // From frame 219 one real frame is left. It is silence from the last delay and looks like the
    // three padding bytes, so the reported count is what tells them apart.
    const std::vector<uint8_t> bytes = Read(sequence, 4, false, &reported);
    EXPECT_EQ(reported, 1);
    EXPECT_EQ(bytes, std::vector<uint8_t>(4, 0x80));
    sequence.Seek(0);
    EXPECT_EQ(sequence.GetPosition(), 0);
}

// 30000 stereo 16-bit frames make 120000 bytes; comparing them all would reveal a piece lost or
// repeated while the result grows.
TEST_F(SampleSequences, ReadAllGrowsPastItsFirstBuffer)
{
    const std::vector<int16_t> source = TestSignal(30000, 2, 22050);
    Put("long.wav", PcmWave(source, 2, 22050, 16));
    CSampleSequence sequence;
    OpenSampleFile(sequence, "long.wav");
    ASSERT_TRUE(sequence.Prepare());
    EXPECT_EQ(sequence.ReadAll(), SoundTest::Bytes16(source));
}

// A decoder that fails while decoding.
class CBrokenDecoder : public CSampleDecoderBase
{
public:
    bool Open() override { return m_open = true; }
    void Close() override {}
    int64_t Tell() override { return 0; }
    void Seek(int64_t) override {}
    // More than the four bytes the first read can deliver, so a reader has to come back and meet
    // the error.
    int64_t GetLength() override { return 10; }
    int32_t GetRate() override { return 8000; }
    int32_t GetFormat() override { return SAMPLE_FORMAT_MONO8; }
    int32_t Read(void* buffer, int32_t bytes) override
    {
        if (m_reads++ == 0) {
            std::memset(buffer, 1, size_t(std::min(bytes, 4)));
            return std::min(bytes, 4);
        }
        return -1;
    }

private:
    // Counts reads over the object's life; Seek does not reset it, so once the error has appeared
    // it stays.
    int m_reads = 0;
};

TEST_F(SampleSequences, DecodingErrorFailsTheReadWithNoBytes)
{
    CSampleSequence sequence;
    sequence.Append(std::make_unique<CBrokenDecoder>());
    ASSERT_TRUE(sequence.Prepare());
    std::vector<uint8_t> buffer(16);
    int32_t got = -1;
    // The decoder delivers four bytes before it fails, yet the sequence must report 0, not a
    // partial count.
    EXPECT_FALSE(sequence.Read(buffer.data(), 16, false, got));
    EXPECT_EQ(got, 0);
    EXPECT_TRUE(sequence.ReadAll().empty());
}

} // namespace

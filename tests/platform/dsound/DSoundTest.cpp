// The DirectSound layer: exact mixing on the manual backend (formats, volume, pan,
// frequency, looping and the end of a buffer), duplicates, Lock and Unlock, the refusals,
// the failing backend and the SDL backend on SDL's dummy driver.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/dsound/DSound.h"
#include "platform/dsound/DSoundTest.h"
#include "platform/win32/Library.h"

namespace {

using namespace Platform;

// Any nonzero value serves here; SetCooperativeLevel refuses a window of 0.
constexpr WindowHandle kWindow = 1;
// A buffer made without these flags answers SetVolume, SetPan and SetFrequency with
// DSERR_CONTROLUNAVAIL.
constexpr DWORD kAllControls = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;

// Derives the two dependent fields from the others: stereo at 16 bits gives a block of 2 * 16 / 8
// = 4 bytes, and at a rate of 22050 that makes 88200 bytes a second. The default rate equals the
// output rate, so one source frame becomes one output frame and the tests can compare samples
// exactly.
WAVEFORMATEX Format(WORD channels, WORD bits, DWORD rate = kDSoundOutputRate)
{
    WAVEFORMATEX format;
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = channels;
    format.wBitsPerSample = bits;
    format.nSamplesPerSec = rate;
    format.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    format.nAvgBytesPerSec = rate * format.nBlockAlign;
    return format;
}

// Stores the format pointer, not a copy, so the format has to outlive every use of the
// description.
DSBUFFERDESC Description(const WAVEFORMATEX* format, DWORD flags, DWORD bytes)
{
    DSBUFFERDESC description;
    description.dwSize = sizeof(DSBUFFERDESC);
    description.dwFlags = flags;
    description.dwBufferBytes = bytes;
    description.lpwfxFormat = format;
    return description;
}

// Gives each test one device on the manual backend, where sound moves only when Advance is called.
// The fixture owns one reference to each buffer in m_buffers; a test that creates a buffer itself
// adds it there, and one that releases a buffer early takes it out.
class DSoundLayer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetDSoundConfig();
        DSoundConfig config;
        config.backend = DSoundBackend::Manual;
        // The backend has to be chosen before DirectSoundCreate, and the cooperative level set
        // before the first CreateSoundBuffer, which otherwise returns DSERR_INVALIDCALL.
        SetDSoundConfig(config);
        IUnknown* object = nullptr;
        ASSERT_EQ(DirectSoundCreate(nullptr, &object, nullptr), DS_OK);
        m_ds = static_cast<IDirectSound*>(object);
        ASSERT_EQ(m_ds->SetCooperativeLevel(kWindow, DSSCL_PRIORITY), DS_OK);
    }

    void TearDown() override
    {
        for (IDirectSoundBuffer* buffer : m_buffers)
            buffer->Release();
        // TearDown also runs after a fatal failure in SetUp, when there may be no device. Buffers
        // are released before the device, and the live counts are read once both are gone.
        if (m_ds)
            m_ds->Release();
        EXPECT_EQ(GetLiveSoundBuffers(), 0);
        EXPECT_EQ(GetLiveDirectSoundObjects(), 0);
        // Comes last so that failures or lock limits set by a test do not reach the next one.
        ResetDSoundConfig();
    }

    // A buffer holding the bytes, made with all controls in software.
    IDirectSoundBuffer* MakeBuffer(const WAVEFORMATEX& format, const std::vector<uint8_t>& bytes)
    {
        DSBUFFERDESC description =
            Description(&format, kAllControls | DSBCAPS_LOCSOFTWARE, static_cast<DWORD>(bytes.size()));
        IDirectSoundBuffer* buffer = nullptr;
        EXPECT_EQ(m_ds->CreateSoundBuffer(&description, &buffer, nullptr), DS_OK);
        if (!buffer)
            return nullptr;
        // Recorded before filling, so TearDown releases the buffer even if the fill fails.
        m_buffers.push_back(buffer);
        Fill(buffer, 0, bytes);
        return buffer;
    }

    // Passes no second region, so the range must not run past the end of the buffer; the size
    // check catches a lock that came back short. The bytes reach the buffer at Unlock.
    static void Fill(IDirectSoundBuffer* buffer, DWORD offset, const std::vector<uint8_t>& bytes)
    {
        void* region = nullptr;
        DWORD size = 0;
        ASSERT_EQ(buffer->Lock(offset, static_cast<DWORD>(bytes.size()), &region, &size, nullptr, nullptr, 0), DS_OK);
        ASSERT_EQ(size, bytes.size());
        std::memcpy(region, bytes.data(), size);
        ASSERT_EQ(buffer->Unlock(region, size, nullptr, 0), DS_OK);
    }

    // Mixes the given number of frames and returns them as interleaved left and right samples, so
    // Advance(2) gives four values. Each call moves the cursors of the playing buffers.
    static std::vector<int16_t> Advance(uint32_t frames)
    {
        std::vector<int16_t> pcm(size_t(frames) * 2);
        EXPECT_TRUE(AdvanceManualOutput(frames, pcm.data()));
        return pcm;
    }

    // Returns the play position in bytes, not frames. The outputs start at a value no position can
    // have, so one left unwritten would show, and on this backend the write cursor must equal the
    // play cursor.
    static DWORD Cursor(IDirectSoundBuffer* buffer)
    {
        DWORD play = 0xFFFFFFFF;
        DWORD write = 0xFFFFFFFF;
        EXPECT_EQ(buffer->GetCurrentPosition(&play, &write), DS_OK);
        EXPECT_EQ(play, write);
        return play;
    }

    static DWORD Status(IDirectSoundBuffer* buffer)
    {
        DWORD status = 0xFFFFFFFF;
        EXPECT_EQ(buffer->GetStatus(&status), DS_OK);
        return status;
    }

    IDirectSound* m_ds = nullptr;
    std::vector<IDirectSoundBuffer*> m_buffers;
};

// Copies the samples in the machine's own byte order, two bytes each, which is how a 16-bit buffer
// holds them.
std::vector<uint8_t> Samples16(const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> bytes(samples.size() * 2);
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    return bytes;
}

TEST_F(DSoundLayer, SixteenBitStereoPlaysExactlyAndStopsAtItsEnd)
{
    // Three frames of 4 bytes. The extreme values show that full volume neither scales nor clips.
    // Two frames later the cursor stands at 2 * 4 = 8.
    IDirectSoundBuffer* buffer = MakeBuffer(Format(2, 16), Samples16({100, -100, 32767, -32768, 5, 6}));
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(Status(buffer), 0u);
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(Status(buffer), DSBSTATUS_PLAYING);

    EXPECT_EQ(Advance(2), (std::vector<int16_t>{100, -100, 32767, -32768}));
    EXPECT_EQ(Cursor(buffer), 8u);
    // The last frame, then silence: the buffer stopped at its end with its cursor at 0.
    EXPECT_EQ(Advance(3), (std::vector<int16_t>{5, 6, 0, 0, 0, 0}));
    EXPECT_EQ(Status(buffer), 0u);
    EXPECT_EQ(Cursor(buffer), 0u);
}

TEST_F(DSoundLayer, LoopingWrapsAndTwoBuffersAddUpAndClip)
{
    IDirectSoundBuffer* loop = MakeBuffer(Format(1, 16), Samples16({1000, 2000, 3000}));
    IDirectSoundBuffer* loud = MakeBuffer(Format(1, 16), Samples16({32000, 32000, 32000, 32000, 32000}));
    ASSERT_EQ(loop->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    EXPECT_EQ(Status(loop), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    // Mono goes to both sides. The fourth frame wraps to the first sample, leaving the cursor at
    // frame 1, which is byte 2.
    EXPECT_EQ(Advance(4), (std::vector<int16_t>{1000, 1000, 2000, 2000, 3000, 3000, 1000, 1000}));
    EXPECT_EQ(Cursor(loop), 2u);
    ASSERT_EQ(loud->Play(0, 0, 0), DS_OK);
    // The loop goes on from 2000 and 3000, so the sums are 34000 and 35000, both clipped to 32767.
    // The next frame adds 1000 + 32000 and clips too. Once the loop is stopped, the other buffer
    // is heard unclipped at 32000.
    EXPECT_EQ(Advance(2), (std::vector<int16_t>{32767, 32767, 32767, 32767}));
    EXPECT_EQ(Cursor(loop), 0u);
    EXPECT_EQ(Advance(1), (std::vector<int16_t>{32767, 32767}));
    ASSERT_EQ(loop->Stop(), DS_OK);
    EXPECT_EQ(Cursor(loop), 2u); // Stop keeps the cursor
    EXPECT_EQ(Advance(1), (std::vector<int16_t>{32000, 32000}));
}

TEST_F(DSoundLayer, EightBitIsCentredAndWidened)
{
    IDirectSoundBuffer* mono = MakeBuffer(Format(1, 8), {0x80, 0xFF, 0x00, 0x80});
    IDirectSoundBuffer* stereo = MakeBuffer(Format(2, 8), {0x81, 0x7F, 0x80, 0x80});
    ASSERT_EQ(mono->Play(0, 0, 0), DS_OK);
    ASSERT_EQ(stereo->Play(0, 0, 0), DS_OK);
    // Unsigned 8-bit samples become (value - 128) * 256. Frame one is 0x81 and 0x7F from the
    // stereo buffer, 256 and -256, over mono silence; frame two is mono 0xFF, 127 * 256 = 32512.
    // By frame three the two-frame stereo buffer has ended and mono 0x00 gives -32768.
    EXPECT_EQ(Advance(3), (std::vector<int16_t>{256, -256, 32512, 32512, -32768, -32768}));
}

TEST_F(DSoundLayer, VolumePanAndFrequency)
{
    IDirectSoundBuffer* buffer = MakeBuffer(Format(1, 16), Samples16({10000, 20000, -10000, 4000}));
    // Volume and pan are in hundredths of a decibel: -602 is a factor of 10^(-602/2000), about
    // 0.5, so 10000 becomes about 5000. The tolerance of 2 in the checks allows for rounding the
    // gain.
    ASSERT_EQ(buffer->SetVolume(-602), DS_OK);
    ASSERT_EQ(buffer->SetPan(DSBPAN_RIGHT), DS_OK);
    LONG volume = 0;
    LONG pan = 0;
    EXPECT_EQ(buffer->GetVolume(&volume), DS_OK);
    EXPECT_EQ(buffer->GetPan(&pan), DS_OK);
    EXPECT_EQ(volume, -602);
    EXPECT_EQ(pan, DSBPAN_RIGHT);
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    std::vector<int16_t> pcm = Advance(1);
    EXPECT_EQ(pcm[0], 0);              // full right: the left side is silent
    EXPECT_NEAR(pcm[1], 5000, 2);      // -6.02 dB is half

    ASSERT_EQ(buffer->SetVolume(DSBVOLUME_MAX), DS_OK);
    // A negative pan leaves the left side alone and lowers the right: 20000 stays whole on the
    // left and comes out near 10000 on the right.
    ASSERT_EQ(buffer->SetPan(-602), DS_OK);
    pcm = Advance(1);
    EXPECT_EQ(pcm[0], 20000);
    EXPECT_NEAR(pcm[1], 10000, 2);

    // Half the output rate: each frame sounds twice.
    ASSERT_EQ(buffer->SetPan(DSBPAN_CENTER), DS_OK);
    ASSERT_EQ(buffer->SetFrequency(kDSoundOutputRate / 2), DS_OK);
    // The two frames left fill four output frames and bring the buffer to its end, which is why it
    // is rewound and played again below.
    EXPECT_EQ(Advance(4), (std::vector<int16_t>{-10000, -10000, -10000, -10000, 4000, 4000, 4000, 4000}));
    DWORD frequency = 0;
    EXPECT_EQ(buffer->GetFrequency(&frequency), DS_OK);
    EXPECT_EQ(frequency, kDSoundOutputRate / 2);
    // Not a rate but a request to go back to the one in the buffer's format.
    ASSERT_EQ(buffer->SetFrequency(DSBFREQUENCY_ORIGINAL), DS_OK);
    EXPECT_EQ(buffer->GetFrequency(&frequency), DS_OK);
    EXPECT_EQ(frequency, kDSoundOutputRate);

    ASSERT_EQ(buffer->SetVolume(DSBVOLUME_MIN), DS_OK);
    ASSERT_EQ(buffer->SetCurrentPosition(0), DS_OK);
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(Advance(1), (std::vector<int16_t>{0, 0}));
}

TEST_F(DSoundLayer, DuplicatesShareMemoryWithTheirOwnCursor)
{
    IDirectSoundBuffer* original = MakeBuffer(Format(1, 16), Samples16({1, 2, 3, 4}));
    // Serves two checks: the duplicate must start with the original's volume, and the original
    // stays silent later, so that only the duplicate is heard although both play.
    ASSERT_EQ(original->SetVolume(-10000), DS_OK);
    IDirectSoundBuffer* duplicate = nullptr;
    ASSERT_EQ(m_ds->DuplicateSoundBuffer(original, &duplicate), DS_OK);
    m_buffers.push_back(duplicate);
    LONG volume = 0;
    EXPECT_EQ(duplicate->GetVolume(&volume), DS_OK);
    EXPECT_EQ(volume, -10000);
    ASSERT_EQ(duplicate->SetVolume(0), DS_OK);

    // Data written through the original sounds through the duplicate.
    Fill(original, 4, Samples16({30, 40}));
    // The write at byte 4 replaced samples 2 and 3, so the shared memory now holds 1, 2, 30, 40.
    ASSERT_EQ(original->Play(0, 0, 0), DS_OK);
    // Byte 2 is the second sample, so the duplicate plays 2 and 30 and ends at byte 6, while the
    // original runs from 0 to 4.
    ASSERT_EQ(duplicate->SetCurrentPosition(2), DS_OK);
    ASSERT_EQ(duplicate->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(Advance(2), (std::vector<int16_t>{2, 2, 30, 30}));
    EXPECT_EQ(Cursor(original), 4u);
    EXPECT_EQ(Cursor(duplicate), 6u);

    // The original may go first: the duplicate keeps the memory.
    original->Release();
    // The original was the first buffer recorded; left in the list, it would be released a second
    // time by TearDown.
    m_buffers.erase(m_buffers.begin());
    EXPECT_EQ(Advance(2), (std::vector<int16_t>{40, 40, 0, 0}));
}

TEST_F(DSoundLayer, LockWrapsIntoTheSecondRegionAndHandsOutACopy)
{
    IDirectSoundBuffer* buffer = MakeBuffer(Format(1, 8), {1, 2, 3, 4, 5, 6, 7, 8});
    void* first = nullptr;
    void* second = nullptr;
    DWORD firstBytes = 0;
    DWORD secondBytes = 0;
    // Four bytes from offset 6 of an 8-byte buffer: bytes 6 and 7 form the first region, and bytes
    // 0 and 1 the second.
    ASSERT_EQ(buffer->Lock(6, 4, &first, &firstBytes, &second, &secondBytes, 0), DS_OK);
    ASSERT_EQ(firstBytes, 2u);
    ASSERT_EQ(secondBytes, 2u);
    EXPECT_EQ(std::vector<uint8_t>(static_cast<uint8_t*>(first), static_cast<uint8_t*>(first) + 2),
              (std::vector<uint8_t>{7, 8}));
    EXPECT_EQ(std::vector<uint8_t>(static_cast<uint8_t*>(second), static_cast<uint8_t*>(second) + 2),
              (std::vector<uint8_t>{1, 2}));
    void* again = nullptr;
    DWORD againBytes = 0;
    // Only one lock may be open on a buffer; a second is refused until Unlock.
    EXPECT_EQ(buffer->Lock(0, 1, &again, &againBytes, nullptr, nullptr, 0), DSERR_INVALIDCALL);
    // These land at byte 6 and byte 1 of the buffer once written back.
    static_cast<uint8_t*>(first)[0] = 0x80;
    static_cast<uint8_t*>(second)[1] = 0x81;
    // Only the bytes given to Unlock are written back.
    ASSERT_EQ(buffer->Unlock(first, 1, second, 2), DS_OK);
    // The first Unlock closed the lock, so the same pointers are no longer accepted.
    EXPECT_EQ(buffer->Unlock(first, 1, second, 2), DSERR_INVALIDCALL);

    ASSERT_EQ(buffer->SetCurrentPosition(0), DS_OK);
    ASSERT_EQ(buffer->Play(0, 0, 0), DS_OK);
    std::vector<int16_t> pcm = Advance(8);
    std::vector<int16_t> left;
    // Takes the left sample of each frame and reverses the 8-bit widening: 0x81 was mixed as 256,
    // and 256 / 256 + 128 gives 0x81 again. Samples are whole multiples of 256, so the division
    // loses nothing.
    for (size_t i = 0; i < pcm.size(); i += 2)
        left.push_back(static_cast<int16_t>(pcm[i] / 256 + 0x80));
    EXPECT_EQ(left, (std::vector<int16_t>{1, 0x81, 3, 4, 5, 6, 0x80, 8}));

    // The whole buffer, from the write cursor, and a short lock set by the test switch.
    ASSERT_EQ(buffer->Lock(0, 0, &first, &firstBytes, &second, &secondBytes, DSBLOCK_ENTIREBUFFER), DS_OK);
    EXPECT_EQ(firstBytes, 8u);
    EXPECT_EQ(secondBytes, 0u);
    ASSERT_EQ(buffer->Unlock(first, firstBytes, second, 0), DS_OK);
    // Changes a copy of the current configuration, so the manual backend chosen in SetUp stays in
    // force.
    DSoundConfig config = GetDSoundConfig();
    config.lockLimit = 3;
    SetDSoundConfig(config);
    // Asks for 6 bytes and gets 3, with DS_OK: a caller has to go by the returned sizes, not by
    // what it asked for.
    ASSERT_EQ(buffer->Lock(0, 6, &first, &firstBytes, &second, &secondBytes, 0), DS_OK);
    EXPECT_EQ(firstBytes, 3u);
    EXPECT_EQ(secondBytes, 0u);
    ASSERT_EQ(buffer->Unlock(first, firstBytes, second, 0), DS_OK);
}

TEST_F(DSoundLayer, RefusalsOfDescriptionsAndControls)
{
    WAVEFORMATEX format = Format(2, 16);
    // A valid starting point, 64 bytes being 16 whole frames of 4. It is used unchanged after the
    // table to make a real buffer.
    DSBUFFERDESC description = Description(&format, DSBCAPS_LOCSOFTWARE, 64);
    IDirectSoundBuffer* buffer = nullptr;

    // Each row alters one thing in a valid request, so the code returned can only come from that
    // change. The lambdas capture nothing and convert to function pointers.
    struct Case
    {
        const char* what;
        void (*change)(DSBUFFERDESC&, WAVEFORMATEX&);
        HRESULT expected;
    };
    const Case cases[] = {
        {"size field", [](DSBUFFERDESC& d, WAVEFORMATEX&) { d.dwSize = 36; }, DSERR_INVALIDPARAM},
        {"primary", [](DSBUFFERDESC& d, WAVEFORMATEX&) { d.dwFlags |= DSBCAPS_PRIMARYBUFFER; }, DSERR_INVALIDPARAM},
        {"3D", [](DSBUFFERDESC& d, WAVEFORMATEX&) { d.dwFlags |= DSBCAPS_CTRL3D; }, DSERR_INVALIDPARAM},
        {"both places", [](DSBUFFERDESC& d, WAVEFORMATEX&) { d.dwFlags |= DSBCAPS_LOCHARDWARE; }, DSERR_INVALIDPARAM},
        {"24 bits", [](DSBUFFERDESC&, WAVEFORMATEX& f) { f = Format(2, 24); }, DSERR_BADFORMAT},
        {"6 channels", [](DSBUFFERDESC&, WAVEFORMATEX& f) { f = Format(6, 16); }, DSERR_BADFORMAT},
        {"bad alignment", [](DSBUFFERDESC&, WAVEFORMATEX& f) { f.nBlockAlign = 2; }, DSERR_BADFORMAT},
        {"not PCM", [](DSBUFFERDESC&, WAVEFORMATEX& f) { f.wFormatTag = 17; }, DSERR_BADFORMAT},
        {"too small", [](DSBUFFERDESC& d, WAVEFORMATEX&) { d.dwBufferBytes = 0; }, DSERR_INVALIDPARAM},
        {"part of a frame", [](DSBUFFERDESC& d, WAVEFORMATEX&) { d.dwBufferBytes = 66; }, DSERR_INVALIDPARAM},
    };
    for (const Case& c : cases) {
        DSBUFFERDESC changed = description;
        WAVEFORMATEX changedFormat = format;
        // The copied description still points at the shared format; it must point at this row's
        // copy, or changes to the format would not be seen. In the last row 66 bytes is 16 frames
        // and half of another.
        changed.lpwfxFormat = &changedFormat;
        c.change(changed, changedFormat);
        EXPECT_EQ(m_ds->CreateSoundBuffer(&changed, &buffer, nullptr), c.expected) << c.what;
        EXPECT_EQ(buffer, nullptr) << c.what;
    }

    // A buffer without controls refuses them; ranges are checked.
    ASSERT_EQ(m_ds->CreateSoundBuffer(&description, &buffer, nullptr), DS_OK);
    m_buffers.push_back(buffer);
    // All three values are within range, so the refusals come from the missing control flags
    // alone.
    EXPECT_EQ(buffer->SetVolume(0), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(buffer->SetPan(0), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(buffer->SetFrequency(22050), DSERR_CONTROLUNAVAIL);
    // Offsets run from 0 to 63, so 64 is the first one outside.
    EXPECT_EQ(buffer->SetCurrentPosition(64), DSERR_INVALIDPARAM);
    // Has all the controls, so here the refusals come from the values, each just outside its
    // range: volume -10000 to 0, pan up to 10000, frequency 100 to 200000.
    IDirectSoundBuffer* controlled = MakeBuffer(format, std::vector<uint8_t>(64));
    EXPECT_EQ(controlled->SetVolume(1), DSERR_INVALIDPARAM);
    EXPECT_EQ(controlled->SetVolume(-10001), DSERR_INVALIDPARAM);
    EXPECT_EQ(controlled->SetPan(10001), DSERR_INVALIDPARAM);
    EXPECT_EQ(controlled->SetFrequency(99), DSERR_INVALIDPARAM);
    EXPECT_EQ(controlled->SetFrequency(200001), DSERR_INVALIDPARAM);
    EXPECT_EQ(m_ds->SetCooperativeLevel(0, DSSCL_PRIORITY), DSERR_INVALIDPARAM);
    EXPECT_EQ(m_ds->SetCooperativeLevel(kWindow, 9), DSERR_INVALIDPARAM);
}

TEST_F(DSoundLayer, InjectedFailuresAndASecondManualDevice)
{
    IUnknown* second = nullptr;
    // The fixture's device is still live, and the manual backend allows one at a time.
    EXPECT_EQ(DirectSoundCreate(nullptr, &second, nullptr), DSERR_ALLOCATED);
    EXPECT_EQ(second, nullptr);

    WAVEFORMATEX format = Format(1, 16);
    DSBUFFERDESC description = Description(&format, DSBCAPS_LOCSOFTWARE, 8);
    DSoundConfig config = GetDSoundConfig();
    config.failSoftwareBuffers = true;
    config.failDuplicates = true;
    // Switches take effect on a device that already exists. Software buffers now fail, while the
    // same request moved to hardware succeeds.
    SetDSoundConfig(config);
    IDirectSoundBuffer* buffer = nullptr;
    EXPECT_EQ(m_ds->CreateSoundBuffer(&description, &buffer, nullptr), DSERR_ALLOCATED);
    description.dwFlags = DSBCAPS_LOCHARDWARE;
    ASSERT_EQ(m_ds->CreateSoundBuffer(&description, &buffer, nullptr), DS_OK);
    m_buffers.push_back(buffer);
    IDirectSoundBuffer* duplicate = nullptr;
    // The source buffer is valid; only the switch makes this fail.
    EXPECT_EQ(m_ds->DuplicateSoundBuffer(buffer, &duplicate), DSERR_ALLOCATED);
    config.failHardwareBuffers = true;
    SetDSoundConfig(config);
    IDirectSoundBuffer* refused = nullptr;
    EXPECT_EQ(m_ds->CreateSoundBuffer(&description, &refused, nullptr), DSERR_ALLOCATED);

    config.cooperativeLevelResult = DSERR_ALLOCATED;
    SetDSoundConfig(config);
    EXPECT_EQ(m_ds->SetCooperativeLevel(kWindow, DSSCL_PRIORITY), DSERR_ALLOCATED);
}

TEST(DSoundBackends, FailingBackendAndCooperativeLevelFirst)
{
    ResetDSoundConfig();
    DSoundConfig config;
    config.backend = DSoundBackend::Failing;
    SetDSoundConfig(config);
    // Non-null at the start, so the check shows that a failed creation clears it.
    IUnknown* object = reinterpret_cast<IUnknown*>(1);
    EXPECT_EQ(DirectSoundCreate(nullptr, &object, nullptr), DSERR_NODRIVER);
    EXPECT_EQ(object, nullptr);
    // With no manual device to advance, the call returns false; the same holds after the Release
    // below.
    EXPECT_FALSE(AdvanceManualOutput(1, nullptr));

    config.backend = DSoundBackend::Manual;
    SetDSoundConfig(config);
    ASSERT_EQ(DirectSoundCreate(nullptr, &object, nullptr), DS_OK);
    auto* ds = static_cast<IDirectSound*>(object);
    WAVEFORMATEX format = Format(1, 16);
    DSBUFFERDESC description = Description(&format, 0, 8);
    IDirectSoundBuffer* buffer = nullptr;
    // The description is valid: it is refused because SetCooperativeLevel has not been called.
    EXPECT_EQ(ds->CreateSoundBuffer(&description, &buffer, nullptr), DSERR_INVALIDCALL);
    ds->Release();
    EXPECT_FALSE(AdvanceManualOutput(1, nullptr));
    ResetDSoundConfig();
}

// SDL's dummy driver (SDL_AUDIODRIVER=dummy in the test environment) plays in real time
// on SDL's own thread: a looping buffer's cursor moves without the test advancing it.
TEST(DSoundBackends, SdlBackendPlaysThroughTheAudioCallback)
{
    // No backend is chosen afterwards, so this test runs on the default configuration.
    ResetDSoundConfig();
    RegisterDSoundLibrary();
    HMODULE library = LoadLibrary("dsound.dll");
    ASSERT_NE(library, nullptr);
    auto create = reinterpret_cast<HRESULT (*)(const GUID*, IUnknown**, IUnknown*)>(
        GetProcAddress(library, "DirectSoundCreate"));
    ASSERT_NE(create, nullptr);
    IUnknown* object = nullptr;
    ASSERT_EQ(create(nullptr, &object, nullptr), DS_OK) << SDL_GetError();
    auto* ds = static_cast<IDirectSound*>(object);
    ASSERT_EQ(ds->SetCooperativeLevel(kWindow, DSSCL_PRIORITY), DS_OK);
    WAVEFORMATEX format = Format(2, 16);
    const DWORD flags = kAllControls | DSBCAPS_LOCSOFTWARE | DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_GLOBALFOCUS;
    // Four bytes a frame times the output rate: one second of sound.
    DSBUFFERDESC description = Description(&format, flags, 4 * kDSoundOutputRate);
    IDirectSoundBuffer* buffer = nullptr;
    ASSERT_EQ(ds->CreateSoundBuffer(&description, &buffer, nullptr), DS_OK);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    DWORD cursor = 0;
    // Polls every 10 ms, for about ten seconds at most, and stops at the first nonzero cursor, so
    // a slow start does not fail the test and a quick one does not delay it.
    for (int i = 0; i < 1000 && cursor == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(buffer->GetCurrentPosition(&cursor, nullptr), DS_OK);
    }
    EXPECT_GT(cursor, 0u);
    buffer->Release();
    ds->Release();
    FreeLibrary(library);
    // FreeLibrary does not remove the registration, which would otherwise stay for later tests.
    UnregisterBuiltinLibrary("dsound.dll");
    EXPECT_EQ(GetLiveSoundBuffers(), 0);
}

} // namespace

#pragma once
// DirectSound, as far as the sound driver uses it: the DirectSound object (cooperative
// level, secondary buffers and their duplicates) and secondary buffers (Lock/Unlock,
// Play/Stop, cursors, status, volume in hundredths of a decibel, pan, frequency).
//
// Behind the calls is a software mixer with one of three backends (DSoundTest.h):
//  - SDL2 audio: a device opened at 44100 Hz, signed 16-bit stereo; SDL's audio thread
//    asks the mixer for every block it plays;
//  - manual: nothing plays by itself; a test advances the output frame by frame and reads
//    the mixed PCM (AdvanceManualOutput);
//  - failing: DirectSoundCreate fails with DSERR_NODRIVER, as on a machine without sound.
//
// What the mixer does:
//  - every playing buffer is read from its play cursor, nearest-neighbour at its frequency
//    (16.16 fixed point: a buffer at the output rate is copied frame by frame), scaled by
//    its volume (10^(volume / 2000)) and pan (the side away from the pan is lowered by
//    |pan| hundredths of a decibel), summed and clipped to 16 bits; 8-bit data is centred
//    at 0x80 and widened by 8 bits; a mono buffer sounds on both sides;
//  - a looping buffer wraps to its start; a buffer that is not looping stops at its end and
//    its play cursor goes back to 0;
//  - duplicates share their original's memory, with their own cursor, status, volume, pan
//    and frequency.
//
// What it does not emulate, and what a caller gets then:
//  - primary buffers, 3D, effects and position notifications: CreateSoundBuffer answers
//    DSERR_INVALIDPARAM for DSBCAPS_PRIMARYBUFFER, DSBCAPS_CTRL3D, DSBCAPS_CTRLFX and
//    DSBCAPS_CTRLPOSITIONNOTIFY;
//  - formats other than PCM with 1 or 2 channels of 8 or 16 bits: DSERR_BADFORMAT;
//  - hardware and software locations are the same mixer (tests can make either fail);
//  - focus: the window given to SetCooperativeLevel is only checked to be non-zero; the
//    output never falls silent when the window loses focus (as DSBCAPS_GLOBALFOCUS asks);
//  - lost buffers never happen: Restore succeeds and GetStatus never sets DSBSTATUS_BUFFERLOST;
//  - the write cursor equals the play cursor: data at the play cursor has not been mixed yet;
//  - buffers need the cooperative level first: CreateSoundBuffer before SetCooperativeLevel
//    answers DSERR_INVALIDCALL;
//  - one Lock at a time per buffer: a second Lock before Unlock answers DSERR_INVALIDCALL.
//    Lock hands out a copy of the locked bytes and Unlock copies them back under the mixer's
//    lock, so the audio thread never reads memory the caller is writing.
//
// Locking: every call takes the mixer's own lock for a short time; the SDL callback takes
// only that lock. Callers may hold locks of their own around these calls.
#include <cstdint>

#include "platform/ddraw/Com.h"
#include "platform/win32/Window.h"

namespace Platform {

using DWORD = std::uint32_t;
using LONG = std::int32_t;
using WORD = std::uint16_t;

constexpr HRESULT DS_OK = S_OK;
constexpr HRESULT DSERR_ALLOCATED = static_cast<HRESULT>(0x8878000Au);
constexpr HRESULT DSERR_CONTROLUNAVAIL = static_cast<HRESULT>(0x8878001Eu);
constexpr HRESULT DSERR_INVALIDPARAM = E_INVALIDARG;
constexpr HRESULT DSERR_INVALIDCALL = static_cast<HRESULT>(0x88780032u);
constexpr HRESULT DSERR_BADFORMAT = static_cast<HRESULT>(0x88780064u);
constexpr HRESULT DSERR_NODRIVER = static_cast<HRESULT>(0x88780078u);
constexpr HRESULT DSERR_OUTOFMEMORY = E_OUTOFMEMORY;
constexpr HRESULT DSERR_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);

// Cooperative levels.
constexpr DWORD DSSCL_NORMAL = 1;
constexpr DWORD DSSCL_PRIORITY = 2;
constexpr DWORD DSSCL_EXCLUSIVE = 3;
constexpr DWORD DSSCL_WRITEPRIMARY = 4;

// Buffer capability flags.
constexpr DWORD DSBCAPS_PRIMARYBUFFER = 0x00000001;
constexpr DWORD DSBCAPS_STATIC = 0x00000002;
constexpr DWORD DSBCAPS_LOCHARDWARE = 0x00000004;
constexpr DWORD DSBCAPS_LOCSOFTWARE = 0x00000008;
constexpr DWORD DSBCAPS_CTRL3D = 0x00000010;
constexpr DWORD DSBCAPS_CTRLFREQUENCY = 0x00000020;
constexpr DWORD DSBCAPS_CTRLPAN = 0x00000040;
constexpr DWORD DSBCAPS_CTRLVOLUME = 0x00000080;
constexpr DWORD DSBCAPS_CTRLPOSITIONNOTIFY = 0x00000100;
constexpr DWORD DSBCAPS_CTRLFX = 0x00000200;
constexpr DWORD DSBCAPS_STICKYFOCUS = 0x00004000;
constexpr DWORD DSBCAPS_GLOBALFOCUS = 0x00008000;
constexpr DWORD DSBCAPS_GETCURRENTPOSITION2 = 0x00010000;

constexpr DWORD DSBPLAY_LOOPING = 0x00000001;

constexpr DWORD DSBSTATUS_PLAYING = 0x00000001;
constexpr DWORD DSBSTATUS_BUFFERLOST = 0x00000002;
constexpr DWORD DSBSTATUS_LOOPING = 0x00000004;

constexpr DWORD DSBLOCK_FROMWRITECURSOR = 0x00000001;
constexpr DWORD DSBLOCK_ENTIREBUFFER = 0x00000002;

constexpr LONG DSBVOLUME_MIN = -10000;
constexpr LONG DSBVOLUME_MAX = 0;
constexpr LONG DSBPAN_LEFT = -10000;
constexpr LONG DSBPAN_CENTER = 0;
constexpr LONG DSBPAN_RIGHT = 10000;
constexpr DWORD DSBFREQUENCY_ORIGINAL = 0;
constexpr DWORD DSBFREQUENCY_MIN = 100;
constexpr DWORD DSBFREQUENCY_MAX = 200000;
constexpr DWORD DSBSIZE_MIN = 4;
constexpr DWORD DSBSIZE_MAX = 0x0FFFFFFF;

constexpr WORD WAVE_FORMAT_PCM = 1;

struct WAVEFORMATEX
{
    WORD wFormatTag = 0;
    WORD nChannels = 0;
    DWORD nSamplesPerSec = 0;
    DWORD nAvgBytesPerSec = 0;
    WORD nBlockAlign = 0;
    WORD wBitsPerSample = 0;
    WORD cbSize = 0;
};

// dwSize must be sizeof(DSBUFFERDESC).
struct DSBUFFERDESC
{
    DWORD dwSize = 0;
    DWORD dwFlags = 0;
    DWORD dwBufferBytes = 0;
    DWORD dwReserved = 0;
    const WAVEFORMATEX* lpwfxFormat = nullptr;
    GUID guid3DAlgorithm{};
};

class IDirectSoundBuffer : public IUnknown
{
public:
    // Play and write cursors in bytes (either pointer may be null).
    virtual HRESULT GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor) = 0;
    virtual HRESULT GetVolume(LONG* volume) = 0;
    virtual HRESULT GetPan(LONG* pan) = 0;
    virtual HRESULT GetFrequency(DWORD* frequency) = 0;
    // DSBSTATUS_PLAYING, with DSBSTATUS_LOOPING while playing looped.
    virtual HRESULT GetStatus(DWORD* status) = 0;
    // Locks `bytes` bytes from `offset` (or from the write cursor, or the whole buffer, by
    // the flags). A lock that runs past the end continues at the start in the second region.
    virtual HRESULT Lock(DWORD offset, DWORD bytes, void** region1, DWORD* bytes1, void** region2, DWORD* bytes2,
                         DWORD flags) = 0;
    // Starts playing from the play cursor; DSBPLAY_LOOPING wraps at the end. Playing a buffer
    // that plays already only changes its looping.
    virtual HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) = 0;
    // Moves the play cursor (bytes, below the buffer size; rounded down to a whole frame).
    virtual HRESULT SetCurrentPosition(DWORD position) = 0;
    // DSBVOLUME_MIN..DSBVOLUME_MAX hundredths of a decibel; needs DSBCAPS_CTRLVOLUME.
    virtual HRESULT SetVolume(LONG volume) = 0;
    // DSBPAN_LEFT..DSBPAN_RIGHT; needs DSBCAPS_CTRLPAN.
    virtual HRESULT SetPan(LONG pan) = 0;
    // DSBFREQUENCY_MIN..DSBFREQUENCY_MAX Hz, or DSBFREQUENCY_ORIGINAL for the format's rate;
    // needs DSBCAPS_CTRLFREQUENCY.
    virtual HRESULT SetFrequency(DWORD frequency) = 0;
    // Stops; the play cursor stays where it is.
    virtual HRESULT Stop() = 0;
    // Ends a Lock: the regions (as Lock returned them) and the bytes written into each.
    virtual HRESULT Unlock(void* region1, DWORD bytes1, void* region2, DWORD bytes2) = 0;
    virtual HRESULT Restore() = 0;
};

class IDirectSound : public IUnknown
{
public:
    // A secondary buffer of the description; its memory starts zeroed.
    virtual HRESULT CreateSoundBuffer(const DSBUFFERDESC* description, IDirectSoundBuffer** buffer,
                                      IUnknown* outer) = 0;
    // A new buffer over the original's memory, stopped, with the original's format, volume,
    // pan and frequency and its cursor at 0.
    virtual HRESULT DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** duplicate) = 0;
    virtual HRESULT SetCooperativeLevel(WindowHandle window, DWORD level) = 0;
};

// Creates the DirectSound object of the default device (the device GUID must be null) on
// the configured backend. The object comes back as IUnknown, as the engine's loader keeps
// it; it is an IDirectSound (static_cast).
HRESULT DirectSoundCreate(const GUID* device, IUnknown** directSound, IUnknown* outer);

// Registers "dsound.dll" with the library loader, exporting DirectSoundCreate. Called
// explicitly at start-up (and by tests).
void RegisterDSoundLibrary();

} // namespace Platform

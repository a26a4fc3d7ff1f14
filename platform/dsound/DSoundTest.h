#pragma once
// Configuration of the DirectSound layer: which backend plays, the failures tests can
// inject, and the manual backend's clock (a test advances the output by frames and reads
// the mixed PCM).
#include <cstdint>

#include "platform/dsound/DSound.h"

namespace Platform {

enum class DSoundBackend
{
    Sdl,     // SDL2 audio at 44100 Hz, signed 16-bit stereo
    Manual,  // mixed only when a test advances it
    Failing, // DirectSoundCreate fails with DSERR_NODRIVER
};

// The rate every backend mixes at.
constexpr DWORD kDSoundOutputRate = 44100;

struct DSoundConfig
{
    // Read by DirectSoundCreate; a DirectSound object keeps the backend it was made with.
    DSoundBackend backend = DSoundBackend::Sdl;
    // SetCooperativeLevel answers this when it is a failure.
    HRESULT cooperativeLevelResult = DS_OK;
    // CreateSoundBuffer fails with DSERR_ALLOCATED for buffers asked in software
    // (DSBCAPS_LOCSOFTWARE), in hardware (DSBCAPS_LOCHARDWARE), or for every buffer.
    bool failSoftwareBuffers = false;
    bool failHardwareBuffers = false;
    // DuplicateSoundBuffer fails with DSERR_ALLOCATED.
    bool failDuplicates = false;
    // When not 0, Lock hands out at most this many bytes in its first region and nothing in
    // its second (a short lock).
    DWORD lockLimit = 0;
};

void SetDSoundConfig(const DSoundConfig& config);
DSoundConfig GetDSoundConfig();
void ResetDSoundConfig();

// Mixes the next `frames` frames of the live manual-backend device into `output` (two
// 16-bit samples per frame; null to discard them), moving every playing buffer's cursor.
// False when no DirectSound object of the manual backend exists. At most one manual-backend
// object exists at a time: DirectSoundCreate answers DSERR_ALLOCATED for a second one.
bool AdvanceManualOutput(std::uint32_t frames, std::int16_t* output);

// Counts for leak checks: live DirectSound objects and live buffers (duplicates included).
int GetLiveDirectSoundObjects();
int GetLiveSoundBuffers();

} // namespace Platform

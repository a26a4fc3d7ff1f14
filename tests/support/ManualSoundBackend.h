#pragma once
// The DirectSound layer's manual backend in place of the silent device, for tests that run the
// game's own sound: its samples get real voices, which mix only when the test advances the
// output (Platform::AdvanceManualOutput), so what plays stays until the test reads or stops it.
// No worker thread: nothing else moves the sound.
#include "engine/sound/SoundDriver_DSound.h"
#include "platform/dsound/DSoundTest.h"
#include "platform/win32/Library.h"

namespace TestSupport {

inline void UseManualSoundBackend()
{
    Platform::SetLibraryAbsent("dsound.dll", false);
    Platform::ResetDSoundConfig();
    Platform::DSoundConfig config;
    config.backend = Platform::DSoundBackend::Manual;
    Platform::SetDSoundConfig(config);
    Platform::RegisterDSoundLibrary();
    Engine::Sound::CSoundDriver_DSound::SetWorkerThreadEnabled(false);
}

inline void RestoreSoundBackend()
{
    Engine::Sound::CSoundDriver_DSound::SetWorkerThreadEnabled(true);
    Platform::UnregisterBuiltinLibrary("dsound.dll");
    Platform::ResetDSoundConfig();
}

} // namespace TestSupport

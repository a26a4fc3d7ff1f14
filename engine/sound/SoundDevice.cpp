/*
 * Implements the silent device, which keeps play parameters and voice counts but makes no sound,
 * and holds the destructors of the abstract interfaces.
 */
#include "engine/sound/SoundDevice.h"

namespace Engine::Sound {

CSoundVoice::~CSoundVoice() = default;

CSoundOutput::~CSoundOutput() = default;

CSoundDevice::~CSoundDevice() = default;

bool CNullVoice::Play(const CPlayParams& params)
{
    m_params = params;
    return true;
}

bool CNullSoundBuffer::SetVoices(int32_t count, int32_t group)
{
    // A negative count is refused before the group or the voice list changes; 0 adds one voice, 3
    // adds three.
    if (count < 0)
        return false;
    m_group = group;
    for (int32_t i = 0; i < (count == 0 ? 1 : count); ++i)
        m_voices.push_back(std::make_unique<CNullVoice>());
    return true;
}

CSoundVoice* CNullSoundBuffer::GetVoice(int32_t index)
{
    if (index < 0 || index >= static_cast<int32_t>(m_voices.size()))
        return nullptr;
    return m_voices[size_t(index)].get();
}

bool CSoundDriver_Null::Init(const CSoundDeviceParams* /*params*/, int32_t rate)
{
    m_outputRate = rate;
    return true;
}

} // namespace Engine::Sound

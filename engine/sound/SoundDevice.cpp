#include "engine/sound/SoundDevice.h"

namespace Engine::Sound {

bool CNullSoundBuffer::AddVoices(int count)
{
    if (count < 0)
        return false;
    if (count == 0)
        count = 1;
    m_voices.resize(m_voices.size() + static_cast<size_t>(count));
    return true;
}

ISoundVoice* CNullSoundBuffer::GetVoice(int index)
{
    if (index < 0 || index >= static_cast<int>(m_voices.size()))
        return nullptr;
    return &m_voices[static_cast<size_t>(index)];
}

} // namespace Engine::Sound

// The SDL2 backend of the DirectSound layer: one audio device at 44100 Hz, signed 16-bit
// stereo, whose callback asks the mixer for each block. The callback takes only the
// mixer's lock.
#include <SDL.h>

#include "platform/dsound/Mixer.h"

namespace Platform::DSoundImpl {

namespace {

void MixCallback(void* mixer, Uint8* stream, int length)
{
    static_cast<CMixer*>(mixer)->Mix(reinterpret_cast<std::int16_t*>(stream),
                                     static_cast<std::uint32_t>(length) / (2 * sizeof(std::int16_t)));
}

} // namespace

std::uint32_t OpenSdlOutput(CMixer* mixer)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return 0;
    SDL_AudioSpec wanted;
    SDL_zero(wanted);
    wanted.freq = static_cast<int>(kDSoundOutputRate);
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = 1024;
    wanted.callback = &MixCallback;
    wanted.userdata = mixer;
    SDL_AudioSpec obtained;
    // No changes allowed: SDL converts to whatever the hardware wants.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return 0;
    }
    SDL_PauseAudioDevice(device, 0);
    return device;
}

void CloseSdlOutput(std::uint32_t device)
{
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // With nothing else of SDL running, SDL_Quit also frees what SDL set up for itself.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
        SDL_Quit();
}

} // namespace Platform::DSoundImpl

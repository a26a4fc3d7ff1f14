// The SDL2 backend of the DirectSound layer: one audio device at 44100 Hz, signed 16-bit
// stereo, whose callback asks the mixer for each block. The callback takes only the
// mixer's lock.
#include <SDL.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "platform/dsound/Mixer.h"

namespace Platform::DSoundImpl {

namespace {

void MixCallback(void* mixer, Uint8* stream, int length)
{
    static_cast<CMixer*>(mixer)->Mix(reinterpret_cast<std::int16_t*>(stream),
                                     static_cast<std::uint32_t>(length) / (2 * sizeof(std::int16_t)));
}

// ALSA's library reports every step of a failed open on the standard error (a dozen lines
// when the machine has no sound card) through an error handler a program may replace; SDL
// loads the library itself, so the handler is reached through the copy already loaded.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format,
                                  ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler handler);

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

class CQuietAlsa
{
public:
    CQuietAlsa()
    {
        const char* driver = SDL_GetCurrentAudioDriver();
        if (!driver || std::strcmp(driver, "alsa") != 0)
            return;
        m_library = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
        if (m_library)
            m_setHandler = reinterpret_cast<AlsaSetErrorHandler>(dlsym(m_library, "snd_lib_error_set_handler"));
        if (m_setHandler)
            m_setHandler(&IgnoreAlsaError);
    }
    ~CQuietAlsa()
    {
        // Back to the library's own handler: once a device is open, its errors are worth seeing.
        if (m_setHandler)
            m_setHandler(nullptr);
        if (m_library)
            dlclose(m_library);
    }
    CQuietAlsa(const CQuietAlsa&) = delete;
    CQuietAlsa& operator=(const CQuietAlsa&) = delete;

private:
    void* m_library = nullptr;
    AlsaSetErrorHandler m_setHandler = nullptr;
};

// The one line a user sees when the sound has nowhere to go (the engine then goes on with its
// silent device), said once however often the program tries.
void SayRunningSilent()
{
    static std::atomic<bool> said{false};
    if (!said.exchange(true))
        std::fputs("no audio device: running silent\n", stderr);
}

} // namespace

std::uint32_t OpenSdlOutput(CMixer* mixer)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        SayRunningSilent();
        return 0;
    }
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
    SDL_AudioDeviceID device = 0;
    {
        CQuietAlsa quiet;
        device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    }
    if (device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SayRunningSilent();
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

// Fuzz target of the sound description: the bytes become "xml/sound.xml" in a mounted data
// folder and take the game's road: the bank is loaded at the game's start, every part's
// handle loads its samples (on the silent device, which opens no sound file) and plays its
// effects and music, and the music tick runs over the result. A load may fail only with
// the engine's exception; what loaded must be found again by its names.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/base/Exception.h"
#include "engine/core/io/File.h"
#include "engine/core/io/Log.h"
#include "engine/sound/PartSound.h"
#include "engine/sound/SampleBank.h"

namespace {

using namespace Engine::Sound;

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "sound_bank: %s\n", what);
    std::abort();
}

// The data folder with its "xml" folder, mounted once per process.
const std::string& DataFolder()
{
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "orv-fuzz-bank-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            Fail("no scratch folder");
        std::filesystem::create_directories(pattern + "/xml");
        CFileManager::Get().SetFoldersEnabled(true);
        CFileManager::Get().AddFolder(pattern.c_str());
        // Every refused value would be a log line.
        CLog::Get().SetDisabled(true);
        return pattern;
    }();
    return folder;
}

// The silent device and its registry, as the program has them when no audio device opens.
CSoundSystem& SilentSound()
{
    static CSoundDriver_Null device(&GetSoundSystem());
    static CSoundSystem& system = [] () -> CSoundSystem& {
        CSoundDeviceParams params;
        device.Init(&params, 44100);
        GetSoundSystem().SetDevice(&device);
        GetSoundSystem().CreateRegistry();
        return GetSoundSystem();
    }();
    return system;
}

void PlayEverything(CSampleBank& bank)
{
    for (int i = 0; i < bank.GetPartCount(); ++i) {
        CSampleBank::CPart& part = bank.GetPart(i);
        if (bank.FindPart(part.GetName()) > i)
            Fail("a part is found under another index");
        Engine::ref_ptr<CPartSound> handle = bank.CreatePartSound(part.GetName());
        bank.LoadAll(handle->GetPart());
        handle->SetLoaded(true);
        for (const auto& entry : part.samples) {
            if (!bank.FindFX(part, entry->id))
                Fail("an effect is not found by its id");
            handle->PlayFXDefault(entry->id);
        }
        for (const auto& entry : part.music) {
            if (!bank.FindMusic(part, entry->id))
                Fail("a music is not found by its id");
            handle->PlayMusic(0, entry->id.c_str(), 1.0);
        }
        for (int tick = 0; tick < 3; ++tick)
            CSampleBank::MusicTick(&bank, 0.1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = DataFolder() + "/" + CSampleBank::kFileName;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        Fail("cannot write the description");
    if (size && std::fwrite(data, 1, size, file) != size)
        Fail("cannot write the description whole");
    std::fclose(file);

    CSampleBank bank(SilentSound());
    bank.AttachToDevice();
    try {
        bank.LoadFromFile();
    } catch (const Engine::CException&) {
        // A bad description ends the game's start with its message.
        return 0;
    }
    PlayEverything(bank);
    return 0;
}

// The sound description ("xml/sound.xml") on the game's road: the bank is loaded at the
// game's start; then every part's handle loads its samples (on the silent device, which
// opens no sound file), plays its effects and asks for its music, and the music tick runs
// over the result. A load may fail only with the engine's exception; what loaded must be
// found again by its names.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "engine/core/base/Exception.h"
#include "engine/sound/PartSound.h"
#include "engine/sound/SampleBank.h"
#include "fuzz/DataFolder.h"
#include "fuzz/FuzzSupport.h"

namespace {

using namespace Engine::Sound;

// The scratch file in the "xml" folder of the mounted data folder; the folder goes first at
// exit, so that the scratch folder can go after it.
class CDescriptionFile
{
public:
    CDescriptionFile() : m_scratch(CSampleBank::kFileName)
    {
        m_xmlFolder = std::string(m_scratch.GetFolder()) + "/xml";
        ::mkdir(m_xmlFolder.c_str(), 0700);
    }
    ~CDescriptionFile()
    {
        ::unlink(m_scratch.GetPath());
        ::rmdir(m_xmlFolder.c_str());
    }

    Fuzz::CScratchFile& GetScratch() { return m_scratch; }

private:
    Fuzz::CScratchFile m_scratch;
    std::string m_xmlFolder;
};

// The silent device and its registry, as the program has them when no audio device opens.
CSoundSystem& SilentSound()
{
    static CSoundDriver_Null device(&GetSoundSystem());
    static CSoundSystem& system = []() -> CSoundSystem& {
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
        FUZZ_CHECK(bank.FindPart(part.GetName()) == i);
        Engine::ref_ptr<CPartSound> handle = bank.CreatePartSound(part.GetName());
        bank.LoadAll(handle->GetPart());
        handle->SetLoaded(true);
        for (const auto& entry : part.samples) {
            FUZZ_CHECK(bank.FindFX(part, entry->id) != nullptr);
            handle->PlayFXDefault(entry->id);
        }
        for (const auto& entry : part.music) {
            FUZZ_CHECK(bank.FindMusic(part, entry->id) != nullptr);
            handle->PlayMusic(0, entry->id.c_str(), 1.0);
        }
        for (int tick = 0; tick < 3; ++tick)
            CSampleBank::MusicTick(&bank, 0.1);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static CDescriptionFile description;
    Fuzz::QuietLog();
    Fuzz::CMountedInput mounted(description.GetScratch(), data, size);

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

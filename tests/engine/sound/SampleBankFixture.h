#pragma once
// A sample bank read from a "xml/sound.xml" that the test writes, on a manual-backend device
// with its registry, and the part handles the test opens as a screen's resource set does.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/base/Exception.h"
#include "engine/core/base/Random.h"
#include "engine/sound/PartSound.h"
#include "engine/sound/SampleBank.h"
#include "tests/engine/sound/ManualSoundDevice.h"
#include "tools/soundgen/SoundBankXml.h"

namespace SoundTest {

class CSampleBankTest : public CManualDeviceTest
{
protected:
    void SetUp() override
    {
        CManualDeviceTest::SetUp();
        m_system.CreateRegistry();
        std::filesystem::create_directories(PathOf("xml"));
        // Picks from value lists come from the global generator.
        Engine::CRandom::Global().Seed(20240601);
    }

    void ReleaseSamples() override
    {
        m_handles.clear();
        m_bank.reset();
    }

    void WriteBank(const std::string& xml) { Put("xml/sound.xml", std::vector<uint8_t>(xml.begin(), xml.end())); }

    // A new bank, attached to the device, loaded from the description.
    Engine::Sound::CSampleBank& LoadBank(const SoundGen::XmlAttributes& root, const std::vector<SoundGen::BankPart>& parts)
    {
        WriteBank(SoundGen::SoundBankXml(root, parts));
        m_bank = std::make_unique<Engine::Sound::CSampleBank>(m_system);
        m_bank->AttachToDevice();
        m_bank->LoadFromFile();
        return *m_bank;
    }

    // A loaded handle of the part, kept until the test drops it.
    Engine::Sound::CPartSound& Open(const char* part)
    {
        Engine::ref_ptr<Engine::Sound::CPartSound> handle = m_bank->CreatePartSound(part);
        m_bank->LoadAll(handle->GetPart());
        handle->SetLoaded(true);
        m_handles.push_back(handle);
        return *handle;
    }

    // Writes a 16-bit WAV of the samples.
    void PutWave(const std::string& name, const std::vector<int16_t>& samples, int channels = 1, int rate = kRate)
    {
        Put(name, SoundGen::PcmWave(samples, channels, rate, 16));
    }

    Engine::Sound::CSoundManager& Registry() { return *m_system.GetRegistry(); }

    std::unique_ptr<Engine::Sound::CSampleBank> m_bank;
    std::vector<Engine::ref_ptr<Engine::Sound::CPartSound>> m_handles;
};

// The message of the CException the operation throws ("<none>" when it throws nothing).
template <class Operation>
std::string ThrownMessage(Operation&& operation)
{
    try {
        operation();
    } catch (const Engine::CException& exception) {
        return exception.what();
    }
    return "<none>";
}

} // namespace SoundTest

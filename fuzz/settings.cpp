// The settings file "Settings.xml" as the application reads it at start-up: from a file on
// disk into the settings record, with the engine application's reading of the root. What
// the record then holds must be "unset" or a value the file could give. Then the value that
// reaches arithmetic goes where the application takes it: the timer multiplier into the
// engine timer, which is read as the main loop reads it while its clock runs on (a
// multiplier far beyond 1 once made a scaled reading too large for its integer).
#include <cmath>
#include <cstdint>

#include "engine/app/Settings.h"
#include "engine/app/Timer.h"
#include "engine/core/base/Exception.h"
#include "engine/core/io/XML.h"
#include "fuzz/FuzzSupport.h"
#include "platform/base/Time.h"

namespace {

class CFuzzHost : public Engine::ISettingsHost
{
public:
    int GetGraphicsDriverCount() const override { return 3; }
    const char* GetGraphicsDriverShortName(int index) const override
    {
        static const char* const kNames[3] = {"D3D8", "OpenGL", "SFTW"};
        return kNames[index];
    }
    void ReadSettingsRoot(Engine::CSettingsRecord& /*record*/, const CXMLNode& root) override
    {
        Engine::ReadStdSettingsRoot(root, debugMode, activeLocale);
    }

    bool debugMode = false;
    Engine::CString activeLocale;
};

bool IsFlag(int32_t field)
{
    return field == -1 || field == 0 || field == 1;
}

// The system clock the timer reads, in microseconds.
uint64_t g_clock = 0;
uint64_t ReadClock()
{
    return g_clock;
}

// The timer started a second into the run, given the multiplier as the application gives it
// right after the start, then read at clock readings up to the last millisecond before the
// system clock wraps. The application refuses multipliers that are not finite numbers above
// 0 before they reach the timer; the timer promises readings within 64 bits whatever the
// multiplier, so every value the file gives is applied. A usable multiplier makes a clock
// that never runs backwards.
void RunTimer(double multiplier)
{
    Platform::SetTestClock(ReadClock);
    Engine::CTimer& timer = Engine::CTimer::Instance();
    g_clock = 1000000;
    timer.Start();
    timer.SetMultiplier(multiplier);
    const bool usable = std::isfinite(multiplier) && multiplier > 0.0;
    int64_t previous = timer.GetTime();
    for (uint64_t reading : {uint64_t(1000000), uint64_t(2000000), uint64_t(3600000000), uint64_t(0xFFFFFFFFu) * 1000})
    {
        g_clock = reading;
        const int64_t now = timer.GetTime();
        FUZZ_CHECK(!usable || now >= previous);
        previous = now;
    }
    timer.SetMultiplier(1.0);
    timer.Stop();
    Platform::SetTestClock(nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Fuzz::CScratchFile scratch("Settings.xml");
    Fuzz::QuietLog();
    CFuzzHost host;
    Engine::CSettingsRecord record;
    try {
        FUZZ_CHECK(Engine::ReadSettingsFile(scratch.Write(data, size), host, record));
    } catch (const Engine::CException&) {
        // A debug_mode word outside the eight ends the start-up.
        return 0;
    }
    FUZZ_CHECK(record.driver >= -1 && record.driver < host.GetGraphicsDriverCount());
    for (int32_t flag : {record.fullscreen, record.bpp32, record.vsynch, record.fullscreenTopmost,
                         record.d3dDefaultPool, record.sceneCodeGen})
        FUZZ_CHECK(IsFlag(flag));
    FUZZ_CHECK(!std::isnan(record.timerMultiplier));
    RunTimer(record.timerMultiplier);
    return 0;
}

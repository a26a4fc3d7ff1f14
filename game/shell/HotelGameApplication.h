#pragma once
// CHotelGameApplication: the game's application object, the one object the entry point makes
// and runs. The engine's application frame owns the window, the main loop with its fixed
// steps, the devices, the controls, the configuration file and the log, and calls the game
// through the hooks overridden here: the game's start (sample bank, part manager), the per-step
// update, the per-frame begin and render (all handed to the part manager), the loading screen
// painted while resources load, the loading bracket around every screen change and the frame
// rate statistics written as "SURVEY: " lines at shutdown.
#include <cstdint>
#include <memory>

#include "engine/app/StdApplication.h"
#include "engine/sound/SampleBank.h"
#include "game/shell/HotelPartManager.h"

class CHotelGameApplication : public Engine::CStdGameApplication
{
public:
    CHotelGameApplication();
    ~CHotelGameApplication() override;

    // The factory: the application with the game's frame settings; it becomes the process's
    // application (GetHotelApplication).
    static CHotelGameApplication* CreateApplication();

    // ---- Hooks of the frame ----
    void Activate(bool active) override;
    Engine::CString GetConfigFileName() const override;
    Engine::CString GetPakFileName() const override;
    Engine::CString GetLocaleFileName() const override;
    Engine::CConfigFile* CreateConfig() override;
    Engine::CStdGamePlayerProfile* CreatePlayerProfile() override;
    void GetVideoModeRequest(Engine::Graphics::CVideoMode& request) override;
    void Paint(float progress, bool requestedByFrame) override;
    void Init() override;
    void OnShutdown() override;
    void BeginFrame(double previousTime, double elapsed) override;
    void Update(double time, double step) override;
    void Render() override;

    // Writes the configuration (with every profile and saved game) now. False when it was not
    // written: problem then says why in the system's words, or stays empty when there was
    // nothing the player needs to hear (no file to save to, or a run that must not save, which
    // the player was told at its start).
    bool SaveConfigNow(Engine::CString& problem);

    // ---- The loading bracket ----
    void BeginLoading(bool renderBehind, bool noProgress, bool miniGameTransition, bool fadeInAfterSwitch);
    // Hides the loading time from the game clock, then uploads what loading queued, painting
    // the progress unless no-progress is set.
    void EndLoading();
    // The loaded resources, video memory and device objects into the log.
    void ReportResources();

    // ---- State ----
    CHotelPartManager* GetPartManager() const { return m_partManager.get(); }
    Engine::Sound::CSampleBank& GetSampleBank() { return m_sampleBank; }
    Engine::CLocaleManager* GetLocale() const { return m_localeManager; }
    bool IsEscapePressed() const { return m_escapePressed; }
    void ClearEscapePressed() { m_escapePressed = false; }
    bool IsLowMemory() const { return m_lowMemory; }
    bool IsDragInput() const { return m_dragInput; }
    bool IsPainting() const { return m_painting; }
    double GetTotalTime() const { return m_totalTime; }
    double GetInGameTime() const { return m_inGameTime; }
    int32_t GetMinimumFrameRate() const { return m_minFrameRate; }
    int32_t GetMaximumFrameRate() const { return m_maxFrameRate; }
    uint32_t GetSampleCount() const { return m_sampleCount; }
    uint32_t GetFrameRateSum() const { return m_frameRateSum; }

    // The loading flags (also written by CHotelPartManager::RequestState).
    bool renderBehind = false;
    bool noProgress = false;
    bool miniGameTransition = false;
    bool fadeInAfterSwitch = false;
    int64_t loadingStartTime = 0;
    // Pointer input from a touch screen: the level then reads taps and drags instead of
    // clicks. Off from construction; nothing in the game turns it on.
    bool touchInput = false;

private:
    // The frame-rate statistics window starts again.
    void ResetFrameRateWindow();

    std::unique_ptr<CHotelPartManager> m_partManager;
    Engine::Sound::CSampleBank m_sampleBank;
    bool m_escapePressed = false;
    double m_totalTime = 0.0;
    double m_inGameTime = 0.0;
    int32_t m_maxFrameRate = 0;
    int32_t m_minFrameRate = 999999;
    uint32_t m_sampleCount = 0;
    uint32_t m_frameRateSum = 0;
    uint32_t m_secondsCounted = 0;
    int32_t m_framesThisSecond = 0;
    int32_t m_lastSecondFrames = 0;
    int32_t m_currentSecond = 0;
    bool m_painting = false;
    bool m_lowMemory = true;
    bool m_dragInput = false;
};

// The process's game application (set by CreateApplication), null before.
CHotelGameApplication* GetHotelApplication();
// The locale manager of the game application, null before.
Engine::CLocaleManager* GetHotelLocale();
// The size of the screen mode the application's device runs in; 0 x 0 without an application
// or a device.
void GetHotelScreenSize(const CHotelGameApplication* application, int32_t& width, int32_t& height);

#pragma once
// The application frame: one object owns the process from the entry point to exit. It opens
// the log, reads "Settings.xml", mounts the game data, loads the configuration and the
// locale, opens the window through a graphics driver, starts the engine parts, runs the
// message loop with the fixed-step main loop and tears everything down in a fixed order.
// Every error that escapes start-up, the loop or the tear-down ends in one fatal-error report.
//
// `Engine::CApplication` holds the state and the operations of any application (events from
// the window, activation and pause, the driver choice); `Engine::CStdApplication` runs the
// engine (start-up, loop, tear-down) and declares the content hooks of a game;
// `Engine::CStdGameApplication` is the base of a game. Main thread only.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/app/Settings.h"
#include "engine/controls/ControlsBuilder.h"
#include "engine/controls/ControlsManager.h"
#include "engine/core/base/Exception.h"
#include "engine/core/input/InputDevices.h"
#include "engine/core/io/ConfigFile.h"
#include "engine/core/io/Profile.h"
#include "engine/core/text/String.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/VideoMode.h"
#include "engine/graphics/WindowRecord.h"
#include "particles/VulkFileManager.h"

class CXMLNode;

namespace Engine {

namespace Graphics {
class CGraphics;
}
namespace Sound {
class CSoundDevice;
}

class CApplication;
class CLocaleManager;
class CSingleInstance;

// The graphics driver factories: each makes its driver's graphics object over the window
// record of the application, or returns null.
using GraphicsDriverFactory = Graphics::CGraphics* (*)(Graphics::CWindowRecord* windowRecord);

// One entry of the application's graphics driver list.
struct SGraphicsDriverEntry
{
    int32_t id = 0;
    const char* shortName = "";   // what "driver" in "Settings.xml" names
    const char* displayName = "";
    GraphicsDriverFactory factory = nullptr;
    bool hardware = false;
    bool enabled = true;
};

// Driver ids of the list.
enum : int32_t
{
    GRAPHICS_DRIVER_OPENGL = 1,
    GRAPHICS_DRIVER_D3D8 = 3,
    GRAPHICS_DRIVER_SOFTWARE = 4,
};

// The drivers live in libraries of their own that the program links as they exist; the
// program hands their factories over before it makes the application. A driver without a
// factory simply fails its start.
void SetGraphicsDriverFactory(int32_t id, GraphicsDriverFactory factory);
GraphicsDriverFactory GetGraphicsDriverFactory(int32_t id);

// The process-wide scene-code-generation flag (read by the place files).
bool GetSceneCodeGeneration();
void SetSceneCodeGeneration(bool on);

// The global application, set when the application is made.
CApplication* GetApplication();

// A reduced ratio.
struct SRatio
{
    int32_t n = 0;
    int32_t d = 1;
};

class CApplication : public Graphics::IGraphicsApplication, public IPlayerProfileFactory, public ISettingsHost
{
public:
    CApplication();
    virtual ~CApplication();
    CApplication(const CApplication&) = delete;
    CApplication& operator=(const CApplication&) = delete;

    // ---- Operations of any application ----
    virtual bool Create() = 0;
    virtual void RunLoop() = 0;
    virtual void Destroy() = 0;
    virtual void Tick() {}
    virtual void MessageLoop() {}
    void Activate(bool active) override;
    void OnKeyDown(int32_t key) override;
    void OnKeyUp(int32_t key) override;
    void OnChar(char16_t character) override;
    void OnMouseWheel(int32_t delta) override;
    virtual void OnMouseDown(int32_t button);
    virtual void OnMouseUp(int32_t button);
    void OnMouseMove(int32_t x, int32_t y) override;
    virtual void OnTouch(const std::vector<STouch>& touches);
    virtual void OnAcceleration(float x, float y, float z, int32_t a, int32_t b);
    virtual void PaintProgress(int32_t /*total*/, int32_t /*done*/) {}
    // Sprite textures reloaded after a device reset: one loading frame with that progress.
    void OnReloadProgress(int32_t total, int32_t current) override { PaintProgress(total, current); }
    virtual void SelectVideoMode(Graphics::CVideoMode& request);
    virtual bool OnCreate() { return true; }
    virtual void BeforeDestroy() { OnShutdown(); }
    void Pause(bool pause) override;
    virtual void OnAltEnter() { m_pendingAltEnter = true; }
    void ReadSettingsRoot(CSettingsRecord& /*record*/, const CXMLNode& /*root*/) override {}
    void OnMouseLeave() override;
    void OnMouseEnter() override {}
    // True when this copy must not run: another copy holds the single-instance lock (the user
    // is told, and that copy's window comes to the front), or the lock cannot be taken (the
    // user is told why; the exit code becomes -1).
    virtual bool IsAlreadyRunning();

    // ---- Content hooks of a game (the engine's versions) ----
    virtual CString GetConfigFileName() const = 0;
    virtual CString GetPakFileName() const = 0;
    virtual CString GetLocaleFileName() const = 0;
    virtual bool CanRun() { return true; }
    virtual void WriteStartupPath() {}
    virtual void InitLocale() {}
    virtual void ReleaseConfig() {}
    virtual void ApplyVolumes() {}
    virtual void AfterInit() {}
    virtual void GetVideoModeRequest(Graphics::CVideoMode& /*request*/) {}
    virtual CConfigFile* CreateConfig();
    CStdGamePlayerProfile* CreatePlayerProfile() override;
    virtual void Paint(float /*progress*/, bool /*final*/) {}
    virtual void UpdateLoading(double /*time*/, double /*step*/) {}
    virtual void Setup2D() {}
    virtual void PollInput() {}
    virtual void PostPaint() {}
    virtual void Init() {}
    virtual void OnShutdown() {}
    virtual void BeginFrame(double /*last*/, double /*elapsed*/) {}
    virtual void EndFrame(double /*now*/, double /*elapsed*/) {}
    virtual void Update(double /*time*/, double /*step*/) {}
    virtual bool HandleAltEnter() { return true; }
    virtual void AfterStep(double /*time*/, double /*step*/) {}
    virtual void Render() {}

    // ---- The graphics device's view of the application ----
    void PauseSoundDriver() override;
    int32_t TranslateKey(uint32_t virtualKey) const override;
    void OnMouseButtonDown(int32_t button) override { OnMouseDown(button); }
    void OnMouseButtonUp(int32_t button) override { OnMouseUp(button); }
    void RequestFullscreenToggle() override { OnAltEnter(); }
    void OnVideoModeRequest(Graphics::CVideoMode& mode) override { SelectVideoMode(mode); }

    // ---- Graphics driver choice and video mode ----
    // Starts the chosen driver, or the list in order; throws "Unable to init Graphics driver"
    // when none starts. Returns the graphics parts that were set up.
    uint32_t InitGraphicsDriver(const SGraphicsDriverEntry* driver, const Graphics::CVideoMode& request,
                                uint32_t parts, int32_t minimumVideoMemory);
    bool TryGraphicsDriver(const SGraphicsDriverEntry& entry, const Graphics::CVideoMode& request,
                           const CString& windowTitle, int32_t minimumVideoMemory, bool hardware,
                           Graphics::CVideoMemoryInfo* videoMemory);
    void SelectBestVideoMode(Graphics::CVideoMode& request);
    // A request larger than the screen that no display mode of its size can show falls back
    // to the largest display mode that fits the screen (the screen's own size when the display
    // lists none), with a log line; true when it changed the request.
    bool FitVideoModeToScreen(Graphics::CVideoMode& request) const;
    bool IsAcceptableVideoMode(int32_t width, int32_t height) const;
    // True when a comes before b (desktop size w x h).
    bool IsBetterVideoMode(const Graphics::CVideoModeEntry& a, const Graphics::CVideoModeEntry& b) const;
    CString GetWindowTitle() const;
    void FillDriverList();
    const std::vector<SGraphicsDriverEntry>& GetDriverList() const { return m_drivers; }
    std::vector<SGraphicsDriverEntry>& GetDriverList() { return m_drivers; }
    // The list entry whose short name is the text (case ignored), or null.
    const SGraphicsDriverEntry* FindDriver(const char* shortName) const;
    int GetGraphicsDriverCount() const override { return int(m_drivers.size()); }
    const char* GetGraphicsDriverShortName(int index) const override { return m_drivers[size_t(index)].shortName; }

    // ---- State ----
    Graphics::CGraphics* GetGraphics() const { return m_graphics; }
    // The particle-file manager, made with the graphics driver; null before and after.
    Particles::CVulkFileManager* GetVulkFileManager() const { return m_vulkFileManager.get(); }
    CInputDevices* GetInputDevices() const { return m_inputDevices; }
    // The controls manager and builder, made by the start-up of the engine parts; null before
    // and after.
    Controls::CControlsManager* GetControlsManager() const { return m_controlsManager.get(); }
    Controls::CControlsBuilder* GetControlsBuilder() const { return m_controlsBuilder.get(); }
    Graphics::CWindowRecord& GetWindowRecord() { return m_windowRecord; }
    int32_t GetExitCode() const { return m_exitCode; }
    const CString& GetErrorText() const { return m_errorText; }
    bool IsRunning() const { return m_running; }
    bool IsLoading() const { return m_loading; }
    bool IsLastStep() const { return m_lastStep; }
    bool IsDebugMode() const { return m_debugMode; }
    void SetDebugMode(bool on) { m_debugMode = on; }
    const CString& GetActiveLocaleCode() const { return m_activeLocale; }
    void SetActiveLocaleCode(const CString& code) { m_activeLocale = code; }
    int32_t GetPauseCounter() const { return m_pauseCounter; }

    // Identity.
    CString m_title = "Generic Application";
    CString m_logNameSuffix;
    CString m_maker = "Kelvarin";
    CString m_windowCaption;
    CString m_commandLine;

    // Paths.
    CString m_userDataFolder;
    CString m_logPath;
    CString m_configPath;
    // Why this run must not save the configuration (a file that cannot be read is in its
    // place and may hold every profile); empty when saving is safe.
    CString m_configNotSaved;
    // Where the configuration file refused at start was kept aside (empty when none was), and
    // where the whole temporary files of saves cut off in an earlier run were kept aside: the
    // game tells the player about both.
    CString m_configKeptAside;
    std::vector<CString> m_interruptedSavesKept;

    // Start-up options.
    bool m_useUserDataFolder = false;
    bool m_logAppend = false;
    bool m_debugMode = false;
    bool m_systemCursor = false;
    CString m_activeLocale;

    // Window and timing settings.
    int32_t m_windowWidth = 800;
    int32_t m_windowHeight = 600;
    int32_t m_minWindowWidth = -1;
    int32_t m_minWindowHeight = -1;
    int32_t m_maxWindowWidth = -1;
    int32_t m_maxWindowHeight = -1;
    SRatio m_minAspect{4, 3};
    SRatio m_maxAspect{4, 3};
    int32_t m_minFps = 30;
    // The frame cap; 0 until "Settings.xml" or the start-up sets it (the start-up's default
    // is the display's refresh rate, else 60, never below the update rate).
    int32_t m_maxFps = 0;
    bool m_vsyncDefault = false;
    int32_t m_minimumVideoMemory = 0x1000000;
    int32_t m_videoModeExtra = 0;
    bool m_pillarboxAllowed = true;

    // Parts.
    Graphics::CGraphics* m_graphics = nullptr;
    std::unique_ptr<Particles::CVulkFileManager> m_vulkFileManager;
    Sound::CSoundDevice* m_soundDevice = nullptr;
    bool m_internetStarted = false;
    std::unique_ptr<Controls::CControlsManager> m_controlsManager;
    std::unique_ptr<Controls::CControlsBuilder> m_controlsBuilder;
    // The edit control's clipboard: the window layer's clipboard of the application window.
    class CWindowClipboard final : public Controls::IControlsClipboard
    {
    public:
        explicit CWindowClipboard(CApplication* application) : m_application(application) {}
        CWideString GetText() override;
        void SetText(const CWideString& text) override;

    private:
        CApplication* m_application;
    };
    CWindowClipboard m_controlsClipboard{this};
    CInputDevices* m_inputDevices = nullptr;
    CConfigFile* m_config = nullptr;
    CStdGamePlayerProfiles* m_profiles = nullptr;
    CLocaleManager* m_localeManager = nullptr;
    CSingleInstance* m_singleInstance = nullptr;
    std::vector<SGraphicsDriverEntry> m_drivers;
    Graphics::CWindowRecord m_windowRecord;
    Graphics::CVideoMemoryInfo m_videoMemory;
    // The available physical memory at start, in bytes (through the platform layer).
    uint64_t m_availablePhysicalMemory = 0;

    // Run state.
    CString m_errorText;
    // Why the game's data archive could not be mounted (empty when it was): the fatal error
    // shown to the user names it, since what fails later ("Can't open 'Locale.xml'...") does not.
    CString m_dataArchiveError;
    int32_t m_exitCode = 0;
    uint32_t m_startedParts = 0;
    int32_t m_cursorVisible = -1;
    bool m_running = false;
    int32_t m_pauseCounter = 1;
    int64_t m_pauseStamp = 0;
    bool m_loading = false;
    bool m_pendingAltEnter = false;
    bool m_saveConfigOnExit = true;
    int64_t m_lastFrameTime = 0;
    int64_t m_carriedRemainder = 0;
    bool m_lastStep = false;
    bool m_forceFrame = false;
    bool m_redraw = false;
};

} // namespace Engine

#pragma once
// The engine's application: start-up, the engine parts, the message loop with the fixed-step
// main loop, deferred loading, tear-down and the exception boundary. A game derives from
// CStdGameApplication and fills in the content hooks.
#include <functional>
#include <memory>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/DeferredLoading.h"

namespace Engine {

// Bits of the engine parts start-up word.
enum : uint32_t
{
    PART_MOUSE = 0x1,
    PART_KEYBOARD = 0x2,
    PART_SOUND = 0x8,
    PART_INTERNET = 0x10,
    PART_KEYBOARD_EXCLUSIVE = 0x20,
    PART_MOUSE_EXCLUSIVE = 0x40,
    PART_MESSAGE_KEYBOARD = 0x100,
    PART_MESSAGE_MOUSE = 0x200,
    PART_COPIED_400 = 0x400,
    PART_CONTROLS = 0x800,
    PART_CONTROLS_BUILDER = 0x1000,
    PART_SYSTEM_CURSOR_MOUSE = 0x2000,
    PART_TOUCH_SCREEN = 0x4000,
    PART_ACCELEROMETER = 0x8000,
};
// The words a game asks for, with and without the system cursor.
constexpr uint32_t kPartsWithSystemCursor = 0xFB1B;
constexpr uint32_t kPartsWithoutSystemCursor = 0xDB1B;
// The parts this engine can start: all of them.
constexpr uint32_t kStartableParts = ~uint32_t(0);
// The frame cap when neither "Settings.xml" nor the display gives one.
constexpr int32_t kDefaultFrameCap = 60;
// The frame cap's wait spins (instead of sleeping) only this close to the frame.
constexpr int64_t kFrameCapSpinMicroseconds = 200;
// The output rate the sound device is started at.
constexpr int32_t kSoundOutputRate = 44100;
// The graphics parts the driver start sets up: 1 the particle library, 2 the draw queue,
// 4 the line batcher.
enum : uint32_t
{
    GRAPHICS_PART_PARTICLES = 0x1,
    GRAPHICS_PART_DRAW_QUEUE = 0x2,
    GRAPHICS_PART_LINE_BATCHER = 0x4,
};
constexpr uint32_t kGraphicsParts = GRAPHICS_PART_PARTICLES | GRAPHICS_PART_DRAW_QUEUE | GRAPHICS_PART_LINE_BATCHER;

class CStdApplication : public CApplication
{
public:
    CStdApplication();
    ~CStdApplication() override;

    // ---- The run ----
    virtual bool Run();
    bool Startup();
    void Shutdown();
    // Runs the operation inside the exception boundary; true when an exception was caught.
    bool SafeCall(const std::function<void()>& operation);
    // Reports a pending error and ends the process with -1; returns when nothing is pending.
    void FatalError();
    // What the user is shown for the pending error: its text, the data archive's error when
    // the archive could not be mounted, and where the log is.
    CString GetFatalErrorText() const;

    bool Create() override;
    void RunLoop() override { MessageLoop(); }
    void Destroy() override;
    void DestroyParts(bool callShutdownHook);
    uint32_t InitSubsystems(uint32_t flags);
    // The sound part of the start-up: the DirectSound device, or the silent device when it
    // cannot start, becomes the sound system's device, which then makes its registry. False
    // (and no device) when neither starts.
    bool InitSound(Platform::WindowHandle window);

    // Loads the configuration file of the user data folder; a file that is refused is kept
    // aside (m_configKeptAside) and the defaults start. A file that is there but cannot be read
    // is left alone: the user is told (log and message), and this run saves nothing over it.
    // Before it, the temporary files of saves cut off in an earlier run are cleaned up (whole
    // ones kept aside: m_interruptedSavesKept).
    void LoadConfig();
    // Writes the configuration, unless this run must not (m_configNotSaved). A failure is
    // logged and, when tellUser is set, shown in a message. True when it was written.
    bool SaveConfig(bool tellUser = true);
    void ReleaseConfig() override;
    // The display went away under the program (called by the window layer, which then ends
    // the process): what needs no display is saved (the configuration, as at exit) and the
    // log says what happened; nothing else of the shutdown can run.
    void OnDisplayLost();
    // The frame cap when "Settings.xml" set none: the display's refresh rate, or 60 frames per
    // second when the display tells none, never below the update rate; logged.
    void ChooseDefaultFrameCap();
    void InitLocale() override;
    // Applies the frame rates and the window size of "Settings.xml"; values without meaning
    // (not above 0, a step shorter than a microsecond, a frame cap below the update rate, a
    // window side above 32767) are refused with a log line and the defaults stand.
    void ApplySettings(const CSettingsRecord& record);
    void ApplyVolumes() override;
    void GetVideoModeRequest(Graphics::CVideoMode& request) override;
    void ReadSettingsRoot(CSettingsRecord& record, const CXMLNode& root) override;
    void SetFullscreen(bool fullscreen, bool hideCursor);

    // ---- The main loop ----
    void MessageLoop() override;
    void Tick() override;
    // One step of the frame cap's wait for `remaining` microseconds of the engine clock:
    // sleeps the whole milliseconds (the platform layer's sleep, in system time: the timer
    // multiplier divides them); for less than one, sleeps one millisecond unless the clock's
    // next millisecond is at most kFrameCapSpinMicroseconds away, which the caller then spins,
    // pumping messages. False for a clock that stands still (multiplier 0): no wait would ever
    // end, so the frame is not waited for.
    bool WaitForFrame(int64_t remaining);
    bool DrawFrame();
    void PaintProgress(int32_t total, int32_t done) override;
    void Setup2D() override;
    void PollInput() override;

    // ---- Deferred loading ----
    void LoadPendingResources(bool showProgress, int32_t frames, double sleepSeconds);
    // The resource managers that take part, in the order sprite files, place files, map
    // files, sound samples: the device's sprite-file and map-file managers; the others join
    // as their subsystems are built.
    virtual std::vector<IDeferredLoader*> GetDeferredLoaders();

    // The end of the process on a fatal error; tests replace it. It must not return in a
    // real run.
    using TerminateProcedure = void (*)(int exitCode);
    static void SetTerminateProcedure(TerminateProcedure procedure);

    // Number of applications whose engine parts are started.
    static int GetStartedApplications();

    // When on, the start prints one line naming the log file to the standard output (the
    // program turns it on, so that a user knows where to look; tests leave it off).
    static void SetLogPathTold(bool told);

protected:
    // Begins a scene unless one is open; false when none could begin.
    bool BeginFrameScene();
    // Flush, end of scene, present.
    void EndFrameScene();

private:
    std::unique_ptr<IDeferredLoader> m_sprFileLoader;
    std::unique_ptr<IDeferredLoader> m_placeFileLoader;
    std::unique_ptr<IDeferredLoader> m_mapFileLoader;
};

class CStdGameApplication : public CStdApplication
{
public:
    void ApplyVolumes() override;
    void WriteStartupPath() override;
};

// The entry point's work: the application (made by the game's factory) is given the command
// line, refused when another instance runs (the user is told, and that instance's window
// comes to the front; exit code 0) or when the single-instance lock cannot be taken (the user
// is told why; exit code -1), run and deleted. Returns the exit code.
int RunApplication(CApplication* application, const char* commandLine);

} // namespace Engine

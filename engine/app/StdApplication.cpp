/*
 * Takes an application through start-up, main loop and teardown, and turns errors thrown on the
 * way into one fatal report. RunApplication calls Run, which goes through Startup, RunLoop and
 * Shutdown; Startup opens the log and then lets Create build the parts, while Shutdown takes them
 * down through Destroy. SafeCall stands between these stages and thrown exceptions and leaves
 * their text in m_errorText, which FatalError reports before it ends the process. Create depends
 * on its order: Settings.xml, then archives, configuration and locale, then graphics, and last the
 * input, sound and controls that need the window.
 */
#include "engine/app/StdApplication.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

#include "engine/app/ProcessEnvironment.h"
#include "engine/sound/SoundDevice.h"
#include "engine/app/SystemInfoLog.h"
#include "engine/app/Timer.h"
#include "engine/core/input/DirectInputDevices.h"
#include "engine/core/input/MessageDevices.h"
#include "engine/core/io/File.h"
#include "engine/core/io/Log.h"
#include "engine/core/io/XML.h"
#include "engine/core/io/Locale.h"
#include "engine/graphics/DirectXLoader.h"
#include "engine/graphics/Graphics.h"
#include "engine/placefile/PlaceFileManager.h"
#include "engine/render2d/DrawQueue.h"
#include "engine/render2d/LineBatcher.h"
#include "engine/sound/SoundDriver_DSound.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/SoundSystem.h"
#include "platform/win32/Cursor.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Window.h"
#include "platform/winsock/WinSock.h"

namespace Engine {

namespace {

// Raised at the end of InitSubsystems, once OnCreate has agreed, and lowered by DestroyParts.
int g_startedApplications = 0;
bool g_tellLogPath = false;

// _Exit ends the process without running atexit handlers or the destructors of static objects, so
// a fatal error cannot set off a second one there.
[[noreturn]] void TerminateAtOnce(int exitCode) { std::_Exit(exitCode); }

CStdApplication::TerminateProcedure g_terminate = &TerminateAtOnce;

// The display-lost handler is a plain function without an object, so the application is looked up
// at the time of the call; when there is none, or it is of another type, nothing happens.
void SaveOnDisplayLost()
{
    if (auto* application = dynamic_cast<CStdApplication*>(GetApplication()))
        application->OnDisplayLost();
}

// The archive name with "." and the code inserted before the extension.
CString LocalizedPakName(const CString& pak, const CString& code)
{
    std::string name = pak.c_str();
    size_t slash = name.find_last_of("/\\");
    size_t dot = name.find_last_of('.');
    // A dot in front of the last slash belongs to a folder, not to an extension. With code "DE",
    // "data/main.pak" becomes "data/main.DE.pak", while "packs.v2/main" has its dot at 5 and its
    // slash at 8, so the code goes to the end: "packs.v2/main.DE".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        dot = name.size();
    std::string result = name.substr(0, dot) + "." + code.c_str() + name.substr(dot);
    return CString(result.c_str());
}

} // namespace

// Null brings back the default. A procedure that returns lets FatalError return too, and then
// Startup and Shutdown carry on after the report; both are written to cope with that.
void CStdApplication::SetTerminateProcedure(TerminateProcedure procedure)
{
    g_terminate = procedure ? procedure : &TerminateAtOnce;
}

int CStdApplication::GetStartedApplications() { return g_startedApplications; }

void CStdApplication::SetLogPathTold(bool told) { g_tellLogPath = told; }

CStdApplication::CStdApplication() = default;

CStdApplication::~CStdApplication() = default;

// False means that the main loop was not entered. Shutdown is not called in that case: CanRun
// comes before anything is started, and a failed Startup has already taken its parts down.
bool CStdApplication::Run()
{
    if (!CanRun())
        return false;
    if (!Startup())
        return false;
    // The result can be ignored here because SafeCall leaves the error text in m_errorText, and
    // Shutdown looks there first.
    SafeCall([this] { RunLoop(); });
    Shutdown();
    return true;
}

// Puts the crash reporter and the log in place before Create, so that a failure in Create can be
// reported. Create signals failure by throwing; its return value is not looked at.
bool CStdApplication::Startup()
{
    ClearHardException();
    SProcessPaths paths;
    // Also fills in the paths. The user data folder found here is what LoadConfig later puts in
    // front of the configuration's file name.
    InitCrashReporter(m_useUserDataFolder, m_maker, m_title, m_logNameSuffix, &paths);
    m_userDataFolder = paths.userDataFolder;
    m_logPath = paths.logPath;

    CLog& log = CLog::Get();
    log.SetFileName(m_logPath.c_str());
    log.SetWriteThrough(false);
    log.SetIndentLevel(0);
    // An empty path means there is no place for a log, so the log is switched off instead of
    // opened.
    if (m_logPath.IsEmpty())
        log.SetDisabled(true);
    else
        log.Open(m_logAppend);
    if (g_tellLogPath)
    {
        if (m_logPath.IsEmpty())
            std::printf("%s: no log is written (no user data folder)\n", m_title.c_str());
        else
            std::printf("%s: the log is in '%s'\n", m_title.c_str(), m_logPath.c_str());
        // Flushed at once because the process may end through _Exit, which need not write out
        // buffered output.
        std::fflush(stdout);
    }
    Platform::SetDisplayLostHandler(&SaveOnDisplayLost);

    AllocationRegister& allocations = AllocationRegister::Get();
    // The mark is set one past the present counter, just before Create: a counter of 41 gives a
    // mark of 42. What was allocated before this point stays below the mark.
    allocations.SetStartMark(allocations.GetSerialCounter() + 1);

    if (SafeCall([this] { Create(); }))
    {
        // The shutdown hook is left out because Init may not have run yet. The parts go before the
        // report, since FatalError normally does not return.
        DestroyParts(false);
        FatalError();
        return false;
    }
    return true;
}

// Runs after the main loop whether it ended normally or by an error. An error is reported before
// Destroy; with the default terminate procedure the process ends there and the lines below are not
// reached.
void CStdApplication::Shutdown()
{
    bool reported = false;
    if (GetHardException().flag || !m_errorText.IsEmpty())
    {
        DestroyParts(false);
        FatalError();
        reported = true;
    }
    // Destroy may follow a DestroyParts from the branch above when the terminate procedure
    // returned. That works because DestroyParts clears each pointer it deletes. The flag keeps a
    // second failure from being reported on top of the first.
    if (SafeCall([this] { Destroy(); }) && !reported)
    {
        DestroyParts(false);
        FatalError();
    }
    if (CCrashReporter::IsInUse())
        CCrashReporter::Shutdown();
    WriteMemoryLeakReport(AllocationRegister::Get());
    // The handler looks up the application, which RunApplication deletes soon after this, so it is
    // withdrawn first.
    Platform::SetDisplayLostHandler(nullptr);
    CLog::Get().Close();
}

// Returns true when the operation threw and false when it went through, so callers read true as
// failure.
bool CStdApplication::SafeCall(const std::function<void()>& operation)
{
    // The particle kit's own exception joins the boundary with its text, as an
    // Engine::CException would. Anything else that is thrown (object creation by class name
    // throws a bare integer) is caught as well, so that no error ends the process unreported.
    CString text;
    try
    {
        operation();
        return false;
    }
    catch (const CException& exception)
    {
        text = exception.GetMessage();
    }
    catch (const VulkParticles::CVulkException& exception)
    {
        text = exception.GetExceptionMessage();
    }
    catch (...)
    {
        text = "unknown exception";
    }
    // An exception with an empty text leaves m_errorText as it was, so an earlier message is not
    // wiped out.
    if (!text.IsEmpty())
    {
        CLog::Get().WriteLine("EXCEPTION FOUND: %s", text.c_str());
        m_errorText = text;
    }
    return true;
}

// A hard exception takes precedence over an error text. With neither there is nothing to report,
// and the function returns without ending the process.
void CStdApplication::FatalError()
{
    if (GetHardException().flag)
    {
        CCrashReporter::ReportException();
    }
    else if (!m_errorText.IsEmpty())
    {
        // The message box is only for runs without the crash reporter, so the user does not get
        // two windows for one error.
        if (CCrashReporter::IsInUse())
            CCrashReporter::ReportException();
        else
            Platform::MessageBox(0, GetFatalErrorText().c_str(), "Application Error",
                                 Platform::MB_OK | Platform::MB_ICONERROR);
    }
    else
    {
        return;
    }
    g_terminate(-1);
}

// Puts the error first, then a data archive that failed to open, which is often the cause of a
// later missing file, and then where to find the log if one is being written.
CString CStdApplication::GetFatalErrorText() const
{
    CString text = m_errorText;
    if (!m_dataArchiveError.IsEmpty())
        text = text + "\n\n" + m_dataArchiveError;
    if (!m_logPath.IsEmpty() && !CLog::Get().IsDisabled())
        text = text + "\n\nThe log is in '" + m_logPath + "'.";
    return text;
}

namespace {

// The values of "Settings.xml" that the application applies, each refused with a log line
// (the default then stands) when it makes no sense.
bool AcceptedPositive(const char* name, int32_t value, int32_t largest)
{
    // -1 is the record's value for a key that was not given, so it is passed over without a log
    // line. A 0 in the file does get one.
    if (value == -1)
        return false;
    if (value > 0 && value <= largest)
        return true;
    CLog::Get().WriteLine("Settings.xml : %s %d is out of range (1 to %d), the default is kept", name, value, largest);
    return false;
}

} // namespace

// Takes over the numbers that pass their checks and leaves the members alone otherwise. The
// minimum is handled first because the maximum is compared with the value then in force: min_fps
// 60 with max_fps 30 keeps 60 and refuses 30.
void CStdApplication::ApplySettings(const CSettingsRecord& record)
{
    // A step of at least one microsecond: the tick divides by it.
    if (AcceptedPositive("min_fps", record.minFps, 1000000))
        m_minFps = record.minFps;
    if (AcceptedPositive("max_fps", record.maxFps, 1000000))
    {
        if (record.maxFps >= m_minFps)
            m_maxFps = record.maxFps;
        else
            CLog::Get().WriteLine("Settings.xml : max_fps %d is below min_fps %d, the default is kept", record.maxFps,
                                  m_minFps);
    }
    const bool width = AcceptedPositive("window_width", record.windowWidth, 32767);
    const bool height = AcceptedPositive("window_height", record.windowHeight, 32767);
    // Width and height count only as a pair; one valid value alone would mix a user's size with a
    // default one.
    if (width && height)
    {
        m_windowWidth = record.windowWidth;
        m_windowHeight = record.windowHeight;
    }
}

// Builds the whole application and throws CException when the graphics or a requested part cannot
// be had. Whatever was built up to then stays in the members, where the caller's DestroyParts
// finds it.
bool CStdApplication::Create()
{
    CLog& log = CLog::Get();
    log.SetWriteThrough(true);
    FillCpuInfo(GetCpuInfo());

    CTimer& timer = CTimer::Instance();
    timer.Start();

    CSettingsRecord record;
    // Comes before the file manager is set up because reading the root calls back into
    // ReadSettingsRoot, which sets m_debugMode and m_activeLocale; the choice between folders and
    // archive below rests on the first.
    ReadSettingsFile("Settings.xml", *this, record);
    // An index of -1 or one past the list gives null, which leaves the choice of driver to
    // InitGraphicsDriver.
    const SGraphicsDriverEntry* driver =
        (record.driver >= 0 && size_t(record.driver) < m_drivers.size()) ? &m_drivers[size_t(record.driver)] : nullptr;

    CFileManager& files = CFileManager::Get();
    if (m_debugMode)
    {
        files.SetFoldersEnabled(true);
        files.UseDataFolder();
    }
    else
    {
        files.SetFoldersEnabled(false);
        CString pak = GetPakFileName();
        // A missing archive does not stop the start-up here. The reason is kept so that
        // GetFatalErrorText can add it if something fails later.
        if (!pak.IsEmpty() && !files.AddPak(pak.c_str()))
            m_dataArchiveError = FormatString("The data archive '%s' could not be opened: %s", pak.c_str(),
                                              files.GetLastPakError().c_str());
    }

    ApplySettings(record);

    // Loads the configuration as well, so it must come before GetVideoModeRequest and
    // ApplyVolumes, which read m_config.
    InitLocale();
    m_availablePhysicalMemory = LogApplicationInfo(m_title);

    Graphics::CVideoMode request;
    request.width = m_windowWidth;
    request.height = m_windowHeight;
    request.reserved = m_videoModeExtra;
    request.vsync = m_vsyncDefault;
    request.fullscreen = 1;
    request.colorBits = 16;
    request.refreshRate = 85;
    // The request is filled in three layers, each overriding the one before: the built-in values
    // above, the player's configuration here, and the Settings.xml values below. A configuration
    // asking for full screen is thus overruled by fullscreen "Off".
    GetVideoModeRequest(request);
    if (record.fullscreen != -1)
        request.fullscreen = record.fullscreen != 0;
    if (record.fullscreenTopmost != -1)
        request.topmost = record.fullscreenTopmost != 0;
    if (record.bpp32 != -1)
        request.colorBits = record.bpp32 ? 24 : 16;
    if (record.vsynch != -1)
        request.vsync = record.vsynch > 0;

    // A clock that stands still or runs backwards (0, negative) or a multiplier without a
    // value (400 digits read as infinity) would leave the game frozen or its clock broken.
    if (!(std::isfinite(record.timerMultiplier) && record.timerMultiplier > 0.0))
        log.WriteLine("Settings.xml : timer_multiplier %g is refused (it must be a number above 0), %g is kept",
                      record.timerMultiplier, timer.GetMultiplier());
    else if (record.timerMultiplier != timer.GetMultiplier())
        timer.SetMultiplier(record.timerMultiplier);

    // Only an explicit "Off", stored as 0, skips this call; the unset value -1 counts as on.
    if (record.sceneCodeGen != 0)
        SetSceneCodeGeneration(true);

    uint32_t graphicsParts = InitGraphicsDriver(driver, request, kGraphicsParts, m_minimumVideoMemory);
    // Each requested graphics part is needed, so a partial success is treated like a failure.
    if (!m_graphics || graphicsParts != kGraphicsParts)
        throw CException("Unable to Init Graphics Window");
    // A copy started later brings this window to the front.
    if (m_singleInstance)
        m_singleInstance->PublishWindow(m_windowRecord.window);
    // Runs only when neither the defaults nor Settings.xml gave a cap, and needs the graphics
    // object for the refresh rates.
    if (m_maxFps <= 0)
        ChooseDefaultFrameCap();
    // InitSubsystems takes the window for the input and sound devices from here, so it must be set
    // before that call.
    m_inputDevices->window = m_windowRecord.window;
    m_inputDevices->GetMouse()->window = m_windowRecord.window;

    uint32_t flags = (m_systemCursor ? kPartsWithSystemCursor : kPartsWithoutSystemCursor) & kStartableParts;
    // The result holds only bits that were asked for, so it is smaller than the request exactly
    // when a bit is missing: 7 asked and 5 started gives 5 < 7.
    if (InitSubsystems(flags) < flags)
        throw CException("Unable to Init Application");

    bool wasVisible = m_cursorVisible == 1;
    m_cursorVisible = 1;
    m_showSystemCursor = m_systemCursor;
    if (!wasVisible)
        m_graphics->UpdateCursor();

    CMouseState* mouse = m_inputDevices->GetMouse();
    const Graphics::CVideoMode& mode = m_graphics->GetCurrentMode();
    // InitSubsystems took the size when it made the mouse, but OnCreate has run since then and the
    // video mode may have changed.
    if (mouse->width != mode.width || mouse->height != mode.height)
    {
        mouse->width = mode.width;
        mouse->height = mode.height;
    }
    // The software driver redraws only what changed, from the draw queue's vertex buffer.
    if (m_graphics->IsSoftware())
        if (Graphics::CDrawQueueStorage* storage = Graphics::CDrawQueueStorage::Find(m_graphics))
            m_graphics->CreateDirtyTracker(storage->GetVertexBuffer());

    // Needs the sound system started and the configuration loaded, and runs before Init so that
    // sounds the game starts there already have the player's volumes.
    ApplyVolumes();
    Init();
    AfterInit();

    // Read after Init and AfterInit, so that the time spent loading lies before the mark and not
    // in the first frame.
    m_lastFrameTime = timer.GetTime();
    m_carriedRemainder = 0;
    m_forceFrame = true;
    m_redraw = false;
    m_running = true;
    return true;
}

// Starts the parts named in the flags and returns the bits of those that started. It does not
// throw for a missing part but leaves that to the caller; only a refusal by OnCreate throws.
uint32_t CStdApplication::InitSubsystems(uint32_t flags)
{
    CLog& log = CLog::Get();
    log.BeginSection("Initializing Standard Application");
    uint32_t result = 0;
    Platform::WindowHandle window = m_inputDevices->window;

    if (flags & PART_KEYBOARD)
    {
        log.BeginSection("Initializing Keyboard");
        CKeyboardState* keyboard = m_inputDevices->GetKeyboard();
        IKeyboardDevice* device = nullptr;
        // DirectInput is tried first unless the message keyboard was asked for. If its Create
        // fails, the message keyboard takes its place, so a keyboard request still ends with a
        // device.
        if (!(flags & PART_MESSAGE_KEYBOARD))
        {
            device = new CDirectInputKeyboard;
            CDirectInputKeyboardParams params((flags & PART_KEYBOARD_EXCLUSIVE) != 0, window);
            if (!device->Create(&params))
            {
                delete device;
                device = nullptr;
            }
        }
        if (!device)
        {
            device = new CMessageKeyboard;
            CMessageKeyboardParams params;
            device->Create(&params);
        }
        keyboard->device = device;
        // Reports the variant that was requested, not the one in use: after a fallback
        // PART_MESSAGE_KEYBOARD is not added, which keeps the result within the requested flags.
        result |= PART_KEYBOARD | (flags & (PART_KEYBOARD_EXCLUSIVE | PART_MESSAGE_KEYBOARD));
        log.EndSection();
    }

    if (flags & PART_MOUSE)
    {
        log.BeginSection("Initializing Mouse");
        CMouseState* mouse = m_inputDevices->GetMouse();
        IMouseDevice* device = nullptr;
        // Same order as for the keyboard: DirectInput first, then the message device when it is
        // not wanted or fails.
        if (!(flags & PART_MESSAGE_MOUSE))
        {
            device = new CDirectInputMouse(mouse);
            CDirectInputMouseParams params((flags & PART_MOUSE_EXCLUSIVE) != 0, window);
            if (!device->Create(&params))
            {
                delete device;
                device = nullptr;
            }
        }
        if (!device)
        {
            device = new CMessageMouse(mouse);
            CMessageMouseParams params;
            device->Create(&params);
        }
        mouse->device = device;
        if (m_graphics)
        {
            mouse->width = m_graphics->GetCurrentMode().width;
            mouse->height = m_graphics->GetCurrentMode().height;
        }
        // The pointer is confined unless the system cursor variant was requested.
        mouse->confine = !(flags & PART_SYSTEM_CURSOR_MOUSE);
        result |= PART_MOUSE | (flags & (PART_MOUSE_EXCLUSIVE | PART_MESSAGE_MOUSE | PART_SYSTEM_CURSOR_MOUSE));
        log.EndSection();
    }

    if (flags & PART_TOUCH_SCREEN)
    {
        log.BeginSection("Initializing Touch Screen");
        auto* device = new CTouchScreen;
        CTouchScreenParams params;
        device->Start(&params);
        m_inputDevices->GetTouchScreen()->device = device;
        result |= PART_TOUCH_SCREEN;
        log.EndSection();
    }

    if (flags & PART_ACCELEROMETER)
    {
        log.BeginSection("Initializing Accelerometer");
        auto* device = new CAccelerometer;
        CInputDeviceParams params;
        device->Start(&params);
        m_inputDevices->GetAccelerometer()->device = device;
        result |= PART_ACCELEROMETER;
        log.EndSection();
    }

    if (flags & PART_SOUND)
    {
        log.BeginSection("Initializing Sound");
        // A silent device counts as success in InitSound, so this bit is missing only when even
        // that device or the sample registry could not be made.
        if (InitSound(window))
            result |= PART_SOUND;
        log.EndSection();
    }

    if (flags & PART_INTERNET)
    {
        log.BeginSection("Initializing Internet");
        if (CDirectXDrivers::StartWinSock())
        {
            // Remembered so that DestroyParts calls WSACleanup just for a start that succeeded.
            m_internetStarted = true;
            result |= PART_INTERNET;
        }
        log.EndSection();
    }

    if (flags & PART_CONTROLS)
    {
        log.BeginSection("Initializing Controls");
        m_controlsManager = std::make_unique<Controls::CControlsManager>();
        // The manager is kept even when Init fails; the missing bit tells the caller, and
        // DestroyParts releases it.
        if (m_controlsManager->Init(m_graphics, m_inputDevices))
            result |= PART_CONTROLS;
        m_controlsManager->SetClipboard(&m_controlsClipboard);
        log.EndSection();
    }

    if (flags & PART_CONTROLS_BUILDER)
    {
        log.BeginSection("Initializing Controls Builder");
        // The builder holds a bare pointer to the manager, so it has to be destroyed before the
        // manager, as DestroyParts does.
        m_controlsBuilder = std::make_unique<Controls::CControlsBuilder>(m_controlsManager.get());
        result |= PART_CONTROLS_BUILDER;
        log.EndSection();
    }

    // This bit is passed through from request to result; nothing is started for it here.
    result |= flags & PART_COPIED_400;
    log.EndSection();

    if (!OnCreate())
        throw CException("Engine::CApplication::OnCreate() : FAILED");
    ++g_startedApplications;
    m_startedParts = result;
    return result;
}

// Tries DirectSound and falls back to the null driver, so a machine without usable sound still
// runs. On success m_soundDevice owns the device and the sound system merely refers to it; on
// failure both are left null.
bool CStdApplication::InitSound(Platform::WindowHandle window)
{
    Sound::CSoundSystem& system = Sound::GetSoundSystem();
    Sound::CSoundDevice* device = new Sound::CSoundDriver_DSound(&system);
    Sound::CDirectSoundParams params(window);
    if (!device->Init(&params, kSoundOutputRate))
    {
        delete device;
        device = new Sound::CSoundDriver_Null(&system);
        Sound::CSoundDeviceParams silentParams;
        if (!device->Init(&silentParams, kSoundOutputRate))
        {
            delete device;
            return false;
        }
    }
    m_soundDevice = device;
    system.SetDevice(device);
    system.CreateRegistry();
    if (system.GetRegistry())
        return true;
    // The system and the member let go of the device before it is deleted, so neither is left
    // pointing at freed memory.
    system.SetDevice(nullptr);
    m_soundDevice = nullptr;
    device->Stop();
    delete device;
    return false;
}

// The regular way down. The parts go first, with the shutdown hook, and the configuration is saved
// and released afterwards, so changes the hook makes to it are still written.
void CStdApplication::Destroy()
{
    m_running = false;
    DestroyParts(true);
    ReleaseConfig();
    CTimer::Instance().Stop();
}

// Takes down whatever exists, in an order where users go before what they use. It also has to work
// after a half-finished Create and when called twice, hence the null checks and the clearing of
// each pointer.
void CStdApplication::DestroyParts(bool callShutdownHook)
{
    CLog& log = CLog::Get();
    log.BeginSection("Destroying Standard Application");
    if (callShutdownHook)
        BeforeDestroy();
    if (m_singleInstance)
        m_singleInstance->Close();

    m_controlsBuilder.reset();
    if (m_controlsManager)
    {
        // The desktop is destroyed while its manager still exists. The local reference ends with
        // this statement, before the manager is reset.
        if (ref_ptr<Controls::CBaseControl> desktop = m_controlsManager->GetDesktop(); desktop && desktop->GetRefCount() > 0)
            desktop->Destroy();
        m_controlsManager.reset();
    }

    if (m_internetStarted)
    {
        Platform::WSACleanup();
        m_internetStarted = false;
    }

    // The particle files' textures, the particles vertex buffer, the library and the adapter go
    // while the graphics object still lives.
    if (m_graphics)
    {
        // The place file manager refers to the particle file manager, so that reference is cleared
        // before the object is deleted below.
        if (auto places = Graphics::PlaceFile::GetPlaceFileManager(*m_graphics))
            places->SetVulkFileManager(nullptr);
    }
    m_vulkFileManager.reset();
    if (m_graphics)
    {
        Graphics::TearDownDrawQueue(m_graphics);
        Graphics::TearDownLineBatcher(m_graphics);
    }

    // The samples go with the registry while their device still lives.
    Sound::CSoundSystem& sound = Sound::GetSoundSystem();
    sound.DestroyRegistry();
    if (m_soundDevice)
    {
        m_soundDevice->Stop();
        // Detached only if the system still refers to this device, so a device set by someone else
        // is left in place.
        if (sound.GetDevice() == m_soundDevice)
            sound.SetDevice(nullptr);
        delete m_soundDevice;
        m_soundDevice = nullptr;
    }

    CMouseState* mouse = m_inputDevices->GetMouse();
    if (mouse->device)
    {
        mouse->device->Destroy();
        delete mouse->device;
        mouse->device = nullptr;
    }
    CKeyboardState* keyboard = m_inputDevices->GetKeyboard();
    if (keyboard->device)
    {
        keyboard->device->Destroy();
        delete keyboard->device;
        keyboard->device = nullptr;
    }
    SAccelerometerState* accelerometer = m_inputDevices->GetAccelerometer();
    // Deleting null does nothing, so these two need no check for a part that was not started.
    delete accelerometer->device;
    accelerometer->device = nullptr;
    STouchScreenState* touch = m_inputDevices->GetTouchScreen();
    delete touch->device;
    touch->device = nullptr;

    // Graphics goes after the parts above, because the controls were given this object and the
    // input and sound devices were given its window.
    if (m_graphics)
    {
        m_graphics->Destroy();
        m_graphics->Done();
        delete m_graphics;
        m_graphics = nullptr;
    }

    // Show the cursor again, whatever the game did to the display counter.
    while (Platform::ShowCursor(true) < 0)
    {
    }
    log.EndSection();
    // The check keeps the count from going below zero when Create failed before counting, or when
    // this runs a second time.
    if (g_startedApplications > 0)
        --g_startedApplications;
}

// Creates the configuration and fills it from the user data folder; a second call does nothing.
// When loading fails, the run goes on with fresh defaults, and whether they may be saved later
// depends on the kind of failure.
void CStdApplication::LoadConfig()
{
    if (m_config)
        return;
    // Used twice: for the first attempt, and again after a failed load, when the partly filled
    // objects have been thrown away. Profiles are made only for a standard configuration that uses
    // them.
    auto make = [this]
    {
        m_config = CreateConfig();
        auto* standard = dynamic_cast<CStdGameConfigFile*>(m_config);
        if (standard && standard->UsesProfiles())
        {
            m_profiles = new CStdGamePlayerProfiles(this);
            standard->SetProfiles(m_profiles);
        }
    };
    make();
    CString fileName = GetConfigFileName();
    // The two are joined without a separator, so one of them has to bring it. An empty file name
    // gives an empty path, which means a configuration kept in memory only.
    m_configPath = fileName.IsEmpty() ? CString() : m_userDataFolder + fileName;
    if (m_configPath.IsEmpty() || !m_config)
        return;
    // What saves cut off in an earlier run left beside the file goes first (this copy holds the
    // single-instance lock: no other copy is saving now).
    m_interruptedSavesKept = CConfigFile::CleanUpInterruptedSaves(m_configPath.c_str());
    if (m_config->Load(m_configPath.c_str()))
        return;
    // The result, the problem text and the kept-aside name are copied out now because the object
    // holding them is deleted next.
    const bool unreadable = m_config->GetLoadResult() == CConfigFile::ELoadResult::Unreadable;
    const CString problem = m_config->GetLoadProblem();
    m_configKeptAside = m_config->GetKeptAsideName();
    delete m_config;
    m_config = nullptr;
    delete m_profiles;
    m_profiles = nullptr;
    make();
    // For any other failure the defaults are accepted silently and may be saved. Only an
    // unreadable file goes on to block saving.
    if (!unreadable)
        return;
    // The file may hold every profile: the defaults must never be written over it.
    m_configNotSaved = FormatString("the configuration file '%s' is there but cannot be read (%s)",
                                    m_configPath.c_str(), problem.c_str());
    CLog::Get().WriteLine("CStdApplication::LoadConfig() : The options and profiles are not loaded: %s. It is left as "
                          "it is, and this run saves nothing over it",
                          m_configNotSaved.c_str());
    Platform::MessageBox(
        0,
        FormatString("The options and player profiles cannot be loaded: %s.\n\nThe file is left as it is. This run "
                     "starts with the default options and no profiles, and saves nothing over it. Make the file "
                     "readable for your user again (a run through sudo may have taken it) and start again to have "
                     "your profiles back.",
                     m_configNotSaved.c_str())
            .c_str(),
        (m_title + ": options and profiles not loaded").c_str(), Platform::MB_OK | Platform::MB_ICONWARNING);
}

// Returns true only when the file was written. With tellUser false a failure goes to the log
// alone, which OnDisplayLost needs because it cannot show a message box.
bool CStdApplication::SaveConfig(bool tellUser)
{
    if (!m_config || m_configPath.IsEmpty())
        return false;
    if (!m_configNotSaved.IsEmpty())
    {
        CLog::Get().WriteLine("CStdApplication::SaveConfig() : Not saved: %s", m_configNotSaved.c_str());
        return false;
    }
    if (m_config->Save(m_configPath.c_str()))
        return true;
    const CString problem = m_config->GetSaveProblem();
    CLog::Get().WriteLine("CStdApplication::SaveConfig() : The options and profiles could not be saved to '%s' (%s)",
                          m_configPath.c_str(), problem.c_str());
    if (tellUser)
        Platform::MessageBox(0,
                             FormatString("The options and player profiles could not be saved to '%s' (%s).\n\nThe "
                                          "file there, if any, is left as it was.",
                                          m_configPath.c_str(), problem.c_str())
                                 .c_str(),
                             (m_title + ": options and profiles not saved").c_str(),
                             Platform::MB_OK | Platform::MB_ICONWARNING);
    return false;
}

void CStdApplication::ReleaseConfig()
{
    // Saved first, while the profiles are still attached to the configuration.
    if (m_saveConfigOnExit)
        SaveConfig();
    // The configuration refers to the profiles without owning them, so it is detached before they
    // are deleted.
    if (auto* standard = dynamic_cast<CStdGameConfigFile*>(m_config))
        standard->SetProfiles(nullptr);
    delete m_profiles;
    m_profiles = nullptr;
    delete m_config;
    m_config = nullptr;
}

// Does only what needs no display: saves the configuration and closes the log. The parts are not
// taken down.
void CStdApplication::OnDisplayLost()
{
    CLog& log = CLog::Get();
    log.WriteLine("The connection to the display was lost: the program ends without the rest of its shutdown");
    // The configuration is the player's data and needs no display; it is written as at exit
    // (the main thread is inside a display call, not halfway through changing it).
    if (m_saveConfigOnExit && SaveConfig(false))
        log.WriteLine("The options and profiles are saved");
    log.Close();
}

// Picks a cap when none was set. In full screen the mode's own refresh rate is used if known,
// otherwise the desktop's, and kDefaultFrameCap if that is not known either. The cap is never
// below m_minFps: a 60 Hz display with an update rate of 100 gives 100.
void CStdApplication::ChooseDefaultFrameCap()
{
    const Graphics::CVideoMode& mode = m_graphics->GetCurrentMode();
    int32_t refresh = mode.fullscreen && mode.refreshRate > 0 ? mode.refreshRate : m_graphics->GetDesktopMode().refreshRate;
    int32_t cap = refresh > 0 ? refresh : kDefaultFrameCap;
    const char* why = refresh > 0 ? "the display's refresh rate" : "the display tells no refresh rate";
    if (cap < m_minFps)
    {
        cap = m_minFps;
        why = "the update rate, above the display's refresh rate";
    }
    m_maxFps = cap;
    CLog::Get().WriteLine("Frame cap : %d frames per second (%s)", cap, why);
}

void CStdApplication::InitLocale()
{
    // Placed before the early return, so an application without a locale file gets its
    // configuration too.
    LoadConfig();
    CString fileName = GetLocaleFileName();
    if (fileName.IsEmpty())
        return;
    m_localeManager->Load(fileName.c_str());
    // A locale file without locales ends the start-up here: not even "EN" can be made active
    // ("CLocaleManager::SetActiveLocale(...) : FAILED : Can't find 'EN' locale").
    CString code = m_localeManager->ChooseActiveLocale(m_activeLocale);
    m_activeLocale = code;

    if (!code.IsEmpty())
    {
        if (!m_debugMode)
        {
            CString pak = GetPakFileName();
            // The active locale's archive overrides files of the same name: searched first.
            if (!pak.IsEmpty())
                CFileManager::Get().AddPak(LocalizedPakName(pak, code).c_str(), 0);
        }
        else
        {
            // The debug counterpart of the localized archive: code "DE" gives the folder
            // "data.DE".
            CString folder = CString("data.") + code;
            CFileManager::Get().AddFolder(folder.c_str());
        }
    }

    // A copy of its own: the locale's texts live in the locale's arena, which goes away
    // with the locale manager.
    if (m_localeManager->HasString("WINDOW_TITLE"))
        m_windowCaption = CString(m_localeManager->FindString("WINDOW_TITLE").c_str());
}

// The configuration's two volumes become the sound system's group volumes (0 effects,
// 1 music); a group whose volume changes has its voices' volumes applied anew.
void CStdApplication::ApplyVolumes()
{
    auto* standard = dynamic_cast<CStdGameConfigFile*>(m_config);
    if (!standard)
        return;
    Sound::CSoundSystem& sound = Sound::GetSoundSystem();
    const float volumes[Sound::CSoundSystem::kGroupCount] = {standard->GetVolume1(), standard->GetVolume2()};
    for (int32_t group = 0; group < Sound::CSoundSystem::kGroupCount; ++group)
    {
        // Unchanged groups are skipped, which spares their playing voices a refresh.
        if (volumes[group] == sound.GetGroupVolume(group))
            continue;
        sound.SetGroupVolume(group, volumes[group]);
        if (Sound::CSoundManager* registry = sound.GetRegistry())
            registry->RefreshSampleVoices(group);
    }
}

void CStdApplication::GetVideoModeRequest(Graphics::CVideoMode& request)
{
    auto* standard = dynamic_cast<CStdGameConfigFile*>(m_config);
    // Without a standard configuration the request keeps the values Create put in.
    if (!standard)
        return;
    request.fullscreen = standard->GetFullscreen();
    request.colorBits = standard->Get32Bit() ? 24 : 16;
}

void CStdApplication::ReadSettingsRoot(CSettingsRecord& /*record*/, const CXMLNode& root)
{
    ReadStdSettingsRoot(root, m_debugMode, m_activeLocale);
}

// Changes the video mode only if the full-screen state differs or the present mode has 16 colour
// bits or fewer, and sets the cursor's visibility in any case. The mode is edited in a copy, since
// current refers to the graphics object's own record.
void CStdApplication::SetFullscreen(bool fullscreen, bool hideCursor)
{
    if (m_graphics)
    {
        const Graphics::CVideoMode& current = m_graphics->GetCurrentMode();
        if (current.colorBits <= 16 || (current.fullscreen != 0) != fullscreen)
        {
            Graphics::CVideoMode mode = current;
            mode.width = 1024;
            mode.height = 768;
            mode.fullscreen = fullscreen;
            if (fullscreen)
                mode.colorBits = 24;
            m_graphics->ChangeVideoMode(mode);
        }
    }
    int32_t visible = hideCursor ? 0 : 1;
    bool changed = visible != m_cursorVisible;
    // Stored even without a graphics object; UpdateCursor is called only for a real change, and
    // after the member has its new value.
    m_cursorVisible = visible;
    if (changed && m_graphics)
        m_graphics->UpdateCursor();
}

void CStdGameApplication::ApplyVolumes() { CStdApplication::ApplyVolumes(); }

void CStdGameApplication::WriteStartupPath() { Engine::WriteStartupPath(m_maker, m_title); }

// Takes ownership of the application and deletes it on each path, so the caller must not use the
// pointer afterwards. Null gives exit code 0. If another copy is already running, Run is skipped
// but the exit code is still returned.
int RunApplication(CApplication* application, const char* commandLine)
{
    if (!application)
        return 0;
    application->WriteStartupPath();
    application->m_commandLine = commandLine ? commandLine : "";
    if (!application->IsAlreadyRunning())
    {
        if (auto* standard = dynamic_cast<CStdApplication*>(application))
            standard->Run();
    }
    // Read before the delete, because the code is kept in the application.
    const int exitCode = application->GetExitCode();
    delete application;
    return exitCode;
}

} // namespace Engine

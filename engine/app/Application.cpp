/*
 * Carries window, input and pause events into an application's state and devices, and holds the
 * process-wide driver factory table and application pointer. Constructing a CApplication publishes
 * it through GetApplication and ties it to its window record. Key and character events are queued
 * on the keyboard state, and keys also reach its device; mouse, touch and acceleration events go
 * straight to a device and are dropped when none is attached. Activation and pausing record only
 * changes, as "just" flags, and a pause also drives the sound device and shifts the timer.
 * IsAlreadyRunning decides whether this copy may start.
 */
#include "engine/app/Application.h"

#include "engine/app/ProcessEnvironment.h"
#include "engine/app/Timer.h"
#include "engine/core/io/Locale.h"
#include "engine/graphics/Graphics.h"
#include "engine/placefile/PlaceGeneratedClass.h"
#include "engine/sound/SoundDevice.h"
#include "platform/win32/MessageBox.h"

namespace Engine {

namespace {

// Indexed directly by driver id, so an id must be 0 to 7; entries never set stay null.
GraphicsDriverFactory g_driverFactories[8] = {};
CApplication* g_application = nullptr;

bool IsEngineKey(int32_t key) { return key >= 0 && key < 256; }

} // namespace

void SetGraphicsDriverFactory(int32_t id, GraphicsDriverFactory factory)
{
    // An id outside the table is ignored without an error, and the getter answers null for it.
    if (id >= 0 && id < 8)
        g_driverFactories[id] = factory;
}

GraphicsDriverFactory GetGraphicsDriverFactory(int32_t id)
{
    return (id >= 0 && id < 8) ? g_driverFactories[id] : nullptr;
}

// The flag lives with the place files, which read it as they load.
bool GetSceneCodeGeneration() { return Graphics::PlaceFile::GetSceneCodeGeneration(); }
void SetSceneCodeGeneration(bool on) { Graphics::PlaceFile::SetSceneCodeGeneration(on); }

CApplication* GetApplication() { return g_application; }

CApplication::CApplication()
{
    // Published before the parts are made, so GetApplication already answers while their
    // constructors run.
    g_application = this;
    m_windowRecord.application = this;
    m_inputDevices = new CInputDevices(this);
    m_localeManager = new CLocaleManager;
    FillDriverList();
}

CApplication::~CApplication()
{
    delete m_singleInstance;
    m_singleInstance = nullptr;
    delete m_localeManager;
    m_localeManager = nullptr;
    delete m_config;
    m_config = nullptr;
    delete m_profiles;
    m_profiles = nullptr;
    delete m_inputDevices;
    m_inputDevices = nullptr;
    // Cleared last, and only if it still names this object: an application made later stays
    // published.
    if (g_application == this)
        g_application = nullptr;
}

void CApplication::Activate(bool active)
{
    bool wasActive = m_windowActive != 0;
    // The flags mark a change, not a state: a second Activate(true) in a row clears
    // m_justActivated again.
    m_justActivated = !wasActive && active;
    m_justDeactivated = wasActive && !active;
    m_windowActive = active;
    if (active)
        m_inputDevices->GetMouse()->Update();
}

void CApplication::Pause(bool pause)
{
    bool was = m_pauseCounter > 0;
    // Pauses nest, and the counter starts at 1, so the first Pause(false) starts the run. From 0,
    // two Pause(true) calls give 2, and only the second Pause(false) resumes.
    m_pauseCounter += pause ? 1 : -1;
    bool now = m_pauseCounter > 0;
    m_justPaused = !was && now;
    m_justResumed = was && !now;
    // Inner levels of a nested pause end here, so they neither touch the sound nor overwrite the
    // stamp of the outermost pause.
    if (was == now)
        return;
    if (m_justResumed && m_soundDevice)
        m_soundDevice->Resume();
    // Only a fullscreen pause silences the sound here; in a window it plays on and m_justPaused
    // stays set.
    if (m_graphics && m_graphics->GetCurrentMode().fullscreen)
    {
        if (m_soundDevice && m_justPaused)
            m_soundDevice->Pause();
        m_justPaused = 0;
    }
    CTimer& timer = CTimer::Instance();
    if (pause)
    {
        m_pauseStamp = timer.GetTime();
        return;
    }
    // The first resume leaves the initial count of 1 without any stamp taken, so there is nothing
    // to shift.
    if (m_pauseStamp != 0)
    {
        // The timer is shifted by the length of the pause: a stamp of 5000 and a resume at 8000
        // give 3000.
        timer.Shift(timer.GetTime() - m_pauseStamp);
        m_pauseStamp = 0;
    }
}

// Keys outside the engine's 256 codes (a virtual key the table does not know) are not
// handed on: the devices index their key state with them.
void CApplication::OnKeyDown(int32_t key)
{
    if (!IsEngineKey(key))
        return;
    CKeyboardState* keyboard = m_inputDevices->GetKeyboard();
    keyboard->AddEvent(SKeyEvent::KeyDown, key, 0);
    // The event is queued even when no device is attached; only this direct call needs one.
    if (keyboard->device)
        keyboard->device->OnKeyDown(key);
}

void CApplication::OnKeyUp(int32_t key)
{
    if (!IsEngineKey(key))
        return;
    CKeyboardState* keyboard = m_inputDevices->GetKeyboard();
    keyboard->AddEvent(SKeyEvent::KeyUp, key, 0);
    if (keyboard->device)
        keyboard->device->OnKeyUp(key);
}

void CApplication::OnChar(char16_t character)
{
    // Characters carry key code 0 and skip the key range check, since they index no key state.
    m_inputDevices->GetKeyboard()->AddEvent(SKeyEvent::Char, 0, character);
}

void CApplication::OnMouseWheel(int32_t delta)
{
    if (IMouseDevice* device = m_inputDevices->GetMouse()->device)
        device->OnWheel(delta);
}

void CApplication::OnMouseDown(int32_t button)
{
    if (IMouseDevice* device = m_inputDevices->GetMouse()->device)
        device->OnButtonDown(button);
}

void CApplication::OnMouseUp(int32_t button)
{
    if (IMouseDevice* device = m_inputDevices->GetMouse()->device)
        device->OnButtonUp(button);
}

void CApplication::OnMouseMove(int32_t x, int32_t y)
{
    if (IMouseDevice* device = m_inputDevices->GetMouse()->device)
        device->OnMove(x, y);
}

void CApplication::OnTouch(const std::vector<STouch>& touches)
{
    if (CTouchScreen* device = m_inputDevices->GetTouchScreen()->device)
        device->Write(touches);
}

void CApplication::OnAcceleration(float x, float y, float z, int32_t a, int32_t b)
{
    if (CAccelerometer* device = m_inputDevices->GetAccelerometer()->device)
        device->Write(x, y, z, a, b);
}

// The pointer left the window: a control that holds the mouse capture lets it go.
void CApplication::OnMouseLeave()
{
    if (m_controlsManager && m_controlsManager->GetCaptureControl())
        m_controlsManager->SetCaptureControl(nullptr);
}

CWideString CApplication::CWindowClipboard::GetText()
{
    // The window is looked up at each call, because this object is made with the application,
    // before a window is opened.
    return Clipboard::GetText(m_application->GetWindowRecord().window);
}

void CApplication::CWindowClipboard::SetText(const CWideString& text)
{
    Clipboard::SetText(m_application->GetWindowRecord().window, text);
}

bool CApplication::IsAlreadyRunning()
{
    // Made on the first call and kept until the destructor, so later calls ask the same object.
    if (!m_singleInstance)
        m_singleInstance = new CSingleInstance;
    if (!m_singleInstance->IsAlreadyRunning(m_maker, m_title))
        return false;
    // A true answer covers two cases: the lock could not be taken, or another copy holds it. Only
    // the first changes the exit code.
    if (m_singleInstance->GetState() == CSingleInstance::EState::LockFailed)
    {
        // Without the lock nothing would keep a second copy from writing over this one's log,
        // options and profiles: better not to start at all, and say why.
        m_exitCode = -1;
        Platform::MessageBox(0,
                             FormatString("%s cannot start: %s.\n\nOnly one copy runs at a time, so that two copies "
                                          "never write over each other's log, options and profiles; without the lock "
                                          "that keeps a second copy out, this one does not start.",
                                          m_title.c_str(), m_singleInstance->GetError().c_str())
                                 .c_str(),
                             "Application Error", Platform::MB_OK | Platform::MB_ICONERROR);
        return true;
    }
    // The copy that runs comes to the front before the box is shown, so the box is on top.
    const bool raised = m_singleInstance->ActivateHolder();
    Platform::MessageBox(0,
                         FormatString("%s is already running%s.\n\nOnly one copy runs at a time.", m_title.c_str(),
                                      raised ? ": its window has been brought to the front"
                                             : ": switch to its window, or close it before starting another")
                             .c_str(),
                         (m_title + ": already running").c_str(), Platform::MB_OK | Platform::MB_ICONINFORMATION);
    return true;
}

CConfigFile* CApplication::CreateConfig()
{
    // The caller takes ownership; the destructor deletes whatever m_config holds.
    return new CStdGameConfigFile(int32_t(0xFDFDFDFD), 0x10000);
}

CStdGamePlayerProfile* CApplication::CreatePlayerProfile() { return new CStdGamePlayerProfile; }

void CApplication::PauseSoundDriver()
{
    // Leaves the pause counter alone, so a later resume through Pause still depends on its own
    // count.
    if (m_soundDevice)
        m_soundDevice->Pause();
}

int32_t CApplication::TranslateKey(uint32_t virtualKey) const
{
    return CInputDevices::GetDirectInputKeyCode(int(virtualKey));
}

} // namespace Engine

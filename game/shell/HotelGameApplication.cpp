/*
 * Connects the engine's frame to the part manager, which holds the screens. Init builds the part
 * manager; after that BeginFrame, Update and Render hand each frame and step to it, and OnShutdown
 * logs the statistics before dropping it. A screen change is bracketed by BeginLoading, which
 * stores the loading flags and the start time, and EndLoading, which takes the elapsed time off
 * the clock and uploads the queued resources. Paint draws the loading screen or, when renderBehind
 * is set, calls Render with m_painting raised so that those frames stay out of the frame rate
 * figures.
 */
#include "game/shell/HotelGameApplication.h"

#include <algorithm>
#include <cmath>

#include "engine/app/SystemInfoLog.h"
#include "engine/app/Timer.h"
#include "engine/core/base/Color.h"
#include "engine/core/base/Gcd.h"
#include "engine/core/io/Locale.h"
#include "engine/core/io/Log.h"
#include "engine/graphics/Graphics.h"
#include "engine/placefile/PlaceFileDraw.h"
#include "engine/placefile/PlaceObjectGeometry.h"
#include "engine/render2d/DrawQueue.h"
#include "engine/render2d/sprites/SprFileManager.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/SoundSystem.h"
#include "game/shell/HotelConfig.h"

using namespace HotelShell;
using Engine::CString;
using Engine::ref_ptr;

namespace {

// Borrowed pointers for the free functions below; they own nothing. CreateApplication sets them
// and the destructor clears them.
CHotelGameApplication* g_application = nullptr;
Engine::CLocaleManager* g_locale = nullptr;

// The acceptable aspect ratios of the video modes: 5:4 up to 16100:9000 (161:90).
constexpr int32_t kMinAspect[2] = {5, 4};
// ReduceRatio divides by the common divisor: 16100:9000 share 100 and become 161:90, about 1.789,
// while 5:4 (1.25) is already reduced.
constexpr int32_t kMaxAspect[2] = {16100, 9000};

// Whole seconds of the engine clock.
int32_t TimerSeconds() { return int32_t(std::floor(double(Engine::CTimer::Instance().GetTime()) * 0.000001)); }

} // namespace

CHotelGameApplication* GetHotelApplication() { return g_application; }

Engine::CLocaleManager* GetHotelLocale() { return g_locale; }

void GetHotelScreenSize(const CHotelGameApplication* application, int32_t& width, int32_t& height)
{
    width = height = 0;
    if (const Engine::Graphics::CGraphics* device = application ? application->GetGraphics() : nullptr) {
        width = device->GetCurrentMode().width;
        height = device->GetCurrentMode().height;
    }
}

CHotelGameApplication::CHotelGameApplication() = default;

CHotelGameApplication::~CHotelGameApplication()
{
    // The globals are cleared only when they still point at this object, so destroying an older
    // application leaves a newer one registered.
    if (g_application == this) {
        g_application = nullptr;
        g_locale = nullptr;
    }
}

CHotelGameApplication* CHotelGameApplication::CreateApplication()
{
    auto* application = new CHotelGameApplication;
    application->m_title = kTitle;
    application->m_maker = kMaker;
    // The user data folder of every system version, with the log and the configuration.
    application->m_useUserDataFolder = true;
    application->m_pillarboxAllowed = false;
    // The start size and both limits lie inside the aspect range set below: 1024x768 is 1.33,
    // 1024x600 is about 1.71 and 1680x1050 is 1.6. A changed size should be checked against that
    // range as well.
    application->m_windowWidth = 1024;
    application->m_windowHeight = 768;
    application->m_minWindowWidth = 1024;
    application->m_minWindowHeight = 600;
    application->m_maxWindowWidth = 1680;
    application->m_maxWindowHeight = 1050;
    // Ten fixed steps a second.
    application->m_minFps = 10;
    // The engine parts with the system cursor's mouse option (0xFB1B).
    application->m_systemCursor = true;
    application->m_debugMode = false;
    const auto minAspect = Engine::Gcd::ReduceRatio(kMinAspect[0], kMinAspect[1]);
    const auto maxAspect = Engine::Gcd::ReduceRatio(kMaxAspect[0], kMaxAspect[1]);
    application->m_minAspect = Engine::SRatio{minAspect.first, minAspect.second};
    application->m_maxAspect = Engine::SRatio{maxAspect.first, maxAspect.second};
    g_application = application;
    // The pointer is copied once, so GetHotelLocale keeps returning this manager even if the
    // member is replaced later.
    g_locale = application->m_localeManager;
    return application;
}

// ---- Hooks of the frame ----

void CHotelGameApplication::Activate(bool active)
{
    // The window can be activated while there is no part manager, no game screen or no level,
    // hence the three tests in this order. The reset does not look at the argument, so it runs
    // both when the window gains and when it loses activation.
    if (m_partManager && m_partManager->GetGamePart().IsAlive() && m_partManager->GetGamePart()->HasLevel())
        m_partManager->GetGamePart()->ResetEdgeScroll();
    Engine::CStdGameApplication::Activate(active);
}

CString CHotelGameApplication::GetConfigFileName() const { return kConfigFileName; }

CString CHotelGameApplication::GetPakFileName() const { return kArchiveName; }

CString CHotelGameApplication::GetLocaleFileName() const { return kLocaleFileName; }

// Init and GetVideoModeRequest cast m_config back to CHotelConfig. With another type the casts
// give null and both fall back to their defaults.
Engine::CConfigFile* CHotelGameApplication::CreateConfig() { return new CHotelConfig; }

Engine::CStdGamePlayerProfile* CHotelGameApplication::CreatePlayerProfile() { return new CHotelProfile; }

void CHotelGameApplication::GetVideoModeRequest(Engine::Graphics::CVideoMode& request)
{
    // A mode of 32 bits per pixel (the engine counts its 24 colour bits).
    request.colorBits = 24;
    // Without a CHotelConfig the request keeps the fullscreen value it came in with.
    if (auto* config = dynamic_cast<CHotelConfig*>(m_config))
        request.fullscreen = config->GetFullscreen();
}

void CHotelGameApplication::Init()
{
    // A locale without this string leaves the edit controls with the characters they already
    // accept.
    if (m_localeManager->HasString(kEditAllowedCharactersKey) && m_controlsManager)
        m_controlsManager->SetEditAllowedCharacters(m_localeManager->FindString(kEditAllowedCharactersKey));
    m_lowMemory = m_availablePhysicalMemory < kLowMemoryBytes;

    if (m_controlsBuilder)
        m_controlsBuilder->SetLocaleManager(m_localeManager);
    CLog::Get().SetWriteThrough(true);
    Engine::SetSceneCodeGeneration(true);

    m_sampleBank.AttachToDevice();
    m_sampleBank.LoadFromFile();
    m_sampleBank.SetSourceFileName(kSoundDescription);

    m_partManager = std::make_unique<CHotelPartManager>(this);
    // Init runs after the pointer is stored, so code called from it can already reach the manager
    // through GetPartManager.
    m_partManager->Init();
    // What happened to the player's file at start is told by the first screen that can.
    CPlayerNotices& notices = m_partManager->GetNotices();
    if (!m_configKeptAside.IsEmpty())
        notices.Tell({kNoticePlayersNotRead, {CPlayerNotices::FileNameOf(m_configKeptAside)}});
    for (const CString& kept : m_interruptedSavesKept)
        notices.Tell({kNoticeSaveInterrupted, {CPlayerNotices::FileNameOf(kept)}});

    Engine::CMouseState* mouse = m_inputDevices->GetMouse();
    if (mouse->width != kMouseSpaceWidth || mouse->height != kMouseSpaceHeight) {
        mouse->width = kMouseSpaceWidth;
        mouse->height = kMouseSpaceHeight;
    }

    auto* config = dynamic_cast<CHotelConfig*>(m_config);
    // The system cursor is the default: it gives way only when a CHotelConfig exists and asks for
    // the custom one. The device is told only when the setting really changes.
    const bool systemCursor = !(config && config->GetCustomCursor());
    if (systemCursor != (m_showSystemCursor != 0)) {
        m_showSystemCursor = systemCursor;
        if (m_graphics)
            m_graphics->UpdateCursor();
    }
    if (m_graphics)
        m_graphics->m_reportReloadProgress = 1;
}

void CHotelGameApplication::OnShutdown()
{
    CLog& log = CLog::Get();
    log.WriteLine("SURVEY: MIN_FPS = %i", m_minFrameRate);
    // One stands in for a count of zero to avoid dividing by zero, so a run without samples logs
    // an average of 0, a maximum of 0 and the initial minimum of 999999. The division is whole: a
    // sum of 179 over 3 samples logs 59.
    const uint32_t samples = m_sampleCount == 0 ? 1 : m_sampleCount;
    log.WriteLine("SURVEY: AVG_FPS = %i", int(m_frameRateSum / samples));
    log.WriteLine("SURVEY: MAX_FPS = %i", m_maxFrameRate);
    log.WriteLine("SURVEY: TOTAL_TIME = %.1f", m_totalTime);
    for (int i = 0; i < kReportedButtonCounters; ++i)
        log.WriteLine("SURVEY: GAME_BUTTON_%s = %i", kButtonCounterNames[i],
                      m_partManager ? m_partManager->buttonCounters[i] : 0);
    // The button counters live in the part manager, so it may go only after they are logged. The
    // sample bank is unloaded after the manager has been dropped.
    m_partManager.reset();
    m_sampleBank.Unload();
}

void CHotelGameApplication::BeginFrame(double previousTime, double elapsed)
{
    // Read anew each frame, before the part manager test. ClearEscapePressed therefore hides the
    // key only for the rest of the current frame, which lets one reader consume it.
    m_escapePressed = m_inputDevices->GetKeyboard()->IsKeyPressedNow(kKeyEscape);
    if (!m_partManager)
        return;
    const ref_ptr<CHotelGamePartBase>& game = m_partManager->GetGamePart();
    if (game.IsAlive() && game->HasLevel())
        game->HandleLevelKeyboard(float(elapsed));
    // The part manager takes the time difference first and the time second, the reverse of this
    // hook's own parameters. Both are doubles, so the compiler would not notice a swap; the call
    // in Update turns them round in the same way.
    m_partManager->RunSceneLists(elapsed, previousTime);
}

void CHotelGameApplication::ResetFrameRateWindow()
{
    // Only the running window is cleared. The sample count, sum, minimum and maximum cover the
    // whole session and must survive, because this runs on each step outside the game.
    m_framesThisSecond = 0;
    m_lastSecondFrames = 0;
    m_currentSecond = TimerSeconds();
    m_secondsCounted = 0;
}

void CHotelGameApplication::Update(double time, double step)
{
    m_partManager->Update(step, time);
    m_totalTime += step;
    // In-game time restarts from zero whenever the state leaves the game. Render waits until it
    // exceeds one second, so the first frames after a screen change are not measured. m_totalTime
    // grows in every state.
    if (m_partManager->GetState() == kStateInGame && !m_painting) {
        m_inGameTime += step;
    } else {
        ResetFrameRateWindow();
        m_inGameTime = 0.0;
    }
    if (m_inputDevices->GetKeyboard()->IsKeyPressedNow(kKeyF9))
        m_partManager->LoadGlobalSettings();
}

void CHotelGameApplication::Render()
{
    Engine::Graphics::CRenderStateCache& states = m_graphics->GetRenderStates();
    // Each frame starts from the same states, whatever the last one left behind. The blend factors
    // are prepared but blending itself is off, so a drawer that needs it has to switch it on.
    states.SetBlendMode(Engine::Graphics::BLEND_SRC_ALPHA, Engine::Graphics::BLEND_INV_SRC_ALPHA);
    states.DisableState(Engine::Graphics::SWITCH_ALPHA_BLEND);
    m_graphics->SetCullMode(Engine::Graphics::CULL_NONE);

    m_partManager->Render();

    if (m_inGameTime > 1.0 && !m_painting) {
        const int32_t now = TimerSeconds();
        // Suppose the window starts in second 100. The first frame of 101 closes a partial second,
        // which is dropped; the first frame of 102 closes a full one, which becomes a sample. The
        // second advances by one per frame, so after a stall of several seconds the following
        // frames each close one second until the clock is caught up.
        if (m_currentSecond < now) {
            ++m_secondsCounted;
            ++m_currentSecond;
            m_lastSecondFrames = m_framesThisSecond;
            m_framesThisSecond = 0;
            // The first second after the window starts is never a sample.
            if (m_secondsCounted >= 2) {
                ++m_sampleCount;
                m_frameRateSum += uint32_t(m_lastSecondFrames);
                m_maxFrameRate = std::max(m_maxFrameRate, m_lastSecondFrames);
                m_minFrameRate = std::min(m_minFrameRate, m_lastSecondFrames);
            }
        }
        // Counted after the check above, so a frame that closes a second belongs to the new one.
        ++m_framesThisSecond;
    } else {
        ResetFrameRateWindow();
    }

    const int32_t requested = m_controlsManager ? m_controlsManager->GetCursor() : kCursorKindArrow;
    // The device is given three kinds: arrow and none pass through, and any other request becomes
    // the hand. Without a controls manager the arrow is shown.
    int32_t kind = kCursorKindHand;
    if (requested == kCursorKindArrow || requested == kCursorKindNo)
        kind = requested;
    m_graphics->SetCursorKind(kind);
}

void CHotelGameApplication::Paint(float progress, bool requestedByFrame)
{
    Engine::Graphics::CGraphics& device = *m_graphics;
    // Keeps the current screen visible while resources load, by drawing it again in place of the
    // loading picture. A paint requested by the frame itself skips this and gets the loading
    // picture even when renderBehind is set.
    if (!requestedByFrame && renderBehind) {
        m_painting = true;
        Render();
        m_painting = false;
        if (!noProgress) {
            // Render switches blending off at its start, so it is turned on again here unless
            // progress is suppressed.
            device.GetRenderStates().EnableState(Engine::Graphics::SWITCH_ALPHA_BLEND);
            device.GetRenderStates().SetBlendMode(Engine::Graphics::BLEND_SRC_ALPHA,
                                                  Engine::Graphics::BLEND_INV_SRC_ALPHA);
        }
        return;
    }

    device.m_clearColor = Engine::Graphics::SColor4{1.0f, 1.0f, 1.0f, 1.0f};
    device.gClear(Engine::Graphics::CLEAR_COLOR);
    // Until the common data exists there is no loading picture to draw, and the player sees the
    // plain white clear.
    if (!m_partManager || !m_partManager->GetCommonData().IsAlive())
        return;

    const int32_t width = device.GetCurrentMode().width;
    const int32_t height = device.GetCurrentMode().height;
    // Offsets that centre the design. On a screen smaller than the design they are negative and
    // the edges are cut off, since the scale below does not fall under 1.
    const float ox = float(width - kLoadingDesignWidth) * 0.5f;
    const float oy = float(height - kLoadingDesignHeight) * 0.5f;
    namespace PF = Engine::Graphics::PlaceFile;
    ref_ptr<PF::CPlaceFile> loading =
        m_partManager->GetCommonData()->GetPlaceFileManager()->FindPlaceFile(kLoadingPlace);
    PF::CPlaceFileLayer* layer = loading->GetLayer(kLoadingLayer);
    // The scene is centred at its own size; a screen larger than it on either side gets it
    // scaled up about the screen's centre until it covers the screen, so that no white bars are
    // left beside or above it.
    const float cover = std::max({1.0f, float(width) / float(kLoadingDesignWidth),
                                  float(height) / float(kLoadingDesignHeight)});
    Engine::Geometry::CMatrix23 scaled;
    scaled.m[0][0] = cover;
    scaled.m[1][1] = cover;
    // Keeps the screen's centre in place while scaling. With a design 1000 wide on a screen 1500
    // wide and a scale of 1.5, the offset ox is 250 and this term is -375: the left edge goes to
    // 250 * 1.5 - 375 = 0 and the right edge to 1250 * 1.5 - 375 = 1500.
    scaled.m[0][2] = float(width) * 0.5f * (1.0f - cover);
    scaled.m[1][2] = float(height) * 0.5f * (1.0f - cover);
    PF::SetTransform2D(device, scaled);
    {
        // The bar lies over the background: drawn in this order, not sorted by texture.
        Engine::Graphics::CDrawQueue queue(&device);
        queue.EnableSort(false);
        auto& background = PF::GetSpriteRegion(*PF::GetObject(*layer, kLoadingBackground));
        PF::DrawSpriteInto(background, queue, ox, oy, false, 1.0f);
        auto& bar = PF::GetSpriteRegion(*PF::GetObject(*layer, kLoadingBar));
        const Engine::Geometry::CRect rect = PF::GetSpriteObjectRect(bar);
        if (bar.instance) {
            // The bar grows from its left edge by cutting the image, not by stretching it. The
            // width is truncated: at progress 0.5 a bar 301 wide shows 150.
            const int32_t filled = int32_t(progress * float(rect.right - rect.left));
            Engine::Graphics::DrawImagePart(queue, *bar.instance, int32_t(float(rect.left) + ox),
                                            int32_t(float(rect.top) + oy), 0, 0, filled, rect.bottom - rect.top,
                                            0xFFFFFFFFu, Engine::Graphics::DRAW_BLEND_ALPHA);
        }
        // Flushed before the transform goes back to the identity, so that the picture is drawn
        // scaled.
        queue.FlushIfPending();
    }
    PF::SetTransform2D(device, Engine::Geometry::CMatrix23());

    // The picture fades in from black at the start of loading and back to black at the end; -1
    // means no overlay. If the fraction were 0.1, progress 0.05 and 0.95 would both give k = 0.5.
    // Progress outside 0 to 1 makes k negative and also draws none.
    float k = -1.0f;
    if (progress < kLoadingOverlayFraction)
        k = progress / kLoadingOverlayFraction;
    else if (progress > 1.0f - kLoadingOverlayFraction)
        k = (1.0f - progress) / kLoadingOverlayFraction;
    if (k >= 0.0f) {
        // This equals (1 - k) squared: black at k = 0, 0.25 at k = 0.5 and clear at k = 1. A
        // software device goes without the fade.
        const float alpha = 1.0f - k * (2.0f - k);
        if (alpha != 0.0f && !device.IsSoftware()) {
            Engine::Graphics::CDrawQueue queue(&device);
            Engine::Graphics::CAnimSpriteInstance& solid =
                Engine::Graphics::CDrawQueueStorage::Get(&device, "CHotelGameApplication::Paint")
                    .GetSolidImage();
            // The identity transform is back by now, so the rectangle of screen size covers the
            // screen exactly.
            Engine::Graphics::FillRect(queue, solid, width, height, Engine::CColor::ToPacked(0.0f, 0.0f, 0.0f, alpha));
            queue.FlushIfPending();
        }
    }
}

bool CHotelGameApplication::SaveConfigNow(CString& problem)
{
    // Emptied first so that text from an earlier attempt cannot pass for a new problem. An empty
    // text does not mean success: callers must go by the return value.
    problem.Empty();
    if (SaveConfig(false))
        return true;
    if (m_config && m_configNotSaved.IsEmpty() && !m_configPath.IsEmpty())
        problem = m_config->GetSaveProblem();
    return false;
}

// ---- The loading bracket ----

void CHotelGameApplication::BeginLoading(bool behind, bool withoutProgress, bool miniGame, bool fadeIn)
{
    renderBehind = behind;
    noProgress = withoutProgress;
    miniGameTransition = miniGame;
    fadeInAfterSwitch = fadeIn;
    // Raw engine clock time in microseconds; EndLoading subtracts it from the same clock.
    loadingStartTime = Engine::CTimer::Instance().GetTime();
}

void CHotelGameApplication::EndLoading()
{
    Engine::CTimer& timer = Engine::CTimer::Instance();
    // A load from 5,000,000 to 8,000,000 shifts the clock by 3,000,000. The time spent uploading
    // in LoadPendingResources below comes after this and is not part of the shift.
    if (timer.IsRunning())
        timer.Shift(timer.GetTime() - loadingStartTime);
    const bool software = m_graphics && m_graphics->IsSoftware();
    LoadPendingResources(!noProgress, software ? kSoftwareLoadingPaints : 0, 0.0);
}

void CHotelGameApplication::ReportResources()
{
    Engine::SResourceReport report;
    if (m_graphics) {
        if (auto sprites = Engine::Graphics::GetSprFileManager(*m_graphics)) {
            Engine::SResourceList list{"SprFileManager", {}};
            // The maps can hold names whose object is no longer alive, so each entry is tested
            // before it is listed. A manager that does not exist is left out of the report
            // altogether.
            for (const auto& [name, entry] : sprites->GetObjects().GetMap())
                if (Engine::IsLiveObject(entry.object.Get()))
                    list.names.push_back(name);
            report.managers.push_back(list);
        }
        if (auto places = m_graphics->GetPlaceFileManager()) {
            Engine::SResourceList list{"PlaceFileManager", {}};
            for (const auto& [name, entry] : places->GetObjects().GetMap())
                if (Engine::IsLiveObject(entry.object.Get()))
                    list.names.push_back(name);
            report.managers.push_back(list);
        }
        report.deviceObjects = int(m_graphics->GetDeviceObjects().GetCount());
    }
    if (m_vulkFileManager)
        report.managers.push_back(Engine::SResourceList{"VulkFileManager", m_vulkFileManager->GetLoadedNames()});
    Engine::WriteResourceReport(report);
}

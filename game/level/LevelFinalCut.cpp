// The final cut: the game's ending, a small state machine advanced by the level's update (the
// fades, the sequence, the credits) and drawn by the level's draw (the scene and the credits
// instead of the world) and the game screen (the fade).
//
//   armed (saved) -> "FINAL_CUT_BEGIN_TIME" passed: started (mode 278, input and music off)
//     -> first video message (pending video id) -> fade from black (0.5 s)
//     -> scene phase: fade to black, scene "main" of "place/finalcut.place", the "chopper"
//        sound dying away over "FINAL_CUT_CHOPPER_DECAY_TIME", the second video message
//     -> credits (the end scroller) -> finished: saved with the end flag, main menu requested.
//
// Nothing moves backwards, and only the armed flag is saved: a game loaded after the arming
// runs the sequence again from its beginning.
#include "game/level/LevelFinalCut.h"

#include <algorithm>

#include "engine/core/io/Log.h"
#include "engine/graphics/Graphics.h"
#include "engine/placefile/PlaceFileDraw.h"
#include "engine/placefile/PlaceFileManager.h"
#include "engine/render2d/DrawCommand.h"
#include "engine/render2d/DrawQueue.h"
#include "game/level/HotelLevel.h"
#include "game/level/HotelScroller.h"
#include "game/shell/HotelData.h"
#include "game/shell/HotelGameApplication.h"
#include "game/shell/HotelPartManager.h"
#include "game/shell/ShellConstants.h"

using namespace HotelLevel;
using Engine::KeyFramer::COneTimeEasyCurve;

namespace {

constexpr const char* kFinalCutBeginTime = "FINAL_CUT_BEGIN_TIME";
constexpr const char* kFinalCutVideo1 = "FINAL_CUT_VIDEO_ID_1";
constexpr const char* kFinalCutVideo2 = "FINAL_CUT_VIDEO_ID_2";
constexpr const char* kFinalCutChopperDecay = "FINAL_CUT_CHOPPER_DECAY_TIME";
constexpr const char* kChopperSound = "chopper";
constexpr const char* kFinalCutScene = "main";
constexpr const char* kScrollerFile = "xml/scroller.xml";
constexpr double kFinalCutFadeTime = 0.5;
// The final-cut scene is laid out for this screen and drawn centred on any other.
constexpr int32_t kFinalCutDesignWidth = 1680;
constexpr int32_t kFinalCutDesignHeight = 1050;

// A fade that is over goes.
void AdvanceFade(Engine::ref_ptr<COneTimeEasyCurve<float>>& curve, double dt, double t)
{
    if (!curve)
        return;
    curve->Update(t, dt);
    if (curve->GetTime() >= curve->GetStart() + curve->GetLength())
        curve.Reset();
}

} // namespace

CLevelFinalCut::CLevelFinalCut(CHotelLevel& level) : m_level(level) {}

CLevelFinalCut::~CLevelFinalCut() = default;

CHotelScroller* CLevelFinalCut::GetScroller() const { return m_scroller.Get(); }

void CLevelFinalCut::CreateScroller()
{
    m_scroller = new CHotelScroller(m_level.Resources().GetResourceSet().Get());
    LoadScrollerItems(*m_scroller, kScrollerFile);
}

// ---- Fades ----

void CLevelFinalCut::StartFadeToBlack(double duration, double time)
{
    if (m_fadeToBlack)
        return;
    m_fadeToBlack = new COneTimeEasyCurve<float>(nullptr, 0.0f, 1.0f, time, duration, 0.0, 0.0);
    m_fadeToBlack->Update(time, 0.0);
}

void CLevelFinalCut::StartFadeFromBlack(double duration, double time)
{
    if (m_fadeFromBlack)
        return;
    m_fadeFromBlack = new COneTimeEasyCurve<float>(nullptr, 0.0f, 1.0f, time, duration, 0.0, 0.0);
    m_fadeFromBlack->Update(time, 0.0);
}

bool CLevelFinalCut::IsFading() const { return m_fadeFromBlack || m_fadeToBlack; }

void CLevelFinalCut::UpdateFades(double dt, double t)
{
    AdvanceFade(m_fadeToBlack, dt, t);
    AdvanceFade(m_fadeFromBlack, dt, t);
}

void CLevelFinalCut::DrawFade()
{
    float v = 0.0f;
    if (m_fadeToBlack)
        v = m_fadeToBlack->GetValue();
    else if (m_fadeFromBlack)
        v = 1.0f - m_fadeFromBlack->GetValue();
    else
        return;
    Engine::Graphics::CGraphics* device = m_level.Drawing().GetDevice();
    if (!device)
        return;
    m_level.Drawing().ResetDrawState();
    const uint32_t alpha = uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f);
    Engine::Graphics::CDrawQueue queue(device);
    Engine::Graphics::FillRect(queue,
                               Engine::Graphics::CDrawQueueStorage::Get(device, "CHotelLevel::DrawFade").GetSolidImage(),
                               device->GetCurrentMode().width, device->GetCurrentMode().height, alpha << 24);
    queue.FlushIfPending();
}

// ---- The sequence ----

void CLevelFinalCut::Update(double dt, double t)
{
    // The clock runs from the arming.
    m_clock += float(dt);
    // The start, strictly after the begin time.
    if (!m_started) {
        if (!(m_level.Resources().GetFloatSetting(kFinalCutBeginTime) < m_clock))
            return;
        if (IHotelGameInterface* menu = m_level.GetGameInterface())
            menu->LockGameControls();
        m_started = true;
        // The screen's mode change ends a combine mode first.
        IHotelGameScreen* screen = m_level.GetGameScreen();
        if (screen && screen->GetMode() != kModeFinalCut)
            screen->SetMode(kModeFinalCut);
    }
    // The first video message, and the scene file loaded in the meantime.
    if (!m_firstVideoRequested) {
        m_firstVideoRequested = true;
        m_level.VideoMessages().Request(m_level.Resources().GetIntSetting(kFinalCutVideo1));
        m_level.Resources().GetResourceSet()->LoadFinalCut();
        if (CHotelGameApplication* application = m_level.GetPartManager()->GetApplication()) {
            application->BeginLoading(false, false, false, false);
            application->EndLoading();
        }
    }
    // Once the first video has ended: a fade from black, and when it is over the scene.
    if (!m_secondStage && m_level.VideoMessages().GetRequestedId() == 0) {
        if (!m_fadeInRequested) {
            StartFadeFromBlack(kFinalCutFadeTime, t);
            m_fadeInRequested = true;
        }
        if (!IsFading()) {
            if (IHotelGameInterface* menu = m_level.GetGameInterface())
                menu->HideInterfacePanels();
            StartFadeToBlack(kFinalCutFadeTime, t);
            if (IHotelGameScreen* screen = m_level.GetGameScreen()) {
                screen->ClearSceneList();
                if (screen->StartLevelScene(Engine::CString(HotelShell::kFinalCutPlace),
                                                  Engine::CString(kFinalCutScene)) < 0 &&
                    m_level.Diagnostics().FirstNotice("finalcut.scene"))
                    CLog::Get().WriteLine("CHotelLevel::UpdateFinalCut(...) : '%s' has no scene '%s': the final cut "
                                          "shows none",
                                          HotelShell::kFinalCutPlace, kFinalCutScene);
            }
            m_helicopterClock = 0.0;
            m_secondStage = true;
            m_level.VideoMessages().Request(m_level.Resources().GetIntSetting(kFinalCutVideo2));
            m_level.Sounds().PlaySound(kChopperSound);
        }
    }
    // The helicopter dies away.
    UpdateHelicopter(dt);
    // The second video has ended: the credits.
    if (m_secondStage && m_level.VideoMessages().GetRequestedId() == 0 && !m_creditsRunning) {
        if (m_scroller)
            m_scroller->Layout();
        m_creditsRunning = true;
    }
    // The credits have rolled (or there are none): saved with the end flag, main menu.
    const bool rolled = !m_scroller || m_scroller->IsFinished();
    if (m_creditsRunning && rolled && !m_finished) {
        m_level.Sounds().StopSound(kChopperSound);
        m_finished = true;
        if (IHotelGameScreen* screen = m_level.GetGameScreen()) {
            screen->SetMode(kModePlay);
            screen->SaveGame(true);
        }
        m_level.GetPartManager()->RequestState(HotelShell::kStateMainMenu, false, true, false, false);
    }
}

void CLevelFinalCut::UpdateCredits(double dt)
{
    if (m_creditsRunning && m_scroller)
        m_scroller->Update(dt);
}

bool CLevelFinalCut::Draw()
{
    if (!m_secondStage && !m_creditsRunning)
        return false;
    Engine::Graphics::CGraphics* device = m_level.Drawing().GetDevice();
    if (!device)
        return true;
    const int32_t width = device->GetCurrentMode().width;
    const int32_t height = device->GetCurrentMode().height;
    if (const auto& resources = m_level.Resources().GetResourceSet())
        if (const auto places = resources->GetPlaceFileManager())
            if (const auto scene = places->FindPlaceFile(Engine::CString(HotelShell::kFinalCutPlace)))
                Engine::Graphics::PlaceFile::DrawPlaceFile(*scene, float((width - kFinalCutDesignWidth) / 2),
                                                           float((height - kFinalCutDesignHeight) / 2), 1.0f);
    if (m_started && m_creditsRunning && m_scroller)
        m_scroller->Draw();
    return true;
}

void CLevelFinalCut::UpdateHelicopter(double dt)
{
    // Linearly, never below silence.
    if (!m_secondStage && !m_creditsRunning)
        return;
    m_helicopterClock += dt;
    const double decay = double(m_level.Resources().GetFloatSetting(kFinalCutChopperDecay));
    const double factor = decay > 0.0 ? std::clamp(1.0 - m_helicopterClock / decay, 0.0, 1.0) : 0.0;
    m_level.Sounds().AdjustSound(kChopperSound, float(factor), 0.0f);
}

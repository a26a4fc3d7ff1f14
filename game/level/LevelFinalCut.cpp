// The final cut: the game's ending, a small state machine of the level advanced by the update
// (steps 6, 7 and 31) and drawn by the level's draw (step 3) and the game screen (the fade).
//
//   armed (saved) -> "FINAL_CUT_BEGIN_TIME" passed: started (mode 278, input and music off)
//     -> first video message (pending video id) -> fade from black (0.5 s)
//     -> scene phase: fade to black, scene "main" of "place/finalcut.place", the "chopper"
//        sound dying away over "FINAL_CUT_CHOPPER_DECAY_TIME", the second video message
//     -> credits (the end scroller) -> finished: saved with the end flag, main menu requested.
//
// Nothing moves backwards, and only the armed flag is saved: a game loaded after the arming
// runs the sequence again from its beginning.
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

void CHotelLevel::CreateScroller()
{
    m_scroller = new CHotelScroller(m_resourceSet.Get());
    LoadScrollerItems(*m_scroller, kScrollerFile);
}

// ---- Fades ----

void CHotelLevel::StartFadeToBlack(double duration, double time)
{
    if (m_fadeToBlack)
        return;
    m_fadeToBlack = new COneTimeEasyCurve<float>(nullptr, 0.0f, 1.0f, time, duration, 0.0, 0.0);
    m_fadeToBlack->Update(time, 0.0);
}

void CHotelLevel::StartFadeFromBlack(double duration, double time)
{
    if (m_fadeFromBlack)
        return;
    m_fadeFromBlack = new COneTimeEasyCurve<float>(nullptr, 0.0f, 1.0f, time, duration, 0.0, 0.0);
    m_fadeFromBlack->Update(time, 0.0);
}

bool CHotelLevel::IsFading() const { return m_fadeFromBlack || m_fadeToBlack; }

void CHotelLevel::UpdateFades(double dt, double t)
{
    AdvanceFade(m_fadeToBlack, dt, t);
    AdvanceFade(m_fadeFromBlack, dt, t);
}

void CHotelLevel::DrawFade()
{
    float v = 0.0f;
    if (m_fadeToBlack)
        v = m_fadeToBlack->GetValue();
    else if (m_fadeFromBlack)
        v = 1.0f - m_fadeFromBlack->GetValue();
    else
        return;
    Engine::Graphics::CGraphics* device = GetDevice();
    if (!device)
        return;
    ResetDrawState();
    const uint32_t alpha = uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f);
    Engine::Graphics::CDrawQueue queue(device);
    Engine::Graphics::FillRect(queue,
                               Engine::Graphics::CDrawQueueStorage::Get(device, "CHotelLevel::DrawFade").GetSolidImage(),
                               device->GetCurrentMode().width, device->GetCurrentMode().height, alpha << 24);
    queue.FlushIfPending();
}

// ---- The sequence ----

void CHotelLevel::UpdateFinalCut(double dt, double t)
{
    // 1.
    finalCutClock += float(dt);
    // 2. The start, strictly after the begin time.
    if (!finalCutStarted) {
        if (!(GetFloatSetting(kFinalCutBeginTime) < finalCutClock))
            return;
        if (m_gameInterface)
            m_gameInterface->LockGameControls();
        finalCutStarted = true;
        // The screen's mode change ends a combine mode first.
        if (m_gameScreen && m_gameScreen->GetMode() != kModeFinalCut)
            m_gameScreen->SetMode(kModeFinalCut);
    }
    // 3.1 The first video message, and the scene file loaded in the meantime.
    if (!finalCutFirstVideoRequested) {
        finalCutFirstVideoRequested = true;
        m_videos.Request(GetIntSetting(kFinalCutVideo1));
        m_resourceSet->LoadFinalCut();
        if (CHotelGameApplication* application = m_partManager->GetApplication()) {
            application->BeginLoading(false, false, false, false);
            application->EndLoading();
        }
    }
    // 3.2 Once the first video has ended: a fade from black, and when it is over the scene.
    if (!finalCutSecondStage && m_videos.GetRequestedId() == 0) {
        if (!finalCutFadeInRequested) {
            StartFadeFromBlack(kFinalCutFadeTime, t);
            finalCutFadeInRequested = true;
        }
        if (!IsFading()) {
            if (m_gameInterface)
                m_gameInterface->HideInterfacePanels();
            StartFadeToBlack(kFinalCutFadeTime, t);
            if (m_gameScreen) {
                m_gameScreen->ClearSceneList();
                if (m_gameScreen->StartLevelScene(Engine::CString(HotelShell::kFinalCutPlace),
                                                  Engine::CString(kFinalCutScene)) < 0 &&
                    FirstNotice("finalcut.scene"))
                    CLog::Get().WriteLine("CHotelLevel::UpdateFinalCut(...) : '%s' has no scene '%s': the final cut "
                                          "shows none",
                                          HotelShell::kFinalCutPlace, kFinalCutScene);
            }
            helicopterClock = 0.0;
            finalCutSecondStage = true;
            m_videos.Request(GetIntSetting(kFinalCutVideo2));
            PlaySound(kChopperSound);
        }
    }
    // 3.3 The helicopter dies away.
    UpdateHelicopter(dt);
    // 3.4 The second video has ended: the credits.
    if (finalCutSecondStage && m_videos.GetRequestedId() == 0 && !creditsRunning) {
        if (m_scroller)
            m_scroller->Layout();
        creditsRunning = true;
    }
    // 3.5 The credits have rolled (or there are none): saved with the end flag, main menu.
    const bool rolled = !m_scroller || m_scroller->IsFinished();
    if (creditsRunning && rolled && !finalCutFinished) {
        StopSound(kChopperSound);
        finalCutFinished = true;
        if (m_gameScreen) {
            m_gameScreen->SetMode(kModePlay);
            m_gameScreen->SaveGame(true);
        }
        m_partManager->RequestState(HotelShell::kStateMainMenu, false, true, false, false);
    }
}

void CHotelLevel::UpdateCredits(double dt)
{
    if (creditsRunning && m_scroller)
        m_scroller->Update(dt);
}

bool CHotelLevel::DrawFinalCut()
{
    if (!finalCutSecondStage && !creditsRunning)
        return false;
    Engine::Graphics::CGraphics* device = GetDevice();
    if (!device)
        return true;
    const int32_t width = device->GetCurrentMode().width;
    const int32_t height = device->GetCurrentMode().height;
    if (m_resourceSet)
        if (const auto places = m_resourceSet->GetPlaceFileManager())
            if (const auto scene = places->FindPlaceFile(Engine::CString(HotelShell::kFinalCutPlace)))
                Engine::Graphics::PlaceFile::DrawPlaceFile(*scene, float((width - kFinalCutDesignWidth) / 2),
                                                           float((height - kFinalCutDesignHeight) / 2), 1.0f);
    if (finalCutStarted && creditsRunning && m_scroller)
        m_scroller->Draw();
    return true;
}

void CHotelLevel::UpdateHelicopter(double dt)
{
    // Linearly, never below silence.
    if (!finalCutSecondStage && !creditsRunning)
        return;
    helicopterClock += dt;
    const double decay = double(GetFloatSetting(kFinalCutChopperDecay));
    const double factor = decay > 0.0 ? std::clamp(1.0 - helicopterClock / decay, 0.0, 1.0) : 0.0;
    AdjustSound(kChopperSound, float(factor), 0.0f);
}

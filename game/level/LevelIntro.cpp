// The intro: the film that opens a new game, played from "place/intro.place" as "xml/intro.xml"
// lists its steps. Each step is a sub-scene of the intro scene seen through its own camera,
// with an optional effect and music stop; a dialog step shows its lines in pairs in the two
// intro balloons of the in-game interface and lasts until the player has clicked through them.
// The level's update and draw do nothing but the intro's while it runs. When the last step ends
// or the player presses the skip button, the part manager is asked to enter the game state
// again; the game screen then calls StopSounds and StartMainScene.
//
// Data faults are told apart from a missing intro: a missing or unparsable "xml/intro.xml"
// means no intro, but a step whose attribute, layer, camera or sub-scene is missing throws with
// the step's number and name. A dialog step with an odd number of lines shows its last line
// with balloon 1 left empty.
#include <cmath>

#include "engine/core/base/Exception.h"
#include "engine/core/io/File.h"
#include "engine/core/io/Log.h"
#include "engine/core/io/XML.h"
#include "engine/graphics/Graphics.h"
#include "engine/place/PlaceObject.h"
#include "engine/placefile/PlaceFile.h"
#include "engine/placefile/PlaceFileDraw.h"
#include "engine/placefile/PlaceFileObject.h"
#include "engine/placefile/PlaceScene.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SubScene.h"
#include "engine/sound/PartSound.h"
#include "game/level/LevelIntro.h"

#include "game/level/HotelLevel.h"
#include "game/shell/HotelConfig.h"
#include "game/shell/HotelData.h"
#include "game/shell/HotelGameApplication.h"
#include "game/shell/HotelPartManager.h"
#include "game/shell/ShellConstants.h"

using Engine::CString;
using Engine::ref_ptr;

namespace {

constexpr const char* kIntroScript = "xml/intro.xml";
constexpr const char* kIntroSubScenes = "subscenes";
constexpr const char* kIntroSubScene = "subscene";
constexpr const char* kIntroMusicId = "intro";
constexpr const char* kIntroMainScene = "main";
constexpr int32_t kIntroMusicChannel = 0;
// The intro is laid out for this screen and drawn centred on any other.
constexpr int32_t kIntroDesignWidth = 1680;
constexpr int32_t kIntroDesignHeight = 1050;
// The car's passengers: one per look, on four layers of the intro scene.
constexpr int32_t kIntroPassengers = 6;
// Scene kinds of the game screen's scene list.
constexpr int32_t kIntroSceneEndless = 0;
constexpr int32_t kIntroSceneTimed = 1;
constexpr int32_t kIntroSceneHeld = 2;

struct SPassengerObject
{
    const char* layer;
    const char* format;
};
constexpr SPassengerObject kIntroPassengerObjects[] = {
    {"Car", "side-unit-%d"},
    {"S3 Car", "unit-%d"},
    {"S4 Car", "side-unit-%d"},
    {"S6 Car", "side-unit-%d"},
};

Engine::Sound::CPartSound* IntroSound(CHotelPartManager* parts)
{
    const ref_ptr<HotelData::CHotelCommonData>* common = parts ? &parts->GetCommonData() : nullptr;
    return common && *common ? (*common)->GetSoundPart().Get() : nullptr;
}

// Every object of the file, inside groups too.
template <class F> void ForEachIntroObject(PlaceSDK::CPlaceObject& object, const F& visit)
{
    visit(object);
    if (auto* group = dynamic_cast<PlaceSDK::CPlaceGroupObject*>(&object))
        for (PlaceSDK::CPlaceObject* child : group->GetChildren())
            if (child)
                ForEachIntroObject(*child, visit);
}

} // namespace

void CLevelIntro::Load()
{
    const ref_ptr<HotelData::CHotelGameData>& resources = m_level.Resources().GetResourceSet();
    CHotelPartManager* parts = m_level.GetPartManager();
    m_steps.clear();
    // No script, or one without "subscenes": the intro has no steps.
    Engine::CFile file;
    if (!file.Open(kIntroScript)) {
        CLog::Get().WriteLine("CHotelLevel::LoadIntro() : No '%s', the intro has no steps", kIntroScript);
        return;
    }
    CXMLFile xml;
    if (!xml.Parse(file) || !xml.GetRoot()) {
        CLog::Get().WriteLine("CHotelLevel::LoadIntro() : '%s' does not parse, the intro has no steps", kIntroScript);
        return;
    }
    const CXMLNode* list = xml.GetRoot()->FindNextChild(kIntroSubScenes);
    if (!list)
        return;
    // The intro's scene file.
    if (!resources)
        throw Engine::CException("CHotelLevel::LoadIntro() : FAILED : the level has no resource set");
    ref_ptr<Engine::Graphics::PlaceFile::CPlaceFile> place =
        resources->GetPlaceFileManager()->FindPlaceFile(CString(HotelShell::kIntroPlace));
    // Emitters off the screen skip their update.
    for (PlaceSDK::CPlaceLayer* layer : place->GetModel().GetLayers())
        for (PlaceSDK::CPlaceObject* object : layer->GetObjects())
            if (object)
                ForEachIntroObject(*object, [](PlaceSDK::CPlaceObject& o) {
                    if (auto* emitter = dynamic_cast<PlaceSDK::CPlaceVulkObject*>(&o))
                        emitter->updateOnlyInView = true;
                });
    // The passengers that have the profile's two looks ride in the car.
    int32_t looks[2] = {-1, -1};
    CHotelGameApplication* application = parts ? parts->GetApplication() : nullptr;
    Engine::CStdGamePlayerProfiles* profiles = application ? application->m_profiles : nullptr;
    if (auto* profile = profiles ? dynamic_cast<CHotelProfile*>(profiles->GetCurrentProfile()) : nullptr) {
        looks[0] = profile->GetFirstLook();
        looks[1] = profile->GetSecondLook();
    }
    for (int32_t j = 1; j <= kIntroPassengers; ++j) {
        const bool visible = j - 1 == looks[0] || j - 1 == looks[1];
        for (const SPassengerObject& passenger : kIntroPassengerObjects) {
            Engine::Graphics::PlaceFile::CPlaceFileLayer* layer = place->GetLayer(passenger.layer);
            const CString name = Engine::FormatString(passenger.format, j);
            Engine::Graphics::PlaceFile::GetObject(*layer, name.c_str())->GetObject()->Flags().hidden = !visible;
        }
    }
    // The steps in file order; a fault names the step.
    ref_ptr<Engine::CReferenced> node = place->GetScene();
    auto* scene = Engine::DynamicCast<Engine::Scene::CScene>(node.Get());
    int32_t number = 0;
    for (const CXMLNode* element = list->FindNextChild(kIntroSubScene); element;
         element = list->FindNextChild(kIntroSubScene, element)) {
        ++number;
        const CXMLAttrList& attributes = element->GetAttributes();
        CString stepName;
        try {
            ref_ptr<CIntroStep> step(new CIntroStep);
            stepName = attributes.GetValue("name");
            step->name = stepName;
            const CString cameraName = attributes.GetValue("camera_name");
            const CString cameraLayer = attributes.GetValue("camera_layer_name");
            step->sampleName = attributes.GetValue("sample_name");
            step->musicOff = attributes.GetAt(attributes.Get("music_off")).GetBoolValue();
            if (const int at = attributes.Find("sample_loop"); at >= 0)
                step->sampleLoop = attributes.GetAt(at).GetBoolValue();
            if (const int at = attributes.Find("dialog"); at >= 0) {
                step->dialog = attributes.GetAt(at).GetBoolValue();
                for (int32_t n = 1;; ++n) {
                    const int line = attributes.Find(Engine::FormatString("unit%d_text_id", n));
                    if (line < 0)
                        break;
                    step->texts.push_back(attributes.GetAt(line).GetValue());
                }
            }
            Engine::Graphics::PlaceFile::CPlaceFileLayer* layer = place->GetLayer(cameraLayer.c_str());
            PlaceSDK::CPlaceObject* cameraObject =
                Engine::Graphics::PlaceFile::GetObject(*layer, cameraName.c_str())->GetObject();
            step->camera = dynamic_cast<PlaceSDK::CPlaceCameraObject*>(cameraObject);
            if (!step->camera)
                throw Engine::CException("Incompatible region type in '%s', CameraObject requested",
                                         cameraName.c_str());
            ref_ptr<Engine::CReferenced> child =
                scene ? Engine::Graphics::PlaceFile::FindChildByName(scene, stepName.c_str()) : nullptr;
            auto* subScene = Engine::DynamicCast<Engine::Scene::CSubScene>(child.Get());
            if (!subScene)
                throw Engine::CException("Can't find sub-scene '%s' in place file '%s'", stepName.c_str(),
                                         HotelShell::kIntroPlace);
            const double speed = double(scene->GetInterval().speed);
            step->duration = speed == 0.0 ? subScene->GetTimeSpan() : subScene->GetTimeSpan() / speed;
            if (step->dialog && step->texts.size() % 2 != 0)
                CLog::Get().WriteLine("CHotelLevel::LoadIntro() : Step %d ('%s') has %d lines, an odd count: the "
                                      "second balloon of its last exchange stays empty",
                                      number, stepName.c_str(), int(step->texts.size()));
            m_steps.push_back(step);
        } catch (const std::exception& error) {
            throw Engine::CException("CHotelLevel::LoadIntro() : FAILED : Step %d ('%s') of '%s': %s", number,
                                     stepName.c_str(), kIntroScript, error.what());
        }
    }
    // The intro's music.
    if (Engine::Sound::CPartSound* sound = IntroSound(parts))
        sound->PlayMusic(kIntroMusicChannel, kIntroMusicId, -1.0);
}

void CLevelIntro::Start(double time)
{
    IHotelGameInterface* ui = m_level.GetGameInterface();
    // The intro runs, not skipped.
    m_skipped = false;
    m_running = true;
    // The game's controls hide while it runs.
    if (ui)
        ui->HideGameControlsForIntro();
    // Its first step.
    NextStep(time);
}

void CLevelIntro::NextStep(double time)
{
    CHotelPartManager* parts = m_level.GetPartManager();
    IHotelGameInterface* ui = m_level.GetGameInterface();
    IHotelGameScreen* screen = m_level.GetGameScreen();
    // The scenes of the previous step end.
    if (screen)
        screen->ClearSceneList();
    // The next step; past the last one the intro is finished.
    const int32_t previous = m_stepIndex;
    ++m_stepIndex;
    if (m_stepIndex >= int32_t(m_steps.size())) {
        m_stepIndex = int32_t(m_steps.size());
        m_finished = true;
        return;
    }
    // The intro balloons start empty, with the step's first exchange.
    if (ui)
        ui->ResetIntroBalloons();
    m_textPair = 0;
    CIntroStep& step = *m_steps[size_t(m_stepIndex)];
    Engine::Sound::CPartSound* sound = IntroSound(parts);
    // The previous step's looping sample stops.
    if (previous >= 0 && previous < int32_t(m_steps.size())) {
        const CIntroStep& last = *m_steps[size_t(previous)];
        if (last.sampleLoop && !last.sampleName.IsEmpty())
            m_level.Sounds().StopSound(last.sampleName.c_str());
    }
    // The music stops when the step asks.
    if (step.musicOff && sound)
        sound->PlayMusic(kIntroMusicChannel, nullptr, -1.0);
    // The step's sample plays (looping when asked).
    if (!step.sampleName.IsEmpty()) {
        Engine::Sound::CPlayParams params;
        params.loop = step.sampleLoop ? 1 : 0;
        m_level.Sounds().PlaySoundEx(step.sampleName.c_str(), params);
    }
    // A dialog step shows its first line.
    if (step.dialog && !step.texts.empty())
        ShowText(step);
    // The step's sub-scene plays: held until its lines are through, or for its length.
    if (screen)
        screen->PlayScene(step.dialog ? kIntroSceneHeld : kIntroSceneTimed, CString(HotelShell::kIntroPlace), step.name,
                          screen->GetSceneTime(), step.duration);
    // The step's start time.
    m_stepStartTime = time;
}

void CLevelIntro::ShowText(CIntroStep& step)
{
    IHotelGameInterface* ui = m_level.GetGameInterface();
    const size_t line = 2 * size_t(m_textPair);
    if (ui && line < step.texts.size())
        ui->ShowIntroLine(0, step.texts[line]);
}

void CLevelIntro::Update(double time)
{
    CHotelPartManager* parts = m_level.GetPartManager();
    IHotelGameInterface* ui = m_level.GetGameInterface();
    IHotelGameScreen* screen = m_level.GetGameScreen();
    using SBalloon = IHotelGameInterface::SIntroBalloonState;
    if (m_stepIndex >= 0 && m_stepIndex < int32_t(m_steps.size()) && ui) {
        CIntroStep& step = *m_steps[size_t(m_stepIndex)];
        if (!step.dialog || step.texts.empty()) {
            // A plain step: its sub-scene ends it.
            if (screen)
                screen->SetClickPromptVisible(false);
        } else {
            CHotelGameApplication* application = parts ? parts->GetApplication() : nullptr;
            // Clicks count only in the step that the frame is drawn after.
            if (application && application->IsLastStep()) {
                bool clicked = !m_skipped && parts->IsLeftPressed();
                const auto done = [](const SBalloon& b) { return !b.textRunning || b.textFinished; };
                SBalloon b0 = ui->GetIntroBalloonState(0);
                SBalloon b1 = ui->GetIntroBalloonState(1);
                const auto prompt = [screen](bool on) {
                    if (screen)
                        screen->SetClickPromptVisible(on);
                };
                if (clicked && b0.visible && b1.visible && done(b1)) {
                    if (!b0.fading)
                        ui->FadeOutIntroBalloons();
                    prompt(false);
                    clicked = false;
                    b0 = ui->GetIntroBalloonState(0);
                    b1 = ui->GetIntroBalloonState(1);
                }
                if (!m_skipped && !b1.fading && b1.textRunning && b1.textFinished && b1.visible && b1.fade > 0.0f)
                    prompt(true);
                if (!b1.fading && b1.textRunning && !b1.textFinished && clicked && b1.visible) {
                    ui->StopIntroText(1);
                    prompt(true);
                }
                if ((!b0.textRunning || b0.textFinished || clicked) && !b1.visible) {
                    ui->StopIntroText(0);
                    // An odd last line leaves the second balloon without a line.
                    const size_t line = 2 * size_t(m_textPair) + 1;
                    ui->ShowIntroLine(1, line < step.texts.size() ? step.texts[line] : CString());
                }
            }
            // Balloon 1 has faded out: the next exchange, or the next step.
            const SBalloon b1 = ui->GetIntroBalloonState(1);
            if (b1.fadedOut && b1.fade == 0.0f) {
                ++m_textPair;
                if (2 * size_t(m_textPair) < step.texts.size()) {
                    ui->ResetIntroBalloons();
                    ShowText(step);
                } else {
                    NextStep(time);
                }
            }
        }
    } else if (m_stepIndex >= 0 && m_stepIndex < int32_t(m_steps.size())) {
        // Without the interface's balloons a dialog step cannot be clicked through: it is
        // played as a plain one.
        if (screen)
            screen->SetClickPromptVisible(false);
    }
    // The last step has ended: the game state is entered again.
    if (m_finished && !m_handOverRequested) {
        m_handOverRequested = true;
        if (parts)
            parts->RequestState(HotelShell::kStateInGame, false, false, true, false);
    }
}

void CLevelIntro::Draw()
{
    const ref_ptr<HotelData::CHotelGameData>& resources = m_level.Resources().GetResourceSet();
    if (m_stepIndex < 0 || m_stepIndex >= int32_t(m_steps.size()) || !resources)
        return;
    const CIntroStep& step = *m_steps[size_t(m_stepIndex)];
    ref_ptr<Engine::Graphics::PlaceFile::CPlaceFile> place =
        resources->GetPlaceFileManager()->FindPlaceFile(CString(HotelShell::kIntroPlace));
    int32_t width = 0, height = 0;
    m_level.Resources().GetScreenSize(width, height);
    if (step.camera)
        Engine::Graphics::PlaceFile::DrawCameras(*place, *step.camera, float(kIntroDesignWidth),
                                                 float(kIntroDesignHeight),
                                                 float((width - kIntroDesignWidth) / 2),
                                                 float((height - kIntroDesignHeight) / 2), 1.0f);
}

void CLevelIntro::Skip()
{
    CHotelPartManager* parts = m_level.GetPartManager();
    IHotelGameScreen* screen = m_level.GetGameScreen();
    if (m_handOverRequested)
        return;
    if (screen)
        screen->SetClickPromptVisible(false);
    m_skipped = true;
    m_handOverRequested = true;
    if (parts)
        parts->RequestState(HotelShell::kStateInGame, false, false, true, false);
}

void CLevelIntro::EndHandOver()
{
    m_running = false;
    m_handOverRequested = false;
}

void CLevelIntro::StopSounds()
{
    CHotelPartManager* parts = m_level.GetPartManager();
    for (const ref_ptr<CIntroStep>& step : m_steps)
        if (!step->sampleName.IsEmpty())
            m_level.Sounds().StopSound(step->sampleName.c_str());
    // The game's own music takes over; a track that does not play gives way to the next.
    m_level.Music().PlayNextTrack();
    Engine::Sound::CPartSound* sound = IntroSound(parts);
    if (sound && sound->IsMusicFinished())
        m_level.Music().PlayNextTrack();
    m_pending = false;
}

void CLevelIntro::StartMainScene(double time)
{
    IHotelGameInterface* ui = m_level.GetGameInterface();
    IHotelGameScreen* screen = m_level.GetGameScreen();
    // The level's own scene, from now on, never ending.
    if (screen) {
        screen->ClearSceneList();
        screen->PlayScene(kIntroSceneEndless, CString(HotelShell::kLevelPlace), CString(kIntroMainScene), time, 0.0);
        // The click prompt starts again.
        screen->ResetClickPrompt(time);
    }
    // The collectibles' display spots as collected, the fire or its firewood spots, and the
    // object the dog's hint highlights.
    m_level.Achievements().RestoreSpots();
    if (m_level.Fireplace().IsBurning())
        m_level.Fireplace().SetVisible(true);
    else
        m_level.Achievements().SetFirewoodSpotsVisible(false);
    if (m_level.DogHint().hintHighlightedObject != 0)
        m_level.DogHint().SetDogHintObject(m_level.DogHint().hintHighlightedObject);
    // The game's controls come back and the intro's dialogs go.
    if (ui) {
        ui->RestoreGameControlsAfterIntro();
        ui->HideIntroDialogs();
    }
}

void CLevelIntro::SetRunning(bool running)
{
    m_running = running;
    m_skipped = false;
    m_handOverRequested = false;
}

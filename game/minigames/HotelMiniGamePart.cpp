#include "game/minigames/HotelMiniGamePart.h"

#include <cmath>

#include "engine/core/base/Exception.h"
#include "engine/core/io/Locale.h"
#include "engine/core/io/Log.h"
#include "engine/graphics/Graphics.h"
#include "engine/sound/PartSound.h"
#include "game/gamescreen/HotelGameMenu.h"
#include "game/gamescreen/HotelGamePart.h"
#include "game/gamescreen/HotelGoalsDialogs.h"
#include "game/level/HotelLevel.h"
#include "game/minigames/HotelMiniGameDlg.h"
#include "game/minigames/HotelMiniGameMenu.h"
#include "game/minigames/MiniGameConstants.h"
#include "game/shell/HotelGameApplication.h"
#include "game/shell/HotelPartManager.h"
#include "game/shell/ShellConstants.h"
#include "game/ui/HotelLocale.h"
#include "game/ui/MenuBaloon.h"
#include "game/ui/MenuButton.h"
#include "game/ui/MenuStatic.h"
#include "game/ui/ObjectiveStatics.h"
#include "particles/VulkFileManager.h"

using Engine::ref_ptr;
using Engine::Controls::CBaseControl;
using namespace HotelMiniGames;

namespace {

Engine::CString PartLocaleText(const char* key)
{
    const Engine::CLocaleManager* locale = HotelUi::GetActiveLocaleManager();
    if (!locale)
        throw Engine::CException("CHotelMiniGamePart : FAILED : no locale is active to look up '%s'", key);
    return locale->FindString(key);
}

// The particle library's transform back to the identity.
void ResetParticleTransform(CHotelGameApplication& application)
{
    Particles::CVulkFileManager* particles = application.GetVulkFileManager();
    if (!particles)
        return;
    const float identity[12] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f};
    particles->SetTransformAll(identity);
}

} // namespace

CHotelMiniGamePart::CHotelMiniGamePart(CHotelPartManager* partManager)
    : CHotelMiniGamePartBase(partManager), random(Engine::CRandom::Global().Next())
{
    launchedAfterQuest = partManager && partManager->miniGameOption;
    if (CHotelLevel* level = GetLevel())
        launchedFromInventory = level->MiniGames().IsFromPaper();
}

CHotelMiniGamePart::~CHotelMiniGamePart()
{
    Stop();
    menu.Reset();
    balloonFade.Reset();
}

// ---- Reached through the part manager ----

CHotelGamePart* CHotelMiniGamePart::GetGamePart() const
{
    if (!m_partManager || !m_partManager->GetGamePart().IsAlive())
        return nullptr;
    return Engine::DynamicCast<CHotelGamePart>(m_partManager->GetGamePart().Get());
}

CHotelLevel* CHotelMiniGamePart::GetLevel() const
{
    CHotelGamePart* game = GetGamePart();
    return game ? game->GetLevel() : nullptr;
}

HotelData::CHotelMiniGameData* CHotelMiniGamePart::GetData() const
{
    return Engine::DynamicCast<HotelData::CHotelMiniGameData>(m_resourceSet.Get());
}

float CHotelMiniGamePart::GetQuestClock() const
{
    CHotelLevel* level = GetLevel();
    IHotelQuestManager* quests = level ? level->GetQuestManager() : nullptr;
    return quests ? quests->GetPlayTime() : 0.0f;
}

void CHotelMiniGamePart::SetClickPrompt(bool on)
{
    if (CHotelGamePart* game = GetGamePart())
        game->promptVisible = on;
}

void CHotelMiniGamePart::PlaySound(const char* name)
{
    if (m_resourceSet)
        if (ref_ptr<Engine::Sound::CPartSound> sounds = m_resourceSet->GetSoundPart())
            sounds->PlayFXDefault(Engine::CString(name));
}

// ---- Start ----

void CHotelMiniGamePart::LoadData()
{
    ref_ptr<HotelData::CHotelMiniGameData> data = CreateData(m_partManager->GetApplication());
    if (!data)
        throw Engine::CException("CHotelMiniGamePart::LoadData() : FAILED : the mini-game 0x%X makes no data set",
                                 unsigned(GetCodeWord()));
    m_resourceSet = data;
    data->SetVariant(GetVariant());
    data->Load();
}

void CHotelMiniGamePart::Start(double dt, double t)
{
    // The part, the puzzle's data and its menu.
    CHotelPart::Start(dt, t);
    LoadData();
    menu = CreateMenu();
    if (!menu)
        throw Engine::CException("CHotelMiniGamePart::Start(...) : FAILED : the mini-game 0x%X makes no menu",
                                 unsigned(GetCodeWord()));
    menu->Build();
    // No skip for a puzzle that offers none, nor for one opened from the inventory.
    const bool offered = IsSkipOffered() && !launchedFromInventory;
    CHotelMiniGameMenu::ShowSkipButton(menu->GetMiniGameDlg(), offered);
    // Every skipped mini-game makes the next skip button charge longer.
    menu->skipChargeTime = m_partManager->GetSkipFillTime();
}

// ---- Update ----

void CHotelMiniGamePart::UpdateUnderGame(double dt, double t)
{
    CHotelGamePart* game = GetGamePart();
    if (!game)
        return;
    game->UpdateClickAnywhere(t, dt);
    CHotelGameMenu* gameMenu = game->GetMenu();
    CHotelGoalsDlg* goals = gameMenu ? gameMenu->Dialogs().GetGoalsDlg() : nullptr;
    if (!goals)
        return;
    // The goal lines whose fade makes the level refresh its goals.
    for (int32_t id = HotelUi::kFirstGoalItems; id < HotelUi::kFirstGoalItems + HotelUi::kGoalLineCount; ++id) {
        CHotelBaseControl* line = GetMixin(goals->FindChildByID(id));
        if (line && line->fade > 0.0f && line->fade < 1.0f) {
            if (CHotelLevel* level = game->GetLevel())
                level->Objectives().RefreshGoals(false);
            return;
        }
    }
}

void CHotelMiniGamePart::UpdateBalloonFade(double t)
{
    if (balloonFadeRequested && !balloonFade)
        balloonFade = ref_ptr<Engine::KeyFramer::COneTimeEasyCurve<float>>(
            new Engine::KeyFramer::COneTimeEasyCurve<float>(nullptr, 1.0f, 0.0f, t, kBalloonFadeTime, 1.0, 1.0));
    float alpha = 1.0f;
    if (balloonFade) {
        balloonFade->Update(t, 0.0);
        alpha = balloonFade->GetValue();
    }
    if (!menu || !menu->miniGameDlg)
        return;
    if (auto* balloon = Engine::DynamicCast<CMenuBaloon>(menu->miniGameDlg->FindChildByID(kHelpBalloon))) {
        balloon->keepLinkedAlpha = false;
        balloon->SetAlpha(alpha);
    }
}

bool CHotelMiniGamePart::Update(double dt, double t)
{
    CHotelPart::Update(dt, t);
    // The game under the puzzle (its click prompt and goal lines) and the balloons' fade.
    UpdateUnderGame(dt, t);
    UpdateBalloonFade(t);
    // The puzzle's dialog becomes the active one on the first step.
    if (firstUpdate) {
        firstUpdate = false;
        if (menu && menu->miniGameDlg)
            menu->SetActiveDialog(menu->miniGameDlg.Get(), false, 0.0);
    }
    // The menu's controls.
    if (menu)
        menu->Update(dt, t);
    // Once the result shows, after the setting's time it prints out again.
    if (resultShown) {
        completeTimer += float(dt);
        balloonFadeRequested = true;
        if (completeTimer > m_partManager->GetFloatSetting(kPuzzleCompleteShowTime) && !completePhase) {
            completePhase = true;
            ShowCompleteBox();
        }
    }
    // The time played counts on; the part stops once the game is asked back.
    playTime += float(dt);
    return !(m_partManager->IsChangePending() && m_partManager->GetState() == HotelShell::kStateInGame);
}

// ---- Drawing ----

void CHotelMiniGamePart::Render()
{
    // The menu and its controls.
    if (menu)
        menu->Render();
    // Effects start from a plain transform, at full opacity.
    CHotelGameApplication* application = m_partManager->GetApplication();
    Engine::Graphics::CGraphics* device = application ? application->GetGraphics() : nullptr;
    if (device) {
        CHotelPartManager::SetGlobalAlpha(*device, 1.0f);
        CHotelPartManager::SetTransform(Engine::Geometry::CMatrix23(), *device);
        ResetParticleTransform(*application);
    }
    // The effects over the puzzle and over its controls.
    if (m_resourceSet)
        for (ref_ptr<Particles::CVulkFileLocalManager> effects :
             {m_resourceSet->GetTopEffects(), m_resourceSet->GetControlEffects()})
            if (effects) {
                effects->SetOffsetAll(0.0f, 0.0f, 0.0f);
                effects->RenderAll();
            }
    // The game's click prompt over everything.
    if (CHotelGamePart* game = GetGamePart())
        game->DrawClickAnywhere();
}

void CHotelMiniGamePart::GetTransitionTransform(Engine::Geometry::CMatrix23& transform, float factor, bool appearing)
{
    Engine::Graphics::CGraphics* device =
        m_partManager->GetApplication() ? m_partManager->GetApplication()->GetGraphics() : nullptr;
    const float cx = device ? float(device->GetCurrentMode().width / 2) : 0.0f;
    const float cy = device ? float(device->GetCurrentMode().height / 2) : 0.0f;
    float a = kTransitionTurn * (1.0f - factor);
    if (!appearing)
        a = -a;
    const float c = std::cos(a), s = std::sin(a);
    transform.m[0][0] = factor * c;
    transform.m[0][1] = -factor * s;
    transform.m[0][2] = cx - factor * (cx * c - cy * s);
    transform.m[1][0] = factor * s;
    transform.m[1][1] = factor * c;
    transform.m[1][2] = cy - factor * (cx * s + cy * c);
}

// ---- Stop ----

void CHotelMiniGamePart::Stop()
{
    // The part.
    CHotelPart::Stop();
    // A finished puzzle's play time and clock go to the log.
    if (menu && finished) {
        CLog::Get().WriteLine(kSurveyPlayTime, GetCodeWord(), GetVariant(), double(playTime));
        CLog::Get().WriteLine(kSurveyClock, GetCodeWord(), GetVariant(), double(GetQuestClock()));
    }
    // The menu goes.
    if (menu) {
        menu->TearDown();
        menu.Reset();
    }
}

// ---- The result ----

void CHotelMiniGamePart::ShowMiniGameResult(CHotelMiniGamePart* part)
{
    if (!part || part->finished)
        return;
    // Once only.
    part->finished = true;
    // The result box prints its lines (the skipped lines for a skip).
    CHotelMiniGameMenu* menu = part->menu.Get();
    CMenuDialog* dialog = menu ? menu->miniGameDlg.Get() : nullptr;
    if (auto* box = dialog ? Engine::DynamicCast<CMenuStaticPuzzleCompleteText>(dialog->FindChildByID(kResultBox))
                           : nullptr) {
        box->SetVisible(true);
        box->printing = true;
        box->printingEffect.time = 0.0;
        box->printingEffect.finished = 0;
        if (part->skipped) {
            box->SetText(PartLocaleText(kPuzzleSkipped1));
            box->SetSecondLine(PartLocaleText(kPuzzleSkipped2));
            ApplyResultLineGap(*box);
        }
        RestartResultLines(*box);
    }
    // The skip button fades out.
    if (dialog)
        if (CBaseControl* skip = dialog->FindChildByID(kSkipButton))
            skip->SetStyle(skip->GetStyle() | Engine::Controls::STYLE_FADING);
    // The result's showing time starts.
    part->resultShown = true;
    part->completeTimer = 0.0f;
}

void CHotelMiniGamePart::ShowCompleteBox()
{
    CMenuDialog* dialog = menu ? menu->miniGameDlg.Get() : nullptr;
    auto* box = dialog ? Engine::DynamicCast<CMenuStaticPuzzleCompleteText>(dialog->FindChildByID(kResultBox)) : nullptr;
    if (!box)
        return;
    box->printing = true;
    box->printingEffect.time = 0.0;
    box->printingEffect.finished = 0;
    box->printingEffect.reverse = 1;
}

bool CHotelMiniGamePart::IsResultBoxShown() const
{
    if (!completePhase)
        return false;
    CMenuDialog* dialog = menu ? menu->miniGameDlg.Get() : nullptr;
    auto* box = dialog ? Engine::DynamicCast<CMenuStaticPuzzleCompleteText>(dialog->FindChildByID(kResultBox)) : nullptr;
    return box && box->IsPrintingFinished();
}

bool CHotelMiniGamePart::OnMiniGameSolved(CHotelMiniGamePart* part)
{
    if (!part)
        return false;
    CHotelPartManager* parts = part->m_partManager;
    // The complete sound, once, for a puzzle solved by play.
    if (!part->solvedHandled && !part->skipped && !part->launchedFromInventory && part->HasCompleteSound())
        part->PlaySound(kCompleteSound);
    part->solvedHandled = true;
    // Whether the result has shown; a torn letter without a back button of its own holds for a click.
    const bool shown = part->IsResultBoxShown();
    const bool paper = part->GetCodeWord() == HotelShell::kMiniGamePaper;
    const bool hold = paper && !part->HandlesOwnExit();
    // Such a letter asks for the click.
    if (hold && (part->promptFlag || shown || part->launchedAfterQuest || !part->completePhase))
        part->SetClickPrompt(true);
    // A letter with its own back button leaves by that button.
    if (paper && !hold)
        return true;
    // Nothing more until a click, or until the result has shown.
    if (!parts->IsMouseClicked() && !shown)
        return true;
    // Back to the game.
    parts->PlaySound(kClickSound);
    if (!part->skipped)
        parts->miniGameFinished = true;
    part->SetClickPrompt(false);
    if (!parts->IsChangePending())
        parts->RequestState(HotelShell::kStateInGame, true, true, false, false);
    return false;
}

// ---- Board data checks ----

Engine::Graphics::PlaceFile::CPlaceFileLayer* CHotelMiniGamePart::FindBoardLayer(
    Engine::Graphics::PlaceFile::CPlaceFile& place, const char* layer)
{
    Engine::Graphics::PlaceFile::CPlaceFileLayer* found = place.FindLayer(layer);
    if (!found)
        throw Engine::CException("CHotelMiniGamePart : FAILED : the board layer '%s' is missing from '%s'", layer,
                                 place.GetFileName().c_str());
    return found;
}

PlaceSDK::CPlaceObject* CHotelMiniGamePart::FirstBoardObject(const Engine::Graphics::PlaceFile::CPlaceFileLayer& layer)
{
    const std::vector<PlaceSDK::CPlaceObject*>& objects = layer.GetLayer()->GetObjects();
    if (objects.empty() || !objects.front())
        throw Engine::CException("CHotelMiniGamePart : FAILED : the board layer '%s' holds no object",
                                 layer.GetName().c_str());
    return objects.front();
}

void CHotelMiniGamePart::CheckBoardIndex(int32_t value, int32_t limit, const char* what, const char* layer)
{
    if (value < 0 || value >= limit)
        throw Engine::CException("CHotelMiniGamePart : FAILED : %s %d of the board layer '%s' lies outside 0 .. %d",
                                 what, value, layer, limit - 1);
}

#include "game/gamescreen/HotelGamePart.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/app/Application.h"
#include "engine/core/base/Exception.h"
#include "engine/controls/PlaceObjectProperties.h"
#include "engine/core/io/Archive.h"
#include "engine/core/io/ConfigFile.h"
#include "engine/core/io/Profile.h"
#include "engine/core/io/Locale.h"
#include "engine/core/input/InputDevices.h"
#include "engine/core/io/Log.h"
#include "engine/graphics/Graphics.h"
#include "engine/place/PlaceObject.h"
#include "engine/placefile/PlaceFileObject.h"
#include "engine/render2d/DrawQueue.h"
#include "engine/render2d/text/TextTool.h"
#include "game/gamescreen/GameScreenConstants.h"
#include "game/gamescreen/HotelGameMenu.h"
#include "game/gamescreen/HotelGoalsDialogs.h"
#include "game/level/HotelLevel.h"
#include "game/shell/HotelConfig.h"
#include "game/shell/HotelData.h"
#include "game/shell/HotelGameApplication.h"
#include "game/shell/HotelPartManager.h"
#include "game/shell/ShellConstants.h"
#include "game/ui/HotelBaseControl.h"
#include "game/ui/HotelControlsHost.h"
#include "game/ui/MenuStatic.h"
#include "game/level/HotelInventory.h"
#include "game/level/HotelUnit.h"
#include "game/ui/PartManagerHost.h"
#include "game/ui/HotelLocale.h"
#include "game/ui/ObjectiveStatics.h"

using namespace HotelGameScreen;

using Engine::ref_ptr;

namespace {

constexpr double kTwoPi = 6.283185307179586;

enum ERefused : uint32_t
{
    kRefusedPresentation = 1u << 9,
};

} // namespace

CHotelGamePart::CHotelGamePart(CHotelPartManager* partManager, bool newGame)
    : CHotelGamePartBase(partManager), m_newGame(newGame)
{
}

CHotelGamePart::~CHotelGamePart()
{
    Stop();
    m_menu.Reset();
    m_controls.Reset();
    m_gameView.Reset();
}

void CHotelGamePart::RefuseOnce(uint32_t bit, const char* operation, const char* what)
{
    if (m_refused & bit)
        return;
    m_refused |= bit;
    CLog::Get().WriteLine("CHotelGamePart::%s(...) : REFUSED : %s is missing", operation, what);
}

// ---- Start ----

void CHotelGamePart::Start(double dt, double t)
{
    // 1. The common part, the start of every part and the part manager's host.
    m_partManager->CreateCommonPart();
    CHotelPart::Start(dt, t);
    HotelUi::InstallPartManagerHost(m_partManager);
    CHotelGameApplication* application = m_partManager->GetApplication();
    const bool continued = !m_newGame;
    // 2 - 5. The resource set, the level, the interface and the level's files.
    BuildLevel();
    // 6. A saved game that cannot be used leaves a fresh level, and the game starts new.
    if (continued) {
        if (!LoadGame()) {
            m_newGame = true;
        } else {
            // The goal lines settle, the first open one becomes the new one; a goals dialog that
            // was open at the save opens again.
            if (CHotelGoalsDlg* goals = m_menu->Dialogs().GetGoalsDlg()) {
                ResetDialogLineFlags(goals);
                ActivateNextDialogLine(goals);
            }
            if (m_level->StageFlow().reopenGoalsDialog)
                m_menu->ShowGoalsDlg();
        }
    }
    // 7. A new game plays the intro: its scene file and its steps.
    const bool introPlays = m_level->Intro().IsPending();
    if (introPlays) {
        if (auto* set = Engine::DynamicCast<HotelData::CHotelGameData>(m_resourceSet.Get()))
            set->LoadIntro();
        m_level->Intro().Load();
    }
    // 8. In low-memory mode the start-of-play set-up belongs to the end of the intro, or, for a
    // continued game, to the part manager right after this start.
    if (!application->IsLowMemory() || (!continued && !introPlays))
        InitLevelState();
    // 9. What the resources take, in the log.
    application->ReportResources();
}

void CHotelGamePart::BuildLevel()
{
    // 2. The game's resource set with its base files.
    CHotelGameApplication* application = m_partManager->GetApplication();
    ref_ptr<HotelData::CHotelGameData> set(new HotelData::CHotelGameData(application));
    m_resourceSet = set;
    set->Load();
    // 3. The level over it.
    m_level = std::make_unique<CHotelLevel>(m_partManager);
    m_level->Resources().SetResourceSet(set);
    m_level->SetGameScreen(this);
    // 4. The interface: the game's dialogs.
    LoadInterface();
    // 5. In low-memory mode a new game loads the level when its intro has ended.
    const bool introPlays = m_level->Intro().IsPending();
    if (!(m_newGame && application->IsLowMemory() && introPlays))
        ReloadLevel();
}

void CHotelGamePart::DropLevel()
{
    // The dialog manager and its panels hold the level: they go with it, and so does the
    // resource set, so that the next build reads the level's files afresh.
    ReleaseLevelAndMenu();
    m_controls.Reset();
    m_gameView.Reset();
}

void CHotelGamePart::ReleaseLevelAndMenu()
{
    // The resource set first: the level still holds it while it goes.
    m_resourceSet.Reset();
    if (m_level)
        m_level->SetGameInterface(nullptr);
    m_level.reset();
    if (m_menu) {
        m_menu->Dialogs().Destroy();
        m_menu->Clear();
        m_menu.Reset();
    }
}

void CHotelGamePart::LoadInterface()
{
    auto* set = Engine::DynamicCast<HotelData::CHotelGameData>(m_resourceSet.Get());
    if (!set)
        throw Engine::CException("CHotelGamePart::LoadInterface() : FAILED : the screen has no game resource set");
    set->LoadInterfaceResources();
    ref_ptr<Engine::Graphics::PlaceFile::CPlaceFileLocalManager> places = set->GetPlaceFileManager();
    m_gameView = places->FindPlaceFile(Engine::CString(HotelShell::kGameViewPlace));
    m_controls = places->FindPlaceFile(Engine::CString(HotelShell::kGameControlsPlace));
    if (!m_gameView)
        throw Engine::CException("Couldn't find place file '%s'", HotelShell::kGameViewPlace);

    // The prompt's box, measured from the bottom of the design so that it keeps its distance
    // from the bottom edge of any screen.
    Engine::Graphics::PlaceFile::CPlaceFileLayer* layer = m_gameView->GetLayer(kClickAnywhereLayer);
    Engine::Graphics::PlaceFile::CPlaceFileObject* text = Engine::Graphics::PlaceFile::GetObject(*layer,
                                                                                               kClickAnywhereObject);
    const Engine::Geometry::CRectF rect = PlaceSDK::CPlaceSpriteObject::GetRect(text->GetObject()->Transform());
    int32_t designWidth = 0, designHeight = 0;
    HotelData::GetPlaceDesignSize(*m_gameView, designWidth, designHeight);
    promptLeft = promptRight = 0.0f;
    promptTop = rect.top - float(designHeight);
    promptBottom = rect.bottom - float(designHeight);

    m_menu = new CHotelGameMenu(this, m_partManager);
    m_menu->SetDefaultPlaceFile(m_gameView);
    m_menu->Build();
    if (m_level)
        m_level->SetGameInterface(m_menu.Get());
}

void CHotelGamePart::ReloadLevel()
{
    auto* set = Engine::DynamicCast<HotelData::CHotelGameData>(m_resourceSet.Get());
    if (!set)
        throw Engine::CException("CHotelGamePart::ReloadLevel() : FAILED : the screen has no game resource set");
    set->LoadLevelResources();
    m_level->Load();
}

void CHotelGamePart::InitLevelState()
{
    // Each step sets the level from its own state (sprite files flagged, panels and texts
    // refreshed, units moved off forbidden places), so a second run changes nothing: a
    // continued game runs it from the start and again from the part manager.
    if (!m_level)
        return;
    m_level->SyncRoomSprites();
    m_level->RefreshStartState();
    m_level->Units().PlaceUnitAtStart();
}

void CHotelGamePart::UnloadIntro()
{
    if (auto* set = Engine::DynamicCast<HotelData::CHotelGameData>(m_resourceSet.Get()))
        set->UnloadIntroScene();
}

CHotelProfile* CHotelGamePart::CurrentProfile() const
{
    Engine::CStdGamePlayerProfiles* profiles = m_partManager->GetApplication()->m_profiles;
    return profiles ? dynamic_cast<CHotelProfile*>(profiles->GetCurrentProfile()) : nullptr;
}

bool CHotelGamePart::LoadGame()
{
    CLog& log = CLog::Get();
    CHotelProfile* profile = CurrentProfile();
    if (!profile) {
        log.WriteLine("CHotelGamePart::LoadGame() : No current profile, the game starts as a new one");
        return false;
    }
    // The profile's bytes are only read: whatever happens here, they stay as they are.
    Engine::CMemoryFile& saved = profile->GetSavedGame();
    saved.Seek(0, Engine::CAbstractFile::kSeekBegin);
    bool levelTouched = false;
    try {
        int32_t version = 0;
        if (ReadSavedGame(*m_level, saved, version, levelTouched))
            return true;
        log.WriteLine("CHotelGamePart::LoadGame() : The saved game has version 0x%X, not 0x%X; the game starts as "
                      "a new one and the saved game is kept",
                      unsigned(version), unsigned(kSaveVersion));
        KeepUnreadableSave(*profile);
        return false;
    } catch (const std::exception& error) {
        log.WriteLine("CHotelGamePart::LoadGame() : FAILED : The saved game cannot be read (%s); the game starts as a "
                      "new one and the saved game is kept",
                      error.what());
    }
    // A level read halfway is neither played nor saved: a fresh one takes its place.
    KeepUnreadableSave(*profile);
    if (levelTouched) {
        DropLevel();
        BuildLevel();
    }
    return false;
}

bool CHotelGamePart::ReadSavedGame(CHotelLevel& level, Engine::CMemoryFile& saved, int32_t& version,
                                   bool& levelTouched)
{
    levelTouched = false;
    saved.Seek(0, Engine::CAbstractFile::kSeekBegin);
    ::CArchive archive(saved, false);
    version = archive.ReadInt();
    if (version != kSaveVersion)
        return false;
    levelTouched = true;
    level.Serialize(archive);
    // A record that ends before the saved game does is not this game's whole record.
    if (saved.Tell() != saved.GetSize())
        throw Engine::CException("CHotelGamePart::LoadGame() : FAILED : %d bytes follow the level's record",
                                 saved.GetSize() - saved.Tell());
    return true;
}

namespace {

// The profile's name as part of a file name: letters, digits, '-' and '_' kept, anything else
// (a path separator, a dot, a blank, a byte of a longer character) made '_'.
Engine::CString FileNamePart(const Engine::CString& name)
{
    std::string part;
    for (const char c : std::string(name.c_str())) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_';
        part += plain ? c : '_';
    }
    return Engine::CString(part.empty() ? "_" : part.c_str());
}

} // namespace

void CHotelGamePart::KeepUnreadableSave(CHotelProfile& profile)
{
    CLog& log = CLog::Get();
    CHotelGameApplication* application = m_partManager->GetApplication();
    Engine::CMemoryFile& saved = profile.GetSavedGame();
    Engine::CString problem = "there is no folder for the game's files";
    bool kept = false;
    const std::string configPath = application->m_configPath.c_str();
    const size_t slash = configPath.rfind('/');
    if (slash != std::string::npos) {
        const Engine::CString path =
            Engine::FormatString("%s%s.%s%s", configPath.substr(0, slash + 1).c_str(), application->m_title.c_str(),
                                 FileNamePart(profile.GetName()).c_str(), HotelShell::kUnreadableSaveSuffix);
        kept = Engine::CConfigFile::KeepAside(path.c_str(), saved.GetData(), saved.GetSize(), m_keptSaveName, problem);
    }
    CPlayerNotices& notices = m_partManager->GetNotices();
    if (kept) {
        // The bytes are safe in their file: the new game is a game like any other.
        log.WriteLine("CHotelGamePart::LoadGame() : The saved game of '%s' that could not be read is kept as '%s'",
                      profile.GetName().c_str(), m_keptSaveName.c_str());
        m_keepStoredSave = false;
        notices.Tell({HotelShell::kNoticeSavedGameKept,
                      {profile.GetName(), CPlayerNotices::FileNameOf(m_keptSaveName)}});
        return;
    }
    log.WriteLine("CHotelGamePart::LoadGame() : The saved game of '%s' that could not be read cannot be copied aside "
                  "(%s): this game does not save over it",
                  profile.GetName().c_str(), problem.c_str());
    m_keepStoredSave = true;
    notices.Tell({HotelShell::kNoticeSavedGameNotKept, {profile.GetName(), problem}});
}

void CHotelGamePart::SaveGameAtExit()
{
    if (m_keepStoredSave) {
        if (m_level)
            CLog::Get().WriteLine("CHotelGamePart::SaveGameAtExit() : The saved game this game could not read is "
                                  "kept; this game has not been saved");
        return;
    }
    SaveGame(true);
}

void CHotelGamePart::SaveGame(bool finalSave)
{
    Engine::CString problem;
    if (TrySaveGame(finalSave, problem) || m_keepStoredSave)
        return;
    // Told as soon as the screen can (a save at the end of the game: by the main menu).
    m_partManager->GetNotices().Tell({HotelShell::kNoticeSaveFailed, {problem}});
}

bool CHotelGamePart::TrySaveGame(bool finalSave, Engine::CString& problem)
{
    problem.Empty();
    if (!m_level)
        return true;
    CLog& log = CLog::Get();
    // Nothing while one of the intro's balloons is shown: the previous saved game and the
    // configuration file stay as they are.
    if (IsIntroBalloonShown()) {
        log.WriteLine("CHotelGamePart::SaveGame(...) : An intro balloon is shown, nothing is saved");
        return true;
    }
    if (m_keepStoredSave) {
        log.WriteLine("CHotelGamePart::SaveGame(...) : The saved game this game could not read is kept; nothing is "
                      "saved");
        problem = "the saved stay that could not be read is kept";
        return false;
    }
    CHotelProfile* profile = CurrentProfile();
    if (!profile) {
        log.WriteLine("CHotelGamePart::SaveGame(...) : No current profile, nothing is saved");
        problem = "no player is chosen";
        m_lastSaveFailed = true;
        return false;
    }
    // The record is put together apart from the profile: the profile's saved game and the
    // file change only when the whole record has been written.
    Engine::CMemoryFile record;
    try {
        // A saved game holds no running sub-scene: the level ends each one and finishes its
        // object's use, so that the record keeps the used state.
        m_level->ScreenSteps().PrepareSave();
        m_level->ScreenSteps().SetSavedFinal(finalSave);
        ::CArchive archive(record, true);
        archive.WriteInt(kSaveVersion);
        m_level->Serialize(archive);
    } catch (const std::exception& error) {
        log.WriteLine("CHotelGamePart::SaveGame(...) : FAILED : The game cannot be saved (%s); the previous saved "
                      "game is kept",
                      error.what());
        problem = "the game could not be put into words for the file";
        m_lastSaveFailed = true;
        return false;
    }
    profile->SetSavedGame(record.GetData(), record.GetSize());
    if (!m_partManager->GetApplication()->SaveConfigNow(problem)) {
        log.WriteLine("CHotelGamePart::SaveGame(...) : The saved game is kept in memory only; the configuration "
                      "file keeps what it had");
        if (problem.IsEmpty())
            problem = "this run of the game saves nothing";
        m_lastSaveFailed = true;
        return false;
    }
    m_lastSaveFailed = false;
    return true;
}

bool CHotelGamePart::SaveBeforeLeaving()
{
    // Asked "leave anyway?" after a failed save, or in a game that may not save: one more try,
    // and the player leaves whatever it gives.
    const bool toldBefore = IsLeavingUnsaved();
    Engine::CString problem;
    if (TrySaveGame(true, problem) || toldBefore)
        return true;
    ShowNotice({HotelShell::kNoticeSaveFailed, {problem}});
    return false;
}

bool CHotelGamePart::ShowWaitingNotice()
{
    CPlayerNotices& notices = m_partManager->GetNotices();
    if (!notices.HasNotice() || !m_menu || !m_menu->Dialogs().GetMessageBoxText())
        return false;
    return ShowNotice(notices.Take());
}

bool CHotelGamePart::ShowNotice(const SPlayerNotice& notice)
{
    if (!m_menu || !m_menu->Dialogs().GetMessageBoxText())
        return false;
    const Engine::CString text = CPlayerNotices::Format(m_partManager->GetApplication()->GetLocale(), notice);
    m_menu->Dialogs().GetMessageBoxText()->SetText(text);
    SetMode(kModeMessage);
    CLog::Get().WriteLine("CHotelGamePart : The player is shown: %s", text.c_str());
    return true;
}

bool CHotelGamePart::IsIntroBalloonShown() const
{
    if (!m_menu || !m_level || !m_level->Intro().IsRunning())
        return false;
    for (int32_t i = 0; i < 2; ++i)
        if (m_menu->GetIntroBalloonState(i).visible)
            return true;
    return false;
}

// ---- Update ----

bool CHotelGamePart::Update(double dt, double t)
{
    // 1. The prompt runs twice as fast until the main scene has set its clock.
    UpdateClickAnywhere(t, dt);
    if (promptStartTime == 0.0)
        UpdateClickAnywhere(t, dt);
    // An answered prompt that has faded out, or that is shown again, holds nothing (a talk or a
    // message marks its own prompt again in its step).
    if (promptFade == 0.0f || promptVisible)
        m_promptAnswered = false;
    // What the player must hear about their saved game comes before anything starts (a saved
    // game that could not be read: the new game's intro waits for the player's OK).
    if (m_startPending && (m_requestedMode == kModeMessage || ShowWaitingNotice())) {
        m_menu->Update(dt, t);
        ApplyMode();
        return true;
    }
    // 2. The intro, or straight to the main scene. The intro hides the game controls and shows
    // the skip button: the mode's dialogs are shown again for it.
    if (m_startPending) {
        m_startPending = false;
        if (m_level->Intro().IsPending()) {
            m_level->Intro().Start(t);
            m_modeChanged = true;
        } else {
            m_level->Intro().StopSounds();
            m_level->Intro().StartMainScene(t);
        }
    }
    // 3 - 7. The game's step at this time, the dialogs' step and the mode they asked for.
    m_level->SetCurrentTime(t);
    const bool result = UpdateGame(dt, t);
    m_menu->Update(dt, t);
    ApplyMode();
    return result;
}

void CHotelGamePart::UpdatePromptHold()
{
    CHotelGameApplication* application = m_partManager->GetApplication();
    const Engine::CMouseState* mouse =
        application && application->GetInputDevices() ? application->GetInputDevices()->GetMouse() : nullptr;
    // Down now or in the poll before: a release in this poll is still the held press's.
    const bool held = mouse && (mouse->currentButtons[0] != 0 || mouse->previousButtons[0] != 0);
    const bool fading = (m_promptAnswered && promptFade > 0.0f) || (m_menu && m_menu->IsTalkFadingOut());
    m_promptHold = fading || (m_promptHold && held);
}

bool CHotelGamePart::UpdateGame(double dt, double t)
{
    // 1. Unless an intro balloon shows or the final cut runs: the goals follow a line that is
    // still unfolding and the stage-complete presentation, and the help balloon moves. The
    // per-step refresh of the active objects' states that belongs here has no content in any
    // rule of the level, its objects or this screen, so nothing is called for it: the objects'
    // states change only by the events that change them (triggers, state masks, uses, a loaded
    // game), and the pointer's scan rebuilds the hovered ones in every step it runs.
    if (!IsIntroBalloonShown() && !m_level->finalCutRunning) {
        if (m_appliedMode == kModeStageComplete || IsGoalLineAnimating())
            m_level->Objectives().RefreshGoals(false);
        if (m_menu && m_menu->HelpCorner().IsHelpMeasured())
            m_menu->HelpCorner().MoveHelpBalloon(false, dt);
    }

    // A notice for the player (a save that failed) is told in plain play, before the step.
    if (m_appliedMode == kModePlay && m_requestedMode == kModePlay && !m_level->Intro().IsRunning() &&
        !m_level->finalCutRunning && ShowWaitingNotice())
        return true;

    // Escape in a dialog's mode: the dialog's way back (Escape in plain play opens the pause
    // below).
    if (m_appliedMode != kModePlay && m_menu) {
        CHotelGameApplication* application = m_partManager->GetApplication();
        if (application && application->IsEscapePressed() && m_menu->AnswerEscape(m_appliedMode))
            application->ClearEscapePressed();
    }

    switch (m_appliedMode) {
    case kModePlay:
    case kModeCombine:
    case kModePapers:
    case kModeFinalCut: {
        // a. Pointer input only in plain play, while no glide runs and the level takes input,
        // and not while the prompt that a talk, a message or a puzzle left on screen fades out,
        // nor while a press made then is still held: that press was the prompt's (the level
        // forgets its latch at the end of its step).
        UpdatePromptHold();
        m_level->SetInputAllowed(m_appliedMode == kModePlay && m_level->inputEnabled && !m_level->Camera().IsGliding() &&
                                 !m_promptHold);
        // Taken before the update: a flight that lands in it holds the requests one step more.
        const CHotelInventory* inventory = m_level->GetInventory();
        const bool flying = inventory && inventory->HasFlights();
        m_level->Update(dt, t);
        // The level's own step asked for another mode (a stage's banner, the story's end
        // message, a talk): that comes first. A message, a mini-game or a question started in
        // the same step would replace the request, and the banner would stand under the
        // message with its button dead; they wait for the step after it has closed.
        if (m_modeChanged && m_requestedMode != m_appliedMode)
            return true;
        // b. A video message waits, nothing flies and no fade of the level runs (the final cut
        // fades to black before its second video): the pointer's press and drag are forgotten
        // and the message starts (one that cannot be shown is refused by the level, and play
        // goes on).
        if (m_level->GetPendingVideoId() > 0 && !flying && !m_level->FinalCut().IsFading()) {
            m_level->PointerInput().ResetPointerPress();
            if (m_level->VideoMessages().Start(t, dt))
                SetMode(kModeVideo);
            return true;
        }
        // c. A mini-game the level asks for (not in mode 261, nothing flying into the inventory
        // and no character's item on its way to the object it is used on), and not while a
        // conversation of the tutorial is being said: opened then, the puzzle stood under the
        // conversation's "click anywhere" prompt, the conversation frozen beneath it. The
        // tutorial goes on in play and in the final cut, so the conversation does end.
        const IHotelTutorial* tutorial = m_level->GetTutorial();
        const bool conversation = tutorial && !tutorial->IsFinished() && tutorial->IsCurrentStepTalk();
        if (m_level->MiniGames().IsRequested() && m_appliedMode != kModeCombine && !flying &&
            !m_level->Flights().IsAnyRunning() && !conversation &&
            StartRequestedMiniGame())
            return true;
        // d. A character asks the player a question (a teleport's before the ride, a quest's
        //    before it completes): the pointer's press is forgotten, the question goes into the
        //    ask dialog and the screen waits for the answer. A question the interface cannot
        //    show is answered no, so that nobody waits for an answer that cannot come.
        if (!m_level->Intro().IsRunning() && m_level->Interaction().HasCharacterRequest())
            if (const ref_ptr<HotelObjects::CHotelUnit> unit = m_level->Interaction().TakeCharacterRequest()) {
                m_level->PointerInput().ResetPointerPress();
                if (m_level->Interaction().ShowAskDialog(unit.Get()))
                    SetMode(kModeNotice);
                else
                    m_level->Interaction().AnswerNo();
                return true;
            }
        // e. Escape in plain play: the pause; with the goals list or the hint reminder open,
        //    Escape closes that first, as it closes any other dialog over the game.
        CHotelGameApplication* application = m_partManager->GetApplication();
        if (application->IsEscapePressed() && m_appliedMode == kModePlay) {
            if (m_menu && m_menu->CloseDialogOverPlayByEscape()) {
                application->ClearEscapePressed();
                return true;
            }
            SetMode(kModePause);
            application->ClearEscapePressed();
            return false;
        }
        return true;
    }
    case kModeTalk:
        // The talk alone: the level's update rests meanwhile. The prompt it shows is the
        // talk's until it has faded out.
        m_promptAnswered = true;
        m_level->Talk().UpdateTalk(dt, t);
        return true;
    case kModeVideo:
        // The message alone: the level's update rests meanwhile; its prompt as the talk's.
        m_promptAnswered = true;
        m_level->VideoMessages().Update(dt, t);
        return true;
    case kModeStageComplete:
        m_level->Objects().UpdateObjects(dt, t, false);
        UpdateObjectiveComplete(dt, t);
        return true;
    default:
        return true;
    }
}

void CHotelGamePart::UpdateClickAnywhere(double t, double dt)
{
    promptFade = std::clamp(promptFade + (promptVisible ? float(dt) : -float(dt)), 0.0f, 1.0f);
    promptPulse = float((std::sin(kTwoPi * (t - promptStartTime)) + 1.0) * 0.5);
}

void CHotelGamePart::UpdateUnderMiniGame(double dt, double t)
{
    if (m_level)
        m_level->SetCurrentTime(t);
    if (m_menu)
        m_menu->Update(dt, t);
}

// ---- Modes ----

void CHotelGamePart::SetMode(int32_t mode)
{
    if (mode == m_requestedMode)
        return;
    if (m_requestedMode == kModeCombine && m_level)
        m_level->Combine().EndCombineMode();
    m_modeChanged = true;
    m_requestedMode = mode;
}

void CHotelGamePart::ApplyMode()
{
    if (!m_modeChanged)
        return;
    // A resizable dialog's busy flag would hold a mode change, but no dialog of the game ever
    // sets it: the change is applied at once.
    CMenuDialog* active = m_menu ? m_menu->GetActiveDialog() : nullptr;
    if (active && m_requestedMode != kModeOptions && m_requestedMode != kModeHelp &&
        m_requestedMode != kModeExitConfirm && active != m_menu->Dialogs().GetGameControlsDlg())
        active->SetStyle(active->GetStyle() & ~Engine::Controls::STYLE_VISIBLE);
    m_appliedMode = m_requestedMode;
    m_modeChanged = false;
    if (m_menu)
        m_menu->ApplyMode(m_appliedMode);
}

// ---- Drawing ----

void CHotelGamePart::Render()
{
    Engine::Graphics::CGraphics* device = m_partManager->GetApplication()->GetGraphics();
    // 1. No alpha blending for the level's frame.
    device->GetRenderStates().DisableState(Engine::Graphics::SWITCH_ALPHA_BLEND);
    // 2. The level's frame: the one place that draws the level.
    if (m_level)
        m_level->Draw();
    // 3. No room title over the intro's talk. (The level has no other flag that holds the
    //    titles back: nothing in the game sets one.) The titles and the click-anywhere prompt
    //    are printed on the world, under the dialogs: an open goals list or the inventory row
    //    covers them as it covers the world. A dialog over the game (the pause menu, a
    //    stage's banner, the folder) holds the title back: it would stand half hidden under
    //    the dialog's edge, a caption of a level that is not being played. (The intro's skip
    //    button is no such dialog.)
    const bool covered = m_level && !m_level->Intro().IsRunning() &&
                         (m_appliedMode == kModeStageComplete || (m_menu && m_menu->IsDialogOpen()));
    if (m_level && !IsIntroBalloonShown() && !covered)
        m_level->RoomTitles().DrawRoomTitle();
    // 4. The click-anywhere prompt.
    DrawClickAnywhere();
    // 5. The dialogs, the help group folded and moved as the help balloon stands.
    if (m_menu)
        m_menu->Draw();
    // 6. The top effects, over the dialogs.
    if (m_resourceSet)
        if (ref_ptr<Particles::CVulkFileLocalManager> top = m_resourceSet->GetTopEffects()) {
            top->SetOffsetAll(0.0f, 0.0f, 0.0f);
            top->RenderAll();
        }
    // 7. The level's fade to black over all of it.
    if (m_level)
        m_level->FinalCut().DrawFade();
}

void CHotelGamePart::DrawClickAnywhere()
{
    if (promptFade == 0.0f && promptFade * promptPulse == 0.0f)
        return;
    // The objective dialog asks for its own button: a prompt left on by a talk would print
    // across it.
    if (const CHotelObjectiveDlg* objective = m_menu ? m_menu->Dialogs().GetObjectiveDlg() : nullptr;
        objective && objective->HasStyle(Engine::Controls::STYLE_VISIBLE) && objective->fade > 0.0f)
        return;
    // The credits take no click: they roll to their end and the game returns to the main menu
    // by itself. A prompt left on would promise what a click does not do.
    if (m_level && m_level->FinalCut().AreCreditsRunning())
        return;
    Engine::CLocaleManager* locale = HotelUi::GetActiveLocaleManager();
    const ref_ptr<HotelData::CHotelCommonData>& common = m_partManager->GetCommonData();
    if (!locale || !common)
        return;
    Engine::Graphics::CGraphics* device = m_partManager->GetApplication()->GetGraphics();
    const float width = float(device->GetCurrentMode().width);
    const float height = float(device->GetCurrentMode().height);
    const Engine::CWideString text = locale->FindStringText(kClickAnywhereKey);
    struct SPass
    {
        const char* font;
        float alpha;
    } passes[2] = {{kClickAnywhereFont, promptFade}, {kClickAnywhere2Font, promptFade * promptPulse}};
    for (const SPass& pass : passes) {
        Engine::Graphics::CTextTool tool(device);
        tool.SetFont(common->GetFont(pass.font));
        tool.SetColor(0x00FFFFFFu | (uint32_t(std::clamp(pass.alpha, 0.0f, 1.0f) * 255.0f) << 24));
        tool.PrintWideInRect(text.c_str(), 0.0f, promptTop + height, width, promptBottom + height,
                             kClickAnywhereTextFlags, 0);
    }
}

void CHotelGamePart::RunSceneList(double dt, double t, int32_t offsetX, int32_t offsetY)
{
    // The created effects run in world coordinates: every emitter takes the level's view for
    // the scenes and their step, and the identity again for the absolute (screen) effects.
    if (m_level) {
        const Engine::Geometry::CVector2 centre = m_level->Camera().GetCameraPoint(true);
        m_level->ScreenSteps().SetParticleViewTransform(m_level->Camera().GetZoomFactor(), 1.0f, centre.x, centre.y);
    }
    CHotelPart::RunSceneList(dt, t, offsetX, offsetY);
    const bool stepped = m_resourceSet && m_clock.IsAlive();
    const float local = stepped ? float(GetLocalTime()) : 0.0f;
    auto step = [&](const ref_ptr<Particles::CVulkFileLocalManager>& effects) {
        if (!stepped || !effects)
            return;
        effects->MarkExpired(local);
        effects->RemoveExpired();
        effects->SimulateAll(local, float(dt));
        effects->UpdateAll(local, float(dt));
    };
    if (m_resourceSet)
        step(m_resourceSet->GetCreatedEffects());
    if (m_level)
        m_level->ScreenSteps().ResetParticleTransform();
    if (m_resourceSet)
        step(m_resourceSet->GetAbsoluteEffects());
}

// ---- Stop, resume and the rest ----

void CHotelGamePart::Stop()
{
    ReleaseLevelAndMenu();
    HotelUi::RemovePartManagerHost();
}

// ---- The mini-game the level asked for, and the return from it ----

bool CHotelGamePart::StartRequestedMiniGame()
{
    int32_t code = -1;
    bool option = false;
    m_level->MiniGames().TakeRequest(code, option);
    // A code without a screen of its kind never leaves the level (the level logged it when it
    // was asked; a request set by other means is logged here).
    if (!HasMiniGameMaker(code)) {
        CLog::Get().WriteLine("CHotelGamePart::StartRequestedMiniGame() : no mini-game of code %d is part of this "
                              "build, the game stays in the level",
                              code);
        m_level->MiniGames().OnLeft();
        return false;
    }
    if (m_partManager->IsChangePending())
        return false;
    SetMode(kModePlay);
    m_level->Camera().ResetEdgeScroll();
    m_partManager->RequestState(HotelShell::kStateMiniGame, true, false, true, true);
    m_partManager->miniGameCode = code;
    m_partManager->miniGameOption = option;
    return true;
}

void CHotelGamePart::Resume()
{
    // The prompt the puzzle showed fades out in the game: a press meanwhile is the prompt's.
    m_promptAnswered = promptFade > 0.0f;
    if (m_level) {
        if (m_partManager->miniGameSkipped)
            m_level->MiniGames().OnDone(true);
        else if (m_partManager->miniGameFinished)
            m_level->MiniGames().OnDone(false);
        else
            m_level->MiniGames().OnLeft();
    }
    if (m_menu)
        m_menu->Activate();
    // A letter opened from the papers folder leaves the screen in the folder's mode: the folder
    // comes back as the active dialog (its papers refreshed), so that its close button, a click
    // outside it, the folder button and Escape reach it again. Activating the game controls
    // alone left the folder on show with the game controls taking its answers, and the screen
    // stuck in the folder's mode.
    if (m_appliedMode == kModePapers) {
        m_requestedMode = kModePapers;
        m_modeChanged = true;
    }
}

void CHotelGamePart::ResumeAfterMiniGame(double t)
{
    if (m_level)
        m_level->SetCurrentTime(t);
    // The game state entered again at the intro's end (its last step or the skip button): the
    // intro's sounds and scene go, and play begins with the main scene.
    if (m_level && m_level->Intro().IsRunning()) {
        m_level->Intro().EndHandOver();
        m_level->Intro().StopSounds();
        UnloadIntro();
        // In low-memory mode a new game loads its level now; a level already loaded is not
        // loaded twice (its objects would clash).
        CHotelGameApplication* application = m_partManager->GetApplication();
        if (application->IsLowMemory() && !m_level->Resources().GetSceneFile()) {
            application->BeginLoading(false, false, false, false);
            ReloadLevel();
            InitLevelState();
            application->EndLoading();
        }
        m_level->Intro().StartMainScene(t);
        m_modeChanged = true;
        return;
    }
    Resume();
}

bool CHotelGamePart::GetCursor(Engine::Graphics::CAnimSpriteInstance*& sprite, int32_t& frame, float& scale,
                               Engine::Geometry::CVector2& offset, Engine::CString& /*name*/)
{
    // The item the selected character holds for use follows the pointer in place of the
    // cursor, until it flies to what it is used on.
    const ref_ptr<HotelObjects::CHotelUnit> unit = m_level ? m_level->Units().GetSelectedUnit() : nullptr;
    const ref_ptr<HotelObjects::IGameObject> item = unit ? unit->GetTargetObject() : nullptr;
    if (!item || unit->targetInUse)
        return false;
    Engine::Graphics::CAnimSpriteInstance* picture = CLevelInventoryPanels::GetItemSprite(*item);
    if (!picture)
        return false;
    sprite = picture;
    frame = picture->GetFrameCount() > 1 ? 1 : 0;
    scale = 1.0f;
    offset = Engine::Geometry::CVector2{0.0f, 0.0f};
    return true;
}

void CHotelGamePart::OnLoadingDone()
{
    if (m_level)
        m_level->ScreenSteps().CommitRoomStates();
}

int32_t CHotelGamePart::StartLevelScene(const Engine::CString& placeFile, const Engine::CString& subScene)
{
    if (!GetResourceSet() || subScene.IsEmpty() || !HasSubScene(placeFile, subScene))
        return -1;
    return AddScene(2, placeFile, subScene, true, GetSceneTime(), 0.0);
}

void CHotelGamePart::OnSceneFinished(int32_t sceneId)
{
    if (m_level)
        m_level->OnSceneFinished(sceneId);
}

int32_t CHotelGamePart::StartObjectScene(const Engine::CString& placeFile, const Engine::CString& subScene,
                                         double duration)
{
    if (!GetResourceSet() || subScene.IsEmpty() || !HasSubScene(placeFile, subScene))
        return -1;
    return AddScene(CHotelScene::kOneShot, placeFile, subScene, false, GetSceneTime(), duration);
}

int32_t CHotelGamePart::PlayScene(int32_t kind, const Engine::CString& placeFile, const Engine::CString& subScene,
                                  double start, double duration)
{
    if (!GetResourceSet() || subScene.IsEmpty() || !HasSubScene(placeFile, subScene))
        return -1;
    return AddScene(kind, placeFile, subScene, true, start, duration);
}

void CHotelGamePart::ResetClickPrompt(double time)
{
    promptVisible = false;
    promptStartTime = time;
    promptFade = 0.0f;
    promptPulse = 0.0f;
}

void CHotelGamePart::GetOffset(int32_t& x, int32_t& y)
{
    if (!m_level) {
        x = y = 0;
        return;
    }
    const Engine::Geometry::CPoint offset = m_level->Camera().GetDrawOffset();
    x = offset.x;
    y = offset.y;
}

void CHotelGamePart::HandleLevelKeyboard(float elapsed)
{
    // The developer keys make the game trivial: they reach the level only when "Settings.xml"
    // puts the application into debug mode.
    if (m_level && m_partManager->GetApplication()->IsDebugMode())
        m_level->DeveloperTools().HandleKeys(double(elapsed));
}

void CHotelGamePart::ResetEdgeScroll()
{
    if (m_level)
        m_level->Camera().ResetEdgeScroll();
}

Engine::Geometry::CVector2 CHotelGamePart::GetCameraPoint() const
{
    return m_level ? m_level->Camera().GetCameraPosition() : Engine::Geometry::CVector2{};
}

void CHotelGamePart::SetCameraPoint(const Engine::Geometry::CVector2& point)
{
    if (m_level)
        m_level->Camera().SetCameraPosition(point);
}

void CHotelGamePart::SetMiniGameMusic(bool off)
{
    if (m_level)
        m_level->MiniGames().PlayMusic(off);
}

double CHotelGamePart::GetSkipFillTime() const { return m_level ? m_level->MiniGames().GetSkipFillTime() : 0.0; }

// The mini-games may always be skipped: the level's no-skip flag that would forbid it is set by
// no rule of the level, the quests or the mini-games, so the level does not keep one.
bool CHotelGamePart::IsSkipAllowed() const { return true; }

// ---- The objective-complete presentation (mode 279) ----

bool CHotelGamePart::IsGoalLineAnimating() const
{
    const CHotelGoalsDlg* goals = m_menu ? m_menu->Dialogs().GetGoalsDlg() : nullptr;
    return goals && goals->IsGoalItemsAnimating();
}

void CHotelGamePart::UpdateObjectiveComplete(double dt, double t)
{
    // 1. The stage-complete dialog.
    CHotelObjectiveDlg* dialog = m_menu ? m_menu->Dialogs().GetObjectiveDlg() : nullptr;
    if (!dialog) {
        RefuseOnce(kRefusedPresentation, "UpdateObjectiveComplete", "the objective dialog");
        return;
    }
    Engine::Controls::CBaseControl* title = dialog->FindChildByID(kObjectiveTitle);
    Engine::Controls::CBaseControl* subtitle = dialog->FindChildByID(kObjectiveSubtitle);
    // 2. Flights into the inventory go on, three times as fast.
    if (CHotelInventory* inventory = m_level->GetInventory())
        inventory->Update(false, kPresentationInventorySpeed, t, dt);
    // 3. Nothing more until the dialog has faded in.
    if (!dialog->IsOpenAndShown())
        return;
    // 4. The first time: the clock starts below 0 by the appear delay; the captions wait hidden.
    if (!m_presentationStarted) {
        m_presentationStarted = true;
        m_level->Objectives().StartPresentation();
        for (Engine::Controls::CBaseControl* caption : {title, subtitle})
            if (caption)
                caption->SetStyle(caption->GetStyle() & ~Engine::Controls::STYLE_VISIBLE);
    }
    // 5. The presentation's clock (negative until it starts).
    const float v = m_level->Objectives().UpdatePresentation(dt);
    if (v < 0.0f)
        return;
    // 6. The title appears at once, the subtitle half a second later.
    auto appear = [](Engine::Controls::CBaseControl* caption) {
        if (!caption || caption->HasStyle(Engine::Controls::STYLE_VISIBLE))
            return;
        caption->SetStyle(caption->GetStyle() | Engine::Controls::STYLE_VISIBLE);
        if (auto* text = Engine::DynamicCast<CMenuStatic>(caption))
            CHotelObjectiveDlg::RestartAppear(*text);
    };
    appear(title);
    if (v > kSubtitleDelay)
        appear(subtitle);
    // 7. The banner zooms about its own middle.
    if (Engine::Controls::CBaseControl* banner = dialog->FindChildByID(kObjectiveStageText))
        if (CHotelBaseControl* mixin = GetMixin(banner)) {
            const Engine::Controls::SControlRect rect = banner->GetScreenRect();
            mixin->zoomEffect.centerX = float(rect.left + rect.right) * 0.5f;
            mixin->zoomEffect.centerY = float(rect.top + rect.bottom) * 0.5f;
        }
    // 8. The delay of the first line.
    float delay = 0.0f;
    if (Engine::Controls::CBaseControl* first = dialog->FindChildByID(CHotelObjectiveDlg::kFirstLine))
        if (PlaceSDK::CPlaceObject* object = first->GetPlaceObject())
            Engine::Controls::ReadFloatProperty(*object, "effect_delay", delay);
    const float d = v - delay;
    // 9. The header and the twenty lines fade in one after another.
    for (int32_t k = 0; k <= kObjectiveLineCount; ++k) {
        const int32_t id = k == 0 ? kObjectiveNextHeading : CHotelObjectiveDlg::kFirstLine - 1 + k;
        if (Engine::Controls::CBaseControl* line = dialog->FindChildByID(id))
            if (CHotelBaseControl* mixin = GetMixin(line))
                mixin->fade = std::clamp(2.0f * (d - float(k) / 10.0f), 0.0f, 1.0f);
    }
}

// ---- The goal lines of the goals dialog ----

void CHotelGamePart::ResetDialogLineFlags(Engine::Controls::CBaseControl* goalsDialog)
{
    HotelUi::ResetGoalLines(goalsDialog);
}

void CHotelGamePart::ActivateNextDialogLine(Engine::Controls::CBaseControl* goalsDialog)
{
    HotelUi::ActivateNextGoalLine(goalsDialog);
}

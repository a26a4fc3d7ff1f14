/*
 * Keeps the list of live screens, steps them, and swaps them when another state is asked for.
 * RequestState just records the wanted state and its flags; UpdateTransition, run at both ends of
 * Update, works through the fade curves and calls Switch, which empties the list as asked, lets
 * CreatePart build or resume a screen and appends the result. Makers sit in process-wide tables
 * and must be registered before a switch needs them. The game part has a second reference beside
 * the list, so it can outlast a mini-game. Init comes before Update, because the fade time is read
 * from the settings it loads.
 */
#include "game/shell/HotelPartManager.h"

#include <map>

#include "engine/app/Timer.h"
#include "engine/core/base/Exception.h"
#include "engine/core/io/Log.h"
#include "engine/graphics/Graphics.h"
#include "engine/sound/PartSound.h"
#include "game/shell/HotelGameApplication.h"
#include "game/shell/HotelSplashPart.h"

using namespace HotelShell;
using Engine::CString;
using Engine::ref_ptr;


namespace {

// A function-local static is built at the first call, so a maker can be registered during static
// initialisation of another source file without depending on the order of those files.
std::map<int32_t, HotelPartMaker>& PartMakers()
{
    static std::map<int32_t, HotelPartMaker> makers;
    return makers;
}

std::map<int32_t, HotelMiniGameMaker>& MiniGameMakers()
{
    static std::map<int32_t, HotelMiniGameMaker> makers;
    return makers;
}

const char* PartKindName(int32_t kind)
{
    switch (kind) {
    case kPartMainMenu: return "main menu";
    case kPartGame: return "game";
    case kPartMiniGame: return "mini-game";
    case kPartSplash: return "splash";
    default: return "unknown";
    }
}

// A curve that has run past its end is over.
bool HasEnded(const FloatCurve& curve) { return curve.IsOver(); }

// Returns a reference so that the registering function can assign through it; null means no maker
// is registered.
HotelMenusManagerMaker& MenusManagerMaker()
{
    static HotelMenusManagerMaker maker = nullptr;
    return maker;
}

} // namespace

void RegisterMenusManagerMaker(HotelMenusManagerMaker maker) { MenusManagerMaker() = maker; }

void RegisterPartMaker(int32_t partKind, HotelPartMaker maker)
{
    // A null maker erases the entry instead of being stored, so an entry that CreatePart finds can
    // be called without a null check.
    if (maker)
        PartMakers()[partKind] = maker;
    else
        PartMakers().erase(partKind);
}

void RegisterMiniGameMaker(int32_t miniGameKind, HotelMiniGameMaker maker)
{
    if (maker)
        MiniGameMakers()[miniGameKind] = maker;
    else
        MiniGameMakers().erase(miniGameKind);
}

// The lookup goes by kind, so codes that differ just in their low byte get the same answer: 0x302
// AND 0xFFFF00 gives 0x300.
bool HasMiniGameMaker(int32_t code) { return MiniGameMakers().count(MiniGameKindOf(code)) != 0; }

CHotelPartManager::CHotelPartManager(CHotelGameApplication* application) : m_application(application) {}

CHotelPartManager::~CHotelPartManager()
{
    // Done runs first because it saves the game and stops the parts while the settings and shared
    // data still exist. If it has run already it returns at once, and the resets below release
    // what is left, such as the common part, which Done does not touch.
    Done();
    m_fadeIn.Reset();
    m_fadeOut.Reset();
    m_knownSettings.clear();
    m_settings.Clear();
    m_commonData.Reset();
    m_commonPart.Reset();
    m_gamePart.Reset();
    m_menusManager.Reset();
    m_parts.clear();
}

bool CHotelPartManager::Init()
{
    m_application->BeginLoading(false, false, false, false);
    LoadGlobalSettings();
    // The common set is made before the first screen, so that the splash already has the
    // loading screen, the fonts and the cursors.
    CreateCommonPart();
    if (!m_changePending)
        RequestState(kStateSplash, false, true, false, false);
    // The factor turns the timer's count into the seconds used for t: 2,500,000 becomes 2.5. With
    // m_firstSwitch still set, this call goes straight to Switch without a fade-out, so the
    // requested screen exists before EndLoading.
    UpdateTransition(0.0, double(Engine::CTimer::Instance().GetTime()) * 0.000001);
    m_application->EndLoading();
    return true;
}

void CHotelPartManager::LoadGlobalSettings()
{
    // The values and their definitions both go: a definition left behind would make the
    // reload of the same name throw "has been already added".
    m_knownSettings.clear();
    ++m_settingsLoads;
    m_settings.Clear();
    m_settings.GetRegistry().Clear();
    m_settings.LoadFromXML(kGlobalSettings);
}

Engine::CSettingValue* CHotelPartManager::GetSettingValue(const char* name) const
{
    // Names come from constants, so few addresses are ever asked by; the bound only guards
    // against callers that build names in ever new places.
    constexpr size_t kMaxKnownSettings = 512;
    // The key is the pointer, not the text, so a hit costs no search by name. The stored text is
    // compared too: if a buffer held "a" and now holds "b", the address matches but the text does
    // not, and the name is looked up again.
    const auto known = m_knownSettings.find(name);
    if (known != m_knownSettings.end() && known->second.name == name)
        return known->second.value;
    // A missing name throws here, before an entry is made, so no null value is remembered for it.
    Engine::CSettingValue* value = m_settings.GetSetting(name);
    // Clearing drops the remembered pointers, not the settings they point to; names asked for
    // later are simply looked up again.
    if (m_knownSettings.size() >= kMaxKnownSettings)
        m_knownSettings.clear();
    SKnownSetting& entry = m_knownSettings[name];
    entry.name = name;
    entry.value = value;
    return value;
}

int32_t CHotelPartManager::GetIntSetting(const char* name) const
{
    Engine::CSettingValue* value = GetSettingValue(name);
    auto* number = Engine::DynamicCast<Engine::CIntSetting>(value);
    // There is no conversion between kinds: a setting stored as a float is refused here, and
    // GetFloatSettingObject likewise refuses an int.
    if (!number)
        throw Engine::CException("CHotelPartManager::GetIntSetting(...) : FAILED : Setting '%s' is not an int", name);
    return number->GetValue();
}

float CHotelPartManager::GetFloatSetting(const char* name) const { return GetFloatSettingObject(name).GetValue(); }

Engine::CFloatSetting& CHotelPartManager::GetFloatSettingObject(const char* name) const
{
    Engine::CSettingValue* value = GetSettingValue(name);
    auto* number = Engine::DynamicCast<Engine::CFloatSetting>(value);
    if (!number)
        throw Engine::CException("CHotelPartManager::GetFloatSetting(...) : FAILED : Setting '%s' is not a float",
                                 name);
    return *number;
}

void CHotelPartManager::CreateCommonPart()
{
    // Makes repeated calls harmless: a second common part would replace the one the dialog manager
    // was built with.
    if (m_commonPart.IsAlive())
        return;
    m_commonPart = new CHotelCommonPart(this);
    m_commonData = new HotelData::CHotelCommonData(m_application);
    m_commonData->Load();
    // Both a missing maker and a maker that returns null leave m_menusManager empty, which is why
    // its users test it before calling.
    if (HotelMenusManagerMaker maker = MenusManagerMaker()) {
        m_menusManager = maker(m_commonPart.Get(), this);
        if (m_menusManager)
            m_menusManager->Build();
    }
}

void CHotelPartManager::RequestState(int32_t state, bool miniGameTransition, bool stopAll, bool dropList,
                                     bool fadeInAfterSwitch)
{
    if (m_changePending)
        return;
    m_application->miniGameTransition = miniGameTransition;
    m_application->fadeInAfterSwitch = fadeInAfterSwitch;
    // The state changes at the request, not at the switch. During the fade-out m_state already
    // names the coming screen and m_previousState the one still visible, which GetFadeTime and
    // IsMiniGameOnScreen rely on.
    m_previousState = m_state;
    m_state = state;
    m_changePending = true;
    m_stopAll = stopAll;
    m_dropList = dropList;
}

void CHotelPartManager::Update(double dt, double t)
{
    UpdateTransition(dt, t);

    const Engine::CMouseState* mouse = m_application->GetInputDevices()->GetMouse();
    const bool left = mouse->currentButtons[0] != 0;
    // True for the one step in which the button goes down: held over three steps, it reads true,
    // false, false. The previous value must be stored after this test.
    m_leftPressed = left && !m_previousLeftButton;
    m_leftButton = left;
    m_previousLeftButton = m_leftButton;
    m_previousPointerX = m_pointerX;
    m_previousPointerY = m_pointerY;
    m_pointerX = mouse->x;
    m_pointerY = mouse->y;
    Engine::Graphics::CGraphics* device = m_application->GetGraphics();
    m_pointerInWindow = device && !device->m_mouseLeft;

    m_clock += float(dt);
    if (m_menusManager.IsAlive())
        m_menusManager->Update(dt, t);

    for (size_t i = 0; i < m_parts.size(); ++i) {
        // The local reference keeps the part alive through its own Update, even if the list lets
        // go of it meanwhile.
        ref_ptr<CHotelPart> part = m_parts[i];
        if (!part->IsStarted())
            continue;
        // The game part gets its step here because a mini-game may have replaced it in the list.
        if (IsMiniGameOnScreen()) {
            int32_t x = 0;
            int32_t y = 0;
            m_gamePart->GetOffset(x, y);
            m_gamePart->RunSceneList(dt, t, x, y);
            m_gamePart->UpdateUnderMiniGame(dt, t);
        }
        const bool keep = part->Update(dt, t);
        // The application's flags are set before EndLoading, and the part hears of it afterwards.
        // Progress is hidden just for a quiet load that did not ask for it: quiet with progress
        // wanted gives noProgress false. The part's flags are then cleared, so one request is
        // served once.
        if (part->loadingRequested) {
            m_application->renderBehind = true;
            m_application->noProgress = part->quietLoading && !part->progressWanted;
            m_application->miniGameTransition = false;
            m_application->fadeInAfterSwitch = false;
            m_application->loadingStartTime = Engine::CTimer::Instance().GetTime();
            m_application->EndLoading();
            part->OnLoadingDone();
            part->loadingRequested = false;
            part->progressWanted = false;
            part->quietLoading = false;
        }
        // The part is only marked here; erasing it inside the loop would shift the parts after it.
        // UpdateTransition removes it when a fade-out has ended.
        if (!keep) {
            m_removalRequested = true;
            m_removalIndex = int32_t(i);
        }
    }

    // This second pass picks up a request made by a part or dialog in this very step, so its
    // fade-out can begin now instead of one step later.
    UpdateTransition(dt, t);
    m_cursorClock += float(kCursorFramesPerSecond * dt);
}

bool CHotelPartManager::IsMiniGameOnScreen() const
{
    // Leaving a mini-game changes m_state at once, while its screen stays visible until the
    // fade-out is over; the second condition covers that time.
    const bool miniGame =
        m_state == kStateMiniGame || (m_previousState == kStateMiniGame && m_fadeOut.IsAlive());
    return miniGame && m_gamePart.IsAlive();
}

float CHotelPartManager::GetFadeTime() const
{
    // Both directions count: going from 3 to 4 matches on the new state, going from 4 to 3 on the
    // previous one.
    const bool miniGame = m_state == kStateMiniGame || m_previousState == kStateMiniGame;
    return GetFloatSetting(miniGame ? kGameSceneMiniGameFadeTime : kGameSceneFadeTime);
}

void CHotelPartManager::UpdateTransition(double dt, double t)
{
    const float fadeTime = GetFadeTime();

    // Switch just raises this flag, and the curve is made on the next call. It therefore starts
    // from that call's t, not from the time before the new screen was loaded.
    if (m_startFadeIn) {
        m_startFadeIn = false;
        if (!m_fadeIn.IsAlive()) {
            m_fadeOutDone = false;
            m_fadeIn = new FloatCurve(nullptr, 1.0f, 0.0f, t, fadeTime, 0.0, 1.0);
            m_fadeIn->Update(t, dt);
            m_transitionBusy = false;
        }
    } else if (m_fadeIn.IsAlive()) {
        m_fadeIn->Update(t, dt);
        if (HasEnded(*m_fadeIn))
            m_fadeIn.Reset();
    }

    // A request made during a fade-in waits here until that curve has ended, so the two fades do
    // not overlap.
    if (!m_changePending || m_fadeIn.IsAlive())
        return;

    // The two flags choose the fades. Both set: no fade-out, but a fade-in. Only
    // miniGameTransition: a fade-out, then the new screen at once. Without miniGameTransition:
    // both fades.
    if (m_application->miniGameTransition && m_application->fadeInAfterSwitch) {
        Switch(t);
        return;
    }

    if (m_fadeOut.IsAlive()) {
        m_fadeOut->Update(t, dt);
        if (!HasEnded(*m_fadeOut))
            return;
        m_fadeOutDone = true;
        m_fadeOut.Reset();
        // A part that asked to go is removed now that the fade-out is over. The index was noted in
        // an earlier step, so it is checked against the present size of the list.
        if (m_removalRequested) {
            if (size_t(m_removalIndex) < m_parts.size())
                RemovePart(size_t(m_removalIndex));
            m_removalRequested = false;
            m_removalIndex = 0;
            m_transitionBusy = true;
        }
        Switch(t);
        return;
    }

    // The first switch has no earlier screen to fade out.
    if (m_firstSwitch) {
        m_firstSwitch = false;
        Switch(t);
        return;
    }
    // Requests for a new game or to continue still carry their own states here, since Switch turns
    // them into kStateInGame later. They take the overshoot target, and only a direct return to
    // the game takes the other.
    const float to = m_state == kStateInGame ? kFadeOutToGame : kFadeOutOvershoot;
    m_fadeOut = new FloatCurve(nullptr, 0.0f, to, t, fadeTime, 1.0, 0.0);
    m_fadeOutDone = false;
    m_fadeOut->Update(t, dt);
}

void CHotelPartManager::Switch(double t)
{
    m_changePending = false;
    // With m_stopAll each part is stopped and removed; with m_dropList alone the references go
    // without a Stop, so a part held elsewhere stays started. With neither, the new part joins
    // those already listed.
    if (m_stopAll) {
        Engine::CTimer& timer = Engine::CTimer::Instance();
        const int64_t start = timer.GetTime();
        RemoveAllParts();
        if (timer.IsRunning())
            timer.Shift(timer.GetTime() - start);
    } else if (m_dropList) {
        m_parts.clear();
    }

    ref_ptr<CHotelPart> part;
    switch (m_state) {
    case kStateNewGame:
    case kStateContinue:
    case kStateInGame:
        // CreatePart must run before m_state is overwritten, because it tells a new game from a
        // continued one by that state.
        part = CreatePart(kPartGame, t);
        m_state = kStateInGame;
        break;
    case kStateMiniGame: part = CreatePart(kPartMiniGame, t); break;
    case kStateMainMenu: part = CreatePart(kPartMainMenu, t); break;
    case kStateSplash: part = CreatePart(kPartSplash, t); break;
    default: CLog::Get().WriteLine("CHotelPartManager : Unknown state %d requested", m_state); break;
    }
    // Null means that the screen was refused, or that the game part is in the list already.
    if (part)
        m_parts.push_back(part);

    if (m_application->miniGameTransition && !m_application->fadeInAfterSwitch)
        m_transitionBusy = false;
    else
        m_startFadeIn = true;
    m_stopAll = false;
    m_dropList = false;
}

ref_ptr<CHotelPart> CHotelPartManager::CreatePart(int32_t kind, double t)
{
    if (kind == kPartSplash) {
        m_application->BeginLoading(false, false, false, false);
        ref_ptr<CHotelPart> splash(new CHotelSplashPart(this));
        splash->Start(0.0, t);
        m_application->EndLoading();
        return splash;
    }

    if (kind == kPartMiniGame) {
        // Every way out of this branch calls EndLoading, including the one through the exception
        // handler; a new early return must do the same.
        m_application->BeginLoading(true, true, true, true);
        ref_ptr<CHotelMiniGamePartBase> miniGame = CreateMiniGame();
        if (!miniGame) {
            m_application->EndLoading();
            return ReturnToGameInstead(t);
        }
        // A mini-game whose data cannot be played (a missing or empty board layer, a count or
        // index out of range) refuses at its start: the game goes on in the level, unsolved.
        try {
            miniGame->Start(0.0, t);
        } catch (const Engine::CException& error) {
            CLog::Get().WriteLine("CHotelPartManager::CreatePart(...) : the mini-game of code 0x%X cannot start (%s), "
                                  "the game returns to the level",
                                  unsigned(miniGameCode), error.what());
            miniGame->Stop();
            miniGame.Reset();
            m_application->EndLoading();
            return ReturnToGameInstead(t);
        }
        m_application->EndLoading();
        // Cleared after a successful start, so that results left by an earlier mini-game are not
        // taken for this one's.
        miniGameFinished = false;
        miniGameSkipped = false;
        if (m_gamePart.IsAlive())
            m_gamePart->SetMiniGameMusic(!miniGame->WantsMiniGameMusic());
        return miniGame;
    }

    // A live game part is resumed, not built again, so the level keeps its state and no loading
    // bracket is opened.
    if (kind == kPartGame && m_gamePart.IsAlive()) {
        m_gamePart->ResumeAfterMiniGame(t);
        return m_gamePart;
    }

    auto maker = PartMakers().find(kind);
    if (maker == PartMakers().end()) {
        CLog::Get().WriteLine("CHotelPartManager::CreatePart(%d) : No maker is registered for the %s screen, "
                              "state %d is refused",
                              kind, PartKindName(kind), m_state);
        return nullptr;
    }
    const bool newGame = kind == kPartGame && m_state == kStateNewGame;
    m_application->BeginLoading(false, false, false, false);
    ref_ptr<CHotelPart> part = maker->second(*this, newGame);
    if (part) {
        part->Start(0.0, t);
        if (kind == kPartGame) {
            // The cast gives null when the maker returned some other kind of part; that part still
            // runs, but there is then no game part to resume.
            m_gamePart = Engine::DynamicCast<CHotelGamePartBase>(part.Get());
            // InitLevelState runs for a continued game only, and after Start.
            if (m_gamePart && !newGame)
                m_gamePart->InitLevelState();
        }
    }
    m_application->EndLoading();
    return part;
}

ref_ptr<CHotelPart> CHotelPartManager::ReturnToGameInstead(double t)
{
    if (!m_gamePart.IsAlive())
        return nullptr;
    // The requested state was kStateMiniGame; it is put back so that Switch and later checks see
    // the game as the current screen.
    m_state = kStateInGame;
    miniGameFinished = false;
    miniGameSkipped = false;
    // As after a mini-game: the game is shown at once, without a fade-in.
    m_application->miniGameTransition = true;
    m_application->fadeInAfterSwitch = false;
    m_gamePart->ResumeAfterMiniGame(t);
    // A request that kept the list keeps the game part in it already.
    for (const ref_ptr<CHotelPart>& part : m_parts)
        if (part.Get() == m_gamePart.Get())
            return nullptr;
    return m_gamePart;
}

ref_ptr<CHotelMiniGamePartBase> CHotelPartManager::CreateMiniGame()
{
    const int32_t kind = MiniGameKindOf(miniGameCode);
    const int32_t variant = MiniGameVariantOf(miniGameCode);
    auto maker = MiniGameMakers().find(kind);
    if (maker == MiniGameMakers().end()) {
        CLog::Get().WriteLine("CHotelPartManager::CreateMiniGame() : No mini-game of kind 0x%X (code 0x%X) is part of "
                              "this build",
                              unsigned(kind), unsigned(miniGameCode));
        return nullptr;
    }
    ref_ptr<CHotelMiniGamePartBase> miniGame = maker->second(*this);
    if (miniGame) {
        // Variant and kind are set before CreatePart calls Start, so the mini-game can read them
        // there.
        miniGame->SetVariant(variant);
        miniGame->SetKind(kind);
    }
    return miniGame;
}

void CHotelPartManager::RemovePart(size_t index)
{
    // Holds the part until the function ends, through Stop, the comparison and the erase.
    ref_ptr<CHotelPart> part = m_parts[index];
    part->Stop();
    // During a switch m_state is already the target. Going to the main menu gives up the game, so
    // the next one is built anew; for other targets m_gamePart stays and can be resumed.
    if (m_state == kStateMainMenu && m_gamePart.IsAlive() && part.Get() == m_gamePart.Get())
        m_gamePart.Reset();
    m_parts.erase(m_parts.begin() + std::ptrdiff_t(index));
}

void CHotelPartManager::RemoveAllParts()
{
    while (!m_parts.empty())
        RemovePart(0);
}

void CHotelPartManager::RunSceneLists(double elapsed, double previousTime)
{
    for (size_t i = 0; i < m_parts.size(); ++i) {
        ref_ptr<CHotelPart> part = m_parts[i];
        if (!part->IsStarted())
            continue;
        int32_t x = 0;
        int32_t y = 0;
        part->GetOffset(x, y);
        part->RunSceneList(elapsed, previousTime, x, y);
    }
}

bool CHotelPartManager::IsInTransition() const
{
    // m_startFadeIn covers the gap between Switch and the making of the fade-in curve, when
    // neither curve is alive.
    return m_fadeOut.IsAlive() || m_fadeIn.IsAlive() || m_transitionBusy || m_startFadeIn;
}

void CHotelPartManager::PlaySound(const char* id)
{
    // Before the common data is loaded, or after Done, the request is silently ignored.
    if (m_commonData && m_commonData->GetSoundPart())
        m_commonData->GetSoundPart()->PlayFXDefault(id);
}

bool CHotelPartManager::IsMouseClicked() const
{
    const Engine::CMouseState* mouse = m_application->GetInputDevices()->GetMouse();
    return mouse->IsButtonPressedNow(0) || mouse->IsButtonPressedNow(1);
}

void CHotelPartManager::SetCurrentProfile(Engine::CStdGamePlayerProfile* profile)
{
    Engine::CStdGamePlayerProfiles* profiles = m_application->m_profiles;
    if (!profiles)
        throw Engine::CException("CHotelPartManager::SetCurrentProfile(...) : FAILED : No profile list");
    // The index itself is not used. A null profile skips the lookup and is passed on as it is.
    if (profile)
        profiles->GetProfileIndexSafe(profile);
    profiles->SetCurrentProfile(profile);
}

Engine::CStdGamePlayerProfile* CHotelPartManager::CreateProfile(const CString& name)
{
    Engine::CStdGamePlayerProfiles* profiles = m_application->m_profiles;
    if (!profiles)
        throw Engine::CException("CHotelPartManager::CreateProfile(...) : FAILED : No profile list");
    return profiles->CreateProfile(name);
}

CString CHotelPartManager::TrimProfileName(const CString& name) { return name.Trimmed(); }

// A name made up of blanks alone trims to an empty string and is refused.
bool CHotelPartManager::IsProfileNameValid(const CString& name) { return !name.Trimmed().IsEmpty(); }

double CHotelPartManager::GetSkipFillTime() const
{
    return m_gamePart.IsAlive() ? m_gamePart->GetSkipFillTime() : 0.0;
}

bool CHotelPartManager::IsSkipAllowed() const { return m_gamePart.IsAlive() && m_gamePart->IsSkipAllowed(); }

bool CHotelPartManager::SetFullscreen(bool fullscreen, bool hideCursor)
{
    // The camera point is read before the mode changes and put back afterwards, so the level shows
    // the same place; without a level there is nothing to keep.
    const bool keepCamera = m_gamePart.IsAlive() && m_gamePart->HasLevel();
    Engine::Geometry::CVector2 camera;
    if (keepCamera)
        camera = m_gamePart->GetCameraPoint();
    m_application->SetFullscreen(fullscreen, hideCursor);
    Engine::Graphics::CGraphics* device = m_application->GetGraphics();
    if (device && m_application->GetControlsManager()) {
        // The desktop control is fitted to the size of the mode now in force, so this has to
        // follow the application's SetFullscreen.
        if (ref_ptr<Engine::Controls::CBaseControl> desktop = m_application->GetControlsManager()->GetDesktop())
            desktop->SetRect(0, 0, device->GetCurrentMode().width, device->GetCurrentMode().height);
    }
    if (keepCamera)
        m_gamePart->SetCameraPoint(camera);
    return true;
}

void CHotelPartManager::Done()
{
    if (m_done)
        return;
    // Set before the work begins, so that the destructor's call, or one made while parts are
    // stopping, does not save and stop a second time.
    m_done = true;
    // Saving comes before RemoveAllParts, while the game part has not yet been stopped.
    if (m_gamePart.IsAlive())
        m_gamePart->SaveGameAtExit();
    RemoveAllParts();
    m_commonData.Reset();
    m_gamePart.Reset();
    if (m_menusManager.IsAlive()) {
        m_menusManager->Clear();
        m_menusManager.Reset();
    }
    HotelData::ClearFontRegistry();
}

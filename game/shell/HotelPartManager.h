#pragma once
// CHotelPartManager: the game's screen manager. Screens are parts (CHotelPart); the part
// manager owns the list of active parts and a numbered state that says which screen the game
// is in. Screens change only through RequestState; a change runs over several update steps:
// the current screen fades out, the old parts are stopped and dropped, the part of the new
// state is made and started inside the application's loading bracket, and the new screen
// fades in. While a mini-game runs, the game part stays alive beside the list and is updated
// and drawn under the mini-game behind a dark veil.
//
// States: 9 splash -> 5 main menu -> 1 new game / 2 continue -> 3 in game <-> 4 mini-game;
// from 3 back to 5 after saving. The main menu, the game and the mini-game screens belong to
// later subsystems: they register their makers (RegisterPartMaker, RegisterMiniGameMaker);
// a state whose screen has no maker is refused with a log line when the switch reaches it
// (the screen then stays black under the cursor), except a mini-game: one that has no maker
// or throws at its start is logged and the game screen comes back at once.
//
// The part manager also holds what all screens share: the common part with its resource set
// (fonts, shared samples, the loading scene), the common part's dialog manager, the named game
// constants of "xml/global.xml", the pointer state, the cursor drawing and the scene fade.
// Main thread only.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/base/Referenced.h"
#include "engine/core/geometry/Geometry.h"
#include "engine/core/io/NamedSettings.h"
#include "engine/core/io/Profile.h"
#include "engine/keyframer/OneTimeCurves.h"
#include "game/shell/HotelData.h"
#include "game/shell/HotelPart.h"
#include "game/shell/PlayerNotices.h"
#include "game/shell/ShellConstants.h"

class CHotelGameApplication;

namespace Engine::Graphics {
class CGraphics;
}

// What the part manager needs of a screen's dialog manager. The menus manager that builds the
// dialogs (game/ui/HotelMenusManager.h) needs the game's controls, which sit above the shell, so
// the shell owns only this face and makes the common part's manager through the maker the
// program registers (RegisterMenusManagerMaker); without one the common part has none.
class IHotelMenusManager : public Engine::CReferenced
{
    ORV_CLASS_DESC_BASE(IHotelMenusManager, Engine::CReferenced)

public:
    // Creates the manager's dialogs or chooses its default place file.
    virtual void Build() = 0;
    // Once per step, with the screen's dt and time.
    virtual void Update(double dt, double t) = 0;
    // Lets go of the default place file, the part manager and the dialog stack.
    virtual void Clear() = 0;
};

// Makes the dialog manager of a part (the common part's, here).
using HotelMenusManagerMaker = Engine::ref_ptr<IHotelMenusManager> (*)(CHotelPart* part, CHotelPartManager* partManager);
// Null unregisters. Process-wide.
void RegisterMenusManagerMaker(HotelMenusManagerMaker maker);

// The makers of the screens of later subsystems: a part of the kind (main menu 1, game 2)
// constructed with the part manager; the game part is made for a new game when newGame is set.
using HotelPartMaker = Engine::ref_ptr<CHotelPart> (*)(CHotelPartManager& partManager, bool newGame);
// A mini-game screen of a kind (0x100 .. 0xB00) constructed with the part manager.
using HotelMiniGameMaker = Engine::ref_ptr<CHotelMiniGamePartBase> (*)(CHotelPartManager& partManager);
// Null unregisters. Registrations are process-wide.
void RegisterPartMaker(int32_t partKind, HotelPartMaker maker);
void RegisterMiniGameMaker(int32_t miniGameKind, HotelMiniGameMaker maker);
// Whether a screen is registered for the kind of a mini-game code (code AND 0xFFFF00): the game
// asks before it leaves the level for a mini-game.
bool HasMiniGameMaker(int32_t code);

using FloatCurve = Engine::KeyFramer::COneTimeEasyCurve<float>;

class CHotelPartManager
{
public:
    explicit CHotelPartManager(CHotelGameApplication* application);
    // Done, then every reference goes.
    ~CHotelPartManager();
    CHotelPartManager(const CHotelPartManager&) = delete;
    CHotelPartManager& operator=(const CHotelPartManager&) = delete;

    // Loads the named values and the common set, requests the splash and switches to it at
    // once, inside the loading bracket. Returns true.
    bool Init();
    // Makes the common part, its resource set and its dialog manager, once.
    void CreateCommonPart();
    // Ignored while a change is pending; otherwise the change is accepted with its flags
    // (the first and the last go to the application's loading flags).
    void RequestState(int32_t state, bool miniGameTransition, bool stopAll, bool dropList, bool fadeInAfterSwitch);
    // One fixed step: the transition, the pointer, the dialogs, the parts, the transition again.
    void Update(double dt, double t);
    // Once per frame: the scene lists of the started parts.
    void RunSceneLists(double elapsed, double previousTime);
    // Once per frame: the parts, the veil, the cursor and the scene fade.
    void Render();
    bool IsInTransition() const;
    // Reads "xml/global.xml" anew; a reload replaces all values.
    void LoadGlobalSettings();
    // The named float; throws "Can't find setting named '%s'" when it is missing, and the same
    // kind of error naming the value when it is not a float.
    float GetFloatSetting(const char* name) const;
    // The named int; throws as GetFloatSetting does.
    int32_t GetIntSetting(const char* name) const;
    // The named value of any kind (throws as GetFloatSetting does). The values found are kept
    // by name between calls, so that the fixed step's many readings cost no search: a value
    // object changes in place, and the set only through LoadGlobalSettings, which forgets them.
    Engine::CSettingValue* GetSettingValue(const char* name) const;
    // The named float's value object (throws as GetFloatSetting does): valid, its value read
    // at each use, until the values are loaded again.
    Engine::CFloatSetting& GetFloatSettingObject(const char* name) const;
    // How many times the values were loaded: a value object found lives while this stays.
    uint64_t GetSettingsLoadCount() const { return m_settingsLoads; }
    const Engine::CStdApplicationSettings& GetSettings() const { return m_settings; }

    // Plays an effect of the common set's sound part.
    void PlaySound(const char* id);
    // The left or the right button went down since the previous input poll.
    bool IsMouseClicked() const;
    void SetCurrentProfile(Engine::CStdGamePlayerProfile* profile);
    Engine::CStdGamePlayerProfile* CreateProfile(const Engine::CString& name);
    static Engine::CString TrimProfileName(const Engine::CString& name);
    static bool IsProfileNameValid(const Engine::CString& name);
    double GetSkipFillTime() const;
    bool IsSkipAllowed() const;
    bool SetFullscreen(bool fullscreen, bool hideCursor);
    Engine::ref_ptr<IHotelMenusManager> GetMenusManager() const { return m_menusManager; }
    // Saves a live game, stops and drops every part, the common set and the dialog manager,
    // and empties the font registry.
    void Done();

    // ---- Drawing helpers (also used by the dialogs, the level and the mini-games) ----
    static void SetTransform(const Engine::Geometry::CMatrix23& transform, Engine::Graphics::CGraphics& device);
    static void SetGlobalAlpha(Engine::Graphics::CGraphics& device, float alpha);
    void DrawCursor();
    void DrawSceneFade();

    // ---- State ----
    int32_t GetState() const { return m_state; }
    int32_t GetPreviousState() const { return m_previousState; }
    bool IsChangePending() const { return m_changePending; }
    // A mini-game's screen is shown over the game (entered, or still fading out): the game is
    // drawn under its veil and takes no pointer.
    bool IsMiniGameOnScreen() const;
    const std::vector<Engine::ref_ptr<CHotelPart>>& GetParts() const { return m_parts; }
    const Engine::ref_ptr<CHotelGamePartBase>& GetGamePart() const { return m_gamePart; }
    const Engine::ref_ptr<HotelData::CHotelCommonData>& GetCommonData() const { return m_commonData; }
    const Engine::ref_ptr<CHotelCommonPart>& GetCommonPart() const { return m_commonPart; }
    CHotelGameApplication* GetApplication() const { return m_application; }
    const Engine::ref_ptr<Engine::KeyFramer::COneTimeEasyCurve<float>>& GetFadeInCurve() const { return m_fadeIn; }
    const Engine::ref_ptr<Engine::KeyFramer::COneTimeEasyCurve<float>>& GetFadeOutCurve() const { return m_fadeOut; }
    bool IsStartFadeIn() const { return m_startFadeIn; }
    float GetCursorClock() const { return m_cursorClock; }
    // The box the cursor drawn in the last frame covered, relative to the pointer (its hot spot
    // at 0, 0); false when the system draws the cursor or none was drawn. Tips keep clear of it.
    bool GetCursorBox(Engine::Geometry::CRect& box) const
    {
        box = m_cursorBox;
        return m_cursorDrawn;
    }
    float GetClock() const { return m_clock; }
    int32_t GetPointerX() const { return m_pointerX; }
    int32_t GetPointerY() const { return m_pointerY; }
    bool IsLeftPressed() const { return m_leftPressed; }
    // The pointer is inside the window (cleared while the system reports it has left).
    bool IsPointerInWindow() const { return m_pointerInWindow; }
    // What waits to be told to the player; the screen on show tells it.
    CPlayerNotices& GetNotices() { return m_notices; }

    // Mini-games: the game part writes the code and the option with its request for state 4;
    // the mini-game screens set the finished and skipped flags.
    int32_t miniGameCode = 0;
    bool miniGameOption = false;
    bool miniGameFinished = false;
    bool miniGameSkipped = false;
    // Statistics of the in-game interface (SELECT, TALK, CANCEL, COMBINE, RELATIONS,
    // EVIDENCE and two more).
    int32_t buttonCounters[HotelShell::kButtonCounterCount] = {};

private:
    void UpdateTransition(double dt, double t);
    void Switch(double t);
    Engine::ref_ptr<CHotelPart> CreatePart(int32_t kind, double t);
    Engine::ref_ptr<CHotelMiniGamePartBase> CreateMiniGame();
    // A mini-game that could not be made or started: the state goes back to the game, whose
    // part is resumed (the mini-game counts as left unsolved) and returned for the list.
    Engine::ref_ptr<CHotelPart> ReturnToGameInstead(double t);
    void RemovePart(size_t index);
    void RemoveAllParts();
    float GetFadeTime() const;

    std::vector<Engine::ref_ptr<CHotelPart>> m_parts;
    Engine::ref_ptr<IHotelMenusManager> m_menusManager;
    Engine::ref_ptr<CHotelGamePartBase> m_gamePart;
    Engine::ref_ptr<CHotelCommonPart> m_commonPart;
    Engine::ref_ptr<HotelData::CHotelCommonData> m_commonData;
    bool m_removalRequested = false;
    int32_t m_removalIndex = 0;
    bool m_transitionBusy = false;
    float m_clock = 0.0f;
    int32_t m_state = HotelShell::kStateNone;
    int32_t m_previousState = HotelShell::kStateNone;
    bool m_changePending = false;
    bool m_stopAll = false;
    bool m_dropList = false;
    Engine::CStdApplicationSettings m_settings;
    // The values found by GetSettingValue, by the address of the name they were asked by (the
    // name kept beside: a buffer reused for another name is looked up afresh).
    struct SKnownSetting
    {
        std::string name;
        Engine::CSettingValue* value = nullptr;
    };
    mutable std::unordered_map<const char*, SKnownSetting> m_knownSettings;
    uint64_t m_settingsLoads = 0;
    CHotelGameApplication* m_application;
    int32_t m_pointerX = 0;
    int32_t m_pointerY = 0;
    bool m_pointerInWindow = false;
    int32_t m_previousPointerX = 0;
    int32_t m_previousPointerY = 0;
    bool m_leftButton = false;
    bool m_previousLeftButton = false;
    bool m_leftPressed = false;
    Engine::ref_ptr<Engine::KeyFramer::COneTimeEasyCurve<float>> m_fadeIn;
    Engine::ref_ptr<Engine::KeyFramer::COneTimeEasyCurve<float>> m_fadeOut;
    bool m_firstSwitch = true;
    bool m_startFadeIn = false;
    bool m_fadeOutDone = false;
    float m_cursorClock = 0.0f;
    // The last frame's cursor box (GetCursorBox).
    Engine::Geometry::CRect m_cursorBox{};
    bool m_cursorDrawn = false;
    bool m_done = false;
    CPlayerNotices m_notices;
};

#pragma once
// CHotelGamePart: the game screen, the part the part manager makes for a new game (state 1) or
// a continued one (state 2) and keeps in state 3 while the player is in the hotel. It owns the
// level, the game's resource set and the in-game dialog manager; it applies the interaction
// modes, runs the level's step in play, draws the level, the dialogs, the click-anywhere prompt
// and the top effects, and runs the scene list with the level's world transform.
//
// Modes: a requested mode (SetMode) takes effect at the end of the update in which it was set,
// or later while the active dialog is busy; update and drawing follow the applied mode. In play
// (256, 261, 263, 278) the level's step runs with its pointer input allowed only in plain play;
// Escape in plain play asks for the pause (265) and the update answers false.
//
// Saving: the level's record, preceded by its version, is written into a buffer of its own; only
// a complete record replaces the profile's saved game, and then the configuration file is
// written (through a temporary file renamed over it). A save that fails leaves the file as it
// was and is told to the player at once (the part manager's notices, shown in the message box
// as soon as the screen is in plain play; the exit confirmation's Leave tells it at once and
// stays, and asks "leave anyway?" the next time).
// Loading: a saved game of another version, or one that cannot be read, starts a new game, and a
// half-read level is replaced by a fresh one. The unreadable bytes are first copied into a file
// of their own beside the configuration file (kUnreadableSaveSuffix), and the player is told
// which profile's saved game it was, the file's name and that a new game begins; the new game
// then saves as any other. When the copy cannot be made, the player is told that too, and this
// game never saves over the profile's bytes.
//
// A dialog the screen's files lack (the objective dialog of the stage-complete presentation) is
// refused with one log line per screen and its step left out. The per-step refresh of the
// objects' states has no content in any rule of the game and is not called (see UpdateGame);
// the room titles are not drawn while an intro balloon shows.
//
// RegisterGameScreen enters the screen's maker with the part manager and the reflection classes
// of its dialog, panels and buttons; the program calls it once at start. Main thread only.
#include <cstdint>
#include <memory>

#include "engine/core/io/AbstractFile.h"
#include "engine/placefile/PlaceFile.h"
#include "game/level/LevelServices.h"
#include "game/shell/HotelPart.h"
#include "game/shell/PlayerNotices.h"

class CHotelLevel;
class CHotelGameMenu;
class CHotelProfile;
namespace Engine::Controls {
class CBaseControl;
}

class CHotelGamePart : public CHotelGamePartBase, public IHotelGameScreen
{
    ORV_CLASS_DESC_BASE(CHotelGamePart, CHotelGamePartBase)

public:
    CHotelGamePart(CHotelPartManager* partManager, bool newGame);
    // Stop, then the dialog manager and the two scene files.
    ~CHotelGamePart() override;

    // ---- Part operations ----
    void Start(double dt, double t) override;
    bool Update(double dt, double t) override;
    void Render() override;
    void Stop() override;
    void Resume() override;
    bool GetCursor(Engine::Graphics::CAnimSpriteInstance*& sprite, int32_t& frame, float& scale,
                   Engine::Geometry::CVector2& offset, Engine::CString& name) override;
    void RunSceneList(double dt, double t, int32_t offsetX, int32_t offsetY) override;
    void OnLoadingDone() override;
    void OnSceneFinished(int32_t sceneId) override;
    void GetOffset(int32_t& x, int32_t& y) override;

    // ---- What the part manager needs of the game screen ----
    void InitLevelState() override;
    void ResumeAfterMiniGame(double t) override;
    void UpdateUnderMiniGame(double dt, double t) override;
    // Saves (TrySaveGame); a failure is queued for the player.
    void SaveGame(bool final) override;
    // Nothing in a game that may not save over the stored save (see LoadGame).
    void SaveGameAtExit() override;
    int32_t GetInteractionMode() const override { return m_appliedMode; }
    bool HasLevel() const override { return m_level != nullptr; }
    void HandleLevelKeyboard(float elapsed) override;
    void ResetEdgeScroll() override;
    Engine::Geometry::CVector2 GetCameraPoint() const override;
    void SetCameraPoint(const Engine::Geometry::CVector2& point) override;
    void SetMiniGameMusic(bool off) override;
    double GetSkipFillTime() const override;
    bool IsSkipAllowed() const override;

    // ---- What the level needs of its screen ----
    int32_t GetMode() const override { return m_appliedMode; }
    void SetMode(int32_t mode) override;
    double GetSceneTime() const override { return GetLocalTime(); }
    // A scene of this part when the place file has the sub-scene, else -1.
    int32_t StartLevelScene(const Engine::CString& placeFile, const Engine::CString& subScene) override;
    void FinishLevelScene(int32_t sceneId) override { MarkSceneFinished(sceneId); }
    // ---- The talk steps of the tutorial: the click-anywhere prompt ----
    void SetClickPromptVisible(bool visible) override { promptVisible = visible; }
    // ---- The intro's scenes and the main scene ----
    void ClearSceneList() override { ClearScenes(); }
    int32_t PlayScene(int32_t kind, const Engine::CString& placeFile, const Engine::CString& subScene, double start,
                      double duration) override;
    void ResetClickPrompt(double time) override;
    // ---- The scene objects' own sub-scenes ----
    // A one-shot scene of this part when the place file has the sub-scene, else -1. It leaves
    // the file's emitters and modifiers to the level's main scene, which steps them already.
    int32_t StartObjectScene(const Engine::CString& placeFile, const Engine::CString& subScene,
                             double duration) override;

    // ---- Own operations ----
    // Reads the current profile's saved game into the level. False when the game starts as a
    // new one instead: another version (the level untouched), or a record that cannot be read
    // (logged; the half-read level is replaced by a freshly loaded one); the bytes are then kept
    // aside (KeepUnreadableSave). The profile's bytes are never changed here.
    bool LoadGame();
    // The saved-game reader itself: from the start of the bytes, the version, then the level's
    // record, which must end where the bytes end. False (version set, the level untouched) for
    // another version; throws Engine::CException for bytes that cannot be read (levelTouched
    // says whether the level was read into before).
    static bool ReadSavedGame(CHotelLevel& level, Engine::CMemoryFile& saved, int32_t& version, bool& levelTouched);
    // Saves the game into the current profile and writes the configuration file. True when both
    // were written, or when there is nothing to save (no level, an intro balloon shown); false
    // with why in the player's words otherwise (a game that may not save, no profile, a record
    // that could not be put together, a file that could not be written).
    bool TrySaveGame(bool final, Engine::CString& problem);
    // The exit confirmation's Leave: true when the screen may go to the main menu (saved, or the
    // player has already been told that it cannot be saved and chose to leave); false when the
    // save failed just now: the player is told at once, and the game goes on.
    bool SaveBeforeLeaving();
    // Leaving now would leave without a save: the last save failed, or this game may not save.
    bool IsLeavingUnsaved() const { return m_lastSaveFailed || m_keepStoredSave; }
    // The oldest notice for the player into the message box (mode 257); false when none waits
    // or the screen has no message box.
    bool ShowWaitingNotice();
    // The notice into the message box at once.
    bool ShowNotice(const SPlayerNotice& notice);
    void LoadInterface();
    void ReloadLevel();
    void UnloadIntro();
    void UpdateClickAnywhere(double t, double dt);
    void DrawClickAnywhere();
    bool UpdateGame(double dt, double t);
    // Mode 279: the objective dialog's captions appear and its lines fade in one after another
    // on the level's presentation clock.
    void UpdateObjectiveComplete(double dt, double t);
    // A goal line of the goals dialog is still unfolding its pictures.
    bool IsGoalLineAnimating() const;
    // One of the intro's two balloons shows while the intro runs.
    bool IsIntroBalloonShown() const;
    void ApplyMode();
    // The level's mini-game request becomes the part manager's request for the mini-game
    // screen; false when it cannot (a code without a screen, or a change of screens pending).
    bool StartRequestedMiniGame();

    // ---- The goal lines of the goals dialog ----
    // Every line closed: the item rows fold, the labels lose their current mark and show the
    // done or the open star. Nothing for a null dialog.
    static void ResetDialogLineFlags(Engine::Controls::CBaseControl* goalsDialog);
    // The first visible open line (in the order of its rows 12041 .. 12060) becomes the current
    // one: star 3, its item row unfolds. Nothing when every line is done or hidden.
    static void ActivateNextDialogLine(Engine::Controls::CBaseControl* goalsDialog);

    // ---- State ----
    CHotelLevel* GetLevel() const { return m_level.get(); }
    CHotelGameMenu* GetMenu() const { return m_menu.Get(); }
    int32_t GetRequestedMode() const { return m_requestedMode; }
    bool IsModeChanged() const { return m_modeChanged; }
    bool IsNewGame() const { return m_newGame; }
    // A saved game could not be read and could not be copied aside: this game never saves, so
    // that the stored save is not replaced by a game the player never chose.
    bool KeepsStoredSave() const { return m_keepStoredSave; }
    // Where the saved game that could not be read was copied (empty when none was).
    const Engine::CString& GetKeptSaveName() const { return m_keptSaveName; }
    const Engine::ref_ptr<Engine::Graphics::PlaceFile::CPlaceFile>& GetGameViewFile() const { return m_gameView; }
    // "place/Controls.place": the layers of the game's help and options dialogs.
    Engine::Graphics::PlaceFile::CPlaceFile* GetControlsPlace() const { return m_controls.Get(); }

    // ---- What the in-game dialog manager asks of the modes ----
    // The mode requested with the changed flag, without SetMode's clean-up of the mode left.
    void RequestMode(int32_t mode)
    {
        m_requestedMode = mode;
        m_modeChanged = true;
    }
    // The stage-complete dialog opens again: its presentation starts anew.
    void ResetObjectivePresentation() { m_presentationStarted = false; }

    // The click-anywhere prompt that a talk, a video message or a puzzle answered still fades
    // out (a second) once play is back. A player clicking such a prompt away quickly clicks once
    // more, and a letter's puzzle leaves by itself while its prompt still asks for a click: those
    // clicks are the prompt's. Until the prompt has faded out (or another user of the prompt
    // shows it again) the level takes no pointer input, nor, for a press made in that time,
    // until its button has been let go (a release in the drag input would otherwise be an order).
    bool IsPromptInputHeld() const { return m_promptHold; }

    // The click-anywhere prompt (the level's intro and talk steps drive it).
    float promptLeft = 0.0f;
    float promptTop = 0.0f;
    float promptRight = 0.0f;
    float promptBottom = 0.0f;
    bool promptVisible = false;
    double promptStartTime = 0.0;
    float promptFade = 0.0f;
    float promptPulse = 0.0f;

private:
    // Says once per screen and kind that a callee is missing (a dialog the screen's files lack).
    void RefuseOnce(uint32_t bit, const char* operation, const char* what);
    // The resource set, the level, the interface and the level's files (the start's steps 2 to
    // 5), and their removal.
    void BuildLevel();
    void DropLevel();
    // The resource set, the level and the dialog manager let go (the screen's stop, and a
    // half-read level thrown away).
    void ReleaseLevelAndMenu();
    CHotelProfile* CurrentProfile() const;
    // The profile's saved game that could not be read: copied into a file of its own and the
    // player told; when that fails, told so, and this game keeps off the stored save.
    void KeepUnreadableSave(CHotelProfile& profile);
    // Follows the answered prompt's fade-out, the talk dialog's and the left button (see
    // IsPromptInputHeld).
    void UpdatePromptHold();

    Engine::ref_ptr<Engine::Graphics::PlaceFile::CPlaceFile> m_gameView;
    Engine::ref_ptr<Engine::Graphics::PlaceFile::CPlaceFile> m_controls;
    std::unique_ptr<CHotelLevel> m_level;
    Engine::ref_ptr<CHotelGameMenu> m_menu;
    int32_t m_appliedMode = 0;
    int32_t m_requestedMode = 256;
    bool m_modeChanged = true;
    bool m_startPending = true;
    bool m_newGame;
    bool m_presentationStarted = false;
    bool m_keepStoredSave = false;
    // The prompt on screen was shown by a talk, a video message or a puzzle: once answered, it
    // holds the level's input while it fades (see IsPromptInputHeld).
    bool m_promptAnswered = false;
    // See IsPromptInputHeld.
    bool m_promptHold = false;
    bool m_lastSaveFailed = false;
    Engine::CString m_keptSaveName;
    uint32_t m_refused = 0;
};

namespace HotelGameScreen {
// Enters the game screen's maker with the part manager and registers the reflection classes of
// its dialog, dashboard panels and buttons (once per process).
void RegisterGameScreen();
// The reflection classes alone (once per process).
void RegisterGameScreenTypes();
} // namespace HotelGameScreen

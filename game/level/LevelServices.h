#pragma once
// What the level needs of the subsystems above it, as narrow interfaces owned here and
// implemented up there: the quests and the tutorial (made and filled while the level loads)
// and the in-game interface (the room its dashboard takes on the screen). The libraries of
// those subsystems link this one and install their implementation at start-up (the story
// maker) or hand it to the level that their screen makes (the game interface), so this
// library links none of them.
//
// Where nothing is installed, the level goes on without the part and says so in the log:
// the level then has no quests, no tutorial, or places its first camera as if the dashboard
// took no room.
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/text/String.h"
#include "engine/core/geometry/Geometry.h"

#include "engine/placefile/PlaceFileObject.h"
// The item panels' pictures.
namespace Engine::Graphics::SprFile {
class CAnimSpriteInstance;
}

class CHotelLevel;
class CArchive;

// What a use of an item on an object tells its caller: the failure text the unit shows, how
// hard the work before the use is (0 the pick-up time, 1 easy, 2 medium, 3 hard), and the
// objects the quest names. The caller makes it empty; the quest manager fills it.
struct CHotelUseResult
{
    Engine::CString text;
    int32_t workLevel = 0;
    int32_t objectId = 0;
    int32_t itemId = 0;
};

// The level's quest manager: the stages with their quests. The level owns it from its load
// to its unload.
class IHotelQuestManager
{
public:
    // What the load-time check of failure texts reads of one quest.
    struct SQuestFailInfo
    {
        Engine::CString name;
        // The quest kind tag (1: use an item on an object).
        int32_t kind = 0;
        bool solved = false;
        int32_t targetId = 0;
        // The quest's second flag byte.
        bool secondFlag = false;
        int32_t unitMask = 255;
    };

    virtual ~IHotelQuestManager() = default;
    // Advances the quest clocks (stage time, dog-hint clock, sound clock) by dt.
    virtual void UpdateTimers(double dt) = 0;
    // Completes every quest that has become satisfied; true when the check is done.
    virtual bool CheckAutoQuests() = 0;
    // The current stage's hint time and the dog-hint clock it is compared with, in seconds.
    virtual float GetStageHintTime() const = 0;
    virtual float GetDogHintClock() const = 0;
    virtual void SetDogHintClock(float seconds) = 0;
    // Whether the current stage is flagged as the story's final one: reaching it ends the story
    // with a message instead of the stage-complete banner and the save.
    virtual bool IsCurrentStageLast() const = 0;
    // Takes a fired key (or, with -1, any) out of the open lists of the many-to-one and the
    // help quests; -1 stands for any unit and any object.
    virtual void RemoveFiredKey(int32_t unit, int32_t key, int32_t objectId) = 0;
    // The quests of every stage, stages in order and quests in order within a stage.
    virtual void GetQuestFailInfo(std::vector<SQuestFailInfo>& quests) const = 0;

    // ---- What the pointer input asks before it lets a carried item be used ----
    // An open use quest wants this item on this target (flag: the quest's own test flag).
    virtual bool HasUseQuestForPair(int32_t /*itemId*/, int32_t /*targetId*/, int32_t /*flag*/) const { return false; }
    // The object takes part in an open quest, under the three test flags.
    virtual bool IsItemInOpenQuest(int32_t /*objectId*/, int32_t /*a*/, int32_t /*b*/, int32_t /*c*/) const
    {
        return false;
    }
    // An open quest wants a key (a card) on this target.
    virtual bool HasKeyQuestOn(int32_t /*targetId*/) const { return false; }
    virtual bool HasCardQuestOn(int32_t /*targetId*/) const { return false; }

    // ---- What the item panels ask (combining items, papers) ----
    // A manager without these operations says so once in the log and answers as a manager
    // without combine quests and mini-games: nothing is combined, no paper starts a mini-game.
    //
    // An open combine quest of the current or the pool stage has all its items among these ids.
    virtual bool IsCombineReady(const std::vector<int32_t>& inventoryIds) const;
    // An open combine quest holds the id, and the set is empty or its first item belongs to
    // that same quest.
    virtual bool CanJoinCombineSet(const std::vector<int32_t>& set, int32_t id) const;
    // The ids match an open combine quest: that quest is completed and resultId receives the id
    // of the object it makes.
    virtual bool OnItemsCombined(const std::vector<int32_t>& ids, int32_t& resultId);
    // The mini-game code of a paper: the first inventory-use quest whose item is the id or
    // whose target is the trigger key; -1 when none.
    virtual int32_t FindPaperMiniGame(int32_t id, int32_t triggerKey) const;

    // ---- What the scene objects ask when an item is used on them or they are picked up ----
    // A manager without these operations says so once in the log and answers as a manager
    // without quests: no use is accepted, no quest is repeatable.
    //
    // One use of an item (id 0 for bare hands, quantity -1 then) by a unit on a target object.
    struct SItemUse
    {
        int32_t unitId = 0;
        int32_t unitRoomId = 0;
        int32_t itemId = 0;
        int32_t itemQuantity = -1;
        int32_t targetId = 0;
        // False: only whether the use would be accepted.
        bool apply = false;
    };
    // The manager's answer beside its accepted flag.
    struct SItemUseAnswer
    {
        // 0: done at once; 1: a mini-game first (actionArg its code); 2: the unit asks the
        // player first; 4: the selected unit goes to the object actionArg first.
        int32_t actionFlags = 0;
        int32_t actionArg = 0;
        // The accepted quest's place: its index and whether it is in the current stage.
        int32_t questIndex = -1;
        bool inCurrentStage = false;
        // Not accepted, but a quest wants something on this object: the use failed.
        bool targetsObject = false;
        int32_t questKeyId = -1;
        // The accepted quest's stage: with questIndex and questKeyId it names the quest for a
        // completion after a question or a mini-game, even once another stage is current.
        int32_t questStageIndex = -1;
    };
    // Whether a use quest accepts the use; result receives the failure text or the work level.
    virtual bool OnItemApplied(const SItemUse& use, SItemUseAnswer& answer, CHotelUseResult& result);
    // Whether the quest at that place is repeatable (false when there is none).
    virtual bool IsQuestRepeatableAt(int32_t index, bool inCurrentStage) const;
    // Completes the quest at that place.
    virtual void CompleteQuestAt(int32_t index, bool inCurrentStage);
    // Resets the repeatable quests of every stage.
    virtual void ResetRepeatableQuests();

    // ---- Completions after a question or a mini-game, saving, the dog's hint ----
    // A manager without these operations says so in the log and completes, saves and hints
    // nothing.
    //
    // Completes the quest of that stage, place and id once its question was answered (asked)
    // or its mini-game solved; targetId and itemId receive the quest's target and item (0 and 0
    // when no such quest waits there).
    virtual void CompleteDeferredQuestAt(int32_t stageIndex, int32_t index, int32_t keyId, bool asked,
                                         int32_t& targetId, int32_t& itemId);
    // Any quest of that id is solved or answers failures only.
    virtual bool IsQuestSolved(int32_t keyId) const;
    // The quests' part of the saved game, in the archive's direction; false when not done.
    virtual bool Serialize(CArchive& archive);
    // The stages with each quest's state, to the log.
    virtual void DumpStages() const;
    // What the dog shows: an object id (fetch: an item to bring), -1 items to combine (ids),
    // -2 nothing.
    virtual int32_t FindDogHintTarget(bool& fetch, std::vector<int32_t>& ids, int32_t& unitIndex);

    // ---- What the buttons report ----
    // A button's trigger of the multi-trigger quests: set while a floor button is held, a
    // statue shows its correct frame or a holder holds its correct sword. A manager without
    // multi-trigger quests refuses with a log line.
    virtual void SetTrigger(bool set, int32_t objectId);

    // ---- What the items and the inventory ask and report ----
    // Whether an inventory-use quest of any stage that is not done names the object as its
    // target with bit 0x1 of its flag word set (a click on it tries the carried item on it).
    virtual bool IsUseQuestTarget(int32_t objectId) const;
    // An item with this id and quantity has entered the inventory.
    virtual void OnItemCollected(int32_t itemId, int32_t quantity);
    // The clock of the quest sound (seconds since it last played).
    virtual float GetSoundClock() const;
    virtual void SetSoundClock(float seconds);

    // ---- The goal lines (goals) ----
    // The goal lines of the pool and the current stage, three parallel lists: per line the
    // objects whose pictures it shows (each with its flag: true counts the object as collected
    // while it is in the inventory too), its solved flag and its text. A manager without goal
    // lines says so once in the log and gives none.
    virtual void GetStageTexts(std::vector<std::vector<std::pair<int32_t, bool>>>& goalIds,
                               std::vector<bool>& goalDone, std::vector<Engine::CString>& goalTexts) const;
    // The index of the current stage (1 the first chapter's); -1 from a manager without it.
    virtual int32_t GetCurrentStageIndex() const;

    // ---- The mini-games' statistics ----
    // The running clock the manager's own statistics lines print (seconds of play); 0 from a
    // manager without it.
    virtual float GetPlayTime() const { return 0.0f; }
    // ---- The dog hint's statistics line (doghint) ----
    // Seconds of play since the current stage began; 0 from a manager without it.
    virtual double GetStageElapsedTime() const { return 0.0; }
};

// The level's tutorial: the steps built from the scene layer "Tutorial", and the current one.
// The level owns it from its load to its unload.
class IHotelTutorial
{
public:
    virtual ~IHotelTutorial() = default;
    // A unit has become the selected unit.
    virtual void OnUnitSelected(int32_t unitId) = 0;
    // One tutorial step: advances the current step with the time and the step length.
    virtual void Update(double time, double dt) = 0;
    // Whether every step has been run through (no current step is left).
    virtual bool IsFinished() const = 0;
    // Clears the flag that says the current step changed.
    virtual void ClearChanged() = 0;
    // Whether the current step's done byte is set (false past the end).
    virtual bool IsCurrentStepDone() const = 0;
    // A unit has been updated while a step is current.
    virtual void OnUnitEvent(int32_t unitId) = 0;
    // The player moved the view (panning or edge scrolling) during a step of dt seconds.
    virtual void OnLevelMoved(double dt) = 0;
    // The player has dropped a dragged unit (the pointer input's unit-moving hook).
    virtual void OnUnitMoving() {}
    // An object has been picked up into the inventory. A tutorial without the operation says
    // so once in the log.
    virtual void OnObjectPicked(int32_t objectId);
    // A combination has succeeded (the tutorial's combine step). A tutorial without the
    // operation says so once in the log.
    virtual void OnCombineDone();
    // The combine dialog was cleared: a current step that waits for the combine dialog to open
    // (type 31) becomes done. A tutorial without the operation says so once in the log.
    virtual void OnCombineCleared();
    // ---- The saved game (levelsave) ----
    // The tutorial's part of the saved game, in the archive's direction: the current step
    // (int32), the changed byte, the number of steps (int32), then each step's record. False
    // when not done: a tutorial without the operation says so in the log and moves nothing.
    virtual bool Serialize(::CArchive& archive);
    // ---- The help balloon ----
    // The current step's text key and whether the help balloon is to show it; with no current
    // step (or no steps at all), the empty key and false.
    virtual Engine::CString GetCurrentText(bool& showText) const
    {
        showText = false;
        return Engine::CString();
    }
    // ---- The quests, the stations and the dog-hint button (tutorial) ----
    // A quest of that key id was completed, or an item's use aimed at it failed; a tutorial
    // without quest steps ignores both.
    virtual void OnQuestCompleted(int32_t /*questKeyId*/) {}
    virtual void OnQuestFailed(int32_t /*questKeyId*/) {}
    // Whether the current step is a conversation (the dog-hint button waits while it runs).
    virtual bool IsCurrentStepTalk() const { return false; }
    // A talk between two units showed its reply: with both speakers and with the answering
    // one. No step of the tutorial listens to these, so by default they do nothing.
    virtual void OnUnitsTalked(int32_t /*unitA*/, int32_t /*unitB*/, int32_t /*lines*/) {}
    virtual void OnUnitTalked(int32_t /*unitB*/, int32_t /*lines*/) {}
};

// Makes the level's quests and tutorial while the level loads.
class IHotelStoryMaker
{
public:
    virtual ~IHotelStoryMaker() = default;
    // A quest manager for the level, filled with the level's stages and quests.
    virtual std::unique_ptr<IHotelQuestManager> CreateQuests(CHotelLevel& level) = 0;
    // The tutorial of the level with its steps built from the layer (null when the scene file
    // has no such layer).
    virtual std::unique_ptr<IHotelTutorial> CreateTutorial(CHotelLevel& level,
                                                           Engine::Graphics::PlaceFile::CPlaceFileLayer* layer) = 0;
};

// The maker every level of the process uses; null uninstalls. The installer keeps the maker
// alive while levels load.
void InstallStoryMaker(IHotelStoryMaker* maker);
IHotelStoryMaker* GetStoryMaker();

// One slot of an item panel as the level fills it (the inventory strip, the papers row).
struct SHotelItemSlot
{
    // The item's picture (its place object's sprite), null for none. Not counted: the sprite
    // file of the level's resources keeps it.
    Engine::Graphics::SprFile::CAnimSpriteInstance* sprite = nullptr;
    Engine::CString text;
    int32_t itemId = 0;
    // The item's index in the inventory.
    int32_t itemIndex = -1;
    // The item is still flying in: its slot is taken but left as it is.
    bool keep = false;
    // Shown with the slot's second mode (a need item, inventory type 5) and its need index.
    bool secondMode = false;
    int32_t number = -1;
};

// ---- Goals and objectives (goals <-> dialogs) ----
// One picture of a goal line: an object the goal needs.
struct SHotelGoalPicture
{
    // The object's picture: its place object's sprite instance. Not owned and shared with the
    // world: the goals dialog draws it at its last frame without keeping that frame on the
    // shared instance. Never null (objects without a sprite give no picture).
    Engine::Graphics::SprFile::CAnimSpriteInstance* sprite = nullptr;
    // The object has been collected (hidden, or in the inventory when the goal says so).
    bool collected = false;
};

// One of the goals dialog's 20 lines.
struct SHotelGoalLine
{
    // Empty: the line is unused.
    Engine::CString text;
    bool solved = false;
    std::vector<SHotelGoalPicture> pictures;
};

// How the objective-complete banner (controls 16061 and 16062) moves for the language.
struct SHotelBannerShift
{
    // The language moves the banner at all; false: both parts keep the places of the layout.
    bool apply = false;
    // 16061 moves left by this.
    int32_t first = 0;
    // 16062 moves right by this when secondAbsolute, else by this plus the dialog's width less
    // the control's right edge (the shift counts from the dialog's right edge).
    int32_t second = 0;
    bool secondAbsolute = false;
};

// ---- Video messages ----
// The video dialog of the in-game interface as the level's video messages drive it: controls
// are named by their ids in the dialog (7401 + k balloons, 7420 + k name plates, 7430 + k
// avatar frames, 7440 + k texts, 7451 the avatar area, 7452 the picture). Rectangles are in the
// dialog's own coordinates unless they say screen. A missing control throws the controls'
// "Controls::CBaseControl::GetChildByID(...) : FAILED : Can't find child by id '%d'".
class IHotelVideoDialog
{
public:
    virtual ~IHotelVideoDialog() = default;
    // The dialog's transition style bit (0x20000): while it is set the dialog takes no clicks.
    virtual void SetTransition(bool on) = 0;
    virtual void SetDialogAlpha(float alpha) = 0;
    // The 2 x 3 drawing matrix (a, b, tx, c, d, ty) the dialog is drawn with.
    virtual void SetDialogTransform(const float matrix[6]) = 0;
    // The dialog's result once: -1 when it has none; reading it resets the slot to -1.
    virtual int32_t TakeResult() = 0;
    // The interface's active dialog fades out (alpha 1, transition bit set, closing).
    virtual void FadeOutActive() = 0;

    virtual Engine::Geometry::CRect GetChildRect(int32_t id) = 0;
    virtual Engine::Geometry::CRect GetChildScreenRect(int32_t id) = 0;
    virtual void SetChildRect(int32_t id, const Engine::Geometry::CRect& rect) = 0;
    // The visible style bit (0x20000000).
    virtual void SetChildVisible(int32_t id, bool visible) = 0;
    virtual void SetChildAlpha(int32_t id, float alpha) = 0;
    // A balloon's alpha together with its text items.
    virtual void SetChildBalloonAlpha(int32_t id, float alpha) = 0;
    // An image control draws that frame of the sprite instance (null: nothing of its own),
    // mirrored or not.
    virtual void SetChildPicture(int32_t id, Engine::Graphics::SprFile::CAnimSpriteInstance* sprite, int32_t frame,
                                 bool mirror) = 0;
    // The text (its wide text emptied, the control told that its text changed).
    virtual void SetChildText(int32_t id, const Engine::CString& text) = 0;
    // The wrap width of a text.
    virtual void SetChildTextWidth(int32_t id, int32_t width) = 0;
    // A balloon's layout parameters.
    struct SBalloonLayout
    {
        int32_t marginLeft = 0;
        int32_t marginTop = 0;
        int32_t marginRight = 0;
        int32_t marginBottom = 0;
        int32_t minWidth = 0;
        int32_t minHeight = 0;
        float offsetX = 0.0f;
        float offsetY = 0.0f;
        bool mirrored = false;
    };
    virtual void SetBalloonLayout(int32_t id, const SBalloonLayout& layout) = 0;
    // A balloon laid out through the interface's dialog layout so that it fits its text.
    virtual void LayoutBalloon(int32_t id) = 0;
    // A text's letter effect: started from the beginning; running; finished; stopped (the
    // whole text shows).
    virtual void StartPrinting(int32_t id) = 0;
    virtual bool IsPrinting(int32_t id) = 0;
    virtual bool IsPrintingFinished(int32_t id) = 0;
    virtual void StopPrinting(int32_t id) = 0;
};

// The talk dialog ("TalkDlg") as the level's talk between two units drives it: the video
// dialog's operations and a few of its own. The balloons are CMenuBaloon (their texts are
// their items, the unit's icon their companion).
class IHotelTalkDialog : public IHotelVideoDialog
{
public:
    // Whether the dialog has a child of that id (looked up without failing).
    virtual bool HasChild(int32_t id) = 0;
    // A child's alpha (the mixin's fade; 1 for a control without one).
    virtual float GetChildAlpha(int32_t id) = 0;
    // The dialog's own fade-in speed (fade units per second).
    virtual float GetFadeSpeed() = 0;
    // The eased move of a child by (dx, dy) from `start` over `length` seconds; a balloon moves
    // its items and its companion with it.
    virtual void MoveChild(int32_t id, double start, double length, int32_t dx, int32_t dy) = 0;
    // The balloon's companion takes the rectangle of the anchor child's scene object, and the
    // balloon is laid out beside it.
    virtual void PlaceBalloon(int32_t id, int32_t anchorId) = 0;
    // The balloon's items with an even index i get `selected` when i / 2 is `index`, the others
    // `other` (index -1: all `other`).
    virtual void SetBalloonItemColours(int32_t id, int32_t index, uint32_t selected, uint32_t other) = 0;
};

// What the level asks of the in-game interface of its game screen.
class IHotelGameInterface
{
public:
    virtual ~IHotelGameInterface() = default;
    // The width and height that the interface's main dialog (the dashboard over the game
    // view) takes on the screen.
    virtual void GetMainDialogSize(int32_t& width, int32_t& height) = 0;
    // Whether a dialog of the interface is open (part of the level's modal test).
    virtual bool IsDialogOpen() const = 0;
    // Whether the hint-reminder dialog is on screen.
    virtual bool IsHintReminderVisible() const = 0;
    // Whether the help corner shows a tutorial text (the guide and its balloon stand over the
    // dog's button, where the hint reminder shows).
    virtual bool IsHelpShowing() const { return false; }
    // Shows the tutorial balloon with the locale text of the key.
    virtual void ShowTutorialBalloon(const char* key) = 0;
    // Enables the five dashboard buttons 4000 .. 4004 from the level's flags.
    virtual void RefreshDashboardButtons(const bool enabled[5]) = 0;
    // The objective dialog of a completed stage: its alpha and its visible style bit.
    virtual void SetObjectiveAlpha(float alpha) = 0;
    virtual void SetObjectiveVisible(bool visible) = 0;

    // ---- Goals and objectives (goals <-> dialogs) ----
    // An interface without the objective or the goals dialog says so once in the log and
    // shows nothing (the goals dialog then counts as not visible).
    //
    // The objective dialog's banner mode: control 16063 gets the text and the appear delay;
    // the 20 objective lines are cleared in both columns; 16065 is hidden with its appear
    // clocks reset and the appear delay.
    virtual void ShowStageCompleteBanner(const Engine::CString& text, float appearDelay);
    // The objective dialog's objectives mode: the lines (empty texts already dropped, at most
    // 20) go to the first column in order; the header 16064 shows only when there is a line;
    // the banner parts 16061 and 16062 start their text-appear effect with the dialog anchored
    // at the screen centre, then move by the language's shift; 16064 gets the appear delay.
    virtual void ShowObjectiveLines(const std::vector<Engine::CString>& lines, float appearDelay,
                                    const SHotelBannerShift& shift);
    // Whether the goals dialog is on screen (its visible style; also while it fades in or out).
    virtual bool IsGoalsDialogVisible() const;
    // Whether the goals dialog is open for good: visible, not fully transparent and not fading
    // out. What a saved game keeps: a list that is closing or transparent is not reopened.
    virtual bool IsGoalsDialogOpen() const;
    // The goals dialog's 20 lines, always 20 entries (unused ones have an empty text).
    virtual void FillGoalsDialog(const std::vector<SHotelGoalLine>& lines);
    // The goals dialog laid out again: control 12001 hidden during the layout, the lines
    // recomputed, the rectangle fitted to the dialog's picture and margins, the anchor on the
    // centre of dashboard button 4003.
    virtual void RefreshGoalsDialog();
    // The goal lines' flags reset (no line new, done lines settled), and the first visible
    // line that is not done made the new one.
    virtual void ResetGoalLineFlags();
    virtual void ActivateNextGoalLine();

    // ---- The item panels (the inventory strip, the papers and the combine dialogs) ----
    // An interface without a panel says so once in the log and shows nothing.
    //
    // The inventory strip's slots 6111 .. in order (at most 30); removedIndex is the index of
    // an item just taken out (-1 for none), whose followers slide into its place.
    virtual void FillInventoryStrip(const std::vector<SHotelItemSlot>& slots, int32_t removedIndex);
    // The papers dialog's slots 10111 .. in order (at most 30; the rest are hidden) and the
    // column count of its container 10110.
    virtual void FillPapersPanel(const std::vector<SHotelItemSlot>& slots, int32_t columns);
    // The papers dialog is opened: control 5051 hidden, the dialog laid out.
    virtual void ShowPapersDialog();
    // The papers dialog fades out and closes (a paper is being read).
    virtual void ClosePapersDialog();
    // The combine row: the pictures of the items of the combine set in order and how many of
    // the slots 10011 .. 10024 are shown; the dialog is laid out and its panels stepped once.
    virtual void FillCombinePanel(const std::vector<Engine::Graphics::SprFile::CAnimSpriteInstance*>& items,
                                  int32_t shownSlots);
    // The papers dialog's control 5051 (its tip) hidden, as the combine row is cleared.
    // Silent without the dialog: there is nothing to hide.
    virtual void HidePapersControl() {}
    // The combine dialog laid out again (its items arranged by the menus manager). Silent
    // without the dialog: there is nothing to lay out.
    virtual void LayoutCombineDialog() {}
    // The combine dialog's animation at the eased progress 0 .. 1.
    virtual void SetCombineProgress(float progress);
    // The combination is over: the combine dialog fades out and the map button's state is set.
    virtual void FinishCombineDialog();
    // Whether the pointer is over one of the dashboard's unit buttons (50001, 50002); the
    // touch input gives no order then.
    virtual bool IsUnitButtonHovered() const { return false; }
    // The game screen's dashboard: the unit icons of the first two characters from the level's
    // draw, once per drawn frame: per character the three need states (0 below the low limit, 1
    // between, 2 above the high limit) and need values, and the three need-active flags. An
    // interface without a dashboard has nothing to fill.
    virtual void SetupUnitIcons(const int32_t /*states*/[2][3], const bool /*active*/[3],
                                const float /*values*/[2][3])
    {
    }
    // The screen centre of the dashboard's papers folder (button 4002), where a picked-up paper
    // flies; false when the interface has no folder.
    virtual bool GetFolderButtonCentre(float& /*x*/, float& /*y*/) const { return false; }

    // ---- The help balloon and the hint buttons (help) ----
    // An interface without them says so once in the log.
    // Highlights (on) or un-highlights the dashboard button of that id with its blinking glow;
    // with an indicator, the indicator beside the button shows (on) or hides; restartEmitter
    // restarts the button's highlight emitter.
    virtual void BlinkHintButton(int32_t id, bool on, bool withIndicator, bool restartEmitter);
    // The help balloon's alpha: keepLinkedAlpha leaves the guide's picture at its own alpha.
    virtual void SetHelpBalloonAlpha(float alpha, bool keepLinkedAlpha);
    // ---- Interaction modes ----
    // The relations (love) dialog laid out again as it opens; nothing without one.
    virtual void RefreshLoveDialog() {}

    // ---- Video messages ----
    // The video dialog; null when the interface has none (the level then plays no message).
    virtual IHotelVideoDialog* GetVideoDialog() { return nullptr; }

    // ---- The talk between two units ----
    // The talk dialog; null when the interface has none (the level then starts no talk).
    virtual IHotelTalkDialog* GetTalkDialog() { return nullptr; }
    // Ends the talk: both talking units (the talkUnits of the level's interaction modes) get a
    // little fun, the talk dialog fades out and hides, and the screen goes back to play (mode
    // 256).
    virtual void EndTalk() {}

    // ---- The tutorial's requests ----
    // The goals dialog opens when closed and closes when open; whether it started a fade. An
    // interface without it says so once in the log and answers false.
    virtual bool ToggleGoalsDialog();
    // Whether the help balloon's text is still being typed. An interface without it says so once
    // in the log and answers false.
    virtual bool IsTutorialTextAppearing() const;

    // ---- The final cut ----
    // An interface without them says so once in the log.
    // The game-controls dialog's buttons ignore clicks from now on (its transition style bit).
    virtual void LockGameControls();
    // The dashboard's panels go for the final-cut scene: every child of the game-controls
    // dialog, its place tip 5041, its inventory slots 6111 .. 6140 and the papers' tip 5051
    // lose their shown bit.
    virtual void HideInterfacePanels();
    // ---- The intro's two balloons, its skip dialog and the game controls (intro) ----
    // An interface without the intro's dialogs answers an empty state and does nothing.
    //
    // What the intro reads of balloon 0 or 1: visible bit, a fade running, the last fade was a
    // fade-out, the fade value, and the letter effect of its text running and finished.
    struct SIntroBalloonState
    {
        bool exists = false;
        bool visible = false;
        bool fading = false;
        bool fadedOut = false;
        float fade = 0.0f;
        bool textRunning = false;
        bool textFinished = false;
    };
    virtual SIntroBalloonState GetIntroBalloonState(int32_t /*index*/) const { return {}; }
    // Both balloons hidden, their alpha 1, their texts' letter effects stopped.
    virtual void ResetIntroBalloons() {}
    // Balloon `index` prints the text from its first letter, fades in at once, is laid out and
    // placed against its scene object (0: its bottom-right corner on the object's, 1: its
    // top-left corner on the object's), the design centred on the screen.
    virtual void ShowIntroLine(int32_t /*index*/, const Engine::CString& /*text*/) {}
    // The letter effect of balloon `index`'s text stops: the whole line shows.
    virtual void StopIntroText(int32_t /*index*/) {}
    // Both balloons fade out and stay visible while they do.
    virtual void FadeOutIntroBalloons() {}
    // The visible children of the game controls are hidden and remembered; Restore shows those
    // that still live. The skip dialog and both balloons are hidden by HideIntroDialogs.
    virtual void HideGameControlsForIntro() {}
    virtual void RestoreGameControlsAfterIntro() {}
    virtual void HideIntroDialogs() {}
    // ---- Achievements and fireworks ----
    // An interface without them says so once in the log.
    // The achievements dialog's panel (control 15002) shows the medals of the collected
    // counts (kinds it has medals for and the counts lack are entered with 0), then the dialog
    // is laid out.
    virtual void FillAchievementsDialog(std::map<int32_t, int32_t>& counts);
    // One firework of the objective dialog at a random place of the screen.
    virtual void LaunchFireworks();
    // ---- The dog-hint button (doghint) ----
    // An interface without the button says so once in the log and shows nothing.
    // The bones as the button shows them: complete sets beyond the main bone, the main bone's
    // fill (0 .. 1), whether a hint can be bought, whether this report completes a set (glow
    // and sound when its animation ends), and whether the button jumps to them at once.
    virtual void SetDogHintBones(int32_t count, float fill, bool enabled, bool setCompleted, bool immediate);
    // Set while bones fly toward the button: its bone display holds still.
    virtual void SetDogHintButtonState(bool hold);
    // Where a flying bone lands, in screen pixels (the button's centre); false without one.
    virtual bool GetDogHintButtonCentre(float& x, float& y) const;
    // The map's panel on the screen, in screen pixels; false when there is none shown. The
    // units' balloons, drawn under the interface, keep clear of it.
    virtual bool GetMapScreenRect(Engine::Geometry::CRect& /*rect*/) const { return false; }
    // The guests' cards along the top of the screen, in screen pixels; false when they are not
    // shown. The units' balloons keep below them.
    virtual bool GetCardsScreenRect(Engine::Geometry::CRect& /*rect*/) const { return false; }
    // The dashboard's other controls on the screen (its buttons, the inventory's row, the dog's
    // hint button, the pause button), in screen pixels; none when the dashboard is not shown.
    // The units' balloons keep clear of them as of the cards.
    virtual void GetDashboardScreenRects(std::vector<Engine::Geometry::CRect>& rects) const { rects.clear(); }
    // ---- The game menu's main panel (shine) ----
    // The game-controls dialog is fully shown at once: fade value 1, visible, no fade-in
    // started. An interface without it says so once in the log.
    virtual void ShowMainPanel();
    // ---- The ask dialog (a character's question) ----
    // The question goes into the ask dialog's text (control 8003); false when the interface has
    // no ask dialog (it says so once in the log).
    virtual bool ShowAskQuestion(const Engine::CString& text);
    // ---- The message window ----
    // The text of a message to the player (a refused use, an unreachable room, the end of the
    // story) goes into the window the screen's message mode shows. An interface without the
    // window says so once in the log.
    virtual void ShowMessageWindow(const Engine::CString& text);
};

// What the level asks of the game screen that owns it: the screen's mode (256 plain play,
// 258 talk, 259 message window, 261 combine, 262 video, 263, 264, 278 final cut, 279 stage
// complete), its scene clock, saving. The screen hands itself to the level after making it.
class IHotelGameScreen
{
public:
    virtual ~IHotelGameScreen() = default;
    virtual int32_t GetMode() const = 0;
    // Changes the mode and sets the screen's mode-changed flag.
    virtual void SetMode(int32_t mode) = 0;
    // The current time of the screen's scene minus the scene's start time, in seconds.
    virtual double GetSceneTime() const = 0;
    // Saves the game into the current profile.
    virtual void SaveGame(bool final) = 0;
    // ---- The level's own scenes (the turntable's disco) ----
    // Plays the sub-scene of the place file as a scene of the screen (kind 2, from the screen's
    // current scene time) and answers its id; -1 when the screen cannot play it.
    virtual int32_t StartLevelScene(const Engine::CString& /*placeFile*/, const Engine::CString& /*subScene*/)
    {
        return -1;
    }
    // The scene of that id ends at the screen's next run of its scenes.
    virtual void FinishLevelScene(int32_t /*sceneId*/) {}
    // ---- The talk steps of the tutorial ----
    // The click-anywhere prompt shows or goes. A screen without the prompt says so once in the
    // log.
    virtual void SetClickPromptVisible(bool visible);
    // ---- The intro's scenes and the main scene (intro) ----
    // The screen's scene list emptied (the intro's start, the final cut's scene).
    virtual void ClearSceneList() {}
    // Plays the sub-scene of the place file as a scene of the screen of that kind (0 never
    // ends, 1 ends by itself after `duration` and is reported finished, 2 ends only when asked),
    // its emitters animated, from `start`; answers its id, -1 when the screen cannot play it.
    virtual int32_t PlayScene(int32_t /*kind*/, const Engine::CString& /*placeFile*/,
                              const Engine::CString& /*subScene*/, double /*start*/, double /*duration*/)
    {
        return -1;
    }
    // The prompt hidden and restarted: fade and pulse 0, its pulse counted from `time`.
    virtual void ResetClickPrompt(double /*time*/) {}
    // ---- The scene objects' own sub-scenes ----
    // Plays the sub-scene of the place file once, from the screen's current scene time, for
    // `duration` seconds; its end is reported to the level (CHotelLevel::OnSceneFinished).
    // Answers its id, -1 when the screen cannot play it. FinishLevelScene ends it early.
    virtual int32_t StartObjectScene(const Engine::CString& /*placeFile*/, const Engine::CString& /*subScene*/,
                                     double /*duration*/)
    {
        return -1;
    }
};

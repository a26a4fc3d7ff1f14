// The tutorial's script: 170 steps built in code when the level loads. In order: an opening
// conversation, moving the view, walking a guest into a shown place, the goals panel, a quest
// first tried the wrong way and then done with the right guest, an item and a second quest,
// picking up an item, the dog (camera, bark, follow, help object) and two quests, two needs
// with their stations, combining items, the third need, and four further conversations, each
// after a story quest. The ids are those of the level's scene file and the story's quests.
#include <utility>

#include "game/level/HotelLevel.h"
#include "game/level/WorldConstants.h"
#include "game/quests/Tutorial.h"
#include "game/quests/TutorialSteps.h"

using Engine::ref_ptr;

namespace TutorialScript {

// The units the script names.
constexpr int32_t kFirstGuest = 50001;
constexpr int32_t kSecondGuest = 50002;
constexpr int32_t kDog = 50003;
constexpr int32_t kAnyGuestMask = 255;
// How fast the camera glides to what the tutorial shows (world pixels per second).
constexpr float kCameraSpeed = 500.0f;
// The named value of the first lesson's time of moving the view.
constexpr const char* kLevelMoveTimeName = "TUTORIAL_LEVEL_MOVE_TIME";
// The receptionist, the actor of the last conversation.
constexpr int32_t kReceptionist = HotelObjects::kReceptionistId;

class CScriptWriter
{
public:
    explicit CScriptWriter(CHotelTutorial& tutorial) : m_tutorial(tutorial), m_level(tutorial.level) {}

    template <class T, class... Args>
    T* Add(Args&&... args)
    {
        ref_ptr<T> step(new T(m_level, std::forward<Args>(args)...));
        m_tutorial.AddStep(ref_ptr<CHotelBaseHint>(step.Get()));
        return step.Get();
    }
    // The step decides whether the text balloon shows from here on.
    static void Show(CHotelBaseHint* step, bool show)
    {
        step->showFlagSet = true;
        step->showText = show;
    }

    // Player input and the guests held while a scene plays.
    void SceneLock()
    {
        Add<CHotelShowSelectedUnitHighlightHint>(false);
        Add<CHotelSetProcessMouseEvents>(false);
        Add<CHotelSetUnitAlwaysStandHint>(Engine::CString(), kFirstGuest, true);
        Add<CHotelSetUnitAlwaysStandHint>(Engine::CString(), kSecondGuest, true);
    }
    void SceneUnlock()
    {
        Add<CHotelSetProcessMouseEvents>(true);
        Add<CHotelEnableAchievesHint>();
        Add<CHotelSetUnitAlwaysStandHint>(Engine::CString(), kFirstGuest, false);
        Add<CHotelSetUnitAlwaysStandHint>(Engine::CString(), kSecondGuest, false);
        Add<CHotelShowSelectedUnitHighlightHint>(true);
    }
    CHotelBaseHint* DogTo(int32_t target)
    {
        return Add<CHotelSetUnitFollowHint>(Engine::CString(), true, kDog, target, false);
    }
    CHotelBaseHint* DogStop() { return Add<CHotelSetUnitFollowHint>(Engine::CString(), false, kDog, 0, false); }
    CHotelBaseHint* CameraTo(int32_t target, const char* key = "")
    {
        return Add<CHotelCameraMoveHint>(Engine::CString(key), target, kCameraSpeed);
    }
    CHotelBaseHint* Pause(float seconds, const char* key = "")
    {
        return Add<CHotelPauseHint>(Engine::CString(key), seconds);
    }
    CHotelBaseHint* Quest(int32_t keyId, bool waitForFailure, bool anyOutcome, const char* key = "")
    {
        return Add<CHotelQuestHint>(Engine::CString(key), keyId, waitForFailure, anyOutcome);
    }
    CHotelBaseHint* ShowObject(int32_t id) { return Add<CHotelEnableObjectHint>(Engine::CString(), id, true); }
    CHotelBaseHint* StopEmitting(int32_t id) { return Add<CHotelSetEmittingHint>(Engine::CString(), id, false); }
    CHotelBaseHint* DogHint() { return Add<CHotelSetDogHintHint>(Engine::CString(), true); }
    CHotelBaseHint* TextShown() { return Add<CHotelWaitForTextAppearDoneHint>(Engine::CString()); }
    CHotelBaseHint* NeedHighlight(int32_t need, bool on)
    {
        return Add<CHotelNeedHighlightHint>(Engine::CString(), need, on);
    }
    // A conversation of two speakers, its lines the locale texts under the prefix.
    void Talk(int32_t first, int32_t second, const char* prefix) { Add<CHotelUnitTalk>(first, second, Engine::CString(prefix)); }

private:
    CHotelTutorial& m_tutorial;
    CHotelLevel* m_level;
};

} // namespace TutorialScript

void BuildTutorialScript(CHotelTutorial& tutorial, Engine::Graphics::PlaceFile::CPlaceFileLayer* layer)
{
    using namespace TutorialScript;
    using Engine::CString;
    tutorial.tutorialLayer = layer;
    CScriptWriter s(tutorial);
    const double moveTime = tutorial.level ? double(tutorial.level->Resources().GetFloatSetting(kLevelMoveTimeName)) : 0.0;

    // 0-13: the guests walk up to each other and talk; then the player has the pointer.
    s.SceneLock();
    s.Add<CHotelUnitMoveToObject>(120, kFirstGuest);
    s.Add<CHotelUnitMoveToObject>(121, kSecondGuest);
    s.Add<CHotelUnitWaitForMoveToObjectEnd>(kFirstGuest);
    s.Add<CHotelUnitWaitForMoveToObjectEnd>(kSecondGuest);
    s.Talk(kFirstGuest, kSecondGuest, "UNIT_TALK_INTRO_0_");
    s.SceneUnlock();
    // 14-24: moving the view, walking a guest into the ring, dragging a guest, the goals.
    s.DogTo(102);
    CScriptWriter::Show(s.Add<CHotelLevelMoveHint>(CString("TUTORIAL_0"), moveTime), true);
    s.ShowObject(112);
    s.DogTo(103);
    s.CameraTo(103);
    s.Add<CHotelUnitMoveToHint>(CString("TUTORIAL_1"), -1, true, 103);
    s.StopEmitting(112);
    s.Pause(1.0f);
    s.Add<CHotelUnitMovingHint>(CString("TUTORIAL_11"));
    s.Pause(1.0f);
    s.Add<CHotelEnableGoalsHint>(CString(), true, true);
    // 25-37: the car: tried with the wrong guest, then with the right one; its key.
    s.ShowObject(111);
    s.DogTo(101);
    s.CameraTo(101);
    s.Quest(202, true, false, "TUTORIAL_3");
    s.DogStop();
    s.Add<CHotelSetUnitHintHint>(CString(), 1, true);
    s.Add<CHotelUnitSelectHint>(CString("TUTORIAL_4"), 1);
    s.Add<CHotelSetUnitHintHint>(CString(), kAnyGuestMask, false);
    s.Add<CHotelSetUnitHintHint>(CString(), kAnyGuestMask, false);
    s.Quest(202, false, false, "TUTORIAL_5");
    s.StopEmitting(111);
    s.Pause(2.0f);
    s.Add<CHotelHighlightInventoryItemHint>(CString(), 1);
    // 38-46: the key on the lodge's door; the salt picked up.
    s.ShowObject(113);
    s.DogTo(1101);
    s.CameraTo(1101);
    s.Quest(201, false, false, "TUTORIAL_6");
    s.StopEmitting(113);
    CScriptWriter::Show(s.DogStop(), false);
    s.Add<CHotelPickupObjectHint>(CString(), 1001);
    s.Pause(2.0f);
    s.Add<CHotelSetUnitAlwaysStandHint>(CString(), kDog, true);
    // 47-58: the dog: the camera on him, his bark, following him to the drift, his help.
    CScriptWriter::Show(s.CameraTo(kDog, "TUTORIAL_LAST"), true);
    s.Add<CHotelWaitForScrollToDoneHint>(CString());
    s.TextShown();
    s.Add<CHotelSetDogJapHint>(CString(), true);
    s.Add<CHotelSetUnitFollowHint>(CString(), true, kDog, 1103, true);
    s.Add<CHotelSetHelpObjectIDForDog>(CString(), 1001);
    s.Add<CHotelSetUnitAlwaysStandHint>(CString(), kDog, false);
    s.Quest(1202, false, true)->jumpTarget = false;
    CScriptWriter::Show(s.DogStop(), false);
    s.Quest(1203, false, false);
    s.DogHint();
    s.Pause(5.0f);
    // 59-69: the first need at the snack table.
    s.ShowObject(2224);
    s.Add<CHotelActivateNeedHint>(CString(), 0);
    s.NeedHighlight(0, true);
    CScriptWriter::Show(s.CameraTo(2218, "TUTORIAL_9"), true);
    s.Add<CHotelWaitChargeHint>(CString(), 0);
    s.NeedHighlight(0, false);
    s.StopEmitting(2224);
    s.TextShown();
    s.Pause(5.0f);
    CScriptWriter::Show(s.DogHint(), false);
    s.Pause(5.0f);
    // 70-85: the second need at the armchair; then a quest of the third chapter.
    s.ShowObject(2221);
    s.ShowObject(2222);
    s.ShowObject(2223);
    s.Add<CHotelActivateNeedHint>(CString(), 1);
    s.NeedHighlight(1, true);
    CScriptWriter::Show(s.CameraTo(2231, "TUTORIAL_7"), true);
    s.Add<CHotelWaitChargeHint>(CString(), 1);
    s.NeedHighlight(1, false);
    s.StopEmitting(2221);
    s.StopEmitting(2222);
    s.StopEmitting(2223);
    s.TextShown();
    s.Pause(5.0f);
    CScriptWriter::Show(s.DogHint(), false);
    s.Quest(2419, false, false);
    s.Add<CHotelControlsHighlightHint>(CString(), 4000, true);
    // 86-94: combining items.
    CScriptWriter::Show(s.Pause(0.5f, "TUTORIAL_8"), true);
    s.Add<CHotelCombineBeginHint>(CString());
    CScriptWriter::Show(s.Add<CHotelCombinePauseHint>(CString("TUTORIAL_10"), 0.5f), true);
    s.Add<CHotelCombineEndHint>(CString());
    CScriptWriter::Show(s.Add<CHotelControlsHighlightHint>(CString(), 4000, false), false);
    s.Quest(2417, false, false);
    s.ShowObject(2274);
    s.Add<CHotelActivateNeedHint>(CString(), 2);
    s.NeedHighlight(2, true);
    // 95-104: the third need at the turntable; the third chapter's end.
    CScriptWriter::Show(s.CameraTo(2219, "TUTORIAL_13"), true);
    s.Add<CHotelWaitChargeHint>(CString(), 2);
    s.NeedHighlight(2, false);
    s.StopEmitting(2274);
    s.TextShown();
    s.Pause(5.0f);
    CScriptWriter::Show(s.DogHint(), false);
    s.Quest(2415, false, false);
    CScriptWriter::Show(s.DogHint(), false);
    s.CameraTo(167);
    // 105-124: the second conversation; two tips after the next quests.
    s.SceneLock();
    s.Add<CHotelUnitFastMoveToObject>(163, kFirstGuest);
    s.Add<CHotelUnitFastMoveToObject>(164, kSecondGuest);
    s.Talk(kSecondGuest, kFirstGuest, "UNIT_TALK_INTRO_5_");
    s.SceneUnlock();
    s.Quest(3204, false, false);
    s.Pause(5.0f);
    CScriptWriter::Show(s.Pause(0.0f, "TUTORIAL_15"), true);
    s.TextShown();
    s.Pause(20.0f);
    CScriptWriter::Show(s.Pause(1.0f), false);
    s.Quest(4202, false, false);
    s.CameraTo(127);
    // 125-144: the third conversation and a tip.
    s.SceneLock();
    s.Add<CHotelUnitFastMoveToObject>(123, kFirstGuest);
    s.Add<CHotelUnitFastMoveToObject>(124, kSecondGuest);
    s.Talk(kFirstGuest, kSecondGuest, "UNIT_TALK_INTRO_1_");
    s.SceneUnlock();
    s.Quest(5201, false, false);
    s.Pause(5.0f);
    CScriptWriter::Show(s.Pause(0.0f, "TUTORIAL_16"), true);
    s.TextShown();
    s.Pause(20.0f);
    CScriptWriter::Show(s.Pause(1.0f), false);
    s.Quest(13202, false, false);
    s.CameraTo(147);
    // 145-158: the fourth conversation.
    s.SceneLock();
    s.Add<CHotelUnitFastMoveToObject>(143, kFirstGuest);
    s.Add<CHotelUnitFastMoveToObject>(144, kSecondGuest);
    s.Talk(kSecondGuest, kFirstGuest, "UNIT_TALK_INTRO_4_");
    s.SceneUnlock();
    s.Quest(15205, false, false);
    s.CameraTo(157);
    // 159-169: the receptionist's conversation.
    s.SceneLock();
    s.Add<CHotelUnitFastMoveToObject>(153, kFirstGuest);
    s.Talk(kReceptionist, kFirstGuest, "UNIT_TALK_INTRO_3_");
    s.SceneUnlock();

    tutorial.PropagateTexts();
}

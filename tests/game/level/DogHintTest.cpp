// The dog hint on small generated levels: a target behind a teleport (the dog is sent to the
// teleport, with the character that may use it, or to the first teleport once all are used),
// a target object that no room holds by pointer, and the developer's automatic hint.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/reflection/Reflection.h"
#include "game/level/GamePlaceObject.h"
#include "game/level/HotelInventory.h"
#include "game/level/HotelUnit.h"
#include "game/level/TeleportObjects.h"
#include "game/level/WorldConstants.h"
#include "tests/game/level/LevelFixture.h"
#include "tests/game/level/LevelRecorders.h"
#include "tests/game/level/QuestsOnlyStory.h"

namespace LevelTest::DogHintLevelTest {

namespace {

using namespace HotelObjects;
using Engine::Geometry::CVector2;

constexpr int32_t kOriginRoom = 8503;
constexpr int32_t kDoor = 18702;
constexpr int32_t kLift = 18703;
constexpr int32_t kTarget = 18710;
constexpr int32_t kItemA = 18711;
constexpr int32_t kItemB = 18712;
constexpr int32_t kCombined = 18713;
constexpr int32_t kStray = 18714;

// A target that remembers who used it.
class CDogHintUseTarget : public CGamePlaceObject
{
    // This class description is what GetClassDesc and DynamicCast go by, so the tests below can
    // cast the level's object back to this type and read usedBy.
    ORV_CLASS_DESC_BASE(CDogHintUseTarget, CGamePlaceObject)

public:
    void UseBySelectedUnit(int32_t /*x*/, int32_t /*y*/, Engine::ref_ptr<CHotelUnit> unit, CHotelRoom* /*room*/,
                           bool /*dropped*/) override
    {
        // A use without a character is recorded as 0, so it still counts as a use. The base class
        // is not called: here a use leaves no effect but this entry.
        usedBy.push_back(unit ? unit->id : 0);
    }
    std::vector<int32_t> usedBy;
};

void RegisterDogHintUseTarget()
{
    // SetUp calls this before each test, but the static initialiser runs its body once per
    // process, so the type is defined a single time.
    static const bool done = [] {
        using R = Engine::Reflection::CClassRegistration<CDogHintUseTarget>;
        // LoadHotel names the target's class by this same string; the two must stay identical for
        // the level to create this type.
        R::DefineType(Engine::CString("LevelTest::CDogHintUseTarget"));
        R::AddBase(Engine::Reflection::CReflectionRegistry::GetInstance()->FindType(
            Engine::GetClassDesc<CGamePlaceObject>()));
        R::AddDefaultConstructor();
        return true;
    }();
    (void)done;
}

// Quests with a hint due: they name the target and count how often they are asked.
class CDogHintQuests : public CQuestRecorder
{
public:
    // The clock starts at 5.0, past the stage's 1.0, so the hint is due in the first step and no
    // test has to wait for it.
    CDogHintQuests()
    {
        stageHintTime = 1.0f;
        dogHintClock = 5.0f;
    }
    int32_t FindDogHintTarget(bool& fetch, std::vector<int32_t>& ids, int32_t& unitIndex) override
    {
        // Counting the calls lets the tests tell a hint given once from quests that are asked
        // again every step.
        ++asked;
        fetch = false;
        ids = hintIds;
        // With -1 the quests name no character, so a character's code that turns up in the dog's
        // balloon has come from the teleport's mask.
        unitIndex = -1;
        return target;
    }
    bool OnItemsCombined(const std::vector<int32_t>& ids, int32_t& resultId) override
    {
        // The ids are noted before the answer is given, so refused attempts are recorded too. The
        // result id is filled in either way; the return value alone tells acceptance from refusal.
        combined.push_back(ids);
        resultId = kCombined;
        return acceptCombine;
    }
    int32_t target = kTarget;
    std::vector<int32_t> hintIds;
    int asked = 0;
    bool acceptCombine = true;
    std::vector<std::vector<int32_t>> combined;
};

using CDogHintStory = CQuestsOnlyStory<CDogHintQuests>;

} // namespace

class DogHintLevel : public CLevelFixture
{
protected:
    void SetUp() override
    {
        CLevelFixture::SetUp();
        // The target's class has to be registered before LoadHotel builds a level that names it.
        RegisterDogHintUseTarget();
        Start();
        Builder();
    }
    void TearDown() override
    {
        // LoadHotel installs a pointer to m_story, a member of this fixture, so it is withdrawn
        // here before the fixture is destroyed.
        InstallStoryMaker(nullptr);
        CLevelFixture::TearDown();
    }
    PlaceSDK::CPlaceSpriteObject* At(const char* layer, const std::string& name, const std::string& className,
                                     int32_t id, float cx, float cy)
    {
        // Callers give positions in cells, the same units as the room rectangles, and they are
        // turned into world coordinates here.
        const DemoGame::CPlaceBuilder::SPoint p = DemoGame::CellToWorld(cx, cy);
        return m_builder->Object(layer, name, className, id, p.x, p.y, 10, 10);
    }
    // The origin room, a room open to it, and a room behind a closed door that only the lift
    // (usable by the second character) reaches; the target stands in the far room.
    CHotelLevel& LoadHotel()
    {
        // The origin room and the hall share the edge x = 110, while the far room begins at 130,
        // ten cells beyond the hall's edge at 120. Moving a rectangle means moving the portals and
        // objects that rely on it.
        m_builder->Room("origin", kOriginRoom, {100, 100, 110, 110}, true);
        m_builder->Room("hall", 2, {110, 100, 120, 110}, true);
        m_builder->Room("far", 4, {130, 100, 140, 110}, true);
        m_builder->Portal("ab", {108, 102, 112, 108}, 0, 0, 110, 102, 110, 108);
        // This portal spans cells 119 to 131, bridging the gap between the hall and the far room,
        // and carries the ids of both the door and the lift. The portal above has 0 for both, an
        // open passage.
        m_builder->Portal("bd", {119, 109, 131, 111}, kDoor, kLift, 120, 110, 130, 110);
        At("ObjectsActive", "door-bd", "HotelObjects::CHotelBaseDoor", kDoor, 125, 110);
        PlaceSDK::CPlaceSpriteObject* lift = At("ObjectsActive", "lift-bd", "HotelObjects::CHotelTeleport", kLift, 125, 109);
        m_builder->Int(lift, "TeleportLength", 700);
        // The mask has one bit per character: 2 is binary 10, so bit 1 is set and the character
        // with index 1 may pass.
        m_builder->Int(lift, "UnitMask", 2);
        At("ObjectsActive", "target", "LevelTest::CDogHintUseTarget", kTarget, 135, 105);
        At("ObjectsActive", "item-a", "", kItemA, 104, 104);
        At("ObjectsActive", "item-b", "", kItemB, 104, 106);
        At("ObjectsActive", "combined", "", kCombined, 106, 104);
        // Cell 300, 300 lies outside all three rooms, so this object's room pointer stays empty
        // after loading.
        At("ObjectsActive", "stray", "", kStray, 300, 300);
        InstallStoryMaker(&m_story);
        CHotelLevel& level = LoadBuilt();
        level.SetGameInterface(&m_interface);
        level.SetGameScreen(&m_screen);
        level.DogHint().dogHintOn = true;
        return level;
    }
    CDogHintQuests& Quests() { return *m_story.quests; }
    // Each step advances the clock by 0.1 before the update, so from 1.0 Run(3) updates at about
    // 1.1, 1.2 and 1.3. The time lives in the fixture, so a second call would carry on from there.
    void Run(int steps)
    {
        for (int i = 0; i < steps; ++i) {
            m_time += 0.1;
            m_level->Update(0.1, m_time);
        }
    }
    // The id must belong to an object of the level, as the lookup is not checked. The centre is
    // the midpoint of the rectangle: edges 10 and 20 give 15.
    CVector2 CentreOf(int32_t id) const
    {
        IGameObject::CRect rect;
        m_level->Objects().GetObjectById(id)->GetRect(rect, true);
        return {float(rect.left + rect.right) * 0.5f, float(rect.top + rect.bottom) * 0.5f};
    }

    CDogHintStory m_story;
    CInterfaceRecorder m_interface;
    CScreenRecorder m_screen;
    double m_time = 1.0;
};

TEST_F(DogHintLevel, TheDogLeadsToTheUnusedTeleportOnTheWayWithTheCharacterItLetsThrough)
{
    CHotelLevel& level = LoadHotel();
    ASSERT_TRUE(level.Objects().GetObjectById(kTarget)->room) << "the far room holds the target";
    // One step would be enough for the hint; the further two show that the count of questions
    // stays at 1.
    Run(3);
    const ref_ptr<CHotelUnit> dog = level.Units().GetDog();
    ASSERT_TRUE(dog);
    EXPECT_EQ(Quests().asked, 1) << "a dog with a hint is not given another";
    EXPECT_TRUE(dog->Hint().hintActive);
    EXPECT_TRUE(dog->Hint().hintShown);
    EXPECT_EQ(dog->Hint().hintTargetId, kLift) << "the way to the target needs the lift";
    // The lift's mask names the second character (index 1): the balloon shows it.
    EXPECT_EQ(dog->Balloon().GetBalloonItemIds(), (std::vector<int32_t>{1 - 1000}));
}

TEST_F(DogHintLevel, OnceEveryTeleportIsUsedTheDogWaitsAtTheFirstWithTheCameraOnTheTarget)
{
    CHotelLevel& level = LoadHotel();
    auto* lift = Engine::DynamicCast<CHotelTeleport>(level.Objects().GetObjectById(kLift).Get());
    ASSERT_TRUE(lift);
    // The lift is the level's one teleport, so marking it used leaves none unused.
    lift->used = true;
    // This must be set before the first step, because the quests are asked just once and their
    // items are copied then.
    Quests().hintIds = {kItemA};
    Run(2);
    const ref_ptr<CHotelUnit> dog = level.Units().GetDog();
    EXPECT_EQ(Quests().asked, 1);
    EXPECT_TRUE(dog->Hint().hintActive);
    EXPECT_EQ(dog->Hint().hintTargetId, kLift);
    EXPECT_EQ(dog->Balloon().GetBalloonItemIds(), (std::vector<int32_t>{kItemA})) << "the quests' items stay";
    // The two halves of the hint differ here: its target id is the lift, while its camera point is
    // the centre of the object behind it.
    const CVector2 target = CentreOf(kTarget);
    EXPECT_FLOAT_EQ(dog->Hint().hintCameraPoint.x, target.x);
    EXPECT_FLOAT_EQ(dog->Hint().hintCameraPoint.y, target.y);
}

TEST_F(DogHintLevel, ATargetNoRoomHoldsByPointerIsFoundByItsCentreForTheTeleportWayToo)
{
    CHotelLevel& level = LoadHotel();
    // An object the rooms did not take in (its room pointer empty), standing in the far room.
    level.Objects().GetObjectById(kTarget)->room = nullptr;
    // The pointer was emptied after loading and before the first step, so the search for a hint
    // never sees it filled.
    Run(3);
    const ref_ptr<CHotelUnit> dog = level.Units().GetDog();
    EXPECT_EQ(Quests().asked, 1) << "the quests are not asked again every step";
    EXPECT_TRUE(dog->Hint().hintActive);
    EXPECT_EQ(dog->Hint().hintTargetId, kLift);
}

TEST_F(DogHintLevel, ATargetInNoRoomPostponesTheNextTry)
{
    CHotelLevel& level = LoadHotel();
    // Nowhere to go: not even the teleport route reaches an object outside every room.
    Quests().target = kStray;
    ASSERT_FALSE(level.Objects().GetObjectById(kStray)->room);
    Run(1);
    EXPECT_EQ(Quests().asked, 1);
    EXPECT_FALSE(level.Units().GetDog()->Hint().hintActive);
    // The clock began at 5.0 against a hint time of 1.0, so passing means the failed try has
    // brought it down to 1.0 or less.
    EXPECT_LE(Quests().dogHintClock, Quests().stageHintTime) << "the hint is no longer due";
}

// ---- The developer's automatic hint ----

TEST_F(DogHintLevel, AutomaticHintDoesNothingWithoutTargetOrItems)
{
    CHotelLevel& level = LoadHotel();
    const ref_ptr<CHotelUnit> selected = level.Units().GetSelectedUnit();
    // No step has been run, so the dog still has no hint, although the quests have one due.
    level.DogHint().AutoApply();
    EXPECT_EQ(level.Units().GetSelectedUnit(), selected);
    EXPECT_FALSE(level.Camera().IsGliding());
    auto* target = Engine::DynamicCast<CDogHintUseTarget>(level.Objects().GetObjectById(kTarget).Get());
    EXPECT_TRUE(target->usedBy.empty());
}

TEST_F(DogHintLevel, AutomaticHintHasTheCharacterItNamesUseTheTargetAndGlidesThere)
{
    CHotelLevel& level = LoadHotel();
    const ref_ptr<CHotelUnit> dog = level.Units().GetDog();
    // The dog leads to the target with the first character named (index 0) and one item.
    dog->Hint().SetHintTarget(-1, true, kTarget, true, false, CVector2{}, CVector2{});
    // A character is coded as its index minus 1000, so index 0 becomes -1000, while items keep
    // their positive ids. One list can thus hold both.
    dog->Balloon().SetBalloonItemIds({0 - 1000, kItemA}, kTarget);
    // The second character has to be selected beforehand, or the change to the first would not
    // show.
    ASSERT_EQ(level.Units().GetSelectedUnit()->id, kFirstCharacterId + 1);
    level.DogHint().AutoApply();
    const ref_ptr<CHotelUnit> selected = level.Units().GetSelectedUnit();
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->id, kFirstCharacterId) << "the character the hint concerns";
    EXPECT_EQ(selected->GetTargetObject().Get(), level.Objects().GetObjectById(kItemA).Get())
            << "the one item taken first";
    auto* target = Engine::DynamicCast<CDogHintUseTarget>(level.Objects().GetObjectById(kTarget).Get());
    EXPECT_EQ(target->usedBy, (std::vector<int32_t>{kFirstCharacterId}));
    EXPECT_TRUE(level.Camera().IsGliding()) << "the camera glides to the object";
}

TEST_F(DogHintLevel, AutomaticHintCombinesTwoItemsWhenTheQuestsAcceptAndOtherwiseKeepsThem)
{
    CHotelLevel& level = LoadHotel();
    CHotelInventory& inventory = *level.GetInventory();
    inventory.AddItem(level.Objects().GetObjectById(kItemA).Get());
    inventory.AddItem(level.Objects().GetObjectById(kItemB).Get());
    const ref_ptr<CHotelUnit> dog = level.Units().GetDog();
    dog->Hint().SetHintTarget(-1, true, kTarget, true, false, CVector2{}, CVector2{});
    // Both ids are items and no character's code is among them; two items lead to a combination,
    // where the single one in the test above was taken in hand.
    dog->Balloon().SetBalloonItemIds({kItemA, kItemB}, kTarget);

    // The refusal comes first because it leaves both items in the inventory for the second
    // attempt; an accepted combination would use them up.
    Quests().acceptCombine = false;
    level.DogHint().AutoApply();
    ASSERT_EQ(Quests().combined.size(), 1u);
    EXPECT_EQ(Quests().combined[0], (std::vector<int32_t>{kItemA, kItemB}));
    EXPECT_TRUE(inventory.Contains(level.Objects().GetObjectById(kItemA).Get())) << "refused: nothing taken";
    EXPECT_TRUE(inventory.Contains(level.Objects().GetObjectById(kItemB).Get()));

    Quests().acceptCombine = true;
    // The dog's hint and balloon are unchanged since the refusal, so the same call tries the same
    // pair again.
    level.DogHint().AutoApply();
    EXPECT_FALSE(inventory.Contains(level.Objects().GetObjectById(kItemA).Get()));
    EXPECT_FALSE(inventory.Contains(level.Objects().GetObjectById(kItemB).Get()));
    EXPECT_TRUE(inventory.Contains(level.Objects().GetObjectById(kCombined).Get())) << "the result picked up";
    auto* target = Engine::DynamicCast<CDogHintUseTarget>(level.Objects().GetObjectById(kTarget).Get());
    EXPECT_TRUE(target->usedBy.empty()) << "a combination uses nothing";
    EXPECT_FALSE(level.Camera().IsGliding());
}

} // namespace LevelTest::DogHintLevelTest

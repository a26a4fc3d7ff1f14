// The start of play on a small generated level: the lobby (where the units start), the room
// the second character may not stay in between two quests, an inactive cellar and a vault whose
// pictures are a sprite file of the level; with quests whose solved ids the test sets.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "game/level/HotelRoom.h"
#include "tests/game/level/QuestsOnlyStory.h"
#include "tests/game/level/units/UnitFixture.h"

namespace UnitTest {

namespace {

constexpr int32_t kStartBarredRoom = 9030;
constexpr int32_t kStartCellar = 18611;
constexpr int32_t kStartVault = 18612;
constexpr int32_t kStartVaultKey = 91612;

class CStartQuests : public LevelTest::CQuestRecorder
{
public:
    bool IsQuestSolved(int32_t keyId) const override { return solved.count(keyId) != 0; }
    std::set<int32_t> solved;
};

using CStartStory = LevelTest::CQuestsOnlyStory<CStartQuests>;

class LevelStartOfPlay : public CUnitFixture
{
protected:
    void TearDown() override
    {
        InstallStoryMaker(nullptr);
        CUnitFixture::TearDown();
    }
    // The lobby with the other rooms (the barred room only when asked).
    CHotelLevel& LoadRooms(bool barredRoom = true)
    {
        StartOnce();
        InstallStoryMaker(&m_story);
        Builder();
        if (barredRoom)
            m_builder->Room("barred", kStartBarredRoom, {100, 125, 118, 140}, true);
        m_builder->Room("cellar", kStartCellar, {120, 146, 144, 156}, false);
        PlaceSDK::CPlaceSplineObject* vault = m_builder->Room("vault", kStartVault, {146, 120, 156, 130}, false);
        m_builder->String(vault, "SprFileName", "spr/objects.spr");
        m_builder->Int(vault, "trigger", kStartVaultKey);
        // The vault's picture makes "spr/objects.spr" a sprite file of the level.
        const DemoGame::CPlaceBuilder::SPoint p = DemoGame::CellToWorld(150, 125);
        m_builder->Object("Objects", "vault-sofa", "", 0, p.x, p.y, 60, 40, "sofa");
        return LoadLobby();
    }
    // Whether every bitmap of the level's sprite file of that name is flagged as needed (or
    // every one as not needed); false when the flags are mixed or there is no such file.
    bool SpriteFileNeeded(bool needed)
    {
        for (const auto& file : m_level->Resources().GetSceneFile()->GetSprFiles().GetDistinctFiles()) {
            if (file->GetFileName() != Engine::CString("spr/objects.spr"))
                continue;
            bool all = file->GetBitmapCount() > 0;
            for (int32_t i = 0; i < file->GetBitmapCount(); ++i)
                all = all && file->GetBitmap(i)->needed == needed;
            return all;
        }
        return false;
    }

    CStartStory m_story;
};

TEST_F(LevelStartOfPlay, ANewGameLeavesTheUnitsWhereTheLevelPutThem)
{
    CHotelLevel& level = LoadRooms();
    m_story.quests->solved = {6204};
    std::vector<Engine::Geometry::CVector2> before;
    for (const auto& [id, unit] : level.Units().GetUnits())
        before.push_back(unit->position);
    level.SyncRoomSprites();
    level.RefreshStartState();
    level.Units().PlaceUnitAtStart();
    size_t i = 0;
    for (const auto& [id, unit] : level.Units().GetUnits()) {
        EXPECT_EQ(unit->position.x, before[i].x) << id;
        EXPECT_EQ(unit->position.y, before[i].y) << id;
        ++i;
    }
}

// Where the dog stands, and whether it is sent back to the start.
struct SDogCase
{
    const char* where;
    float cx;
    float cy;
    bool sentBack;
};

TEST_F(LevelStartOfPlay, TheDogOutsideEveryActiveRoomGoesBackToTheStartAndTheFirstCharacterNever)
{
    CHotelLevel& level = LoadRooms();
    const ref_ptr<CHotelUnit> dog = Unit(HotelObjects::kDogId);
    const ref_ptr<CHotelUnit> first = Unit(HotelObjects::kFirstCharacterId);
    const Engine::Geometry::CVector2 start =
        level.Navigation().WorldToCell(float(level.Resources().GetIntSetting("UNIT_START_POS_X")), float(level.Resources().GetIntSetting("UNIT_START_POS_Y")));
    const SDogCase cases[] = {
        {"the active lobby", 126.0f, 138.0f, false},
        {"the active barred room", 110.0f, 130.0f, false},
        {"the inactive cellar", 130.0f, 150.0f, true},
        {"no room at all", 20.0f, 20.0f, true},
    };
    for (const SDogCase& entry : cases) {
        SCOPED_TRACE(entry.where);
        dog->position = {entry.cx, entry.cy};
        first->position = {20.0f, 20.0f};
        level.Units().PlaceUnitAtStart();
        if (entry.sentBack) {
            EXPECT_EQ(dog->position.x, start.x);
            EXPECT_EQ(dog->position.y, start.y);
        } else {
            EXPECT_EQ(dog->position.x, entry.cx);
            EXPECT_EQ(dog->position.y, entry.cy);
        }
        EXPECT_EQ(first->position.x, 20.0f) << "the first character is never moved here";
    }
}

// The two quests' states, where the second character stands, and whether it is moved out.
struct SBarredCase
{
    bool fromSolved;
    bool untilSolved;
    bool inside;
    bool moved;
};

TEST_F(LevelStartOfPlay, TheSecondCharacterLeavesTheBarredRoomOnlyBetweenTheTwoQuests)
{
    CHotelLevel& level = LoadRooms();
    const ref_ptr<CHotelUnit> second = Unit(HotelObjects::kSecondCharacterId);
    const SBarredCase cases[] = {
        {true, false, true, true},
        {false, false, true, false},
        {true, true, true, false},
        {true, false, false, false},
    };
    for (const SBarredCase& entry : cases) {
        SCOPED_TRACE(testing::Message() << entry.fromSolved << entry.untilSolved << entry.inside);
        m_story.quests->solved.clear();
        if (entry.fromSolved)
            m_story.quests->solved.insert(6204);
        if (entry.untilSolved)
            m_story.quests->solved.insert(7201);
        const Engine::Geometry::CVector2 cell = entry.inside ? Engine::Geometry::CVector2{110.0f, 130.0f}
                                                             : Engine::Geometry::CVector2{132.0f, 132.0f};
        second->position = cell;
        level.Units().PlaceUnitAtStart();
        EXPECT_EQ(second->position.x, entry.moved ? 295.0f : cell.x);
        EXPECT_EQ(second->position.y, entry.moved ? 213.0f : cell.y);
    }
}

TEST_F(LevelStartOfPlay, WithoutTheBarredRoomTheSecondCharacterStaysAndTheLogSaysSoOnce)
{
    CHotelLevel& level = LoadRooms(false);
    m_story.quests->solved = {6204};
    const ref_ptr<CHotelUnit> second = Unit(HotelObjects::kSecondCharacterId);
    second->position = {110.0f, 130.0f};
    level.Units().PlaceUnitAtStart();
    level.Units().PlaceUnitAtStart();
    EXPECT_EQ(second->position.x, 110.0f);
    EXPECT_EQ(second->position.y, 130.0f);
    EXPECT_EQ(LogCount("the level has no room 9030: unit 50002 stays where it is"), 1u);
}

TEST_F(LevelStartOfPlay, WithoutADrawableScrollObjectTheCameraMayReachTheWholeWorld)
{
    CHotelLevel& level = LoadRooms();
    ASSERT_TRUE(level.Objects().GetScrollObjects().empty());
    level.Camera().SetCameraLimits({10, 20, 30, 40});
    level.RefreshStartState();
    const Engine::Geometry::CRect& limits = level.Camera().GetCameraLimits();
    EXPECT_EQ(limits.left, 0);
    EXPECT_EQ(limits.top, 0);
    EXPECT_EQ(limits.right, level.Resources().GetWorldWidth());
    EXPECT_EQ(limits.bottom, level.Resources().GetWorldHeight());
}

TEST_F(LevelStartOfPlay, ARoomsSpriteFileIsNeededWhileItShowsOrWaitsForItsReveal)
{
    CHotelLevel& level = LoadRooms();
    CHotelRoom* vault = level.Rooms().FindRoom(kStartVault);
    ASSERT_NE(vault, nullptr);
    ASSERT_EQ(vault->GetSprFileName(), Engine::CString("spr/objects.spr"));

    level.SyncRoomSprites();
    EXPECT_TRUE(SpriteFileNeeded(false)) << "a closed room's pictures may go";
    vault->revealPending = true;
    level.SyncRoomSprites();
    EXPECT_TRUE(SpriteFileNeeded(true)) << "a room waiting for its reveal keeps its pictures";
    vault->revealPending = false;
    vault->alwaysVisible = true;
    level.SyncRoomSprites();
    EXPECT_TRUE(SpriteFileNeeded(true));
    vault->alwaysVisible = false;
    level.SyncRoomSprites();
    ASSERT_TRUE(SpriteFileNeeded(false));

    // The room's key reveals it: the trigger pass syncs the sprite files itself.
    level.ApplyTriggerKey(kStartVaultKey, false, nullptr);
    EXPECT_TRUE(vault->revealPending);
    EXPECT_FALSE(vault->active);
    EXPECT_TRUE(SpriteFileNeeded(true));
    // The loading pass over, the level commits the reveal; the pictures stay needed.
    level.ScreenSteps().CommitRoomStates();
    EXPECT_TRUE(vault->active);
    EXPECT_FALSE(vault->revealPending);
    level.SyncRoomSprites();
    EXPECT_TRUE(SpriteFileNeeded(true));
}

} // namespace

} // namespace UnitTest

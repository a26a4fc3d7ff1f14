// The level's small presentation services on the demo hotel: the footprints' ring (placing the
// newest first, dropping what finds no slot, fading by the data's speed, a print at exactly 0
// living one more step), the footprints a walking character leaves through the level's update,
// the numbered failure texts (also with a locale that lacks variant 0, or every variant), and
// the stranger in the locked kitchen with his appearance table.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/io/Locale.h"
#include "game/level/HotelRoom.h"
#include "game/shell/HotelGameApplication.h"
#include "game/level/HotelUnit.h"
#include "game/level/UnitPatterns.h"
#include "game/level/WorldConstants.h"
#include "tests/game/level/LevelFixture.h"
#include "tests/game/level/LevelRecorders.h"

namespace LevelTest {

namespace {

using namespace DemoGame::HotelIds;
using Engine::Geometry::CVector2;

// "GAME_UNIT_TRACE_DISAPPEAR_SPEED" of the data set.
constexpr float kFadePerSecond = 0.25f;
// The hotel's sub-scene "stranger-character": 10 units of scene time at the scene's speed 5.
constexpr double kStrangerSceneSeconds = 2.0;

class LevelPresentation : public CLevelFixture
{
protected:
    void SetUp() override
    {
        CLevelFixture::SetUp();
        if (::testing::Test::HasFatalFailure())
            return;
        Start();
        CHotelLevel& level = MakeLevel();
        level.SetGameScreen(&m_screen);
        level.SetGameInterface(&m_interface);
        level.Load();
        level.Camera().SetZoomPosition(0.0f);
        level.Camera().SetZoomTarget(0.0f);
        level.Camera().UpdateZoom(0.0);
    }
    // The view (1024 x 768 at zoom 1) centred on a world point.
    void Look(const DemoGame::CPlaceBuilder::SPoint& p)
    {
        m_level->Camera().SetCameraPosition({p.x - 512.0f, p.y - 384.0f});
        m_level->Camera().UpdateVisibleRect();
    }
    int32_t AliveTraces() const
    {
        int32_t alive = 0;
        for (const CLevelTraces::STrace& trace : m_level->Traces().GetFootprints())
            alive += trace.alive ? 1 : 0;
        return alive;
    }

    CScreenRecorder m_screen;
    EventList m_events;
    CInterfaceRecorder m_interface{&m_events};
};

TEST_F(LevelPresentation, AFootprintLiesBesideThePointOnTheSideOfItsFootTurnedWithTheWalk)
{
    CHotelLevel& level = *m_level;
    level.Traces().SetLegsDelta(6.0f);
    const float quarter = std::numbers::pi_v<float> / 2.0f;
    const struct
    {
        float angle;
        bool left;
        float dx, dy;
    } cases[] = {{0.0f, true, 6.0f, 0.0f}, {0.0f, false, -6.0f, 0.0f}, {quarter, true, 0.0f, 6.0f},
                 {quarter, false, 0.0f, -6.0f}};
    for (const auto& c : cases)
        level.Traces().Add(c.angle, c.left, false, 100.0f, 200.0f);
    level.Traces().Add(0.0f, true, true, 50.0f, 60.0f);
    ASSERT_EQ(level.Traces().GetNewTraceCount(), 5u);
    level.Traces().Update(0.1);
    // The newest in the first slot.
    const std::vector<CLevelTraces::STrace>& ring = level.Traces().GetFootprints();
    EXPECT_TRUE(ring[0].dog);
    EXPECT_FLOAT_EQ(ring[0].x, 56.0f);
    for (size_t i = 0; i < 4; ++i) {
        const CLevelTraces::STrace& trace = ring[4 - i];
        EXPECT_NEAR(trace.x, 100.0f + cases[i].dx, 1e-4) << i;
        EXPECT_NEAR(trace.y, 200.0f + cases[i].dy, 1e-4) << i;
        EXPECT_FLOAT_EQ(trace.angle, cases[i].angle) << i;
        EXPECT_FALSE(trace.dog) << i;
        EXPECT_TRUE(trace.alive) << i;
        EXPECT_EQ(trace.alpha, 1.0f) << i;
    }
}

TEST_F(LevelPresentation, TheRingTakesTheNewestFootprintsDropsTheRestAndFadesThemOut)
{
    CHotelLevel& level = *m_level;
    ASSERT_EQ(level.Traces().GetFootprints().size(), 256u);
    for (int i = 0; i < 300; ++i)
        level.Traces().Add(0.0f, true, false, float(i), 0.0f);
    level.Traces().SetLegsDelta(0.0f);
    level.Traces().Update(0.1);
    const std::vector<CLevelTraces::STrace>& ring = level.Traces().GetFootprints();
    EXPECT_EQ(AliveTraces(), 256);
    EXPECT_EQ(ring[0].x, 299.0f);
    EXPECT_EQ(ring[255].x, 44.0f);
    // Slots filled in a pass count from the next aging on.
    EXPECT_EQ(level.Traces().GetLastAliveTrace(), -1);

    // The next steps of the level clear the queue before the units run: nothing more comes.
    level.Update(0.1, 0.1);
    EXPECT_EQ(level.Traces().GetNewTraceCount(), 0u);
    EXPECT_EQ(level.Traces().GetLastAliveTrace(), 255);
    EXPECT_NEAR(ring[7].alpha, 1.0f - 0.1f * kFadePerSecond, 1e-6);
    // Faded below 0 they die; the slots that died in this aging still count as the last alive.
    level.Traces().Update(4.0);
    EXPECT_EQ(AliveTraces(), 0);
    EXPECT_EQ(level.Traces().GetLastAliveTrace(), 255);
    level.Traces().Update(0.1);
    EXPECT_EQ(level.Traces().GetLastAliveTrace(), -1);
}

TEST_F(LevelPresentation, AFootprintAtExactlyZeroLivesOneMoreStepAndItsSlotIsTakenAgain)
{
    CHotelLevel& level = *m_level;
    level.Traces().Add(0.0f, true, false, 10.0f, 20.0f);
    level.Traces().Update(0.0);
    // 0.25 per second for 4 s: exactly 0.
    level.Traces().Update(4.0);
    ASSERT_EQ(level.Traces().GetFootprints()[0].alpha, 0.0f);
    EXPECT_TRUE(level.Traces().GetFootprints()[0].alive);
    level.Traces().Update(0.1);
    EXPECT_FALSE(level.Traces().GetFootprints()[0].alive);
    EXPECT_EQ(level.Traces().GetLastAliveTrace(), 0);
    // The first free slot takes the next print.
    level.Traces().Add(0.0f, true, false, 30.0f, 40.0f);
    level.Traces().Update(0.1);
    EXPECT_TRUE(level.Traces().GetFootprints()[0].alive);
    EXPECT_EQ(level.Traces().GetFootprints()[0].y, 40.0f);
    EXPECT_EQ(level.Traces().GetLastAliveTrace(), -1);
}

TEST_F(LevelPresentation, AWalkingCharacterLeavesFootprintsAlongItsWayAndTheDogLeavesPaws)
{
    CHotelLevel& level = *m_level;
    for (const int32_t id : {HotelObjects::kFirstCharacterId, HotelObjects::kDogId}) {
        Engine::ref_ptr<HotelObjects::CHotelUnit> unit = level.Units().FindUnit(id);
        ASSERT_TRUE(unit);
        unit->position = {124.5f, 130.5f};
        unit->SetPattern(new HotelPatterns::CMovePattern(unit.Get(), 138, 130, 0));
        double t = 0.0;
        for (int step = 0; step < 60 && unit->GetPattern(); ++step)
            level.Update(0.1, t += 0.1);
        int32_t prints = 0;
        const CVector2 from = level.Navigation().CellToWorld(124.5f, 130.5f);
        const CVector2 to = level.Navigation().CellToWorld(138.0f, 130.0f);
        for (const CLevelTraces::STrace& trace : level.Traces().GetFootprints()) {
            if (!trace.alive)
                continue;
            ++prints;
            EXPECT_EQ(trace.dog, id == HotelObjects::kDogId);
            // On the way, within a leg's distance of it.
            EXPECT_GE(trace.x, std::min(from.x, to.x) - 8.0f);
            EXPECT_LE(trace.x, std::max(from.x, to.x) + 8.0f);
        }
        EXPECT_GE(prints, 4) << id;
        // The ring is cleared for the next unit.
        level.Traces().Update(100.0);
        level.Traces().Update(0.1);
        ASSERT_EQ(AliveTraces(), 0);
    }
}

TEST_F(LevelPresentation, TheGeneralFailureCyclesThroughItsVariantsAndOtherTextsPassUnchanged)
{
    CHotelLevel& level = *m_level;
    Engine::CLocaleManager* locale = GetHotelLocale();
    const Engine::CString general = locale->FindString("QUEST_FAIL");
    const Engine::CString specific = locale->FindString("FAIL_QUEST_INACCESSABLE_ROOM");
    std::vector<std::string> shown;
    shown.push_back(level.PointerInput().ShowQuestFail(general).c_str());
    shown.push_back(level.PointerInput().ShowQuestFail(specific).c_str());
    for (int i = 0; i < 3; ++i)
        shown.push_back(level.PointerInput().ShowQuestFail(general).c_str());
    EXPECT_EQ(shown, (std::vector<std::string>{"No, that will not do.", "There is no way in there yet.",
                                               "Maybe something else.", "Not like that.", "No, that will not do."}));
}

TEST_F(LevelPresentation, ALocaleWithoutTheFirstVariantShowsTheGeneralTextInsteadOfSearchingForEver)
{
    Engine::CLocaleManager* locale = GetHotelLocale();
    const Engine::CString previous = locale->GetActiveLocale()->GetName();
    const struct
    {
        const char* name;
        std::vector<std::pair<const char*, const char*>> strings;
        std::vector<std::string> shown;
    } cases[] = {
        {"no-first-variant",
         {{"QUEST_FAIL", "General."}, {"QUEST_FAIL_1", "One."}},
         {"General.", "One.", "General.", "One."}},
        {"no-variants", {{"QUEST_FAIL", "General."}}, {"General.", "General.", "General.", "General."}},
    };
    for (const auto& c : cases) {
        auto made = std::make_unique<Engine::CLocaleManager::CLocale>(Engine::CString(c.name));
        for (const auto& [id, text] : c.strings)
            made->AddString(Engine::CString(id), Engine::CString(text));
        locale->AddLocale(std::move(made));
        locale->SetActiveLocale(c.name);
        std::vector<std::string> shown;
        for (int i = 0; i < 4; ++i)
            shown.push_back(m_level->PointerInput().ShowQuestFail(Engine::CString("General.")).c_str());
        EXPECT_EQ(shown, c.shown) << c.name;
    }
    locale->SetActiveLocale(previous.c_str());
}

TEST_F(LevelPresentation, TheStrangerShowsInTheLockedKitchenPlayingOnTheTablesAppearances)
{
    CHotelLevel& level = *m_level;
    ASSERT_FALSE(level.Rooms().FindRoom(kKitchen)->active);
    const DemoGame::CPlaceBuilder::SPoint spot = DemoGame::CellToWorld(162.5f, 147.5f);
    const DemoGame::CPlaceBuilder::SPoint away = DemoGame::CellToWorld(105.0f, 260.0f);
    Look(away);
    EXPECT_FALSE(level.RoomTitles().IsStrangerVisible());
    level.RoomTitles().UpdateStranger(0.1);
    EXPECT_EQ(level.RoomTitles().strangerAppearances, 0);

    // Each time the spot comes into view is one appearance: the first and the third play
    // their scene from the start, the second shows it at its end (the sub-scene's length).
    const struct
    {
        int32_t appearance;
        bool plays;
    } visits[] = {{1, true}, {2, false}, {3, true}};
    for (const auto& visit : visits) {
        Look(spot);
        ASSERT_TRUE(level.RoomTitles().IsStrangerVisible());
        for (int step = 1; step <= 3; ++step) {
            level.RoomTitles().UpdateStranger(0.1);
            EXPECT_TRUE(level.RoomTitles().IsStrangerInView());
            EXPECT_EQ(level.RoomTitles().strangerAppearances, visit.appearance);
            if (visit.plays)
                EXPECT_NEAR(level.RoomTitles().GetStrangerSceneTime(), 0.1 * step, 1e-9) << visit.appearance;
            else
                EXPECT_EQ(level.RoomTitles().GetStrangerSceneTime(), kStrangerSceneSeconds) << visit.appearance;
        }
        Look(away);
        level.RoomTitles().UpdateStranger(0.1);
        EXPECT_FALSE(level.RoomTitles().IsStrangerInView());
        EXPECT_EQ(level.RoomTitles().GetStrangerSceneTime(), 0.0);
    }
    // From the table's end on every appearance shows the end.
    level.RoomTitles().strangerAppearances = 76;
    Look(spot);
    level.RoomTitles().UpdateStranger(0.1);
    EXPECT_EQ(level.RoomTitles().strangerAppearances, 77);
    EXPECT_EQ(level.RoomTitles().GetStrangerSceneTime(), kStrangerSceneSeconds);

    // Once the kitchen is open he is gone.
    level.ApplyTriggerKey(DemoGame::HotelIds::kKitchenKey, false, nullptr);
    ASSERT_TRUE(level.Rooms().FindRoom(kKitchen)->active);
    EXPECT_FALSE(level.RoomTitles().IsStrangerVisible());
    level.RoomTitles().UpdateStranger(0.1);
    EXPECT_FALSE(level.RoomTitles().IsStrangerInView());
    EXPECT_EQ(level.RoomTitles().strangerAppearances, 77);
}

} // namespace

} // namespace LevelTest

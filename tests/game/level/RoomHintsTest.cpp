// The rooms' hint sparkle and the commit of waiting reveals, on the lobby with its real units
// (tests/game/level/units/StoryFixture.h): the level's step sparkles over an object of an active room
// in view when the object's hint clock has run out and the player can see and use it, and
// nowhere else; a room whose reveal waits for its pictures becomes active when the level
// commits the reveals, and no other room changes.
#include <gtest/gtest.h>

#include <string>

#include "game/level/WorldConstants.h"
#include "tests/game/level/units/StoryFixture.h"

namespace UnitTest {

namespace {

using namespace HotelObjects;

constexpr int32_t kHintFirst = 18780;
constexpr int32_t kAtticHintId = 18790;
constexpr int32_t kRevealKey = 91080;

class RoomHints : public CStoryFixture
{
protected:
    // A hint object of the class on a cell of the lobby, drawn as the bell.
    PlaceSDK::CPlaceSpriteObject* AddHintObject(const char* className, const std::string& name, int32_t id, float cx,
                                                float cy, int32_t resetOnPostCreate)
    {
        const DemoGame::CPlaceBuilder::SPoint p = DemoGame::CellToWorld(cx, cy);
        PlaceSDK::CPlaceSpriteObject* object = m_builder->Object("ObjectsActive", name, className, id, p.x, p.y, 32, 28, "bell");
        if (resetOnPostCreate != 0)
            m_builder->Int(object, "ResetOnPostCreate", resetOnPostCreate);
        if (std::string(className) == "HotelObjects::CSpecialItem")
            m_builder->Int(object, "SpecialType", 0);
        return object;
    }
    // The level's object of that name (special items get ids of their own at the load).
    CGamePlaceObject* Named(const std::string& name) const
    {
        for (const auto& object : m_level->Objects().GetObjects())
            if (object->GetName() == name.c_str())
                return Engine::DynamicCast<CGamePlaceObject>(object.Get());
        return nullptr;
    }
    // The view centred on a cell.
    void LookAt(float cx, float cy)
    {
        int32_t width = 0, height = 0;
        m_level->Resources().GetScreenSize(width, height);
        const Engine::Geometry::CVector2 world = m_level->Navigation().CellToWorld(cx, cy);
        m_level->Camera().SetCameraPosition({world.x - float(width) / 2, world.y - float(height) / 2});
        m_level->Camera().UpdateVisibleRect();
    }
    // The sparkles started in the level's world effects so far.
    size_t Sparkles() const
    {
        const ref_ptr<Particles::CVulkFile> file =
            m_data->GetCreatedEffects()->FindVulkFile(CLevelEmitters::GetRuntimeEmitterFile(false));
        return file ? file->GetInstances().size() : 0;
    }
};

TEST_F(RoomHints, AnObjectSparklesWhenItsClockRunsOutIfThePlayerCanSeeAndUseIt)
{
    struct SCase
    {
        const char* name;
        const char* className;
        float cx, cy;
        int32_t resetOnPostCreate;
        bool sparkles;
    } cases[] = {
        {"usable", "HotelObjects::CGameActivePlaceObject", 130, 128, kStateNotHoverable, true},
        {"an item", "HotelObjects::CInventoryItem", 132, 128, 0, true},
        {"not hoverable", "HotelObjects::CGameActivePlaceObject", 134, 128, 0, false},
        {"hidden", "HotelObjects::CGameActivePlaceObject", 130, 132, kStateNotHoverable | kStateVisible, false},
        {"a special item", "HotelObjects::CSpecialItem", 132, 132, 0, false},
        // In the lobby's far corner, beyond the view's right edge.
        {"out of view", "HotelObjects::CGameActivePlaceObject", 143, 121, kStateNotHoverable, false},
    };
    const int32_t count = int32_t(std::size(cases));
    CHotelLevel& level = Load([&] {
        for (int32_t i = 0; i < count; ++i)
            AddHintObject(cases[i].className, cases[i].name, kHintFirst + i, cases[i].cx, cases[i].cy,
                          cases[i].resetOnPostCreate);
        // A usable object in a room that is not active.
        m_builder->Room("attic", 5, {100, 100, 110, 110}, false);
        AddHintObject("HotelObjects::CGameActivePlaceObject", "attic-lamp", kAtticHintId, 105, 105, kStateNotHoverable);
    });
    level.Camera().UpdateZoom(0.0);
    // The view (1024 pixels wide) centred on the cell (122, 136): a cell lies 16 pixels right
    // of it per step of x - y, so the far corner (143, 121) lies 576 pixels right, beyond it.
    LookAt(122, 136);
    ASSERT_TRUE(Get(kAtticHintId));
    ASSERT_TRUE(Named("out of view"));
    ASSERT_FALSE(Named("out of view")->IsInView(level.Camera().GetVisibleRect()));
    const size_t before = Sparkles();
    // Clocks that have not run out: nothing.
    for (int32_t i = 0; i < count; ++i)
        if (CGamePlaceObject* object = Named(cases[i].name))
            object->timerFired = 0;
    level.ShowActiveObjectHints();
    EXPECT_EQ(Sparkles(), before);
    for (int32_t i = 0; i < count; ++i) {
        SCOPED_TRACE(cases[i].name);
        CGamePlaceObject* object = Named(cases[i].name);
        ASSERT_TRUE(object);
        const size_t sparkles = Sparkles();
        object->timerFired = 1;
        level.ShowActiveObjectHints();
        object->timerFired = 0;
        EXPECT_EQ(Sparkles() - sparkles, cases[i].sparkles ? 1u : 0u);
    }
    // The room that is not active shows nothing, even in view.
    LookAt(105, 105);
    ASSERT_TRUE(Get(kAtticHintId)->IsInView(level.Camera().GetVisibleRect()));
    const size_t sparkles = Sparkles();
    Get(kAtticHintId)->timerFired = 1;
    level.ShowActiveObjectHints();
    EXPECT_EQ(Sparkles(), sparkles);
}

TEST_F(RoomHints, CommittingTheRevealsActivatesOnlyTheRoomsThatWait)
{
    CHotelLevel& level = Load([&] {
        m_builder->Room("vault", 7, {90, 100, 100, 110}, false);
        m_builder->Room("cellar", 6, {100, 110, 110, 118}, false);
    });
    CHotelRoom* vault = level.Rooms().FindRoom(7);
    CHotelRoom* cellar = level.Rooms().FindRoom(6);
    ASSERT_TRUE(vault && cellar);
    // The vault is hidden with pictures of its own: its key leaves it waiting for them.
    vault->trigger = kRevealKey;
    vault->hasSprite = true;
    level.ApplyTriggerKey(kRevealKey, false, nullptr);
    ASSERT_TRUE(vault->revealPending);
    EXPECT_FALSE(vault->active);

    level.Rooms().ActivatePendingRooms();
    EXPECT_TRUE(vault->active);
    EXPECT_FALSE(vault->revealPending);
    EXPECT_FALSE(cellar->active) << "a room that was not waiting stays as it was";
    EXPECT_TRUE(level.Rooms().FindRoom(DemoGame::HotelIds::kLobby)->active);
    // Nothing waits any more: a second commit changes nothing.
    vault->active = false;
    level.Rooms().ActivatePendingRooms();
    EXPECT_FALSE(vault->active);
}

} // namespace

} // namespace UnitTest

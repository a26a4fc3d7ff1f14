// Scene objects in small generated levels: the place-object link (rectangles, outlines,
// random points), the scene-object base (properties with their defaults, the id counter,
// control, use and base points, companions, rectangles and hit tests, fading, block masks, the
// record), the locale keys of teleports and terminals, and the ambient-sound record.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/io/AbstractFile.h"
#include "engine/core/io/Archive.h"
#include "game/level/AmbientSoundSource.h"
#include "game/level/GamePlaceObject.h"
#include "game/level/SceneObjects.h"
#include "game/level/WorldConstants.h"
#include "tests/game/level/LevelFixture.h"

namespace LevelTest {

namespace {

using namespace HotelObjects;
using DemoGame::CellToWorld;
using Engine::Geometry::CPoint;
using Engine::Geometry::CRect;
using Engine::Graphics::PlaceFile::CPlaceFileObject;

// Each test fills m_builder first and calls Load last, so the level is built with everything the
// test added. After that, objects are found by id through Get and links by layer and name through
// Companion. Both read m_level, so neither can be used before Load.
class SceneObjects : public CLevelFixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up before Start, and Builder comes last because the tests write
        // to m_builder as their first step.
        CLevelFixture::SetUp();
        Start();
        Builder();
    }
    CHotelLevel& Load() { return LoadBuilt(); }
    // The cast picks the class to look at; without a template argument it is the common base
    // CGamePlaceObject. The result is a borrowed pointer into the level's own list, so it must not
    // be deleted or kept past the level.
    template <class T = CGamePlaceObject>
    T* Get(int32_t id)
    {
        return Engine::DynamicCast<T>(m_level->Objects().GetObjectById(id).Get());
    }
    // Areas and outlines are added here without an id, so they can only be found by the pair of
    // layer and name.
    CPlaceFileObject* Companion(const char* layer, const char* name)
    {
        return FindCompanion(m_level->Resources().FindSceneLayer(layer), Engine::CString(name));
    }
};

// Covers a link in four shapes: no object at all, a rectangle, a rectangle without width or of one
// pixel, and an outline. Emptiness, hit tests and random points have to agree in each.
TEST_F(SceneObjects, TheLinkCachesRectanglesOutlinesAndPositions)
{
    // The numbers are left, top, width and height: 100 + 40 and 200 + 20 give the right and bottom
    // edges 140 and 220 expected below.
    m_builder->Area(m_builder->Layer("Objects"), "box", 100, 200, 40, 20);
    m_builder->Area(m_builder->Layer("Objects"), "thin", 100, 200, 0, 20);
    m_builder->Area(m_builder->Layer("Objects"), "dot", 50, 60, 1, 1);
    m_builder->Outline(m_builder->Layer("Objects"), "tri", {{0, 0}, {100, 0}, {0, 100}});
    Load();

    CHotelPlaceObject empty;
    // An unlikely start value, so that the check after the failed RandomPoint shows that a failure
    // leaves the caller's point alone.
    CPoint point{7, 7};
    EXPECT_TRUE(empty.IsEmpty());
    empty.Set(nullptr);
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_FALSE(empty.RandomPoint(point));
    EXPECT_EQ(point, (CPoint{7, 7}));
    EXPECT_FALSE(empty.Contains(0, 0));

    CHotelPlaceObject box(Companion("Objects", "box"));
    EXPECT_EQ(box.GetRect(), (CRect{100, 200, 140, 220}));
    EXPECT_EQ(box.GetSpriteRect(), (Engine::Geometry::CRectF{100, 200, 140, 220}));
    ASSERT_EQ(box.GetOutline().Points().size(), 4u);
    EXPECT_EQ(box.GetOutline().Points()[0].x, 100.0f) << "left-bottom first";
    // World y grows downwards, so the bottom edge is the larger value, 220, and the top edge is
    // 200.
    EXPECT_EQ(box.GetOutline().Points()[0].y, 220.0f);
    EXPECT_EQ(box.GetOutline().Points()[2].y, 200.0f) << "then right-bottom, right-top";
    EXPECT_TRUE(box.Contains(100, 200));
    // The hit test is half open: x = 100 belongs to the box, x = 140 does not, so two boxes side
    // by side never share a pixel column.
    EXPECT_FALSE(box.Contains(140, 210)) << "right edge excluded";
    box.UpdateDepthKey();
    // The key equals the top edge of the rectangle, 200, and not its bottom edge, 220.
    EXPECT_EQ(box.GetDepthKey(), 200.0f);
    // A second Set appends a second outline after the first.
    box.Set(Companion("Objects", "box"));
    EXPECT_EQ(box.GetOutline().Points().size(), 8u);

    CHotelPlaceObject thin(Companion("Objects", "thin"));
    EXPECT_TRUE(thin.IsEmpty()) << "no width: empty although it has an object";
    EXPECT_FALSE(thin.RandomPoint(point));

    // A 1 x 1 link: each try hits its only pixel with a chance of 1 in 4.
    CHotelPlaceObject dot(Companion("Objects", "dot"));
    ASSERT_TRUE(dot.RandomPoint(point));
    EXPECT_EQ(point, (CPoint{50, 60}));

    CHotelPlaceObject triangle(Companion("Objects", "tri"));
    EXPECT_TRUE(triangle.IsSpline());
    EXPECT_EQ(triangle.GetOutline().Points().size(), 3u);
    EXPECT_TRUE(triangle.Contains(10, 10));
    // The slanted side runs along x + y = 100. The point (10, 10) sums to 20 and lies inside; (90,
    // 90) sums to 180 and lies beyond it, though both are in the 100 x 100 box.
    EXPECT_FALSE(triangle.Contains(90, 90)) << "in the box, outside the outline";
    // The triangle fills only half of its box. Points drawn from the box without a look at the
    // outline would all land inside with a chance of about one in a million, so twenty draws are
    // enough.
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(triangle.RandomPoint(point));
        EXPECT_TRUE(triangle.Contains(float(point.x), float(point.y))) << point.x << "," << point.y;
    }
}

// One chair carries nearly every property and has a companion in each of three other layers, while
// two bare objects show the defaults and the fallbacks. The companions are tied to their object by
// the shared name alone, so renaming one side breaks the link.
TEST_F(SceneObjects, InitReadsPropertiesLinksAndPoints)
{
    // For a sprite object the position is the centre x and the bottom y, unlike Area, which takes
    // left and top. This chair covers 470 to 530 across and 320 to 400 down, which the mask below
    // follows.
    PlaceSDK::CPlaceSpriteObject* chair = m_builder->Object("Objects", "chair", "HotelObjects::CGamePlaceObject", 18001,
                                                            500, 400, 60, 80);
    m_builder->Int(chair, "trigger", 11);
    m_builder->Int(chair, "trigger2", 12);
    m_builder->Int(chair, "ownedtrigger", 13);
    m_builder->Int(chair, "Quantity", 3);
    m_builder->Int(chair, "InventoryType", 100);
    m_builder->Int(chair, "AchievType", 4);
    m_builder->Int(chair, "HintPriority", 5);
    m_builder->Int(chair, "Group", 2252);
    m_builder->Bool(chair, "FadeAlpha", true);
    m_builder->Float(chair, "AlphaSpeed", 2.0f);
    m_builder->Bool(chair, "Key", true);
    m_builder->String(chair, "Subscene", "chair-rocks");
    m_builder->String(chair, "OwnEmitter", "sparkle");
    m_builder->Int(chair, "ForcePattern", 11);
    m_builder->Int(chair, "Need", 2);
    m_builder->Int(chair, "RoomIDOnTrigger", 9);
    m_builder->String(chair, "TrackName", "disco1");
    // One point property of its own: the use point, not the base point.
    m_builder->WorldControlPoint(chair, "Control", 520, 410);
    // Covers 480 to 520 and 420 to 440, so its centre is (500, 430). That centre becomes the base
    // point.
    PlaceSDK::CPlaceObject* location = m_builder->Area(m_builder->Layer("Location"), "chair", 480, 420, 40, 20);
    // The fractions are there to tell rounding from cutting off: 490.4 becomes 490 and 430.6
    // becomes 431, where cutting off would give 430.
    m_builder->WorldControlPoint(location, "Control", 490.4f, 430.6f);
    m_builder->WorldControlPoint(location, "Control1", 700, 300);
    m_builder->Outline(m_builder->Layer("ObjMasks"), "chair", {{470, 320}, {530, 320}, {500, 400}});
    m_builder->Area(m_builder->Layer("ObjectsOn"), "chair", 470, 300, 80, 100);
    // Plain, with nothing but a name.
    m_builder->Area(m_builder->Layer("Objects"), "bare", 10, 10, 20, 20);
    // A mask that is no spline: used after a warning.
    m_builder->Area(m_builder->Layer("Objects"), "crate", 10, 10, 20, 20);
    m_builder->Area(m_builder->Layer("ObjMasks"), "crate", 12, 12, 5, 5);
    CHotelLevel& level = Load();

    CGamePlaceObject* object = Get(18001);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->GetName(), "chair");
    // The whole word is compared, not single bits: 0x34 is 0x20, 0x10 and 0x04 together, so one
    // more flag set during loading makes this fail.
    EXPECT_EQ(object->flagWord, 0x34);
    EXPECT_EQ(object->trigger, 11);
    EXPECT_EQ(object->trigger2, 12);
    EXPECT_EQ(object->ownedTrigger, 13);
    EXPECT_EQ(object->quantity, 3);
    EXPECT_EQ(object->inventoryType, 100);
    EXPECT_EQ(object->achievementType, 4);
    EXPECT_EQ(object->hintPriority, 5);
    EXPECT_EQ(object->group, 2252);
    EXPECT_EQ(object->fadeAlpha, 1);
    EXPECT_EQ(object->alphaSpeed, 2.0f);
    EXPECT_EQ(object->key, 1);
    // Nothing was written for the card, so it stays 0 although the key next to it is set.
    EXPECT_EQ(object->card, 0);
    // No property sets this byte directly; it follows from the sub-scene name being present. The
    // emitter byte below follows from its name in the same way.
    EXPECT_EQ(object->hasSubscene, 1);
    EXPECT_EQ(object->subsceneName, "chair-rocks");
    EXPECT_EQ(object->ownEmitter, 1);
    EXPECT_EQ(object->forcePattern, 11);
    // The chair sets a force pattern but no unit mask for it, so 255 is the default.
    EXPECT_EQ(object->forcePatternUnitMask, 255);
    EXPECT_EQ(object->need, 2);
    EXPECT_EQ(object->roomIdOnTrigger, 9);
    EXPECT_EQ(object->trackName, "disco1");
    EXPECT_EQ(object->isActive, 1);
    // Control points from the location, rounded; the use point from its own.
    EXPECT_EQ(object->hasControls, 1);
    // The order matters: the point named Control comes first and Control1 second, and the
    // comparison covers the count as well.
    EXPECT_EQ(object->controlPoints, (std::vector<CPoint>{{490, 431}, {700, 300}}));
    EXPECT_EQ(object->hasUsePoint, 1);
    EXPECT_EQ(object->usePoint, (CPoint{520, 410}));
    // One point of its own: the base point is the location's centre.
    EXPECT_EQ(object->basePoint.x, 500.0f);
    // Only y tells the two sources apart. The chair's own bottom is at 400 and the location's
    // centre at 430, while x is 500 for both.
    EXPECT_EQ(object->basePoint.y, 430.0f);
    // The tile is the cell of the base point, so it is computed here from (500, 430) by the same
    // grid instead of being written as a fixed number.
    const auto cell = level.Navigation().WorldToCell(500, 430);
    EXPECT_EQ(object->tilePosition.x, cell.x);
    EXPECT_EQ(object->tilePosition.y, cell.y);
    EXPECT_FALSE(object->GetMaskLink().IsEmpty());
    EXPECT_FALSE(object->GetOnLink().IsEmpty());

    // These two were added without an id, so they are searched by name. Both pointers start as
    // null, which lets the assertion after the loop catch an object that was not created.
    CGamePlaceObject* bare = nullptr;
    CGamePlaceObject* crate = nullptr;
    for (const auto& each : level.Objects().GetObjects()) {
        if (each->GetName() == "bare")
            bare = Engine::DynamicCast<CGamePlaceObject>(each.Get());
        if (each->GetName() == "crate")
            crate = Engine::DynamicCast<CGamePlaceObject>(each.Get());
    }
    ASSERT_TRUE(bare && crate);
    // An object without properties has trigger -1, quantity 1 and a fading speed of 4 per second,
    // not zeros. The fading test relies on that speed.
    EXPECT_EQ(bare->trigger, -1);
    EXPECT_EQ(bare->quantity, 1);
    EXPECT_EQ(bare->alphaSpeed, 4.0f);
    EXPECT_EQ(bare->hasControls, 0);
    EXPECT_EQ(bare->hasUsePoint, 0);
    // Without location or points of its own: the centre x and the bottom of its own rectangle.
    EXPECT_EQ(bare->basePoint.x, 20.0f);
    // The area starts at 10 and is 20 high, so its bottom is 30; the centre x is 10 + 20 / 2 = 20.
    EXPECT_EQ(bare->basePoint.y, 30.0f);
    EXPECT_FALSE(crate->GetMaskLink().IsEmpty());
    EXPECT_NE(m_work->LogText().find("Warning: not spline object in ObjMasks layer: crate"), std::string::npos);
    // Every object attached to the level advanced the serial, whatever its id.
    EXPECT_EQ(level.Objects().NextObjectSerial(), 100001 + 3 + 3 + 1) << "three objects, three units, the marker";
}

// Tells apart the rectangles an object can answer with: its mask's box, its own picture and its
// location. The lamp has a mask and a location, the ghost has no size and no companions, and the
// open box has only a location.
TEST_F(SceneObjects, RectanglesHitTestsAndUnitPoints)
{
    PlaceSDK::CPlaceSpriteObject* lamp = m_builder->Object("Objects", "lamp", "HotelObjects::CInventoryItem", 18002, 100,
                                                           100, 40, 40);
    (void)lamp;
    // The slanted side runs along x + y = 180, which decides the hit tests below.
    m_builder->Outline(m_builder->Layer("ObjMasks"), "lamp", {{80, 60}, {120, 60}, {80, 100}});
    m_builder->Area(m_builder->Layer("Location"), "lamp", 200, 200, 10, 10);
    m_builder->Object("Objects", "ghost", "HotelObjects::CInventoryItem", 18003, 0, 0, 0, 0);
    m_builder->Object("Objects", "open-box", "HotelObjects::CInventoryItem", 18004, 300, 300, 20, 20);
    m_builder->Area(m_builder->Layer("Location"), "open-box", 350, 350, 10, 10);
    CHotelLevel& level = Load();

    CGamePlaceObject* item = Get(18002);
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->IsHoverable()) << "items can be clicked";
    CRect rect;
    item->GetRect(rect, true);
    // The box of an outline takes in its last row and column, so the largest coordinates 120 and
    // 100 give the excluded edges 121 and 101.
    EXPECT_EQ(rect, (CRect{80, 60, 121, 101})) << "the mask's box";
    item->GetRect(rect, false);
    // Centre x 100 and width 40 give 80 to 120; bottom 100 and height 40 give 60 to 100. No extra
    // pixel is added here.
    EXPECT_EQ(rect, (CRect{80, 60, 120, 100})) << "the object's own";
    // 85 + 65 = 150 is below 180 and hits the mask; 115 + 95 = 210 is above it and misses,
    // although the rectangle contains both points.
    EXPECT_TRUE(item->ContainsPoint(85, 65));
    EXPECT_FALSE(item->ContainsPoint(115, 95)) << "in the rectangle, outside the mask";
    EXPECT_TRUE(item->IntersectsRect({0, 0, 85, 65}));
    // The nearest corner, (110, 90), already sums to 200, so no part of this rectangle reaches the
    // mask.
    EXPECT_FALSE(item->IntersectsRect({110, 90, 130, 100})) << "the box overlaps, the mask does not";
    // The flag shuts off the hit test for a point that was a hit just before. It is cleared again
    // so that the later checks see the item as it was loaded.
    item->flagWord |= kFlagNotHoverable;
    EXPECT_FALSE(item->ContainsPoint(85, 65));
    item->flagWord &= ~kFlagNotHoverable;

    // Switched on without an "on" picture: the mask, main or location rectangle in turn.
    CGamePlaceObject* box = Get(18004);
    box->on = 1;
    box->GetRect(rect, false);
    EXPECT_EQ(rect, (CRect{350, 350, 360, 360})) << "switched on: the location, not the main object";
    box->on = 0;
    box->GetRect(rect, false);
    EXPECT_EQ(rect, (CRect{290, 280, 310, 300}));

    // Unit points: a random point of the location; nothing at all gives (0, 0) and the dog's offset.
    CPoint point;
    item->GetCenter(point, false, -1);
    // The point is random, so only its range can be checked: the location covers 200 to 210 on
    // both axes.
    EXPECT_TRUE(point.x >= 200 && point.x <= 210 && point.y >= 200 && point.y <= 210) << point.x << "," << point.y;
    CGamePlaceObject* ghost = Get(18003);
    ghost->GetCenter(point, false, -1);
    EXPECT_EQ(point, (CPoint{0, 0}));
    ghost->GetCenter(point, true, -1);
    // The second argument adds the dog's offset to y only. The value is asked from the units, so
    // changing the offset does not break this test.
    EXPECT_EQ(point, (CPoint{0, level.Units().GetDogOffset()}));
    // This is the location's left edge, 200, neither its centre at 205 nor the item's own x at
    // 100.
    EXPECT_EQ(item->GetLookAtPoint().x, 200.0f);
}

// SetVisible only gives the direction; Update moves the alpha by time x speed. A fading object
// therefore counts as visible until its alpha reaches 0, and code that hides one cannot expect it
// to be gone at once.
TEST_F(SceneObjects, FadingObjectsStayVisibleUntilTheirAlphaIsGone)
{
    m_builder->Bool(m_builder->Object("ObjectsActive", "ghost", "HotelObjects::CGamePlaceObject", 18010, 10, 10, 4, 4),
                    "FadeAlpha", true);
    m_builder->Object("ObjectsActive", "plain", "HotelObjects::CGamePlaceObject", 18011, 10, 10, 4, 4);
    Load();
    CGamePlaceObject* ghost = Get(18010);
    ghost->SetVisible(true, false);
    EXPECT_EQ(ghost->alpha, 0.01f);
    // The steps are 0.41, 0.81 and 1.21, and the last is cut to 1.
    for (int i = 0; i < 3; ++i)
        ghost->Update(0.1, 0.0);
    EXPECT_FLOAT_EQ(ghost->alpha, 1.0f) << "0.01 + 3 x 0.1 x 4, at most 1";
    ghost->SetVisible(false, false);
    // One step down takes the alpha from 1 to 0.6. The next three would give 0.2, then -0.2, which
    // is held at 0, where it stays.
    ghost->Update(0.1, 0.0);
    EXPECT_TRUE(ghost->IsVisible()) << "still fading out";
    for (int i = 0; i < 3; ++i)
        ghost->Update(0.1, 0.0);
    EXPECT_EQ(ghost->alpha, 0.0f);
    EXPECT_FALSE(ghost->IsVisible());
    CGamePlaceObject* plain = Get(18011);
    plain->SetVisible(false, false);
    plain->Update(0.1, 0.0);
    EXPECT_EQ(plain->alpha, 0.0f) << "without fading a hidden object has no alpha";
}

// The gate has two outlines, one for each state, and only one of them may block the grid at a
// time. Changing the state must free the old cells before or while it takes the new ones, or units
// would meet an invisible wall.
TEST_F(SceneObjects, BlockMasksKeepTheCellsTheyTakeAndGiveThemBack)
{
    // Outlines are given in world units, so this helper lets the test speak in cells.
    const auto corner = [](float cx, float cy) {
        const auto p = CellToWorld(cx, cy);
        return DemoGame::CPlaceBuilder::SPoint{p.x, p.y};
    };
    // A room over the cells: everything outside the rooms is blocked by the grid build.
    m_builder->Room("yard", 1, {90, 90, 130, 130}, true);
    m_builder->Object("ObjectsActive", "gate", "HotelObjects::CGamePlaceObject", 18020, 10, 10, 4, 4);
    m_builder->Outline(m_builder->Layer("ObjectBlock"), "gate",
                       {corner(100, 100), corner(104, 100), corner(104, 102), corner(100, 102)});
    m_builder->Outline(m_builder->Layer("ObjectBlockOn"), "gate",
                       {corner(110, 100), corner(112, 100), corner(112, 101), corner(110, 101)});
    CHotelLevel& level = Load();
    CGamePlaceObject* gate = Get(18020);
    ASSERT_FALSE(gate->GetBlockMask().empty());
    ASSERT_FALSE(gate->GetBlockOnMask().empty());
    // This has to be a reference to the live grid. A copy would still show the old cells after the
    // gate changes its state.
    std::vector<uint8_t>& grid = level.Navigation().GetBlockMask();
    EXPECT_TRUE(level.Navigation().IsCellSet(grid, 101, 101)) << "blocked while shut";
    EXPECT_FALSE(level.Navigation().IsCellSet(grid, 111, 100));
    // A cell of the room in neither outline is free, so the blocked cell above comes from the gate
    // and not from the room.
    EXPECT_FALSE(level.Navigation().IsCellSet(grid, 120, 120));
    // Used: the block's cells come back, the open block's cells go.
    gate->ApplyStateFlags(kStateUsed, 0);
    EXPECT_FALSE(level.Navigation().IsCellSet(grid, 101, 101));
    EXPECT_TRUE(level.Navigation().IsCellSet(grid, 111, 100));
    // One bit for each cell, with rows rounded up to whole bytes: (426 + 7) / 8 is 54, times 425
    // rows is 22950, plus 32 spare bytes is 22982.
    EXPECT_EQ(grid.size(), size_t((426 + 7) / 8 * 425 + 32));
}

// The same Serialize writes and reads, depending on the archive. Reading a room id must also move
// the object between the rooms' lists, or the room pointer and the lists would disagree.
TEST_F(SceneObjects, TheRecordOfAPlaceObjectMovesItBetweenRooms)
{
    m_builder->Room("one", 1, {100, 100, 110, 110}, true);
    m_builder->Room("two", 2, {120, 120, 130, 130}, true);
    const auto inOne = CellToWorld(105, 105);
    m_builder->Object("ObjectsActive", "stool", "HotelObjects::CGamePlaceObject", 18030, inOne.x, inOne.y, 10, 10);
    m_builder->Bool(m_builder->Object("ObjectsActive", "smoke", "HotelObjects::CGamePlaceObject", 18031, 0, 0, 4, 4),
                    "FadeAlpha", true);
    CHotelLevel& level = Load();
    CGamePlaceObject* stool = Get(18030);
    ASSERT_EQ(stool->room, level.Rooms().FindRoom(1));
    EXPECT_TRUE(level.Rooms().FindRoom(1)->ContainsObject(stool));

    // Only the id is changed, so the record says 2 while the stool is still listed in room 1.
    stool->roomId = 2;
    Engine::CMemoryFile stream;
    {
        ::CArchive archive(stream, true);
        stool->Serialize(archive, 0);
    }
    // The id is put back before reading, so a 2 afterwards can only come from the record.
    stool->roomId = 1;
    // The writing archive has gone out of scope by now, so the record is complete in the stream
    // before it is read from the start.
    stream.Seek(0, SEEK_SET);
    {
        ::CArchive archive(stream, false);
        stool->Serialize(archive, 0);
    }
    EXPECT_EQ(stool->roomId, 2);
    EXPECT_EQ(stool->room, level.Rooms().FindRoom(2));
    // The old room has to let go of the stool too; otherwise it would be listed twice.
    EXPECT_FALSE(level.Rooms().FindRoom(1)->ContainsObject(stool));
    EXPECT_TRUE(level.Rooms().FindRoom(2)->ContainsObject(stool));

    // A hidden fading object comes back without alpha.
    CGamePlaceObject* smoke = Get(18031);
    // This is the state in the middle of fading out: already hidden, with alpha left. The record
    // does not carry the fade on.
    smoke->visible = 0;
    smoke->alpha = 0.7f;
    Engine::CMemoryFile saved;
    {
        ::CArchive archive(saved, true);
        smoke->Serialize(archive, 0);
    }
    saved.Seek(0, SEEK_SET);
    {
        ::CArchive archive(saved, false);
        smoke->Serialize(archive, 0);
    }
    EXPECT_EQ(smoke->alpha, 0.0f);
}

// The ask messages are locale keys that are turned into text when the question is asked, while the
// error message stays a key. The two ends of a teleport can have different questions.
TEST_F(SceneObjects, TeleportQuestionsComeFromTheLocale)
{
    m_builder->String(m_builder->Object("ObjectsActive", "up", "HotelObjects::CHotelTeleport", 18040, 10, 10, 4, 4),
                      "AskMessage2", "LIFT_ASK_DOWN");
    m_builder->String(m_builder->Object("ObjectsActive", "down", "HotelObjects::CHotelTeleport", 18041, 10, 10, 4, 4),
                      "AskMessage", "LIFT_ASK_UP");
    PlaceSDK::CPlaceSpriteObject* both =
        m_builder->Object("ObjectsActive", "both", "HotelObjects::CHotelTeleport", 18042, 10, 10, 4, 4);
    m_builder->String(both, "ErrorMessage", "LIFT_REFUSED");
    m_builder->Int(both, "UnitMask", 3);
    m_builder->Int(both, "TeleportLength", 100000);
    m_builder->String(m_builder->Object("ObjectsActive", "desk", "HotelObjects::CHotelSecurityTerminal", 18043, 10, 10,
                                        4, 4),
                      "ErrorMessage", "LIFT_REFUSED");
    Load();
    // Only the second question: the way from end 0 asks the default.
    EXPECT_EQ(Get<CHotelTeleport>(18040)->GetQuestion(0), "Use this teleport?");
    EXPECT_EQ(Get<CHotelTeleport>(18040)->GetQuestion(1), "Take the lift back down?");
    // Only the first: both ways ask it.
    EXPECT_EQ(Get<CHotelTeleport>(18041)->GetQuestion(0), "Take the service lift up to the loft?");
    EXPECT_EQ(Get<CHotelTeleport>(18041)->GetQuestion(1), "Take the service lift up to the loft?");
    EXPECT_EQ(Get<CHotelTeleport>(18042)->errorMessage, "LIFT_REFUSED") << "the key is kept, not its text";
    EXPECT_EQ(Get<CHotelTeleport>(18042)->unitMask, 3);
    EXPECT_EQ(Get<CHotelTeleport>(18042)->teleportLength, 100000);
    // Of the two bits picked out, only the teleport bit is set, so a teleport stays open to
    // clicks.
    EXPECT_EQ(Get<CHotelTeleport>(18042)->flagWord & (kFlagTeleport | kFlagNotHoverable), kFlagTeleport);
    EXPECT_EQ(Get<CHotelSecurityTerminal>(18043)->errorMessage, "LIFT_REFUSED");
    EXPECT_EQ(Get<CHotelSecurityTerminal>(18043)->flagWord & kFlagSecurityTerminal, kFlagSecurityTerminal);
    // A key the locale knows passes without an exception; an empty key is refused, and the message
    // quotes the key it was given.
    EXPECT_EQ(MessageOf([] { RequireLocaleKey(Engine::CString("LIFT_REFUSED")); }), TestSupport::kNoException);
    EXPECT_EQ(MessageOf([] { RequireLocaleKey(Engine::CString()); }), "\"\" not found in locale");
}

// Sound records live inside their objects and are chained through plain pointers. The test follows
// the defaults, the values read from the level and the chain itself.
TEST_F(SceneObjects, AmbientRecordsReadTheirSound)
{
    CAmbientSoundSource fresh;
    EXPECT_EQ(fresh.next, nullptr);
    EXPECT_TRUE(fresh.head);
    EXPECT_TRUE(fresh.sample.IsEmpty());
    EXPECT_EQ(fresh.radius, 0.0f);
    EXPECT_EQ(fresh.volume, 1.0f);
    EXPECT_EQ(fresh.currentVolume, 0.0f);

    PlaceSDK::CPlaceSpriteObject* wind =
        m_builder->Object("AmbientSounds", "wind", "HotelObjects::CHotelAmbientSound", 18050, 10, 10, 4, 4);
    m_builder->String(wind, "AmbientSample", "wind");
    // The property is in percent: 50 becomes the factor 0.5. The second sound leaves it out and
    // keeps the default of 1.
    m_builder->Float(wind, "AmbientVolume", 50.0f);
    m_builder->String(m_builder->Object("AmbientSounds", "quiet", "HotelObjects::CHotelAmbientSound", 18051, 10, 10, 4,
                                        4),
                      "AmbientSample", "wind");
    m_builder->Float(m_builder->Object("Objects", "chair", "HotelObjects::CHotelStation", 18052, 10, 10, 4, 4),
                     "AmbientRadius", 300.0f);
    CHotelLevel& level = Load();
    CHotelAmbientSound* first = Get<CHotelAmbientSound>(18050);
    CHotelAmbientSound* second = Get<CHotelAmbientSound>(18051);
    EXPECT_EQ(first->sound.volume, 0.5f);
    EXPECT_EQ(first->sound.radius, 0.0f) << "no radius: never plays";
    EXPECT_EQ(second->sound.volume, 1.0f);
    // The pointer leads into the second object itself, so it holds only as long as that object
    // lives. Being pointed to also costs the second record its head mark.
    EXPECT_EQ(first->sound.next, &second->sound);
    EXPECT_FALSE(second->sound.head);
    EXPECT_FALSE(first->IsVisible()) << "ambient sounds are hidden";
    EXPECT_EQ(first->on, 1);
    EXPECT_EQ(first->flagWord & (kFlagAmbientSound | kFlagInventoryShown), kFlagAmbientSound);
    CHotelStation* station = Get<CHotelStation>(18052);
    EXPECT_EQ(station->sound.radius, 300.0f);
    EXPECT_TRUE(station->sound.head) << "station records are never linked";
    // Only the chair counts as a station; the two ambient sounds are not in this list.
    EXPECT_EQ(level.Objects().GetStations().size(), 1u);
}

} // namespace

} // namespace LevelTest

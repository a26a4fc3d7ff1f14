// The game object interface on its own (no level): its timer, the state-flag operation,
// visibility with fading, the hit tests, and the object record with its refusal of a short
// read.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/io/AbstractFile.h"
#include "engine/core/io/Archive.h"
#include "game/level/GameObject.h"
#include "game/level/WorldConstants.h"
#include "tests/support/ExceptionMessage.h"

namespace {

using namespace HotelObjects;
using Engine::Geometry::CPoint;
using TestSupport::MessageOf;

// An object with a fixed rectangle that counts the calls the interface makes.
class CTestObject : public IGameObject
{
    ORV_CLASS_DESC_BASE(CTestObject, IGameObject)

public:
    // Ignores withMask, so the centre and the hit tests below depend on m_rect alone.
    void GetRect(CRect& rect, bool /*withMask*/) override { rect = m_rect; }
    void UpdateAnchorPoints() override {}
    // Only counts, so a test can tell a real call from a mere change of the activated byte.
    void ApplyActivatedState() override { ++activations; }
    // Notes the requested room but leaves roomId as it is; a roomId that changes was therefore
    // written by the caller, not here.
    void SetRoom(int32_t newRoom) override { rooms.push_back(newRoom); }

    // Left, top, right, bottom: 20 by 20, with its centre at (20, 30).
    CRect m_rect{10, 20, 30, 40};
    int activations = 0;
    std::vector<int32_t> rooms;
};

TEST(GameObject, StartsAsTheInterfaceSays)
{
    CTestObject object;
    // All bits are set at the start, the not-hoverable one included, which is why the tests below
    // put 0 here before they look at flags or hits.
    EXPECT_EQ(object.flagWord, -1);
    EXPECT_EQ(object.visible, 1);
    EXPECT_EQ(object.quantity, 1);
    EXPECT_EQ(object.isActive, 1);
    EXPECT_EQ(object.hintPriority, 1000000);
    EXPECT_EQ(object.roomId, -1);
    EXPECT_EQ(object.achievementType, -1);
    EXPECT_EQ(object.alpha, 1.0f);
    EXPECT_EQ(object.alphaSpeed, 4.0f);
    EXPECT_EQ(object.trigger, -1);
    EXPECT_EQ(object.playingScene, -1);
    // A point other than the origin, so that the (0, 0) expected next must have been written by
    // the call.
    CPoint point{5, 5};
    object.GetHintPoint(point, nullptr, true);
    EXPECT_EQ(point, (CPoint{0, 0}));
    object.GetCenter(point, false, 0);
    EXPECT_EQ(point, (CPoint{20, 30}));
}

TEST(GameObject, TheTimerFiresAndReloadsWithItsPeriod)
{
    CTestObject object;
    // A period of 0 fires on every step with a positive length.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(object.Update(0.1, 0.0)) << i;
        EXPECT_EQ(object.timerFired, 1);
    }
    object.timerPeriod = 1.0f;
    object.timerCountdown = 0.5f;
    // 0.5 - 0.4 leaves about 0.1 on the countdown, so this step does not fire and also takes back
    // the fired mark of the loop above.
    EXPECT_FALSE(object.Update(0.4, 0.0));
    EXPECT_EQ(object.timerFired, 0);
    // A long step overshoots: the countdown restarts at the period, not period - overshoot.
    EXPECT_TRUE(object.Update(2.0, 0.0));
    EXPECT_EQ(object.timerCountdown, 1.0f);
    // Raised by hand to show that an update lowers it again.
    object.updatedThisStep = 1;
    object.Update(0.1, 0.0);
    EXPECT_EQ(object.updatedThisStep, 0);
    // The age adds up every step, fired or not: three of 0.1, then 0.4, 2.0 and 0.1, about 2.8 in
    // all.
    EXPECT_FLOAT_EQ(object.age, 0.3f + 0.4f + 2.0f + 0.1f);
}

TEST(GameObject, StateFlagsSetFirstThenClear)
{
    CTestObject object;
    object.flagWord = 0;
    // The first mask sets, the second clears. 0x4 and 0x40 are left out because they do more than
    // store a state; they have checks of their own.
    object.ApplyStateFlags(0x1 | 0x2 | 0x10 | 0x20 | 0x100 | 0x200 | 0x400 | 0x800 | 0x1000 | 0x8, 0x2);
    // Compares the whole word, so it also shows that the other mask bits are not copied into it.
    EXPECT_EQ(object.flagWord, kFlagNotHoverable) << "0x2 in both masks ends off";
    EXPECT_EQ(object.on, 1);
    EXPECT_EQ(object.pickUpOnTrigger, 1);
    EXPECT_EQ(object.pickUpOnSecondTrigger, 1);
    EXPECT_EQ(object.keepsState, 1);
    EXPECT_EQ(object.onWhileBusy, 1);
    EXPECT_EQ(object.reactionEnableA, 1);
    EXPECT_EQ(object.reactionEnableB, 1);
    EXPECT_EQ(object.skipSubScene, 0) << "no mask bit drives byte 11";
    // Used: setting it calls the activated state, clearing it only clears the byte.
    object.ApplyStateFlags(0x40, 0);
    EXPECT_EQ(object.activated, 1);
    EXPECT_EQ(object.activations, 1);
    object.ApplyStateFlags(0, 0x40);
    EXPECT_EQ(object.activated, 0);
    EXPECT_EQ(object.activations, 1);
    // With the bit in both masks the set half still runs first: the call is counted, then the byte
    // is cleared.
    object.ApplyStateFlags(0x40, 0x40);
    EXPECT_EQ(object.activated, 0);
    EXPECT_EQ(object.activations, 2);
    object.ApplyStateFlags(0, 0x8 | 0x10 | 0x1);
    EXPECT_EQ(object.isActive, 0);
    EXPECT_EQ(object.on, 0);
    // isActive is 0 by now, so being hoverable does not need an active object.
    EXPECT_TRUE(object.IsHoverable());
}

TEST(GameObject, VisibilityFadesOrJumps)
{
    CTestObject object;
    object.fadeAlpha = 1;
    // The object starts at alpha 1, yet showing it with fading restarts it at 0.01.
    object.SetVisible(true, false);
    EXPECT_EQ(object.alpha, 0.01f) << "fades in from almost nothing";
    object.SetVisible(false, false);
    EXPECT_EQ(object.alpha, 0.99f);
    // The second argument skips the fade even though fadeAlpha is still 1.
    object.SetVisible(false, true);
    EXPECT_EQ(object.alpha, 0.0f);
    EXPECT_FALSE(object.IsVisible());
    object.fadeAlpha = 0;
    object.alpha = 0.0f;
    object.SetVisible(true, false);
    EXPECT_EQ(object.alpha, 1.0f) << "without fading, a hidden object (held at 0 by its update) is shown whole";
    // Neither 0 nor 1, so a write of either end value would show.
    object.alpha = 0.5f;
    object.SetVisible(true, false);
    EXPECT_EQ(object.alpha, 0.5f) << "without fading, showing a shown object changes nothing";
    // Masks: 0x4 with the immediate bit 0x80 of the set mask.
    object.fadeAlpha = 1;
    object.ApplyStateFlags(0x4 | 0x80, 0);
    EXPECT_EQ(object.alpha, 1.0f);
    // No 0x80 in the set mask this time, so hiding begins a fade at 0.99 instead of jumping to 0.
    object.ApplyStateFlags(0, 0x4);
    EXPECT_EQ(object.alpha, 0.99f);
}

TEST(GameObject, HitTestsLeaveOutObjectsThatAreNotHoverable)
{
    CTestObject object;
    object.flagWord = 0;
    // The left and top edges belong to the rectangle, unlike the right and bottom ones.
    EXPECT_TRUE(object.ContainsPoint(10, 20));
    EXPECT_FALSE(object.ContainsPoint(30, 20)) << "right edge excluded";
    EXPECT_FALSE(object.ContainsPoint(10, 40)) << "bottom edge excluded";
    // Overlaps by a single unit each way: 29 to 30 across and 39 to 40 down.
    EXPECT_TRUE(object.IntersectsRect({29, 39, 50, 50}));
    EXPECT_FALSE(object.IntersectsRect({30, 20, 50, 50})) << "touching is no overlap";
    // Left equals right at 15, so it has no width although it lies inside the object.
    EXPECT_FALSE(object.IntersectsRect({15, 25, 15, 30})) << "an empty rectangle meets nothing";
    object.flagWord = kFlagNotHoverable;
    EXPECT_FALSE(object.ContainsPoint(15, 25));
    EXPECT_FALSE(object.IntersectsRect({0, 0, 100, 100}));
    object.flagWord = 0;
    // The flag word is clear again, so here only the hidden state can cause the miss.
    object.visible = 0;
    EXPECT_FALSE(object.ContainsPoint(15, 25));
}

TEST(GameObject, TheRecordRoundTripsAndRefusesAShortRead)
{
    CTestObject saved;
    // The values differ from the starting ones checked in the first test, so a field left out of
    // the record would be noticed.
    saved.flagWord = 0x1234;
    saved.selected = 1;
    saved.on = 1;
    saved.keepsState = 1;
    saved.skipSubScene = 1;
    saved.updatedThisStep = 1;
    saved.quantity = 7;
    saved.isActive = 0;
    saved.hintPriority = 42;
    saved.inventoryType = 101;
    saved.achievementType = 9;
    saved.alpha = 0.25f;
    saved.roomId = 18501;
    saved.activated = 1;
    Engine::CMemoryFile stream;
    {
        ::CArchive archive(stream, true);
        EXPECT_TRUE(saved.Serialize(archive, 0));
    }
    // 42 bytes: 34 before the alpha, the alpha's own 4, and 4 after it. A change to the record has
    // to be followed both here and in the cut length at the end of this test.
    EXPECT_EQ(stream.GetSize(), 4 + 13 + 4 + 1 + 4 + 4 + 4 + 4 + 4);

    CTestObject loaded;
    // Equal to the stored room, so that loading has no reason to call SetRoom.
    loaded.roomId = 18501;
    stream.Seek(0, SEEK_SET);
    {
        ::CArchive archive(stream, false);
        EXPECT_TRUE(loaded.Serialize(archive, 0));
    }
    EXPECT_EQ(loaded.flagWord, 0x1234);
    EXPECT_EQ(loaded.selected, 1);
    EXPECT_EQ(loaded.on, 1);
    EXPECT_EQ(loaded.keepsState, 1);
    EXPECT_EQ(loaded.skipSubScene, 1);
    EXPECT_EQ(loaded.updatedThisStep, 1);
    EXPECT_EQ(loaded.quantity, 7);
    EXPECT_EQ(loaded.isActive, 0);
    EXPECT_EQ(loaded.hintPriority, 42);
    EXPECT_EQ(loaded.inventoryType, 101);
    EXPECT_EQ(loaded.achievementType, 9);
    EXPECT_EQ(loaded.alpha, 0.25f);
    EXPECT_TRUE(loaded.rooms.empty()) << "the same room: no move";
    EXPECT_EQ(loaded.activations, 1) << "a used object takes its used state again";

    // Still in room -1, so the stored 18501 counts as a move and SetRoom is called once.
    CTestObject moved;
    stream.Seek(0, SEEK_SET);
    {
        ::CArchive archive(stream, false);
        moved.Serialize(archive, 0);
    }
    EXPECT_EQ(moved.rooms, (std::vector<int32_t>{18501}));
    // The SetRoom of this class does not touch roomId, so loading itself stored the value.
    EXPECT_EQ(moved.roomId, 18501);

    // Cut in the middle of the alpha.
    Engine::CMemoryFile cut(stream.GetData(), 4 + 13 + 4 + 1 + 4 + 4 + 4 + 2);
    CTestObject partial;
    ::CArchive archive(cut, false);
    // The cut stream has 36 bytes and the alpha starts at 34, so 2 of its 4 bytes are left, as the
    // message says.
    EXPECT_EQ(MessageOf([&] { partial.Serialize(archive, 0); }), "Archive serialization error: Cannot read 4 bytes, 2 readed");
}

} // namespace

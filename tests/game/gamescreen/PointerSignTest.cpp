// The sign under the pointer on the real game screen with the demo data set: while the pointer
// rests on something the player can use, the level runs the "active-object" effect of the
// screen's effect file at the pointer; when the pointer leaves it, the effect stops. The data set
// must hold that effect where the level looks for it, else every hover asks for it in vain.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/shell/HotelData.h"
#include "particles/VulkFileManager.h"
#include "tests/game/gamescreen/GameScreenFixture.h"

namespace {

using Engine::ref_ptr;
using GameScreenTest::CGameScreenFixture;

class PointerSign : public CGameScreenFixture
{
protected:
    // The screen set's effects that are emitting now.
    size_t EmittingSigns()
    {
        const ref_ptr<Particles::CVulkFileLocalManager> set = Level()->Resources().GetResourceSet()->GetAbsoluteEffects();
        const ref_ptr<Particles::CVulkFile> file = set ? set->FindVulkFile("vulk/in-game-created-abs.vulk") : nullptr;
        if (!file)
            return 0;
        return size_t(std::count_if(file->GetInstances().begin(), file->GetInstances().end(),
                                    [](const ref_ptr<Particles::CVulkEmitterInstance>& instance) {
                                        return instance->IsEmitting();
                                    }));
    }
    // A point of the view's world band, searched in a grid, where the level's sign is shown or
    // not as asked; false when there is none.
    bool FindPoint(bool signShown, int& px, int& py)
    {
        return FindPointerPoint(24, 1000, 160, 690, 40, [&] { return Level()->PointerInput().IsActiveSignShown() == signShown; }, px,
                                py);
    }
};

TEST_F(PointerSign, ThePointerOnAnObjectRunsTheScreensSignUntilItLeaves)
{
    StartNewGame();
    ASSERT_FALSE(HasFatalFailure());
    // The pointer is the player's (the story's opening, which hands it over, is not installed).
    Level()->inputEnabled = true;
    ASSERT_TRUE(Level()->Resources().GetResourceSet() && Level()->Resources().GetResourceSet()->GetAbsoluteEffects());
    int x = 0, y = 0;
    ASSERT_TRUE(FindPoint(true, x, y)) << "the pointer finds nothing to use in the view";
    EXPECT_TRUE(Level()->PointerInput().GetActiveObject());
    EXPECT_EQ(EmittingSigns(), 1u) << "the sign's effect runs at the pointer\n" << m_work->LogText();
    EXPECT_FALSE(Logged("Unable to find Vulk emitter 'active-object'"));
    // Resting there: still the one effect, not a new one each step.
    RunFor(1.0);
    EXPECT_TRUE(Level()->PointerInput().IsActiveSignShown());
    EXPECT_EQ(EmittingSigns(), 1u);
    // Off the object: the effect stops.
    ASSERT_TRUE(FindPoint(false, x, y)) << "every point of the view finds something";
    Step();
    EXPECT_EQ(EmittingSigns(), 0u) << "the sign stops when the pointer leaves";
    EXPECT_FALSE(Logged("Unable to find Vulk emitter"));
}

} // namespace

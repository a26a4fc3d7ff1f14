// The game screen's pieces on their own: the mode requests, the click-anywhere prompt's fade and
// pulse, the unit icon's hint pulse and panel frame choice, the panels without a model, and the
// registrations of the dialog, panel and button classes by name.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/reflection/Reflection.h"
#include "game/gamescreen/DashboardIconButtons.h"
#include "game/gamescreen/DashboardPanels.h"
#include "game/gamescreen/DogHintButton.h"
#include "game/gamescreen/GameLevelDlg.h"
#include "game/gamescreen/GameScreenConstants.h"
#include "game/gamescreen/HotelAchieveDlg.h"
#include "game/gamescreen/HotelGamePart.h"
#include "game/gamescreen/HotelGoalsDialogs.h"
#include "game/gamescreen/HotelItemDialogs.h"
#include "game/gamescreen/MiniGameLettersButton.h"
#include "game/gamescreen/UnitIconButton.h"
#include "tests/support/StartupRegistration.h"
#include "tests/support/TypeNamed.h"

namespace {

using namespace HotelGameScreen;

// SetMode only records a request, and ApplyMode makes it the current mode and clears the changed
// flag. The test calls ApplyMode by hand in place of a running update, so both sides of that step
// can be checked without a window or a level.
TEST(GameScreenModes, ARequestWaitsForTheUpdateAndTheSameRequestChangesNothing)
{
    Engine::ref_ptr<CHotelGamePart> part(new CHotelGamePart(nullptr, true));
    // A new screen starts with plain play requested and not yet applied.
    EXPECT_EQ(part->GetMode(), 0);
    EXPECT_EQ(part->GetRequestedMode(), kModePlay);
    EXPECT_TRUE(part->IsModeChanged());
    part->ApplyMode();
    EXPECT_EQ(part->GetMode(), kModePlay);
    EXPECT_FALSE(part->IsModeChanged());

    // Requested and current mode are both kModePlay here, so asking for it again must not raise
    // the changed flag. If it did, the work tied to a mode change would run again for nothing.
    part->SetMode(kModePlay);
    EXPECT_FALSE(part->IsModeChanged()) << "the value already requested runs nothing";
    part->SetMode(kModePause);
    EXPECT_TRUE(part->IsModeChanged());
    EXPECT_EQ(part->GetMode(), kModePlay) << "applied only at the end of an update";
    part->ApplyMode();
    EXPECT_EQ(part->GetMode(), kModePause);
}

// UpdateClickAnywhere takes the current time and the step's length. The fade adds or subtracts the
// step according to promptVisible, while the pulse depends only on the time passed since
// promptStartTime.
TEST(GameScreenPrompt, FadesWithTheVisibleFlagAndPulsesOncePerSecond)
{
    Engine::ref_ptr<CHotelGamePart> part(new CHotelGamePart(nullptr, true));
    part->promptVisible = true;
    part->promptStartTime = 10.0;
    // The time is 0.25 s after the start, where the pulse peaks; a sine lifted into 0 to 1 gives
    // (1 + sin(90 degrees)) / 2 = 1. The fade goes from 0 to 0.4.
    part->UpdateClickAnywhere(10.25, 0.4);
    EXPECT_FLOAT_EQ(part->promptFade, 0.4f);
    EXPECT_NEAR(part->promptPulse, 1.0f, 1e-5f) << "a quarter of a cycle after the start";
    // The fade would reach 0.4 + 0.8 = 1.2 and is held at 1. At 0.75 s into the one-second cycle
    // the pulse is at its lowest, 0.
    part->UpdateClickAnywhere(10.75, 0.8);
    EXPECT_FLOAT_EQ(part->promptFade, 1.0f) << "clamped at 1";
    EXPECT_NEAR(part->promptPulse, 0.0f, 1e-5f);
    part->promptVisible = false;
    // Hiding the prompt does not drop the fade at once: it runs down from the clamped 1, so 1 -
    // 0.3 = 0.7. Had 1.2 been kept, the result would be 0.9. The next step of 5 then stops at 0
    // instead of going negative.
    part->UpdateClickAnywhere(11.0, 0.3);
    EXPECT_FLOAT_EQ(part->promptFade, 0.7f);
    part->UpdateClickAnywhere(11.0, 5.0);
    EXPECT_FLOAT_EQ(part->promptFade, 0.0f) << "clamped at 0";
}

// The bar's alpha peaks at 1 and dips by twice the amplitude, so an amplitude of 0.3 gives a range
// of 1 - 2 * 0.3 = 0.4 up to 1.
TEST(GameScreenUnitIcon, TheHintedBarSwingsBetweenOneLessTwiceTheAmplitudeAndOne)
{
    TestSupport::RunStartupRegistrationOnce();
    // No game runs: the named values are read as 0, said in the log.
    Engine::ref_ptr<CMenuUnitIconButton> icon(new CMenuUnitIconButton());
    EXPECT_FLOAT_EQ(icon->needHintAmplitude, 0.0f);
    icon->needHintAmplitude = 0.3f;
    icon->needHintPeriod = 2.0f;
    // Both start outside the range that alpha can take, so the first sample replaces them.
    float low = 2.0f, high = -1.0f;
    // 400 samples 0.01 s apart cover 0 to 3.99 s, almost two periods of 2 s. With 200 samples in a
    // period, one falls close enough to each extreme for the 1e-3 tolerance.
    for (int i = 0; i < 400; ++i) {
        icon->time = float(i) * 0.01f;
        low = std::min(low, icon->HintAlpha());
        high = std::max(high, icon->HintAlpha());
    }
    EXPECT_NEAR(low, 0.4f, 1e-3f);
    EXPECT_NEAR(high, 1.0f, 1e-3f);
}

TEST(GameScreenPanels, WithoutALevelNoUnitIconIsActive)
{
    TestSupport::RunStartupRegistrationOnce();
    Engine::ref_ptr<CMenuUnitDashboardController> units(new CMenuUnitDashboardController());
    // No model has been set on the panel, so there is no selected unit to compare with. The
    // question must be answered with false, and activeId must stay at -1, the value for no active
    // button.
    EXPECT_FALSE(units->IsActiveButton(50001));
    EXPECT_EQ(units->activeId, -1);
    Engine::ref_ptr<CMenuMapDashboardController> map(new CMenuMapDashboardController());
    EXPECT_FALSE(map->IsActiveButton(9001)) << "a panel without an override has no active button";
}

// The word puzzle's letter ring magnifies the letter its owner reports as just picked.
TEST(GameScreenPanels, TheLetterRingsActiveButtonIsTheOwnersSelectedLetter)
{
    TestSupport::RunStartupRegistrationOnce();
    // The owner is a small stand-alone object with a settable selection, so no word puzzle has to
    // run. It is declared before the ring, which holds its address, and therefore outlives it when
    // the test ends.
    struct SOwner : IHotelLettersOwner
    {
        int32_t GetSelectedLetter() const override { return selected; }
        int32_t selected = -1;
    } puzzle;
    Engine::ref_ptr<CMenuMiniGameLettersDashboardController> ring(new CMenuMiniGameLettersDashboardController());
    ring->firstId = 3001;
    EXPECT_FALSE(ring->IsActiveButton(3001)) << "no owner, no letter";
    ring->owner = &puzzle;
    // A selection of -1 must count as none and not be added to firstId as an index. The loop asks
    // for twenty ids from firstId on, and none may be active.
    for (int32_t id = 3001; id <= 3020; ++id)
        EXPECT_FALSE(ring->IsActiveButton(id)) << "none picked: " << id;
    EXPECT_EQ(ring->activeId, -1);
    // The selection is a zero-based index into the ring, so the active id is firstId + selected =
    // 3001 + 2 = 3003. The ids on either side must stay inactive.
    puzzle.selected = 2;
    EXPECT_FALSE(ring->IsActiveButton(3002));
    EXPECT_TRUE(ring->IsActiveButton(3003));
    // The owner's field was changed without telling the ring, so activeId can only have moved from
    // -1 to 3003 inside the IsActiveButton calls. Read it after asking, not before.
    EXPECT_EQ(ring->activeId, 3003);
    EXPECT_FALSE(ring->IsActiveButton(3004));
}

TEST(GameScreenRegistration, EveryClassIsMadeByItsNameWithItsDeclaredBase)
{
    TestSupport::RunStartupRegistrationOnce();
    RegisterGameScreenTypes();
    RegisterGameScreenTypes(); // a second call registers nothing twice
    // Rows with three initializers leave second null, which means a single declared base.
    struct SRow
    {
        const char* name;
        const char* base;
        const Engine::CClassDesc* desc;
        // The engine dialog listed again after the game base of a resizable dialog.
        const char* second = nullptr;
    };
    // The names are looked up as text, while desc comes from the C++ class itself. Comparing the
    // two catches a name registered for the wrong class, so a new row must name the same class in
    // both places.
    const SRow rows[] = {
        {"CMenuUnitDashboardController", "CMenuDashboardController", Engine::GetClassDesc<CMenuUnitDashboardController>()},
        {"CMenuInventoryDashboardController", "CMenuDashboardController", Engine::GetClassDesc<CMenuInventoryDashboardController>()},
        {"CMenuMapDashboardController", "CMenuDashboardController", Engine::GetClassDesc<CMenuMapDashboardController>()},
        {"CMenuCombineDashboardController", "CMenuDashboardController", Engine::GetClassDesc<CMenuCombineDashboardController>()},
        {"CMenuPapersDashboardController", "CMenuDashboardController", Engine::GetClassDesc<CMenuPapersDashboardController>()},
        {"CMenuLoveDashboardController", "CMenuDashboardController", Engine::GetClassDesc<CMenuLoveDashboardController>()},
        {"CMenuMiniGameLettersDashboardController", "CMenuDashboardController", Engine::GetClassDesc<CMenuMiniGameLettersDashboardController>()},
        {"CMenuMiniGameLettersBottomDashboardController", "CMenuDashboardController", Engine::GetClassDesc<CMenuMiniGameLettersBottomDashboardController>()},
        {"CMenuUnitIconButton", "CMenuDashboardButton", Engine::GetClassDesc<CMenuUnitIconButton>()},
        {"CMenuInventoryIconButton", "CMenuDashboardButton", Engine::GetClassDesc<CMenuInventoryIconButton>()},
        {"CMenuMapIconButton", "CMenuDashboardButton", Engine::GetClassDesc<CMenuMapIconButton>()},
        {"CMenuLoveIconButton", "CMenuDashboardButton", Engine::GetClassDesc<CMenuLoveIconButton>()},
        {"CMenuMiniGameLettersButton", "CMenuDashboardButton", Engine::GetClassDesc<CMenuMiniGameLettersButton>()},
        {"CHotelGameLevelDlg", "CMenuDialog", Engine::GetClassDesc<CHotelGameLevelDlg>()},
        {"CHotelCombineDlg", "CMenuResizebleDialog", Engine::GetClassDesc<CHotelCombineDlg>(), "Engine::Controls::CDialog"},
        {"CHotelPapersDlg", "CMenuResizebleDialog", Engine::GetClassDesc<CHotelPapersDlg>(), "Engine::Controls::CDialog"},
        {"CHotelLoveDlg", "CMenuResizebleDialog", Engine::GetClassDesc<CHotelLoveDlg>(), "Engine::Controls::CDialog"},
        {"CHotelGoalsDlg", "CMenuResizebleDialog", Engine::GetClassDesc<CHotelGoalsDlg>(), "Engine::Controls::CDialog"},
        {"CHotelObjectiveDlg", "CMenuResizebleDialog", Engine::GetClassDesc<CHotelObjectiveDlg>(), "Engine::Controls::CDialog"},
        {"CHotelGameTalkDlg", "CMenuDialog", Engine::GetClassDesc<CHotelGameTalkDlg>()},
        {"CHotelGameVideoDlg", "CMenuDialog", Engine::GetClassDesc<CHotelGameVideoDlg>()},
        {"CHotelAchieveDlg", "CMenuResizebleDialog", Engine::GetClassDesc<CHotelAchieveDlg>(), "Engine::Controls::CDialog"},
        {"CHotelAchieveDlgInnerRect", "Engine::Controls::CBaseControl", Engine::GetClassDesc<CHotelAchieveDlgInnerRect>()},
        {"CMenuDogHintButton", "CMenuButton", Engine::GetClassDesc<CMenuDogHintButton>()},
    };
    const Engine::Reflection::CType* control = TestSupport::Named("Engine::Controls::CBaseControl");
    ASSERT_NE(control, nullptr);
    for (const SRow& row : rows) {
        SCOPED_TRACE(row.name);
        const Engine::Reflection::CType* type = TestSupport::Named(row.name);
        ASSERT_NE(type, nullptr);
        // The count is asserted before the bases are indexed below. Their order matters too: the
        // game base comes first and the engine dialog second.
        ASSERT_EQ(type->GetBases().size(), row.second ? 2u : 1u);
        EXPECT_EQ(std::string(type->GetBases()[0]->GetFullName().c_str()), row.base);
        if (row.second) {
            EXPECT_EQ(std::string(type->GetBases()[1]->GetFullName().c_str()), row.second);
        }
        // Only CHotelAchieveDlgInnerRect lists the base control directly; for the other rows this
        // check has to follow the chain of bases, so a missing link in between shows here.
        EXPECT_TRUE(type->IsDerivedFrom(control));
        ASSERT_EQ(type->GetConstructors().size(), 1u);
        EXPECT_TRUE(type->GetConstructors()[0]->GetParameters().empty());
        // The empty argument list matches the single constructor without parameters checked just
        // above.
        Engine::Reflection::CValue value = type->CreateInstance(Engine::Reflection::CValueList());
        Engine::Controls::CBaseControl* made = value.CastToClass<Engine::Controls::CBaseControl>();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetClassDescriptor(), row.desc) << "an object of the class itself";
        // The new object is nobody's yet: held here, it goes with the reference.
        Engine::ref_ptr<Engine::Controls::CBaseControl> owner(made);
    }
}

} // namespace

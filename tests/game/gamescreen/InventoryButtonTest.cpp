// The inventory button of the dashboard on the lobby of the units' tests (its real units and
// its key): a click chooses the slot's item for the selected unit, a click on a carried item
// makes its character let go of it and end its order; nothing happens with an empty inventory
// or while the level takes no input. A need item's picture shows the selected unit's need.
#include <gtest/gtest.h>

#include "game/gamescreen/DashboardIconButtons.h"
#include "game/ui/DashboardController.h"
#include "game/level/HotelInventory.h"
#include "game/level/UnitPatternClasses.h"
#include "tests/game/level/units/UnitFixture.h"

namespace {

using HotelObjects::CHotelUnit;

class InventoryButton : public UnitTest::CUnitFixture
{
protected:
    void SetUp() override
    {
        CUnitFixture::SetUp();
        if (HasFatalFailure())
            return;
        CHotelLevel& level = LoadLobby();
        level.inputEnabled = true;
        m_controller = new CMenuDashboardController();
        m_controller->model = &level;
        m_button = new CMenuInventoryIconButton();
        m_button->controller = m_controller.Get();
        m_button->slot = 0;
        m_key = level.Objects().GetObjectById(UnitTest::kItemId);
        ASSERT_TRUE(m_key);
    }
    void TearDown() override
    {
        m_button.Reset();
        m_controller.Reset();
        m_key.Reset();
        CUnitFixture::TearDown();
    }
    void Click() { EXPECT_TRUE(m_button->OnMouseDown(5, 5, 0, 0)) << "the click is always the button's"; }

    Engine::ref_ptr<CMenuDashboardController> m_controller;
    Engine::ref_ptr<CMenuInventoryIconButton> m_button;
    Engine::ref_ptr<HotelObjects::IGameObject> m_key;
};

TEST_F(InventoryButton, AClickChoosesTheItemAndASecondOneLetsItGo)
{
    CHotelLevel& level = *m_level;
    const Engine::ref_ptr<CHotelUnit> selected = level.Units().GetSelectedUnit();
    ASSERT_TRUE(selected);

    Click();
    EXPECT_FALSE(selected->GetTargetObject()) << "an empty inventory has nothing to choose";
    level.GetInventory()->AddItem(m_key.Get());
    level.inputEnabled = false;
    Click();
    EXPECT_FALSE(selected->GetTargetObject()) << "no choice while the level takes no input";
    level.inputEnabled = true;

    EXPECT_FALSE(m_button->IsItemInUse());
    Click();
    EXPECT_EQ(selected->GetTargetObject().Get(), m_key.Get());
    EXPECT_TRUE(m_button->IsItemInUse());

    // The carrier lets go and its order ends.
    selected->SetPattern(new HotelPatterns::CMoveAndPickup(selected.Get(), m_key.Get()));
    selected->targetInUse = 1;
    Click();
    EXPECT_FALSE(selected->GetTargetObject());
    EXPECT_EQ(selected->targetInUse, 0);
    EXPECT_FALSE(selected->GetPattern());
    EXPECT_FALSE(m_button->IsItemInUse());
}

TEST_F(InventoryButton, TheOtherCharactersItemIsLetGoByThatCharacter)
{
    CHotelLevel& level = *m_level;
    level.GetInventory()->AddItem(m_key.Get());
    const Engine::ref_ptr<CHotelUnit> selected = level.Units().GetSelectedUnit();
    const Engine::ref_ptr<CHotelUnit> other = Unit(selected->id == 50001 ? 50002 : 50001);
    other->SetTargetObject(m_key.Get());
    EXPECT_TRUE(m_button->IsItemInUse());
    Click();
    EXPECT_FALSE(other->GetTargetObject());
    EXPECT_FALSE(selected->GetTargetObject()) << "the click only lets go";
}

// A need item's picture shows the selected unit's need of the item's index: each unit's own
// value, followed when another unit is selected.
TEST_F(InventoryButton, TheProgressIsTheSelectedUnitsNeedOfTheItemsIndex)
{
    CHotelLevel& level = *m_level;
    const Engine::ref_ptr<CHotelUnit> selected = level.Units().GetSelectedUnit();
    ASSERT_TRUE(selected);
    const Engine::ref_ptr<CHotelUnit> other = Unit(selected->id == 50001 ? 50002 : 50001);
    selected->Needs().SetNeed(0, 0.25f);
    selected->Needs().SetNeed(1, 0.75f);
    other->Needs().SetNeed(0, 0.5f);
    m_button->progressId = 0;
    EXPECT_FLOAT_EQ(m_button->GetProgress(), 0.25f);
    m_button->progressId = 1;
    EXPECT_FLOAT_EQ(m_button->GetProgress(), 0.75f);
    m_button->progressId = 0;
    ASSERT_TRUE(level.Units().SelectUnitById(other->id));
    EXPECT_FLOAT_EQ(m_button->GetProgress(), 0.5f);
}

} // namespace

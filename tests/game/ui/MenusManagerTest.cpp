// The menus manager's bookkeeping without a device or an application: which dialog is active,
// the stack of the dialogs active before it, the results handed to the screen once, overlays
// letting the results below them through, and the darkness a dimming dialog draws. The drawing,
// the placement and the building from a place file run in the main menu's program tests
// (tests/game/mainmenu).
#include <gtest/gtest.h>

#include <vector>

#include "engine/app/Application.h"
#include "engine/controls/BaseControl.h"
#include "game/ui/HotelMenusManager.h"
#include "game/ui/MenuDialog.h"
#include "tests/support/StartupRegistration.h"

namespace {

using Engine::ref_ptr;
using Engine::Controls::STYLE_FADING;
using Engine::Controls::STYLE_VISIBLE;

class MenusManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestSupport::RunStartupRegistrationOnce();
        ASSERT_EQ(Engine::GetApplication(), nullptr) << "no application: focus and modality are left alone";
        for (auto* dialog : {&a, &b, &c})
            *dialog = ref_ptr<CMenuDialog>(new CMenuDialog);
    }
    std::vector<CMenuDialog*> Stack() const
    {
        std::vector<CMenuDialog*> stack;
        for (size_t i = 0; i < menus->GetStackSize(); ++i)
            stack.push_back(menus->GetStackDialog(int32_t(i)));
        return stack;
    }

    ref_ptr<CHotelMenusManager> menus{new CHotelMenusManager(nullptr, nullptr)};
    ref_ptr<CMenuDialog> a, b, c;
};

TEST_F(MenusManager, SwitchingStacksThePreviousDialogUnlessItIsTheLastEntry)
{
    menus->SetActiveDialog(a.Get(), false, 0.0);
    EXPECT_TRUE(Stack().empty());
    EXPECT_EQ(a->fade, 1.0f);
    EXPECT_TRUE(a->HasStyle(STYLE_VISIBLE));
    menus->SetActiveDialog(b.Get(), true, 0.25);
    menus->SetActiveDialog(a.Get(), false, 0.0);
    EXPECT_EQ(Stack(), (std::vector<CMenuDialog*>{a.Get(), b.Get()}));
    menus->SetActiveDialog(b.Get(), false, 0.0);
    EXPECT_EQ(Stack(), (std::vector<CMenuDialog*>{a.Get(), b.Get(), a.Get()}));
    EXPECT_EQ(menus->GetStackDialog(-1), a.Get()) << "a negative index is the last entry";
    EXPECT_EQ(menus->GetStackDialog(7), nullptr);

    // The active dialog again: no entry, no fade restarted.
    b->fade = 0.3f;
    b->fading = false;
    menus->SetActiveDialog(b.Get(), true, 0.0);
    EXPECT_EQ(menus->GetStackSize(), 3u);
    EXPECT_EQ(b->fade, 0.3f);
    EXPECT_FALSE(b->fading);

    // A fade-in starts closed, after its delay, opening.
    menus->SetActiveDialog(c.Get(), true, 0.25);
    EXPECT_EQ(c->fade, 0.0f);
    EXPECT_TRUE(c->fading);
    EXPECT_TRUE(c->fadingIn);
    EXPECT_EQ(c->fadeDelay, 0.25);
    EXPECT_TRUE(c->HasStyle(STYLE_VISIBLE | STYLE_FADING));
}

TEST_F(MenusManager, APopupCoversTheActiveDialogWithoutStackingIt)
{
    menus->SetActiveDialog(a.Get(), false, 0.0);
    menus->PopupDialog(b.Get());
    EXPECT_EQ(menus->GetActiveDialog(), b.Get());
    EXPECT_TRUE(Stack().empty());
    EXPECT_TRUE(a->HasStyle(STYLE_VISIBLE)) << "the covered dialog stays shown";
    EXPECT_TRUE(b->fading);
    EXPECT_EQ(b->fade, 0.0f);
}

TEST_F(MenusManager, AResultIsTakenOnceAndOverlaysLetTheResultsBelowThrough)
{
    EXPECT_EQ(menus->TakeDialogResult(), -1) << "no active dialog";
    menus->SetActiveDialog(a.Get(), false, 0.0);
    a->result = 1004;
    EXPECT_EQ(menus->TakeDialogResult(), 1004);
    EXPECT_EQ(menus->TakeDialogResult(), -1);

    // a (plain) below b (plain) below the overlay c.
    menus->SetActiveDialog(b.Get(), false, 0.0);
    menus->SetActiveOverlayDialog(c.Get(), false);
    EXPECT_TRUE(c->resultsFromBelow);
    EXPECT_EQ(Stack(), (std::vector<CMenuDialog*>{a.Get(), b.Get()}));
    c->result = 3;
    b->result = 2;
    EXPECT_EQ(menus->TakeDialogResult(), 3) << "the overlay's own result first";
    EXPECT_EQ(menus->TakeDialogResult(), 2) << "then the one below it";
    // The plain dialog below stops the search, even without a result of its own.
    a->result = 1;
    EXPECT_EQ(menus->TakeDialogResult(), -1);
    EXPECT_EQ(a->result, 1) << "not taken";

    menus->Clear();
    EXPECT_TRUE(Stack().empty());
}

TEST_F(MenusManager, ADimmingDialogDarkensInProportionToItsFade)
{
    a->dimsBelow = true;
    a->fade = 0.5f;
    EXPECT_TRUE(CHotelMenusManager::IsDimming(*a));
    EXPECT_EQ(CHotelMenusManager::DimAlphaByte(*a, 0.6f), 76u) << "trunc(0.3 x 255)";
    a->fade = 1.0f;
    EXPECT_EQ(CHotelMenusManager::DimAlphaByte(*a, 0.6f), 153u);
    a->fade = 0.001f;
    EXPECT_FALSE(CHotelMenusManager::IsDimming(*a));
    b->fade = 1.0f;
    EXPECT_FALSE(CHotelMenusManager::IsDimming(*b)) << "only a dialog that asks for it dims";
}

} // namespace

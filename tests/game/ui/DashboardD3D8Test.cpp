// The dashboard panels: controllers and buttons made by their class names by the application's
// controls builder from layers of the place writer, on the Direct3D 8 driver in an SDL window,
// the pointer driven by real SDL events through the window layer. The magnification by the
// pointer's place, the hovered button with its help text and its raise, the buttons growing and
// shrinking towards their magnification step by step, their appear fade, the row and ring
// placements with the ring's gap and animation, the collapse, the icon button's drawing and its
// swallowed clicks, the panels' backgrounds; and of the menus manager: the panel as an element
// of the dialog layout, a balloon laid out beside its anchor, the panel's anchor placed against
// the screen, and the pinned group of the manager's drawing.
#include <cmath>
#include <numbers>

#include "engine/controls/ControlsManager.h"
#include "engine/controls/PlaceObjectProperties.h"
#include "game/ui/DashboardButton.h"
#include "game/ui/DashboardController.h"
#include "game/ui/HotelMenusManager.h"
#include "game/ui/MenuBaloon.h"
#include "game/ui/MenuButton.h"
#include "game/ui/MenuDialog.h"
#include "game/ui/MenuStatic.h"
#include "tests/game/ui/GameUiTestSupport.h"
#include "tests/support/TempLogFile.h"

namespace GameUiTest {
namespace {

using Engine::ref_ptr;

constexpr float kPi = std::numbers::pi_v<float>;

// The layer "Panel": a dialog over the 320 x 240 window with
//   100     the controller, a sprite of "rbutton" (its first frame 6 x 20) at (300, 200)
//   101-105 dashboard buttons of "button" (40 x 20) side by side from (40, 100)
//   106     a combine icon button of "button" at (40, 160)
//   200     a second controller without buttons, 201 a button of its own at (240, 40)
std::vector<uint8_t> PanelLayer()
{
    CUiPlaceWriter writer;
    PlaceSDK::CPlaceLayer* layer = writer.Layer("Panel");
    SetProperty(writer.Add(layer, "CMenuDialog", 10, 0, 0, 320, 240), "visible", true);
    SetProperty(writer.Add(layer, "CMenuDashboardController", 100, 300, 200, 6, 20, "rbutton"), "visible", true);
    for (int32_t k = 0; k < 5; ++k)
        SetProperty(writer.Add(layer, "CMenuDashboardButton", 101 + k, 40.0f + 40.0f * float(k), 100, 40, 20, "button"),
                    "visible", true);
    SetProperty(writer.Add(layer, "CMenuCombineIconButton", 106, 40, 160, 40, 20, "button"), "visible", true);
    writer.Add(layer, "CMenuDashboardController", 200, 0, 0, 10, 10, "image");
    SetProperty(writer.Add(layer, "CMenuDashboardButton", 201, 240, 40, 40, 20, "button"), "visible", true);
    PlaceSDK::CPlaceLayer* check = writer.Layer("Check");
    SetProperty(writer.Add(check, "CMenuDialog", 400, 0, 0, 16, 16), "visible", false);
    writer.Add(check, "CMenuStatic", 401, 0, 0, 16, 16, "check");
    return writer.Write();
}

class DashboardD3D8 : public GameUiD3D8
{
protected:
    void StartPanel()
    {
        Start(PanelLayer());
        if (HasFatalFailure())
            return;
        m_dialog = Build<CMenuDialog>("Panel");
        ASSERT_NE(m_dialog, nullptr);
        m_panel = m_dialog->GetChildByIDAs<CMenuDashboardController>(100);
    }
    CMenuDashboardButton* Button(int32_t id) { return m_dialog->GetChildByIDAs<CMenuDashboardButton>(id); }
    // The inventory's settings (overlap 5, rows centred on the anchor, magnified to 2.0 with a
    // falloff of 0.75 per button from the pointer's place).
    void SetUpInventoryRow(int32_t last = 105)
    {
        m_panel->Setup(nullptr, nullptr, 101, last, 5, 0x12, 2.0f, 2.0f, 1.2f, 0.75f, true, false, 0);
    }
    std::vector<float> Scales()
    {
        std::vector<float> scales;
        for (int32_t id = 101; id <= 105; ++id)
            scales.push_back(m_panel->GetButtonScale(id));
        return scales;
    }
    // The pointer to (x, y) through SDL, then the panel's step without a layout.
    void PointAt(int32_t x, int32_t y)
    {
        MoveTo(x, y);
        Tick();
        m_panel->Update(m_clock, 0.1, false);
    }
    std::vector<int32_t> ChildIds()
    {
        std::vector<int32_t> ids;
        for (size_t i = 0; i < m_dialog->GetChildCount(); ++i)
            ids.push_back(m_dialog->GetChild(i)->GetID());
        return ids;
    }

    CMenuDialog* m_dialog = nullptr;
    CMenuDashboardController* m_panel = nullptr;
};

TEST_F(DashboardD3D8, ClassesMadeByNameFromTheLayer)
{
    StartPanel();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(m_panel->groupController) << "the menus manager's layout finds the panel by this flag";
    EXPECT_EQ(Button(101)->scale, 1.0f);
    auto* combine = m_dialog->GetChildByIDAs<CMenuCombineIconButton>(106);
    EXPECT_EQ(combine->scale, 0.0f) << "the item buttons grow in from nothing";
    EXPECT_NE(Engine::DynamicCast<CMenuButton>(combine), nullptr);
    EXPECT_NE(Engine::DynamicCast<CMenuStatic>(m_panel), nullptr);
    EXPECT_EQ(Engine::DynamicCast<CMenuDashboardButton>(static_cast<CBaseControl*>(m_dialog)), nullptr);

    SetUpInventoryRow(107);
    ASSERT_EQ(m_panel->GetButtons().size(), 7u);
    EXPECT_EQ(Button(101)->controller, m_panel);
    EXPECT_EQ(combine->controller, m_panel);
    EXPECT_FALSE(m_panel->GetButtons()[6]) << "an id without a sibling stays an empty entry";
    EXPECT_EQ(m_panel->GetButton(2).Get(), Button(103));
    EXPECT_EQ(m_panel->GetButton(6).Get(), nullptr);
    // The sprite rectangle of the controller's own place sprite.
    EXPECT_EQ(m_panel->spriteRectLeft, 300.0f);
    EXPECT_EQ(m_panel->spriteRectTop, 200.0f);
    EXPECT_EQ(m_panel->spriteRectRight, 306.0f);
    EXPECT_EQ(m_panel->spriteRectBottom, 220.0f);
}

// The dock-like magnification: the hovered button at 2.0 with the pointer on its centre, its
// neighbours eased out between the hover and the normal scale by their distance from the
// pointer, measured from the pointer's place inside the hovered button.
TEST_F(DashboardD3D8, MagnificationByThePointersPlace)
{
    StartPanel();
    ASSERT_FALSE(HasFatalFailure());
    SetUpInventoryRow();
    struct SCase
    {
        int32_t x;
        float pointerX;
        std::vector<float> scales;
    };
    const SCase cases[] = {
        // The centre of the third button: neighbours 1.2 + 0.8 g (2 - g), g = 0.0625.
        {140, 0.0f, {1.2f, 1.296875f, 2.0f, 1.296875f, 1.2f}},
        // A quarter of its width right of the centre: the next button is 0.75 away.
        {150, 0.25f, {1.2f, 1.2f, 1.9560546875f, 1.6044921875f, 1.2f}},
        {130, -0.25f, {1.2f, 1.6044921875f, 1.9560546875f, 1.2f, 1.2f}},
        // The first button's centre.
        {60, 0.0f, {2.0f, 1.296875f, 1.2f, 1.2f, 1.2f}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.x);
        PointAt(c.x, 110);
        const int32_t hovered = (c.x - 40) / 40;
        EXPECT_EQ(m_panel->hoveredIndex, hovered);
        EXPECT_FLOAT_EQ(Button(101 + hovered)->pointerX, c.pointerX);
        const std::vector<float> scales = Scales();
        for (size_t i = 0; i < scales.size(); ++i)
            EXPECT_FLOAT_EQ(scales[i], c.scales[i]) << "button " << 101 + i;
    }
    // A pointer half a button beyond the centre (the right edge): the next button at 0.5.
    Button(103)->pointerX = 0.5f;
    m_panel->pointerOffsets[2] = 0.5f;
    m_panel->hoveredIndex = 2;
    EXPECT_FLOAT_EQ(m_panel->GetButtonScale(104), 1.82421875f);

    // Off the panel: every button at the normal scale whatever the falloff.
    PointAt(300, 20);
    EXPECT_EQ(m_panel->hoveredIndex, -1);
    EXPECT_EQ(Scales(), (std::vector<float>(5, 1.2f)));

    // Hover and normal scales alike (the unit, combine, papers and love panels): never magnified.
    m_panel->hoverScale = 1.0f;
    m_panel->normalScale = 1.0f;
    PointAt(140, 110);
    EXPECT_EQ(Scales(), (std::vector<float>(5, 1.0f)));
}

// A panel whose active button is the second one.
class CActiveSecondPanel : public CMenuDashboardController
{
public:
    bool IsActiveButton(int32_t id) override
    {
        if (id != 102)
            return false;
        activeId = id;
        return true;
    }
};

TEST_F(DashboardD3D8, TheActiveButtonKeepsTheActiveScaleWhileAnotherIsHovered)
{
    StartPanel();
    ASSERT_FALSE(HasFatalFailure());
    ref_ptr<CActiveSecondPanel> panel(new CActiveSecondPanel);
    panel->Create(m_manager, m_dialog, 0, 0, 1, 1, Engine::CString(), 0, 300);
    panel->Setup(nullptr, nullptr, 101, 105, 0, 0x12, 1.5f, 1.2f, 1.0f, 10.0f, false, false, 0);
    MoveTo(140, 110);
    Tick();
    panel->Update(m_clock, 0.1, false);
    EXPECT_EQ(panel->GetButtonScale(102), 1.5f);
    EXPECT_EQ(panel->activeId, 102);
    EXPECT_EQ(panel->GetButtonScale(103), 1.2f);
    EXPECT_EQ(panel->GetButtonScale(104), 1.0f) << "a steep falloff leaves only the hovered one magnified";
    panel->Update(m_clock, 0.1, false);
    EXPECT_EQ(panel->activeId, -1) << "the report lasts one step";
    EXPECT_FALSE(m_panel->IsActiveButton(102)) << "the plain controller has no active button";
}

TEST_F(DashboardD3D8, TheHoveredButtonItsHelpTextAndItsRaise)
{
    StartPanel();
    ASSERT_FALSE(HasFatalFailure());
    SetUpInventoryRow();
    Button(103)->helpText = "THE MAP";
    Button(104)->helpText = Engine::CString();
    m_panel->anchorX = 160.0f;
    m_panel->anchorY = 110.0f;

    MoveTo(140, 110);
    Tick();
    m_panel->Update(m_clock, 0.1, true);
    EXPECT_TRUE(m_panel->HasStyle(STYLE_DISABLED)) << "the controller lets the pointer through to its buttons";
    EXPECT_EQ(m_panel->hoveredIndex, 2);
    EXPECT_STREQ(m_panel->hoverText.c_str(), "THE MAP");
    EXPECT_EQ(m_panel->FindHoveredButton().Get(), Button(103));
    EXPECT_EQ(ChildIds().back(), 103) << "the hovered button is drawn over its neighbours";

    // A hovered button without a help text leaves the text empty; off the panel it is empty again.
    const SControlRect next = Button(104)->GetScreenRect();
    MoveTo(next.left + 5, next.top + 5);
    Tick();
    m_panel->Update(m_clock, 0.1, true);
    EXPECT_EQ(m_panel->FindHoveredButton().Get(), Button(104));
    EXPECT_TRUE(m_panel->hoverText.IsEmpty());
    MoveTo(300, 20);
    Tick();
    m_panel->Update(m_clock, 0.1, true);
    EXPECT_EQ(m_panel->hoveredIndex, -1);
    EXPECT_EQ(m_panel->FindHoveredButton().Get(), nullptr);

    // Without the raise (the unit icons), the order stays.
    m_panel->raiseHovered = false;
    const std::vector<int32_t> before = ChildIds();
    const SControlRect third = Button(103)->GetScreenRect();
    MoveTo(third.left + 5, third.top + 5);
    Tick();
    m_panel->Update(m_clock, 0.1, true);
    EXPECT_EQ(m_panel->hoveredIndex, 2);
    EXPECT_EQ(ChildIds(), before);
}

// Each step a button's scale moves towards its magnification by speed x dt of the difference,
// and its rectangle is its place sprite's scaled about the centre.
TEST_F(DashboardD3D8, ButtonsGrowAndShrinkTowardsTheirMagnification)
{
    StartPanel();
    ASSERT_FALSE(HasFatalFailure());
    CMenuDashboardButton* button = Button(101);
    const SControlRect placed = button->GetWindowRect();
    button->UpdateScale(0.01, 10.0f);
    EXPECT_EQ(button->scale, 1.0f) << "without a controller nothing happens";
    EXPECT_EQ(button->GetWindowRect(), placed);

    // Every button's magnification 1.5 (no pointer on the panel).
    m_panel->Setup(nullptr, nullptr, 101, 106, 0, 0x12, 1.5f, 1.5f, 1.5f, 0.1f, false, false, 0);
    button->UpdateScale(0.01, 10.0f);
    EXPECT_FLOAT_EQ(button->scale, 1.05f);
    // The sprite (40, 100)-(80, 120) scaled by 1.05 about (60, 110), each edge truncated.
    EXPECT_EQ(button->GetWindowRect(), (SControlRect{39, 99, 81, 120}));
    button->scale = 2.0f;
    button->UpdateScale(0.01, 10.0f);
    EXPECT_FLOAT_EQ(button->scale, 1.95f) << "shrinking by a tenth of 0.5";
    EXPECT_EQ(button->GetWindowRect(), (SControlRect{21, 90, 99, 129}));
    button->scale = 1.5f - 0.00005f;
    button->UpdateScale(0.01, 10.0f);
    EXPECT_EQ(button->scale, 1.5f - 0.00005f) << "close enough: the scale does not snap";
    button->fixedScale = true;
    button->scale = 1.0f;
    button->UpdateScale(0.01, 10.0f);
    EXPECT_EQ(button->scale, 1.0f);
    EXPECT_EQ(button->GetWindowRect(), placed) << "the rectangle still follows the scale";

    // The combine icon button does its step in the control tree's update, at speed 10.
    auto* combine = m_dialog->GetChildByIDAs<CMenuCombineIconButton>(106);
    Run(1, 0.01);
    EXPECT_FLOAT_EQ(combine->scale, 0.15f);
    Run(1, 0.01);
    EXPECT_FLOAT_EQ(combine->scale, 0.15f + 0.1f * 1.35f);
    Run(100, 0.01);
    EXPECT_NEAR(combine->scale, 1.5f, 0.001f);
}

TEST_F(DashboardD3D8, AppearAndDisappearFades)
{
    StartPanel();
    ASSERT_FALSE(HasFatalFailure());
    SetUpInventoryRow();
    CMenuDashboardButton* button = Button(102);
    button->appear = 0.5f;
    button->appearing = true;
    button->appearIn = true;
    button->UpdateScale(0.1, 10.0f);
    EXPECT_FLOAT_EQ(button->appear, 0.8f);
    button->UpdateScale(0.1, 10.0f);
    EXPECT_EQ(button->appear, 1.0f);
    EXPECT_FALSE(button->appearing);

    button->appearing = true;
    button->appearIn = false;
    EXPECT_EQ(m_panel->CountRingButtons(), 4) << "a disappearing button leaves the ring at once";
    for (int step = 0; step < 3; ++step) {
        button->UpdateScale(0.1, 10.0f);
        EXPECT_TRUE(button->HasStyle(STYLE_VISIBLE)) << step;
    }
    EXPECT_NEAR(button->appear, 0.1f, 1e-5f);
    button->UpdateScale(0.1, 10.0f);
    EXPECT_EQ(button->appear, 0.0f);
    EXPECT_FALSE(button->appearing);
    EXPECT_FALSE(button->HasStyle(STYLE_VISIBLE)) << "hidden in the step in which it fell below 0";
}

// Two buttons of 40 x 20 around an anchor at (200, 100): where the first one goes.
TEST_F(DashboardD3D8, RowAlignments)
{
    StartPanel();
    ASSERT_FALSE(HasFatalFailure());
    struct SCase
    {
        int32_t alignment;
        int32_t left;
        int32_t top;
    };
    const SCase cases[] = {
        {0x00, 160, 101}, {0x01, 201, 101}, {0x04, 118, 101}, {0x05, 201, 101}, {0x0A, 160, 101},
        {0x10, 160, 90},  {0x20, 160, 79},  {0x30, 160, 90},  {0x0C, 118, 101},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.alignment);
        ref_ptr<CMenuDashboardController> panel(new CMenuDashboardController);
        panel->Create(m_manager, m_dialog, 0, 0, 1, 1, Engine::CString(), 0, 300 + c.alignment);
        panel->Setup(nullptr, nullptr, 101, 102, 0, c.alignment, 1.0f, 1.0f, 1.0f, 0.0f, false, false, 0);
        panel->anchorX = 200.0f;
        panel->anchorY = 100.0f;
        panel->Layout();
        EXPECT_EQ(Button(101)->GetWindowRect(), (SControlRect{c.left, c.top, c.left + 40, c.top + 20}));
        EXPECT_EQ(Button(102)->GetWindowRect().left, c.left + 40);
        panel->Destroy();
    }
    // The last panel is gone: its buttons no longer ask it for their scale.
    EXPECT_EQ(Button(101)->controller, nullptr);
    const SControlRect before = Button(101)->GetWindowRect();
    Button(101)->UpdateScale(0.1, 10.0f);
    EXPECT_EQ(Button(101)->GetWindowRect(), before);
}

TEST_F(DashboardD3D8, InventoryRowWithItsBackground)
{
    StartPanel();
    ASSERT_FALSE(HasFatalFailure());
    m_panel->Setup(nullptr, nullptr, 101, 103, 5, 0x12, 2.0f, 2.0f, 1.2f, 0.75f, true, true, 40);
    m_panel->verticalShift = 7;
    m_panel->anchorX = 400.0f;
    m_panel->anchorY = 300.0f;
    Button(102)->SetVisible(false);
    m_panel->Layout();
    // W = trunc(35 + 35 + 5) = 75: from 400 - 37 on, every 35 pixels; centred on y 300, then 7
    // lower.
    EXPECT_EQ(Button(101)->GetWindowRect(), (SControlRect{363, 297, 403, 317}));
    EXPECT_EQ(Button(103)->GetWindowRect(), (SControlRect{398, 297, 438, 317}));
    EXPECT_EQ(m_panel->GetLayoutRects(), (std::vector<SControlRect>{{363, 297, 403, 317}, {}, {398, 297, 438, 317}}));
    EXPECT_EQ(m_panel->GetButtonLayoutRect(ref_ptr<CBaseControl>(Button(103))), (SControlRect{398, 297, 438, 317}));
    EXPECT_EQ(m_panel->GetButtonLayoutRect(ref_ptr<CBaseControl>(Button(102))), SControlRect{}) << "hidden";
    EXPECT_EQ(m_panel->GetButtonLayoutRect(ref_ptr<CBaseControl>(Button(201))), SControlRect{}) << "another panel's";
    EXPECT_EQ(m_panel->GetButtonLayoutRect(nullptr), SControlRect{});
    // The background: the span 70 (from 363 to 433) plus 40, the sprite's height, about the anchor.
    EXPECT_EQ(m_panel->GetWindowRect(), (SControlRect{345, 290, 455, 310}));
    EXPECT_EQ(m_panel->GetPreferredSize(false), (SControlSize{75, 20}));

    // No button shown: nothing moves, the background is twice the sprite's width plus 40.
    Button(101)->SetVisible(false);
    Button(103)->SetVisible(false);
    Button(101)->SetRect(1, 2, 41, 22);
    m_panel->Layout();
    EXPECT_EQ(Button(101)->GetWindowRect(), (SControlRect{1, 2, 41, 22}));
    EXPECT_EQ(m_panel->GetWindowRect(), (SControlRect{374, 290, 426, 310}));
    EXPECT_EQ(m_panel->GetPreferredSize(true), SControlSize{});
}

TEST_F(DashboardD3D8, OverlapGapAndCollapse)
{
    StartPanel();
    ASSERT_FALSE(HasFatalFailure());
    // The combine and papers rows: a gap of 10 between buttons of 40.
    m_panel->Setup(nullptr, nullptr, 101, 103, -10, 0x12, 1.0f, 1.0f, 1.0f, 0.1f, false, false, 40);
    m_panel->anchorX = 160.0f;
    m_panel->anchorY = 50.0f;
    m_panel->Layout();
    EXPECT_EQ(Button(101)->GetWindowRect().left, 90);
    EXPECT_EQ(Button(102)->GetWindowRect().left, 140);
    EXPECT_EQ(Button(103)->GetWindowRect().left, 190);

    // Collapsed by a half: the buttons at half alpha, the step shortened by half of (40 - 10).
    m_panel->SetCollapse(true, 0.5f);
    EXPECT_EQ(m_panel->collapseSlide, 15.0f);
    EXPECT_EQ(Button(102)->iconAlpha, 0.5f);
    m_panel->Layout();
    EXPECT_EQ(Button(102)->GetWindowRect().left - Button(101)->GetWindowRect().left, 35);
    m_panel->SetCollapse(true, 1.0f);
    EXPECT_EQ(Button(103)->iconAlpha, 0.0f);
    m_panel->SetCollapse(false, 0.3f);
    EXPECT_EQ(Button(103)->iconAlpha, 1.0f);
    m_panel->Layout();
    EXPECT_EQ(Button(102)->GetWindowRect().left - Button(101)->GetWindowRect().left, 50) << "the slide is off";
}

// A row given a room keeps inside it: one that fits but would reach past an edge moves in, its
// background with it; one wider than the room draws its buttons closer, evenly, until it fits,
// also with a magnified button among them; without a room it stays centred on its anchor.
TEST_F(DashboardD3D8, ARowKeepsToItsRoom)
{
    StartPanel();
    ASSERT_FALSE(HasFatalFailure());
    m_panel->Setup(nullptr, nullptr, 101, 105, 5, 0x12, 2.0f, 2.0f, 1.2f, 0.75f, true, true, 40);
    m_panel->anchorX = 160.0f;
    m_panel->anchorY = 100.0f;
    // Five buttons of 40 overlapping by 5: 180 wide.
    const struct
    {
        const char* name;
        int32_t roomLeft, roomRight;
        int32_t wideButton; // 0: none, else the id of a button twice as wide (magnified)
    } cases[] = {
        {"no room: centred on the anchor", 0, 0, 0},
        {"room enough, the row past its left edge: moved right", 100, 310, 0},
        {"room enough, the row past its right edge: moved left", 0, 200, 0},
        {"too narrow: closer, evenly", 100, 230, 0},
        {"too narrow with a magnified button", 100, 230, 103},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int32_t id = 101; id <= 105; ++id)
            Button(id)->SetRect(0, 0, id == c.wideButton ? 80 : 40, 20);
        m_panel->roomLeft = c.roomLeft;
        m_panel->roomRight = c.roomRight;
        m_panel->Layout();
        std::vector<SControlRect> row;
        for (int32_t id = 101; id <= 105; ++id)
            row.push_back(Button(id)->GetWindowRect());
        const SControlRect bar = m_panel->GetWindowRect();
        if (c.roomRight <= c.roomLeft) {
            EXPECT_EQ(row.front().left, 160 - 90);
            EXPECT_EQ(row[1].left - row[0].left, 35);
            EXPECT_NEAR(bar.left + bar.right, 2 * 160, 1) << "the background about the anchor";
            continue;
        }
        EXPECT_GE(row.front().left, c.roomLeft);
        EXPECT_LE(row.back().right, c.roomRight);
        // The background behind the whole row, reaching no more than its 20 past the room.
        EXPECT_LT(bar.left, row.front().left);
        EXPECT_GT(bar.right, row.back().right);
        EXPECT_GE(bar.left, c.roomLeft - 20);
        EXPECT_LE(bar.right, c.roomRight + 20);
        // Each button overlaps the next by the same amount: 5 when the row fits, more when not.
        const bool fits = 180 <= c.roomRight - c.roomLeft && c.wideButton == 0;
        const int32_t overlap = row[0].right - row[1].left;
        EXPECT_EQ(overlap > 5, !fits) << overlap;
        for (size_t i = 0; i + 1 < row.size(); ++i) {
            EXPECT_NEAR(row[i].right - row[i + 1].left, overlap, 1) << i;
            EXPECT_GT(row[i + 1].left, row[i].left) << i;
        }
    }
}

// Four buttons on a ring of radius 50 around (200.5, 120.5), clockwise from the right (the half
// pixel keeps the truncation of the sines and cosines of whole quarter turns on one side).
TEST_F(DashboardD3D8, RingPlacesGapAndAnimation)
{
    StartPanel();
    ASSERT_FALSE(HasFatalFailure());
    ref_ptr<CMenuDashboardController> ring(m_dialog->GetChildByIDAs<CMenuDashboardController>(200));
    ring->Setup(nullptr, nullptr, 101, 104, 2, 0x0A, 1.5f, 1.2f, 1.0f, 10.0f, false, true, 0);
    ring->mode = CMenuDashboardController::MODE_RING;
    ring->anchorX = 200.5f;
    ring->anchorY = 120.5f;
    ring->ringRadius = 50.0f;
    ring->angleStep = kPi / 2.0f;
    ring->Layout();
    EXPECT_EQ(Button(101)->GetWindowRect(), (SControlRect{230, 110, 270, 130}));
    EXPECT_EQ(Button(102)->GetWindowRect(), (SControlRect{180, 160, 220, 180}));
    EXPECT_EQ(Button(103)->GetWindowRect(), (SControlRect{130, 110, 170, 130}));
    EXPECT_EQ(Button(104)->GetWindowRect(), (SControlRect{180, 60, 220, 80}));
    EXPECT_TRUE(ring->GetLayoutRects().empty());
    EXPECT_EQ(ring->GetButtonLayoutRect(ref_ptr<CBaseControl>(Button(101))), SControlRect{});
    // The ring's picture, 10 x 10 at (0, 0), scaled about its centre to twice the radius.
    EXPECT_EQ(ring->GetWindowRect(), (SControlRect{-45, -45, 55, 55}));

    // The second button leaves: the gap stays open where it stood, one step wide.
    ring->OpenRingGap(102);
    EXPECT_EQ(ring->gapRect, (SControlRect{180, 160, 220, 180}));
    EXPECT_FLOAT_EQ(ring->angleStep, kPi / 2.0f);
    EXPECT_EQ(ring->spin, 1.0f);
    Button(102)->SetVisible(false);
    Button(102)->SetRect(0, 0, 40, 20);
    ring->Layout();
    EXPECT_EQ(Button(102)->GetWindowRect(), ring->gapRect);
    EXPECT_EQ(Button(103)->GetWindowRect(), (SControlRect{130, 110, 170, 130}));
    EXPECT_EQ(Button(104)->GetWindowRect(), (SControlRect{180, 60, 220, 80}));
    ring->spin = 0.0f;
    ring->Layout();
    EXPECT_EQ(Button(103)->GetWindowRect(), (SControlRect{180, 160, 220, 180})) << "closed";
    EXPECT_EQ(Button(104)->GetWindowRect(), (SControlRect{130, 110, 170, 130}));

    // The animation: three buttons left; with rate 10 and a step of 0.1 s the angle step and the
    // radius (3 x 40 / 4) are reached at once; the spin decays by 0.9 dt per step.
    ring->spin = 1.0f;
    ring->Update(m_clock, 0.1, false);
    EXPECT_FLOAT_EQ(ring->angleStep, 2.0f * kPi / 3.0f);
    EXPECT_FLOAT_EQ(ring->ringRadius, 30.0f);
    EXPECT_FLOAT_EQ(ring->spin, 0.09f);
    EXPECT_TRUE(ring->ringBusy);
    ring->Update(m_clock, 0.1, false);
    EXPECT_FALSE(ring->ringBusy);

    // A ring of one button puts it at the radius right of the anchor; a ring of none counts one.
    Button(103)->SetVisible(false);
    Button(104)->SetVisible(false);
    ring->gapId = -1;
    ring->Layout();
    EXPECT_EQ(Button(101)->GetWindowRect(), (SControlRect{210, 110, 250, 130}));
    Button(101)->SetVisible(false);
    ring->OpenRingGap(-1);
    EXPECT_FLOAT_EQ(ring->angleStep, 2.0f * kPi);
}

// The ring raises the hovered button, else the active one of the step.
TEST_F(DashboardD3D8, RingRaisesTheHoveredOrTheActiveButton)
{
    StartPanel();
    ASSERT_FALSE(HasFatalFailure());
    ref_ptr<CActiveSecondPanel> ring(new CActiveSecondPanel);
    ring->Create(m_manager, m_dialog, 0, 0, 1, 1, Engine::CString(), 0, 300);
    ring->Setup(nullptr, nullptr, 101, 104, 2, 0x0A, 1.5f, 1.2f, 1.0f, 10.0f, false, false, 0);
    ring->mode = CMenuDashboardController::MODE_RING;
    ring->raiseHovered = false;
    ring->anchorX = 200.0f;
    ring->anchorY = 120.0f;
    ring->ringRadius = 50.0f;
    ring->angleStep = kPi / 2.0f;
    ring->GetButtonScale(102);
    ring->Layout();
    EXPECT_EQ(ChildIds().back(), 102) << "the active button, nothing hovered";
    MoveTo(250, 120);
    Tick();
    ring->Layout();
    EXPECT_EQ(ChildIds().back(), 101) << "the hovered button, even without the row's raise";
}

// The combine icon button: its back picture at `iconAlpha` with the item's picture centred on it;
// clicks swallowed without a sound, a paper's click refused with a log line. The panels'
// backgrounds: the row's three-part bar, the ring's picture stretched to the ring.
TEST_F(DashboardD3D8, IconButtonAndBackgroundsDrawnAndClicksSwallowed)
{
    TestSupport::CTempLogFile log;
    ASSERT_TRUE(log.Start("/tmp/orv-dashboard-log-XXXXXX"));
    StartPanel();
    ASSERT_FALSE(HasFatalFailure());
    auto* combine = m_dialog->GetChildByIDAs<CMenuCombineIconButton>(106);
    // The item's picture: the second frame of the check sprite of a hidden layer's static.
    CBaseControl* check = Build<CDialog>("Check")->GetChildByID(401);
    combine->itemSprite = Engine::Controls::GetPlaceSpriteInstance(*check->GetPlaceObject());
    ASSERT_NE(combine->itemSprite, nullptr);
    combine->iconAlpha = 0.5f;

    m_panel->Setup(nullptr, nullptr, 101, 101, 0, 0x12, 1.0f, 1.0f, 1.0f, 0.0f, false, true, 40);
    m_panel->anchorX = 200.0f;
    m_panel->anchorY = 60.0f;
    ref_ptr<CMenuDashboardController> ring(m_dialog->GetChildByIDAs<CMenuDashboardController>(200));
    ring->Setup(nullptr, nullptr, 105, 105, 0, 0x0A, 1.0f, 1.0f, 1.0f, 0.0f, false, true, 0);
    ring->mode = CMenuDashboardController::MODE_RING;
    ring->ringRadius = 15.0f;
    ring->anchorX = 5.0f;
    ring->anchorY = 5.0f;
    ring->SetVisible(true);
    Button(105)->SetVisible(false);
    m_panel->Update(m_clock, 0.1, true);
    ring->Layout();
    ASSERT_EQ(m_panel->GetWindowRect(), (SControlRect{160, 50, 240, 70})) << "40 + 40 wide about the anchor";
    ASSERT_EQ(ring->GetWindowRect(), (SControlRect{-10, -10, 20, 20}));

    DrawFrame();
    // The back picture half over the grey background, the item in the middle.
    EXPECT_TRUE(Near(BackBufferPixel(42, 162), 0xA04040, 8)) << std::hex << BackBufferPixel(42, 162);
    EXPECT_TRUE(Near(BackBufferPixel(60, 170), Colors::kCheck[1]));
    // The row's bar: its left end, its stretched middle beside the button, its right end.
    EXPECT_TRUE(Near(BackBufferPixel(162, 60), Colors::kRow[0]));
    EXPECT_TRUE(Near(BackBufferPixel(170, 60), Colors::kRow[1]));
    EXPECT_TRUE(Near(BackBufferPixel(237, 60), Colors::kRow[2]));
    EXPECT_TRUE(Near(BackBufferPixel(200, 60), Colors::kButton[0])) << "the button over its bar";
    // The ring's picture stretched to the ring, 30 pixels across.
    EXPECT_TRUE(Near(BackBufferPixel(1, 1), Colors::kImage));
    EXPECT_TRUE(Near(BackBufferPixel(18, 18), Colors::kImage));
    EXPECT_FALSE(Near(BackBufferPixel(22, 22), Colors::kImage));
    EndFrame();

    // Swallowed: no click sound, no press, no result for the dialog.
    m_host->sounds.clear();
    Click(60, 170);
    EXPECT_EQ(m_host->sounds, (std::vector<std::string>{"focus"})) << "the game button's entering, no click";
    EXPECT_FALSE(combine->IsPressed());
    EXPECT_EQ(m_dialog->result, -1);
    // A paper of the papers row: the level has no action for it yet.
    ref_ptr<CMenuCombineIconButton> paper(new CMenuCombineIconButton);
    paper->Create(m_manager, m_dialog, 100, 200, 40, 20, Engine::CString(), STYLE_VISIBLE | STYLE_CHILD, 10115);
    paper->itemId = 7;
    Click(120, 210);
    EXPECT_EQ(m_dialog->result, -1);
    EXPECT_NE(log.Text().find("paper 7 of button 10115"), std::string::npos);
    EXPECT_EQ(log.Text().find("button 106"), std::string::npos) << "an item button without an item says nothing";
}

// The menus manager's one-column layout of a framed dialog: a centred caption above a combine
// row whose buttons are left to their panel, which then lays them out around its own centre.
std::vector<uint8_t> CombineLayer()
{
    CUiPlaceWriter writer;
    PlaceSDK::CPlaceLayer* layer = writer.Layer("Combine");
    SetProperty(writer.Add(layer, "CMenuResizebleDialog", 1, 100, 50, 200, 150, "frame9"), "visible", true);
    PlaceSDK::CPlaceObject* caption = writer.Add(layer, "CMenuStatic", 10001, 120, 60, 100, 20);
    SetText(caption, "PICK TWO");
    SetProperty(caption, "visible", true);
    SetProperty(caption, "position_center", true);
    SetProperty(writer.Add(layer, "CMenuDashboardController", 10010, 110, 120, 60, 10), "visible", true);
    for (int32_t k = 0; k < 3; ++k)
        SetProperty(writer.Add(layer, "CMenuCombineIconButton", 10011 + k, 110.0f + 50.0f * float(k), 150, 40, 20, "button"),
                    "visible", true);
    SetProperty(writer.Add(layer, "CMenuCombineIconButton", 10014, 110, 200, 40, 20, "button"), "visible", false);
    return writer.Write();
}

TEST_F(DashboardD3D8, DialogLayoutWithADashboardPanel)
{
    Start(CombineLayer());
    ASSERT_FALSE(HasFatalFailure());
    auto* dialog = Build<CMenuResizebleDialog>("Combine");
    ASSERT_NE(dialog, nullptr);
    auto* row = dialog->GetChildByIDAs<CMenuDashboardController>(10010);
    row->Setup(nullptr, nullptr, 10011, 10014, -10, 0x12, 1.0f, 1.0f, 1.0f, 0.1f, false, false, 40);
    row->anchorAtOwnCentre = true;
    auto* caption = dialog->GetChildByIDAs<CMenuStatic>(10001);
    caption->marginBottom = 4;
    dialog->marginLeft = 10;
    dialog->marginTop = 8;
    dialog->marginRight = 12;
    dialog->marginBottom = 6;
    dialog->minHeight = 100;
    const SControlSize text = caption->GetPreferredSize(false);
    ASSERT_EQ(text, (SControlSize{64, 12})) << "eight letters of the block font";

    ref_ptr<CHotelMenusManager> menus(new CHotelMenusManager(nullptr, nullptr));
    menus->LayoutDialog(dialog);
    // Three buttons every 50 pixels: the row is 140 wide, 20 high; the column 16 + 20 high, below
    // the minimum of 100 - 14 = 86, so 25 spare pixels go above the caption.
    EXPECT_EQ(dialog->GetWindowRect(), (SControlRect{100, 50, 262, 150}));
    EXPECT_EQ(caption->GetWindowRect(), (SControlRect{48, 33, 112, 45})) << "centred: (140 - 64) / 2 = 38";
    EXPECT_EQ(row->GetWindowRect(), (SControlRect{10, 49, 150, 69}));
    // The panel's step lays its buttons out around its own centre: they fill its rectangle.
    row->Update(m_clock, 0.1, true);
    EXPECT_EQ(dialog->GetChildByID(10011)->GetScreenRect(), (SControlRect{110, 99, 150, 119}));
    EXPECT_EQ(dialog->GetChildByID(10012)->GetScreenRect(), (SControlRect{160, 99, 200, 119}));
    EXPECT_EQ(dialog->GetChildByID(10013)->GetScreenRect(), (SControlRect{210, 99, 250, 119}));

    // Centred on the 320 x 240 screen, the items moving with the dialog.
    dialog->centerHorizontally = true;
    dialog->centerVertically = true;
    menus->LayoutDialog(dialog);
    EXPECT_EQ(dialog->GetWindowRect(), (SControlRect{79, 70, 241, 170}));
    EXPECT_EQ(caption->GetScreenRect(), (SControlRect{127, 103, 191, 115}));

    // Nothing shown in it: the dialog is hidden.
    for (int32_t id : {10001, 10010, 10011, 10012, 10013})
        dialog->GetChildByID(id)->SetVisible(false);
    menus->LayoutDialog(dialog);
    EXPECT_FALSE(dialog->HasStyle(STYLE_VISIBLE));
}

// A balloon laid out beside the control it is anchored to: its text (an item, not a child) follows
// it; mirrored, it stands left of the anchor.
std::vector<uint8_t> TalkLayer()
{
    CUiPlaceWriter writer;
    PlaceSDK::CPlaceLayer* layer = writer.Layer("Talk");
    SetProperty(writer.Add(layer, "CMenuDialog", 1, 0, 0, 320, 240), "visible", true);
    SetProperty(writer.Add(layer, "CMenuStatic", 2, 200, 150, 20, 20, "image"), "visible", true);
    SetProperty(writer.Add(layer, "CMenuBaloon", 3, 20, 20, 100, 40, "balloon"), "visible", true);
    PlaceSDK::CPlaceObject* text = writer.Add(layer, "CMenuStatic", 4, 30, 30, 80, 20);
    SetText(text, "HELLO");
    SetProperty(text, "visible", true);
    return writer.Write();
}

TEST_F(DashboardD3D8, BalloonLaidOutBesideItsAnchor)
{
    Start(TalkLayer());
    ASSERT_FALSE(HasFatalFailure());
    auto* dialog = Build<CMenuDialog>("Talk");
    ASSERT_NE(dialog, nullptr);
    auto* balloon = dialog->GetChildByIDAs<CMenuBaloon>(3);
    CBaseControl* text = dialog->GetChildByID(4);
    balloon->AddItem(text);
    balloon->linked = GetMixin(dialog->GetChildByID(2));
    balloon->linkOffsetX = 5.0f;
    balloon->linkOffsetY = 3.0f;
    balloon->marginLeft = 6;
    balloon->marginTop = 4;
    balloon->marginBottom = 4;
    balloon->marginRight = 6;
    ref_ptr<CHotelMenusManager> menus(new CHotelMenusManager(nullptr, nullptr));
    menus->LayoutDialog(balloon);
    // The anchor point of the picture is its centre (210, 160): the balloon's left 5 right of it,
    // its bottom 3 above it; "HELLO" 40 x 12 inside the margins.
    EXPECT_EQ(balloon->GetWindowRect(), (SControlRect{215, 137, 267, 157}));
    EXPECT_EQ(text->GetWindowRect(), (SControlRect{221, 141, 261, 153}));
    balloon->mirror = true;
    menus->LayoutDialog(balloon);
    EXPECT_EQ(balloon->GetWindowRect(), (SControlRect{163, 137, 215, 157}));
    EXPECT_EQ(text->GetWindowRect(), (SControlRect{169, 141, 209, 153}));
}

TEST_F(DashboardD3D8, PlacedAgainstTheScreenThePanelTakesItsAnchor)
{
    StartPanel();
    ASSERT_FALSE(HasFatalFailure());
    ref_ptr<CHotelMenusManager> menus(new CHotelMenusManager(nullptr, nullptr));
    const CHotelMenusManager::SPlaceRect placed = CHotelMenusManager::GetControlRect(*m_panel->GetPlaceObject());
    EXPECT_EQ(placed.x, 300);
    EXPECT_EQ(placed.y, 200);
    EXPECT_EQ(placed.width, 6);
    EXPECT_EQ(placed.height, 20);
    // The far corner of the sprite (306, 220) of the 1024 x 768 design on the 320 x 240 screen:
    // 320 x 306 / 1024 - 306 = -211, 240 x 220 / 768 - 220 = -152.
    menus->PlaceControlAligned(m_panel, 1, 1);
    EXPECT_EQ(m_panel->GetWindowRect(), (SControlRect{89, 48, 95, 68}));
    EXPECT_EQ(m_panel->anchorX, 303.0f - 211.0f) << "its sprite's position plus the offset";
    EXPECT_EQ(m_panel->anchorY, 210.0f - 152.0f);
    // Any other control only moves.
    menus->PlaceControlAligned(Button(101), 1, 1);
    EXPECT_EQ(Button(101)->GetWindowRect().left, 40 + 320 * 80 / 1024 - 80);
}

// The pinned group of the manager's drawing: the layer "Pinned" of four pictures; c1 (id 1)
// swings in with the fold u over c3 (id 3), c5 (id 5) fades out as c1 comes in; id 7 is an
// ordinary control, id 8 a check button.
std::vector<uint8_t> PinnedLayer()
{
    CUiPlaceWriter writer;
    PlaceSDK::CPlaceLayer* layer = writer.Layer("Pinned");
    SetProperty(writer.Add(layer, "CMenuDialog", 9, 0, 0, 320, 240), "visible", true);
    SetProperty(writer.Add(layer, "CMenuStatic", 1, 40, 40, 10, 10, "image"), "visible", true);
    SetProperty(writer.Add(layer, "CMenuStatic", 3, 40, 120, 16, 16, "check"), "visible", true);
    SetProperty(writer.Add(layer, "CMenuStatic", 5, 140, 40, 60, 10, "skip"), "visible", true);
    SetProperty(writer.Add(layer, "CMenuStatic", 7, 240, 40, 40, 20, "button"), "visible", true);
    SetProperty(writer.Add(layer, "CMenuCheckButton", 8, 240, 120, 16, 16, "check"), "visible", true);
    return writer.Write();
}

TEST_F(DashboardD3D8, PinnedGroupByItsFold)
{
    Start(PinnedLayer());
    ASSERT_FALSE(HasFatalFailure());
    CDialog* root = Build<CDialog>("Pinned");
    ASSERT_NE(root, nullptr);
    ref_ptr<CHotelMenusManager> menus(new CHotelMenusManager(nullptr, nullptr));
    CBaseControl* c1 = root->GetChildByID(1);
    CBaseControl* c3 = root->GetChildByID(3);
    CBaseControl* c5 = root->GetChildByID(5);
    struct SCase
    {
        float u;
        bool c1, c3, c5;
    };
    const SCase cases[] = {
        {1.0f, true, true, false},
        {0.0f, false, true, true},
        {-0.5f, false, false, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.u);
        TestSupport::BeginFrame2D(*m_driver, 320.0f, 240.0f, Engine::Graphics::SColor4{0.5f, 0.5f, 0.5f, 1.0f});
        menus->Render(root, c1, nullptr, c3, nullptr, c5, c.u, 0.0f, 0.0f);
        EXPECT_EQ(Near(BackBufferPixel(41, 41), Colors::kImage), c.c1);
        EXPECT_EQ(Near(BackBufferPixel(48, 48), Colors::kImage), c.c1) << "untransformed at u = 1";
        EXPECT_EQ(Near(BackBufferPixel(44, 124), Colors::kCheck[0]), c.c3);
        EXPECT_EQ(Near(BackBufferPixel(150, 44), Colors::kSkip[0]), c.c5);
        EXPECT_TRUE(Near(BackBufferPixel(250, 45), Colors::kButton[0])) << "the others are drawn whatever u";
        EndFrame();
    }
    // A game control at fade 0 is left out (a check button would draw in full whatever its fade).
    auto* box = root->GetChildByIDAs<CMenuCheckButton>(8);
    for (float fade : {1.0f, 0.0f}) {
        box->fade = fade;
        TestSupport::BeginFrame2D(*m_driver, 320.0f, 240.0f, Engine::Graphics::SColor4{0.5f, 0.5f, 0.5f, 1.0f});
        menus->Render(root, c1, nullptr, c3, nullptr, c5, 1.0f, 0.0f, 0.0f);
        EXPECT_EQ(Near(BackBufferPixel(248, 128), Colors::kCheck[0]), fade == 1.0f) << fade;
        EndFrame();
    }
    // Half folded: swung about c3's position (48, 128), which stays, and scaled by a half.
    const Engine::Geometry::CMatrix23 swing = CHotelMenusManager::PinnedSwing(0.5f, 48.0f, 128.0f);
    const Engine::Geometry::CVector2 pivot = swing.TransformPoint({48.0f, 128.0f});
    EXPECT_NEAR(pivot.x, 48.0f, 1e-3f);
    EXPECT_NEAR(pivot.y, 128.0f, 1e-3f);
    EXPECT_NEAR(swing.m[0][0], 0.5f * std::cos(0.05f), 1e-6f);
    EXPECT_NEAR(swing.m[1][1], 0.5f * std::sin(0.05f + 1.5707964f + 0.1f), 1e-6f);
}

} // namespace
} // namespace GameUiTest

// The behaviour of the game controls that needs no device: the mixin's colours, text flags,
// eased moves and anchor; the dialog's fades and pop; the buttons' glows, pulse, sounds and
// style words; the balloon's items and companion; the help dialog's pages and the options
// dialog's volumes and options. Controls run on a controls manager without a device, inside a
// game application object (for the locale and the configuration), with the game's host over
// named values read from a data folder.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/app/Timer.h"
#include "engine/controls/ControlMessage.h"
#include "engine/core/io/ConfigFile.h"
#include "engine/core/text/Utf8.h"
#include "engine/sound/SoundSystem.h"
#include "game/ui/HotelHelpDlg.h"
#include "game/ui/HotelOptionsDlg.h"
#include "game/ui/MenuBaloon.h"
#include "game/ui/MenuButton.h"
#include "game/ui/MenuDialog.h"
#include "game/ui/MenuStatic.h"
#include "game/ui/SimpleControls.h"
#include "platform/base/Time.h"
#include "tests/game/ui/GameUiTestSupport.h"
#include "tests/support/TempLogFile.h"

namespace GameUiTest {
namespace {

using Engine::CString;
using Engine::ref_ptr;
using Engine::Controls::CBaseControl;

// Default style of the controls made here. A test that needs a child hidden at first passes
// STYLE_CHILD alone, as the balloon copy test does.
constexpr uint32_t kShown = STYLE_VISIBLE | STYLE_CHILD;

// Runs controls on a manager that has no device, with time moved by hand through Step. The order
// of the members matters: they are destroyed in reverse, so the root dialog goes before the
// manager, the manager before the host, and the application object, which holds the locale, last.
class ControlsLogic : public ::testing::Test
{
protected:
    // The host must be loaded and installed before a control is made: a button reads its colours
    // from the named values while it is being made, and without a host it gets white and writes a
    // log line.
    void SetUp() override
    {
        TestSupport::RunStartupRegistrationOnce();
        m_data = std::make_unique<CUiDataFolder>();
        m_host.Load();
        HotelUi::SetControlsHost(&m_host);
        // The two null arguments leave the manager without a device, so these tests call Update
        // and the controls' handlers but draw nothing.
        ASSERT_TRUE(m_manager.Init(nullptr, nullptr));
        m_root = ref_ptr<CMenuDialog>(new CMenuDialog);
        m_root->Create(&m_manager, m_manager.GetDesktopPtr(), 0, 0, 400, 300, CString(), kShown, 1);
    }
    // The root is destroyed while the manager and the host still exist. The installed host is a
    // plain pointer to a member of this fixture, so it has to be taken out before the fixture
    // goes, or the next test would start with a dangling one.
    void TearDown() override
    {
        m_root->Destroy();
        HotelUi::SetControlsHost(nullptr);
        m_application.m_localeManager->Clear();
    }

    // A control of the class made in code as a child of the root.
    template <class T>
    ref_ptr<T> Make(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t style = kShown,
                    CBaseControl* parent = nullptr)
    {
        // The new control is held by a counted pointer before Create hands it to the manager and
        // the parent. A null parent means the root dialog, so controls made without one are
        // siblings, even when a test later adds one to another as an item.
        ref_ptr<T> control(new T);
        control->Create(&m_manager, parent ? parent : m_root.Get(), x, y, w, h, CString(), style, id);
        return control;
    }
    // Moves the clock first and then updates, so the absolute time and the step length agree.
    // Moves take their start from float(m_time), so a move begun between two steps has run for
    // exactly dt after the next one. Step(0.5, 3) is three updates of half a second, not one of
    // 1.5, which matters where a fade needs an extra step to end.
    void Step(double dt, int steps = 1)
    {
        for (int i = 0; i < steps; ++i) {
            m_time += dt;
            m_manager.Update(m_time, dt);
        }
    }
    // Adds the strings as the locale "EN" and makes it the active one; it must be added before it
    // can be chosen by name. Call this before building a dialog that reads its strings at
    // creation: the help dialog counts its pages then.
    void UseLocale(const std::vector<std::pair<const char*, const char*>>& strings)
    {
        auto locale = std::make_unique<Engine::CLocaleManager::CLocale>(CString("EN"));
        for (const auto& [key, text] : strings)
            locale->AddString(CString(key), CString(text));
        m_application.m_localeManager->AddLocale(std::move(locale));
        m_application.m_localeManager->SetActiveLocale("EN");
    }

    CControlsApplication m_application;
    std::unique_ptr<CUiDataFolder> m_data;
    CTestHost m_host;
    CControlsManager m_manager;
    ref_ptr<CMenuDialog> m_root;
    double m_time = 10.0;
};

// ---- Mixin ---------------------------------------------------------------------------------------

TEST(HotelBaseControl, MultiplyAlphaTruncatesTheScaledAlphaByte)
{
    struct Case
    {
        uint32_t color;
        float alpha;
        uint32_t expected;
    };
    // The low 24 bits must come through untouched in each case. A factor of 2 gives 255 x 2 = 510,
    // which would spill out of the byte if it were not held. Converting a NaN to an integer is
    // undefined in C++, so it has to be caught before the conversion; the result is alpha 0.
    const Case cases[] = {
        {0xFFFFFFFFu, 0.5f, 0x7FFFFFFFu}, // 127.5 truncated
        {0xFF123456u, 1.0f, 0xFF123456u},
        {0xFF123456u, 0.0f, 0x00123456u},
        {0x00123456u, 1.0f, 0x00123456u},
        {0xFF123456u, 2.0f, 0xFF123456u}, // held at 255
        {0xFF123456u, std::numeric_limits<float>::quiet_NaN(), 0x00123456u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CHotelBaseControl::MultiplyAlpha(c.color, c.alpha), c.expected) << std::hex << c.color << " " << c.alpha;
}

// The vertical and horizontal bits are read apart from each other. With neither top nor bottom the
// text is centred vertically, and with both it falls back to the top, which has no flag. With no
// horizontal bit it is centred, right counts only without left, and left has no flag, so 0x0C
// gives the same word as 0x04. Word wrap is added without disturbing either choice.
TEST(HotelBaseControl, StyleWordsGiveTheTextToolFlags)
{
    using namespace Engine::Graphics;
    struct Case
    {
        uint32_t style;
        uint32_t flags;
    };
    // top 1, bottom 2, left 4, right 8, wordwrap 16, middle 32.
    const Case cases[] = {
        {0x00, TEXT_VCENTER | TEXT_CENTER}, {0x02, TEXT_BOTTOM | TEXT_CENTER}, {0x01, TEXT_CENTER},
        {0x03, TEXT_CENTER},                {0x10, TEXT_VCENTER | TEXT_WORD_WRAP | TEXT_CENTER},
        {0x08, TEXT_VCENTER | TEXT_RIGHT},  {0x20, TEXT_VCENTER | TEXT_JUSTIFY},
        {0x04, TEXT_VCENTER},               {0x0C, TEXT_VCENTER}, // any mixture: left
    };
    for (const Case& c : cases)
        EXPECT_EQ(CHotelBaseControl::GetTextLayout(nullptr, nullptr, 0, CString(), false, nullptr, c.style), c.flags)
            << c.style;
    // Measuring drops the two centring bits; without a live font the size is (0, 0).
    SControlSize size{5, 5};
    // Style 0x10 gives vertical centring, word wrap and centring when drawing; here just the wrap
    // is left. The size starts at (5, 5) to show that it is overwritten even when there is no font
    // to measure with.
    EXPECT_EQ(CHotelBaseControl::GetTextLayout(nullptr, nullptr, 0, CString("AB"), true, &size, 0x10),
              uint32_t(TEXT_WORD_WRAP));
    EXPECT_EQ(size, (SControlSize{0, 0}));
}

TEST_F(ControlsLogic, EasedMoveEndsAtTheStartPlusTheDeltaAndAReplacementStartsWhereItIs)
{
    ref_ptr<CMenuStatic> label = Make<CMenuStatic>(7, 10, 20, 50, 30);
    // From (10, 20) by (100, -10) in one second. The half-way check asks only for a place strictly
    // between 10 and 110, so the shape of the easing curve can change without breaking the test.
    label->AnimateMoveBy(100, -10, float(m_time), 1.0f);
    Step(0.5);
    const SControlRect half = label->GetWindowRect();
    EXPECT_GT(half.left, 10);
    EXPECT_LT(half.left, 110);
    EXPECT_EQ(half.Width(), 50) << "the size stays";
    // The clock is now 1.1 s into a move of 1 s. The overrun must not carry the label past its
    // end, and the result must be exact, since a rounding loss of one pixel would add up over
    // repeated moves.
    Step(0.6);
    EXPECT_EQ(label->GetWindowRect(), (SControlRect{110, 10, 160, 40})) << "exactly at start + delta";
    EXPECT_FALSE(label->moveCurve) << "the curve is dropped once over";
    Step(1.0);
    EXPECT_EQ(label->GetWindowRect(), (SControlRect{110, 10, 160, 40})) << "no move runs: the rectangle stays";

    // The second move runs from 110 towards 10 and is replaced half way. The new move has no
    // horizontal part, so the left edge must stay where it was at that moment, neither returning
    // to 110 nor jumping to 10. Vertically it goes from 10 to 10 + 50 = 60, and the height of 30
    // gives the bottom 90.
    label->AnimateMoveBy(-100, 0, float(m_time), 1.0f);
    Step(0.5);
    label->AnimateMoveBy(0, 50, float(m_time), 0.5f);
    const int32_t left = label->GetWindowRect().left;
    Step(0.6);
    EXPECT_EQ(label->GetWindowRect(), (SControlRect{left, 60, left + 50, 90})) << "from where the first move was";

    // The printing effect runs with the update while printing is set.
    label->printing = true;
    // A negative time acts as a wait before the first letter: -0.25 + 0.5 = 0.25. These values are
    // exact in binary, so the comparison can be strict. Clearing the flag freezes the time instead
    // of resetting it.
    label->printingEffect.time = -0.25;
    Step(0.5);
    EXPECT_DOUBLE_EQ(label->printingEffect.time, 0.25);
    label->printing = false;
    Step(0.5);
    EXPECT_DOUBLE_EQ(label->printingEffect.time, 0.25);
}

TEST_F(ControlsLogic, PreferredSizeDefaultsAndPivotOfThePlaceObject)
{
    // The margins are set and asked for, yet the size stays (0, 0): the mixin's default does not
    // add them. A class that wants its margins counted, such as the button, does so in its own
    // GetPreferredSize.
    CHotelBaseControl plain(false);
    plain.marginLeft = plain.marginRight = plain.marginTop = plain.marginBottom = 5;
    EXPECT_EQ(plain.GetPreferredSize(true), (SControlSize{0, 0}));
    EXPECT_EQ(plain.GetControl(), nullptr) << "a mixin on its own has no control";

    // An edit keeps the mixin's defaults.
    ref_ptr<CMenuEdit> edit = Make<CMenuEdit>(3, 0, 0, 80, 20);
    EXPECT_EQ(edit->GetPreferredSize(true), (SControlSize{0, 0}));
    EXPECT_EQ(edit->GetAlpha(), 1.0f);

    // A place object 40 x 20 at (100, 60) with its pivot at (0.25, 0.75); one without a size.
    Tools::CPlaceDocument document;
    PlaceSDK::CPlaceLayer* layer = document.File().AddLayer(CString("L"));
    PlaceSDK::CPlaceObject* object = document.File().AddObject(layer, PlaceSDK::kPlacePoint, CString("o"));
    // The position says where the pivot lies, not the left top corner. With a pivot of 0.25 on a
    // width of 40 the rectangle begins 10 pixels left of x = 100, and the anchor point must lead
    // back to (100, 60).
    object->Transform().position = {100.0f, 60.0f, 0.0f};
    object->Transform().size = {40.0f, 20.0f, 0.0f};
    object->Transform().pivot = {0.25f, 0.75f, 0.0f};
    PlaceSDK::CPlaceObject* empty = document.File().AddObject(layer, PlaceSDK::kPlacePoint, CString("e"));
    empty->Transform().position = {5.0f, 5.0f, 0.0f};
    ref_ptr<CMenuStatic> placed(new CMenuStatic);
    placed->CreateFromPlaceObject(&m_manager, m_root.Get(), object, nullptr, CString(), kShown, 4);
    float px = 0.0f, py = 0.0f;
    placed->GetPivot(px, py);
    EXPECT_FLOAT_EQ(px, 0.25f);
    EXPECT_FLOAT_EQ(py, 0.75f);
    placed->GetAnchorPoint(px, py);
    EXPECT_FLOAT_EQ(px, 100.0f) << "the origin of the object within the control's rectangle";
    EXPECT_FLOAT_EQ(py, 60.0f);
    // The pivot is a share of the control's size, which has no meaning for a size of 0. It must
    // come out as 0, because a NaN here would spread into every position computed from it.
    ref_ptr<CMenuStatic> sizeless(new CMenuStatic);
    sizeless->CreateFromPlaceObject(&m_manager, m_root.Get(), empty, nullptr, CString(), kShown, 5);
    sizeless->GetPivot(px, py);
    EXPECT_EQ(px, 0.0f) << "no division by a width of 0";
    EXPECT_EQ(py, 0.0f);
}

TEST_F(ControlsLogic, BringControlToTopDrawsTheChildLast)
{
    ref_ptr<CMenuStatic> a = Make<CMenuStatic>(1, 0, 0, 10, 10);
    ref_ptr<CMenuStatic> b = Make<CMenuStatic>(2, 0, 0, 10, 10);
    ref_ptr<CMenuStatic> c = Make<CMenuStatic>(3, 0, 0, 10, 10);
    // Children are drawn in the order of the list, so the top one is the last. The order a, b, c
    // becomes b, c, a: the others close up and keep their order among themselves.
    BringControlToTop(m_root.Get(), a);
    ASSERT_EQ(m_root->GetChildCount(), 3u);
    EXPECT_EQ(m_root->GetChild(0).Get(), b.Get());
    EXPECT_EQ(m_root->GetChild(2).Get(), a.Get());
    ref_ptr<CMenuStatic> elsewhere = Make<CMenuStatic>(4, 0, 0, 10, 10, kShown, a.Get());
    BringControlToTop(m_root.Get(), elsewhere);
    BringControlToTop(m_root.Get(), nullptr);
    EXPECT_EQ(m_root->GetChild(2).Get(), a.Get()) << "a child of another parent and null change nothing";
}

// ---- Dialog ------------------------------------------------------------------------------------

TEST_F(ControlsLogic, FadeFactorsOfBothPopVariants)
{
    CMenuDialog& d = *m_root;
    // The argument picks one of two curves over the same fade. With false it is the pop's scale,
    // from 0.7 to 1 with an overshoot on the way; with true it runs from 0 to 1 and is ahead of a
    // straight line, 0.75 at half way. At fade 1 the scale must be exactly 1, or a dialog at rest
    // would be drawn slightly scaled.
    d.fade = 0.0f;
    EXPECT_FLOAT_EQ(d.GetFadeFactor(false), 0.7f);
    EXPECT_FLOAT_EQ(d.GetFadeFactor(true), 0.0f);
    d.fade = 1.0f;
    EXPECT_EQ(d.GetFadeFactor(false), 1.0f) << "exactly";
    EXPECT_FLOAT_EQ(d.GetFadeFactor(true), 1.0f);
    d.fade = 0.5f;
    EXPECT_FLOAT_EQ(d.GetFadeFactor(true), 0.75f);
    float highest = 0.0f;
    // The peak lies somewhere inside the range, so it is searched for in steps of 0.01. The
    // tolerance below allows for the peak falling between two samples.
    for (int i = 0; i <= 100; ++i) {
        d.fade = float(i) / 100.0f;
        highest = std::max(highest, d.GetFadeFactor(false));
    }
    EXPECT_NEAR(highest, 1.063f, 0.002f) << "the overshoot";
    // The other pop variant starts too large, at 1.3, and settles to 1. It is switched off again
    // afterwards because the matrix check that follows expects the start at 0.7.
    d.shrinkPop = 1;
    d.fade = 0.0f;
    EXPECT_FLOAT_EQ(d.GetFadeFactor(false), 1.3f);
    d.fade = 1.0f;
    EXPECT_FLOAT_EQ(d.GetFadeFactor(false), 1.0f);
    d.shrinkPop = 0;

    // The pop scales the drawing about the dialog's screen centre (200, 150).
    d.fade = 0.0f;
    Engine::Geometry::CMatrix23 matrix;
    // Scaling by s about a centre c is x' = s * x + c * (1 - s). With s = 0.7 the shifts are 200 x
    // 0.3 = 60 and 150 x 0.3 = 45, so the centre stays put: 0.7 x 200 + 60 = 200. The shift sits
    // in the third column.
    d.ApplyTransform(matrix);
    EXPECT_FLOAT_EQ(matrix.m[0][0], 0.7f);
    EXPECT_FLOAT_EQ(matrix.m[1][1], 0.7f);
    EXPECT_FLOAT_EQ(matrix.m[0][2], 200.0f * 0.3f);
    EXPECT_FLOAT_EQ(matrix.m[1][2], 150.0f * 0.3f);
    d.fade = 1.0f;
}

TEST_F(ControlsLogic, FadeInWaitsForItsDelayAndEndsTheStepAfterReachingOne)
{
    CMenuDialog& d = *m_root;
    bool managerFading = false;
    ref_ptr<Engine::CReferenced> manager(new CControlTimer(&m_manager, nullptr, 1.0)); // any counted object
    // The dialog keeps the address of the flag and sets it while a fade runs. The flag is a local
    // of this test, so it must be detached before the test returns.
    d.SetManager(manager.Get(), &managerFading);
    d.fadeSpeed = 1.0f;
    d.alphaFollowsFade = true;
    d.SetVisible(false);
    // The dialog becomes visible at once, while the delay still runs and the fade is 0. The steps
    // of 0.125 and 0.5 are exact in binary, so the delay reaches exactly 0 and the fade exactly 1,
    // the two boundary cases checked below.
    d.FadeIn(0.25);
    EXPECT_TRUE(d.HasStyle(STYLE_VISIBLE | STYLE_FADING));
    Step(0.125);
    EXPECT_EQ(d.fade, 0.0f);
    EXPECT_TRUE(managerFading) << "a running fade tells the manager every step";
    Step(0.125);
    EXPECT_EQ(d.fade, 0.0f) << "the step in which the delay reaches 0 does not move";
    Step(0.5);
    EXPECT_FLOAT_EQ(d.fade, 0.5f);
    EXPECT_FLOAT_EQ(d.alpha, 0.5f);
    Step(0.5);
    EXPECT_EQ(d.fade, 1.0f);
    EXPECT_TRUE(d.fading) << "reaching exactly 1 does not end the fade";
    // The flag is cleared by hand so that the next check proves this step set it again. The fade
    // ends only in the step that would go beyond 1, so the ending step still reports to the
    // manager.
    managerFading = false;
    Step(0.5);
    EXPECT_FALSE(d.fading);
    EXPECT_TRUE(managerFading);
    EXPECT_EQ(d.fade, 1.0f);
    EXPECT_FALSE(d.HasStyle(STYLE_FADING));
    managerFading = false;
    Step(0.5);
    EXPECT_FALSE(managerFading) << "nothing to tell once the fade is over";
    EXPECT_EQ(d.alpha, 1.0f);

    // Out without hiding: visible at 0, alpha 0.
    d.FadeOut(false);
    // At one unit per second two steps bring the fade from 1 to 0, and the third ends it. The same
    // holds for the hiding variant below, where the dialog loses its visible bit only once the
    // fade has ended.
    Step(0.5, 3);
    EXPECT_EQ(d.fade, 0.0f);
    EXPECT_TRUE(d.HasStyle(STYLE_VISIBLE));
    EXPECT_EQ(d.alpha, 0.0f);
    // Out with hiding.
    d.FadeOut(true);
    Step(0.5, 3);
    EXPECT_FALSE(d.HasStyle(STYLE_VISIBLE));
    // A wrong alpha is planted to show that a hidden dialog is still updated and puts its alpha
    // back to 0, so it does not flash at an old alpha when shown again.
    d.alpha = 0.5f;
    Step(0.1);
    EXPECT_EQ(d.alpha, 0.0f) << "a hidden dialog that follows its fade has alpha 0";
    // The dialog is the fixture's root and outlives this test's locals. Without this it would go
    // on holding the address of managerFading after that variable is gone.
    d.SetManager(nullptr, nullptr);
    d.SetVisible(true);
}

// The mend: a fade time of 0 (or not a number) in the data completes the fade in its step;
// the fade never becomes NaN, not even in a step of 0 seconds.
TEST_F(ControlsLogic, AFadeTimeOfZeroCompletesTheFadeWithoutANaN)
{
    CMenuDialog& d = *m_root;
    // A speed of 1 / seconds would be infinite for 0, negative for -1, NaN for NaN and 0 for
    // infinity, which would never finish. All four count as an immediate fade.
    for (float seconds : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        SCOPED_TRACE(seconds);
        d.SetFadeTime(seconds);
        d.FadeIn(0.0);
        // The update is called directly with a step of 0 and an unmoved clock. An infinite speed
        // times 0 seconds is a NaN, so this is the step that a plain multiplication would get
        // wrong. Unlike a timed fade, this one both arrives and ends in a single step.
        m_manager.Update(m_time, 0.0);
        EXPECT_EQ(d.fade, 1.0f);
        EXPECT_FALSE(d.fading);
        d.FadeOut(false);
        m_manager.Update(m_time, 0.0);
        EXPECT_EQ(d.fade, 0.0f);
    }
    // A NaN compares false with everything, so a delay holding one could neither be counted down
    // nor be seen to have run out. The speed is 1 / 0.5 = 2 per second, and 0.25 s gives a fade of
    // 0.5, which shows that no time was lost to waiting.
    d.fadeDelay = std::numeric_limits<double>::quiet_NaN();
    d.SetFadeTime(0.5f);
    EXPECT_FLOAT_EQ(d.fadeSpeed, 2.0f);
    d.FadeIn(std::numeric_limits<double>::quiet_NaN());
    Step(0.25);
    EXPECT_FLOAT_EQ(d.fade, 0.5f) << "a delay that is no number counts as none";
    d.fade = 1.0f;
    d.fading = false;
}

TEST_F(ControlsLogic, ResultAndTheIntroDialogsCentre)
{
    EXPECT_TRUE(m_root->SetResult(1500));
    EXPECT_EQ(m_root->result, 1500);
    ref_ptr<CMenuIntroDialog> intro = Make<CMenuIntroDialog>(14001, 10, 10, 100, 50);
    // The intro dialog's centre is the set point plus its offset, 300 - 5 = 295 and 200 + 7 = 207.
    // Its rectangle, whose own middle is (60, 35), plays no part, whereas the root uses the middle
    // of its 400 x 300.
    intro->centerX = 300;
    intro->centerY = 200;
    intro->offsetX = -5;
    intro->offsetY = 7;
    int32_t x = 0, y = 0;
    intro->GetScreenCenter(x, y);
    EXPECT_EQ(x, 295);
    EXPECT_EQ(y, 207);
    m_root->GetScreenCenter(x, y);
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 150);
    EXPECT_EQ(m_root->GetItemCount(), 1);
    EXPECT_EQ(m_root->GetItemControl(0), intro.Get());
    // The dialog's class has the control and the mixin as separate bases, so the same object may
    // have a different address through each. The cast turns the pointer into the mixin's before
    // the comparison. An index past the last item gives null.
    EXPECT_EQ(m_root->GetItemMixin(0), static_cast<CHotelBaseControl*>(intro.Get()));
    EXPECT_EQ(m_root->GetItemControl(1), nullptr);
}

// ---- Buttons -------------------------------------------------------------------------------------

TEST_F(ControlsLogic, ButtonColoursComeFromTheNamedValues)
{
    ref_ptr<CMenuButton> button = Make<CMenuButton>(2, 0, 0, 40, 20);
    EXPECT_EQ(button->textColor, 0xFFFFFFFFu);
    EXPECT_EQ(button->textColorHovered, 0xFF00FF00u);
    EXPECT_EQ(button->textColorPushed, 0xFFFF0000u);
    ref_ptr<CMenuStatic> label = Make<CMenuStatic>(3, 0, 0, 40, 20);
    EXPECT_EQ(label->textColor, 0xFF000000u);
    // Without the game around: white and a log line, no failure.
    HotelUi::SetControlsHost(nullptr);
    TestSupport::CTempLogFile log;
    ASSERT_TRUE(log.Start("/tmp/orvanta_ui_log_XXXXXX"));
    ref_ptr<CMenuButton> alone = Make<CMenuButton>(4, 0, 0, 40, 20);
    EXPECT_EQ(alone->textColorPushed, 0xFFFFFFFFu);
    EXPECT_NE(log.Text().find("no game to read the named value 'BUTTON_TEXT_COLOR_PUSHED'"), std::string::npos);
    HotelUi::SetControlsHost(&m_host);
}

TEST_F(ControlsLogic, HoverAndPressGlowsAndTheTextPulse)
{
    ref_ptr<CMenuButton> button = Make<CMenuButton>(2, 10, 10, 40, 20);
    // The sound comes with the change of hover itself, before any update has run; the glow needs
    // the updates that follow.
    m_manager.SetHoverControl(button.Get());
    EXPECT_EQ(m_host.sounds, (std::vector<std::string>{"focus"}));
    Step(0.1, 4);
    EXPECT_FLOAT_EQ(button->hoverGlow, 1.0f) << "the hover layer in 0.4 s";
    float low = 1.0f, high = -1.0f;
    // One second in steps of 0.05 is watched for the lowest and highest value instead of checking
    // the pulse at given times, so the phase at which it starts does not matter.
    for (int i = 0; i < 20; ++i) {
        Step(0.05);
        low = std::min(low, button->textPulse);
        high = std::max(high, button->textPulse);
    }
    EXPECT_NEAR(low, -0.05f, 0.002f);
    EXPECT_NEAR(high, 0.05f, 0.002f);

    // Pressed and held: the pressed layer in 0.25 s, the text at 95 %.
    EXPECT_TRUE(button->OnMouseDown(5, 5, 0, 1));
    EXPECT_EQ(m_host.sounds.back(), "click");
    // Two steps of 0.125 s fill the layer, which is four units per second against 2.5 for the
    // hover layer. While the button is held the text pulse rests at its low end, -0.05, which is
    // the 95 %.
    Step(0.125, 2);
    EXPECT_FLOAT_EQ(button->pressGlow, 1.0f);
    Step(0.1);
    EXPECT_NEAR(button->textPulse, -0.05f, 1e-6f);
    button->OnMouseUp(5, 5, 0, 1);

    // The pointer leaves: the hover layer goes in 0.4 s and the pulse ends at a rest point.
    m_manager.SetHoverControl(nullptr);
    Step(0.1, 4);
    EXPECT_EQ(button->hoverGlow, 0.0f);
    Step(0.1, 10);
    // After the pointer leaves, the pulse runs on to the next half or whole cycle instead of
    // stopping short, so the text does not jump. Which of the two it reaches depends on where it
    // was, so both are accepted. The values are compared exactly because the phase is set to the
    // rest point.
    EXPECT_TRUE(button->pulsePhase == 1.0f || button->pulsePhase == 0.5f) << button->pulsePhase;

    // Highlighted by a hint: the hover layer blinks and the pulse stops; a press clears it.
    button->highlighted = true;
    // The blink is a sine of time times this speed: pi x 0.5 s = pi / 2, whose sine is 1. The
    // button is not hovered here, so the glow can come only from the highlight.
    button->blinkSpeed = 3.14159265f;
    Step(0.5);
    EXPECT_NEAR(button->hoverGlow, 1.0f, 1e-4f) << "sin(pi / 2) at half a second";
    EXPECT_EQ(button->textPulse, 0.0f);
    button->OnMouseDown(5, 5, 0, 1);
    EXPECT_FALSE(button->highlighted);
    button->OnMouseUp(5, 5, 0, 1);

    // Disabled: no glow, no sound, no press.
    m_host.sounds.clear();
    // No update has run since the blink left the hover glow near 1. One step of 0.1 s must bring
    // it to 0, which shows that disabling drops the glow at once; at the normal rate it would
    // still be near 0.75.
    button->SetStyle(button->GetStyle() | STYLE_DISABLED);
    m_manager.SetHoverControl(button.Get());
    Step(0.1);
    EXPECT_EQ(button->hoverGlow, 0.0f);
    EXPECT_EQ(button->pressGlow, 0.0f);
    EXPECT_FALSE(button->OnMouseDown(5, 5, 0, 1));
    EXPECT_TRUE(m_host.sounds.empty());
    EXPECT_TRUE(button->OnSetCursor());
    EXPECT_EQ(m_manager.GetCursor(), CControlsManager::CURSOR_ARROW);
}

TEST_F(ControlsLogic, AFadedOutButtonTakesNoHoverAndSetsNoCursor)
{
    ref_ptr<CMenuButton> button = Make<CMenuButton>(2, 10, 10, 40, 20);
    button->fade = 0.0005f;
    // The cursor starts as the arrow, so the hand found at the end can only have been set by the
    // button once its fade is back at 1. The empty sound list is the evidence that the hover was
    // refused.
    m_manager.SetCursor(CControlsManager::CURSOR_ARROW);
    m_manager.SetHoverControl(button.Get());
    EXPECT_TRUE(m_host.sounds.empty());
    EXPECT_FALSE(button->OnSetCursor());
    button->fade = 1.0f;
    EXPECT_TRUE(button->OnSetCursor());
    EXPECT_EQ(m_manager.GetCursor(), CControlsManager::CURSOR_HAND);
    // A button whose parent is hidden takes no hover either.
    m_manager.SetHoverControl(nullptr);
    m_root->SetVisible(false);
    m_manager.SetHoverControl(button.Get());
    EXPECT_TRUE(m_host.sounds.empty());
    m_root->SetVisible(true);
}

TEST_F(ControlsLogic, SkipButtonSwallowsClicksUntilFull)
{
    ref_ptr<CMenuMiniGameSkipButton> skip = Make<CMenuMiniGameSkipButton>(5005, 10, 10, 60, 10);
    skip->fill = 0.5f;
    m_manager.SetHoverControl(skip.Get());
    // True means the press was handled, so it goes no further, but the button does not enter the
    // pressed state. A caller cannot tell from the result whether the button worked; IsPressed
    // tells.
    EXPECT_TRUE(skip->OnMouseDown(1, 1, 0, 1)) << "swallowed";
    EXPECT_FALSE(skip->IsPressed());
    EXPECT_FALSE(skip->OnSetCursor());
    Step(0.1);
    EXPECT_EQ(skip->hoverGlow, 0.0f);
    EXPECT_TRUE(m_host.sounds.empty());
    skip->fill = 1.0f;
    EXPECT_TRUE(skip->OnMouseDown(1, 1, 0, 1));
    EXPECT_TRUE(skip->IsPressed());
    // The list holds the click alone: the hover that began while the bar was half full made no
    // sound, and filling the bar under the pointer does not make up for it.
    EXPECT_EQ(m_host.sounds, (std::vector<std::string>{"click"}));
    skip->OnMouseUp(1, 1, 0, 1);
    // One step of 0.1 s would take 0.05 down to -0.05; the time has to stop at 0.
    skip->pulseTime = 0.05f;
    Step(0.1);
    EXPECT_EQ(skip->pulseTime, 0.0f) << "not below 0";
}

TEST_F(ControlsLogic, CheckButtonsAreCheckBoxes)
{
    ref_ptr<CMenuCheckButton> check = Make<CMenuCheckButton>(1502, 10, 10, 16, 16);
    EXPECT_TRUE(check->HasStyle(Engine::Controls::BUTTON_CHECK)) << "made without the word, a check box all the same";
    // A click flips the checked bit, so a second one brings the button back to where it began.
    check->Click();
    EXPECT_TRUE(check->HasStyle(STYLE_CHECKED));
    check->Click();
    EXPECT_FALSE(check->HasStyle(STYLE_CHECKED));
}

// ---- Balloon -------------------------------------------------------------------------------------

TEST_F(ControlsLogic, BalloonFadesAndColoursItsItems)
{
    ref_ptr<CMenuBaloon> balloon = Make<CMenuBaloon>(7100, 10, 10, 100, 40);
    std::vector<ref_ptr<CMenuButton>> answers;
    // The items are children of the root like the balloon, not of the balloon. It reaches them
    // only through AddItem, so alpha, colours and moves must be passed on to them by the balloon
    // itself.
    for (int32_t i = 0; i < 6; ++i) {
        answers.push_back(Make<CMenuButton>(7101 + i, 12, 12 + 5 * i, 90, 5));
        balloon->AddItem(answers.back().Get());
    }
    EXPECT_EQ(balloon->SetAlpha(0.25f), nullptr) << "no companion";
    for (const ref_ptr<CMenuButton>& answer : answers)
        EXPECT_EQ(answer->fade, 0.25f);

    // An answer takes two items, and answer n is item 2 x n. Answer 1 is therefore item 2 and gets
    // the first colour, while items 0 and 4 get the second. Passing an item index where an answer
    // number is expected would colour the wrong line.
    balloon->SetItemStates(1, 0xFF0000FFu, 0xFF00FF00u, nullptr);
    EXPECT_EQ(answers[0]->textColor, 0xFF00FF00u);
    EXPECT_EQ(answers[2]->textColor, 0xFF0000FFu) << "item 2 is answer 1";
    EXPECT_EQ(answers[4]->textColor, 0xFF00FF00u);
    EXPECT_EQ(answers[1]->textColor, 0xFFFFFFFFu) << "odd items keep their colour";

    // A companion fades with the balloon unless told not to, and moves with it.
    ref_ptr<CMenuStatic> portrait = Make<CMenuStatic>(7001, 120, 10, 30, 30);
    // The companion is linked by a plain pointer, so the test's counted pointer keeps it alive.
    // SetAlpha returns the companion's mixin, or null when there is none, even though it has
    // already passed the alpha on.
    balloon->linked = portrait.Get();
    EXPECT_EQ(balloon->SetAlpha(0.5f), static_cast<CHotelBaseControl*>(portrait.Get()));
    EXPECT_EQ(portrait->fade, 0.5f);
    balloon->keepLinkedAlpha = true;
    balloon->SetAlpha(0.75f);
    EXPECT_EQ(portrait->fade, 0.5f);
    // The one call moves all three by (10, 20): the balloon's left from 10 to 20, the last
    // answer's top from 12 + 5 x 5 = 37 to 57, and the portrait's left from 120 to 130. Keeping
    // the companion's alpha apart does not keep it from moving.
    balloon->AnimateMoveBy(10, 20, float(m_time), 0.5f);
    Step(0.6);
    EXPECT_EQ(balloon->GetWindowRect().left, 20);
    EXPECT_EQ(answers[5]->GetWindowRect().top, 12 + 25 + 20);
    EXPECT_EQ(portrait->GetWindowRect().left, 130);

    // Its cursor: only answered when the engine's query is, while shown.
    m_manager.SetCursor(CControlsManager::CURSOR_HAND);
    EXPECT_FALSE(balloon->OnSetCursor()) << "no cursor handler: not answered";
    // A handler that answers yes makes the engine's own cursor query succeed. The balloon sets its
    // arrow only after that, and not at all when its fade is close to 0.
    struct CAnswers : CBaseControl::CSimpleEvent::IControlEventHandler
    {
        bool Invoke(const ref_ptr<CBaseControl>&, const Engine::Controls::CEventControlParams&) override { return true; }
    };
    balloon->GetSetCursorEvent().AddHandler(std::make_unique<CAnswers>());
    EXPECT_TRUE(balloon->OnSetCursor());
    EXPECT_EQ(m_manager.GetCursor(), CControlsManager::CURSOR_ARROW);
    balloon->fade = 0.0005f;
    m_manager.SetCursor(CControlsManager::CURSOR_HAND);
    EXPECT_FALSE(balloon->OnSetCursor()) << "all but invisible";
    EXPECT_EQ(m_manager.GetCursor(), CControlsManager::CURSOR_HAND);
}

TEST_F(ControlsLogic, BalloonCopiesAnotherBalloon)
{
    ref_ptr<CMenuBaloon> source = Make<CMenuBaloon>(1, 10, 10, 100, 40);
    ref_ptr<CMenuBaloon> target = Make<CMenuBaloon>(2, 200, 10, 50, 20);
    ref_ptr<CMenuStatic> a = Make<CMenuStatic>(3, 10, 60, 40, 10);
    // This item starts hidden and printing, the opposite of the one it will be copied from, so the
    // checks below show that both states are really taken over.
    ref_ptr<CMenuStatic> b = Make<CMenuStatic>(4, 200, 60, 40, 10, STYLE_CHILD);
    a->SetText(CString("YES"));
    a->textColor = 0xFF123456u;
    a->fade = 0.3f;
    b->printing = true;
    source->AddItem(a.Get());
    target->AddItem(b.Get());
    source->fade = 0.6f;
    // Setting the balloon's alpha spreads 0.6 to its items, so the item's own 0.3 has to be copied
    // after it. In the other order the item would end at 0.6.
    CMenuBaloon::CopyFrom(*source, *target, true);
    EXPECT_EQ(target->fade, 0.6f);
    EXPECT_EQ(target->GetWindowRect(), source->GetWindowRect());
    EXPECT_STREQ(b->GetText().c_str(), "YES");
    EXPECT_TRUE(b->HasStyle(STYLE_VISIBLE));
    EXPECT_EQ(b->textColor, 0xFF123456u);
    EXPECT_EQ(b->fade, 0.3f) << "the item's own alpha, after the balloon's";
    EXPECT_FALSE(b->printing);
    EXPECT_EQ(b->GetWindowRect(), a->GetWindowRect());
    // What only one of the two has is skipped: the source's companion when the target has
    // none, the target's items past the source's last.
    ref_ptr<CMenuStatic> portrait = Make<CMenuStatic>(5, 0, 0, 10, 10);
    portrait->fade = 0.9f;
    // From here the two differ: the source has a companion and one item, the target no companion
    // and, shortly, two items. The copy has to check both sides before it touches a pair.
    source->linked = portrait.Get();
    ref_ptr<CMenuStatic> extra = Make<CMenuStatic>(6, 200, 80, 40, 10, STYLE_CHILD);
    extra->SetText(CString("KEPT"));
    target->AddItem(extra.Get());
    source->fade = 0.4f;
    a->SetText(CString("NO"));
    CMenuBaloon::CopyFrom(*source, *target, false);
    EXPECT_EQ(target->fade, 0.4f);
    EXPECT_STREQ(b->GetText().c_str(), "NO");
    EXPECT_STREQ(extra->GetText().c_str(), "KEPT");
    // The other way round: the target's companion has nothing to copy and only follows the
    // balloon's alpha.
    ref_ptr<CMenuStatic> own = Make<CMenuStatic>(7, 0, 0, 10, 10);
    own->fade = 0.2f;
    own->frame = 3;
    // With no source companion there is nothing to copy the frame from, so it stays 3. The alpha
    // changes from 0.2 to 0.4 only because setting the target balloon's alpha reaches its
    // companion.
    target->linked = own.Get();
    source->linked = nullptr;
    CMenuBaloon::CopyFrom(*source, *target, false);
    EXPECT_EQ(own->fade, 0.4f);
    EXPECT_EQ(own->frame, 3);
}

// ---- Help dialog -------------------------------------------------------------------------------

// The help dialog of a layer written by the place writer, made by the builder (no sprites: the
// picture's sprite is that of a loaded file's object).
class HelpLogic : public ControlsLogic
{
protected:
    // Set the locale before calling this, as the dialog counts its pages and fills its texts while
    // it is built. The result is null if the layer's dialog turns out to be of another class.
    ref_ptr<CHotelHelpDlg> BuildHelp()
    {
        Tools::CPlaceDocument document;
        PlaceSDK::CPlaceFile& file = document.File();
        for (const char* name : {"class", "text"})
            file.Definitions().Define(CString(name), 0, CString());
        file.Definitions().Define(CString("id"), 1, CString());
        PlaceSDK::CPlaceLayer* layer = file.AddLayer(CString("HelpDlg"));
        auto add = [&](const char* name, int32_t id) {
            PlaceSDK::CPlaceObject* object = file.AddObject(layer, PlaceSDK::kPlacePoint, CString("o"));
            object->Values().AddValue(CString("class"), Engine::Reflection::CValue(CString(name)));
            object->Values().AddValue(CString("id"), Engine::Reflection::CValue(id));
        };
        // The tests below show the parts: 1801 goes back a page, 1802 goes on, 1803 holds the
        // text, 1804 the picture and 1805 the page count.
        add("CHotelHelpDlg", 18);
        add("CMenuButton", 1800);
        add("CMenuButton", 1801);
        add("CMenuButton", 1802);
        add("CMenuStatic", 1803);
        add("CMenuStatic", 1804);
        add("CMenuStatic", 1805);
        // The layer is written out and read back so that its objects belong to a loaded file. The
        // document is a member because the controls refer to their place objects, which must
        // outlive this function; the base class's TearDown destroys the dialogs before the
        // document goes.
        m_document = std::make_unique<Tools::CPlaceDocument>();
        m_document->Read(document.Write());
        CControlsBuilder builder(&m_manager);
        ref_ptr<CDialog> dialog =
            builder.CreateControlsFromLayer(m_root.Get(), *m_document->File().GetLayers().at(0), nullptr);
        return ref_ptr<CHotelHelpDlg>(Engine::DynamicCast<CHotelHelpDlg>(dialog.Get()));
    }
    bool Disabled(CHotelHelpDlg& help, int32_t id) { return help.GetChildByID(id)->HasStyle(STYLE_DISABLED); }
    std::string Text(CHotelHelpDlg& help, int32_t id) { return Engine::WideToUTF8(help.GetChildByID(id)->GetTextW()).c_str(); }

    std::unique_ptr<Tools::CPlaceDocument> m_document;
};

TEST_F(HelpLogic, PagesRunToTheFirstMissingNumber)
{
    // Counting stops at the missing HELP_4, so HELP_5 is not reached and there are three pages.
    UseLocale({{"HELP_1", "ONE"}, {"HELP_2", "TWO"}, {"HELP_3", "THREE"}, {"HELP_5", "FIVE"}});
    ref_ptr<CHotelHelpDlg> help = BuildHelp();
    ASSERT_TRUE(help);
    EXPECT_EQ(help->pageCount, 3);
    EXPECT_TRUE(Disabled(*help, 1801));
    EXPECT_FALSE(Disabled(*help, 1802));
    EXPECT_EQ(Text(*help, 1803), "ONE");
    EXPECT_EQ(Text(*help, 1805), " 1/3");
    auto* next = help->GetChildByIDAs<Engine::Controls::CButton>(1802);
    next->Click();
    EXPECT_EQ(Text(*help, 1805), " 2/3");
    EXPECT_EQ(Text(*help, 1803), "TWO");
    EXPECT_EQ(help->GetChildByIDAs<CMenuStatic>(1804)->frame, 1) << "page 2 shows frame 1";
    next->Click();
    EXPECT_EQ(Text(*help, 1805), " 3/3");
    EXPECT_TRUE(Disabled(*help, 1802));
    EXPECT_FALSE(Disabled(*help, 1801));
    // The handler is called directly because the button is disabled by now and could not pass a
    // click on. The page must stay at the last one, with no wrap to the first.
    EXPECT_TRUE(help->OnNextPage(nullptr)) << "handled on the last page too";
    EXPECT_EQ(Text(*help, 1805), " 3/3");
    help->GetChildByIDAs<Engine::Controls::CButton>(1801)->Click();
    EXPECT_EQ(Text(*help, 1803), "TWO");
}

TEST_F(HelpLogic, OnePageDisablesBothButtons)
{
    UseLocale({{"HELP_1", "ONLY"}});
    ref_ptr<CHotelHelpDlg> help = BuildHelp();
    EXPECT_TRUE(Disabled(*help, 1801));
    EXPECT_TRUE(Disabled(*help, 1802));
    EXPECT_EQ(Text(*help, 1805), " 1/1");
}

// The mend: a locale without HELP_1 gives a book of no pages instead of an exception that stops
// the screen's building.
TEST_F(HelpLogic, NoHelpOneGivesNoPagesAndALogLine)
{
    // HELP_2 exists but does not help, as counting begins at 1 and ends at the first gap.
    UseLocale({{"HELP_2", "TWO"}});
    TestSupport::CTempLogFile log;
    ASSERT_TRUE(log.Start("/tmp/orvanta_ui_log_XXXXXX"));
    ref_ptr<CHotelHelpDlg> help;
    EXPECT_EQ(TestSupport::MessageOf([&] { help = BuildHelp(); }), TestSupport::kNoException);
    ASSERT_TRUE(help);
    EXPECT_EQ(help->pageCount, 0);
    EXPECT_TRUE(Disabled(*help, 1801));
    EXPECT_TRUE(Disabled(*help, 1802));
    EXPECT_EQ(Text(*help, 1803), "");
    EXPECT_EQ(Text(*help, 1805), " 0/0");
    EXPECT_NE(log.Text().find("CHotelHelpDlg::OnInitDialog() : the locale has no 'HELP_1': the help has no pages"),
              std::string::npos);
    // With no pages neither handler may move the page: going on must not reach 1 and going back
    // must not reach -1.
    help->OnNextPage(nullptr);
    help->OnPrevPage(nullptr);
    EXPECT_EQ(help->currentPage, 0);
}

} // namespace
} // namespace GameUiTest

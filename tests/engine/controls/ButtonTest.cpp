// The button: clicks from the mouse and the keyboard through the manager's routing (command
// message to the parent before the click event), the disabled guard and the cursor, the
// auto-repeat timing, radio groups and check boxes, the dialog codes, the keyboard activation
// after the button was hidden, and the frame-control and classic looks.
#include "tests/engine/controls/ControlsTestSupport.h"

#include "engine/controls/Button.h"

namespace ControlsTest {
namespace {

// Click lines go into the same log as the parent's command lines, so one comparison checks both
// the count and the order.
std::string ClickLine(const CButton& button) { return "click " + std::to_string(button.GetID()); }

// A parent that logs "command <id> <code>" for each command message.
class CCommandParent : public CBaseControl
{
    ORV_CLASS_DESC_BASE(CCommandParent, CBaseControl)

public:
    // Not owned: the fixture points it at its own log, which must outlive this control. While it
    // is null, commands pass unlogged.
    std::vector<std::string>* log = nullptr;
    bool ProcessMessage(CControlMessage& message) override
    {
        // Logs before the base handling and does not consume the message, so the parent still
        // behaves like a plain control. Button 5 clicked gives "command 5 0".
        if (message.type == MSG_COMMAND && log)
            log->push_back("command " + std::to_string(message.commandId) + " " + std::to_string(message.commandCode));
        return CBaseControl::ProcessMessage(message);
    }
};

// Codes for the key-down and key-up records. Character records pass 0 here and carry the character
// instead.
constexpr int32_t kEnter = 28;
constexpr int32_t kSpace = 57;

// Gives each test a visible parent at (100, 100) on the desktop, with buttons placed inside it.
// Tick feeds pointer and key input through the manager, while Update moves its time on for timers
// and keyboard activation. Pointer positions are desktop coordinates, so a button at client x 10
// starts at 110.
class ButtonTest : public ControlsFixture
{
protected:
    void SetUp() override
    {
        // The base goes first because it supplies the manager and the desktop that Create needs.
        ControlsFixture::SetUp();
        m_parent = ref_ptr<CCommandParent>(new CCommandParent);
        m_parent->log = &m_log;
        m_parent->Create(m_manager.get(), Desktop(), 100, 100, 400, 200, CString(), STYLE_VISIBLE, 9);
        // Starts the pointer at the desktop's corner, outside the parent, so that a test's first
        // move is what enters a button.
        Tick(0, 0);
    }
    void TearDown() override
    {
        // The parent goes before the base teardown, since it was created on that fixture's manager
        // and desktop.
        m_parent->Destroy();
        m_parent = nullptr;
        ControlsFixture::TearDown();
    }
    // A button in the parent at (x, y) of the parent's client area, 50 x 20, logging clicks.
    ref_ptr<CButton> Button(int32_t id, int32_t x, uint32_t extraStyle = 0, int32_t y = 10)
    {
        // With the default y, a button at x 10 covers 110 to 159 across and 110 to 129 down on the
        // desktop.
        ref_ptr<CButton> button = Make<CButton>(m_parent.Get(), x, y, 50, 20,
                                                STYLE_VISIBLE | STYLE_CHILD | STYLE_TABSTOP | extraStyle, id);
        button->GetClickEvent().AddHandler(std::make_unique<CEventLog<CButton>>(&m_log, &ClickLine));
        return button;
    }
    // The time is a point on the clock, not a step, so a test must pass rising values.
    void Update(double time) { m_manager->Update(time, 0.01); }

    ref_ptr<CCommandParent> m_parent;
};

// The basic mouse path: the press takes capture and focus, and the release sends the command and
// then raises the click event.
TEST_F(ButtonTest, PressAndReleaseInsideClicksOnceCommandFirst)
{
    ref_ptr<CButton> button = Button(5, 10);
    Tick(120, 115);
    Tick(120, 115, true);
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(m_manager->GetCaptureControl(), button.Get());
    EXPECT_EQ(m_manager->GetFocusControl(), button.Get());
    EXPECT_TRUE(m_log.empty()) << "a push button clicks on the release";
    // Released at another point than the press but still within the button, which is enough for a
    // click.
    Tick(125, 118, false);
    EXPECT_EQ(m_log, (std::vector<std::string>{"command 5 0", "click 5"}));
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(m_manager->GetCaptureControl(), nullptr);
}

// The button follows the pointer while it holds the capture, and what counts for the click is
// where the release happens.
TEST_F(ButtonTest, ReleaseOutsideDoesNotClickAndComingBackPressesAgain)
{
    ref_ptr<CButton> button = Button(5, 10);
    Tick(120, 115);
    Tick(120, 115, true);
    // This point is within the parent but off the button; the button hears of it because it has
    // the capture.
    Tick(300, 250, true);
    EXPECT_FALSE(button->IsPressed()) << "leaving while captured lifts the button";
    Tick(121, 116, true);
    EXPECT_TRUE(button->IsPressed()) << "coming back presses it again";
    // Moves off again before letting go, because a release at (121, 116) would click.
    Tick(300, 250, true);
    Tick(300, 250, false);
    EXPECT_TRUE(m_log.empty());
    EXPECT_EQ(m_manager->GetCaptureControl(), nullptr);
}

// Tries the mouse and then the keyboard on a disabled button, then enables it to show that the
// style alone made the difference.
TEST_F(ButtonTest, DisabledButtonIgnoresInputAndShowsTheArrow)
{
    ref_ptr<CButton> button = Button(5, 10, STYLE_DISABLED);
    Tick(120, 115);
    EXPECT_EQ(m_manager->GetCursor(), CControlsManager::CURSOR_ARROW);
    Tick(120, 115, true);
    Tick(120, 115, false);
    // Aims the keys below at the button, so that the empty log speaks for the button and not for a
    // key sent elsewhere.
    button->SetFocus();
    Key(kKeyDown, kEnter);
    Tick(120, 115);
    Key(kChar, 0, u' ');
    Tick(120, 115);
    Key(kKeyUp, kEnter);
    Tick(120, 115);
    EXPECT_TRUE(m_log.empty());
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(m_manager->GetCaptureControl(), nullptr);

    // Clears just this bit and keeps the others; the next tick then shows the hand.
    button->SetStyle(button->GetStyle() & ~STYLE_DISABLED);
    Tick(121, 115);
    EXPECT_EQ(m_manager->GetCursor(), CControlsManager::CURSOR_HAND);

    // A fading dialog blocks its buttons the same way.
    m_parent->SetStyle(m_parent->GetStyle() | STYLE_FADING);
    // The button itself is enabled by now, so it is the parent's style that stops this click.
    Tick(121, 115, true);
    Tick(121, 115, false);
    EXPECT_TRUE(m_log.empty());
}

// Walks the repeat timer through its delay, its interval, a pause off the button and its end. The
// checks sit just before and just after each due time.
TEST_F(ButtonTest, AutoRepeatClicksAtOnceAfterTheDelayThenAtTheInterval)
{
    ref_ptr<CButton> button = Button(5, 10, BUTTON_AUTO_REPEAT);
    // Counts the click lines alone, since each click also logs a command line.
    auto clicks = [&] { return std::count(m_log.begin(), m_log.end(), std::string("click 5")); };
    Tick(120, 115);
    Tick(120, 115, true);
    EXPECT_EQ(clicks(), 1) << "at once";
    ASSERT_NE(button->GetRepeatTimer(), nullptr);
    Update(10.0); // the timer's first step only notes the time
    // 0.49 after the noted time is still too early; 0.501 is enough.
    Update(10.49);
    EXPECT_EQ(clicks(), 1);
    Update(10.501);
    EXPECT_EQ(clicks(), 2) << "after the repeat delay";
    // 0.029 after the last click is too soon, while 0.044 at the next step is enough.
    Update(10.53);
    EXPECT_EQ(clicks(), 2);
    Update(10.545);
    EXPECT_EQ(clicks(), 3) << "then at the repeat interval";
    Update(10.59);
    EXPECT_EQ(clicks(), 4);

    Tick(300, 250, true); // off the button: the timer runs on without clicking
    // These two steps are 0.05 apart, long enough for two clicks if the pointer were on the
    // button.
    Update(10.64);
    Update(10.69);
    EXPECT_EQ(clicks(), 4);
    Tick(120, 115, true);
    EXPECT_EQ(clicks(), 5) << "coming back clicks at once";
    Update(10.70); // restarted: notes the time
    // 0.045 after the restart already clicks, so coming back resumes at the short interval and
    // does not wait out the first delay again.
    Update(10.745);
    EXPECT_EQ(clicks(), 6);

    Tick(120, 115, false);
    EXPECT_EQ(clicks(), 6) << "the release of an auto-repeat button does not click";
    EXPECT_EQ(button->GetRepeatTimer(), nullptr);
    // Steps far past any due time, to show that no timer is left running after the release.
    Update(11.0);
    Update(12.0);
    EXPECT_EQ(clicks(), 6);
}

// A key-down presses and captures, and the key-up clicks. A character arms the button in the same
// way without clicking by itself.
TEST_F(ButtonTest, EnterClicksOnTheKeyUpAndACharacterOnlyArms)
{
    ref_ptr<CButton> button = Button(5, 10);
    button->SetFocus();
    // The queue delivers a tick's records last first: down and up go in two ticks.
    Key(kKeyDown, kEnter);
    // The pointer stays at the corner, so the press and the capture checked below come from the
    // key alone.
    Tick(0, 0);
    EXPECT_TRUE(button->IsPressed());
    EXPECT_TRUE(button->IsKeyDown());
    EXPECT_EQ(m_manager->GetCaptureControl(), button.Get());
    EXPECT_TRUE(m_log.empty());
    Key(kKeyUp, kEnter);
    Tick(0, 0);
    EXPECT_EQ(m_log, (std::vector<std::string>{"command 5 0", "click 5"}));
    EXPECT_EQ(m_manager->GetCaptureControl(), nullptr);

    m_log.clear();
    Key(kChar, 0, u'\r');
    Tick(0, 0);
    EXPECT_TRUE(m_log.empty()) << "the character alone does not click";
    EXPECT_TRUE(button->IsKeyDown());
    // The button was armed by a carriage return and is released here with the space key: the
    // key-up need not match what armed it.
    Key(kKeyUp, kSpace);
    Tick(0, 0);
    EXPECT_EQ(m_log, (std::vector<std::string>{"command 5 0", "click 5"})) << "it armed the key-up";

    m_log.clear();
    // Goes to the focused button like the keys before, but must neither press it nor leave it
    // armed for the key-up.
    Key(kKeyDown, 30); // another key is not the button's
    Tick(0, 0);
    Key(kKeyUp, 30);
    Tick(0, 0);
    EXPECT_TRUE(m_log.empty());
    EXPECT_FALSE(button->IsPressed());
}

// Activation is brought up to date by Update, so each change of visibility is followed by one
// before the check.
TEST_F(ButtonTest, KeyboardActivationComesBackWhenTheButtonIsShownAgain)
{
    ref_ptr<CButton> button = Button(5, 10);
    button->SetFocus();
    // Hides the parent and not the button, whose own visible style stays set; activation must
    // depend on the parent too.
    m_parent->SetVisible(false);
    Update(1.0);
    EXPECT_FALSE(button->IsKeyboardActivationOn()) << "a hidden button takes no keyboard activation";
    m_parent->SetVisible(true);
    Update(1.1);
    EXPECT_TRUE(button->IsKeyboardActivationOn());

    // A full press and release shows that the activation works again, beyond the flag reading
    // true.
    Key(kKeyDown, kSpace);
    Tick(0, 0);
    Key(kKeyUp, kSpace);
    Tick(0, 0);
    EXPECT_EQ(m_log, (std::vector<std::string>{"command 5 0", "click 5"}));
    EXPECT_EQ(m_manager->GetCaptureControl(), nullptr) << "the key-up released the capture";

    // Without the re-arming the capture stayed, and a release anywhere clicked the button.
    m_log.clear();
    // A point inside the parent but far from the button, where a press and release reach the
    // button only through a leftover capture.
    Tick(450, 280);
    Tick(450, 280, true);
    Tick(450, 280, false);
    EXPECT_TRUE(m_log.empty());
}

// Covers radio groups, check boxes, both bits together, and buttons that have no parent.
TEST_F(ButtonTest, RadioGroupsAndCheckBoxes)
{
    ref_ptr<CButton> first = Button(1, 0, BUTTON_RADIO | STYLE_GROUP | STYLE_CHECKED);
    ref_ptr<CButton> second = Button(2, 60, BUTTON_RADIO);
    // Checked along with the first, so the click on the second has two buttons to clear.
    ref_ptr<CButton> third = Button(3, 120, BUTTON_RADIO | STYLE_CHECKED);
    ref_ptr<CButton> fourth = Button(4, 180, BUTTON_RADIO | STYLE_GROUP | STYLE_CHECKED);
    // A group runs from a button with STYLE_GROUP up to the one before the next such button: here
    // buttons 1 to 3, then button 4 alone.
    EXPECT_EQ(GetGroupFirst(m_parent.Get(), third.Get()), first.Get());
    EXPECT_EQ(GetGroupLast(m_parent.Get(), first.Get()), third.Get());
    EXPECT_EQ(GetGroupLast(m_parent.Get(), fourth.Get()), fourth.Get()) << "runs past the last child";

    // x 170 falls on the second button, which covers 160 to 209.
    Tick(170, 115);
    Tick(170, 115, true);
    Tick(170, 115, false);
    EXPECT_FALSE(first->HasStyle(STYLE_CHECKED));
    EXPECT_TRUE(second->HasStyle(STYLE_CHECKED));
    EXPECT_FALSE(third->HasStyle(STYLE_CHECKED));
    EXPECT_TRUE(fourth->HasStyle(STYLE_CHECKED)) << "another group";
    EXPECT_EQ(m_log, (std::vector<std::string>{"command 2 0", "click 2"}));

    // Placed at y 50, below the row of radio buttons, and clicked by a direct call without the
    // pointer.
    ref_ptr<CButton> check = Button(6, 10, BUTTON_CHECK, 50);
    check->Click();
    EXPECT_TRUE(check->HasStyle(STYLE_CHECKED));
    check->Click();
    EXPECT_FALSE(check->HasStyle(STYLE_CHECKED));
    ref_ptr<CButton> both = Button(7, 70, BUTTON_CHECK | BUTTON_RADIO, 50);
    both->Click();
    EXPECT_FALSE(both->HasStyle(STYLE_CHECKED)) << "radio and check together change nothing";

    // Without a parent: a check box still toggles but tells no one; a radio button does nothing.
    m_log.clear();
    ref_ptr<CButton> lone = Make<CButton>(nullptr, 0, 0, 10, 10, STYLE_VISIBLE | BUTTON_CHECK, 8);
    lone->GetClickEvent().AddHandler(std::make_unique<CEventLog<CButton>>(&m_log, &ClickLine));
    lone->Click();
    EXPECT_TRUE(lone->HasStyle(STYLE_CHECKED));
    // Replaces the whole style word, which also drops the check mark set by the click above. The
    // check below therefore shows that the radio click set nothing.
    lone->SetStyle(STYLE_VISIBLE | BUTTON_RADIO);
    lone->Click();
    EXPECT_FALSE(lone->HasStyle(STYLE_CHECKED));
    EXPECT_TRUE(m_log.empty());
    lone->Destroy();
}

// The buttons start at desktop x 100, 160 and 220, so 115, 175 and 235 point at the first, second
// and third.
TEST_F(ButtonTest, FocusFollowsThePointerOverFocusOnHoverButtons)
{
    ref_ptr<CButton> first = Button(1, 0, BUTTON_FOCUS_ON_HOVER);
    ref_ptr<CButton> second = Button(2, 60, BUTTON_FOCUS_ON_HOVER);
    ref_ptr<CButton> plain = Button(3, 120);
    Tick(115, 115);
    EXPECT_EQ(m_manager->GetFocusControl(), first.Get());
    Tick(175, 115);
    EXPECT_EQ(m_manager->GetFocusControl(), second.Get());
    Tick(235, 115);
    EXPECT_EQ(m_manager->GetFocusControl(), second.Get()) << "a button without the bit leaves the focus";
    // While a control holds the capture the focus stays, even over the capturing button.
    plain->SetFocus();
    // The capture goes to the first button and the focus to the third, so a focus change caused by
    // hovering would show.
    first->SetCapture();
    Tick(116, 115);
    EXPECT_EQ(m_manager->GetHoverControl(), first.Get());
    EXPECT_EQ(m_manager->GetFocusControl(), plain.Get());
    // Taken by hand and not by a press, so no button release will end this capture.
    first->ReleaseCapture();
}

// Uses a real dialog as the parent, because the search for the default button belongs to CDialog.
TEST_F(ButtonTest, DialogCodesAndTheDefaultButton)
{
    ref_ptr<CDialog> dialog = Make<CDialog>(Desktop(), 0, 0, 300, 100, STYLE_VISIBLE, 1);
    ref_ptr<CButton> plain = Make<CButton>(dialog.Get(), 0, 0, 50, 20, STYLE_VISIBLE | STYLE_CHILD | STYLE_TABSTOP, 2);
    ref_ptr<CButton> radio =
        Make<CButton>(dialog.Get(), 60, 0, 50, 20, STYLE_VISIBLE | STYLE_CHILD | STYLE_TABSTOP | BUTTON_RADIO, 3);
    ref_ptr<CButton> check =
        Make<CButton>(dialog.Get(), 120, 0, 50, 20, STYLE_VISIBLE | STYLE_CHILD | STYLE_TABSTOP | BUTTON_CHECK, 4);
    ref_ptr<CButton> ok =
        Make<CButton>(dialog.Get(), 180, 0, 50, 20, STYLE_VISIBLE | STYLE_CHILD | STYLE_TABSTOP | BUTTON_DEFAULT, 5);
    // The four codes share 0x2000. The rest tells the kinds apart: 0x20 for a push button, 0x40
    // for radio and check alike, 0x10 for the default button.
    EXPECT_EQ(plain->GetDlgCode(), 0x2020);
    EXPECT_EQ(radio->GetDlgCode(), 0x2040);
    EXPECT_EQ(check->GetDlgCode(), 0x2040);
    EXPECT_EQ(ok->GetDlgCode(), 0x2010);
    EXPECT_EQ(dialog->FindDefaultButton(), ok.Get());
    dialog->Destroy();
}

// Needs no fixture, since the choice depends only on the arguments: style, pressed, focused and
// the number of frames. Disabled wins over pressed, and pressed over focused.
TEST(ButtonSpriteLook, FrameByState)
{
    const uint32_t push = STYLE_VISIBLE;
    EXPECT_EQ(CButton::ChooseSpriteFrame(push, false, false, 4), 0);
    EXPECT_EQ(CButton::ChooseSpriteFrame(push, false, true, 4), 1) << "focused";
    EXPECT_EQ(CButton::ChooseSpriteFrame(push, true, true, 4), 2) << "pressed";
    EXPECT_EQ(CButton::ChooseSpriteFrame(push | STYLE_DISABLED, true, true, 4), 3) << "disabled";
    // Disabled asks for frame 3, but three frames end at index 2, so the choice falls back to 0.
    // The next line does the same for the pressed frame 2 of a two-frame sprite.
    EXPECT_EQ(CButton::ChooseSpriteFrame(push | STYLE_DISABLED, false, false, 3), 0) << "a frame the sprite lacks";
    EXPECT_EQ(CButton::ChooseSpriteFrame(push, true, false, 2), 0);
    EXPECT_EQ(CButton::ChooseSpriteFrame(push | BUTTON_RADIO | STYLE_CHECKED, true, true, 4), 0)
        << "a checked radio button shows frame 0";
    // -1 means no frame is drawn; an unchecked check box gets the same answer.
    EXPECT_EQ(CButton::ChooseSpriteFrame(push | BUTTON_RADIO, false, true, 4), -1) << "an unchecked one nothing";
    EXPECT_EQ(CButton::ChooseSpriteFrame(push | BUTTON_CHECK, false, false, 4), -1);
}

// Compares recorded fill calls, written as x, y, width, height and colour in the button's own
// coordinates.
TEST_F(ButtonTest, FrameControlAndClassicLooks)
{
    ref_ptr<CButton> arrow = Button(1, 0);
    arrow->SetFrameControl(CControlsDrawing::DFC_SCROLL, 3);
    ref_ptr<CButton> push = Button(2, 60);
    ref_ptr<CButton> check = Button(3, 120, BUTTON_CHECK);
    // Empties the record first, so the result holds the calls of one drawing alone.
    auto drawn = [&](CButton& button) {
        m_context->calls.clear();
        button.Draw(*m_context);
        return m_context->calls;
    };
    // A raised scroll edge with its face; pushed: sunken.
    std::vector<std::string> raised = drawn(*arrow);
    // Stops here on an empty list, on which front and back would be undefined.
    ASSERT_FALSE(raised.empty());
    EXPECT_EQ(raised.front(), "fill 0,0,50,1 #FFC8D0D4") << "outer top line of the raised edge (the 3D light colour)";
    // The 50 x 20 button less two pixels on each side. This look paints its edge first and the
    // middle last.
    EXPECT_EQ(raised.back(), "fill 2,2,46,16 #FFC8D0D4") << "the middle";
    // Takes the pointer off the buttons, so the next tick both enters and presses the arrow.
    Tick(20, 0);
    Tick(120, 115, true); // press the arrow
    ASSERT_TRUE(arrow->IsPressed());
    EXPECT_EQ(drawn(*arrow).front(), "fill 0,0,50,1 #FF808080") << "sunken (the button shadow colour)";
    Tick(120, 115, false);

    // The reverse order of the frame control: the face comes first and the edge after it.
    EXPECT_EQ(drawn(*push).front(), "fill 2,2,46,16 #FFC8D0D4") << "the button face";
    EXPECT_EQ(drawn(*push).at(1), "fill 0,0,49,1 #FFC8D0D4") << "raised top line";
    EXPECT_EQ(drawn(*check), (std::vector<std::string>{"fill 0,0,50,20 #FFC8D0D4"}))
        << "a check box fills its face; without fonts no glyph and no text";
}

} // namespace
} // namespace ControlsTest

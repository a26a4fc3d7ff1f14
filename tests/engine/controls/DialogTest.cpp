// Dialog navigation: the first tab stop takes the focus as children appear, Tab and Shift+Tab
// wrap, a focus deeper than the direct children restarts at the first tab stop, Enter goes to
// an enabled default button only, and the arrows choose the nearest tab stop by the score.
#include "tests/engine/controls/ControlsTestSupport.h"

namespace ControlsTest {
namespace {

// Stands in for a default button: FindDefaultButton recognises it by the code it returns here, and
// as a logging control it records what the dialog sends it.
class CDefaultButton : public CLoggingControl
{
public:
    int32_t GetDlgCode() override { return CDialog::kDefaultButtonCode; }
};

class DialogTest : public ControlsFixture
{
protected:
    void SetUp() override
    {
        ControlsFixture::SetUp();
        m_dialog = Make<CDialog>(Desktop(), 0, 0, 400, 300, STYLE_VISIBLE);
    }
    // The dialog is destroyed while the manager it was created with still exists; the base
    // TearDown releases that manager, so it has to run last.
    void TearDown() override
    {
        m_dialog->Destroy();
        m_dialog = nullptr;
        ControlsFixture::TearDown();
    }
    // Takes the centre because the arrow tests reason in centres: (50, 50) gives the corner (30,
    // 40) of a 40 x 20 button. A passed `extra` replaces STYLE_TABSTOP, so 0 makes a button that
    // Tab skips.
    ref_ptr<CLoggingControl> Button(int32_t centreX, int32_t centreY, int32_t id, uint32_t extra = STYLE_TABSTOP)
    {
        return Make(m_dialog.Get(), centreX - 20, centreY - 10, 40, 20, STYLE_VISIBLE | STYLE_CHILD | extra, id,
                    "button");
    }
    // Sends the key straight to the dialog, past the manager's keyboard routing, so no input tick
    // is needed and the result tells whether the message was consumed.
    bool Press(int32_t key, int32_t modifiers = 0)
    {
        CControlMessage message;
        message.type = MSG_KEY_DOWN;
        message.keyCode = key;
        message.modifiers = modifiers;
        return SendControlMessage(message, m_dialog.Get());
    }
    // The -999 for no focus at all differs from the desktop's own id, -1, which one test expects.
    int32_t FocusId() const
    {
        CBaseControl* focus = m_manager->GetFocusControl();
        return focus ? focus->GetID() : -999;
    }

    ref_ptr<CDialog> m_dialog;
};

constexpr int32_t kTab = 15, kEnterKey = 28, kLeft = 203, kRight = 205, kUp = 200, kDown = 208;

TEST_F(DialogTest, TabOrderWrapsBothWays)
{
    Button(50, 50, 1);
    Button(150, 50, 2, 0); // not a tab stop
    Button(250, 50, 3);
    EXPECT_EQ(FocusId(), 1) << "the first tab stop took the focus as it was made";
    EXPECT_TRUE(Press(kTab));
    EXPECT_EQ(FocusId(), 3);
    Press(kTab);
    EXPECT_EQ(FocusId(), 1) << "from the last to the first";
    Press(kTab, MOD_SHIFT);
    EXPECT_EQ(FocusId(), 3) << "Shift+Tab from the first to the last";
    Press(kTab, MOD_SHIFT);
    EXPECT_EQ(FocusId(), 1);
}

TEST_F(DialogTest, SingleTabStopKeepsTheFocusAndDeepFocusRestarts)
{
    ref_ptr<CLoggingControl> only = Button(50, 50, 1);
    Press(kTab);
    EXPECT_EQ(FocusId(), 1);
    ref_ptr<CLoggingControl> inner = Make(only.Get(), 0, 0, 5, 5, STYLE_VISIBLE | STYLE_CHILD, 9);
    m_manager->SetFocus(inner.Get());
    Press(kTab);
    EXPECT_EQ(FocusId(), 1) << "a focus deeper than the children moves to the first tab stop";
}

TEST_F(DialogTest, EnterGoesToAnEnabledDefaultButtonOnly)
{
    // This button takes the focus first, so Enter reaches "ok" because of its dialog code and not
    // because it is focused.
    Button(50, 50, 1);
    ref_ptr<CDefaultButton> ok = Make<CDefaultButton>(m_dialog.Get(), 100, 100, 40, 20,
                                                      STYLE_VISIBLE | STYLE_CHILD | STYLE_TABSTOP, 2, "ok");
    ok->log = &m_log;
    ok->name = "ok";
    EXPECT_EQ(m_dialog->FindDefaultButton(), ok.Get());
    // Drops what creation and the focus change may have logged, so the log compared below holds
    // only what Enter caused.
    m_log.clear();
    EXPECT_TRUE(Press(kEnterKey));
    EXPECT_EQ(m_log, (std::vector<std::string>{"ok:31"}));
    EXPECT_EQ(ok->last.keyCode, kEnterKey);

    // The log is cleared once for both refusals, disabled button and fading dialog; the comparison
    // at the end covers the two presses together.
    m_log.clear();
    ok->SetStyle(ok->GetStyle() | STYLE_DISABLED);
    EXPECT_TRUE(Press(kEnterKey)) << "consumed";
    ok->SetStyle(ok->GetStyle() & ~STYLE_DISABLED);
    m_dialog->SetStyle(m_dialog->GetStyle() | STYLE_FADING);
    EXPECT_TRUE(Press(kEnterKey));
    EXPECT_EQ(m_log, (std::vector<std::string>{})) << "disabled, then fading: nothing sent";
}

TEST_F(DialogTest, ArrowsChooseTheNearestTabStop)
{
    // Centres: 1, 2 and 3 stand in a row at y 100, 4 is straight below 2, and 5 is above 2 but one
    // pixel to the right. Going up from 4, button 2 is exactly in line and wins; from 2, only 5
    // lies above.
    Button(50, 100, 1);
    Button(150, 100, 2);
    Button(250, 100, 3);
    Button(150, 200, 4);
    Button(151, 20, 5);
    ASSERT_EQ(FocusId(), 1);
    Press(kRight);
    EXPECT_EQ(FocusId(), 2) << "the next in line, not the farther one";
    Press(kDown);
    EXPECT_EQ(FocusId(), 4);
    Press(kUp);
    EXPECT_EQ(FocusId(), 2) << "in line wins over one pixel off";
    Press(kUp);
    EXPECT_EQ(FocusId(), 5);
    m_manager->SetFocus(m_dialog->GetChildByID(3));
    Press(kRight);
    EXPECT_EQ(FocusId(), 3) << "nothing to the right";
    Press(kLeft);
    EXPECT_EQ(FocusId(), 2);

    // With the focus outside the dialog the arrows are consumed and change nothing.
    m_manager->SetFocus(Desktop());
    EXPECT_TRUE(Press(kLeft));
    EXPECT_EQ(FocusId(), -1);
}

TEST_F(DialogTest, ScoreCountsTheCrossDistanceFirst)
{
    ref_ptr<CLoggingControl> from = Button(0 + 20, 100, 1);
    // The 60000 pixels along the line stay below even the smaller cross term, 2 << 16 = 131072, so
    // the far button in line beats both near ones that are one pixel off.
    Button(60020, 100, 2);   // in line, 60000 along
    Button(1020, 101, 3);    // one pixel below: cross term 3 << 16
    Button(1020, 99, 4);     // one pixel above: cross term 2 << 16
    m_manager->SetFocus(from.Get());
    EXPECT_EQ(m_dialog->FindNearestTabStop(from.Get(), CDialog::DIRECTION_RIGHT)->GetID(), 2);
    // The new style leaves out STYLE_TABSTOP, which takes button 2 out of the search and leaves 3
    // and 4, both 1000 along, to be separated by their cross terms.
    m_dialog->GetChildByID(2)->SetStyle(STYLE_VISIBLE | STYLE_CHILD);
    EXPECT_EQ(m_dialog->FindNearestTabStop(from.Get(), CDialog::DIRECTION_RIGHT)->GetID(), 4)
        << "of two equally far off the line, the one above";
}

TEST_F(DialogTest, CharactersPassUnchanged)
{
    ref_ptr<CLoggingControl> b = Button(50, 50, 1);
    m_log.clear();
    CControlMessage character;
    character.type = MSG_CHAR;
    // Carriage return is the character form of Enter. Unlike the key, it must not be redirected:
    // the button logs it once and the focus stays.
    character.character = u'\r';
    EXPECT_TRUE(SendControlMessage(character, b.Get()));
    EXPECT_EQ(m_log, (std::vector<std::string>{"button:33"}));
    EXPECT_EQ(FocusId(), 1);
}

} // namespace
} // namespace ControlsTest

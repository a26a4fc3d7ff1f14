// The controls manager: input routing from the input records (focus on press, capture, modal
// shielding, releases, the keyboard target and the queue's order), the cursor query, timers,
// the caret blink, the allowed characters, the system colours, and DrawControls' pass over
// the tree with its clip states.
#include "tests/engine/controls/ControlsTestSupport.h"

namespace ControlsTest {
namespace {

class ControlsManagerTest : public ControlsFixture
{
protected:
    void SetUp() override
    {
        ControlsFixture::SetUp();
        m_a = Make(Desktop(), 100, 100, 100, 50, STYLE_VISIBLE | STYLE_CHILD, 1, "a");
        m_b = Make(Desktop(), 300, 100, 100, 50, STYLE_VISIBLE | STYLE_CHILD, 2, "b");
        Tick(0, 0);
        m_log.clear();
    }
    void TearDown() override
    {
        m_a->Destroy();
        m_b->Destroy();
        m_a = nullptr;
        m_b = nullptr;
        ControlsFixture::TearDown();
    }
    // The log without the set-cursor queries.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> out;
        for (const std::string& m : m_log)
            if (m.find(":40") == std::string::npos)
                out.push_back(m);
        return out;
    }

    ref_ptr<CLoggingControl> m_a;
    ref_ptr<CLoggingControl> m_b;
};

TEST_F(ControlsManagerTest, PressGivesTheFocusBeforeTheButtonDown)
{
    Tick(110, 110);
    m_log.clear();
    Tick(110, 110, true);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"a:38", "a:18"}));
    EXPECT_EQ(m_a->last.x, 10);
    EXPECT_EQ(m_a->last.y, 10);
    EXPECT_EQ(m_a->last.hitCode, HIT_CLIENT);
    EXPECT_EQ(m_manager->GetFocusControl(), m_a.Get());

    // A press on b: a loses the focus (37), b gains it (38), then b's button down.
    Tick(310, 110, false);
    m_log.clear();
    Tick(310, 110, true);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"a:37", "b:38", "b:18"}));
}

TEST_F(ControlsManagerTest, CaptureTakesEveryMoveAndTheRelease)
{
    Tick(110, 110);
    Tick(110, 110, true);
    m_a->SetCapture();
    m_log.clear();
    Tick(350, 120, true);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"a:17", "a:14"}))
        << "the hover goes to none while the pointer is off the capture control, never to b";
    EXPECT_EQ(m_a->last.x, 250) << "relative to a's client rectangle";
    EXPECT_EQ(m_a->last.y, 20);
    m_log.clear();
    Tick(350, 120, false);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"a:19"})) << "the release over b goes to the capture";
    m_a->ReleaseCapture();
}

TEST_F(ControlsManagerTest, ReleaseWithoutCaptureReachesOnlyTheFocusControl)
{
    Tick(110, 110);
    Tick(110, 110, true); // a has the focus
    Tick(310, 110, true); // the button is still down over b
    m_log.clear();
    Tick(310, 110, false);
    EXPECT_EQ(Messages(), (std::vector<std::string>{})) << "b is not the focus control";
}

TEST_F(ControlsManagerTest, ModalControlShieldsEverythingElse)
{
    Tick(110, 110);
    m_manager->SetModalControl(m_b.Get());
    CBaseControl* hover = m_manager->GetHoverControl();
    CBaseControl* focus = m_manager->GetFocusControl();
    m_log.clear();
    Tick(120, 120, true);
    EXPECT_EQ(m_log, (std::vector<std::string>{})) << "no hover change, no message, not even the cursor query";
    EXPECT_EQ(m_manager->GetHoverControl(), hover);
    EXPECT_EQ(m_manager->GetFocusControl(), focus);

    // Keys reach a focus control outside the modal control no more.
    m_manager->SetFocus(m_a.Get());
    m_log.clear();
    Key(SKeyEvent::KeyDown, 30);
    Tick(120, 120, true);
    EXPECT_EQ(m_log, (std::vector<std::string>{}));
    EXPECT_EQ(m_input.GetKeyboard()->events.size(), 1u) << "the events wait for a tick with a target";

    // Inside the modal control everything works.
    m_manager->SetModalControl(nullptr);
    Tick(120, 120, false);
    EXPECT_TRUE(m_input.GetKeyboard()->events.empty());
    EXPECT_EQ(Messages(), (std::vector<std::string>{"a:19", "a:31"})) << "releases before keys";
}

TEST_F(ControlsManagerTest, KeyAndCharacterOfOneTickArriveInTheirOrder)
{
    m_manager->SetFocus(m_a.Get());
    m_log.clear();
    m_input.GetKeyboard()->current[0x2A] = 1; // left Shift down
    Key(SKeyEvent::KeyDown, 30);
    Key(SKeyEvent::Char, 0, u'A');
    Tick(0, 0);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"a:31", "a:33"}));
    EXPECT_EQ(m_a->last.keyCode, 0) << "the character came last";
    m_log.clear();
    Key(SKeyEvent::KeyDown, 30);
    Tick(0, 0);
    EXPECT_EQ(m_a->last.keyCode, 30);
    EXPECT_EQ(m_a->last.modifiers, MOD_SHIFT);
    m_input.GetKeyboard()->current[0x2A] = 0;
}

TEST_F(ControlsManagerTest, StillPointerAsksOnlyForTheCursor)
{
    Tick(110, 110);
    m_log.clear();
    Tick(110, 110);
    EXPECT_EQ(m_log, (std::vector<std::string>{"a:40"}));
    EXPECT_EQ(m_manager->GetCursor(), CControlsManager::CURSOR_ARROW) << "the desktop answered with the arrow";
}

TEST_F(ControlsManagerTest, HoverEntersAndLeaves)
{
    Tick(110, 110);
    m_log.clear();
    Tick(310, 110);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"a:17", "b:16", "b:14"}));
    EXPECT_TRUE(m_b->IsHovered());
}

class CTimerControl : public CBaseControl
{
public:
    std::vector<double> ticks;
    double now = 0.0;
    bool ProcessMessage(CControlMessage& message) override
    {
        if (message.type == MSG_TIMER)
            ticks.push_back(now);
        return CBaseControl::ProcessMessage(message);
    }
};

TEST_F(ControlsManagerTest, TimerFiresAfterItsIntervalFromTheStampingUpdate)
{
    ref_ptr<CTimerControl> owner = Make<CTimerControl>(Desktop(), 0, 0, 1, 1, STYLE_VISIBLE);
    ref_ptr<CControlTimer> timer = m_manager->CreateTimer(owner.Get(), 0.5);
    for (double t : {1.0, 1.25, 1.5, 1.75, 2.0, 2.1}) {
        owner->now = t;
        m_manager->Update(t, 0.25);
    }
    EXPECT_EQ(owner->ticks, (std::vector<double>{1.5, 2.0}));
    m_manager->KillTimer(timer.Get());
    m_manager->KillTimer(timer.Get()); // not in the list any more: ignored
    owner->now = 5.0;
    m_manager->Update(5.0, 0.25);
    EXPECT_EQ(owner->ticks.size(), 2u);
    owner->Destroy();
}

TEST_F(ControlsManagerTest, CaretBlinksForTwoThirdsOfThePeriod)
{
    m_manager->SetFocus(m_a.Get());
    ASSERT_EQ(m_manager->GetCaretControl(), m_a.Get()) << "set by the default handling of message 38";
    m_manager->Update(10.0, 0.1); // restarts the blink
    EXPECT_TRUE(m_manager->IsBlinkOn());
    m_manager->Update(10.3, 0.1);
    EXPECT_FALSE(m_manager->IsBlinkOn());
    m_manager->Update(10.45, 0.1);
    EXPECT_TRUE(m_manager->IsBlinkOn());
}

TEST_F(ControlsManagerTest, AllowedCharactersAndSharedValues)
{
    EXPECT_TRUE(m_manager->IsEditCharAllowed(u'x')) << "an empty set allows all";
    m_manager->SetEditAllowedCharacters(CString("ab\xC3\xA9"));
    EXPECT_TRUE(m_manager->IsEditCharAllowed(u'\u00E9'));
    EXPECT_FALSE(m_manager->IsEditCharAllowed(u'x'));
    EXPECT_EQ(m_manager->GetSystemColor(SYSCOLOR_BUTTON_FACE), 0xFFC8D0D4u);
    EXPECT_EQ(m_manager->GetSystemColor(SYSCOLOR_GRADIENT_ACTIVE_CAPTION), 0xFFF0CAA6u);
    m_manager->SetSystemColor(SYSCOLOR_HIGHLIGHT, 0xFFD2D3D5u);
    m_manager->SetSystemColor(CControlsManager::kSystemColorCount, 0x12345678u);
    m_manager->SetSystemColor(-1, 0x12345678u);
    EXPECT_EQ(m_manager->GetSystemColor(SYSCOLOR_HIGHLIGHT), 0xFFD2D3D5u);
    EXPECT_EQ(m_manager->GetSystemColor(SYSCOLOR_GRADIENT_ACTIVE_CAPTION), 0xFFF0CAA6u) << "a neighbour is untouched";
    EXPECT_EQ(m_manager->GetMetric(METRIC_SCROLL_ARROW_LENGTH), 16);
    EXPECT_EQ(m_manager->GetMetric(5), 10);
    EXPECT_EQ(m_manager->GetRepeatDelay(), 0.5);
    EXPECT_EQ(m_manager->GetRepeatInterval(), 0.04);
    EXPECT_EQ(Desktop()->GetID(), -1);
    EXPECT_EQ(Desktop()->GetWindowRect(), (SControlRect{0, 0, 1024, 768}));
}

// The named system colours hold the colours the frames are drawn in: faces light grey,
// shadows mid grey, highlights white, the dark shadow near black, the selection dark blue,
// window white. A name that pointed at another row of the table would show here.
TEST_F(ControlsManagerTest, NamedSystemColoursAndMetrics)
{
    const struct
    {
        ESystemColor index;
        uint32_t color;
    } kColours[] = {
        {SYSCOLOR_BUTTON_FACE, 0xFFC8D0D4u},      {SYSCOLOR_LIGHT_3D, 0xFFC8D0D4u},
        {SYSCOLOR_BUTTON_SHADOW, 0xFF808080u},    {SYSCOLOR_BUTTON_HIGHLIGHT, 0xFFFFFFFFu},
        {SYSCOLOR_DARK_SHADOW_3D, 0xFF404040u},   {SYSCOLOR_WINDOW, 0xFFFFFFFFu},
        {SYSCOLOR_WINDOW_FRAME, 0xFF000000u},     {SYSCOLOR_HIGHLIGHT, 0xFF6A240Au},
        {SYSCOLOR_HIGHLIGHT_TEXT, 0xFFFFFFFFu},   {SYSCOLOR_ACTIVE_CAPTION, 0xFF6A240Au},
        {SYSCOLOR_BACKGROUND, 0xFFA56E3Au},       {SYSCOLOR_INFO_BACKGROUND, 0xFFE1FFFFu},
        {SYSCOLOR_HOT_LIGHT, 0xFF800000u},        {SYSCOLOR_GRADIENT_ACTIVE_CAPTION, 0xFFF0CAA6u},
    };
    for (const auto& c : kColours)
        EXPECT_EQ(m_manager->GetSystemColor(c.index), c.color) << c.index;
    EXPECT_EQ(m_manager->GetSystemColor(CControlsManager::kSystemColorCount), 0xFF000000u) << "past the table";
    EXPECT_EQ(m_manager->GetMetric(METRIC_THUMB_LENGTH), 16);
    EXPECT_EQ(m_manager->GetMetric(METRIC_SCROLL_ARROW_LENGTH), 16);
    EXPECT_EQ(m_manager->GetMetric(METRIC_SCROLL_ARROW_THICKNESS), 16);
    EXPECT_EQ(m_manager->GetMetric(CControlsManager::kMetricCount), 0) << "past the table";
}

TEST_F(ControlsManagerTest, DrawControlsDrawsOneDialogAndItsChildrenClipped)
{
    ref_ptr<CBaseControl> dialog = Make(Desktop(), 10, 20, 100, 80, STYLE_VISIBLE | STYLE_BORDER, 5, "dialog");
    ref_ptr<CBaseControl> child = Make(dialog.Get(), 90, 5, 30, 10, STYLE_VISIBLE | STYLE_CHILD | STYLE_BORDER);
    m_context->calls.clear();
    m_context->states.clear();
    m_manager->DrawControls(dialog.Get(), nullptr);
    // The dialog's border, then the child's border, the child clipped to the dialog's client
    // area (it starts at 10 + 1 + 90 = 101 and the client area ends at 10 + 99 = 109).
    EXPECT_EQ(m_context->calls, (std::vector<std::string>{
                                    "fill 0,0,100,1 #FF000000", "fill 0,79,100,1 #FF000000",
                                    "fill 0,1,1,78 #FF000000", "fill 99,1,1,78 #FF000000",
                                    "fill 0,0,30,1 #FF000000", "fill 0,9,30,1 #FF000000",
                                    "fill 0,1,1,8 #FF000000", "fill 29,1,1,8 #FF000000"}));
    EXPECT_NE(std::find(m_context->states.begin(), m_context->states.end(), "state 101,26 clip 0,0,8,10 on"),
              m_context->states.end());
    // Siblings of the drawn control are skipped: a and b drew nothing.
    m_context->calls.clear();
    m_manager->DrawControls(nullptr, dialog.Get());
    EXPECT_TRUE(m_context->calls.empty()) << "the excluded dialog; a and b have no frame";
    dialog->Destroy();
}

// A control that, while it is drawn, destroys a sibling still to be drawn and then itself,
// and says when it is freed.
class CDestroyingControl : public CBaseControl
{
public:
    ~CDestroyingControl() override
    {
        if (freed)
            *freed = true;
    }
    void Draw(CControlsDrawContext& context) override
    {
        if (victim) {
            victim->Destroy();
            victim = nullptr;
            Destroy();
        }
        drawnWhileAlive = !freed || !*freed;
        CBaseControl::Draw(context);
    }
    bool* freed = nullptr;
    CBaseControl* victim = nullptr;
    bool drawnWhileAlive = false;
};

// The draw walk holds no reference per control: a control taken out of the tree while the
// controls are drawn stays alive until the walk ends (under the address checker a walk that
// freed it would be caught here), and is freed then. The hit test walks the same way.
TEST_F(ControlsManagerTest, ControlsTakenOutWhileDrawnLiveUntilTheWalkEnds)
{
    bool firstFreed = false, secondFreed = false;
    ref_ptr<CBaseControl> dialog = Make(Desktop(), 0, 0, 100, 100, STYLE_VISIBLE, 1, "dialog");
    CDestroyingControl* first = nullptr;
    CDestroyingControl* second = nullptr;
    {
        ref_ptr<CDestroyingControl> a = Make<CDestroyingControl>(dialog.Get(), 0, 0, 50, 50, STYLE_VISIBLE | STYLE_CHILD);
        ref_ptr<CDestroyingControl> b = Make<CDestroyingControl>(dialog.Get(), 50, 0, 50, 50, STYLE_VISIBLE | STYLE_CHILD);
        first = a.Get();
        second = b.Get();
        first->freed = &firstFreed;
        second->freed = &secondFreed;
        first->victim = second;
    }
    ASSERT_EQ(dialog->GetChildCount(), 2u);
    m_manager->DrawControls(nullptr, nullptr);
    EXPECT_TRUE(firstFreed) << "freed once the walk ended";
    EXPECT_TRUE(secondFreed);
    EXPECT_EQ(dialog->GetChildCount(), 0u);
    EXPECT_FALSE(m_manager->IsInLookingWalk());

    // The hit test's answer is held past its walk.
    ref_ptr<CBaseControl> target = Make(dialog.Get(), 10, 10, 20, 20, STYLE_VISIBLE | STYLE_CHILD, 7, "target");
    ref_ptr<CBaseControl> hit = Desktop()->ChildFromPoint(15, 15);
    EXPECT_EQ(hit.Get(), target.Get());
    EXPECT_GE(target->GetRefCount(), 3) << "held by its parent, the test and the answer";
    EXPECT_FALSE(m_manager->IsInLookingWalk());
    dialog->Destroy();
}

} // namespace
} // namespace ControlsTest

// The base control: frame geometry and hit codes, the tree's hit test and order, texts in both
// encodings, teardown with the focus, the default message handling (passing up, the frame drag
// and resize), the event lists, and a control that destroys its own dialog while it handles a
// message (run under the sanitizers).
#include "tests/engine/controls/ControlsTestSupport.h"

#include "engine/controls/KeyCodes.h"
#include "engine/core/base/Exception.h"
#include "engine/core/text/Utf8.h"

namespace ControlsTest {
namespace {

class BaseControlTest : public ControlsFixture
{
};

TEST_F(BaseControlTest, FrameInsetsGiveClientRectangleAndOrigin)
{
    ref_ptr<CBaseControl> c = Make(Desktop(), 10, 20, 100, 80, STYLE_VISIBLE | STYLE_THICKFRAME | STYLE_CAPTION);
    EXPECT_EQ(c->GetClientRect(), (SControlRect{0, 0, 98, 60}));
    EXPECT_EQ(c->GetClientOriginX(), 1);
    EXPECT_EQ(c->GetClientOriginY(), 19);

    // Style words applied later reach the client rectangle at the next SetRect only, never
    // the client origin.
    c->SetStyle(c->GetStyle() | STYLE_BORDER);
    EXPECT_EQ(c->GetClientRect(), (SControlRect{0, 0, 98, 60}));
    c->SetRect(10, 20, 110, 100);
    EXPECT_EQ(c->GetClientRect(), (SControlRect{0, 0, 96, 58}));
    EXPECT_EQ(c->GetClientOriginX(), 1);
    c->Destroy();
}

TEST_F(BaseControlTest, ThickFrameHitCodes)
{
    ref_ptr<CBaseControl> c = Make(Desktop(), 0, 0, 50, 40, STYLE_VISIBLE | STYLE_THICKFRAME);
    const struct
    {
        int32_t x, y, code;
    } cases[] = {{0, 0, 16},  {20, 0, 15},  {49, 0, 17}, {0, 39, 19}, {20, 39, 18},
                 {49, 39, 20}, {0, 20, 13}, {49, 20, 14}, {20, 20, 1}};
    for (const auto& c2 : cases)
        EXPECT_EQ(c->HitTestFrame(c2.x, c2.y), c2.code) << c2.x << "," << c2.y;
    c->Destroy();
}

TEST_F(BaseControlTest, CaptionAndItsButtonsHitCodes)
{
    // Without a frame font a caption button measures 16 x 13.
    ref_ptr<CBaseControl> c =
        Make(Desktop(), 0, 0, 200, 100, STYLE_VISIBLE | STYLE_DLGFRAME | STYLE_CAPTION | STYLE_CAPTION_BUTTONS);
    // e = 2, c = 198: close spans x 180..195, maximise 162..177, restore 146..161; y 4..16.
    EXPECT_EQ(c->HitTestFrame(185, 5), HIT_CLOSE);
    EXPECT_EQ(c->HitTestFrame(170, 5), HIT_MAXIMIZE);
    EXPECT_EQ(c->HitTestFrame(150, 5), HIT_RESTORE);
    EXPECT_EQ(c->HitTestFrame(100, 5), HIT_CAPTION);
    EXPECT_EQ(c->HitTestFrame(100, 19), HIT_CAPTION);
    EXPECT_EQ(c->HitTestFrame(100, 20), HIT_CLIENT);
    c->Destroy();
}

TEST_F(BaseControlTest, ChildHitOnlyInsideBothRectanglesUnlessTheParentLetsItOut)
{
    ref_ptr<CBaseControl> parent = Make(Desktop(), 100, 100, 50, 50, STYLE_VISIBLE | STYLE_CHILD);
    ref_ptr<CBaseControl> child = Make(parent.Get(), 40, 40, 30, 30, STYLE_VISIBLE | STYLE_CHILD);
    EXPECT_EQ(m_manager->ControlFromPoint(145, 145).Get(), child.Get());
    EXPECT_EQ(m_manager->ControlFromPoint(160, 160).Get(), Desktop()) << "outside the parent";
    parent->SetStyle(parent->GetStyle() | STYLE_HIT_CHILDREN_OUTSIDE);
    EXPECT_EQ(m_manager->ControlFromPoint(160, 160).Get(), child.Get());
    parent->SetStyle(parent->GetStyle() & ~STYLE_HIT_CHILDREN_OUTSIDE & ~STYLE_CHILD);
    EXPECT_EQ(m_manager->ControlFromPoint(160, 160).Get(), child.Get()) << "a popup parent";

    // The later sibling is hit first; BringChildToTop reverses that.
    ref_ptr<CBaseControl> a = Make(Desktop(), 0, 0, 20, 20, STYLE_VISIBLE | STYLE_CHILD, 1);
    ref_ptr<CBaseControl> b = Make(Desktop(), 10, 10, 20, 20, STYLE_VISIBLE | STYLE_CHILD, 2);
    EXPECT_EQ(m_manager->ControlFromPoint(15, 15).Get(), b.Get());
    Desktop()->BringChildToTop(a.Get());
    EXPECT_EQ(m_manager->ControlFromPoint(15, 15).Get(), a.Get());
    EXPECT_EQ(Desktop()->GetChild(Desktop()->GetChildCount() - 1).Get(), a.Get());

    EXPECT_EQ(Desktop()->FindChildByID(2), b.Get());
    EXPECT_EQ(Desktop()->FindChildByID(7), nullptr);
    try {
        Desktop()->GetChildByID(7);
        ADD_FAILURE() << "no exception";
    } catch (const CException& error) {
        EXPECT_STREQ(error.what(), "Controls::CBaseControl::GetChildByID(...) : FAILED : Can't find child by id '7'");
    }
    try {
        a->IndexOfChild(b.Get());
        ADD_FAILURE() << "no exception";
    } catch (const CException& error) {
        EXPECT_STREQ(error.what(), "Can't find child with ID = 2");
    }
    EXPECT_THROW(Desktop()->GetChildByIDAs<CDialog>(2), CException) << "a child of another class";
    EXPECT_TRUE(a->IsChildOf(nullptr));
    EXPECT_TRUE(child->IsChildOf(Desktop()));
    EXPECT_FALSE(a->IsChildOf(b.Get()));
    for (CBaseControl* c : {a.Get(), b.Get(), parent.Get()})
        c->Destroy();
}

TEST_F(BaseControlTest, TextsInBothEncodings)
{
    ref_ptr<CBaseControl> c = Make(Desktop(), 0, 0, 10, 10, STYLE_VISIBLE);
    c->SetTextW(UTF8ToWide(CString("Gr\xC3\xBC\xC3\x9F")));
    EXPECT_EQ(c->GetText(), CString("Gr\xC3\xBC\xC3\x9F"));
    c->SetText(CString("plain"));
    EXPECT_EQ(c->GetTextW(), UTF8ToWide(CString("plain"))) << "the wide form was discarded and made again";
    c->Destroy();
}

TEST_F(BaseControlTest, DestroyTellsTheDialogFirstAndGivesTheFocusToItsParent)
{
    ref_ptr<CBaseControl> dialog = Make(Desktop(), 0, 0, 100, 100, STYLE_VISIBLE, 1, "dialog");
    ref_ptr<CBaseControl> edit = Make(dialog.Get(), 0, 0, 10, 10, STYLE_VISIBLE | STYLE_CHILD, 2, "edit");
    ASSERT_TRUE(m_manager->SetFocus(edit.Get()));
    m_log.clear();
    dialog->Destroy();
    ASSERT_GE(m_log.size(), 2u);
    EXPECT_EQ(m_log[0], "dialog:11");
    EXPECT_EQ(m_log[1], "edit:11");
    EXPECT_EQ(m_manager->GetFocusControl(), Desktop());
    EXPECT_EQ(dialog->GetStyle(), 0u);
    EXPECT_EQ(edit->GetParentPtr(), nullptr);
    EXPECT_EQ(Desktop()->GetChildCount(), 0u);
}

TEST_F(BaseControlTest, UnhandledKeyClimbsToTheDesktop)
{
    ref_ptr<CBaseControl> dialog = Make(Desktop(), 0, 0, 100, 100, STYLE_VISIBLE, 1, "dialog");
    ref_ptr<CBaseControl> edit = Make(dialog.Get(), 0, 0, 10, 10, STYLE_VISIBLE | STYLE_CHILD, 2, "edit");
    m_log.clear();
    CControlMessage key;
    key.type = MSG_KEY_DOWN;
    key.keyCode = 30;
    EXPECT_TRUE(SendControlMessage(key, edit.Get()));
    EXPECT_EQ(m_log, (std::vector<std::string>{"edit:31", "dialog:31"}));
    dialog->Destroy();
}

// Frame messages as the mouse routing builds them for a control.
CControlMessage Mouse(int32_t type, int32_t x, int32_t y, int32_t hit)
{
    CControlMessage m;
    m.type = type;
    m.x = x;
    m.y = y;
    m.hitCode = hit;
    return m;
}

TEST_F(BaseControlTest, CaptionDragMovesTheWindowAndReleaseEndsIt)
{
    ref_ptr<CBaseControl> c = Make(Desktop(), 100, 100, 200, 150, STYLE_VISIBLE | STYLE_DLGFRAME | STYLE_CAPTION);
    CControlMessage press = Mouse(MSG_NC_LBUTTON_DOWN, 50, 10, HIT_CAPTION);
    SendControlMessage(press, c.Get());
    EXPECT_EQ(m_manager->GetCaptureControl(), c.Get());
    EXPECT_EQ(c->GetTrackingType(), 1);
    // While captured, moves arrive relative to the client origin (2, 20).
    CControlMessage move = Mouse(MSG_MOUSE_MOVE, 50 + 10 - 2, 10 + 5 - 20, HIT_CAPTION);
    SendControlMessage(move, c.Get());
    EXPECT_EQ(c->GetWindowRect(), (SControlRect{110, 105, 310, 255}));
    EXPECT_EQ(c->GetDisplacementX(), 10);

    CControlMessage key;
    key.type = MSG_KEY_DOWN;
    EXPECT_TRUE(SendControlMessage(key, c.Get())) << "swallowed during the drag";
    EXPECT_EQ(key.type, MSG_KEY_DOWN) << "the real type is put back";

    CControlMessage release = Mouse(MSG_LBUTTON_UP, 0, 0, HIT_CLIENT);
    SendControlMessage(release, c.Get());
    EXPECT_EQ(m_manager->GetCaptureControl(), nullptr);
    EXPECT_EQ(c->GetTrackingType(), 0);
    c->Destroy();
}

class CSizingControl : public CBaseControl
{
public:
    std::vector<std::string> calls;
    void OnSizingStart(int32_t w, int32_t h) override { calls.push_back("start " + std::to_string(w) + "x" + std::to_string(h)); }
    void OnSizingEnd(int32_t w, int32_t h) override { calls.push_back("end " + std::to_string(w) + "x" + std::to_string(h)); }
};

TEST_F(BaseControlTest, ResizeFromTheLeftEdgeIsClampedFromTheNewLeftEdge)
{
    ref_ptr<CSizingControl> c = Make<CSizingControl>(Desktop(), 100, 100, 200, 100, STYLE_VISIBLE | STYLE_THICKFRAME);
    CControlMessage press = Mouse(MSG_NC_LBUTTON_DOWN, 0, 50, HIT_LEFT);
    SendControlMessage(press, c.Get());
    ASSERT_EQ(m_manager->GetCaptureControl(), c.Get());
    // The pointer moves 180 pixels right (client coordinates start at the origin 1, 1).
    CControlMessage move = Mouse(MSG_MOUSE_MOVE, 180 - 1, 50 - 1, HIT_CLIENT);
    SendControlMessage(move, c.Get());
    // The left edge follows to 280; the client width is held at 64, pushing the right edge.
    EXPECT_EQ(c->GetWindowRect(), (SControlRect{280, 100, 346, 200}));
    CControlMessage release = Mouse(MSG_LBUTTON_UP, 0, 0, HIT_CLIENT);
    SendControlMessage(release, c.Get());
    EXPECT_EQ(c->calls, (std::vector<std::string>{"start 198x98", "end 64x98"}));
    c->Destroy();
}

// Each manager holds the drag of its own controls: a resize that starts under a second
// manager while a caption drag runs under the first (two screens with their own managers,
// or a test's manager beside the program's) neither stops the move nor is ended by it.
TEST_F(BaseControlTest, DragsOfTwoManagersDoNotMeet)
{
    CControlsManager other;
    ASSERT_TRUE(other.Init(nullptr, nullptr));
    ref_ptr<CBaseControl> moved = Make(Desktop(), 100, 100, 200, 150, STYLE_VISIBLE | STYLE_DLGFRAME | STYLE_CAPTION);
    ref_ptr<CSizingControl> sized(new CSizingControl);
    sized->Create(&other, other.GetDesktopPtr(), 100, 100, 200, 100, CString(), STYLE_VISIBLE | STYLE_THICKFRAME, 0);

    CControlMessage pressCaption = Mouse(MSG_NC_LBUTTON_DOWN, 50, 10, HIT_CAPTION);
    SendControlMessage(pressCaption, moved.Get());
    CControlMessage pressEdge = Mouse(MSG_NC_LBUTTON_DOWN, 0, 50, HIT_LEFT);
    SendControlMessage(pressEdge, sized.Get());
    EXPECT_EQ(m_manager->GetCaptureControl(), moved.Get());
    EXPECT_EQ(other.GetCaptureControl(), sized.Get());
    EXPECT_TRUE(m_manager->GetFrameDrag().moving);
    EXPECT_FALSE(m_manager->GetFrameDrag().sizing);
    EXPECT_TRUE(other.GetFrameDrag().sizing);
    EXPECT_FALSE(other.GetFrameDrag().moving);

    // The caption drag still moves its window by the pointer's (10, 5), keeping its size.
    CControlMessage move = Mouse(MSG_MOUSE_MOVE, 50 + 10 - 2, 10 + 5 - 20, HIT_CAPTION);
    SendControlMessage(move, moved.Get());
    EXPECT_EQ(moved->GetWindowRect(), (SControlRect{110, 105, 310, 255}));
    // The resize follows the pointer 20 pixels right from its own press (client origin 1, 1).
    CControlMessage stretch = Mouse(MSG_MOUSE_MOVE, 20 - 1, 50 - 1, HIT_CLIENT);
    SendControlMessage(stretch, sized.Get());
    EXPECT_EQ(sized->GetWindowRect(), (SControlRect{120, 100, 300, 200}));

    // Ending the move leaves the resize running.
    CControlMessage release = Mouse(MSG_LBUTTON_UP, 0, 0, HIT_CLIENT);
    SendControlMessage(release, moved.Get());
    EXPECT_EQ(m_manager->GetCaptureControl(), nullptr);
    EXPECT_TRUE(other.GetFrameDrag().sizing);
    // The pointer at x = 130 on the desktop: 9 in the window now at 120 (client origin 1).
    CControlMessage further = Mouse(MSG_MOUSE_MOVE, 130 - 120 - 1, 50 - 1, HIT_CLIENT);
    SendControlMessage(further, sized.Get());
    EXPECT_EQ(sized->GetWindowRect(), (SControlRect{130, 100, 300, 200}));
    EXPECT_EQ(moved->GetWindowRect(), (SControlRect{110, 105, 310, 255})) << "untouched by the other drag";
    SendControlMessage(release, sized.Get());
    EXPECT_EQ(other.GetCaptureControl(), nullptr);
    EXPECT_EQ(sized->calls, (std::vector<std::string>{"start 198x98", "end 168x98"}));
    moved->Destroy();
    sized->Destroy();
}

// A control outside any manager has no capture and no drag: a press on its caption leaves it
// as it was instead of writing into some other manager's drag.
TEST_F(BaseControlTest, ControlWithoutAManagerStartsNoDrag)
{
    ref_ptr<CBaseControl> loose(new CBaseControl);
    loose->Create(nullptr, nullptr, 100, 100, 200, 150, CString(), STYLE_VISIBLE | STYLE_DLGFRAME | STYLE_CAPTION, 0);
    CControlMessage press = Mouse(MSG_NC_LBUTTON_DOWN, 50, 10, HIT_CAPTION);
    SendControlMessage(press, loose.Get());
    EXPECT_EQ(loose->GetTrackingType(), 0);
    CControlMessage move = Mouse(MSG_MOUSE_MOVE, 58, -5, HIT_CAPTION);
    SendControlMessage(move, loose.Get());
    EXPECT_EQ(loose->GetWindowRect(), (SControlRect{100, 100, 300, 250}));
    EXPECT_FALSE(m_manager->GetFrameDrag().moving);
    loose->Destroy();
}

class CHandlerOwner : public CReferenced
{
public:
    std::vector<std::string> calls;
    bool First(const ref_ptr<CBaseControl>&)
    {
        calls.push_back("first");
        return true;
    }
    bool Second(const ref_ptr<CBaseControl>&)
    {
        calls.push_back("second");
        return false;
    }
    bool Refuse(const ref_ptr<CBaseControl>&)
    {
        calls.push_back("refuse");
        return true;
    }
};

TEST_F(BaseControlTest, EveryHandlerRunsAndTheListAnswersTrueForAny)
{
    ref_ptr<CHandlerOwner> owner(new CHandlerOwner);
    ref_ptr<CBaseControl> c = Make(Desktop(), 0, 0, 10, 10, STYLE_VISIBLE | STYLE_CHILD);
    c->GetMouseEvent(CBaseControl::EVENT_LBUTTON_DOWN).AddHandler(owner.Get(), &CHandlerOwner::First);
    c->GetMouseEvent(CBaseControl::EVENT_LBUTTON_DOWN).AddHandler(owner.Get(), &CHandlerOwner::Second);
    EXPECT_TRUE(c->OnMouseDown(1, 2, 0, HIT_CLIENT));
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"first", "second"}));
    c->Destroy();
}

// A set-focus handler that sets the refuse flag: the focus is refused and stays.
class CRefusingControl : public CBaseControl
{
public:
    bool OnSetFocus(bool* refuse) override
    {
        *refuse = true;
        return true;
    }
};

TEST_F(BaseControlTest, RefusedFocusStaysWhereItWas)
{
    ref_ptr<CBaseControl> a = Make(Desktop(), 0, 0, 10, 10, STYLE_VISIBLE | STYLE_CHILD, 1, "a");
    ref_ptr<CRefusingControl> b = Make<CRefusingControl>(Desktop(), 20, 0, 10, 10, STYLE_VISIBLE | STYLE_CHILD);
    ASSERT_TRUE(m_manager->SetFocus(a.Get()));
    m_log.clear();
    EXPECT_FALSE(m_manager->SetFocus(b.Get()));
    EXPECT_EQ(m_manager->GetFocusControl(), a.Get());
    EXPECT_EQ(m_log, (std::vector<std::string>{"a:37", "a:38"})) << "the former focus takes its state back";
    a->Destroy();
    b->Destroy();
}

// A button-like control whose release closes (destroys) its dialog and then falls through to
// the default handling, which reads its own fields: it must still be alive there.
class CClosingControl : public CBaseControl
{
public:
    bool OnMouseUp(int32_t, int32_t, int32_t, int32_t) override
    {
        if (CBaseControl* dialog = GetParentPtr())
            dialog->Destroy();
        return false;
    }
};

TEST_F(BaseControlTest, ControlDestroyingItsDialogWhileHandlingItsMessage)
{
    weak_ptr<CBaseControl> dialogAlive;
    weak_ptr<CBaseControl> buttonAlive;
    {
        ref_ptr<CBaseControl> dialog = Make(Desktop(), 0, 0, 200, 200, STYLE_VISIBLE, 1, "dialog");
        ref_ptr<CClosingControl> button =
            Make<CClosingControl>(dialog.Get(), 10, 10, 50, 20, STYLE_VISIBLE | STYLE_CHILD, 2);
        dialogAlive = dialog.Get();
        buttonAlive = button.Get();
    }
    ASSERT_TRUE(buttonAlive.IsAlive()) << "the tree holds them";
    Tick(20, 20);
    Tick(20, 20, true); // press: the button takes the focus
    ASSERT_EQ(m_manager->GetFocusControl(), buttonAlive.Get());
    Tick(20, 20, false); // release: the button destroys its dialog inside its handling
    EXPECT_FALSE(dialogAlive.IsAlive());
    EXPECT_FALSE(buttonAlive.IsAlive());
    EXPECT_EQ(m_manager->GetFocusControl(), Desktop());
    EXPECT_EQ(m_manager->GetHoverControl(), nullptr);
}

// The edit control's clipboard as the tests give it: the text in memory.
class CMemoryClipboard : public IControlsClipboard
{
public:
    CWideString text;
    CWideString GetText() override { return text; }
    void SetText(const CWideString& t) override { text = t; }
};

// Copies its text on Ctrl+C, replaces it on Ctrl+V and empties it after copying on Ctrl+X.
class CClipboardControl : public CBaseControl
{
public:
    bool Copy() override
    {
        GetManager()->GetClipboard()->SetText(GetTextW());
        return true;
    }
    bool Paste() override
    {
        SetTextW(GetManager()->GetClipboard()->GetText());
        return true;
    }
    bool Cut() override
    {
        Copy();
        SetText(CString());
        return true;
    }
};

TEST_F(BaseControlTest, ControlCharactersReachCopyPasteAndCut)
{
    // Ctrl with a letter types the letter's place in the alphabet.
    EXPECT_EQ(int(CHAR_CTRL_C), u'C' - u'A' + 1);
    EXPECT_EQ(int(CHAR_CTRL_V), u'V' - u'A' + 1);
    EXPECT_EQ(int(CHAR_CTRL_X), u'X' - u'A' + 1);
    CMemoryClipboard clipboard;
    m_manager->SetClipboard(&clipboard);
    ref_ptr<CClipboardControl> a = Make<CClipboardControl>(Desktop(), 0, 0, 10, 10, STYLE_VISIBLE);
    ref_ptr<CClipboardControl> b = Make<CClipboardControl>(Desktop(), 0, 0, 10, 10, STYLE_VISIBLE);
    a->SetText(CString("one"));
    auto send = [](CBaseControl* target, char16_t character) {
        CControlMessage message;
        message.type = MSG_CHAR;
        message.character = character;
        return SendControlMessage(message, target);
    };
    EXPECT_TRUE(send(a.Get(), CHAR_CTRL_C));
    EXPECT_EQ(WideToUTF8(clipboard.text), CString("one"));
    EXPECT_TRUE(send(b.Get(), CHAR_CTRL_V));
    EXPECT_EQ(b->GetText(), CString("one"));
    a->SetText(CString("two"));
    EXPECT_TRUE(send(a.Get(), CHAR_CTRL_X));
    EXPECT_EQ(a->GetText(), CString());
    EXPECT_EQ(WideToUTF8(clipboard.text), CString("two"));
    m_manager->SetClipboard(nullptr);
    a->Destroy();
    b->Destroy();
}

} // namespace
} // namespace ControlsTest

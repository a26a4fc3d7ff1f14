// A dialog built by the application's controls builder from a place layer written by the place
// writer of the tools, driven by real SDL events: pushed into SDL, turned into window messages
// by the window layer, handed by the Direct3D 8 driver's window procedure to the application,
// polled into the input records and routed by the controls manager, as the main loop does.
// Focus, Tab order, capture, the caption drag, modal shielding and characters are checked on
// what the controls receive; the dialog drawn by the controls manager on the driver is read
// back from the back buffer. Needs a display (the test run provides one under Xvfb).
#include "engine/core/text/Utf8.h"
#include "tests/engine/app/ControlsInputSupport.h"

namespace ControlsInputTest {

// A tab stop that logs what it receives and takes the capture while its left button is down.
class CProbeControl : public CBaseControl
{
    ORV_CLASS_DESC_BASE(CProbeControl, CBaseControl)

public:
    static std::vector<std::string>* s_log;
    CControlMessage last;

    bool ProcessMessage(CControlMessage& message) override
    {
        if (s_log && message.type != MSG_SET_CURSOR)
            s_log->push_back(std::to_string(GetID()) + ":" + std::to_string(message.type));
        // The pointer and character messages only (not the focus and capture messages).
        if ((message.type >= MSG_MOUSE_MOVE && message.type <= MSG_NC_MBUTTON_UP) || message.type == MSG_CHAR) {
            last.type = message.type;
            last.x = message.x;
            last.y = message.y;
            last.character = message.character;
        }
        return CBaseControl::ProcessMessage(message);
    }
    bool OnMouseDown(int32_t, int32_t, int32_t, int32_t) override
    {
        SetCapture();
        return true;
    }
    bool OnMouseUp(int32_t, int32_t, int32_t, int32_t) override
    {
        ReleaseCapture();
        return true;
    }
};
std::vector<std::string>* CProbeControl::s_log = nullptr;

class CCaptionDialog : public CDialog
{
    ORV_CLASS_DESC_BASE(CCaptionDialog, CDialog)
};

namespace {

void RegisterOnce()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    RunEngineRegistrationOnce();
    RegisterTestControl<CProbeControl, CBaseControl>("Tests::CProbeControl", STYLE_CHILD | STYLE_VISIBLE | STYLE_TABSTOP);
    // A dialog class of "the game" whose default style carries its frame: words applied after
    // creation would not move the client origin.
    RegisterTestControl<CCaptionDialog, CDialog>("Tests::CCaptionDialog", STYLE_VISIBLE | STYLE_CAPTION | STYLE_DLGFRAME);
}

// The layer "Options": a dialog with a caption at (40, 30), 200 x 150 (client area from
// (42, 50)), and three probes 1, 2, 3 in a row, placed relative to the dialog's object and
// the dialog's client origin; the file is written and read back.
std::unique_ptr<Tools::CPlaceDocument> WriteOptionsLayer()
{
    return WriteControlsLayer("Options", {{"Tests::CCaptionDialog", 10, 40, 30, 200, 150},
                                          {"Tests::CProbeControl", 1, 60, 80, 40, 20},
                                          {"Tests::CProbeControl", 2, 110, 80, 40, 20},
                                          {"Tests::CProbeControl", 3, 160, 80, 40, 20}});
}

class ControlsInputD3D8 : public ControlsInputFixture
{
protected:
    void SetUp() override
    {
        ControlsInputFixture::SetUp();
        RegisterOnce();
        CProbeControl::s_log = &m_log;
    }
    void TearDown() override
    {
        CProbeControl::s_log = nullptr;
        ControlsInputFixture::TearDown();
    }

    void Start()
    {
        StartApplication();
        if (HasFatalFailure())
            return;
        BuildDialog(WriteOptionsLayer());
        ASSERT_EQ(m_dialog->GetChildCount(), 3u);
    }
    CProbeControl* Probe(int32_t id) { return static_cast<CProbeControl*>(m_dialog->GetChildByID(id)); }

    std::vector<std::string> m_log;
};

TEST_F(ControlsInputD3D8, FocusTabOrderAndCharacters)
{
    Start();
    EXPECT_EQ(m_dialog->GetScreenRect(), (SControlRect{40, 30, 240, 180}));
    EXPECT_EQ(FocusId(), 1) << "the first tab stop took the focus while the layer was built";

    Key(SDLK_TAB, true);
    Key(SDLK_TAB, false);
    Tick();
    EXPECT_EQ(FocusId(), 2);

    Key(SDLK_LSHIFT, true);
    Tick(); // the Shift key is down in this tick's key states
    Key(SDLK_TAB, true);
    Key(SDLK_TAB, false);
    Tick();
    Key(SDLK_LSHIFT, false);
    Tick();
    EXPECT_EQ(FocusId(), 1) << "Shift+Tab went back";

    Key(SDLK_TAB, true);
    Tick();
    Key(SDLK_TAB, true);
    Tick();
    Key(SDLK_TAB, true);
    Tick();
    EXPECT_EQ(FocusId(), 1) << "three tabs around the three stops";

    m_log.clear();
    Text("x");
    Tick();
    EXPECT_EQ(m_log, (std::vector<std::string>{"1:33"}));
    EXPECT_EQ(Probe(1)->last.character, u'x');
}

TEST_F(ControlsInputD3D8, ClickGivesFocusAndTheCaptureFollowsThePointer)
{
    Start();
    // Probe 3 lies at (160, 80) - (200, 100) in layout coordinates, relative to the dialog's
    // object: its screen rectangle is (162, 100) - (202, 120) inside the client area at (42, 50).
    EXPECT_EQ(Probe(3)->GetScreenRect(), (SControlRect{162, 100, 202, 120}));
    MoveTo(170, 105);
    Tick();
    m_log.clear();
    Button(170, 105, true);
    Tick();
    EXPECT_EQ(FocusId(), 3);
    EXPECT_EQ(m_log, (std::vector<std::string>{"1:37", "3:38", "3:18", "3:35"}))
        << "the focus first, then the press, in whose handling the probe took the capture";
    EXPECT_EQ(m_manager->GetCaptureControl(), Probe(3));
    EXPECT_EQ(Probe(3)->last.x, 8);
    EXPECT_EQ(Probe(3)->last.y, 5);

    // Far outside the dialog the captured probe still gets the moves and the release.
    m_log.clear();
    MoveTo(300, 220);
    Tick();
    EXPECT_EQ(m_log, (std::vector<std::string>{"3:17", "3:14"}));
    EXPECT_EQ(Probe(3)->last.x, 300 - 162);
    m_log.clear();
    Button(300, 220, false);
    Tick();
    EXPECT_EQ(m_log, (std::vector<std::string>{"3:19", "3:34"})) << "the release reached the capture";
    EXPECT_EQ(m_manager->GetCaptureControl(), nullptr);
}

TEST_F(ControlsInputD3D8, PointerLeavingTheWindowReleasesTheCapture)
{
    Start();
    Probe(2)->SetCapture();
    ASSERT_EQ(m_manager->GetCaptureControl(), Probe(2));
    m_log.clear();
    m_driver->WindowProc(m_record.window, Platform::WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(m_manager->GetCaptureControl(), nullptr);
    EXPECT_EQ(m_log, (std::vector<std::string>{"2:34"}));
}

TEST_F(ControlsInputD3D8, CaptionDragMovesTheDialog)
{
    Start();
    MoveTo(100, 40); // on the caption bar: y 32 .. 50
    Tick();
    Button(100, 40, true);
    Tick();
    EXPECT_EQ(m_manager->GetCaptureControl(), m_dialog.Get());
    MoveTo(110, 45);
    Tick();
    MoveTo(130, 60);
    Tick();
    Button(130, 60, false);
    Tick();
    EXPECT_EQ(m_dialog->GetScreenRect(), (SControlRect{70, 50, 270, 200}));
    EXPECT_EQ(m_manager->GetCaptureControl(), nullptr);
    EXPECT_EQ(Probe(1)->GetScreenRect().left, 62 + 30) << "the children moved with it";
}

TEST_F(ControlsInputD3D8, ModalDialogShieldsTheRest)
{
    Start();
    ref_ptr<CProbeControl> outside(new CProbeControl);
    outside->Create(m_manager, m_manager->GetDesktopPtr(), 260, 200, 40, 30, Engine::CString(), STYLE_VISIBLE, 77);
    m_manager->SetModalControl(m_dialog.Get());
    MoveTo(270, 210);
    Tick();
    m_log.clear();
    Button(270, 210, true);
    Tick();
    Button(270, 210, false);
    Tick();
    EXPECT_EQ(m_log, (std::vector<std::string>{})) << "nothing reaches the control outside";
    EXPECT_EQ(FocusId(), 1);

    // Inside the dialog clicks still work.
    MoveTo(120, 105);
    Tick();
    Button(120, 105, true);
    Tick();
    EXPECT_EQ(FocusId(), 2);
    Button(120, 105, false);
    Tick();

    m_manager->SetModalControl(nullptr);
    MoveTo(270, 210);
    Tick();
    Button(270, 210, true);
    Tick();
    EXPECT_EQ(FocusId(), 77) << "without the modal dialog the click arrives";
    Button(270, 210, false);
    Tick();
    outside->Destroy();
}

TEST_F(ControlsInputD3D8, ClipboardOfTheControlsIsTheWindowLayersClipboard)
{
    Start();
    Engine::Controls::IControlsClipboard* clipboard = m_manager->GetClipboard();
    ASSERT_NE(clipboard, nullptr);
    clipboard->SetText(Engine::UTF8ToWide(Engine::CString("copied \xC3\xA9")));
    char* desktop = SDL_GetClipboardText();
    ASSERT_NE(desktop, nullptr);
    EXPECT_STREQ(desktop, "copied \xC3\xA9") << "handed to the desktop's clipboard through SDL";
    SDL_free(desktop);
    ASSERT_EQ(SDL_SetClipboardText("from elsewhere"), 0);
    EXPECT_EQ(Engine::WideToUTF8(clipboard->GetText()), Engine::CString("from elsewhere"));
}

TEST_F(ControlsInputD3D8, DialogDrawsItsFrameCaptionAndClippedChildren)
{
    Start();
    // Probe 3 gets a border and is moved so that its right part lies outside the dialog's
    // client area (which ends at x = 238): (212, 100) - (272, 120).
    CProbeControl* probe = Probe(3);
    probe->SetStyle(probe->GetStyle() | STYLE_BORDER);
    probe->SetRect(170, 50, 230, 70);
    ASSERT_EQ(probe->GetScreenRect(), (SControlRect{212, 100, 272, 120}));

    TestSupport::BeginFrame2D(*m_driver, 320.0f, 240.0f, SColor4{0.5f, 0.5f, 0.5f, 1.0f});
    if (HasFatalFailure())
        return;
    m_manager->DrawControls(nullptr, nullptr);

    const uint32_t grey = BackBufferPixel(2, 2);
    EXPECT_TRUE(Near(BackBufferPixel(40, 100), 0xD4D0C8)) << "outer left line of the raised frame";
    EXPECT_TRUE(Near(BackBufferPixel(41, 100), 0xFFFFFF)) << "inner left line";
    EXPECT_TRUE(Near(BackBufferPixel(239, 100), 0x000000)) << "outer right line";
    EXPECT_TRUE(Near(BackBufferPixel(238, 100), 0x808080)) << "inner right line";
    EXPECT_TRUE(Near(BackBufferPixel(42, 40), 0x0A246A, 8)) << "the caption starts dark blue";
    EXPECT_TRUE(Near(BackBufferPixel(237, 40), 0xA5C9EF, 8)) << "and ends light blue";
    EXPECT_TRUE(Near(BackBufferPixel(100, 120), grey)) << "the dialog draws no background of its own";
    EXPECT_TRUE(Near(BackBufferPixel(212, 110), 0x000000)) << "the probe's left border";
    EXPECT_TRUE(Near(BackBufferPixel(230, 100), 0x000000)) << "its top border inside the client area";
    EXPECT_TRUE(Near(BackBufferPixel(250, 100), grey)) << "and clipped outside it";
    EXPECT_TRUE(Near(BackBufferPixel(271, 110), grey)) << "its right border is clipped too";

    m_driver->gEndScene();
    m_driver->gFlipBuffers();
}

} // namespace
} // namespace ControlsInputTest

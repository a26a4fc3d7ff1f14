// The button, the slider and the screen fade of a dialog that the application's builder makes
// from a place layer written by the place writer, driven by real SDL events through the window
// layer, the Direct3D 8 driver's window procedure, the input records and the controls manager:
// clicks, Enter and Space, the keyboard activation after the dialog was hidden, a drag of the
// slider's thumb, its arrow and its keys (on the key-down message). The widgets are then drawn
// by the controls manager on the driver and read back from the back buffer.
#include "engine/controls/Button.h"
#include "engine/controls/ControlMessage.h"
#include "engine/controls/ControlsRegistration.h"
#include "engine/controls/ScreenFadeControl.h"
#include "engine/controls/ProgressBar.h"
#include "engine/controls/Slider.h"
#include "engine/controls/SpriteShortcuts.h"
#include "engine/controls/Static.h"
#include "engine/render2d/text/Font.h"
#include "engine/render2d/sprites/SprFileManager.h"
#include "engine/place/PlaceObject.h"
#include "tests/engine/app/ControlsInputSupport.h"
#include "tests/engine/render2d/sprites/SprTestSupport.h"
#include "tests/support/Frame2D.h"

namespace ControlsInputTest {

// A dialog of "the game" that logs the commands and notifications of its children.
class CWidgetsDialog : public CDialog
{
    ORV_CLASS_DESC_BASE(CWidgetsDialog, CDialog)

public:
    static std::vector<std::string>* s_log;
    bool ProcessMessage(CControlMessage& message) override
    {
        if (s_log && message.type == MSG_COMMAND)
            s_log->push_back("command " + std::to_string(message.commandId) + " " +
                             std::to_string(message.commandCode));
        if (s_log && message.type == MSG_NOTIFY)
            s_log->push_back("notify " + std::to_string(message.senderId) + " " + std::to_string(message.notifyCode));
        return CDialog::ProcessMessage(message);
    }
};
std::vector<std::string>* CWidgetsDialog::s_log = nullptr;

namespace {

void RegisterWidgetsDialogOnce()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    RunEngineRegistrationOnce();
    using R = Engine::Reflection::CClassRegistration<CWidgetsDialog>;
    Engine::Reflection::CReflectionRegistry* registry = Engine::Reflection::CReflectionRegistry::GetInstance();
    R::DefineType(Engine::CString("Tests::CWidgetsDialog"));
    R::GetType()->AddAttribute(registry->NewRecord<CDefaultStyleAttribute>(uint32_t(STYLE_VISIBLE)));
    R::AddBase(registry->FindType(Engine::GetClassDesc<CDialog>()));
    R::AddDefaultConstructor();
}

// The layer "Widgets": the dialog at (0, 0), 300 x 200, with a push button 1 "OK" at
// (20, 20) 60 x 20, a check box 2 at (100, 20) 60 x 20, a slider 3 at (20, 60) 164 x 16 and a
// screen fade 4 in the corner at (290, 190) 10 x 10 (it darkens the whole screen all the same,
// and takes the pointer only there); written and read back.
std::unique_ptr<Tools::CPlaceDocument> WriteWidgetsLayer()
{
    using Engine::Reflection::CValue;
    CControlsLayerWriter writer("Widgets", {{"text", 0}, {"check", 3}, {"fade_duration", 2}});
    writer.Add("Tests::CWidgetsDialog", 10, 0, 0, 300, 200);
    writer.Add("Engine::Controls::CButton", 1, 20, 20, 60, 20)
        ->Values()
        .AddValue(Engine::CString("text"), CValue(Engine::CString("OK")));
    writer.Add("Engine::Controls::CButton", 2, 100, 20, 60, 20)->Values().AddValue(Engine::CString("check"), CValue(true));
    writer.Add("Engine::Controls::CSlider", 3, 20, 60, 164, 16);
    writer.Add("Engine::Controls::CScreenFadeControl", 4, 290, 190, 10, 10)
        ->Values()
        .AddValue(Engine::CString("fade_duration"), CValue(0.25f));
    return writer.WriteAndRead();
}

class WidgetsInputD3D8 : public ControlsInputFixture
{
protected:
    void SetUp() override
    {
        ControlsInputFixture::SetUp();
        RegisterWidgetsDialogOnce();
        CWidgetsDialog::s_log = &m_log;
    }
    void TearDown() override
    {
        CWidgetsDialog::s_log = nullptr;
        ControlsInputFixture::TearDown();
    }
    void Start()
    {
        StartApplication();
        if (HasFatalFailure())
            return;
        BuildDialog(WriteWidgetsLayer());
        ASSERT_EQ(m_dialog->GetChildCount(), 4u);
        m_ok = m_dialog->GetChildByIDAs<CButton>(1);
        m_check = m_dialog->GetChildByIDAs<CButton>(2);
        m_slider = m_dialog->GetChildByIDAs<CSlider>(3);
        m_fade = m_dialog->GetChildByIDAs<CScreenFadeControl>(4);
        m_log.clear();
    }

    CButton* m_ok = nullptr;
    CButton* m_check = nullptr;
    CSlider* m_slider = nullptr;
    CScreenFadeControl* m_fade = nullptr;
    std::vector<std::string> m_log;
};

TEST_F(WidgetsInputD3D8, ButtonsClickByMouseEnterAndSpace)
{
    Start();
    EXPECT_EQ(m_ok->GetScreenRect(), (SControlRect{20, 20, 80, 40}));
    EXPECT_EQ(FocusId(), 1) << "the first tab stop";

    Click(50, 30);
    EXPECT_EQ(m_log, (std::vector<std::string>{"command 1 0"}));
    EXPECT_EQ(m_manager->GetCursor(), CControlsManager::CURSOR_HAND);

    // Pressed, dragged off and released outside: no click.
    m_log.clear();
    Button(50, 30, true);
    Tick();
    EXPECT_TRUE(m_ok->IsPressed());
    MoveTo(250, 150);
    Tick();
    EXPECT_FALSE(m_ok->IsPressed());
    Button(250, 150, false);
    Tick();
    EXPECT_TRUE(m_log.empty());

    Stroke(SDLK_RETURN);
    Stroke(SDLK_SPACE);
    EXPECT_EQ(m_log, (std::vector<std::string>{"command 1 0", "command 1 0"})) << "each on its key-up";

    Click(130, 30);
    EXPECT_TRUE(m_check->HasStyle(STYLE_CHECKED));
    Click(130, 30);
    EXPECT_FALSE(m_check->HasStyle(STYLE_CHECKED));
}

// A hurried player on a slow machine: a whole click (move, press, release) falls between two
// frames, then two clicks on two buttons do. Each press and release still reaches its button,
// in order and where it happened: one button change a frame.
TEST_F(WidgetsInputD3D8, ClicksWithinOneFrameAreClicks)
{
    Start();
    MoveTo(50, 30);
    Button(50, 30, true);
    Button(50, 30, false);
    Tick();
    EXPECT_TRUE(m_ok->IsPressed()) << "the press, in the first frame";
    Tick();
    EXPECT_EQ(m_log, (std::vector<std::string>{"command 1 0"}));

    m_log.clear();
    MoveTo(130, 30);
    Button(130, 30, true);
    Button(130, 30, false);
    MoveTo(50, 30);
    Button(50, 30, true);
    Button(50, 30, false);
    MoveTo(250, 150);
    for (int i = 0; i < 5; ++i)
        Tick();
    EXPECT_TRUE(m_check->HasStyle(STYLE_CHECKED)) << "the check box's click was not lost";
    EXPECT_EQ(m_log, (std::vector<std::string>{"command 2 0", "command 1 0"}));
    EXPECT_FALSE(m_ok->IsPressed());
}

TEST_F(WidgetsInputD3D8, KeyboardActivationAfterTheDialogWasHidden)
{
    Start();
    m_dialog->SetVisible(false);
    m_manager->Update(1.0, 0.02);
    m_dialog->SetVisible(true);
    m_manager->Update(1.02, 0.02);
    ASSERT_EQ(FocusId(), 1);

    Stroke(SDLK_SPACE);
    EXPECT_EQ(m_log, (std::vector<std::string>{"command 1 0"}));
    EXPECT_EQ(m_manager->GetCaptureControl(), nullptr) << "the key-up let the capture go";

    // A click on an empty part of the dialog does not reach the button.
    m_log.clear();
    Click(250, 150);
    EXPECT_TRUE(m_log.empty());
}

TEST_F(WidgetsInputD3D8, SliderDragArrowAndKeys)
{
    Start();
    // The slider's client area from (20, 60): the track from x 36 to 168, thumb and arrows 16.
    MoveTo(100, 68);
    Tick();
    Button(100, 68, true); // client x 80: the thumb centred on it at offset 80 - 8 - 16
    Tick();
    EXPECT_EQ(m_slider->GetThumbOffset(), 56);
    EXPECT_EQ(m_slider->GetPos(), 56 * 100 / 116);
    EXPECT_EQ(m_log, (std::vector<std::string>{"notify 3 0"}));
    MoveTo(120, 90); // dragged, off the slider across
    Tick();
    EXPECT_EQ(m_slider->GetThumbOffset(), 76);
    MoveTo(10, 90);
    Tick();
    EXPECT_EQ(m_slider->GetPos(), 0) << "clamped at the start";
    Button(10, 90, false);
    Tick();
    EXPECT_EQ(m_manager->GetCaptureControl(), nullptr);
    EXPECT_EQ(FocusId(), 3);

    m_log.clear();
    Stroke(SDLK_RIGHT);
    EXPECT_EQ(m_slider->GetPos(), 1);
    EXPECT_EQ(m_log, (std::vector<std::string>{"notify 3 0"}));
    Stroke(SDLK_END);
    EXPECT_EQ(m_slider->GetPos(), 100);
    Stroke(SDLK_HOME);
    EXPECT_EQ(m_slider->GetPos(), 0);
    EXPECT_EQ(FocusId(), 3) << "left and right moved the slider, not the dialog's focus";

    Click(176, 68); // the second arrow
    EXPECT_EQ(m_slider->GetPos(), 1);
    Stroke(SDLK_LEFT); // the arrow has the focus and passes the key up to its slider
    EXPECT_EQ(m_slider->GetPos(), 0);
}

TEST_F(WidgetsInputD3D8, WidgetsDrawnOnTheDriver)
{
    Start();
    m_slider->SetPos(50); // thumb offset 58: x 94 .. 110
    auto draw = [&] {
        TestSupport::BeginFrame2D(*m_driver, 320.0f, 240.0f, SColor4{0.5f, 0.5f, 0.5f, 1.0f});
        if (HasFatalFailure())
            return;
        m_manager->DrawControls(nullptr, nullptr);
    };
    draw();
    const uint32_t grey = BackBufferPixel(250, 150);
    EXPECT_TRUE(Near(grey, 0x808080)) << "nothing over the background: the fade is faded in";
    EXPECT_TRUE(Near(BackBufferPixel(20, 30), 0xD4D0C8)) << "the button's outer left line";
    EXPECT_TRUE(Near(BackBufferPixel(21, 30), 0xFFFFFF)) << "inner left line, raised";
    EXPECT_TRUE(Near(BackBufferPixel(79, 30), 0x000000)) << "outer right line";
    EXPECT_TRUE(Near(BackBufferPixel(50, 38), 0x808080)) << "inner bottom line";
    EXPECT_TRUE(Near(BackBufferPixel(45, 30), 0xD4D0C8)) << "the face";
    EXPECT_TRUE(Near(BackBufferPixel(130, 30), 0xD4D0C8)) << "the check box's face";
    EXPECT_TRUE(Near(BackBufferPixel(60, 68), 0xE9E8E3)) << "the slider's track";
    EXPECT_TRUE(Near(BackBufferPixel(102, 68), 0xD4D0C8)) << "its thumb";
    EXPECT_TRUE(Near(BackBufferPixel(94, 68), 0xD4D0C8)) << "the thumb's outer left line";
    EXPECT_TRUE(Near(BackBufferPixel(95, 68), 0xFFFFFF)) << "and its inner line";
    EXPECT_TRUE(Near(BackBufferPixel(21, 68), 0xFFFFFF)) << "the first arrow's raised edge";
    EXPECT_TRUE(Near(BackBufferPixel(28, 68), 0xD4D0C8)) << "the arrow's face";
    m_driver->gEndScene();
    m_driver->gFlipBuffers();

    // Pressed: the button sinks; the fade half out darkens everything.
    MoveTo(50, 30);
    Tick();
    Button(50, 30, true);
    Tick();
    m_fade->SetPendingCommand(CScreenFadeControl::COMMAND_FADE_OUT);
    m_manager->Update(2.0, 0.125);
    EXPECT_DOUBLE_EQ(m_fade->GetFadeAmount(), 0.5);
    draw();
    EXPECT_TRUE(Near(BackBufferPixel(250, 150), 0x404040, 4)) << "half of the grey";
    EXPECT_TRUE(Near(BackBufferPixel(20, 30), 0x000000)) << "the pressed button's outer left line";
    EXPECT_TRUE(Near(BackBufferPixel(21, 30), 0x404040, 4)) << "inner left line, sunken, under the fade";
    m_driver->gEndScene();
    m_driver->gFlipBuffers();
    Button(50, 30, false);
    Tick();
}

TEST_F(WidgetsInputD3D8, ProgressBarFramesAndScaledSpritesOnTheDriver)
{
    using namespace Engine::Graphics;
    Start();
    // Sprites of the sprite writer: "walk" two 32 x 32 frames, red then blue; "red" one red
    // 32 x 32 frame.
    SprTest::CDataFolder folder;
    SprSDK::CSprSpriteLib library;
    SprTest::FillLibrary(library);
    folder.Save("spr/bars.spr", library);
    if (!GetSprFileManager(*m_driver))
        SetUpSprFileManager(m_driver.get());
    ref_ptr<SprFile::CSprFile> file = GetSprFileManager(*m_driver)->LoadFile("spr/bars.spr", false);
    ASSERT_TRUE(file);
    CAnimSpriteInstance& two = *file->GetAnimSpriteInstance("walk");
    CAnimSpriteInstance& one = *file->GetAnimSpriteInstance("red");

    TestSupport::BeginFrame2D(*m_driver, 320.0f, 240.0f, SColor4{0.5f, 0.5f, 0.5f, 1.0f});
    CControlsDrawContext& context = m_manager->GetDrawContext();
    context.Reset(m_manager->GetDesktopPtr()->GetWindowRect());
    auto at = [&](int32_t x, int32_t y) {
        CControlsDrawContext::SState state = context.GetState();
        state.originX = x;
        state.originY = y;
        context.SetState(state);
    };
    // A bar 32 wide at 25 of 100: 8 pixels of frame 0, the rest of frame 1.
    at(40, 100);
    CProgressBar::DrawBar(context, two, 32, 32, CProgressBar::GetFilledWidth(0, 100, 25, 32));
    // One frame: only the filled part.
    at(100, 100);
    CProgressBar::DrawBar(context, one, 32, 32, 8);
    // The scaled shortcuts: half size at (160, 100), centred on (220, 116).
    at(0, 0);
    DrawSpriteScaledF(*context.GetQueue(), one, 160.0f, 100.0f, 0.5f, 0.5f);
    DrawSpriteScaledCentred(*context.GetQueue(), one, 220, 116, 0.5f, 0.5f);
    context.Flush();

    const uint32_t grey = 0x808080;
    EXPECT_TRUE(Near(BackBufferPixel(41, 110), 0xFF0000)) << "the filled part: frame 0";
    EXPECT_TRUE(Near(BackBufferPixel(47, 110), 0xFF0000));
    EXPECT_TRUE(Near(BackBufferPixel(48, 110), 0x0000FF)) << "the rest: frame 1";
    EXPECT_TRUE(Near(BackBufferPixel(71, 110), 0x0000FF));
    EXPECT_TRUE(Near(BackBufferPixel(72, 110), grey));
    EXPECT_TRUE(Near(BackBufferPixel(107, 110), 0xFF0000));
    EXPECT_TRUE(Near(BackBufferPixel(108, 110), grey)) << "a one-frame bar draws only the filled part";
    EXPECT_TRUE(Near(BackBufferPixel(160, 100), 0xFF0000)) << "scaled from its corner";
    EXPECT_TRUE(Near(BackBufferPixel(175, 115), 0xFF0000));
    EXPECT_TRUE(Near(BackBufferPixel(176, 110), grey)) << "16 pixels wide";
    EXPECT_TRUE(Near(BackBufferPixel(212, 108), 0xFF0000)) << "centred on (220, 116)";
    EXPECT_TRUE(Near(BackBufferPixel(227, 123), 0xFF0000));
    EXPECT_TRUE(Near(BackBufferPixel(211, 116), grey));
    EXPECT_TRUE(Near(BackBufferPixel(228, 116), grey));
    m_driver->gEndScene();
    m_driver->gFlipBuffers();
}

TEST_F(WidgetsInputD3D8, TextsOfStaticsAndButtonsOnTheDriver)
{
    using namespace Engine::Graphics;
    Start();
    // A font of the sprite writer: "ABCDV xy", each glyph a 10 x 20 block, line height 20;
    // printed in black every glyph is a black block.
    SprTest::CDataFolder folder;
    SprSDK::CSprSpriteLib library;
    std::vector<uint32_t> pixels = SprTools::PatternPixels(94, 21, 4);
    SprTools::AddStripSprite(library, "glyphs", SprTools::AddBitmap(library, 94, 21, pixels.data()), 10, 20, 8);
    folder.Save("spr/font.spr", library);
    if (!GetSprFileManager(*m_driver))
        SetUpSprFileManager(m_driver.get());
    ref_ptr<SprFile::CSprFile> file = GetSprFileManager(*m_driver)->LoadFile("spr/font.spr", false);
    ASSERT_TRUE(file);
    Engine::CLocaleManager::CFontInfo description;
    for (const char16_t* c = u"ABCDV xy"; *c; ++c) {
        Engine::CLocaleManager::CCharInfo character;
        character.symbol = *c;
        description.chars.push_back(character);
    }
    description.sprite = "glyphs";
    ref_ptr<CFont> font(new CFont(description, m_driver.get(), file, description.sprite));
    ASSERT_EQ(font->GetLineHeight(), 20);
    m_dialog->SetFont(font, false); // the children inherit it

    // Statics at (20, 100) 100 x 40 "AB" to the bottom right, and at (140, 100) 60 x 40 "A"
    // centred both ways.
    ref_ptr<CStatic> corner(new CStatic);
    corner->Create(m_manager, m_dialog.Get(), 20, 100, 100, 40, Engine::CString("AB"),
                   STYLE_VISIBLE | STYLE_CHILD | STATIC_BOTTOM | STATIC_RIGHT, 5);
    ref_ptr<CStatic> centred(new CStatic);
    centred->Create(m_manager, m_dialog.Get(), 140, 100, 60, 40, Engine::CString("A"), STYLE_VISIBLE | STYLE_CHILD, 6);
    m_ok->SetText(Engine::CString("AB"));
    m_check->SetText(Engine::CString("A"));

    TestSupport::BeginFrame2D(*m_driver, 320.0f, 240.0f, SColor4{0.5f, 0.5f, 0.5f, 1.0f});
    m_manager->DrawControls(nullptr, nullptr);
    const uint32_t grey = 0x808080;
    EXPECT_TRUE(Near(BackBufferPixel(101, 121), 0x000000)) << "\"AB\" at the bottom right: 100 .. 120, 120 .. 140";
    EXPECT_TRUE(Near(BackBufferPixel(119, 139), 0x000000));
    EXPECT_TRUE(Near(BackBufferPixel(98, 130), grey));
    EXPECT_TRUE(Near(BackBufferPixel(110, 118), grey));
    EXPECT_TRUE(Near(BackBufferPixel(166, 111), 0x000000)) << "\"A\" centred: 165 .. 175, 110 .. 130";
    EXPECT_TRUE(Near(BackBufferPixel(163, 120), grey));
    EXPECT_TRUE(Near(BackBufferPixel(170, 108), grey));
    EXPECT_TRUE(Near(BackBufferPixel(41, 30), 0x000000)) << "the push button's text centred: 40 .. 60";
    EXPECT_TRUE(Near(BackBufferPixel(59, 30), 0x000000));
    EXPECT_TRUE(Near(BackBufferPixel(38, 30), 0xD4D0C8)) << "the face beside it";
    EXPECT_TRUE(Near(BackBufferPixel(101, 30), 0x000000))
        << "the check box's text after its glyph (none measured without a frame font)";
    EXPECT_TRUE(Near(BackBufferPixel(111, 30), 0xD4D0C8));
    m_driver->gEndScene();
    m_driver->gFlipBuffers();
    corner->Destroy();
    centred->Destroy();
}

} // namespace
} // namespace ControlsInputTest

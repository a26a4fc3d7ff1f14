// The game's buttons made by the application's controls builder from a layer of the place
// writer, driven by real SDL input through the window layer and the controls manager, and drawn on
// the Direct3D 8 driver: the hover and pressed layers cross-faded over the normal frame with the
// text in the state's colour, the sounds, the click reaching the dialog as its result, the
// disabled frame, the check button's two frames, the text button, the resizable button's rows,
// the check-style button that draws nothing while unchecked, the skip button's bar and glow.
#include <filesystem>

#include "engine/controls/Button.h"
#include "engine/controls/PlaceObjectProperties.h"
#include "particles/VulkFileManager.h"
#include "tools/vulkgen/VulkGen.h"
#include "game/ui/MenuButton.h"
#include "game/ui/MenuDialog.h"
#include "tests/game/ui/GameUiTestSupport.h"

namespace GameUiTest {
namespace {

using namespace Colors;

constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kWhite = 0xFFFFFF;

// The layer "Buttons": a dialog over the window and
//   1 button "AB" (20, 20) 40 x 20            2 the same, disabled, (80, 20)
//   3 check button (140, 22) 16 x 16          4 text button "GO" (20, 60) 60 x 20
//   5 resizable button "OK" (150, 80) 40 x 20 (its frame 18 and 17 pixels wider on each side)
//   6 button with the word "left" (20, 120)   7 skip button (20, 160) 60 x 10, fill margin 5
std::vector<uint8_t> ButtonsLayer()
{
    CUiPlaceWriter writer;
    PlaceSDK::CPlaceLayer* layer = writer.Layer("Buttons");
    SetProperty(writer.Add(layer, "CMenuDialog", 10, 0, 0, 320, 240), "visible", true);
    SetText(writer.Add(layer, "CMenuButton", 1, 20, 20, 40, 20, "button"), "AB");
    PlaceSDK::CPlaceObject* disabled = writer.Add(layer, "CMenuButton", 2, 80, 20, 40, 20, "button");
    SetText(disabled, "AB");
    SetProperty(disabled, "disabled", true);
    writer.Add(layer, "CMenuCheckButton", 3, 140, 22, 16, 16, "check");
    SetText(writer.Add(layer, "CMenuTextButton", 4, 20, 60, 60, 20), "GO");
    SetText(writer.Add(layer, "CMenuResizebleButton", 5, 150, 80, 40, 20, "rbutton"), "OK");
    SetProperty(writer.Add(layer, "CMenuButton", 6, 20, 120, 40, 20, "button"), "left", true);
    SetProperty(writer.Add(layer, "CMenuMiniGameSkipButton", 7, 20, 160, 60, 10, "skip"), "fill_margin", int32_t(5));
    return writer.Write();
}

// Counts the clicks of a button.
struct CClickCounter : Engine::Controls::CButton::CClickEvent::IControlEventHandler
{
    explicit CClickCounter(int* count) : count(count) {}
    bool Invoke(const Engine::ref_ptr<Engine::Controls::CButton>&, const Engine::Controls::CEventControlParams&) override
    {
        ++*count;
        return true;
    }
    int* count;
};

class ButtonsD3D8 : public GameUiD3D8
{
protected:
    void StartButtons()
    {
        Start(ButtonsLayer());
        if (HasFatalFailure())
            return;
        m_dialog = Build<CMenuDialog>("Buttons");
        ASSERT_NE(m_dialog, nullptr);
        ASSERT_EQ(m_dialog->GetChildCount(), 7u);
        m_dialog->GetChildByIDAs<CMenuButton>(1)->GetClickEvent().AddHandler(std::make_unique<CClickCounter>(&m_clicks));
    }
    template <class T>
    T* Child(int32_t id)
    {
        return m_dialog->GetChildByIDAs<T>(id);
    }
    uint32_t At(int32_t x, int32_t y) { return BackBufferPixel(x, y); }

    CMenuDialog* m_dialog = nullptr;
    int m_clicks = 0;
};

TEST_F(ButtonsD3D8, HoverPressAndClickByTheMouse)
{
    StartButtons();
    ASSERT_FALSE(HasFatalFailure());
    DrawFrame();
    EXPECT_TRUE(Near(At(22, 22), kButton[0])) << "the normal frame";
    EXPECT_TRUE(Near(At(34, 29), kWhite)) << "the text in the normal colour: 'AB' centred, 32 .. 46";
    EXPECT_TRUE(Near(At(26, 29), kButton[0])) << "left of the text";
    EXPECT_TRUE(Near(At(82, 22), kButton[3])) << "the disabled frame";
    EXPECT_TRUE(Near(At(94, 29), kWhite)) << "a disabled button's text in the normal colour";
    EndFrame();

    MoveTo(40, 30);
    Tick();
    EXPECT_EQ(m_host->sounds, (std::vector<std::string>{"focus"}));
    EXPECT_EQ(m_manager->GetCursor(), CControlsManager::CURSOR_HAND);
    Run(2, 0.1);
    DrawFrame();
    const uint32_t half = At(22, 22);
    EXPECT_TRUE(Near(half, 0x606000, 4)) << std::hex << half << ": the hover layer at half after 0.2 s";
    EndFrame();
    Run(2, 0.1);
    DrawFrame();
    EXPECT_TRUE(Near(At(22, 22), kButton[1])) << "the hover layer in full after 0.4 s";
    EXPECT_TRUE(Near(At(34, 29), kGreen)) << "the hovered colour";
    EndFrame();

    Button(40, 30, true);
    Tick();
    EXPECT_EQ(m_host->sounds.back(), "click");
    Run(3, 0.1);
    DrawFrame();
    EXPECT_TRUE(Near(At(22, 22), kButton[2])) << "the pressed layer over the others";
    EXPECT_TRUE(Near(At(34, 29), kBlue)) << "the pushed colour";
    EndFrame();
    EXPECT_EQ(m_clicks, 0);
    Button(40, 30, false);
    Tick();
    EXPECT_EQ(m_clicks, 1);
    EXPECT_EQ(m_dialog->result, 1) << "the button's id is the dialog's result";

    // The disabled button: no sound, no cursor hand, no result.
    m_dialog->result = -1;
    m_host->sounds.clear();
    Click(100, 30);
    EXPECT_TRUE(m_host->sounds.empty());
    EXPECT_EQ(m_manager->GetCursor(), CControlsManager::CURSOR_ARROW);
    EXPECT_EQ(m_dialog->result, -1);
}

TEST_F(ButtonsD3D8, PreferredSizes)
{
    StartButtons();
    ASSERT_FALSE(HasFatalFailure());
    auto* button = Child<CMenuButton>(1);
    EXPECT_EQ(button->GetPreferredSize(false), (SControlSize{40, 20})) << "a sprite button: its rectangle";
    button->useTextSize = true;
    EXPECT_EQ(button->GetPreferredSize(false), (SControlSize{2 * kGlyphWidth, kGlyphHeight})) << "or its text";
    button->marginLeft = button->marginRight = 2;
    button->marginTop = button->marginBottom = 1;
    EXPECT_EQ(button->GetPreferredSize(true), (SControlSize{2 * kGlyphWidth + 4, kGlyphHeight + 2}));
    // An icon widens it by the icon, its left pad and its gap.
    button->icon = Engine::Controls::GetPlaceSpriteInstance(*Child<CMenuButton>(3)->GetPlaceObject());
    button->iconPadLeft = 3;
    button->iconGap = 2;
    EXPECT_EQ(button->GetPreferredSize(false), (SControlSize{2 * kGlyphWidth + 16 + 3 + 2, kGlyphHeight}));
    button->icon = nullptr;
    EXPECT_EQ(Child<CMenuTextButton>(4)->GetPreferredSize(false), (SControlSize{2 * kGlyphWidth, kGlyphHeight}));
}

TEST_F(ButtonsD3D8, SpaceClicksTheFocusedButton)
{
    StartButtons();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(FocusId(), 1) << "the first tab stop";
    Stroke(SDLK_SPACE);
    EXPECT_EQ(m_clicks, 1);
    EXPECT_EQ(m_dialog->result, 1);
}

TEST_F(ButtonsD3D8, CheckTextAndCheckStyleButtons)
{
    StartButtons();
    ASSERT_FALSE(HasFatalFailure());
    DrawFrame();
    EXPECT_TRUE(Near(At(148, 30), kCheck[0]));
    EXPECT_TRUE(Near(At(44, 69), kWhite)) << "'GO' centred in 20 .. 80: 42 .. 56";
    EXPECT_TRUE(Near(At(41, 69), 0x808080)) << "a text button draws no sprite";
    EXPECT_TRUE(Near(At(40, 130), 0x808080)) << "'left' makes a check-style button that shows nothing unchecked";
    EndFrame();

    Click(148, 30);
    EXPECT_TRUE(Child<CMenuButton>(3)->HasStyle(STYLE_CHECKED));
    MoveTo(50, 70);
    Tick();
    DrawFrame();
    EXPECT_TRUE(Near(At(148, 30), kCheck[1])) << "checked";
    EXPECT_TRUE(Near(At(44, 69), kGreen)) << "the text button hovered";
    EndFrame();
    Click(148, 30);
    EXPECT_FALSE(Child<CMenuButton>(3)->HasStyle(STYLE_CHECKED));

    // Checked, the check-style button shows its frame.
    Child<CMenuButton>(6)->SetStyle(Child<CMenuButton>(6)->GetStyle() | STYLE_CHECKED);
    DrawFrame();
    EXPECT_TRUE(Near(At(40, 130), kButton[0]));
    EndFrame();
}

TEST_F(ButtonsD3D8, ResizableButtonRows)
{
    StartButtons();
    ASSERT_FALSE(HasFatalFailure());
    DrawFrame();
    // The frame (132, 63) - (208, 117): row 0 is 6, 64 and 6 wide and keeps its 20 pixels of
    // height from the frame's top.
    EXPECT_TRUE(Near(At(134, 70), kRow[0]));
    EXPECT_TRUE(Near(At(170, 65), kRow[1]));
    EXPECT_TRUE(Near(At(205, 81), kRow[2]));
    EXPECT_TRUE(Near(At(130, 70), 0x808080));
    EXPECT_TRUE(Near(At(205, 84), 0x808080));
    EndFrame();
    MoveTo(170, 90);
    Tick();
    Run(4, 0.1);
    DrawFrame();
    EXPECT_TRUE(Near(At(134, 70), kRow[3])) << "row 3 over row 0 while hovered";
    EXPECT_TRUE(Near(At(185, 70), kRow[4]));
    EndFrame();
    Button(170, 90, true);
    Tick();
    Run(3, 0.1);
    DrawFrame();
    EXPECT_TRUE(Near(At(185, 70), kRow[7])) << "row 6 while pressed";
    EndFrame();
    Button(170, 90, false);
    Tick();
    EXPECT_EQ(m_dialog->result, 5);
    Child<CMenuButton>(5)->SetStyle(Child<CMenuButton>(5)->GetStyle() | STYLE_DISABLED);
    Run(1, 0.1);
    DrawFrame();
    EXPECT_TRUE(Near(At(185, 70), kRow[10])) << "row 9 when disabled";
    EndFrame();
}

TEST_F(ButtonsD3D8, SkipButtonFillsBeforeItWorks)
{
    StartButtons();
    ASSERT_FALSE(HasFatalFailure());
    auto* skip = Child<CMenuMiniGameSkipButton>(7);
    EXPECT_EQ(skip->fillMargin, 5);
    skip->fill = 0.5f;
    DrawFrame();
    // (60 - 2 x 5) x 0.5 + 5 = 30 pixels filled.
    EXPECT_TRUE(Near(At(21, 165), kSkip[0]));
    EXPECT_TRUE(Near(At(48, 165), kSkip[0]));
    EXPECT_TRUE(Near(At(51, 165), 0x808080));
    EndFrame();
    Click(30, 165);
    EXPECT_TRUE(m_host->sounds.empty()) << "swallowed silently";
    EXPECT_EQ(m_dialog->result, -1);

    skip->fill = 1.0f;
    DrawFrame();
    EXPECT_TRUE(Near(At(73, 165), kSkip[0])) << "full: (60 - 10) + 5 pixels; no glow yet (the pulse at rest)";
    EXPECT_TRUE(Near(At(77, 165), 0x808080));
    EndFrame();
    MoveTo(200, 200);
    Tick();
    MoveTo(30, 165);
    Tick();
    EXPECT_EQ(m_host->sounds, (std::vector<std::string>{"focus"}));
    Run(4, 0.1);
    DrawFrame();
    EXPECT_TRUE(Near(At(30, 165), kSkip[1])) << "the glow frame while hovered";
    EndFrame();
    Click(30, 165);
    EXPECT_EQ(m_host->sounds.back(), "click");
    EXPECT_EQ(m_dialog->result, 7);
}

// The emitter of a hint-highlighted button: made from a particle file of the particle writer (the
// running level makes it from the attribute "Emitter"), it emits only while the button is
// highlighted and is drawn at the button's centre, under the button's picture.
TEST_F(ButtonsD3D8, EmitterShowsWhileTheButtonIsHighlighted)
{
    StartButtons();
    ASSERT_FALSE(HasFatalFailure());
    VulkGen::File effects;
    VulkGen::Emitter dot;
    dot.name = "Dot";
    VulkGen::Layer& layer = dot.layers[0];
    layer.velocity = VulkGen::Curve::Constant(0.0f);
    layer.life = VulkGen::Curve::Constant(1000.0f);
    layer.color.keys = {VulkGen::ColorKey{0.0f, {1.0f, 0.0f, 0.0f, 1.0f}}};
    effects.emitters.push_back(dot);
    std::filesystem::create_directories(m_data->GetPath() / "vulk");
    ASSERT_TRUE(VulkGen::WriteFile((m_data->GetPath() / "vulk" / "ui.vulk").string(), VulkGen::Write(effects)));
    std::unique_ptr<Particles::CVulkFileManager> particles;
    Particles::CreateVulkLibrary(m_driver.get(), particles);
    ASSERT_TRUE(particles);
    {
        Engine::ref_ptr<Particles::CVulkFile> file = particles->LoadFile(Engine::CString("vulk/ui.vulk"));
        auto* button = Child<CMenuButton>(1);
        button->helpHoverHighlight = false; // no blink: the picture stays the normal frame
        button->SetEmitter(file->CreateEmitterInstance("Dot", 0.0f));
        Run(3, 0.1);
        EXPECT_FALSE(button->emitter->GetEmitter()->HasParticles()) << "not highlighted: nothing emitted";
        button->highlighted = true;
        Run(2, 0.1);
        EXPECT_TRUE(button->emitter->GetEmitter()->HasParticles());
        EXPECT_FLOAT_EQ(button->emitterClock, 0.5f);
        DrawFrame();
        // A 32 x 32 particle centred on the button's centre (40, 30), the button's picture over it.
        EXPECT_TRUE(Near(BackBufferPixel(40, 16), 0xFF0000, 8)) << std::hex << BackBufferPixel(40, 16);
        EXPECT_TRUE(Near(BackBufferPixel(40, 43), 0xFF0000, 8));
        EXPECT_TRUE(Near(BackBufferPixel(22, 22), kButton[0]));
        EXPECT_TRUE(Near(BackBufferPixel(40, 10), 0x808080));
        EndFrame();
        button->SetEmitter(nullptr);
    }
    particles.reset();
}

// A tip raised over a button only tells: the pointer and the press reach the button under it, and
// the button's click is the dialog's result.
TEST_F(ButtonsD3D8, ATipOverAButtonLetsThePointerAndThePressThrough)
{
    CUiPlaceWriter writer;
    PlaceSDK::CPlaceLayer* layer = writer.Layer("Tipped");
    SetProperty(writer.Add(layer, "CMenuDialog", 10, 0, 0, 320, 240), "visible", true);
    SetText(writer.Add(layer, "CMenuButton", 1, 20, 20, 40, 20, "button"), "AB");
    SetProperty(writer.Add(layer, "CMenuHintStatic", 2, 10, 10, 80, 40), "visible", true);
    Start(writer.Write());
    ASSERT_FALSE(HasFatalFailure());
    m_dialog = Build<CMenuDialog>("Tipped");
    ASSERT_NE(m_dialog, nullptr);
    ASSERT_TRUE(m_dialog->GetChildByID(2)->IsVisible(true));
    MoveTo(40, 30);
    Tick();
    EXPECT_EQ(m_manager->GetHoverControl(), m_dialog->GetChildByID(1)) << "the tip took the pointer";
    m_dialog->result = -1;
    Click(40, 30);
    EXPECT_EQ(m_dialog->result, 1) << "the press did not reach the button under the tip";
}

} // namespace
} // namespace GameUiTest

// The game's statics made by the application's controls builder from a layer of the place writer
// and drawn on the Direct3D 8 driver: the text in the named colour, the floating picture (the
// text stays), a sprite of the owner's choice (clamped frame, no text), an icon and an indent
// before the text, the hint static whose bar stays on the screen with its pointer over the
// anchor, the zoomed static, the progress bar that reads no words and draws only under visible
// parents, and the captions of the completion screens with their letter effects and delays.
#include <algorithm>

#include "engine/controls/ControlsDrawing.h"
#include "engine/controls/PlaceObjectProperties.h"
#include "engine/graphics/Graphics.h"
#include "game/ui/MenuDialog.h"
#include "game/ui/MenuStatic.h"
#include "game/ui/SimpleControls.h"
#include "tests/game/ui/GameUiTestSupport.h"

namespace GameUiTest {
namespace {

using namespace Colors;

std::vector<uint8_t> StaticsLayer()
{
    CUiPlaceWriter writer;
    PlaceSDK::CPlaceLayer* layer = writer.Layer("Statics");
    SetProperty(writer.Add(layer, "CMenuDialog", 100, 0, 0, 320, 240), "visible", true);
    SetText(writer.Add(layer, "CMenuStatic", 1, 20, 20, 100, 20), "HELLO");
    PlaceSDK::CPlaceObject* floating = writer.Add(layer, "CMenuStatic", 2, 150, 20, 20, 20, "picture");
    SetProperty(floating, "floating_x", int32_t(5));
    SetProperty(floating, "floating_speed", 3.0f);
    SetText(floating, "A");
    SetText(writer.Add(layer, "CMenuStatic", 3, 190, 20, 20, 20), "AB");
    PlaceSDK::CPlaceObject* indented = writer.Add(layer, "CMenuStatic", 4, 20, 50, 120, 20);
    SetText(indented, "AB");
    SetProperty(indented, "left", true);
    PlaceSDK::CPlaceObject* hint = writer.Add(layer, "CMenuHintStatic", 5, -50, 100, 100, 20);
    SetText(hint, "HI");
    SetProperty(hint, "shift_y", int32_t(3));
    SetText(writer.Add(layer, "CMenuStaticWithZoom", 6, 200, 60, 40, 20), "Z");
    SetProperty(writer.Add(layer, "CMenuProgressBar", 7, 150, 100, 60, 10, "skip"), "visible", false);
    SetText(writer.Add(layer, "CMenuStaticCompleteText", 8, 20, 180, 120, 20), "DONE");
    SetProperty(writer.Add(layer, "CMenuStatic", 9, 0, 0, 16, 8, "notch"), "visible", false);
    SetText(writer.Add(layer, "CMenuStaticPuzzleCompleteText", 10, 170, 130, 140, 100), "WIN");
    PlaceSDK::CPlaceObject* desc = writer.Add(layer, "CMenuStaticCompleteDescText", 11, 20, 150, 100, 20);
    SetText(desc, "AB");
    SetProperty(desc, "effect_delay", 0.5f);
    PlaceSDK::CPlaceObject* caption = writer.Add(layer, "CMenuStaticCaptionDescText", 12, 20, 210, 100, 20);
    SetText(caption, "GO");
    SetProperty(caption, "effect_delay", 0.25f);
    // Two more pictures for the icon and the chosen sprite (every sprite object has an instance
    // of its own, whose frame its drawing sets).
    SetProperty(writer.Add(layer, "CMenuStatic", 13, 0, 0, 20, 20, "picture"), "visible", false);
    SetProperty(writer.Add(layer, "CMenuStatic", 14, 0, 0, 20, 20, "picture"), "visible", false);
    return writer.Write();
}

class StaticsD3D8 : public GameUiD3D8
{
protected:
    void StartStatics()
    {
        Start(StaticsLayer());
        if (HasFatalFailure())
            return;
        m_dialog = Build<CMenuDialog>("Statics");
        ASSERT_NE(m_dialog, nullptr);
        ASSERT_EQ(m_dialog->GetChildCount(), 14u);
    }
    template <class T>
    T* Child(int32_t id)
    {
        return m_dialog->GetChildByIDAs<T>(id);
    }
    // The sprite of the hidden static's place object.
    Engine::Graphics::SprFile::CAnimSpriteInstance* SpriteOf(int32_t id)
    {
        return Engine::Controls::GetPlaceSpriteInstance(*m_dialog->GetChildByID(id)->GetPlaceObject());
    }

    CMenuDialog* m_dialog = nullptr;
};

TEST_F(StaticsD3D8, TextPictureSpriteAndIcon)
{
    StartStatics();
    ASSERT_FALSE(HasFatalFailure());
    auto* floating = Child<CMenuStatic>(2);
    EXPECT_EQ(floating->floatingX, 5);
    EXPECT_EQ(floating->floatingSpeed, 3.0f) << "read and kept";
    auto* chosen = Child<CMenuStatic>(3);
    chosen->SetSprite(SpriteOf(13));
    chosen->frame = 7;
    auto* indented = Child<CMenuStatic>(4);
    indented->SetIcon(SpriteOf(14));
    indented->frame = 1;
    indented->textIndent = 10;

    DrawFrame();
    // "HELLO" in black, centred: 40 pixels from 50, rows 24 .. 35.
    EXPECT_TRUE(Near(BackBufferPixel(52, 29), kBlack));
    EXPECT_TRUE(Near(BackBufferPixel(85, 29), kBlack)) << "the fifth letter";
    EXPECT_TRUE(Near(BackBufferPixel(47, 29), kGrey));
    // The picture at rest, with its text over it.
    EXPECT_TRUE(Near(BackBufferPixel(151, 21), kPicture[0]));
    EXPECT_TRUE(Near(BackBufferPixel(158, 29), kBlack)) << "'A' centred at 156";
    // A sprite of the owner's choice: its last frame for frame 7, and no text.
    EXPECT_TRUE(Near(BackBufferPixel(191, 21), kPicture[2]));
    EXPECT_TRUE(Near(BackBufferPixel(196, 29), kPicture[2])) << "no text over it";
    // The icon (20 wide) at the left in the text's colour, the text after the indent and the icon.
    EXPECT_TRUE(Near(BackBufferPixel(21, 55), kBlack));
    EXPECT_TRUE(Near(BackBufferPixel(38, 55), kBlack));
    EXPECT_TRUE(Near(BackBufferPixel(45, 59), kGrey)) << "the indent";
    EXPECT_TRUE(Near(BackBufferPixel(52, 59), kBlack)) << "'AB' from 20 + 20 + 10";
    EndFrame();

    // Floating: a quarter swing moves the picture 5 pixels right, three quarters 5 left; the text
    // stays. The static's own clip cuts what leaves its rectangle.
    floating->floatPhase = 0.25f;
    DrawFrame();
    EXPECT_TRUE(Near(BackBufferPixel(152, 30), kGrey)) << "moved right";
    EXPECT_TRUE(Near(BackBufferPixel(166, 21), kPicture[0]));
    EXPECT_TRUE(Near(BackBufferPixel(158, 29), kBlack)) << "the text stays";
    EndFrame();
    floating->floatPhase = 0.75f;
    DrawFrame();
    EXPECT_TRUE(Near(BackBufferPixel(167, 24), kGrey)) << "moved left";
    EXPECT_TRUE(Near(BackBufferPixel(151, 24), kPicture[0]));
    EndFrame();
    // The chosen sprite floats too, sideways only.
    chosen->floatingX = 4;
    chosen->floatingY = 4;
    chosen->floatPhase = 0.25f;
    DrawFrame();
    EXPECT_TRUE(Near(BackBufferPixel(192, 21), kGrey));
    EXPECT_TRUE(Near(BackBufferPixel(195, 21), kPicture[2])) << "not moved down";
    EndFrame();

    // What the contents need: the text measured in the font, the indent and icon before it, the
    // rectangle of a sprite object, the margins on request.
    EXPECT_EQ(Child<CMenuStatic>(1)->GetPreferredSize(false), (SControlSize{5 * kGlyphWidth, kGlyphHeight}));
    Child<CMenuStatic>(1)->marginLeft = 3;
    Child<CMenuStatic>(1)->marginRight = 4;
    Child<CMenuStatic>(1)->marginTop = 1;
    Child<CMenuStatic>(1)->marginBottom = 2;
    EXPECT_EQ(Child<CMenuStatic>(1)->GetPreferredSize(true), (SControlSize{5 * kGlyphWidth + 7, kGlyphHeight + 3}));
    EXPECT_EQ(indented->GetPreferredSize(false), (SControlSize{2 * kGlyphWidth + 10 + 20, kGlyphHeight}));
    EXPECT_EQ(floating->GetPreferredSize(false), (SControlSize{20, 20}));

    // A static at alpha exactly 0 takes no press.
    auto* hello = Child<CMenuStatic>(1);
    hello->fade = 0.0f;
    EXPECT_FALSE(hello->OnMouseDown(1, 1, 0, 1));
}

TEST_F(StaticsD3D8, HintBarStaysOnTheScreenWithItsPointerOverTheAnchor)
{
    StartStatics();
    ASSERT_FALSE(HasFatalFailure());
    auto* hint = Child<CMenuHintStatic>(5);
    EXPECT_EQ(hint->shiftY, 3);
    DrawFrame();
    EXPECT_TRUE(Near(BackBufferPixel(10, 110), kGrey)) << "no bar sprite: nothing drawn";
    EndFrame();
    hint->barSprite = SpriteOf(9);
    DrawFrame();
    // The static spans -50 .. 50; the bar moves right by 50 - 17 = 33 (not 50), to -17 .. 83,
    // and its pointer left by 33: free width 86, left filler 43 + 33, pointer at 63 .. 68.
    EXPECT_TRUE(Near(BackBufferPixel(60, 104), kNotch[1]));
    EXPECT_TRUE(Near(BackBufferPixel(65, 104), kNotch[2]));
    EXPECT_TRUE(Near(BackBufferPixel(70, 104), kNotch[1]));
    EXPECT_TRUE(Near(BackBufferPixel(81, 104), kNotch[3]));
    EXPECT_TRUE(Near(BackBufferPixel(84, 104), kGrey));
    // "HI" centred in the moved box -17 .. 83 and 3 pixels lower: 25 .. 40, rows 107 .. 118.
    EXPECT_TRUE(Near(BackBufferPixel(27, 115), kBlack));
    EXPECT_TRUE(Near(BackBufferPixel(27, 120), kGrey)) << "below the text";
    EndFrame();
}

TEST_F(StaticsD3D8, ZoomedStaticAndProgressBar)
{
    StartStatics();
    ASSERT_FALSE(HasFatalFailure());
    auto* zoomed = Child<CMenuStaticWithZoom>(6);
    auto* bar = Child<CMenuProgressBar>(7);
    EXPECT_TRUE(bar->HasStyle(STYLE_VISIBLE)) << "the bar reads no words of its place object";
    EXPECT_EQ(bar->GetWindowRect(), (SControlRect{150, 100, 210, 110}));
    bar->SetPos(50);
    DrawFrame();
    // 'Z' centred in 200 .. 240: ink 216 .. 221, rows 64 .. 75.
    EXPECT_TRUE(Near(BackBufferPixel(217, 70), kBlack));
    EXPECT_TRUE(Near(BackBufferPixel(214, 70), kGrey));
    // The bar half filled: frame 0 up to 30 pixels, frame 1 after.
    EXPECT_TRUE(Near(BackBufferPixel(160, 105), kSkip[0]));
    EXPECT_TRUE(Near(BackBufferPixel(190, 105), kSkip[1]));
    EndFrame();

    zoomed->zoom = 2.0f;
    zoomed->zoomCenterX = 220.0f;
    zoomed->zoomCenterY = 70.0f;
    DrawFrame();
    EXPECT_TRUE(Near(BackBufferPixel(214, 70), kBlack)) << "twice the size about (220, 70)";
    EXPECT_TRUE(Near(BackBufferPixel(210, 70), kGrey));
    EndFrame();
    EXPECT_TRUE(m_driver->m_transformIsIdentity) << "the device's transform is restored";

    // Under a hidden parent the bar draws nothing when asked, though its own bit is set.
    m_dialog->SetVisible(false);
    TestSupport::BeginFrame2D(*m_driver, 320.0f, 240.0f, Engine::Graphics::SColor4{0.5f, 0.5f, 0.5f, 1.0f});
    CControlsDrawContext& context = m_manager->GetDrawContext();
    context.Reset(m_manager->GetDesktopPtr()->GetWindowRect());
    CControlsDrawContext::SState state = context.GetState();
    state.originX = 150;
    state.originY = 100;
    context.SetState(state);
    bar->Draw(context);
    context.Flush();
    EXPECT_TRUE(Near(BackBufferPixel(160, 105), kGrey));
    EndFrame();
    m_dialog->SetVisible(true);
}

TEST_F(StaticsD3D8, CaptionsOfTheCompletionScreens)
{
    StartStatics();
    ASSERT_FALSE(HasFatalFailure());
    auto* puzzle = Child<CMenuStaticPuzzleCompleteText>(10);
    puzzle->SetSecondLine(Engine::CString("OK"));
    auto* desc = Child<CMenuStaticCompleteDescText>(11);
    EXPECT_EQ(desc->effectDelay, 0.5);
    desc->Restart();
    EXPECT_FLOAT_EQ(desc->effectA.delay, 1.3f) << "1.3 s over two letters";
    EXPECT_NEAR(desc->effectA.time, 0.03, 1e-6) << "the first copy 0.03 s ahead";
    EXPECT_EQ(desc->effectB.time, 0.0);
    auto* caption = Child<CMenuStaticCaptionDescText>(12);
    EXPECT_FALSE(caption->IsDelayOver());

    // Before their delays the descriptions draw nothing.
    Run(4, 0.1);
    EXPECT_TRUE(caption->IsDelayOver());
    EXPECT_FALSE(desc->IsDelayOver());
    DrawFrame();
    EXPECT_EQ(CountNear(20, 150, 120, 170, 0xFFFFFF, 40), 0);
    EndFrame();

    // The puzzle text half way through its stamp (1.25 s of 2.5): the first line in place above
    // the centre, the second 0.2 s behind it below.
    Run(9, 0.1);
    DrawFrame();
    // The box's centre (240, 180); lines 37 pixels above and below: "WIN" 228 .. 251, "OK" 232 .. 247.
    EXPECT_TRUE(Near(BackBufferPixel(230, 143), kBlack, 40));
    EXPECT_TRUE(Near(BackBufferPixel(234, 217), kBlack, 40));
    EXPECT_FALSE(puzzle->IsPrintingFinished());
    EndFrame();

    // Long after: the bounced caption at rest, the descriptions' two copies (white at 0.5, then
    // at 0.7, over grey) in place, the stamps ended.
    Run(30, 0.1);
    DrawFrame();
    // "DONE" centred on (80, 190): 64 .. 95, rows 184 .. 195.
    EXPECT_TRUE(Near(BackBufferPixel(66, 190), kBlack));
    EXPECT_TRUE(Near(BackBufferPixel(62, 190), kGrey));
    // "AB" centred in 20 .. 120 and 150 .. 170: 62 .. 77, rows 154 .. 165.
    EXPECT_TRUE(Near(BackBufferPixel(64, 160), 0xEDEDED, 6)) << std::hex << BackBufferPixel(64, 160);
    EXPECT_TRUE(puzzle->IsPrintingFinished());
    EXPECT_GT(CountNear(20, 210, 120, 230, kBlack), 20) << "the caption flown in";
    EndFrame();
}

// A puzzle's result box as the puzzle dialog has it: not clipped to its box, its lines long
// beside the screen (the first 192 pixels at rest on a screen of 320), its centre 130 pixels
// from the screen's right side.
std::vector<uint8_t> StampLayer()
{
    CUiPlaceWriter writer;
    PlaceSDK::CPlaceLayer* layer = writer.Layer("Stamp");
    SetProperty(writer.Add(layer, "CMenuDialog", 100, 0, 0, 320, 240), "visible", true);
    PlaceSDK::CPlaceObject* result = writer.Add(layer, "CMenuStaticPuzzleCompleteText", 1, 60, 70, 260, 100);
    SetText(result, "THE PUZZLE IS SOLVED NOW");
    return writer.Write();
}

// The stamp widens the lines at the start and swells them as they fade out; however long the
// line, it stays on the screen, about its own centre, and still swells where there is room.
TEST_F(StaticsD3D8, PuzzleResultLinesStayOnTheScreenThroughTheirStamp)
{
    Start(StampLayer());
    ASSERT_FALSE(HasFatalFailure());
    CMenuDialog* dialog = Build<CMenuDialog>("Stamp");
    ASSERT_NE(dialog, nullptr);
    auto* result = dialog->GetChildByIDAs<CMenuStaticPuzzleCompleteText>(1);
    ASSERT_NE(result, nullptr);
    result->SetSecondLine(Engine::CString("WELL DONE AGAIN"));
    result->lineGap = 40;
    // As the puzzle dialog's box: its lines are not cut at its sides.
    result->SetNoClip(true);
    // The box's centre is at x 190: a line at rest spans 94 .. 286.
    int widest = 0, frames = 0;
    for (int step = 0; step < 60; ++step) {
        Run(1, 0.05);
        DrawFrame();
        const std::vector<uint32_t> pixels = BackBufferPixels(0, 0, m_width, m_height);
        ASSERT_EQ(pixels.size(), size_t(m_width * m_height));
        int left = m_width, right = -1;
        for (int32_t y = 0; y < m_height; ++y)
            for (int32_t x = 0; x < m_width; ++x)
                if (!Near(pixels[size_t(y * m_width + x)], kGrey, 10)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        EndFrame();
        if (right < 0)
            continue;
        ++frames;
        // Never at the screen's sides (a line cut there runs past them).
        EXPECT_GE(left, 4) << "at step " << step;
        EXPECT_LT(right, m_width - 4) << "at step " << step;
        // About the box's centre.
        EXPECT_NEAR((left + right) / 2.0, 190.0, 6.0) << "at step " << step;
        widest = std::max(widest, right - left + 1);
    }
    EXPECT_GT(frames, 40) << "the lines drawn through their stamp";
    EXPECT_GT(widest, 230) << "the stamp still widens the line as far as the screen allows";
}

} // namespace
} // namespace GameUiTest

// The stretched sprite frames of the game controls, drawn on the Direct3D 8 driver and read back:
// the resizable dialog's nine-patch, the balloon (plain, mirrored, faded out), the height dialog's
// three parts, the resizable button's row, the resizable static, the slider's track and thumb, the
// image stretched to its rectangle, the tail panel and the notch bar with their shifts. Every
// control is made by the application's controls builder from a layer written by the place writer
// with sprites of the sprite writer.
#include "engine/controls/ControlsDrawing.h"
#include "game/ui/MenuBaloon.h"
#include "game/ui/MenuButton.h"
#include "game/ui/MenuDialog.h"
#include "game/ui/MenuStatic.h"
#include "game/ui/SimpleControls.h"
#include "tests/game/ui/GameUiTestSupport.h"

namespace GameUiTest {
namespace {

using namespace Colors;

// The layer "Frames": a resizable dialog over the whole 320 x 240 window and on it:
//   balloon 10 (20, 20) 60 x 40, balloon 11 (100, 20) 60 x 40 (mirrored in code), balloon 12
//   (180, 20) 40 x 40 (faded out in code); height dialog 13 (180, 80) 20 x 40; resizable button
//   two 14 (220, 80) 40 x 20; resizable static 15 (200, 140) 50 x 30; slider 16 (20, 140)
//   100 x 10; image 17 (140, 140) 40 x 20; hidden statics 18 ("tail") and 19 ("notch") whose
//   place objects the test draws with the mixin's routines.
std::vector<uint8_t> FramesLayer()
{
    CUiPlaceWriter writer;
    PlaceSDK::CPlaceLayer* layer = writer.Layer("Frames");
    SetProperty(writer.Add(layer, "CMenuResizebleDialog", 1, 0, 0, 320, 240, "frame9"), "visible", true);
    writer.Add(layer, "CMenuBaloon", 10, 20, 20, 60, 40, "balloon");
    writer.Add(layer, "CMenuBaloon", 11, 100, 20, 60, 40, "balloon");
    writer.Add(layer, "CMenuBaloon", 12, 180, 20, 40, 40, "balloon");
    SetProperty(writer.Add(layer, "CMenuHeightResizebleDialog", 13, 180, 80, 20, 40, "tall"), "visible", true);
    writer.Add(layer, "CMenuResizebleButton2", 14, 220, 80, 40, 20, "rbutton");
    writer.Add(layer, "CMenuStaticResizable", 15, 200, 140, 50, 30, "frame9");
    writer.Add(layer, "CMenuSlider", 16, 20, 140, 100, 10, "slider");
    writer.Add(layer, "CMenuImage", 17, 140, 140, 40, 20, "image");
    SetProperty(writer.Add(layer, "CMenuStatic", 18, 0, 0, 11, 11, "tail"), "visible", false);
    SetProperty(writer.Add(layer, "CMenuStatic", 19, 0, 0, 16, 8, "notch"), "visible", false);
    return writer.Write();
}

class FramesD3D8 : public GameUiD3D8
{
protected:
    void StartFrames()
    {
        Start(FramesLayer());
        if (HasFatalFailure())
            return;
        m_root = Build<CMenuResizebleDialog>("Frames");
        ASSERT_NE(m_root, nullptr);
        ASSERT_EQ(m_root->GetChildCount(), 10u);
    }
    // Draws the object's sprite with one of the mixin's routines into the window.
    template <class Draw>
    void DrawDirect(Draw draw)
    {
        CControlsDrawContext& context = m_manager->GetDrawContext();
        context.Reset(m_manager->GetDesktopPtr()->GetWindowRect());
        draw(context);
    }
    PlaceSDK::CPlaceObject& ObjectOf(int32_t id) { return *m_root->GetChildByID(id)->GetPlaceObject(); }

    CMenuResizebleDialog* m_root = nullptr;
};

TEST_F(FramesD3D8, NinePatchDialogAndStatic)
{
    StartFrames();
    ASSERT_FALSE(HasFatalFailure());
    DrawFrame();
    struct Probe
    {
        int32_t x, y;
        uint32_t rgb;
    };
    // The dialog over 320 x 240: corners 8 x 8, edges stretched, the centre behind the children.
    const Probe dialog[] = {{2, 2, kFrame9[0]},     {160, 2, kFrame9[1]},   {317, 2, kFrame9[2]},
                            {2, 120, kFrame9[3]},   {60, 200, kFrame9[4]},  {317, 120, kFrame9[5]},
                            {2, 237, kFrame9[6]},   {160, 237, kFrame9[7]}, {317, 237, kFrame9[8]},
                            {7, 7, kFrame9[0]},     {8, 8, kFrame9[4]},     {312, 232, kFrame9[8]}};
    for (const Probe& p : dialog)
        EXPECT_TRUE(Near(BackBufferPixel(p.x, p.y), p.rgb)) << p.x << "," << p.y;
    // The static at (200, 140) 50 x 30.
    const Probe resizable[] = {{201, 141, kFrame9[0]}, {225, 141, kFrame9[1]}, {248, 141, kFrame9[2]},
                               {201, 155, kFrame9[3]}, {225, 155, kFrame9[4]}, {248, 168, kFrame9[8]},
                               {251, 155, kFrame9[4]}};
    for (const Probe& p : resizable)
        EXPECT_TRUE(Near(BackBufferPixel(p.x, p.y), p.rgb)) << p.x << "," << p.y;
    EndFrame();
}

TEST_F(FramesD3D8, BalloonsPlainMirroredAndFadedOut)
{
    StartFrames();
    ASSERT_FALSE(HasFatalFailure());
    m_root->GetChildByIDAs<CMenuBaloon>(11)->mirror = true;
    m_root->GetChildByIDAs<CMenuBaloon>(12)->SetAlpha(0.0f);
    DrawFrame();
    // Plain at (20, 20) 60 x 40: the left piece 20..27, the column 28..71, the right piece 72..79,
    // each the whole height (the middle rows stretched).
    EXPECT_TRUE(Near(BackBufferPixel(21, 21), kBalloon[0]));
    EXPECT_TRUE(Near(BackBufferPixel(26, 40), kBalloon[0]));
    EXPECT_TRUE(Near(BackBufferPixel(21, 58), kBalloon[0]));
    EXPECT_TRUE(Near(BackBufferPixel(30, 22), kBalloon[1]));
    EXPECT_TRUE(Near(BackBufferPixel(50, 40), kBalloon[1]));
    EXPECT_TRUE(Near(BackBufferPixel(69, 58), kBalloon[1]));
    EXPECT_TRUE(Near(BackBufferPixel(78, 40), kBalloon[2]));
    EXPECT_TRUE(Near(BackBufferPixel(50, 61), kFrame9[4])) << "nothing below it";
    // Mirrored at (100, 20): the pieces swap sides.
    EXPECT_TRUE(Near(BackBufferPixel(102, 40), kBalloon[2]));
    EXPECT_TRUE(Near(BackBufferPixel(130, 40), kBalloon[1]));
    EXPECT_TRUE(Near(BackBufferPixel(157, 40), kBalloon[0]));
    // Faded out: nothing at all.
    EXPECT_TRUE(Near(BackBufferPixel(182, 22), kFrame9[4]));
    EXPECT_TRUE(Near(BackBufferPixel(200, 40), kFrame9[4]));
    EndFrame();

    // Half faded: the frame half over the dialog's centre.
    m_root->GetChildByIDAs<CMenuBaloon>(12)->SetAlpha(0.5f);
    DrawFrame();
    const uint32_t half = 0x807080; // 0x00E000 at alpha 127 over 0xFF00FF
    EXPECT_TRUE(Near(BackBufferPixel(200, 40), half, 4)) << std::hex << BackBufferPixel(200, 40);
    EndFrame();
}

TEST_F(FramesD3D8, ThreePartFramesSliderAndImage)
{
    StartFrames();
    ASSERT_FALSE(HasFatalFailure());
    auto* slider = m_root->GetChildByIDAs<CMenuSlider>(16);
    EXPECT_EQ(slider->GetTrackLength(), 90) << "track width less thumb width";
    slider->SetPos(50);
    EXPECT_EQ(slider->GetThumbOffset(), 45);
    DrawFrame();
    // Height dialog at (180, 80) 20 x 40: 6 rows, 28 stretched, 6 rows.
    EXPECT_TRUE(Near(BackBufferPixel(190, 82), kTall[0]));
    EXPECT_TRUE(Near(BackBufferPixel(190, 100), kTall[1]));
    EXPECT_TRUE(Near(BackBufferPixel(190, 117), kTall[2]));
    // Resizable button two at (220, 80) 40 x 20, no pads: row 0 is 6, 28, 6 wide.
    EXPECT_TRUE(Near(BackBufferPixel(222, 90), kRow[0]));
    EXPECT_TRUE(Near(BackBufferPixel(240, 90), kRow[1]));
    EXPECT_TRUE(Near(BackBufferPixel(257, 90), kRow[2]));
    // Slider at (20, 140): the track, the thumb at 45 .. 54.
    EXPECT_TRUE(Near(BackBufferPixel(30, 145), kSlider[0]));
    EXPECT_TRUE(Near(BackBufferPixel(70, 145), kSlider[1]));
    EXPECT_TRUE(Near(BackBufferPixel(76, 145), kSlider[0]));
    // The image draws nothing in its first drawing.
    EXPECT_TRUE(Near(BackBufferPixel(160, 150), kFrame9[4]));
    EndFrame();
    DrawFrame();
    EXPECT_TRUE(Near(BackBufferPixel(141, 141), kImage)) << "stretched to its 40 x 20";
    EXPECT_TRUE(Near(BackBufferPixel(178, 158), kImage));
    EXPECT_TRUE(Near(BackBufferPixel(182, 150), kFrame9[4]));
    EndFrame();
}

TEST_F(FramesD3D8, TailPanelAndNotchBar)
{
    StartFrames();
    ASSERT_FALSE(HasFatalFailure());
    TestSupport::BeginFrame2D(*m_driver, 320.0f, 240.0f, Engine::Graphics::SColor4{0.5f, 0.5f, 0.5f, 1.0f});
    DrawDirect([&](CControlsDrawContext& context) {
        CHotelBaseControl::DrawTailPanel(context, SControlRect{20, 80, 80, 120}, ObjectOf(18), 0xFFFFFFFFu);
        CHotelBaseControl::DrawNotchBar(context, SControlRect{100, 80, 160, 88}, ObjectOf(19), 5);
        CHotelBaseControl::DrawNotchBar(context, SControlRect{100, 100, 160, 108}, ObjectOf(19), 100);
        CHotelBaseControl::DrawNotchBar(context, SControlRect{100, 120, 110, 128}, ObjectOf(19), 3);
    });
    // Tail panel: top band 4 high, middle band stretched to 30, bottom band 6 with its tail.
    EXPECT_TRUE(Near(BackBufferPixel(21, 81), kTail[0]));
    EXPECT_TRUE(Near(BackBufferPixel(50, 82), kTail[0]));
    EXPECT_TRUE(Near(BackBufferPixel(78, 81), kTail[0]));
    EXPECT_TRUE(Near(BackBufferPixel(50, 100), kTail[1]));
    EXPECT_TRUE(Near(BackBufferPixel(21, 112), kTail[1]));
    EXPECT_TRUE(Near(BackBufferPixel(30, 117), kTail[2]));
    EXPECT_TRUE(Near(BackBufferPixel(49, 117), kTail[2]) ) << "the tail";
    EXPECT_TRUE(Near(BackBufferPixel(78, 117), kTail[2]));
    EXPECT_TRUE(Near(BackBufferPixel(50, 121), 0x808080));
    // Notch bar 60 wide, shift 5: ends 4, filler 18, notch 6 at 122, filler 28, end 4.
    EXPECT_TRUE(Near(BackBufferPixel(101, 84), kNotch[0]));
    EXPECT_TRUE(Near(BackBufferPixel(110, 84), kNotch[1]));
    EXPECT_TRUE(Near(BackBufferPixel(121, 84), kNotch[1]));
    EXPECT_TRUE(Near(BackBufferPixel(123, 84), kNotch[2]));
    EXPECT_TRUE(Near(BackBufferPixel(126, 84), kNotch[2]));
    EXPECT_TRUE(Near(BackBufferPixel(129, 84), kNotch[1]));
    EXPECT_TRUE(Near(BackBufferPixel(158, 84), kNotch[3]));
    // Shift 100 is held at half the free width: the notch right after the left end.
    EXPECT_TRUE(Near(BackBufferPixel(105, 104), kNotch[2]));
    EXPECT_TRUE(Near(BackBufferPixel(111, 104), kNotch[1]));
    EXPECT_TRUE(Near(BackBufferPixel(158, 104), kNotch[3]));
    // A bar narrower than its fixed pieces: no filler, the pieces side by side, nothing mirrored.
    EXPECT_TRUE(Near(BackBufferPixel(101, 124), kNotch[0]));
    EXPECT_TRUE(Near(BackBufferPixel(106, 124), kNotch[2]));
    EXPECT_TRUE(Near(BackBufferPixel(99, 124), 0x808080)) << "nothing left of the bar";
    EndFrame();
}

} // namespace
} // namespace GameUiTest

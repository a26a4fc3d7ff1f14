// Frame drawing: the edge tables and the order of the lines, the middle fill and its shrink,
// button faces and 3D frames, caption and scroll glyph controls without a frame font, the
// check and radio kinds with an empty frame font, and the clip stack.
#include "tests/engine/controls/ControlsTestSupport.h"

namespace ControlsTest {
namespace {

class ControlsDrawingTest : public ControlsFixture
{
protected:
    CControlsDrawing& Drawing() { return m_manager->GetDrawing(); }
    std::string Color(ESystemColor index)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%08X", m_manager->GetSystemColor(index));
        return text;
    }
};

TEST_F(ControlsDrawingTest, RaisedEdgeWithMiddle)
{
    Drawing().DrawEdge(*m_context, SControlRect{0, 0, 10, 10}, 5, 0x80F);
    EXPECT_EQ(m_context->calls, (std::vector<std::string>{
                                    "fill 0,0,10,1 #" + Color(SYSCOLOR_LIGHT_3D),
                                    "fill 0,0,1,10 #" + Color(SYSCOLOR_LIGHT_3D),
                                    "fill 0,9,10,1 #" + Color(SYSCOLOR_DARK_SHADOW_3D),
                                    "fill 9,0,1,10 #" + Color(SYSCOLOR_DARK_SHADOW_3D),
                                    "fill 1,1,8,1 #" + Color(SYSCOLOR_BUTTON_HIGHLIGHT),
                                    "fill 1,1,1,8 #" + Color(SYSCOLOR_BUTTON_HIGHLIGHT),
                                    "fill 1,8,8,1 #" + Color(SYSCOLOR_BUTTON_SHADOW),
                                    "fill 8,1,1,8 #" + Color(SYSCOLOR_BUTTON_SHADOW),
                                    "fill 2,2,6,6 #" + Color(SYSCOLOR_BUTTON_FACE)}));
}

TEST_F(ControlsDrawingTest, OuterOnlyEdgeShrinksTheMiddleByOne)
{
    Drawing().DrawEdge(*m_context, SControlRect{0, 0, 10, 10}, 1, 0x80F);
    ASSERT_EQ(m_context->calls.size(), 5u) << "four outer lines and the middle, no inner line";
    EXPECT_EQ(m_context->calls.back(), "fill 1,1,8,8 #" + Color(SYSCOLOR_BUTTON_FACE));
}

TEST_F(ControlsDrawingTest, BothInnerBitsLeaveTheMiddleEmptyUnlessFlatOrMono)
{
    // Edge 12 has no line in the normal tables, and no middle either.
    Drawing().DrawEdge(*m_context, SControlRect{0, 0, 10, 10}, 12, 0x80F);
    EXPECT_TRUE(m_context->calls.empty());
    // Mono: outer lines in the window colour and a middle shrunk by the one mono line.
    Drawing().DrawEdge(*m_context, SControlRect{0, 0, 10, 10}, 12, 0x80F | CControlsDrawing::BF_MONO);
    ASSERT_EQ(m_context->calls.size(), 5u);
    EXPECT_EQ(m_context->calls.front(), "fill 0,0,10,1 #" + Color(SYSCOLOR_WINDOW));
    EXPECT_EQ(m_context->calls.back(), "fill 1,1,8,8 #" + Color(SYSCOLOR_WINDOW))
        << "mono fills with the window colour";
}

TEST_F(ControlsDrawingTest, ButtonFaceAndFrames)
{
    Drawing().DrawButtonFace(*m_context, 0, 0, 20, 10, true);
    EXPECT_EQ(m_context->calls.front(), "fill 2,2,16,6 #FFC8D0D4");
    EXPECT_EQ(m_context->calls[1], "fill 0,0,19,1 #FF000000") << "pushed: dark outer top";
    m_context->calls.clear();
    Drawing().DrawFrame3D(*m_context, 0, 0, 20, 10, true);
    EXPECT_EQ(m_context->calls, (std::vector<std::string>{
                                    "fill 0,0,19,1 #FF808080", "fill 0,1,1,8 #FF808080", "fill 1,1,18,1 #FF000000",
                                    "fill 1,2,1,7 #FF000000", "fill 0,9,19,1 #FFFFFFFF", "fill 19,0,1,10 #FFFFFFFF",
                                    "fill 1,8,17,1 #FFC8D0D4", "fill 18,1,1,8 #FFC8D0D4"}));
    m_context->calls.clear();
    Drawing().DrawCaptionBar(*m_context, 2, 2, 98, 20);
    EXPECT_EQ(m_context->calls, (std::vector<std::string>{"gradient 2,2,96,18"}));
}

TEST_F(ControlsDrawingTest, GlyphControlsWithoutFrameFont)
{
    // Measuring: a caption glyph counts as 10 x 10 without a font, plus 6 and 3.
    SControlRect rect{5, 5, 50, 50};
    Drawing().DrawFrameControl(*m_context, rect, CControlsDrawing::DFC_CAPTION, CControlsDrawing::DFCS_ADJUSTRECT);
    EXPECT_EQ(rect, (SControlRect{0, 0, 16, 13}));
    EXPECT_TRUE(m_context->calls.empty()) << "measuring draws nothing";

    // Drawing: the edge only (raised, middle filled), no glyph without a font.
    rect = SControlRect{0, 0, 16, 13};
    Drawing().DrawFrameControl(*m_context, rect, CControlsDrawing::DFC_CAPTION, 1);
    ASSERT_EQ(m_context->calls.size(), 9u);
    EXPECT_EQ(m_context->calls.back(), "fill 2,2,12,9 #" + Color(SYSCOLOR_BUTTON_FACE));

    // A scroll sub-type without a glyph draws the edge only, pushed: sunken.
    m_context->calls.clear();
    rect = SControlRect{0, 0, 16, 16};
    Drawing().DrawFrameControl(*m_context, rect, CControlsDrawing::DFC_SCROLL, 4 | CControlsDrawing::DFCS_PUSHED);
    ASSERT_FALSE(m_context->calls.empty());
    EXPECT_EQ(m_context->calls.front(), "fill 0,0,16,1 #" + Color(SYSCOLOR_BUTTON_SHADOW)) << "sunken outer top";
}

TEST_F(ControlsDrawingTest, CheckAndRadioWithEmptyFrameFontDrawNothing)
{
    ASSERT_FALSE(m_manager->GetFrameFont());
    SControlRect rect{0, 0, 20, 20};
    Drawing().DrawFrameControl(*m_context, rect, CControlsDrawing::DFC_BUTTON,
                               CControlsDrawing::DFCS_BUTTONRADIO | CControlsDrawing::DFCS_CHECKED);
    EXPECT_TRUE(m_context->calls.empty());
    Drawing().DrawFrameControl(*m_context, rect, CControlsDrawing::DFC_BUTTON, CControlsDrawing::DFCS_ADJUSTRECT);
    EXPECT_EQ(rect, (SControlRect{})) << "measures empty";
}

TEST_F(ControlsDrawingTest, PushAndPopRestoreTheClipState)
{
    m_context->Reset(SControlRect{0, 0, 200, 100});
    const CControlsDrawContext::SState start = m_context->GetState();
    Drawing().PushClip(*m_context, 10, 20, SControlRect{0, 0, 50, 50});
    EXPECT_EQ(m_context->GetState().originX, 10);
    EXPECT_EQ(m_context->GetState().originY, 20);
    EXPECT_EQ(m_context->GetState().clip, (SControlRect{0, 0, 50, 50}));
    Drawing().PushClip(*m_context, 40, 40, SControlRect{0, 0, 50, 50});
    EXPECT_EQ(m_context->GetState().originX, 50);
    EXPECT_EQ(m_context->GetState().clip, (SControlRect{0, 0, 10, 10})) << "cut by the first clip";
    EXPECT_TRUE(Drawing().PopClip(*m_context));
    EXPECT_TRUE(Drawing().PopClip(*m_context));
    EXPECT_EQ(m_context->GetState().originX, start.originX);
    EXPECT_EQ(m_context->GetState().clip, start.clip);
    EXPECT_TRUE(m_context->GetClipStack().empty());
    EXPECT_FALSE(Drawing().PopClip(*m_context));

    // With clipping off, the push sets the origin and keeps the clip.
    CControlsDrawContext::SState off = start;
    off.clipOn = false;
    m_context->SetState(off);
    Drawing().PushClip(*m_context, 7, 8, SControlRect{0, 0, 1, 1});
    EXPECT_EQ(m_context->GetState().originX, 7);
    EXPECT_EQ(m_context->GetState().clip, start.clip);
    EXPECT_TRUE(m_context->GetState().clipOn);
}

TEST_F(ControlsDrawingTest, FramedControlDrawsItsPartsInOrder)
{
    ref_ptr<CBaseControl> c = Make(Desktop(), 0, 0, 100, 60,
                                   STYLE_VISIBLE | STYLE_CLIENTEDGE | STYLE_DLGFRAME | STYLE_CAPTION |
                                       STYLE_CAPTION_BUTTONS);
    c->DrawFrame(*m_context);
    // 8 sunken lines, 8 raised lines, the caption over the remaining width, three buttons.
    ASSERT_GE(m_context->calls.size(), 17u);
    EXPECT_EQ(m_context->calls[0], "fill 0,0,99,1 #FF808080");
    EXPECT_EQ(m_context->calls[8], "fill 2,2,95,1 #FFC8D0D4");
    EXPECT_EQ(m_context->calls[16], "gradient 4,4,92,18");
    // The close button sits at x = 96 - 16 - 2 = 78.
    EXPECT_EQ(m_context->calls[17], "fill 78,6,16,1 #" + Color(SYSCOLOR_LIGHT_3D));
    c->Destroy();
}

} // namespace
} // namespace ControlsTest

// The slider: its arrow buttons and their places, the mapping between position and thumb
// offset (also with an empty range or no track), keys on the key-down message, the arrows'
// steps with the buttons' auto-repeat, pressing the track and dragging the thumb, the
// notifications, and its drawing.
#include "tests/engine/controls/ControlsTestSupport.h"

#include "engine/controls/Button.h"
#include "engine/controls/Slider.h"

namespace ControlsTest {
namespace {

std::string ChangeLine(const CSlider& slider) { return "change " + std::to_string(slider.GetPos()); }

class SliderTest : public ControlsFixture
{
protected:
    void SetUp() override
    {
        ControlsFixture::SetUp();
        m_parent = Make(Desktop(), 100, 100, 400, 200, STYLE_VISIBLE, 9, "parent");
        // Horizontal, 164 x 16 at (10, 20) of the parent: arrows of 16, thumb of 16, track 116.
        m_slider = Make<CSlider>(m_parent.Get(), 10, 20, 164, 16, STYLE_VISIBLE | STYLE_CHILD | STYLE_TABSTOP, 4);
        m_slider->GetChangeEvent().AddHandler(std::make_unique<CEventLog<CSlider>>(&m_log, &ChangeLine));
        Tick(0, 0);
        m_log.clear();
    }
    void TearDown() override
    {
        m_parent->Destroy();
        m_parent = nullptr;
        m_slider = nullptr;
        ControlsFixture::TearDown();
    }
    // The log with only the notifications reaching the parent and the change events.
    std::vector<std::string> Changes() const
    {
        std::vector<std::string> out;
        for (const std::string& m : m_log)
            if (m == "parent:8" || m.rfind("change", 0) == 0)
                out.push_back(m);
        return out;
    }

    ref_ptr<CLoggingControl> m_parent;
    ref_ptr<CSlider> m_slider;
};

TEST_F(SliderTest, ArrowButtonsAndTheirPlaces)
{
    CButton* first = m_slider->GetFirstArrow();
    CButton* second = m_slider->GetSecondArrow();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(m_slider->GetChildCount(), 2u);
    EXPECT_EQ(first->GetWindowRect(), (SControlRect{0, 0, 16, 16}));
    EXPECT_EQ(second->GetWindowRect(), (SControlRect{148, 0, 164, 16}));
    EXPECT_EQ(first->GetStyle(), 0x60000001u);
    EXPECT_EQ(first->GetID(), -1);
    EXPECT_EQ(first->GetText(), CString("<"));
    EXPECT_EQ(second->GetText(), CString(">"));
    EXPECT_EQ(first->GetFrameControlKind(), 3u);
    EXPECT_EQ(first->GetFrameControlFlags(), 2u);
    EXPECT_EQ(second->GetFrameControlFlags(), 3u);
    EXPECT_EQ(m_slider->GetTrackLength(), 116);

    m_slider->SetRect(10, 20, 214, 40);
    EXPECT_EQ(second->GetWindowRect(), (SControlRect{188, 2, 204, 18})) << "moved and centred across";

    ref_ptr<CSlider> vertical =
        Make<CSlider>(m_parent.Get(), 300, 0, 20, 100, STYLE_VISIBLE | STYLE_CHILD | SLIDER_VERTICAL, 5);
    EXPECT_EQ(vertical->GetFirstArrow()->GetWindowRect(), (SControlRect{2, 0, 18, 16}));
    EXPECT_EQ(vertical->GetSecondArrow()->GetWindowRect(), (SControlRect{2, 84, 18, 100}));
    EXPECT_EQ(vertical->GetFirstArrow()->GetText(), CString("^"));
    EXPECT_EQ(vertical->GetSecondArrow()->GetFrameControlFlags(), 1u);
    EXPECT_EQ(vertical->GetTrackLength(), 100 - 32 - 16);
}

TEST_F(SliderTest, PositionAndThumbOffsetMapping)
{
    // Range 10 .. 20 over a track of 100 pixels.
    m_slider->SetRect(10, 20, 158, 36);
    ASSERT_EQ(m_slider->GetTrackLength(), 100);
    m_slider->SetRange(10, 20);
    EXPECT_TRUE(m_slider->SetThumbOffset(50));
    EXPECT_EQ(m_slider->GetPos(), 15);
    EXPECT_TRUE(m_slider->SetPos(20));
    EXPECT_EQ(m_slider->GetThumbOffset(), 100);
    EXPECT_FALSE(m_slider->SetPos(25)) << "clamped to 20, unchanged";
    EXPECT_TRUE(m_slider->SetThumbOffset(-5));
    EXPECT_EQ(m_slider->GetPos(), 10);
    EXPECT_FALSE(m_slider->SetThumbOffset(0));
    EXPECT_TRUE(m_slider->SetThumbOffset(400));
    EXPECT_EQ(m_slider->GetThumbOffset(), 100);
}

TEST_F(SliderTest, EmptyRangeAndZeroTrackDoNotDivide)
{
    m_slider->SetRange(7, 7);
    EXPECT_TRUE(m_slider->SetPos(50));
    EXPECT_EQ(m_slider->GetPos(), 7);
    EXPECT_EQ(m_slider->GetThumbOffset(), 0);
    EXPECT_TRUE(m_slider->SetThumbOffset(30));
    EXPECT_EQ(m_slider->GetPos(), 7);

    // A slider just long enough for its arrows and thumb: the track is 0.
    ref_ptr<CSlider> stub = Make<CSlider>(m_parent.Get(), 0, 100, 48, 16, STYLE_VISIBLE | STYLE_CHILD, 6);
    ASSERT_EQ(stub->GetTrackLength(), 0);
    EXPECT_TRUE(stub->SetPos(60));
    EXPECT_EQ(stub->GetThumbOffset(), 0);
    EXPECT_FALSE(stub->SetThumbOffset(20)) << "held at 0";
    // Shorter still: a negative track.
    stub->SetRect(0, 100, 20, 116);
    EXPECT_TRUE(stub->SetPos(0));
    EXPECT_EQ(stub->GetThumbOffset(), 0);
    // An inverted range counts as empty at its minimum.
    stub->SetRange(9, 3);
    EXPECT_TRUE(stub->SetPos(5));
    EXPECT_EQ(stub->GetPos(), 9);
}

TEST_F(SliderTest, KeysActOnTheKeyDownMessage)
{
    m_slider->SetFocus();
    Key(kKeyDown, 205);
    Tick(0, 0);
    EXPECT_EQ(m_slider->GetPos(), 1);
    EXPECT_EQ(Changes(), (std::vector<std::string>{"parent:8", "change 1"})) << "the parent first, once";
    m_log.clear();
    Key(kKeyDown, 199);
    Tick(0, 0);
    EXPECT_EQ(m_slider->GetPos(), 0);
    Key(kKeyDown, 199);
    Tick(0, 0);
    EXPECT_EQ(Changes(), (std::vector<std::string>{"parent:8", "change 0"})) << "home at 0 tells nothing";
    Key(kKeyDown, 207);
    Tick(0, 0);
    EXPECT_EQ(m_slider->GetPos(), 100);
    Key(kKeyDown, 203);
    Tick(0, 0);
    EXPECT_EQ(m_slider->GetPos(), 99);
    // Characters carry no key code: they move nothing.
    Key(kChar, 0, u'a');
    Tick(0, 0);
    EXPECT_EQ(m_slider->GetPos(), 99);
    // While a control holds the capture the keys pass on.
    m_slider->SetCapture();
    Key(kKeyDown, 205);
    Tick(0, 0);
    EXPECT_EQ(m_slider->GetPos(), 99);
    m_slider->ReleaseCapture();
}

TEST_F(SliderTest, HoldingTheSecondArrowStepsWithTheAutoRepeat)
{
    // The second arrow at (148, 0) of the slider: screen (258, 120).
    Tick(260, 125);
    Tick(260, 125, true);
    EXPECT_EQ(m_slider->GetPos(), 1) << "at once";
    m_manager->Update(5.0, 0.01);
    m_manager->Update(5.501, 0.01);
    EXPECT_EQ(m_slider->GetPos(), 2) << "after 0.5 seconds";
    m_manager->Update(5.545, 0.01);
    EXPECT_EQ(m_slider->GetPos(), 3) << "then every 0.04 seconds";
    Tick(260, 125, false);
    m_manager->Update(6.0, 0.01);
    EXPECT_EQ(m_slider->GetPos(), 3);
    // The first arrow steps back.
    Tick(112, 125);
    Tick(112, 125, true);
    Tick(112, 125, false);
    EXPECT_EQ(m_slider->GetPos(), 2);
}

TEST_F(SliderTest, PressOnTheTrackCentresTheThumbAndTheDragKeepsTheGrip)
{
    // The slider's client area starts at screen (110, 120); the track from x 16 to 148.
    Tick(170, 128);
    Tick(170, 128, true); // x 60: thumb offset 60 - 8 - 16 = 36
    EXPECT_EQ(m_slider->GetThumbOffset(), 36);
    EXPECT_EQ(m_slider->GetPos(), 36 * 100 / 116);
    EXPECT_TRUE(m_slider->IsDragging());
    EXPECT_EQ(m_manager->GetCaptureControl(), m_slider.Get());
    Tick(180, 140, true); // x 70 (far off the slider across): offset 70 - 16 - 8 = 46
    EXPECT_EQ(m_slider->GetThumbOffset(), 46);
    Tick(400, 140, true);
    EXPECT_EQ(m_slider->GetThumbOffset(), 116) << "clamped to the track";
    EXPECT_EQ(m_slider->GetPos(), 100);
    Tick(400, 140, false);
    EXPECT_EQ(m_manager->GetCaptureControl(), nullptr);
    Tick(420, 140, false);
    EXPECT_EQ(m_slider->GetPos(), 100) << "moves without the capture do nothing";

    // Grabbing the thumb off its middle keeps that grip: the thumb now lies at x 132 .. 148.
    EXPECT_EQ(m_slider->HitTestFrame(133, 5), CSlider::HIT_THUMB);
    EXPECT_EQ(m_slider->HitTestFrame(131, 5), CSlider::HIT_TRACK);
    Tick(243, 128);
    Tick(243, 128, true); // x 133: one pixel into the thumb
    EXPECT_EQ(m_slider->GetThumbOffset(), 116) << "a press on the thumb does not move it";
    Tick(203, 128, true); // x 93
    EXPECT_EQ(m_slider->GetThumbOffset(), 93 - 16 - 1);
    Tick(203, 128, false);
}

TEST_F(SliderTest, DrawsTrackThumbAndArrows)
{
    m_slider->SetPos(50);
    const int32_t t = 16 + m_slider->GetThumbOffset();
    m_context->calls.clear();
    m_slider->Draw(*m_context);
    ASSERT_GE(m_context->calls.size(), 2u);
    EXPECT_EQ(m_context->calls[0], "fill 16,0,132,16 #FFE3E8E9") << "the track";
    EXPECT_EQ(m_context->calls[1], "fill " + std::to_string(t + 2) + ",2,12,12 #FFC8D0D4") << "the thumb's face";
    m_context->calls.clear();
    m_slider->SetVisible(false);
    m_slider->Draw(*m_context);
    EXPECT_TRUE(m_context->calls.empty());
}

} // namespace
} // namespace ControlsTest

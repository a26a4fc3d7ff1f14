// The screen fade: runs started and stopped by the pending command, the end of a run with its
// finished event, and the darkening it draws over the whole screen.
#include "tests/engine/controls/ControlsTestSupport.h"

#include "engine/controls/ScreenFadeControl.h"

namespace ControlsTest {
namespace {

std::string FinishedLine(const CScreenFadeControl&) { return "finished"; }

class ScreenFadeControlTest : public ControlsFixture
{
protected:
    void SetUp() override
    {
        ControlsFixture::SetUp();
        m_fade = Make<CScreenFadeControl>(Desktop(), 0, 0, 1024, 768, STYLE_VISIBLE | STYLE_HIT_CHILDREN_OUTSIDE, 1);
        m_fade->GetFinishedEvent().AddHandler(std::make_unique<CEventLog<CScreenFadeControl>>(&m_log, &FinishedLine));
    }
    void TearDown() override
    {
        m_fade->Destroy();
        m_fade = nullptr;
        ControlsFixture::TearDown();
    }
    ref_ptr<CScreenFadeControl> m_fade;
    size_t Finished() const { return size_t(std::count(m_log.begin(), m_log.end(), std::string("finished"))); }
};

TEST_F(ScreenFadeControlTest, RunTowardsOneEndsAfterPassingIt)
{
    EXPECT_EQ(m_fade->GetFadeDuration(), 0.5f);
    m_fade->SetPendingCommand(CScreenFadeControl::COMMAND_FADE_OUT);
    m_fade->Update(0.0, 0.25);
    EXPECT_DOUBLE_EQ(m_fade->GetFadeAmount(), 0.5);
    EXPECT_EQ(m_fade->GetPendingCommand(), 0) << "applied and cleared";
    m_fade->Update(0.0, 0.25);
    EXPECT_DOUBLE_EQ(m_fade->GetFadeAmount(), 1.0);
    EXPECT_TRUE(m_fade->IsRunning()) << "landing on 1 ends the run at the next step";
    EXPECT_EQ(Finished(), 0u);
    m_fade->Update(0.0, 0.25);
    EXPECT_DOUBLE_EQ(m_fade->GetFadeAmount(), 1.0);
    EXPECT_FALSE(m_fade->IsRunning());
    EXPECT_EQ(Finished(), 1u);
    m_fade->Update(0.0, 0.25);
    EXPECT_EQ(Finished(), 1u) << "once";

    // Back towards 0, stopped half way.
    m_fade->SetPendingCommand(CScreenFadeControl::COMMAND_FADE_IN);
    m_fade->Update(0.0, 0.1);
    EXPECT_DOUBLE_EQ(m_fade->GetFadeAmount(), 0.8);
    m_fade->SetPendingCommand(CScreenFadeControl::COMMAND_STOP);
    m_fade->Update(0.0, 0.1);
    EXPECT_DOUBLE_EQ(m_fade->GetFadeAmount(), 0.8);
    EXPECT_FALSE(m_fade->IsRunning());

    // A duration of 0 reaches the end in one step instead of dividing by it.
    m_fade->SetFadeDuration(0.0f);
    m_fade->SetPendingCommand(CScreenFadeControl::COMMAND_FADE_IN);
    m_fade->Update(0.0, 0.0);
    EXPECT_DOUBLE_EQ(m_fade->GetFadeAmount(), 0.0);
    EXPECT_EQ(Finished(), 2u);
}

TEST_F(ScreenFadeControlTest, DrawsTheWholeScreenDarkened)
{
    m_context->calls.clear();
    m_fade->Draw(*m_context);
    EXPECT_TRUE(m_context->calls.empty()) << "faded in with alpha 0: nothing";

    m_fade->SetFadeAmount(0.5);
    // A small fade control elsewhere still darkens the whole screen, unclipped.
    m_fade->SetRect(100, 100, 200, 200);
    CControlsDrawContext::SState state;
    state.originX = 100;
    state.originY = 100;
    state.clip = SControlRect{0, 0, 100, 100};
    state.clipOn = true;
    m_context->SetState(state);
    m_context->states.clear();
    m_fade->Draw(*m_context);
    ASSERT_EQ(m_context->calls.size(), 1u);
    EXPECT_EQ(m_context->calls[0], "fill -100,-100,1024,768 #7F000000");
    ASSERT_GE(m_context->states.size(), 2u);
    EXPECT_EQ(m_context->states[0], "state 100,100 clip 0,0,100,100 off");
    EXPECT_EQ(m_context->states[1], "state 100,100 clip 0,0,100,100 on") << "the clip comes back";
}

} // namespace
} // namespace ControlsTest

// The progress bar's filled width (the sprite frames it draws are read back on the Direct3D 8
// driver in the application's tests).
#include <gtest/gtest.h>

#include "engine/controls/ProgressBar.h"

namespace ControlsTest {
namespace {

using Engine::Controls::CProgressBar;

TEST(ProgressBar, FilledWidth)
{
    EXPECT_EQ(CProgressBar::GetFilledWidth(0, 100, 25, 200), 50);
    EXPECT_EQ(CProgressBar::GetFilledWidth(0, 100, 100, 200), 200);
    EXPECT_EQ(CProgressBar::GetFilledWidth(10, 20, 15, 200), 100);
    EXPECT_EQ(CProgressBar::GetFilledWidth(50, 50, 0, 200), 200) << "an empty range fills the whole width";
    EXPECT_EQ(CProgressBar::GetFilledWidth(0, 100, 40, 0), 0);
    EXPECT_EQ(CProgressBar::GetFilledWidth(0, 2000000000, 1000000000, 300), 150) << "no overflow on the way";
    CProgressBar bar;
    EXPECT_EQ(bar.GetMinimum(), 0);
    EXPECT_EQ(bar.GetMaximum(), 100);
    EXPECT_EQ(bar.GetPos(), 0);
}

} // namespace
} // namespace ControlsTest

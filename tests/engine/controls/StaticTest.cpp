// The static: the layout flags of its style words, its black text colour, its refusal of the
// focus and a client rectangle that frame styles do not shrink.
#include "tests/engine/controls/ControlsTestSupport.h"

#include "engine/controls/Static.h"

namespace ControlsTest {
namespace {

TEST(StaticLayout, FlagsFromTheStyleWords)
{
    const struct
    {
        uint32_t style;
        uint32_t flags;
    } kCases[] = {
        {0, 0x21},                                          // centred both ways
        {STATIC_BOTTOM | STATIC_RIGHT, 0x12},
        {STATIC_WORDWRAP | STATIC_LEFT | STATIC_TOP, 0x40},
        {STATIC_TOP | STATIC_BOTTOM, 0x01},                 // top wins over bottom
        {STATIC_MIDDLE, 0x24},
        {STATIC_LEFT | STATIC_RIGHT, 0x20},                 // any other combination: left
        {STATIC_MIDDLE | STATIC_RIGHT | STATIC_BOTTOM, 0x10},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(CStatic::GetLayoutFlags(c.style), c.flags) << "style " << c.style;
}

class StaticTest : public ControlsFixture
{
};

TEST_F(StaticTest, BlackTextNoFocusAndAnUnshrunkClientRectangle)
{
    ref_ptr<CStatic> label = Make<CStatic>(Desktop(), 10, 10, 100, 30, STYLE_VISIBLE | STYLE_CHILD | STYLE_BORDER, 3);
    EXPECT_EQ(label->GetColor().ToPacked(), 0xFF000000u);
    EXPECT_EQ(label->GetClientRect(), (SControlRect{0, 0, 100, 30})) << "the border does not shrink it";
    EXPECT_EQ(label->GetSpriteFrame(), -1);

    CBaseControl* focus = m_manager->GetFocusControl();
    EXPECT_FALSE(label->SetFocus());
    EXPECT_EQ(m_manager->GetFocusControl(), focus) << "a static refuses the focus";
    label->Destroy();
}

} // namespace
} // namespace ControlsTest

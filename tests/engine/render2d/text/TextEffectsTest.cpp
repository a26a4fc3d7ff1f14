// Text effects on glyph records collected by a text tool: the curves of each printing effect,
// the timing of glyphs, alpha scaling, random order and the rewriting of positions and pivots.
#include <algorithm>
#include <cmath>
#include <string>
#include <numbers>

#include "engine/render2d/text/TextEffects.h"
#include "engine/render2d/text/TextTool.h"
#include "tests/engine/render2d/text/TextTestSupport.h"

using namespace TextTest;
using namespace Engine::Graphics;

namespace {

// Tests printing effects on two levels. The curve tests call an effect's functions directly with a
// progress t from 0 to 1; the fixture tests print text into a tool that collects glyph records and
// let Apply rewrite position, scale, angle, pivot and alpha in place. Because Apply changes the
// records it reads, a frame that should start from the plain layout needs a fresh Collect first.
// Effect time is moved by Update or set directly, and Apply then works out each glyph's progress
// from it.
class TextEffects : public TextFixture
{
protected:
    void SetUp() override
    {
        // The tool is built on the fixture's driver, so the base class sets up first; TearDown
        // goes the other way and drops the tool before the base class cleans up.
        TextFixture::SetUp();
        m_tool = std::make_unique<CTextTool>(m_driver.get());
        m_tool->SetFont(GlyphFont());
        m_tool->SetCollectGlyphs(true);
    }
    void TearDown() override
    {
        m_tool.reset();
        TextFixture::TearDown();
    }
    // Collects the glyphs of a text printed at (x, y), scale 1, replacing earlier ones.
    std::vector<SGlyphRecord>& Collect(const char16_t* text, float x = 0.0f, float y = 0.0f)
    {
        m_tool->GetGlyphs().clear();
        m_tool->PrintWide(text, x, y, 1000.0f, 0.0f, 1.0f, 1.0f, 0, 0);
        // This is the tool's own vector, not a copy. A reference kept by a test shows the new
        // records after the next Collect, which several tests rely on.
        return m_tool->GetGlyphs();
    }

    std::unique_ptr<CTextTool> m_tool;
};

// Only for effects that scale both axes alike; the elastic effect stretches them separately and is
// read through GetScale.
float ScaleOf(CTextToolPrintingEffectBase& effect, float t)
{
    float sx = 0.0f;
    float sy = 0.0f;
    effect.GetScale(t, 0, sx, sy);
    EXPECT_FLOAT_EQ(sx, sy);
    return sx;
}

} // namespace

TEST(TextEffectCurves, ZoomGrowsPastItsSizeWhileTurningIntoPlace)
{
    CTextToolPrintingEffectZoom zoom;
    EXPECT_FLOAT_EQ(ScaleOf(zoom, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(zoom.GetAngle(0.0f, 0), std::numbers::pi_v<float> * 0.1f);
    EXPECT_FLOAT_EQ(ScaleOf(zoom, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(zoom.GetAngle(1.0f, 0), 0.0f);
    float peak = 0.0f;
    float peakT = 0.0f;
    // Sampling in steps of 0.01 finds the time of the peak only to that precision, which is why
    // its tolerance is 0.01.
    for (int i = 0; i <= 100; ++i)
        if (ScaleOf(zoom, float(i) / 100.0f) > peak)
        {
            peak = ScaleOf(zoom, float(i) / 100.0f);
            peakT = float(i) / 100.0f;
        }
    EXPECT_NEAR(peak, 1.38f, 0.01f);
    EXPECT_NEAR(peakT, 0.47f, 0.01f);
    EXPECT_FLOAT_EQ(zoom.GetAlpha(0.3f, 0), 0.3f);

    CTextToolRandomDistanceZoomEffect distance;
    distance.startZoom = 4.0f;
    distance.alphaExponent = 0.2f;
    EXPECT_FLOAT_EQ(ScaleOf(distance, 0.0f), 4.0f);
    EXPECT_FLOAT_EQ(ScaleOf(distance, 1.0f), 1.0f);
    // 0.5 to the power 0.2 is about 0.871, so a small exponent makes the text visible early.
    EXPECT_NEAR(distance.GetAlpha(0.5f, 0), 0.87f, 0.005f);
}

TEST(TextEffectCurves, BounceLandsThreeTimes)
{
    CTextToolBounceEffect bounce;
    // The curve is 0 at the landings 0.2, 0.6 and 1.0. Between them it rises to 20 and then 4,
    // each a fifth of the height before.
    const struct
    {
        float t;
        float above;
    } cases[] = {{0.0f, 100.0f}, {0.2f, 0.0f}, {0.4f, 20.0f}, {0.6f, 0.0f}, {0.8f, 4.0f}, {1.0f, 0.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(bounce.Bounce(c.t), c.above, 1e-3f) << "t = " << c.t;
    // Height is subtracted from y, as y grows downwards: 50 - 100 = -50.
    EXPECT_FLOAT_EQ(bounce.AdjustPosition(SGlyphPoint{5.0f, 50.0f}, 0.0f, 0).y, -50.0f);
    bounce.lift = 10.0f;
    // The curve itself is 0 at t = 0.2, so only the lift's share of -2 remains.
    EXPECT_NEAR(bounce.Bounce(0.2f), -10.0f * 0.2f, 1e-4f);
}

TEST(TextEffectCurves, ElasticSquashesSwellsAndFades)
{
    CTextToolElasticEffect elastic;
    float sx = 0.0f;
    float sy = 0.0f;
    elastic.GetScale(0.0f, 0, sx, sy);
    EXPECT_FLOAT_EQ(sx, 2.0f);
    EXPECT_FLOAT_EQ(sy, 0.2f);
    // The squash lasts 0.113 and ends at 0.415, so it begins at 0.302.
    const float d = 0.415f - 0.113f;
    elastic.GetScale(d, 0, sx, sy);
    EXPECT_FLOAT_EQ(sy, 0.5f) << "the squash starts at its start height";
    elastic.GetScale(d + 0.113f / 2.0f, 0, sx, sy);
    EXPECT_NEAR(sy, 1.35f, 1e-4f) << "and peaks half-way";
    elastic.GetScale(1.0f, 0, sx, sy);
    EXPECT_FLOAT_EQ(sx, 2.5f);
    EXPECT_FLOAT_EQ(sy, 2.5f);
    elastic.GetScale(0.415f, 0, sx, sy);
    // From here both axes follow one exponential. It starts near 1.007 and reaches 1.5 + 1 = 2.5
    // at t = 1, where the exponent is 0.
    const float e = 1.5f * std::pow(0.01f, 2.0f - 2.0f * 0.415f) + 1.0f;
    EXPECT_FLOAT_EQ(sx, e);
    EXPECT_FLOAT_EQ(sy, e);
    EXPECT_FLOAT_EQ(elastic.GetAlpha(0.066f, 0), 0.5f);
    EXPECT_FLOAT_EQ(elastic.GetAlpha(0.5f, 0), 1.0f);
    EXPECT_NEAR(elastic.GetAlpha(1.0f, 0), 0.0f, 1e-6f);
}

TEST(TextEffectCurves, FlyInDrawsTheSameNumbersForAGlyphEveryFrame)
{
    CTextToolFlyInEffect first;
    CTextToolFlyInEffect second;
    // Two separate effects given the same glyph index draw the same angle, so the numbers depend
    // on the index and not on the object.
    first.BeginGlyph(3);
    second.BeginGlyph(3);
    const float angle = first.GetAngle(0.0f, 3);
    EXPECT_FLOAT_EQ(second.GetAngle(0.0f, 3), angle);
    EXPECT_GE(std::fabs(angle), 6.0f);
    EXPECT_LE(std::fabs(angle), 10.0f);
    const SGlyphPoint far = first.AdjustPosition(SGlyphPoint{0.0f, 0.0f}, 0.0f, 3);
    // Only the direction is random: the glyph starts 150 from its place and its pivot is moved by
    // 90.
    EXPECT_NEAR(std::hypot(far.x, far.y), 150.0f, 1e-3f);
    const SGlyphPoint pivot = first.AdjustPivotOffset(SGlyphPoint{0.0f, 0.0f}, 0.0f, 3);
    EXPECT_NEAR(std::hypot(pivot.x, pivot.y), 90.0f, 1e-3f);
    first.BeginGlyph(3);
    EXPECT_FLOAT_EQ(first.GetAngle(1.0f, 3), 0.0f);
    const SGlyphPoint home = first.AdjustPosition(SGlyphPoint{7.0f, 8.0f}, 1.0f, 3);
    EXPECT_FLOAT_EQ(home.x, 7.0f);
    EXPECT_FLOAT_EQ(home.y, 8.0f);
}

TEST_F(TextEffects, GlyphsStartOneDelayApartAndFinishAfterTheLast)
{
    std::vector<SGlyphRecord>& glyphs = Collect(u"ABCDVABCDV");
    ASSERT_EQ(glyphs.size(), 10u);
    CTextToolPrintingEffectZoom zoom;
    // The times fit a delay of 0.05 and a duration of 0.4: the 10th glyph starts at 9 x 0.05 =
    // 0.45 and ends at 0.85. Exactly 0.85 does not yet count as finished.
    zoom.Update(0.45f);
    zoom.Apply(*m_tool);
    EXPECT_FALSE(zoom.finished);
    EXPECT_FLOAT_EQ(glyphs[9].scaleX, 0.0f) << "the 10th glyph is about to start";
    EXPECT_GT(glyphs[8].scaleX, 0.0f);

    zoom.time = 0.85;
    zoom.Apply(*m_tool);
    EXPECT_FALSE(zoom.finished);
    zoom.Update(0.01f);
    Collect(u"ABCDVABCDV");
    zoom.Apply(*m_tool);
    EXPECT_TRUE(zoom.finished);
    for (const SGlyphRecord& g : glyphs)
    {
        EXPECT_FLOAT_EQ(g.scaleX, 1.0f) << "held at the final state";
        EXPECT_FLOAT_EQ(g.angle, 0.0f);
    }

    // The time is already past the end, so reversed progress is at its start, where the zoom scale
    // is 0.
    zoom.reverse = 1;
    Collect(u"AB");
    zoom.Apply(*m_tool);
    EXPECT_FLOAT_EQ(glyphs[0].scaleX, 0.0f) << "played backwards the glyphs leave";

    CTextToolPrintingEffectZoom empty;
    m_tool->GetGlyphs().clear();
    // With no glyphs to wait for, the effect is finished at the first Apply, however little time
    // has passed.
    empty.Update(0.001f);
    empty.Apply(*m_tool);
    EXPECT_TRUE(empty.finished);
}

TEST_F(TextEffects, RecordsBecomeCentresWithPivotOffsetsAndScaledAlpha)
{
    m_tool->SetColor(0xC8102030u); // alpha 200
    std::vector<SGlyphRecord>& glyphs = Collect(u"AB", 10.0f, 20.0f);
    CTextToolRandomDistanceZoomEffect effect;
    effect.startZoom = 4.0f;
    effect.alphaExponent = 1.0f; // alpha factor t
    effect.pivotX = 0.0f;
    effect.pivotY = 0.0f;
    // Without a delay both glyphs share the same progress, 0.5 / 1 = 0.5.
    effect.duration = 1.0f;
    effect.delay = 0.0f;
    effect.time = 0.5;
    effect.Apply(*m_tool);
    // This is 1.6, where 1/3 is 1 / (startZoom - 1), which makes the scale 4 at t = 0. The 10 x 20
    // glyph printed at (10, 20) has its centre at (15, 30), so it moves to (24, 48).
    const float s = (1.0f / 3.0f + 1.0f) / (1.0f / 3.0f + 0.5f);
    EXPECT_FLOAT_EQ(glyphs[0].x, s * 10.0f + s * 5.0f);
    EXPECT_FLOAT_EQ(glyphs[0].y, s * 20.0f + s * 10.0f);
    // The pivot is stored as an offset from the glyph's centre to the effect's pivot, here 0 - 24.
    EXPECT_FLOAT_EQ(glyphs[0].pivotX, -glyphs[0].x);
    EXPECT_FLOAT_EQ(glyphs[0].pivotY, -glyphs[0].y);
    EXPECT_FLOAT_EQ(glyphs[0].scaleX, s);
    EXPECT_EQ(glyphs[0].color, 0x64102030u) << "alpha 200 at factor 0.5 is 100";

    Collect(u"A", 10.0f, 20.0f);
    CTextToolZoomFromCenter zoom(0.0f, 0.0f, 2.0f);
    zoom.Apply(*m_tool);
    // The centre (15, 30) is doubled about the origin, and the glyph's scale doubles with it.
    EXPECT_FLOAT_EQ(glyphs[0].x, 30.0f);
    EXPECT_FLOAT_EQ(glyphs[0].y, 60.0f);
    EXPECT_FLOAT_EQ(glyphs[0].scaleY, 2.0f);
    EXPECT_FLOAT_EQ(glyphs[0].pivotX, 15.0f) << "the pivot stays";

    // Drawn as centred commands about the pivot offset.
    m_tool->DrawGlyphs();
    CDrawQueueStorage& storage = *CDrawQueueStorage::Find(m_driver.get());
    ASSERT_EQ(storage.GetCommandCount(), 1);
    EXPECT_FLOAT_EQ(storage.GetCommand(0).x, 30.0f);
    EXPECT_EQ(storage.GetCommand(0).centred, 1);
    m_tool->GetGlyphs().clear();
    CDrawQueue(m_driver.get()).Flush(false);
}

TEST_F(TextEffects, RandomOrderIsTheSameEveryFrame)
{
    CTextToolBounceEffect bounce;
    bounce.randomOrder = 1;
    std::u16string order;
    for (int frame = 0; frame < 3; ++frame)
    {
        // The records must be collected anew for each frame; shuffling the already shuffled ones
        // would give another order.
        Collect(u"ABCDVxy");
        bounce.Apply(*m_tool);
        std::u16string now;
        for (const SGlyphRecord& g : m_tool->GetGlyphs())
            now += g.character;
        if (frame == 0)
            order = now;
        EXPECT_EQ(now, order) << "frame " << frame;
    }
    EXPECT_NE(order, u"ABCDVxy") << "the seed shuffles";
    std::u16string sorted = order;
    // Sorting shows that no glyph was lost or doubled. It can be compared with the printed text
    // because that is already in ascending order.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, u"ABCDVxy");
}

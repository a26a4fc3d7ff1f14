// Particle drawing on a recording device: the order and selection of particles, limits shared
// with children, blending, packed colours, quad geometry, and batching through the shared
// vertex buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>

#include "particles/VulkParticleEmitter.h"
#include "particles/VulkParticleLibrary.h"
#include "tests/particles/FakeVulkDevice.h"

using namespace VulkTest;

namespace {

struct SVertex
{
    float x, y, z;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(SVertex) == 24);

// Numbers the particles by birth: particle k is born at x = 10 k.
void NumberParticles(SVulkEmitRecord* record, void* user)
{
    int* counter = static_cast<int*>(user);
    record->position[0] = float(10 * (*counter)++);
}

struct SDrawn
{
    SDrawn(SKit& kit, const VulkGen::Emitter& emitter)
    {
        VulkGen::File data;
        data.emitters.push_back(emitter);
        file = kit.Load(data);
        instance.reset(static_cast<CVulkParticleEmitter*>(file->CreateEmitter(emitter.name.c_str())));
        instance->SetEmitCallback(&NumberParticles, &counter);
        instance->Update(0.0f, 0.1f, 0.0f, 0.0f, 0.0f, true);
    }
    std::unique_ptr<IVulkFile> file;
    std::unique_ptr<CVulkParticleEmitter> instance;
    int counter = 0;
};

VulkGen::Emitter Burst(int count)
{
    VulkGen::Emitter emitter;
    emitter.name = "burst";
    emitter.layers[0].flags = 1;
    emitter.layers[0].burstCount = count;
    emitter.layers[0].velocity = VulkGen::Curve::Constant(0.0f);
    return emitter;
}

SVertex Vertex(SKit& kit, int32_t vertex)
{
    SVertex v;
    std::memcpy(&v, kit.ParticleBuffer().data.data() + size_t(vertex) * 24, 24);
    return v;
}

// Centre x of every quad drawn, in drawing order.
std::vector<float> DrawnCentres(SKit& kit)
{
    std::vector<float> centres;
    for (const SDraw& draw : kit.device.draws)
        for (int32_t q = draw.first; q < draw.first + draw.count; ++q)
            centres.push_back((Vertex(kit, q * 4).x + Vertex(kit, q * 4 + 1).x) * 0.5f);
    return centres;
}

} // namespace

TEST(VulkRender, LimitedDrawingTakesTheNewestInTheLayersOrder)
{
    SKit kit;
    VulkGen::Emitter emitter = Burst(10);
    {
        SDrawn drawn(kit, emitter);
        EXPECT_EQ(drawn.instance->RenderLimited(3, false), 3);
        EXPECT_EQ(DrawnCentres(kit), (std::vector<float>{70, 80, 90}));
        kit.device.draws.clear();
        EXPECT_EQ(drawn.instance->RenderLimited(0, false), 0);
        EXPECT_EQ(drawn.instance->Render(), 10);
        EXPECT_EQ(DrawnCentres(kit).front(), 0.0f);
    }
    kit.device.draws.clear();
    emitter.layers[0].newestFirst = true;
    {
        SDrawn drawn(kit, emitter);
        drawn.instance->RenderLimited(3, false);
        EXPECT_EQ(DrawnCentres(kit), (std::vector<float>{90, 80, 70}));
    }
    kit.device.draws.clear();
    // Additive layers are drawn oldest first whatever the flag says.
    emitter.layers[0].additive = true;
    {
        SDrawn drawn(kit, emitter);
        drawn.instance->RenderLimited(3, false);
        EXPECT_EQ(DrawnCentres(kit), (std::vector<float>{70, 80, 90}));
        EXPECT_EQ(kit.device.blends.back(), std::make_pair(4, 1));
    }
}

// Particles die oldest first, at the end of the layer's list where drawing starts, and new ones
// join at the front: every render draws the living ones from the oldest to the newest.
TEST(VulkRender, DrawingStartsAtTheOldestLivingParticle)
{
    SKit kit;
    VulkGen::Emitter emitter;
    emitter.name = "stream";
    emitter.layers[0].rate = VulkGen::Curve::Constant(50.0f);
    emitter.layers[0].life = VulkGen::Curve::Constant(10.0f); // 0.2 s
    emitter.layers[0].velocity = VulkGen::Curve::Constant(0.0f);
    SDrawn drawn(kit, emitter);
    for (int step = 1; step <= 12; ++step)
    {
        if (step == 7)
            drawn.instance->KillParticles();
        drawn.instance->Update(0.1f * float(step), 0.1f, 0.0f, 0.0f, 0.0f, true);
        std::vector<float> living;
        for (const CVulkParticle* p = drawn.instance->GetLayers()[0]->GetHead(); p; p = p->next)
            if (p->alive)
                living.insert(living.begin(), p->position[0]);
        kit.device.draws.clear();
        EXPECT_EQ(drawn.instance->Render(), int32_t(living.size())) << step;
        EXPECT_EQ(DrawnCentres(kit), living) << step;
        EXPECT_FALSE(living.empty()) << step;
    }
    EXPECT_GT(drawn.counter, 50) << "particles were born and died all along";
}

// Lives that vary a lot: particles die out of the order of their birth, hundreds at a time, while
// others are born. Every render still draws exactly the list's living particles in the list's
// order (oldest first, or newest first for a layer that asks for it), and a limited render the
// newest places of the list.
TEST(VulkRender, DrawingFollowsTheListWhenParticlesDieOutOfTheirOrder)
{
    for (const bool newestFirst : {false, true})
    {
        SCOPED_TRACE(newestFirst);
        SKit kit;
        VulkGen::Emitter emitter;
        emitter.name = "stream";
        emitter.layers[0].rate = VulkGen::Curve::Constant(1500.0f);
        emitter.layers[0].life = VulkGen::Curve::Constant(10.0f);
        emitter.layers[0].lifeVariation = VulkGen::Curve::Constant(0.9f); // 1 to 19 units
        emitter.layers[0].velocity = VulkGen::Curve::Constant(0.0f);
        emitter.layers[0].newestFirst = newestFirst;
        SDrawn drawn(kit, emitter);
        for (int step = 1; step <= 45; ++step)
        {
            SCOPED_TRACE(step);
            drawn.instance->Move(0.02f * float(step), 0.02f);
            drawn.instance->Update(0.02f * float(step), 0.02f, 0.0f, 0.0f, 0.0f, step < 20);
            std::vector<const CVulkParticle*> list; // newest first
            for (const CVulkParticle* p = drawn.instance->GetLayers()[0]->GetHead(); p; p = p->next)
                list.push_back(p);
            auto centres = [&](size_t places) {
                std::vector<float> drawnOrder;
                for (size_t k = 0; k < std::min(places, list.size()); ++k)
                    if (list[k]->alive)
                        drawnOrder.push_back(list[k]->position[0]);
                if (!newestFirst)
                    std::reverse(drawnOrder.begin(), drawnOrder.end());
                return drawnOrder;
            };
            const std::vector<float> living = centres(list.size());
            kit.device.draws.clear();
            EXPECT_EQ(drawn.instance->Render(), int32_t(living.size()));
            EXPECT_EQ(DrawnCentres(kit), living);
            kit.device.draws.clear();
            const std::vector<float> newest = centres(25);
            EXPECT_EQ(drawn.instance->RenderLimited(25, false), int32_t(newest.size()));
            EXPECT_EQ(DrawnCentres(kit), newest);
        }
        EXPECT_GT(drawn.counter, 500) << "particles were born and died all along";
        EXPECT_EQ(drawn.instance->GetNumParticles(), 0) << "all died after the emission stopped";
    }
}

TEST(VulkRender, RandomSubsets)
{
    SKit kit;
    SDrawn four(kit, Burst(4));
    EXPECT_EQ(four.instance->RenderLimited(5, true), 4);
    SDrawn ten(kit, Burst(10));
    KitRandom().Seed(9);
    int total = 0;
    for (int i = 0; i < 200; ++i)
        total += ten.instance->RenderLimited(5, true);
    // Each particle with probability one half.
    EXPECT_GT(total, 850);
    EXPECT_LT(total, 1150);
}

TEST(VulkRender, LimitIsSharedWithChildrenByTheirParticles)
{
    SKit kit;
    VulkGen::Emitter emitter = Burst(1);
    VulkGen::Emitter big = Burst(30), small = Burst(29);
    emitter.layers[0].children = {big, small};
    SDrawn drawn(kit, emitter);
    ASSERT_EQ(drawn.instance->GetNumParticles(), 60);
    EXPECT_EQ(drawn.instance->RenderLimited(10, false), 10);
    ASSERT_EQ(kit.device.draws.size(), 3u);
    EXPECT_EQ(kit.device.draws[0].count, 5);
    EXPECT_EQ(kit.device.draws[1].count, 4);
    EXPECT_EQ(kit.device.draws[2].count, 1);
    kit.device.draws.clear();
    // Shares that come out as 0 are not drawn.
    EXPECT_EQ(drawn.instance->RenderLimited(1, false), 1);
    ASSERT_EQ(kit.device.draws.size(), 1u);
}

TEST(VulkRender, InvisibleParticlesAreSkipped)
{
    SKit kit;
    VulkGen::Emitter emitter = Burst(3);
    emitter.layers[0].visibility = VulkGen::Curve::Constant(0.01f);
    SDrawn faint(kit, emitter);
    EXPECT_EQ(faint.instance->Render(), 0);
    emitter.layers[0].visibility = VulkGen::Curve::Constant(0.02f);
    SDrawn visible(kit, emitter);
    EXPECT_EQ(visible.instance->Render(), 3);
}

TEST(VulkRender, QuadGeometryColourAndStates)
{
    SKit kit;
    VulkGen::Emitter emitter = Burst(1);
    VulkGen::Layer& layer = emitter.layers[0];
    layer.color.keys = {VulkGen::ColorKey{0.0f, {1.0f, 0.5f, 0.0f, 1.0f}}};
    layer.visibility = VulkGen::Curve::Constant(0.5f);
    layer.flipHorizontal = true;
    SDrawn drawn(kit, emitter);
    drawn.instance->SetOffset(100.0f, 200.0f, 0.0f);
    drawn.instance->SetScale(2.0f);
    EXPECT_EQ(drawn.instance->Render(), 1);
    EXPECT_EQ(kit.device.states.back(), std::make_pair(0, 1));
    EXPECT_EQ(kit.device.blends.back(), std::make_pair(4, 5));
    // Without a shape: a 64 x 64 image, width 0.25, so half extents of 16, scaled by 2.
    ASSERT_EQ(kit.device.textureChanges.size(), 1u);
    EXPECT_EQ(kit.device.textureChanges[0], nullptr);
    const SVertex c0 = Vertex(kit, 0), c1 = Vertex(kit, 1), c2 = Vertex(kit, 2), c3 = Vertex(kit, 3);
    EXPECT_FLOAT_EQ(c0.x, 100.0f - 32.0f);
    EXPECT_FLOAT_EQ(c0.y, 200.0f - 32.0f);
    EXPECT_FLOAT_EQ(c1.x, 100.0f + 32.0f);
    EXPECT_FLOAT_EQ(c2.y, 200.0f + 32.0f);
    EXPECT_FLOAT_EQ(c3.x, 100.0f - 32.0f);
    // Flipped horizontally: u runs from 1 to 0.
    EXPECT_FLOAT_EQ(c0.u, 1.0f);
    EXPECT_FLOAT_EQ(c1.u, 0.0f);
    EXPECT_FLOAT_EQ(c0.v, 0.0f);
    EXPECT_FLOAT_EQ(c2.v, 1.0f);
    // Red in the low byte; alpha = visibility.
    EXPECT_EQ(c0.color, 0x800080FFu);

    kit.device.draws.clear();
    kit.device.rgba = 0;
    drawn.instance->SetTint(1.0f, 1.0f, 1.0f, 0.5f);
    drawn.instance->Render();
    EXPECT_EQ(Vertex(kit, 4).color, 0x40FF8000u);

    // The world transform of the emitter moves every vertex.
    const float moved[12] = {1, 0, 0, 5, 0, 1, 0, -5, 0, 0, 1, 0};
    drawn.instance->SetWorldTransform(moved);
    drawn.instance->Render();
    EXPECT_FLOAT_EQ(Vertex(kit, 8).x, 100.0f - 32.0f + 5.0f);
    EXPECT_FLOAT_EQ(Vertex(kit, 8).y, 200.0f - 32.0f - 5.0f);
}

// A flat layer's quad from its particle's values: the centre following the emitter by the
// layer's attach factor, the anchor, the angle, and the colour mixed with the emitter's,
// tinted and clamped into bytes (above 1 to 255, below 0 and not a number to 0).
TEST(VulkRender, FlatQuadsFromTheParticlesValues)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct SCase
    {
        float attach, anchor[2], angle, mix, tint[4];
        uint32_t color; // red in the low byte
    };
    // Curve colour (0.2, 0.4, 0.6, 0.8), emitter colour (1, 0.6, 0.2, 0.4), visibility 0.5.
    const SCase cases[] = {
        {0.0f, {0.0f, 0.0f}, 0.4f, 0.0f, {1.0f, 1.0f, 1.0f, 1.0f}, 0x66996633u},
        {1.0f, {0.5f, -0.25f}, -1.1f, 1.0f, {1.0f, 1.0f, 1.0f, 1.0f}, 0x333399FFu},
        {0.5f, {0.0f, 0.0f}, 2.0f, 0.25f, {3.0f, -1.0f, nan, 1.5f}, 0x860000FFu},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.attach);
        SKit kit;
        VulkGen::Emitter emitter = Burst(1);
        emitter.layers[0].attach = c.attach;
        emitter.layers[0].anchor[0] = c.anchor[0];
        emitter.layers[0].anchor[1] = c.anchor[1];
        SDrawn drawn(kit, emitter);
        // The emitter moves to (100, 200) without emitting.
        drawn.instance->Update(0.1f, 0.0f, 100.0f, 200.0f, 0.0f, false);
        CVulkParticle* p = drawn.instance->GetLayers()[0]->GetHead();
        ASSERT_NE(p, nullptr);
        p->position[0] = 10.0f, p->position[1] = 20.0f, p->position[2] = 0.0f;
        p->relativePosition[0] = 3.0f, p->relativePosition[1] = 4.0f, p->relativePosition[2] = 0.0f;
        p->imageAngle = c.angle;
        p->width = 0.25f, p->height = 0.5f;
        p->colorMix = c.mix;
        p->curveColor = SVulkColor{{0.2f, 0.4f, 0.6f, 0.8f}};
        p->emitterColor = SVulkColor{{1.0f, 0.6f, 0.2f, 0.4f}};
        p->visibility = 0.5f;
        drawn.instance->SetTint(c.tint[0], c.tint[1], c.tint[2], c.tint[3]);
        kit.device.draws.clear();
        ASSERT_EQ(drawn.instance->Render(), 1);
        const int32_t first = kit.device.draws.at(0).first * 4;

        // Without a shape the image is 64 x 64: half extents 16 and 32.
        const float W = 16.0f, H = 32.0f;
        const float centre[2] = {10.0f + c.attach * (103.0f - 10.0f), 20.0f + c.attach * (204.0f - 20.0f)};
        const float X[2] = {W * std::cos(c.angle), W * std::sin(c.angle)};
        const float Y[2] = {-H * std::sin(c.angle), H * std::cos(c.angle)};
        const float O[2] = {centre[0] - c.anchor[0] * X[0] - c.anchor[1] * Y[0],
                            centre[1] - c.anchor[0] * X[1] - c.anchor[1] * Y[1]};
        const float signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int k = 0; k < 4; ++k)
        {
            const SVertex v = Vertex(kit, first + k);
            EXPECT_NEAR(v.x, O[0] + signs[k][0] * X[0] + signs[k][1] * Y[0], 1e-3f) << k;
            EXPECT_NEAR(v.y, O[1] + signs[k][0] * X[1] + signs[k][1] * Y[1], 1e-3f) << k;
            EXPECT_EQ(v.z, 0.0f) << k;
            EXPECT_EQ(v.color, c.color) << k;
        }
    }
}

// Many particles of a flat layer, each with its own size, angle, colour mix and colours (some
// beyond 0..1 or not a number): every value of every quad is, to the bit, what the quad's
// arithmetic gives for that particle, in both colour orders. The drawing writes several
// particles' values at once, so a value taken from the wrong particle, corner or channel, or
// rounded otherwise, shows here.
TEST(VulkRender, EveryFlatQuadIsItsParticlesArithmeticToTheBit)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct SCase
    {
        float attach, anchor[2], tint[4], scale, offset[3];
        uint8_t rgba;
    };
    const SCase cases[] = {
        {0.0f, {0.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, 1.0f, {0.0f, 0.0f, 0.0f}, 1},
        {1.0f, {0.5f, -0.25f}, {0.3f, 2.0f, -1.0f, 0.7f}, 2.5f, {100.0f, -40.0f, 0.0f}, 0},
        {0.35f, {-0.1f, 0.6f}, {nan, 0.9f, 1.0f, 1.5f}, 0.75f, {-3.0f, 7.5f, 1.0f}, 1},
    };
    constexpr int kCount = 97;
    auto bits = [](float value) {
        uint32_t b;
        std::memcpy(&b, &value, sizeof b);
        return b;
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.attach);
        SKit kit;
        kit.device.rgba = c.rgba;
        VulkGen::Emitter emitter = Burst(kCount);
        emitter.layers[0].attach = c.attach;
        emitter.layers[0].anchor[0] = c.anchor[0];
        emitter.layers[0].anchor[1] = c.anchor[1];
        SDrawn drawn(kit, emitter);
        drawn.instance->Update(0.1f, 0.0f, 30.0f, -20.0f, 5.0f, false);
        drawn.instance->SetTint(c.tint[0], c.tint[1], c.tint[2], c.tint[3]);
        drawn.instance->SetScale(c.scale);
        drawn.instance->SetOffset(c.offset[0], c.offset[1], c.offset[2]);
        // Drawn oldest first: the list from its tail.
        std::vector<CVulkParticle*> particles;
        for (CVulkParticle* p = drawn.instance->GetLayers()[0]->GetHead(); p; p = p->next)
            particles.insert(particles.begin(), p);
        ASSERT_EQ(particles.size(), size_t(kCount));
        const float mixes[] = {0.0f, 1.0f, 0.25f, 0.8f};
        for (int i = 0; i < kCount; ++i)
        {
            CVulkParticle& p = *particles[size_t(i)];
            const float f = float(i);
            p.position[0] = 3.5f * f - 80.0f, p.position[1] = 200.0f - 1.25f * f, p.position[2] = 0.125f * f;
            p.relativePosition[0] = 0.5f * f, p.relativePosition[1] = -f, p.relativePosition[2] = 0.0f;
            p.imageAngle = 0.37f * f - 9.0f;
            p.width = 0.05f + 0.01f * f, p.height = 0.4f - 0.003f * f;
            p.colorMix = mixes[i % 4];
            p.curveColor = SVulkColor{{0.01f * f, 1.2f - 0.02f * f, i % 7 == 0 ? nan : 0.5f, 0.9f}};
            p.emitterColor = SVulkColor{{0.3f, -0.2f + 0.015f * f, 0.75f, 1.0f - 0.004f * f}};
            p.visibility = 0.02f + 0.01f * f;
        }
        kit.device.draws.clear();
        ASSERT_EQ(drawn.instance->Render(), kCount);
        ASSERT_EQ(kit.device.draws.size(), 1u);
        const int32_t first = kit.device.draws[0].first * 4;

        const float emitterPosition[3] = {30.0f, -20.0f, 5.0f};
        const float us[4] = {0.0f, 1.0f, 1.0f, 0.0f}, vs[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        const float signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int i = 0; i < kCount; ++i)
        {
            SCOPED_TRACE(i);
            const CVulkParticle& p = *particles[size_t(i)];
            // The cosine and sine the drawing kept for the angle.
            ASSERT_EQ(p.drawnValid, 1);
            EXPECT_NEAR(p.drawnCos, std::cos(p.imageAngle), 1e-6f);
            EXPECT_NEAR(p.drawnSin, std::sin(p.imageAngle), 1e-6f);
            const float W = 64.0f * p.width, H = 64.0f * p.height;
            float O[3];
            const float X[3] = {W * p.drawnCos, W * p.drawnSin, 0.0f};
            const float Y[3] = {-H * p.drawnSin, H * p.drawnCos, 0.0f};
            for (int k = 0; k < 3; ++k)
            {
                const float attached = emitterPosition[k] + p.relativePosition[k];
                const float centre = c.attach == 0.0f   ? p.position[k]
                                     : c.attach == 1.0f ? attached
                                                        : p.position[k] + c.attach * (attached - p.position[k]);
                O[k] = centre - c.anchor[0] * X[k] - c.anchor[1] * Y[k];
            }
            uint32_t channels[4];
            for (int k = 0; k < 4; ++k)
            {
                const float mix = p.colorMix;
                float value = mix == 0.0f   ? p.curveColor.c[k]
                              : mix == 1.0f ? p.emitterColor.c[k]
                                            : (1.0f - mix) * p.curveColor.c[k] + mix * p.emitterColor.c[k];
                value *= c.tint[k];
                if (k == 3)
                    value *= p.visibility;
                value = value > 0.0f ? value : 0.0f;
                value = value < 1.0f ? value : 1.0f;
                channels[k] = uint32_t(value * 255.0f + 0.5f);
            }
            const uint32_t color = c.rgba ? (channels[3] << 24 | channels[2] << 16 | channels[1] << 8 | channels[0])
                                          : (channels[3] << 24 | channels[0] << 16 | channels[1] << 8 | channels[2]);
            for (int corner = 0; corner < 4; ++corner)
            {
                SCOPED_TRACE(corner);
                const SVertex v = Vertex(kit, first + 4 * i + corner);
                float expected[3];
                for (int k = 0; k < 3; ++k)
                    expected[k] =
                        c.offset[k] + c.scale * (O[k] + signs[corner][0] * X[k] + signs[corner][1] * Y[k]);
                EXPECT_EQ(bits(v.x), bits(expected[0]));
                EXPECT_EQ(bits(v.y), bits(expected[1]));
                EXPECT_EQ(bits(v.z), bits(expected[2]));
                EXPECT_EQ(v.color, color);
                EXPECT_EQ(bits(v.u), bits(us[corner]));
                EXPECT_EQ(bits(v.v), bits(vs[corner]));
            }
        }
    }
}

// The drawing keeps each particle's cosine and sine of its angle: whenever the angle changes
// (spin, orbits, or set from outside) between two draws, the quad turns with it.
TEST(VulkRender, QuadsFollowTheAngleFromDrawToDraw)
{
    SKit kit;
    SDrawn drawn(kit, Burst(1));
    CVulkParticle* particle = drawn.instance->GetLayers()[0]->GetHead();
    ASSERT_NE(particle, nullptr);
    // Without a shape: a 64 x 64 image, width 0.25: the first edge is 32 (cos a, sin a).
    const float angles[] = {0.0f, 0.3f, 0.3f, 1.2f, -2.0f, 0.0f, -0.0f, 3.0f};
    int32_t first = 0;
    for (float angle : angles)
    {
        SCOPED_TRACE(angle);
        particle->imageAngle = angle;
        kit.device.draws.clear();
        ASSERT_EQ(drawn.instance->Render(), 1);
        ASSERT_EQ(kit.device.draws.size(), 1u);
        first = kit.device.draws[0].first * 4;
        const SVertex c0 = Vertex(kit, first), c1 = Vertex(kit, first + 1);
        EXPECT_NEAR(c1.x - c0.x, 32.0f * std::cos(angle), 1e-4f);
        EXPECT_NEAR(c1.y - c0.y, 32.0f * std::sin(angle), 1e-4f);
    }

    // Spinning through the emitter's own steps.
    particle->imageAngle = 0.5f;
    particle->spin = 2.0f;
    drawn.instance->Render();
    drawn.instance->Move(0.1f, 0.1f);
    ASSERT_NE(particle->imageAngle, 0.5f);
    kit.device.draws.clear();
    ASSERT_EQ(drawn.instance->Render(), 1);
    first = kit.device.draws[0].first * 4;
    EXPECT_NEAR(Vertex(kit, first + 1).x - Vertex(kit, first).x, 32.0f * std::cos(particle->imageAngle), 1e-4f);
    EXPECT_NEAR(Vertex(kit, first + 1).y - Vertex(kit, first).y, 32.0f * std::sin(particle->imageAngle), 1e-4f);
}

TEST(VulkRender, FullBufferRestartsAtVertexZeroWithADiscardingCopy)
{
    SKit kit;
    SDrawn drawn(kit, Burst(20));
    auto* library = static_cast<CVulkParticleLibrary*>(kit.library);
    library->SetNextVertex(2000); // 500 quads already in the buffer
    EXPECT_EQ(drawn.instance->Render(), 20);
    ASSERT_EQ(kit.device.draws.size(), 2u);
    EXPECT_EQ(kit.device.draws[0].first, 500);
    EXPECT_EQ(kit.device.draws[0].count, 12);
    EXPECT_EQ(kit.device.draws[1].first, 0);
    EXPECT_EQ(kit.device.draws[1].count, 8);
    ASSERT_EQ(kit.device.copies.size(), 2u);
    EXPECT_EQ(kit.device.copies[0].offset, 2000 * 24);
    EXPECT_EQ(kit.device.copies[0].discard, 0);
    EXPECT_EQ(kit.device.copies[1].offset, 0);
    EXPECT_EQ(kit.device.copies[1].count, 8 * 96);
    EXPECT_EQ(kit.device.copies[1].discard, 1);
    EXPECT_EQ(library->GetNextVertex(), 32);

    kit.device.failCopy = -3;
    try
    {
        drawn.instance->Render();
        ADD_FAILURE() << "no exception";
    }
    catch (const CVulkGraphicsException& error)
    {
        EXPECT_STREQ(error.GetExceptionMessage(), "Can't copy data to particles vertex buffer");
        EXPECT_EQ(error.GetResult(), -3);
    }
}

TEST(VulkRender, FramesChangeTexturesAndMeshParticlesSetTransforms)
{
    SKit kit;
    VulkGen::File data = VulkGen::DemoEffects();
    std::unique_ptr<IVulkFile> file = kit.Load(data);
    file->CreateTextures();
    std::unique_ptr<IVulkParticleEmitter> sparks(file->CreateEmitter("Sparks"));
    sparks->Update(0.0f, 0.05f, 0.0f, 0.0f, 0.0f, true);
    sparks->Update(0.1f, 0.05f, 0.0f, 0.0f, 0.0f, true);
    EXPECT_GT(sparks->Render(), 0);
    // Both frames of the animated spark are bound.
    std::set<IVulkTexture*> bound(kit.device.textureChanges.begin(), kit.device.textureChanges.end());
    EXPECT_EQ(bound.size(), 2u);
    EXPECT_EQ(bound.count(nullptr), 0u);

    std::unique_ptr<IVulkFile> meshFile = kit.Load(VulkGen::MeshEffect());
    std::unique_ptr<IVulkParticleEmitter> chips(meshFile->CreateEmitter("Chips"));
    Engine::CRandom::Global().Seed(11);
    for (int i = 0; i < 10; ++i)
        chips->Update(i * 0.1f, 0.1f, 0.0f, 0.0f, 0.0f, true);
    ASSERT_TRUE(chips->Is3D());
    kit.device.transforms.clear();
    const int32_t drawnChips = chips->Render();
    EXPECT_GT(drawnChips, 0);
    // Particles of the reference without a node have no mesh; the others set a transform and
    // clear it again.
    ASSERT_EQ(kit.device.transforms.size() % 2, 0u);
    ASSERT_GT(kit.device.transforms.size(), 0u);
    EXPECT_EQ(kit.device.transforms.back(), std::vector<float>(12, 0.0f));
}

namespace {

// What a script of simulations and renders drew: every draw's place and the bytes of its quads,
// read back right after the render that made it.
struct SDrawnScript
{
    std::vector<std::pair<int32_t, int32_t>> draws; // first quad, count
    std::vector<std::vector<uint8_t>> quads;        // the bytes of each draw's quads
    size_t textureChanges = 0;
    std::vector<int32_t> rendered; // what each render returned
};

// Streams whose particles die out of their order (both drawing orders, whole, limited and random
// renders), the demo's animated sparks (textures change within a layer), its snow (particles fade
// out and are skipped) and a buffer nearly full before a render: the same on every kit, with its
// generators seeded alike.
SDrawnScript DrawScript(SKit& kit)
{
    KitRandom().Seed(21);
    Engine::CRandom::Global().Seed(21);
    SDrawnScript script;
    const int32_t stride = static_cast<CVulkParticleLibrary*>(kit.library)->GetStride();
    auto render = [&](auto&& call) {
        kit.device.draws.clear();
        script.rendered.push_back(call());
        for (const SDraw& draw : kit.device.draws)
        {
            script.draws.emplace_back(draw.first, draw.count);
            const auto* bytes = kit.ParticleBuffer().data.data() + size_t(draw.first) * 4 * size_t(stride);
            script.quads.emplace_back(bytes, bytes + size_t(draw.count) * 4 * size_t(stride));
        }
    };
    for (const bool newestFirst : {false, true})
    {
        VulkGen::Emitter emitter;
        emitter.name = "stream";
        emitter.layers[0].rate = VulkGen::Curve::Constant(1500.0f);
        emitter.layers[0].life = VulkGen::Curve::Constant(10.0f);
        emitter.layers[0].lifeVariation = VulkGen::Curve::Constant(0.9f);
        emitter.layers[0].velocity = VulkGen::Curve::Constant(40.0f);
        emitter.layers[0].newestFirst = newestFirst;
        SDrawn drawn(kit, emitter);
        for (int step = 1; step <= 12; ++step)
        {
            drawn.instance->Move(0.02f * float(step), 0.02f);
            drawn.instance->Update(0.02f * float(step), 0.02f, 0.0f, 0.0f, 0.0f, true);
            render([&] { return drawn.instance->Render(); });
            render([&] { return drawn.instance->RenderLimited(25, false); });
            render([&] { return drawn.instance->RenderLimited(40, true); });
        }
    }
    std::unique_ptr<IVulkFile> demo = kit.Load(VulkGen::DemoEffects());
    demo->CreateTextures();
    for (const char* name : {"Sparks", "Snow"})
    {
        std::unique_ptr<IVulkParticleEmitter> emitter(demo->CreateEmitter(name));
        for (int step = 0; step < 40; ++step)
        {
            emitter->Move(0.25f * float(step), 0.25f);
            emitter->Update(0.25f * float(step), 0.25f, 100.0f, 50.0f, 0.0f, true);
            render([&] { return emitter->Render(); });
        }
    }
    SDrawn burst(kit, Burst(20));
    static_cast<CVulkParticleLibrary*>(kit.library)->SetNextVertex(2000);
    render([&] { return burst.instance->Render(); });
    script.textureChanges = kit.device.textureChanges.size();
    return script;
}

} // namespace

// A buffer that lends its memory gets, in the same draws, the same bytes as one that takes
// copies of the staging memory, for both vertex formats. Each batch is written into one lent
// range that starts at the batch's first vertex, holds at least its quads (no more than the
// walk can still draw: exactly the quads when every particle is drawn), discards from vertex 0
// only, and is handed back before the batch is drawn.
TEST(VulkRender, ALendingBufferIsFilledInPlaceWithTheSameQuads)
{
    for (const uint32_t flags : {3u, 1u})
    {
        SCOPED_TRACE(flags);
        SKit copying(flags), lending(flags);
        lending.device.lend = true;
        const SDrawnScript copied = DrawScript(copying);
        const SDrawnScript lent = DrawScript(lending);
        ASSERT_GT(copied.draws.size(), 100u);
        EXPECT_GT(copied.textureChanges, 10u);
        EXPECT_EQ(lent.rendered, copied.rendered);
        EXPECT_EQ(lent.textureChanges, copied.textureChanges);
        ASSERT_EQ(lent.draws, copied.draws);
        for (size_t k = 0; k < copied.quads.size(); ++k)
            ASSERT_EQ(lent.quads[k], copied.quads[k]) << "draw " << k;

        EXPECT_FALSE(copying.device.copies.empty());
        EXPECT_TRUE(copying.device.locks.empty());
        EXPECT_TRUE(lending.device.copies.empty());
        const int32_t quadBytes = 4 * static_cast<CVulkParticleLibrary*>(lending.library)->GetStride();
        ASSERT_EQ(lending.device.locks.size(), lent.draws.size());
        EXPECT_EQ(lending.device.unlocks, int32_t(lending.device.locks.size()));
        EXPECT_EQ(lending.device.drawnWhileLent, 0);
        EXPECT_EQ(lending.device.lockedWhileLent, 0);
        for (size_t k = 0; k < lent.draws.size(); ++k)
        {
            SCOPED_TRACE(k);
            const SCopy& lock = lending.device.locks[k];
            EXPECT_EQ(lock.offset, lent.draws[k].first * quadBytes);
            EXPECT_GE(lock.count, lent.draws[k].second * quadBytes);
            EXPECT_EQ(lock.discard, lock.offset == 0 ? 1 : 0);
        }
        // The last render: 20 particles, all drawn, from quad 500 of 512: 12 there, 8 from 0.
        const std::vector<SCopy> last(lending.device.locks.end() - 2, lending.device.locks.end());
        EXPECT_EQ(last[0].offset, 500 * quadBytes);
        EXPECT_EQ(last[0].count, 12 * quadBytes);
        EXPECT_EQ(last[1].offset, 0);
        EXPECT_EQ(last[1].count, 8 * quadBytes);
    }
}

// A lent range that cannot be handed back fails the render as a failed copy does.
TEST(VulkRender, AFailedUnlockIsTheKitsGraphicsError)
{
    SKit kit;
    kit.device.lend = true;
    SDrawn drawn(kit, Burst(5));
    kit.device.failUnlock = -4;
    try
    {
        drawn.instance->Render();
        ADD_FAILURE() << "no exception";
    }
    catch (const CVulkGraphicsException& error)
    {
        EXPECT_STREQ(error.GetExceptionMessage(), "Can't copy data to particles vertex buffer");
        EXPECT_EQ(error.GetResult(), -4);
    }
    EXPECT_TRUE(kit.device.draws.empty());
}

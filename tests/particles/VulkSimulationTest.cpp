// Emitters and particle simulation: emission counts, the shapes of emission, motion with exact
// positions at chosen steps, life and death with children, frames, variation ranges, and
// simulations that repeat exactly from a seed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>

#include "particles/VulkParticleEmitter.h"
#include "tests/particles/FakeVulkDevice.h"

using namespace VulkTest;

namespace {

// Seeds both generators, the kit's and the engine's global one, with neighbouring values, so 42
// gives 42 and 43. Both must be set for a run to repeat, and before the emitter draws its first
// random number.
void Seed(uint32_t seed)
{
    KitRandom().Seed(seed);
    Engine::CRandom::Global().Seed(seed + 1);
}

// Everything but the name keeps its default, and the tests lean on those defaults: particles start
// at the position passed to Update and head along (1, 0) unless a test changes the emitter.
VulkGen::Emitter PointEmitter()
{
    VulkGen::Emitter emitter;
    emitter.name = "e";
    return emitter;
}

// A loaded file of one emitter and an instance of it.
struct SEffect
{
    // The emitter is copied into the file data, so a test may change its own copy afterwards and
    // build another effect from it. The name links the two halves: CreateEmitter finds the loaded
    // emitter by it.
    SEffect(SKit& kit, const VulkGen::Emitter& emitter)
    {
        VulkGen::File data;
        data.emitters.push_back(emitter);
        file = kit.Load(data);
        instance.reset(static_cast<CVulkParticleEmitter*>(file->CreateEmitter(emitter.name.c_str())));
    }
    // Borrowed from the instance, and the index is not checked.
    CVulkParticleLayer& Layer(size_t index = 0) const { return *instance->GetLayers()[index]; }
    // One engine step: particles move, then new ones are born.
    void Step(float time, float step, float x = 0.0f, float y = 0.0f, bool emitting = true)
    {
        // Move must come before Update: particles born in this step then stay at their birth
        // position until the next one. Swapping the two would shift every expected position by a
        // step.
        instance->Move(time, step);
        instance->Update(time, step, x, y, 0.0f, emitting);
    }

    // Declared before the instance, so the instance is destroyed first and the file it was created
    // from outlives it.
    std::unique_ptr<IVulkFile> file;
    std::unique_ptr<CVulkParticleEmitter> instance;
};

// Collects the linked list in its own order. The pointers still belong to the layer, so take a new
// list after each step instead of keeping one while particles may die.
std::vector<const CVulkParticle*> ParticlesOf(const CVulkParticleLayer& layer)
{
    std::vector<const CVulkParticle*> list;
    for (const CVulkParticle* p = layer.GetHead(); p; p = p->next)
        list.push_back(p);
    return list;
}

} // namespace

// Checks the basic motion rule: a constant velocity times the step is added along the direction,
// with no drift over twenty steps.
TEST(VulkSimulation, OneParticleMovesExactlyAlongItsDirection)
{
    SKit kit;
    Seed(1);
    VulkGen::Emitter emitter = PointEmitter();
    VulkGen::Layer& layer = emitter.layers[0];
    layer.flags = 1; // burst
    layer.burstCount = 1;
    layer.velocity = VulkGen::Curve::Constant(50.0f);
    layer.life = VulkGen::Curve::Constant(100.0f); // two seconds
    SEffect effect(kit, emitter);

    // Update alone gives birth without moving anything, which makes the start position testable.
    effect.instance->Update(0.0f, 0.02f, 10.0f, 20.0f, 0.0f, true);
    ASSERT_EQ(effect.Layer().GetCount(), 1);
    // The reference can be held through the loop because the particle lives two seconds and twenty
    // steps cover only 0.4 s.
    const CVulkParticle& p = *effect.Layer().GetHead();
    EXPECT_FLOAT_EQ(p.position[0], 10.0f);
    EXPECT_FLOAT_EQ(p.position[1], 20.0f);
    for (int step = 1; step <= 20; ++step)
    {
        effect.Step(step * 0.02f, 0.02f, 10.0f, 20.0f);
        if (step == 10 || step == 20)
        {
            // 50 units a second along (1, 0): one unit a step.
            EXPECT_FLOAT_EQ(p.position[0], 10.0f + float(step)) << step;
            EXPECT_FLOAT_EQ(p.position[1], 20.0f) << step;
        }
    }
    // The emitter kept emitting all along, so a count of one also shows that a burst is not
    // repeated.
    EXPECT_EQ(effect.Layer().GetCount(), 1);
}

TEST(VulkSimulation, WeightForceOrbitAndAttraction)
{
    SKit kit;
    Seed(2);
    VulkGen::Emitter emitter = PointEmitter();
    emitter.force[0] = 10.0f;
    VulkGen::Layer& layer = emitter.layers[0];
    layer.flags = 1;
    layer.burstCount = 1;
    layer.velocity = VulkGen::Curve::Constant(0.0f);
    layer.forceInfluence = VulkGen::Curve::Constant(2.0f);
    layer.weight = VulkGen::Curve::Constant(0.01f);
    layer.life = VulkGen::Curve::Constant(1000.0f);
    SEffect effect(kit, emitter);
    effect.instance->Update(0.0f, 0.1f, 0.0f, 0.0f, 0.0f, true);
    // This particle outlives the test: a life of 1000 is 20 s at 50 units a second.
    const CVulkParticle& p = *effect.Layer().GetHead();
    // Weight bends the direction down in 2D: 0.01 x 25 x 50 x 0.1 per update.
    EXPECT_FLOAT_EQ(p.direction[1], 1.25f);
    effect.Step(0.1f, 0.1f);
    // No velocity: only the force moves it, 10 x 2 per second.
    EXPECT_FLOAT_EQ(p.position[0], 2.0f);
    // The direction has been bent to 1.25 in y, but it is scaled by a velocity of zero, so weight
    // alone moves nothing.
    EXPECT_FLOAT_EQ(p.position[1], 0.0f);

    VulkGen::Emitter orbiting = PointEmitter();
    orbiting.layers[0].flags = 1;
    orbiting.layers[0].burstCount = 1;
    orbiting.layers[0].velocity = VulkGen::Curve::Constant(100.0f);
    orbiting.layers[0].orbit = VulkGen::Curve::Constant(1.0f);
    orbiting.layers[0].life = VulkGen::Curve::Constant(1000.0f);
    SEffect orbit(kit, orbiting);
    orbit.instance->Update(0.0f, 0.1f, 0.0f, 0.0f, 0.0f, true);
    const CVulkParticle& q = *orbit.Layer().GetHead();
    // The orbit variation is the orbit itself: the speed lies in [0, 2].
    EXPECT_GE(q.orbitSpeed, 0.0f);
    EXPECT_LE(q.orbitSpeed, 2.0f);
    orbit.Step(0.1f, 0.1f);
    // One step of 0.1 s carries the particle 100 x 0.1 = 10 units out and turns it about the
    // emitter by speed times step in radians, at most 0.2. The drawn speed is read back from the
    // particle, so the check holds for whatever value the seed gives.
    const float angle = 0.1f * q.orbitSpeed;
    EXPECT_NEAR(q.position[0], 10.0f * std::cos(angle), 1e-4);
    EXPECT_NEAR(q.position[1], 10.0f * std::sin(angle), 1e-4);
}

// Fractions of a particle must be carried from one update to the next. If each update rounded on
// its own, a low rate would never emit.
TEST(VulkSimulation, RateAccumulatesAcrossUpdates)
{
    SKit kit;
    Seed(3);
    VulkGen::Emitter emitter = PointEmitter();
    emitter.layers[0].rate = VulkGen::Curve::Constant(2.5f);
    emitter.layers[0].life = VulkGen::Curve::Constant(1000.0f);
    SEffect effect(kit, emitter);
    std::vector<int32_t> counts;
    for (int i = 1; i <= 8; ++i)
    {
        effect.Step(i * 0.1f, 0.1f);
        counts.push_back(effect.Layer().GetCount());
    }
    // 2.5 a second over 0.1 s adds 0.25 a step, so the sum reaches one at the fourth step and two
    // at the eighth. The long life keeps deaths out of the counts.
    EXPECT_EQ(counts, (std::vector<int32_t>{0, 0, 0, 1, 1, 1, 1, 2}));
}

TEST(VulkSimulation, BurstsOnceUntilKilled)
{
    SKit kit;
    Seed(4);
    VulkGen::Emitter emitter = PointEmitter();
    emitter.layers[0].flags = 1;
    emitter.layers[0].burstCount = 8;
    emitter.layers[0].life = VulkGen::Curve::Constant(1000.0f);
    SEffect effect(kit, emitter);
    effect.Step(0.0f, 0.1f);
    EXPECT_EQ(effect.Layer().GetCount(), 8);
    effect.Step(0.1f, 0.1f);
    EXPECT_EQ(effect.instance->GetNumParticles(), 8);
    // Killing the particles also arms the burst again, which is why the next step gives eight new
    // ones.
    effect.instance->KillParticles();
    EXPECT_FALSE(effect.instance->HasParticles());
    effect.Step(0.2f, 0.1f);
    EXPECT_EQ(effect.Layer().GetCount(), 8);

    // A burst asked while not emitting is spent without particles.
    SEffect idle(kit, emitter);
    idle.Step(0.0f, 0.1f, 0.0f, 0.0f, false);
    idle.Step(0.1f, 0.1f, 0.0f, 0.0f, true);
    EXPECT_EQ(idle.Layer().GetCount(), 0);
}

TEST(VulkSimulation, EmissionShapes)
{
    SKit kit;
    Seed(5);
    // A line of one uniform point emits from its centre.
    VulkGen::Emitter line = PointEmitter();
    line.shapeKind = 1;
    line.uniform = true;
    line.pointCount = 1;
    line.shapeWidth = VulkGen::Curve::Constant(100.0f);
    line.layers[0].rate = VulkGen::Curve::Constant(100.0f);
    SEffect a(kit, line);
    // 100 a second over 0.1 s gives the ten particles expected below.
    a.Step(0.1f, 0.1f, 50.0f, 60.0f);
    ASSERT_EQ(a.Layer().GetCount(), 10);
    for (const CVulkParticle* p : ParticlesOf(a.Layer()))
    {
        EXPECT_FLOAT_EQ(p->position[0], 50.0f);
        EXPECT_FLOAT_EQ(p->position[1], 60.0f);
    }

    // A uniform line of three points: both ends and the middle, once per emission.
    line.pointCount = 3;
    // From a rate to a burst: the burst count applies to each point, so a count of one on three
    // points gives three particles. The first effect holds its own copy of the settings and is not
    // touched.
    line.layers[0].flags = 1;
    line.layers[0].burstCount = 1;
    SEffect b(kit, line);
    b.Step(0.0f, 0.1f);
    std::vector<float> xs;
    for (const CVulkParticle* p : ParticlesOf(b.Layer()))
        xs.push_back(p->position[0]);
    // Sorted so that the check does not depend on the order of the particles in the list.
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(xs, (std::vector<float>{-50.0f, 0.0f, 50.0f}));

    // A uniform rectangle of two columns: one particle per column, in the first row.
    VulkGen::Emitter box = PointEmitter();
    box.shapeKind = 4;
    box.uniform = true;
    box.pointCount = 2;
    box.rowCount = 2;
    box.shapeWidth = VulkGen::Curve::Constant(20.0f);
    box.shapeHeight = VulkGen::Curve::Constant(10.0f);
    box.layers[0].flags = 1;
    box.layers[0].burstCount = 1;
    SEffect c(kit, box);
    c.Step(0.0f, 0.1f);
    ASSERT_EQ(c.Layer().GetCount(), 2);
    for (const CVulkParticle* p : ParticlesOf(c.Layer()))
    {
        // Half the width of 20 and half the height of 10, measured from the centre. The second row
        // at +5 receives nothing.
        EXPECT_FLOAT_EQ(std::fabs(p->position[0]), 10.0f);
        EXPECT_FLOAT_EQ(p->position[1], -5.0f);
    }
    // The absolute value above hides the side, so this makes sure that the two particles stand in
    // different columns, one at -10 and one at 10.
    EXPECT_NE(c.Layer().GetHead()->position[0], c.Layer().GetHead()->next->position[0]);

    // A filled ellipse keeps its particles inside.
    VulkGen::Emitter ellipse = PointEmitter();
    ellipse.shapeKind = 3;
    ellipse.shapeWidth = VulkGen::Curve::Constant(40.0f);
    ellipse.shapeHeight = VulkGen::Curve::Constant(20.0f);
    ellipse.layers[0].rate = VulkGen::Curve::Constant(500.0f);
    SEffect d(kit, ellipse);
    d.Step(0.1f, 0.1f);
    ASSERT_EQ(d.Layer().GetCount(), 50);
    for (const CVulkParticle* p : ParticlesOf(d.Layer()))
    {
        // Dividing by the half axes, 40 / 2 and 20 / 2, maps the ellipse to the unit circle, where
        // inside means a squared length of at most one. The small excess allows for rounding.
        const float u = p->position[0] / 20.0f, v = p->position[1] / 10.0f;
        EXPECT_LE(u * u + v * v, 1.0001f);
    }
}

TEST(VulkSimulation, VariationsStayInTheirRanges)
{
    SKit kit;
    Seed(6);
    VulkGen::Emitter emitter = PointEmitter();
    emitter.layers[0].rate = VulkGen::Curve::Constant(2000.0f);
    emitter.layers[0].life = VulkGen::Curve::Constant(10.0f);
    emitter.layers[0].lifeVariation = VulkGen::Curve::Constant(0.5f);
    emitter.layers[0].velocity = VulkGen::Curve::Constant(10.0f);
    emitter.layers[0].velocityVariation = VulkGen::Curve::Constant(2.0f);
    SEffect effect(kit, emitter);
    effect.instance->Update(0.0f, 0.1f, 0.0f, 0.0f, 0.0f, true);
    // 2000 a second over 0.1 s. Only Update has run, so no particle has aged and all 200 draws are
    // there to be measured.
    ASSERT_EQ(effect.Layer().GetCount(), 200);
    float minLife = 1e9f, maxLife = -1e9f, minVelocity = 1e9f, maxVelocity = -1e9f;
    for (const CVulkParticle* p : ParticlesOf(effect.Layer()))
    {
        minLife = std::min(minLife, p->life);
        maxLife = std::max(maxLife, p->life);
        minVelocity = std::min(minVelocity, p->baseVelocity);
        maxVelocity = std::max(maxVelocity, p->baseVelocity);
    }
    // A life of 10 with a variation of 0.5 spans 10 - 5 to 10 + 5.
    EXPECT_GE(minLife, 5.0f);
    EXPECT_LE(maxLife, 15.0f);
    EXPECT_LT(minLife, 7.0f); // the range is used, not a single value
    EXPECT_GT(maxLife, 13.0f);
    // A velocity of 10 with a variation of 2 has to stay within 0 to 40, not within -10 to 30: it
    // never turns negative, and the upper end reaches beyond 30.
    EXPECT_GE(minVelocity, 0.0f);
    EXPECT_LE(maxVelocity, 40.0f);
    EXPECT_GT(maxVelocity, 30.0f);
}

TEST(VulkSimulation, ParticlesDieAfterTheirLifeButWaitForTheirChildren)
{
    SKit kit;
    Seed(7);
    VulkGen::Emitter emitter = PointEmitter();
    emitter.layers[0].flags = 1;
    emitter.layers[0].burstCount = 1;
    emitter.layers[0].life = VulkGen::Curve::Constant(10.0f); // 0.2 s
    VulkGen::Emitter child;
    child.name = "child";
    child.layers[0].flags = 1;
    child.layers[0].burstCount = 2;
    child.layers[0].life = VulkGen::Curve::Constant(25.0f); // 0.5 s
    // Child emitters hang on a layer and run for its particles, so the burst of one parent brings
    // two child particles with it.
    emitter.layers[0].children.push_back(child);
    SEffect effect(kit, emitter);
    float time = 0.0f;
    effect.Step(time, 0.05f);
    // The emitter's total includes the children's particles, while a layer's GetCount is about its
    // own list.
    EXPECT_EQ(effect.instance->GetNumParticles(), 1 + 2);
    // Minus one means that no dead parent has been seen yet, so only the first such step is
    // recorded.
    int stepsAfterDeath = -1;
    for (int i = 1; i <= 40 && effect.instance->HasParticles(); ++i)
    {
        time = i * 0.05f;
        effect.Step(time, 0.05f);
        // The head is null once the parent has left the list, hence the test of the pointer before
        // its alive flag.
        const CVulkParticle* p = effect.Layer().GetHead();
        if (p && !p->alive && stepsAfterDeath < 0)
            stepsAfterDeath = i;
    }
    // Dead at 0.2 s, kept until the child's particles have died at 0.5 s and left its list.
    EXPECT_EQ(stepsAfterDeath, 4);
    // The loop stops as soon as nothing is left, so time holds the step that emptied the effect:
    // step 12, two steps after the children's life ran out at step 10.
    EXPECT_NEAR(time, 0.6f, 1e-5);
    EXPECT_FALSE(effect.instance->HasParticles());

    // Immortal particles never die; their over-life curves are read at 0.
    VulkGen::Emitter immortal = PointEmitter();
    // Burst and immortal together. A life of 1 is only 0.02 s, so mortal particles would be gone
    // at the first of the later steps.
    immortal.layers[0].flags = 1 | 2;
    immortal.layers[0].burstCount = 3;
    immortal.layers[0].life = VulkGen::Curve::Constant(1.0f);
    immortal.layers[0].widthOverLife = VulkGen::Curve::Ramp(0.0f, 1.0f, 1.0f, 5.0f);
    SEffect forever(kit, immortal);
    for (int i = 0; i < 50; ++i)
        forever.Step(i * 0.1f, 0.1f);
    EXPECT_EQ(forever.Layer().GetCount(), 3);
    // The ramp gives 1 at age 0, which leaves the default width of 0.25. Had the age been counted,
    // the ramp would have widened it up to five times.
    EXPECT_FLOAT_EQ(forever.Layer().GetHead()->width, 0.25f);
    EXPECT_TRUE(forever.instance->HasImmortalLayer());
}

TEST(VulkSimulation, ShapeFrames)
{
    SVulkShape shape;
    shape.frames.resize(4);
    shape.frameRate = 10.0f;
    shape.pingPong = true;
    std::vector<int32_t> frames;
    for (float age : {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f})
        frames.push_back(shape.GetFrame(0, age));
    // At ten frames a second the fifth sample would be index 4, one past the last frame, and is
    // reflected to 2. The end frames are not shown twice, so a full cycle takes six frames.
    EXPECT_EQ(frames, (std::vector<int32_t>{0, 1, 2, 3, 2, 1, 0}));
    shape.pingPong = false;
    shape.loopLimit = 1;
    EXPECT_EQ(shape.GetFrame(0, 0.3f), 3);
    // Without the limit, 0.5 s would be index 5, which wraps to 1, so the 0 can only come from the
    // limit.
    EXPECT_EQ(shape.GetFrame(0, 0.5f), 0); // one cycle done: frame 0 from now on
    shape.loopLimit = 0;
    shape.reverse = true;
    // In reverse the start is mirrored too: with four frames, start 1 becomes 3 - 1 = 2.
    EXPECT_EQ(shape.GetFrame(1, 0.0f), 2);
    shape.frameRate = 0.0f;
    // Reverse is still set here, but without a rate the start is not mirrored: 9 is cut to 3.
    EXPECT_EQ(shape.GetFrame(9, 5.0f), 3); // without a rate: the start, limited to the last frame
    shape.frameRate = 1.0e30f;
    // The product of age and rate lies far outside the range of an int32_t, and in float it is
    // infinite. The frame must still not come out negative, as it serves as an index.
    EXPECT_GE(shape.GetFrame(0, 1.0e30f), 0);
}

// The same seed repeats a simulation with noise, spread and variations exactly; another seed
// does not.
TEST(VulkSimulation, RepeatsExactlyFromASeed)
{
    SKit kit;
    // One loaded file serves every run. Each run creates a fresh emitter and seeds again, so
    // nothing of an earlier run may show in the samples.
    std::unique_ptr<IVulkFile> file = kit.Load(VulkGen::DemoEffects());
    auto run = [&](uint32_t seed) {
        Seed(seed);
        std::unique_ptr<CVulkParticleEmitter> snow(static_cast<CVulkParticleEmitter*>(file->CreateEmitter("Snow")));
        std::vector<float> samples;
        for (int i = 0; i < 60; ++i)
        {
            snow->Move(i * 0.05f, 0.05f);
            snow->Update(i * 0.05f, 0.05f, 400.0f, 0.0f, 0.0f, true);
            // Sampled in mid-run and at the end, so the comparison covers particles of different
            // ages as well as the number alive.
            if (i == 20 || i == 59)
                for (const CVulkParticle* p = snow->GetLayers()[0]->GetHead(); p; p = p->next)
                {
                    samples.push_back(p->position[0]);
                    samples.push_back(p->position[1]);
                }
        }
        return samples;
    };
    const std::vector<float> first = run(42);
    // Guards against comparing empty lists: over 100 values means more than 50 sampled positions.
    ASSERT_GT(first.size(), 100u);
    EXPECT_EQ(run(42), first);
    // Shows that the seed really reaches the simulation, since results that ignored it would pass
    // the check above.
    EXPECT_NE(run(43), first);
}

TEST(VulkSimulation, PrototypeSettingsAndDeflectorList)
{
    SKit kit;
    std::unique_ptr<IVulkFile> file = kit.Load(VulkGen::DemoEffects());
    // The prototype belongs to the file, so it is held as a plain pointer, while an instance from
    // CreateEmitter is owned by the caller.
    IVulkParticleEmitter* prototype = file->FindEmitter("Sparks");
    // Set before the instance is created, because creation is the moment at which the instance
    // takes over the prototype's settings.
    prototype->SetTint(0.5f, 0.5f, 0.5f, 1.0f);
    std::unique_ptr<IVulkParticleEmitter> instance(file->CreateEmitter("Sparks"));
    float r, g, b, a;
    instance->GetTint(&r, &g, &b, &a);
    EXPECT_FLOAT_EQ(r, 0.5f);
    EXPECT_FALSE(instance->Is3D());
    // Three rows of four with the translation in the last column: an identity rotation moved by 5
    // in x, just enough to stop counting as identity.
    const float moved[12] = {1, 0, 0, 5, 0, 1, 0, 0, 0, 0, 1, 0};
    instance->SetWorldTransform(moved);
    EXPECT_FALSE(static_cast<CVulkParticleEmitter*>(instance.get())->IsWorldIdentity());

    // A deflector that stops every particle where it is.
    struct CWall : IVulkDeflector
    {
        int32_t Test(float, float*, float velocity[3], float*, float, uint32_t, uint32_t, int32_t, float* hitTime,
                     int32_t) override
        {
            // The velocity is an in-out argument: clearing it is what holds the particle in place
            // after the hit.
            velocity[0] = velocity[1] = velocity[2] = 0.0f;
            *hitTime = 0.01f;
            ++hits;
            return 1;
        }
        // Counts the calls, so the test can tell a particle stopped by the wall from one whose
        // deflectors were never asked.
        int hits = 0;
    } wall;
    instance->AddDeflector(&wall);
    instance->Update(0.0f, 0.05f, 0.0f, 0.0f, 0.0f, true);
    auto* sparks = static_cast<CVulkParticleEmitter*>(instance.get());
    const CVulkParticle* p = sparks->GetLayers()[1]->GetHead();
    ASSERT_NE(p, nullptr);
    const float x = p->position[0], y = p->position[1];
    // Move without Update: no births, and the position can only change through the motion that the
    // wall stops.
    instance->Move(0.05f, 0.05f);
    EXPECT_GT(wall.hits, 0);
    EXPECT_FLOAT_EQ(p->position[0], x);
    EXPECT_FLOAT_EQ(p->position[1], y);
    // The prototype keeps its own (empty) list.
    EXPECT_EQ(static_cast<CVulkParticleEmitter*>(prototype)->GetDeflectors(), nullptr);
}

// A layer whose only value that varies with age is its visibility (a fade; the life's simple
// walk): every particle's visibility is, to the bit, its birth visibility times the curve at its
// relative age, for fades of two keys (linear, smooth, both keys at one time, keys out of
// order) and of three.
TEST(VulkSimulation, FadesGiveTheCurvesValueAtEveryAge)
{
    using VulkGen::Curve;
    using VulkGen::Key;
    // Ramp takes the first time and value, then the second. The third fade has both keys at 0.5,
    // and the fourth runs from 0.7 back to 0.3.
    const Curve fades[] = {
        Curve::Ramp(0.2f, 0.9f, 0.9f, 0.15f),
        Curve::Ramp(0.1f, 0.35f, 0.8f, 1.0f, true),
        Curve::Ramp(0.5f, 1.0f, 0.5f, 0.25f),
        Curve::Ramp(0.7f, 0.2f, 0.3f, 0.9f, true),
        Curve{{Key{0.0f, 0.0f}, Key{0.3f, 1.0f}, Key{1.0f, 0.0f}}, true},
    };
    // Compares the stored bits, which is stricter than float equality: 0 and -0 count as
    // different.
    auto bits = [](float value) {
        uint32_t b;
        std::memcpy(&b, &value, sizeof b);
        return b;
    };
    for (size_t c = 0; c < std::size(fades); ++c)
    {
        SCOPED_TRACE(c);
        // Seeded anew for each curve, so all fades are tried on the same sequence of random draws.
        Seed(3);
        SKit kit;
        VulkGen::Emitter emitter = PointEmitter();
        emitter.layers[0].rate = VulkGen::Curve::Constant(200.0f);
        emitter.layers[0].life = VulkGen::Curve::Constant(20.0f);
        // Lives spread from 8 to 32 units, 0.16 to 0.64 s, so one step reads the curve at many
        // different relative ages.
        emitter.layers[0].lifeVariation = VulkGen::Curve::Constant(0.6f);
        emitter.layers[0].visibility = VulkGen::Curve::Constant(0.8f);
        emitter.layers[0].visibilityOverLife = fades[c];
        SEffect effect(kit, emitter);
        // The curve as the file loaded it, so the expected value comes from the same keys that the
        // simulation reads.
        const CVulkCurve& curve = effect.Layer().GetDesc().curves[LC_OL_VISIBILITY];
        size_t checked = 0;
        for (int step = 0; step < 30; ++step)
        {
            const float time = 0.05f * float(step);
            effect.Step(time, 0.05f);
            for (const CVulkParticle* q : ParticlesOf(effect.Layer()))
            {
                // Birth times are kept in scaled time units, so the clock is scaled before
                // subtracting. Keep this arithmetic as it is: regrouping it could change the last
                // bit and fail the exact comparison.
                const float age = CVulkParticleEmitter::kTimeScale * time - q->birthTime;
                // A life of zero would divide by zero, so such a particle is taken to be at the
                // end of its curve.
                const float p = q->life > 0.0f ? age / q->life : 1.0f;
                ASSERT_EQ(bits(q->visibility), bits(q->baseVisibility * curve.Evaluate(p))) << "age " << p;
                ++checked;
            }
        }
        // Ten births a step, each living about eight steps, leave some 80 particles alive, so 30
        // steps give around 2000 checks. Far fewer would mean that the loop had tested next to
        // nothing.
        EXPECT_GT(checked, 1000u);
    }
}

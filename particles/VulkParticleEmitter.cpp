// Emitters and particle simulation: emission (where and how particles are born), the life of
// every particle through its over-life curves, and motion (noise, force, orbit, attraction,
// deflectors). Times arrive in seconds; curves, birth times and lives are in 1/50 second.
#include "particles/VulkParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "engine/core/geometry/Noise.h"

namespace VulkParticles {

namespace {

constexpr float kScale = CVulkParticleEmitter::kTimeScale;
constexpr float kDegrees = 0.0174533f;
constexpr float kTwoPi = 6.283185307179586f;
// A particle that died waits this long (seconds) for the children it started.
constexpr float kChildLinger = 0.1f;

// V(a, b): a varied by b with the kit's generator.
float Vary(float a, float b)
{
    if (b == 0.0f)
        return a;
    const float g = Symmetric(KitRandom());
    if (b <= 1.0f)
        return a * (1.0f + b * g);
    return a * b * (1.0f + g);
}

// Vs(a, b): the variation keeps the sign of a.
float VarySymmetric(float a, float b)
{
    return a < 0.0f ? -Vary(-a, b) : Vary(a, b);
}

// Where point j of `count` evenly spread points lies along 0..1; a single point sits in the
// middle (a line of one point emits from its centre).
float EvenFraction(int32_t j, int32_t count)
{
    return count < 2 ? 0.5f : float(j) / float(count - 1);
}

Engine::CRandom& Global()
{
    return Engine::CRandom::Global();
}

void Multiply(const float a[3][3], const float b[3][3], float out[3][3])
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out[r][c] = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c];
}

void DestroyChildren(CVulkParticle& particle)
{
    if (!particle.children)
        return;
    for (const auto& child : *particle.children)
        delete child.second;
    delete particle.children;
    particle.children = nullptr;
}

} // namespace

SVulkLayerDesc::SVulkLayerDesc() = default;
SVulkLayerDesc::~SVulkLayerDesc() = default;

// ---- Emitter ----

CVulkParticleEmitter::CVulkParticleEmitter(CVulkParticleLibrary* library, CVulkFile* file,
                                           std::unique_ptr<SVulkEmitterDesc> desc)
    : m_ownedDesc(std::move(desc)), m_library(library), m_file(file)
{
    m_desc = m_ownedDesc.get();
    std::memcpy(m_color, m_desc->color, sizeof m_color);
    std::memcpy(m_force, m_desc->force, sizeof m_force);
    for (const std::unique_ptr<SVulkLayerDesc>& layer : m_desc->layers)
        m_layers.push_back(std::make_unique<CVulkParticleLayer>(layer.get(), this));
}

CVulkParticleEmitter::CVulkParticleEmitter(const CVulkParticleEmitter& prototype)
    : m_desc(prototype.m_desc), m_scale(prototype.m_scale), m_library(prototype.m_library),
      m_file(prototype.m_file), m_deflectors(prototype.m_deflectors), m_prototype(&prototype),
      m_callback(prototype.m_callback), m_callbackUser(prototype.m_callbackUser), m_userData(prototype.m_userData),
      m_worldIdentity(prototype.m_worldIdentity)
{
    std::memcpy(m_color, prototype.m_color, sizeof m_color);
    std::memcpy(m_tint, prototype.m_tint, sizeof m_tint);
    std::memcpy(m_offset, prototype.m_offset, sizeof m_offset);
    std::memcpy(m_force, prototype.m_force, sizeof m_force);
    std::memcpy(m_rotation, prototype.m_rotation, sizeof m_rotation);
    std::memcpy(m_world, prototype.m_world, sizeof m_world);
    for (const std::unique_ptr<SVulkLayerDesc>& layer : m_desc->layers)
        m_layers.push_back(std::make_unique<CVulkParticleLayer>(layer.get(), this));
}

CVulkParticleEmitter::~CVulkParticleEmitter()
{
    m_layers.clear();
}

void CVulkParticleEmitter::KillParticles()
{
    for (const std::unique_ptr<CVulkParticleLayer>& layer : m_layers)
        layer->Kill();
}

const CVulkParticleEmitter* CVulkParticleEmitter::GetTopmost() const
{
    const CVulkParticleEmitter* emitter = this;
    while (emitter->m_parent)
        emitter = emitter->m_parent;
    return emitter;
}

bool CVulkParticleEmitter::Is3D() const
{
    return GetTopmost()->m_desc->is3D;
}

const char* CVulkParticleEmitter::GetName() const
{
    return m_ownedDesc ? m_desc->name.c_str() : nullptr;
}

void CVulkParticleEmitter::BuildDirectionMatrix()
{
    float* d = m_directionVector;
    float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (length < 0.0001f)
    {
        d[0] = 1.0f;
        d[1] = d[2] = 0.0f;
        length = 1.0f;
    }
    else
    {
        for (int i = 0; i < 3; ++i)
            d[i] /= length;
    }
    const float yaw = std::atan2(d[1], d[0]);
    const float pitch = std::asin(std::clamp(d[2], -1.0f, 1.0f));
    const float cy = std::cos(yaw), sy = std::sin(yaw), cp = std::cos(pitch), sp = std::sin(pitch);
    const float rows[3][3] = {{cp * cy, cp * sy, sp}, {-sy, cy, 0.0f}, {-sp * cy, -sp * sy, cp}};
    std::memcpy(m_directionMatrix, rows, sizeof rows);
}

void CVulkParticleEmitter::Update(float time, float step, float x, float y, float z, bool emitting)
{
    m_position[0] = x;
    m_position[1] = y;
    m_position[2] = z;
    m_emitting = emitting;
    BuildDirectionMatrix();
    const float t = kScale * time;
    for (int i = 0; i < EC_COUNT; ++i)
        m_values[i] = m_desc->curves[i].Evaluate(t);
    for (const std::unique_ptr<CVulkParticleLayer>& layer : m_layers)
    {
        layer->Emit(time, step, emitting);
        layer->Live(time, step);
    }
}

void CVulkParticleEmitter::UpdateInPlace(float time, float step)
{
    Update(time, step, m_position[0], m_position[1], m_position[2], m_emitting);
}

void CVulkParticleEmitter::Move(float time, float step)
{
    for (const std::unique_ptr<CVulkParticleLayer>& layer : m_layers)
        layer->Move(time, step);
}

void CVulkParticleEmitter::SetRotation(const float matrix[12])
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m_rotation[r][c] = matrix[r * 4 + c];
    for (const std::unique_ptr<CVulkParticleLayer>& layer : m_layers)
        layer->SetRotationOfChildren(matrix);
}

void CVulkParticleEmitter::SetWorldTransform(const float matrix[12])
{
    std::memcpy(m_world, matrix, sizeof m_world);
    static const float identity[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    m_worldIdentity = std::memcmp(m_world, identity, sizeof identity) == 0;
}

void CVulkParticleEmitter::SetForce(float x, float y, float z)
{
    m_force[0] = x;
    m_force[1] = y;
    m_force[2] = z;
}

void CVulkParticleEmitter::GetForce(float* x, float* y, float* z) const
{
    *x = m_force[0];
    *y = m_force[1];
    *z = m_force[2];
}

void CVulkParticleEmitter::SetColor(float r, float g, float b, float a)
{
    m_color[0] = r;
    m_color[1] = g;
    m_color[2] = b;
    m_color[3] = a;
}

void CVulkParticleEmitter::GetColor(float* r, float* g, float* b, float* a) const
{
    *r = m_color[0];
    *g = m_color[1];
    *b = m_color[2];
    *a = m_color[3];
}

void CVulkParticleEmitter::SetTint(float r, float g, float b, float a)
{
    m_tint[0] = r;
    m_tint[1] = g;
    m_tint[2] = b;
    m_tint[3] = a;
}

void CVulkParticleEmitter::GetTint(float* r, float* g, float* b, float* a) const
{
    *r = m_tint[0];
    *g = m_tint[1];
    *b = m_tint[2];
    *a = m_tint[3];
}

bool CVulkParticleEmitter::HasParticles() const
{
    for (const std::unique_ptr<CVulkParticleLayer>& layer : m_layers)
        if (layer->GetCount() > 0)
            return true;
    return false;
}

int32_t CVulkParticleEmitter::GetNumParticles() const
{
    int32_t total = 0;
    for (const std::unique_ptr<CVulkParticleLayer>& layer : m_layers)
    {
        total += layer->GetCount();
        if (!layer->GetDesc().children.empty())
            total += layer->GetChildParticles();
    }
    return total;
}

void CVulkParticleEmitter::AddDeflector(IVulkDeflector* deflector)
{
    if (!m_ownDeflectors)
    {
        m_ownDeflectors = std::make_unique<std::vector<IVulkDeflector*>>();
        m_ownDeflectors->reserve(8);
        m_deflectors = m_ownDeflectors.get();
    }
    m_ownDeflectors->push_back(deflector);
}

void CVulkParticleEmitter::SetOffset(float x, float y, float z)
{
    m_offset[0] = x;
    m_offset[1] = y;
    m_offset[2] = z;
}

void CVulkParticleEmitter::GetOffset(float* x, float* y, float* z) const
{
    *x = m_offset[0];
    *y = m_offset[1];
    *z = m_offset[2];
}

IVulkParticleEmitter::SVector CVulkParticleEmitter::GetOffsetVector() const
{
    return SVector{m_offset[0], m_offset[1], m_offset[2]};
}

void CVulkParticleEmitter::SetEmitCallback(VulkEmitCallback callback, void* user)
{
    m_callback = callback;
    m_callbackUser = user;
}

bool CVulkParticleEmitter::HasImmortalLayer() const
{
    for (const std::unique_ptr<SVulkLayerDesc>& layer : m_desc->layers)
        if (layer->flags & LAYER_LIVE_FOR_EVER)
            return true;
    return false;
}

// ---- Layer ----

// The layer's values at the emitter's time, already multiplied by the emitter's factors.
struct CVulkParticleLayer::SBirthValues
{
    float life, lifeVar, visibility, spin, spinVar, meshSpin, meshSpinVar, velocity, velocityVar;
    float width, widthVar, height, heightVar, weight, weightVar, motion, motionVar, force, forceVar;
    float spare, spareVar, orbit, attraction, polarA, polarB;
    const SOverLife* overLife = nullptr;
};

// The over-life curves of the layer for one update. Nothing but these curves and the values a
// particle is born with makes the values they give (velocity, size, spin, visibility...; the
// description never changes), so a value whose curve has one value at every age (no key or one
// key) is set once, at birth, and every update sets only the values whose curves vary with age.
// The weight is not among them: it bends the direction a little in every update.
struct CVulkParticleLayer::SOverLife
{
    // One value of a particle: its base value times the curve at the particle's age (times the
    // zoom for the size).
    struct SValue
    {
        int curve;
        float CVulkParticle::*base;
        float CVulkParticle::*value;
        bool zoomed;
    };
    static constexpr int kValues = 10;

    explicit SOverLife(const SVulkLayerDesc& desc)
        // A colour drawn at a random start is the particle's own (drawn in its first update).
        : color(desc.color), colorVaries(!desc.color.randomStart && desc.color.keys.size() > 1),
          weight(desc.curves[LC_OL_WEIGHT]),
          weightVaries(!weight.IsConstant()), weightConstant(weight.Evaluate(0.0f))
    {
        // The height follows the width's curve unless the layer has a height of its own.
        const int heightCurve = (desc.flags & LAYER_SEPARATE_HEIGHT) ? LC_OL_HEIGHT : LC_OL_WIDTH;
        const SValue values[kValues] = {
            {LC_OL_VELOCITY, &CVulkParticle::baseVelocity, &CVulkParticle::velocity, false},
            {LC_OL_SPIN, &CVulkParticle::baseSpin, &CVulkParticle::spin, false},
            {LC_OL_MESH_SPIN, &CVulkParticle::baseMeshSpin, &CVulkParticle::meshSpin, false},
            {LC_OL_WIDTH, &CVulkParticle::baseWidth, &CVulkParticle::width, true},
            {heightCurve, &CVulkParticle::baseHeight, &CVulkParticle::height, true},
            {LC_OL_MOTION_RANDOMNESS, &CVulkParticle::baseMotionRandomness, &CVulkParticle::motionRandomness, false},
            {LC_OL_FORCE_INFLUENCE, &CVulkParticle::baseForceInfluence, &CVulkParticle::forceInfluence, false},
            {LC_OL_VISIBILITY, &CVulkParticle::baseVisibility, &CVulkParticle::visibility, false},
            {LC_OL_ORBIT, &CVulkParticle::baseOrbitSpeed, &CVulkParticle::orbitSpeed, false},
            {LC_OL_ATTRACTION, &CVulkParticle::baseAttraction, &CVulkParticle::attraction, false},
        };
        for (const SValue& value : values)
        {
            const CVulkCurve& curve = desc.curves[value.curve];
            if (curve.IsConstant())
                *constantEnd++ = {value, curve.Evaluate(0.0f)};
            else
                *varyingEnd++ = {value, &curve};
        }
    }
    SOverLife(const SOverLife&) = delete;
    SOverLife& operator=(const SOverLife&) = delete;

    // The values whose curves do not vary, for a particle being born.
    void SetConstant(CVulkParticle& q) const
    {
        if (!color.randomStart && !colorVaries)
            q.curveColor = color.Evaluate(0.0f);
        for (const SConstant* c = constant; c != constantEnd; ++c)
            q.*c->value.value = Scaled(q, c->value, c->factor);
    }

    // The values whose curves vary, for a particle at relative age p.
    void SetVarying(CVulkParticle& q, float p) const
    {
        if (colorVaries)
            q.curveColor = color.Evaluate(p);
        for (const SVarying* v = varying; v != varyingEnd; ++v)
            q.*v->value.value = Scaled(q, v->value, v->curve->Evaluate(p));
    }

    static float Scaled(const CVulkParticle& q, const SValue& value, float factor)
    {
        return value.zoomed ? q.*value.base * factor * q.zoom : q.*value.base * factor;
    }

    const CVulkColorCurve& color;
    bool colorVaries;
    const CVulkCurve& weight;
    bool weightVaries;
    float weightConstant;
    struct SConstant
    {
        SValue value;
        float factor;
    };
    struct SVarying
    {
        SValue value;
        const CVulkCurve* curve;
    };
    SConstant constant[kValues];
    SConstant* constantEnd = constant;
    SVarying varying[kValues];
    SVarying* varyingEnd = varying;
};

namespace {

// A curve of two keys, evaluated with CVulkCurve::Evaluate's operations in its order (the same
// bits) from values gathered once: the key count, the keys' place and the difference of their
// values are not worked out again for every particle.
struct STwoKeyCurve
{
    explicit STwoKeyCurve(const CVulkCurve* curve) : valid(curve && curve->GetKeyCount() == 2)
    {
        if (!valid)
            return;
        const SVulkKey* keys = curve->GetKeys();
        t0 = keys[0].time, t1 = keys[1].time, v0 = keys[0].value, v1 = keys[1].value;
        span = t1 - t0;
        rise = v1 - v0;
        smooth = curve->IsSmooth();
    }
    float Evaluate(float time) const
    {
        if (time <= t0)
            return v0;
        if (time >= t1)
            return v1;
        const float u = span > 0.0f ? (time - t0) / span : 1.0f;
        const float s = smooth ? (3.0f - 2.0f * u) * u * u : u;
        return v0 + rise * s;
    }

    bool valid;
    bool smooth = false;
    float t0 = 0.0f, t1 = 0.0f, v0 = 0.0f, v1 = 0.0f, span = 0.0f, rise = 0.0f;
};

} // namespace

CVulkParticleLayer::~CVulkParticleLayer()
{
    Kill();
}

void CVulkParticleLayer::Kill()
{
    m_burstDone = false;
    m_accumulator = 0.0f;
    m_count = 0;
    CVulkParticle* particle = m_head;
    while (particle)
    {
        CVulkParticle* next = particle->next;
        DestroyChildren(*particle);
        CVulkParticlePool::Give(particle);
        particle = next;
    }
    m_head = nullptr;
    m_tail = nullptr;
    m_order.clear();
    m_orderBegin = 0;
}

int32_t CVulkParticleLayer::GetChildParticles() const
{
    int32_t total = 0;
    for (const CVulkParticle* particle = m_head; particle; particle = particle->next)
        if (particle->children)
            for (const auto& child : *particle->children)
                total += child.second->GetNumParticles();
    return total;
}

void CVulkParticleLayer::SetRotationOfChildren(const float matrix[12])
{
    for (CVulkParticle* particle = m_head; particle; particle = particle->next)
        if (particle->children)
            for (const auto& child : *particle->children)
                child.second->SetRotation(matrix);
}

void CVulkParticleLayer::BuildOrientation()
{
    const float* a = m_desc->orientationAngles;
    const float sx = std::sin(a[0]), cx = std::cos(a[0]);
    const float sy = std::sin(a[1]), cy = std::cos(a[1]);
    const float sz = std::sin(a[2]), cz = std::cos(a[2]);
    const float rows[3][3] = {{cz * cy, cz * sy * sx - sz * cx, sz * sx + cz * sy * cx},
                              {cy * sz, cz * cx + sz * sy * sx, sz * sy * cx - cz * sx},
                              {-sy, cy * sx, cy * cx}};
    std::memcpy(m_orientation, rows, sizeof rows);
    const CVulkParticleEmitter* top = m_owner->GetTopmost();
    if (a[0] == 0.0f && a[1] == 0.0f && a[2] == 0.0f)
        std::memcpy(m_combined, top->GetRotation(), sizeof m_combined);
    else if (m_desc->orientationMode == 1)
        Multiply(m_orientation, top->GetRotation(), m_combined);
    else if (m_desc->orientationMode == 2)
        Multiply(m_orientation, top->GetDirectionMatrix(), m_combined);
    else
        std::memcpy(m_combined, m_orientation, sizeof m_combined);
}

void CVulkParticleLayer::Emit(float time, float step, bool emitting)
{
    if (m_owner->Is3D())
        BuildOrientation();
    const bool burst = (m_desc->flags & LAYER_BURST) != 0;
    if (burst && m_burstDone)
        return;

    const float t = kScale * time;
    const CVulkCurve* c = m_desc->curves;
    const CVulkParticleEmitter& e = *m_owner;
    SBirthValues v;
    v.life = c[LC_LIFE].Evaluate(t) * e.GetValue(EC_LIFE);
    v.lifeVar = c[LC_VAR_LIFE].Evaluate(t);
    const float rate = c[LC_RATE].Evaluate(t) * e.GetValue(EC_RATE);
    const float rateVar = c[LC_VAR_RATE].Evaluate(t);
    v.visibility = c[LC_VISIBILITY].Evaluate(t) * e.GetValue(EC_VISIBILITY);
    v.spin = c[LC_SPIN].Evaluate(t) * e.GetValue(EC_SPIN);
    v.spinVar = c[LC_VAR_SPIN].Evaluate(t);
    v.meshSpin = c[LC_MESH_SPIN].Evaluate(t) * e.GetValue(EC_MESH_SPIN);
    v.meshSpinVar = c[LC_VAR_MESH_SPIN].Evaluate(t);
    v.velocity = c[LC_VELOCITY].Evaluate(t) * e.GetValue(EC_VELOCITY);
    v.velocityVar = c[LC_VAR_VELOCITY].Evaluate(t);
    v.width = c[LC_WIDTH].Evaluate(t) * e.GetValue(EC_SIZE);
    v.widthVar = c[LC_VAR_WIDTH].Evaluate(t);
    if (m_desc->flags & LAYER_SEPARATE_HEIGHT)
    {
        v.height = c[LC_HEIGHT].Evaluate(t) * e.GetValue(EC_SIZE);
        v.heightVar = c[LC_VAR_HEIGHT].Evaluate(t);
    }
    else
    {
        v.height = v.width;
        v.heightVar = v.widthVar;
    }
    v.motion = c[LC_MOTION_RANDOMNESS].Evaluate(t) * e.GetValue(EC_MOTION_RANDOMNESS);
    v.motionVar = c[LC_VAR_MOTION_RANDOMNESS].Evaluate(t);
    v.weight = c[LC_WEIGHT].Evaluate(t) * e.GetValue(EC_WEIGHT);
    v.weightVar = c[LC_VAR_WEIGHT].Evaluate(t);
    v.force = c[LC_FORCE_INFLUENCE].Evaluate(t) * e.GetValue(EC_FORCE);
    v.forceVar = c[LC_VAR_FORCE_INFLUENCE].Evaluate(t);
    v.orbit = c[LC_ORBIT].Evaluate(t) * e.GetValue(EC_ORBIT);
    v.attraction = c[LC_ATTRACTION].Evaluate(t) * e.GetValue(EC_ATTRACTION);
    v.spare = c[LC_SPARE].Evaluate(t) * e.GetValue(EC_SPARE);
    v.spareVar = c[LC_VAR_SPARE].Evaluate(t);
    v.polarA = c[LC_POLAR_A].Evaluate(t);
    v.polarB = c[LC_POLAR_B].Evaluate(t);

    // One sign for every particle of this call.
    if ((m_desc->flags & LAYER_SYMMETRIC_SPIN) && v.spin != 0.0f && (Global().Next() & 1))
        v.spin = -v.spin;
    if ((m_desc->flags & LAYER_SYMMETRIC_ORBIT) && v.orbit != 0.0f && (Global().Next() & 1))
        v.orbit = -v.orbit;

    const SVulkEmitterDesc& ed = e.GetDesc();
    const int32_t perEmission =
        ed.shapeKind == SHAPE_POINT || !ed.uniform ? 1 : ed.pointCount * ((ed.twoSidedA && ed.twoSidedB) ? 2 : 1);
    int32_t n = 0;
    if (burst)
    {
        n = m_desc->burstCount;
        m_burstDone = true;
    }
    else
    {
        const float r = Vary(rate, rateVar);
        const float a = m_accumulator + r * step;
        // A damaged rate must not overflow the count (or leave the accumulator unbounded).
        const float whole = std::trunc(a);
        n = whole >= float(kVulkMaxEmittedAtOnce) ? kVulkMaxEmittedAtOnce : whole > 0.0f ? int32_t(whole) : 0;
        m_accumulator = std::isfinite(a) ? a - float(n) : 0.0f;
        if (m_accumulator >= 1.0f)
            m_accumulator = 0.0f;
    }
    if (!emitting || n <= 0 || perEmission <= 0 || (v.life == 0.0f && v.lifeVar == 0.0f))
        return;
    n = std::min(n, std::max(1, kVulkMaxEmittedAtOnce / perEmission));
    const int32_t room = kVulkMaxLiveParticles - CVulkParticlePool::GetLiveCount();
    n = std::min(n, room / perEmission);
    const SOverLife overLife(*m_desc);
    v.overLife = &overLife;
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < perEmission; ++j)
            EmitPoint(j, v, time);
}

void CVulkParticleLayer::EmitPoint(int32_t index, const SBirthValues& values, float time)
{
    const CVulkParticleEmitter& e = *m_owner;
    const SVulkEmitterDesc& ed = e.GetDesc();
    const float* P = e.GetPosition();
    const float spread = e.GetValue(EC_EMISSION_RANGE) * Symmetric(KitRandom()) * 0.5f + e.GetValue(EC_EMISSION_ANGLE);

    int32_t j = index;
    bool reverse = false;
    if (ed.shapeKind >= SHAPE_LINE && ed.shapeKind <= SHAPE_ELLIPSE && ed.twoSidedA && ed.twoSidedB)
    {
        if (ed.uniform)
        {
            reverse = (j & 1) != 0;
            j /= 2;
        }
        else
            reverse = (Global().Next() & 1) != 0;
    }

    const float theta = e.GetValue(EC_SHAPE_ANGLE);
    const float W = e.GetValue(EC_SHAPE_WIDTH);
    const float H = e.GetValue(EC_SHAPE_HEIGHT);
    const int32_t i = ed.pointCount;
    const int32_t R = ed.rowCount;
    const float ct = std::cos(theta), st = std::sin(theta);
    float point[3] = {P[0], P[1], P[2]};
    float base = 0.0f;
    switch (ed.shapeKind)
    {
    case SHAPE_LINE: {
        const float o = ed.uniform ? EvenFraction(j, i) : Uniform(Global());
        point[0] = P[0] + ct * W * (o - 0.5f);
        point[1] = P[1] + st * W * (o - 0.5f);
        base = theta + 1.57075f;
        break;
    }
    case SHAPE_RECTANGLE: {
        float column, row;
        if (ed.uniform)
        {
            column = EvenFraction(i > 0 ? j % i : 0, i);
            row = EvenFraction(i > 0 ? j / i : 0, R);
        }
        else
        {
            column = Uniform(Global());
            row = Uniform(Global());
        }
        const float lx = (column - 0.5f) * W, ly = (row - 0.5f) * H;
        point[0] = P[0] + lx * ct - ly * st;
        point[1] = P[1] + lx * st + ly * ct;
        base = theta + 1.57075f;
        break;
    }
    case SHAPE_ELLIPSE_OUTLINE:
    case SHAPE_ELLIPSE: {
        const float o = ed.uniform && i > 0 ? float(j) / float(i) : Uniform(Global());
        float ax = W * 0.5f, ay = H * 0.5f;
        if (ed.shapeKind == SHAPE_ELLIPSE)
        {
            const float f = ed.uniform && i > 0 ? float(j / i + 1) / float(std::max(R, 1))
                                                : std::sqrt(Uniform(Global()));
            ax *= f;
            ay *= f;
        }
        const float m = o * 6.283f;
        const float lx = std::cos(m) * ax, ly = std::sin(m) * ay;
        point[0] = P[0] + lx * ct - ly * st;
        point[1] = P[1] + lx * st + ly * ct;
        base = m + theta;
        break;
    }
    default:
        break;
    }

    const float mu = base + spread;
    float imageAngle = 0.0f;
    switch (m_desc->angleMode)
    {
    case 0:
        imageAngle = mu + m_desc->angleOffset * kDegrees;
        break;
    case 1:
        imageAngle = Uniform(KitRandom()) * kTwoPi;
        break;
    default:
        imageAngle = m_desc->angleOffset * kDegrees;
        break;
    }

    float direction[3];
    if (e.Is3D())
    {
        const float lo = std::min(values.polarA, values.polarB), hi = std::max(values.polarA, values.polarB);
        const float polar = 3.1415f - (lo + (hi - lo) * Uniform(Global()));
        direction[0] = std::sin(polar) * std::cos(mu);
        direction[1] = std::sin(polar) * std::sin(mu);
        direction[2] = -std::cos(polar);
    }
    else
    {
        direction[0] = std::cos(mu);
        direction[1] = std::sin(mu);
        direction[2] = 0.0f;
    }
    if (reverse)
        for (float& d : direction)
            d = -d;
    Bear(values, point, direction, imageAngle, time);
}

void CVulkParticleLayer::Bear(const SBirthValues& v, const float point[3], const float direction[3], float imageAngle,
                              float time)
{
    const CVulkParticleEmitter& e = *m_owner;
    SVulkEmitRecord record;
    std::memcpy(record.position, point, sizeof record.position);
    std::memcpy(record.direction, direction, sizeof record.direction);
    record.imageAngle = imageAngle;
    std::memcpy(record.origin, e.GetPosition(), sizeof record.origin);
    if (VulkEmitCallback callback = e.GetEmitCallback())
        callback(&record, e.GetEmitUser());

    CVulkParticle* p = CVulkParticlePool::Take();
    p->next = m_head;
    if (m_head)
        m_head->previous = p;
    else
        m_tail = p;
    m_head = p;
    ++m_count;
    if (m_order.size() == m_order.capacity() && m_orderBegin >= m_order.size() / 2)
    {
        m_order.erase(m_order.begin(), m_order.begin() + std::ptrdiff_t(m_orderBegin));
        m_orderBegin = 0;
    }
    m_order.push_back(p);

    for (int k = 0; k < 3; ++k)
    {
        p->position[k] = record.position[k];
        p->origin[k] = record.origin[k];
        p->relativePosition[k] = record.position[k] - e.GetPosition()[k];
        p->direction[k] = record.direction[k];
    }
    p->imageAngle = record.imageAngle;
    p->zoom = e.GetValue(EC_ZOOM);
    p->noisePhase = float(KitRandom().Next() & 0x7FFF) * 0.1432f;
    std::memcpy(p->emitterColor.c, e.GetColorValues(), sizeof p->emitterColor.c);
    p->colorMix = e.GetValue(EC_COLOR_MIX);

    const bool symmetricSpin = (m_desc->flags & LAYER_SYMMETRIC_SPIN) != 0;
    const bool symmetricOrbit = (m_desc->flags & LAYER_SYMMETRIC_ORBIT) != 0;
    p->life = Vary(v.life, v.lifeVar);
    p->birthTime = kScale * time;
    p->baseSpin = symmetricSpin ? VarySymmetric(v.spin, v.spinVar) : Vary(v.spin, v.spinVar);
    p->baseMeshSpin = Vary(v.meshSpin, v.meshSpinVar);
    p->baseVisibility = v.visibility;
    p->baseWidth = Vary(v.width, v.widthVar);
    p->baseHeight = (m_desc->flags & LAYER_SEPARATE_HEIGHT) ? Vary(v.height, v.heightVar) : p->baseWidth;
    p->baseVelocity = Vary(v.velocity, v.velocityVar);
    p->baseMotionRandomness = Vary(v.motion, v.motionVar);
    p->baseWeight = Vary(v.weight, v.weightVar);
    p->baseForceInfluence = Vary(v.force, v.forceVar);
    p->spare = Vary(v.spare, v.spareVar);
    p->baseOrbitSpeed = symmetricOrbit ? VarySymmetric(v.orbit, v.orbit) : Vary(v.orbit, v.orbit);
    p->baseAttraction = Vary(v.attraction, v.attraction);
    v.overLife->SetConstant(*p);

    // Mesh.
    p->meshAxis[2] = 1.0f;
    p->meshScale = 1.0f;
    const std::vector<SVulkMeshEntry>& meshes = m_desc->meshes;
    if (!meshes.empty())
    {
        size_t pick = 0;
        if (meshes.size() > 1)
        {
            if (m_desc->meshTotalWeight > 0)
            {
                int64_t rest = int64_t(uint64_t(Global().Next()) % uint64_t(m_desc->meshTotalWeight));
                pick = meshes.size() - 1;
                for (size_t k = 0; k < meshes.size(); ++k)
                {
                    if (meshes[k].weight > rest)
                    {
                        pick = k;
                        break;
                    }
                    rest -= meshes[k].weight;
                }
            }
            else
                pick = Global().Next() % uint32_t(meshes.size());
        }
        const SVulkMeshEntry& entry = meshes[pick];
        p->mesh = entry.reference;
        p->meshScale = entry.scale;
        if (entry.randomRotation)
        {
            float x, y, z, length2;
            do
            {
                x = Symmetric(KitRandom());
                y = Symmetric(KitRandom());
                z = Symmetric(KitRandom());
                length2 = x * x + y * y + z * z;
            } while (length2 < 0.1f);
            const float length = std::sqrt(length2);
            p->meshAxis[0] = x / length;
            p->meshAxis[1] = y / length;
            p->meshAxis[2] = z / length;
            p->meshAngle = Uniform(KitRandom()) * kTwoPi;
        }
    }

    const SVulkShape* shape = m_desc->shape;
    if (shape && shape->randomStart && shape->GetFrameCount() > 0)
        p->startFrame = int32_t(Global().Next() % uint32_t(shape->GetFrameCount()));
    p->alive = 1;
    AttachChildren(*p, 0, time);
}

void CVulkParticleLayer::AttachChildren(CVulkParticle& particle, int32_t trigger, float time)
{
    for (const std::unique_ptr<CVulkParticleEmitter>& prototype : m_desc->children)
    {
        if (prototype->GetDesc().childTrigger != trigger)
            continue;
        if (!particle.children)
            particle.children = new std::vector<std::pair<float, CVulkParticleEmitter*>>();
        auto* child = new CVulkParticleEmitter(*prototype);
        child->SetParent(m_owner);
        particle.children->emplace_back(time, child);
    }
}

void CVulkParticleLayer::Remove(CVulkParticle* particle)
{
    DestroyChildren(*particle);
    if (particle->previous)
        particle->previous->next = particle->next;
    else
        m_head = particle->next;
    if (particle->next)
        particle->next->previous = particle->previous;
    else
        m_tail = particle->previous;
    --m_count;
    CVulkParticlePool::Give(particle);
}

void CVulkParticleLayer::Live(float time, float step)
{
    const bool immortal = (m_desc->flags & LAYER_LIVE_FOR_EVER) != 0;
    const bool is3D = m_owner->Is3D();
    const SVulkShape* shape = m_desc->shape;
    const bool animated = shape && shape->GetFrameCount() > 1;
    const CVulkColorCurve& color = m_desc->color;
    const SOverLife overLife(*m_desc);
    // Kept in locals: the compiler cannot tell the particle's values from the description's.
    const bool randomColor = color.randomStart;
    const bool weightVaries = overLife.weightVaries;
    const float weightConstant = overLife.weightConstant;
    const float now = kScale * time;
    // The lines of a record this walk reads: the second always (the colour too is there); the
    // first and the base values when a curve other than the visibility's varies with age; the
    // third for a moving frame (the start frame) or child emitters (the links).
    bool prefetchValues = false;
    for (const SOverLife::SVarying* v = overLife.varying; v != overLife.varyingEnd; ++v)
        if (v->value.value != &CVulkParticle::visibility)
            prefetchValues = true;
    const bool hasChildren = !m_desc->children.empty();
    const bool prefetchLinks = animated || hasChildren;
    // Most layers need none of the life's optional steps (a colour or weight that varies, a
    // moving frame, children, immortal particles): for them the walk is compiled without those
    // steps, which otherwise cost their tests and the registers they keep for every particle.
    const bool simple = !immortal && !animated && !randomColor && !overLife.colorVaries && !weightVaries &&
                        !hasChildren && !prefetchValues;
    // In the simple walk the only value that can vary with age is the visibility (a fade); its
    // curve, when it has two keys (a fade in or out), is evaluated from keys gathered here.
    const CVulkCurve* fade = overLife.varying != overLife.varyingEnd ? overLife.varying->curve : nullptr;
    const STwoKeyCurve twoKeys(fade);
    // Newest first, as the list runs. The dead leave the order as nulls, gathered after the walk.
    CVulkParticle** order = m_order.data();
    const size_t begin = m_orderBegin;
    size_t removedEnd = 0; // one past the newest place left empty
    // The simple walk also knows at compile time whether the layer is 3D and whether its fade
    // has two keys: their tests cost as much as the weight's arithmetic they choose between.
    auto walk = [&](auto simpleLayer, auto threeD, auto twoKeyFade) {
        constexpr bool kSimple = decltype(simpleLayer)::value;
        constexpr bool kThreeD = decltype(threeD)::value;
        constexpr bool kTwoKeys = decltype(twoKeyFade)::value;
        for (size_t i = m_order.size(); i-- > begin;)
        {
            if (i >= begin + kVulkPrefetchAhead)
            {
                const CVulkParticle* ahead = order[i - kVulkPrefetchAhead];
                PrefetchParticleLine(ahead, 1);
                if (!kSimple && prefetchValues)
                {
                    PrefetchParticleLine(ahead, 0);
                    PrefetchParticleLine(ahead, 3);
                }
                if (!kSimple && prefetchLinks)
                    PrefetchParticleLine(ahead, 2);
            }
            CVulkParticle* particle = order[i];
            CVulkParticle& q = *particle;
            const float age = now - q.birthTime;
            float p = 0.0f;
            if (kSimple || !immortal)
            {
                p = q.life > 0.0f ? age / q.life : 1.0f;
                if (p >= 1.0f)
                {
                    if (q.alive)
                    {
                        q.alive = 0;
                        AttachChildren(q, 1, time);
                    }
                    else
                    {
                        bool waiting = false;
                        if (q.children)
                            for (const auto& child : *q.children)
                                if (time - child.first < kChildLinger || child.second->HasParticles())
                                {
                                    waiting = true;
                                    break;
                                }
                        if (!waiting)
                        {
                            Remove(particle);
                            order[i] = nullptr;
                            if (removedEnd == 0)
                                removedEnd = i + 1;
                            continue;
                        }
                    }
                }
            }

            if constexpr (kSimple)
            {
                if constexpr (kTwoKeys)
                    q.visibility = q.baseVisibility * twoKeys.Evaluate(p);
                else if (fade)
                    q.visibility = q.baseVisibility * fade->Evaluate(p);
                const float w = q.baseWeight * weightConstant * 25.0f * kScale * step;
                if constexpr (kThreeD)
                    q.direction[2] -= w;
                else
                    q.direction[1] += w;
            }
            else
            {
                // A random start draws from the generator at the particle's first update, so it
                // stays here and never becomes a value set at birth.
                if (randomColor && !q.colorSampled)
                {
                    q.curveColor = color.Evaluate(Uniform(KitRandom()));
                    q.colorSampled = 1;
                }
                overLife.SetVarying(q, p);

                // A still shape leaves every particle at frame 0 from its birth (a record is zeroed).
                if (animated)
                    q.frame = shape->GetFrame(q.startFrame, age / kScale);

                const float w =
                    q.baseWeight * (weightVaries ? overLife.weight.Evaluate(p) : weightConstant) * 25.0f * kScale * step;
                if (is3D)
                    q.direction[2] -= w;
                else
                    q.direction[1] += w;

                // Only particles of layers with child emitters can have children (their links'
                // line is not read otherwise).
                if (hasChildren && q.children)
                    for (const auto& child : *q.children)
                        child.second->Update(time - child.first, step, q.position[0], q.position[1], q.position[2],
                                             true);
            }
        }
    };
    using Yes = std::true_type;
    using No = std::false_type;
    if (!simple)
        walk(No{}, No{}, No{});
    else if (is3D)
        twoKeys.valid ? walk(Yes{}, Yes{}, Yes{}) : walk(Yes{}, Yes{}, No{});
    else
        twoKeys.valid ? walk(Yes{}, No{}, Yes{}) : walk(Yes{}, No{}, No{});
    // The survivors below the newest empty place move up over the empty places, in their
    // order; the range then starts higher. The dead are mostly the oldest, so little moves.
    if (removedEnd != 0)
    {
        size_t kept = removedEnd;
        for (size_t i = removedEnd; i-- > begin;)
            if (order[i])
                order[--kept] = order[i];
        m_orderBegin = kept;
    }
}

namespace {

// Asks the deflectors for the particle's path over the step; false when none was hit (the
// caller moves the particle itself then).
void MoveThroughDeflectors(const std::vector<IVulkDeflector*>* own, const std::vector<IVulkDeflector*>* parents,
                           CVulkParticle& q, float time, float step, const float velocity[3], int32_t index)
{
    float v[3] = {velocity[0] * q.zoom, velocity[1] * q.zoom, velocity[2] * q.zoom};
    float remaining = step;
    float passed = time;
    IVulkDeflector* last = nullptr;
    uint32_t widthBits = 0;
    std::memcpy(&widthBits, &q.width, sizeof widthBits);
    while (remaining > 0.0f)
    {
        IVulkDeflector* hit = nullptr;
        float bestTime = 0.0f;
        float bestPosition[3] = {}, bestVelocity[3] = {}, bestDirection[3] = {};
        for (const std::vector<IVulkDeflector*>* list : {own, parents})
        {
            if (!list || (list == parents && parents == own))
                continue;
            for (IVulkDeflector* deflector : *list)
            {
                if (deflector == last)
                    continue;
                float position[3] = {q.position[0], q.position[1], q.position[2]};
                float testVelocity[3] = {v[0], v[1], v[2]};
                float direction[3] = {q.direction[0], q.direction[1], q.direction[2]};
                float hitTime = 0.0f;
                if (deflector->Test(passed, position, testVelocity, direction, remaining, widthBits, 0, index,
                                    &hitTime, 0) &&
                    (!hit || hitTime < bestTime))
                {
                    hit = deflector;
                    bestTime = hitTime;
                    std::memcpy(bestPosition, position, sizeof bestPosition);
                    std::memcpy(bestVelocity, testVelocity, sizeof bestVelocity);
                    std::memcpy(bestDirection, direction, sizeof bestDirection);
                }
            }
        }
        if (!hit)
            break;
        std::memcpy(q.position, bestPosition, sizeof bestPosition);
        std::memcpy(v, bestVelocity, sizeof v);
        std::memcpy(q.direction, bestDirection, sizeof bestDirection);
        last = hit;
        // A deflector that answers no progress must not hold the particle in this loop.
        const float advance = bestTime > 0.0f ? bestTime : remaining;
        passed += advance;
        remaining -= advance;
    }
    if (remaining > 0.0f)
        for (int k = 0; k < 3; ++k)
            q.position[k] += remaining * v[k];
}

// Whether a particle's orbit speed or attraction is other than zero (a NaN counts, as in a
// comparison with zero): one test of their bits, without their signs, instead of two
// floating-point comparisons with their unordered cases, for every particle of every move.
static_assert(offsetof(CVulkParticle, attraction) == offsetof(CVulkParticle, orbitSpeed) + sizeof(float),
              "the orbit speed and the attraction are neighbours");
inline bool OrbitsOrAttracted(const CVulkParticle& q)
{
    uint64_t bits;
    std::memcpy(&bits, &q.orbitSpeed, sizeof bits);
    return (bits & 0x7FFFFFFF7FFFFFFFull) != 0;
}

} // namespace

void CVulkParticleLayer::Move(float time, float step)
{
    const CVulkParticleEmitter& e = *m_owner;
    const bool is3D = e.Is3D();
    const float* force = e.GetForceValues();
    const std::vector<IVulkDeflector*>* own = e.GetDeflectors();
    const std::vector<IVulkDeflector*>* parents = e.GetParent() ? e.GetParent()->GetDeflectors() : nullptr;
    const bool deflect = (own && !own->empty()) || (parents && !parents->empty());
    const float drift = 0.05f * kScale * time;
    const float s = 0.05f * kScale * step;
    CVulkParticle* const* order = m_order.data();
    const size_t begin = m_orderBegin;
    // The noise's offsets of one particle (zero without motion randomness).
    auto noise = [&](const CVulkParticle& q, float n[3]) {
        n[0] = n[1] = n[2] = 0.0f;
        if (q.motionRandomness != 0.0f)
        {
            const float amp = q.motionRandomness * 0.01f;
            const float g = q.noisePhase + drift;
            n[0] = amp * Engine::Geometry::IntegrateNoise1(g, g + s);
            n[1] = amp * Engine::Geometry::IntegrateNoise1(g + 450.0f, g + 450.0f + s);
            if (is3D)
                n[2] = amp * Engine::Geometry::IntegrateNoise1(g + 940.0f, g + 940.0f + s);
        }
    };
    // Layers without deflectors and child emitters (most) walk without those steps compiled in:
    // the deflectors' path held registers that every particle's values then gave up.
    auto move = [&](CVulkParticle& q, const float n[3], int32_t index, auto plainLayer)
                    __attribute__((always_inline)) {
        constexpr bool kPlain = decltype(plainLayer)::value;
        float v[3];
        for (int k = 0; k < 3; ++k)
            v[k] = q.velocity * q.direction[k] + force[k] * q.forceInfluence;
        if (kPlain || !deflect)
        {
            for (int k = 0; k < 3; ++k)
                q.position[k] += (step + n[k]) * v[k] * q.zoom;
        }
        else
            MoveThroughDeflectors(own, parents, q, time, step, v, index);

        if (OrbitsOrAttracted(q))
        {
            float dx = q.position[0] - q.origin[0];
            float dy = q.position[1] - q.origin[1];
            if (q.orbitSpeed != 0.0f)
            {
                const float angle = step * q.orbitSpeed;
                const float ca = std::cos(angle), sa = std::sin(angle);
                const float x = ca * dx - sa * dy;
                dy = ca * dy + sa * dx;
                dx = x;
                if (m_desc->orientationMode != 1)
                    q.imageAngle += angle;
            }
            if (q.attraction != 0.0f)
            {
                dx *= 1.0f - step * q.attraction;
                dy *= 1.0f - step * q.attraction;
            }
            q.position[0] = q.origin[0] + dx;
            q.position[1] = q.origin[1] + dy;
        }
        q.imageAngle += step * q.spin;
        q.meshAngle += step * q.meshSpin;
        // Only particles of layers with child emitters can have children.
        if (!kPlain && q.children)
            for (const auto& child : *q.children)
                child.second->Move(time - child.first, step);
    };
    auto walk = [&](auto plainLayer) {
        constexpr bool kPlain = decltype(plainLayer)::value;
        if constexpr (kPlain)
        {
            // A short run of particles at a time: first their noise, then their motion. The
            // noise is a call, and across a call every value of the motion (the force, the
            // step, the particle's own) was saved and loaded again; in a walk of its own the
            // motion keeps them in registers, and the run's records are still in the cache.
            constexpr size_t kRun = 32;
            float n[kRun][3];
            for (size_t top = m_order.size(); top > begin;)
            {
                const size_t low = top - begin > kRun ? top - kRun : begin;
                for (size_t i = top; i-- > low;)
                {
                    if (i >= begin + kVulkPrefetchAhead)
                        PrefetchForMotion(order[i - kVulkPrefetchAhead]);
                    noise(*order[i], n[i - low]);
                }
                for (size_t i = top; i-- > low;)
                    move(*order[i], n[i - low], 0, plainLayer);
                top = low;
            }
        }
        else
        {
            int32_t index = 0;
            for (size_t i = m_order.size(); i-- > begin; ++index)
            {
                if (i >= begin + kVulkPrefetchAhead)
                    PrefetchForMotion(order[i - kVulkPrefetchAhead]);
                CVulkParticle& q = *order[i];
                float n[3];
                noise(q, n);
                move(q, n, index, plainLayer);
            }
        }
    };
    if (!deflect && m_desc->children.empty())
        walk(std::true_type{});
    else
        walk(std::false_type{});
}

} // namespace VulkParticles

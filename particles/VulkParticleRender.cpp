// Particle drawing: every visible particle of a layer becomes one textured, coloured quad,
// written into the library's staging memory and handed to the device in batches through the
// shared particles vertex buffer, whose next free vertex carries over from one draw to the next.
#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "particles/VulkParticleEmitter.h"
#include "particles/VulkParticleLibrary.h"

namespace VulkParticles {

using VulkGraphics::CVulkGraphicsException;

namespace {

constexpr float kNoImageSize = 64.0f;
constexpr float kMinVisibility = 0.01f;

inline uint32_t PackComponent(float value)
{
    // Tints and colours above 1 would wrap into the next byte: they are clamped (a value that
    // is not a number counts as 0). Without branches: colours fade and vary from particle to
    // particle, and mispredicted branches cost more than the arithmetic (0 and 1 give 0 and 255
    // through it).
    const float positive = value > 0.0f ? value : 0.0f;
    const float clamped = positive < 1.0f ? positive : 1.0f;
    return uint32_t(clamped * 255.0f + 0.5f);
}

// Rotates v about the unit axis by angle (Rodrigues).
void RotateAbout(float v[3], const float axis[3], float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    const float dot = v[0] * axis[0] + v[1] * axis[1] + v[2] * axis[2];
    const float cross[3] = {axis[1] * v[2] - axis[2] * v[1], axis[2] * v[0] - axis[0] * v[2],
                            axis[0] * v[1] - axis[1] * v[0]};
    for (int k = 0; k < 3; ++k)
        v[k] = v[k] * c + cross[k] * s + axis[k] * dot * (1.0f - c);
}

// The batch of quads waiting to be drawn and its place in the shared vertex buffer. The quads
// are written into memory the buffer lends when it can (IVulkLendingVertexBuffer), else into the
// staging memory, and copied into the buffer when the batch is drawn.
struct SBatch
{
    CVulkParticleLibrary& library;
    VulkGraphics::IVulkGraphicsDevice& device;
    int32_t stride;
    int32_t first;   // first free vertex of the buffer when the batch began
    int32_t pending; // quads written and not yet drawn
    VulkGraphics::IVulkLendingVertexBuffer* lender =
        dynamic_cast<VulkGraphics::IVulkLendingVertexBuffer*>(library.GetVertexBuffer());
    // Quads the lent memory holds; 0 when nothing is lent (the batch goes through the staging
    // memory then).
    int32_t lent = 0;
    // Where the next quad goes. Kept here: worked out from the library's staging pointer for
    // every quad, that pointer had to be read again after every quad's stores (they could have
    // changed it, for all the compiler knows).
    uint8_t* next = library.GetStaging() + size_t(pending) * 4 * size_t(stride);

    // Where the next quad goes; at most `ahead` quads (this one included) may still come before
    // the walk ends, so a lending buffer lends no more than that and the room left in it.
    uint8_t* NextQuad(size_t ahead)
    {
        if (pending == 0 && lent == 0 && lender)
            Lend(ahead);
        return next;
    }
    void Lend(size_t ahead)
    {
        const int32_t room = CVulkParticleLibrary::kBatchSize - first / 4;
        if (room <= 0)
            return;
        const int32_t quads = ahead < size_t(room) ? int32_t(ahead) : room;
        if (uint8_t* memory = lender->Lock(first * stride, quads * 4 * stride, first == 0 ? 1 : 0))
        {
            next = memory;
            lent = quads;
        }
    }
    void Added()
    {
        ++pending;
        next += 4 * size_t(stride);
    }
    // Whether the lent memory is full (the walk's bound was reached): the batch must be drawn
    // before another quad is written.
    bool LentFull() const { return pending == lent; }

    void Flush(bool full)
    {
        next = library.GetStaging();
        if (lent > 0)
        {
            lent = 0;
            const int32_t status = lender->Unlock();
            if (status < 0)
                throw CVulkGraphicsException(status, "Can't copy data to particles vertex buffer");
        }
        else if (pending > 0)
        {
            const int32_t status = library.GetVertexBuffer()->CopyData(library.GetStaging(), first * stride,
                                                                       pending * 4 * stride, first == 0 ? 1 : 0);
            if (status < 0)
                throw CVulkGraphicsException(status, "Can't copy data to particles vertex buffer");
        }
        if (pending > 0)
        {
            device.DrawQuads(library.GetVertexBuffer(), first / 4, pending, 0);
            first += pending * 4;
            pending = 0;
        }
        if (full)
            first = 0;
        library.SetNextVertex(first);
    }
};

} // namespace

struct CVulkParticleLayer::SQuadWriter
{
    int32_t stride;
    bool rgba;
    float imageWidth, imageHeight;
    float us[4], vs[4]; // per corner
    const float* tint;
    const float* emitterPosition;
    float attach;
    float anchor[2];
    bool billboard3D;
    float row0[3], row1[3], axis[3]; // the orientation's rows (3D billboards)
    float axisLength;
    float offset[3];
    float scale;
    bool transform;
    float world[12];
};

CVulkParticleLayer::SQuadWriter CVulkParticleLayer::MakeQuadWriter(int32_t stride, bool rgba, float imageWidth,
                                                                   float imageHeight, const float uv[4]) const
{
    const CVulkParticleEmitter& e = *m_owner;
    const CVulkParticleEmitter* top = e.GetTopmost();
    SQuadWriter w{};
    w.stride = stride;
    w.rgba = rgba;
    w.imageWidth = imageWidth;
    w.imageHeight = imageHeight;
    const float us[4] = {uv[0], uv[1], uv[1], uv[0]};
    const float vs[4] = {uv[2], uv[2], uv[3], uv[3]};
    std::memcpy(w.us, us, sizeof us);
    std::memcpy(w.vs, vs, sizeof vs);
    w.tint = e.GetTintValues();
    w.emitterPosition = e.GetPosition();
    w.attach = m_desc->attach;
    w.anchor[0] = m_desc->anchor[0];
    w.anchor[1] = m_desc->anchor[1];
    const float* a = m_desc->orientationAngles;
    w.billboard3D = e.Is3D() && (m_desc->orientationMode == 1 || a[0] != 0.0f || a[1] != 0.0f || a[2] != 0.0f);
    for (int k = 0; k < 3; ++k)
    {
        w.row0[k] = m_combined[0][k];
        w.row1[k] = m_combined[1][k];
        w.axis[k] = m_combined[2][k];
    }
    w.axisLength = std::sqrt(w.axis[0] * w.axis[0] + w.axis[1] * w.axis[1] + w.axis[2] * w.axis[2]);
    const float* topOffset = top->GetOffsetValues();
    for (int k = 0; k < 3; ++k)
        w.offset[k] = topOffset[k];
    w.scale = e.GetScale();
    w.transform = !w.billboard3D && !top->IsWorldIdentity();
    std::memcpy(w.world, top->GetWorldTransform(), sizeof w.world);
    return w;
}

namespace {

// The colour of a particle: its curve's colour mixed towards the emitter's, tinted, faded by its
// visibility, packed for the vertex format. Channel by channel in registers: gathered in an array
// first, the four values went through memory and were read back in other pieces than they were
// stored in, which stalls every particle on a store that cannot be forwarded.
inline uint32_t PackParticleColor(const CVulkParticle& p, const float tint[4], bool rgba)
{
    const float mix = p.colorMix;
    auto channel = [&](int k) {
        const float c = mix == 0.0f   ? p.curveColor.c[k]
                        : mix == 1.0f ? p.emitterColor.c[k]
                                      : (1.0f - mix) * p.curveColor.c[k] + mix * p.emitterColor.c[k];
        return c * tint[k];
    };
    const uint32_t r = PackComponent(channel(0)), g = PackComponent(channel(1)), b = PackComponent(channel(2)),
                   a = PackComponent(channel(3) * p.visibility);
    return rgba ? (a << 24 | b << 16 | g << 8 | r) : (a << 24 | r << 16 | g << 8 | b);
}

// The centre of a particle's quad, following the emitter by the attach factor.
inline void ParticleCentre(const CVulkParticle& p, const float emitterPosition[3], float attach, float centre[3])
{
    // The position relative to the emitter lies in a line the drawing does not read otherwise:
    // it is read only when the emitter is followed.
    const float f = attach;
    if (f == 0.0f)
    {
        for (int k = 0; k < 3; ++k)
            centre[k] = p.position[k];
        return;
    }
    for (int k = 0; k < 3; ++k)
    {
        const float attached = emitterPosition[k] + p.relativePosition[k];
        centre[k] = f == 1.0f ? attached : p.position[k] + f * (attached - p.position[k]);
    }
}

// The cosine and sine of the particle's angle, kept on the particle until the angle changes
// (most particles do not spin, and the same ones are drawn frame after frame).
inline void AngleCosSin(const CVulkParticle& p, float& c, float& s)
{
    uint32_t bits;
    std::memcpy(&bits, &p.imageAngle, sizeof bits);
    if (!p.drawnValid || bits != p.drawnAngleBits)
    {
        p.drawnCos = std::cos(p.imageAngle);
        p.drawnSin = std::sin(p.imageAngle);
        p.drawnAngleBits = bits;
        p.drawnValid = 1;
    }
    c = p.drawnCos;
    s = p.drawnSin;
}

// What a quad of a flat layer (not a 3D billboard, no world transform: most layers) needs, by
// value: the quads of such a layer are written inline, with the same arithmetic in the same
// order as CVulkParticleLayer::WriteQuad, so the bytes are the same.
struct SFlatWriter
{
    float tint[4];
    float emitterPosition[3];
    float attach;
    float anchor[2];
    float offset[3];
    float scale;
    float imageWidth, imageHeight;
    float us[4], vs[4];
    bool rgba;
};

// A flat quad's frame: its corner origin o and its two edges x and y (z parts zero), as both
// flat writers compute it.
struct SFlatFrame
{
    float x0, x1, x2, y0, y1, y2, o0, o1, o2;
};

__attribute__((always_inline)) inline SFlatFrame FlatFrame(const CVulkParticle& p, const SFlatWriter& w)
{
    const float W = w.imageWidth * p.width;
    const float H = w.imageHeight * p.height;
    float centre[3];
    ParticleCentre(p, w.emitterPosition, w.attach, centre);
    float c, s;
    AngleCosSin(p, c, s);
    SFlatFrame f;
    f.x0 = W * c, f.x1 = W * s, f.x2 = 0.0f;
    f.y0 = -H * s, f.y1 = H * c, f.y2 = 0.0f;
    f.o0 = centre[0] - w.anchor[0] * f.x0 - w.anchor[1] * f.y0;
    f.o1 = centre[1] - w.anchor[0] * f.x1 - w.anchor[1] * f.y1;
    f.o2 = centre[2] - w.anchor[0] * f.x2 - w.anchor[1] * f.y2;
    return f;
}

template <int Stride>
__attribute__((always_inline)) inline void WriteFlatQuad(const CVulkParticle& p, uint8_t* out, const SFlatWriter& w)
{
    const uint32_t packed = PackParticleColor(p, w.tint, w.rgba);

    const SFlatFrame frame = FlatFrame(p, w);
    const float x0 = frame.x0, x1 = frame.x1, x2 = frame.x2, y0 = frame.y0, y1 = frame.y1, y2 = frame.y2;
    const float o0 = frame.o0, o1 = frame.o1, o2 = frame.o2;
    const float f0 = w.offset[0], f1 = w.offset[1], f2 = w.offset[2];
    const float scale = w.scale;
    constexpr int at = Stride == 28 ? 16 : 12;
    auto corner = [&](int index, float sx, float sy) {
        const float x = f0 + scale * (o0 + sx * x0 + sy * y0);
        const float y = f1 + scale * (o1 + sx * x1 + sy * y1);
        const float z = f2 + scale * (o2 + sx * x2 + sy * y2);
        uint8_t* vertex = out + index * Stride;
        std::memcpy(vertex, &x, 4);
        std::memcpy(vertex + 4, &y, 4);
        std::memcpy(vertex + 8, &z, 4);
        if constexpr (Stride == 28)
        {
            const float rhw = 1.0f;
            std::memcpy(vertex + 12, &rhw, 4);
        }
        std::memcpy(vertex + at, &packed, 4);
        std::memcpy(vertex + at + 4, &w.us[index], 4);
        std::memcpy(vertex + at + 8, &w.vs[index], 4);
    };
    corner(0, -1.0f, -1.0f);
    corner(1, 1.0f, -1.0f);
    corner(2, 1.0f, 1.0f);
    corner(3, -1.0f, 1.0f);
}


#if defined(__SSE2__)
// The quad of a flat layer in the 24-byte vertex format (the format the game's device takes),
// computed four corners at a time: every lane does the scalar writer's operations in its order
// (multiplying by 1 or -1 is exact), so the bytes are the same, and the twenty-four values
// leave in six sixteen-byte stores.
struct SFlatWriterSse
{
    __m128 tint;
    __m128 uvLow;  // u0 v0 u1 v1
    __m128 uvHigh; // u2 v2 u3 v3
    // The layer's offset and scale and the colour's constants in every lane, made once: the walk
    // has more values than registers, and values broadcast for every quad (or constants the
    // compiler knows) were loaded and shuffled again each time; these are read from memory.
    __m128 offsetX, offsetY, offsetZ, scale;
    __m128 one, scale255, half;
    bool rgba;
};

// The particle's colour packed as PackParticleColor packs it, the four channels at once:
// max and min take their second operand when the first is not a number, as the scalar clamp does.
__attribute__((always_inline)) inline uint32_t PackParticleColorSse(const CVulkParticle& p, const SFlatWriterSse& w)
{
    const float mix = p.colorMix;
    const __m128 curve = _mm_loadu_ps(p.curveColor.c);
    const __m128 emitter = _mm_loadu_ps(p.emitterColor.c);
    __m128 color = mix == 0.0f   ? curve
                   : mix == 1.0f ? emitter
                                 : _mm_add_ps(_mm_mul_ps(_mm_set1_ps(1.0f - mix), curve),
                                              _mm_mul_ps(_mm_set1_ps(mix), emitter));
    color = _mm_mul_ps(color, w.tint);
    color = _mm_mul_ps(color, _mm_setr_ps(1.0f, 1.0f, 1.0f, p.visibility));
    color = _mm_min_ps(_mm_max_ps(color, _mm_setzero_ps()), w.one);
    __m128i bytes = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(color, w.scale255), w.half));
    if (!w.rgba)
        bytes = _mm_shuffle_epi32(bytes, _MM_SHUFFLE(3, 0, 1, 2));
    bytes = _mm_packs_epi32(bytes, bytes);
    return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(bytes, bytes)));
}

__attribute__((always_inline)) inline void WriteFlatQuadSse(const CVulkParticle& p, uint8_t* out, const SFlatWriter& w,
                                                            const SFlatWriterSse& v)
{
    const __m128 packed = _mm_castsi128_ps(_mm_set1_epi32(int32_t(PackParticleColorSse(p, v))));

    const SFlatFrame frame = FlatFrame(p, w);
    const float x0 = frame.x0, x1 = frame.x1, x2 = frame.x2, y0 = frame.y0, y1 = frame.y1, y2 = frame.y2;
    const float o0 = frame.o0, o1 = frame.o1, o2 = frame.o2;
    const __m128 sx = _mm_setr_ps(-1.0f, 1.0f, 1.0f, -1.0f);
    const __m128 sy = _mm_setr_ps(-1.0f, -1.0f, 1.0f, 1.0f);
    // offset + scale * (o + sx * x + sy * y) at the four corners.
    auto corners = [&](float o, float x, float y, __m128 offset) {
        const __m128 along = _mm_add_ps(_mm_set1_ps(o), _mm_mul_ps(sx, _mm_set1_ps(x)));
        const __m128 across = _mm_add_ps(along, _mm_mul_ps(sy, _mm_set1_ps(y)));
        return _mm_add_ps(offset, _mm_mul_ps(v.scale, across));
    };
    const __m128 xs = corners(o0, x0, y0, v.offsetX);
    const __m128 ys = corners(o1, x1, y1, v.offsetY);
    const __m128 zs = corners(o2, x2, y2, v.offsetZ);
    const __m128 xyLow = _mm_unpacklo_ps(xs, ys);      // x0 y0 x1 y1
    const __m128 xyHigh = _mm_unpackhi_ps(xs, ys);     // x2 y2 x3 y3
    const __m128 zcLow = _mm_unpacklo_ps(zs, packed);  // z0 c z1 c
    const __m128 zcHigh = _mm_unpackhi_ps(zs, packed); // z2 c z3 c
    float* f = reinterpret_cast<float*>(out);
    _mm_storeu_ps(f, _mm_movelh_ps(xyLow, zcLow));                                    // x0 y0 z0 c
    _mm_storeu_ps(f + 4, _mm_shuffle_ps(v.uvLow, xyLow, _MM_SHUFFLE(3, 2, 1, 0)));   // u0 v0 x1 y1
    _mm_storeu_ps(f + 8, _mm_movehl_ps(v.uvLow, zcLow));                              // z1 c u1 v1
    _mm_storeu_ps(f + 12, _mm_movelh_ps(xyHigh, zcHigh));                             // x2 y2 z2 c
    _mm_storeu_ps(f + 16, _mm_shuffle_ps(v.uvHigh, xyHigh, _MM_SHUFFLE(3, 2, 1, 0))); // u2 v2 x3 y3
    _mm_storeu_ps(f + 20, _mm_movehl_ps(v.uvHigh, zcHigh));                           // z3 c u3 v3
}
#endif

} // namespace

int32_t CVulkParticleEmitter::RenderLimited(int32_t maxParticles, bool randomSubset)
{
    int32_t drawn = 0;
    for (const std::unique_ptr<CVulkParticleLayer>& layer : m_layers)
        drawn += layer->Render(maxParticles, randomSubset);
    return drawn;
}

int32_t CVulkParticleLayer::Render(int32_t maxParticles, bool randomSubset)
{
    if (m_count == 0 || maxParticles == 0)
        return 0;
    CVulkParticleLibrary& library = *m_owner->GetLibrary();
    VulkGraphics::IVulkGraphicsDevice* device = library.GetDevice();
    if (!device || !library.GetVertexBuffer() || !library.GetStaging())
        return 0;

    // Children first, each with its share of the limit.
    int32_t drawn = 0;
    if (!m_desc->children.empty())
    {
        const int32_t total = maxParticles >= 1 ? m_count + GetChildParticles() : 0;
        for (CVulkParticle* p = m_head; p; p = p->next)
        {
            if (!p->children)
                continue;
            for (const auto& child : *p->children)
            {
                if (maxParticles < 0)
                    drawn += child.second->RenderLimited(-1, randomSubset);
                else if (total > 0)
                {
                    const int32_t share =
                        int32_t(int64_t(maxParticles) * child.second->GetNumParticles() / int64_t(total));
                    if (share != 0)
                        drawn += child.second->RenderLimited(share, randomSubset);
                }
            }
        }
    }

    const bool is3D = m_owner->Is3D();
    float uv[4]; // uL, uR, vT, vB
    uv[0] = m_desc->flipHorizontal ? 1.0f : 0.0f;
    uv[1] = 1.0f - uv[0];
    uv[2] = (is3D != m_desc->flipVertical) ? 1.0f : 0.0f;
    uv[3] = 1.0f - uv[2];
    const SVulkShape* shape = m_desc->shape;
    const bool hasFrames = shape && shape->GetFrameCount() > 0;
    const float imageWidth = hasFrames ? float(shape->frames[0].width) : kNoImageSize;
    const float imageHeight = hasFrames ? float(shape->frames[0].height) : kNoImageSize;
    device->SetRenderState(0, 1);
    device->SetBlendMode(m_desc->sourceAlpha ? VULK_BLEND_SRC_ALPHA : VULK_BLEND_ONE,
                         m_desc->additive ? VULK_BLEND_ONE : VULK_BLEND_INV_SRC_ALPHA);

    SBatch batch{library, *device, library.GetStride(), library.GetNextVertex(), 0};
    const int32_t count = m_count;
    int32_t considered = 0;
    int32_t boundFrame = -1;
    int32_t own = 0;
    const bool newestFirst = m_desc->newestFirst && !m_desc->additive;
    Engine::CRandom& random = newestFirst ? Engine::CRandom::Global() : KitRandom();

    auto consider = [&]() {
        if (maxParticles < 0)
            return true;
        if (randomSubset)
            return maxParticles >= count || int32_t(random.Next() % uint32_t(count)) < maxParticles;
        return considered++ < maxParticles;
    };
    const SQuadWriter writer =
        MakeQuadWriter(library.GetStride(), device->IsColorRgba() != 0, imageWidth, imageHeight, uv);
    const bool flat = !writer.billboard3D && !writer.transform;
    SFlatWriter flatWriter{};
    if (flat)
    {
        std::memcpy(flatWriter.tint, writer.tint, sizeof flatWriter.tint);
        std::memcpy(flatWriter.emitterPosition, writer.emitterPosition, sizeof flatWriter.emitterPosition);
        flatWriter.attach = writer.attach;
        std::memcpy(flatWriter.anchor, writer.anchor, sizeof flatWriter.anchor);
        std::memcpy(flatWriter.offset, writer.offset, sizeof flatWriter.offset);
        flatWriter.scale = writer.scale;
        flatWriter.imageWidth = writer.imageWidth;
        flatWriter.imageHeight = writer.imageHeight;
        std::memcpy(flatWriter.us, writer.us, sizeof flatWriter.us);
        std::memcpy(flatWriter.vs, writer.vs, sizeof flatWriter.vs);
        flatWriter.rgba = writer.rgba;
    }
#if defined(__SSE2__)
    SFlatWriterSse flatWriterSse{};
    if (flat)
    {
        flatWriterSse.tint = _mm_loadu_ps(writer.tint);
        flatWriterSse.uvLow = _mm_setr_ps(writer.us[0], writer.vs[0], writer.us[1], writer.vs[1]);
        flatWriterSse.uvHigh = _mm_setr_ps(writer.us[2], writer.vs[2], writer.us[3], writer.vs[3]);
        flatWriterSse.offsetX = _mm_set1_ps(writer.offset[0]);
        flatWriterSse.offsetY = _mm_set1_ps(writer.offset[1]);
        flatWriterSse.offsetZ = _mm_set1_ps(writer.offset[2]);
        flatWriterSse.scale = _mm_set1_ps(writer.scale);
        flatWriterSse.one = _mm_set1_ps(1.0f);
        flatWriterSse.scale255 = _mm_set1_ps(255.0f);
        flatWriterSse.half = _mm_set1_ps(0.5f);
        // Hidden from the compiler, which would otherwise rebuild these known constants from
        // single values for every quad rather than read them.
        asm("" : "+x"(flatWriterSse.one), "+x"(flatWriterSse.scale255), "+x"(flatWriterSse.half));
        flatWriterSse.rgba = writer.rgba;
    }
#endif
    // Inlined in both walks below: as a call, each particle paid for saving and restoring the
    // registers the quad's arithmetic needs.
    // `ahead`: how many particles the walk has left, this one included.
    auto draw = [&](const CVulkParticle& p, size_t ahead) __attribute__((always_inline)) {
        if (p.visibility <= kMinVisibility || !p.alive)
            return;
        if (p.frame != boundFrame)
        {
            batch.Flush(false);
            VulkGraphics::IVulkTexture* texture = nullptr;
            if (hasFrames && p.frame >= 0 && p.frame < shape->GetFrameCount())
                texture = shape->frames[size_t(p.frame)].texture;
            device->SetTexture(0, texture);
            boundFrame = p.frame;
        }
        uint8_t* out = batch.NextQuad(ahead);
        if (!flat)
            WriteQuad(p, out, writer);
        else if (writer.stride == 28)
            WriteFlatQuad<28>(p, out, flatWriter);
        else
#if defined(__SSE2__)
            WriteFlatQuadSse(p, out, flatWriter, flatWriterSse);
#else
            WriteFlatQuad<24>(p, out, flatWriter);
#endif
        batch.Added();
        ++own;
        if (batch.first / 4 + batch.pending >= CVulkParticleLibrary::kBatchSize)
            batch.Flush(true);
        else if (batch.LentFull())
            batch.Flush(false);
    };

    CVulkParticle* const* order = m_order.data();
    const size_t begin = m_orderBegin, end = m_order.size();
    if (newestFirst)
    {
        for (size_t i = end; i-- > begin;)
        {
            if (i >= begin + kVulkPrefetchAhead)
                PrefetchForDrawing(order[i - kVulkPrefetchAhead]);
            if (!randomSubset && maxParticles >= 0 && considered >= maxParticles)
                break;
            if (consider())
                draw(*order[i], i - begin + 1);
        }
    }
    else
    {
        // Start at the oldest, or maxParticles - 1 places from the newest.
        size_t start = begin;
        if (!randomSubset && maxParticles >= 1 && size_t(maxParticles) < end - begin)
            start = end - size_t(maxParticles);
        for (size_t i = start; i < end; ++i)
        {
            if (i + kVulkPrefetchAhead < end)
                PrefetchForDrawing(order[i + kVulkPrefetchAhead]);
            if (consider())
                draw(*order[i], end - i);
        }
    }
    batch.Flush(false);
    return drawn + own;
}

// The quad's four vertices of `Stride` bytes (position, with rhw when 28, colour, texture
// coordinates) from its corner origin and edges. Everything is read into locals before the
// first byte is written (the bytes could alias anything read through a pointer), and each
// corner is computed and stored on its own, value by value: corners gathered in an array and
// read back in other pieces than they were stored in (twelve-byte positions over sixteen-byte
// stores) stall every load on a store that cannot be forwarded.
template <int Stride, bool Transform>
void StoreQuad(uint8_t* out, const float O[3], const float X[3], const float Y[3], uint32_t packed,
               const CVulkParticleLayer::SQuadWriter& w)
{
    const float o0 = O[0], o1 = O[1], o2 = O[2];
    const float x0 = X[0], x1 = X[1], x2 = X[2];
    const float y0 = Y[0], y1 = Y[1], y2 = Y[2];
    const float f0 = w.offset[0], f1 = w.offset[1], f2 = w.offset[2];
    const float scale = w.scale;
    float world[12];
    if constexpr (Transform)
        std::memcpy(world, w.world, sizeof world);
    float us[4], vs[4];
    std::memcpy(us, w.us, sizeof us);
    std::memcpy(vs, w.vs, sizeof vs);
    constexpr int at = Stride == 28 ? 16 : 12;
    auto corner = [&](int index, float sx, float sy) {
        float x = f0 + scale * (o0 + sx * x0 + sy * y0);
        float y = f1 + scale * (o1 + sx * x1 + sy * y1);
        float z = f2 + scale * (o2 + sx * x2 + sy * y2);
        if constexpr (Transform)
        {
            const float tx = world[0] * x + world[1] * y + world[2] * z + world[3];
            const float ty = world[4] * x + world[5] * y + world[6] * z + world[7];
            const float tz = world[8] * x + world[9] * y + world[10] * z + world[11];
            x = tx;
            y = ty;
            z = tz;
        }
        uint8_t* vertex = out + index * Stride;
        std::memcpy(vertex, &x, 4);
        std::memcpy(vertex + 4, &y, 4);
        std::memcpy(vertex + 8, &z, 4);
        if constexpr (Stride == 28)
        {
            const float rhw = 1.0f;
            std::memcpy(vertex + 12, &rhw, 4);
        }
        std::memcpy(vertex + at, &packed, 4);
        std::memcpy(vertex + at + 4, &us[index], 4);
        std::memcpy(vertex + at + 8, &vs[index], 4);
    };
    corner(0, -1.0f, -1.0f);
    corner(1, 1.0f, -1.0f);
    corner(2, 1.0f, 1.0f);
    corner(3, -1.0f, 1.0f);
}

void CVulkParticleLayer::WriteQuad(const CVulkParticle& p, uint8_t* out, const SQuadWriter& w) const
{
    // Colour.
    const uint32_t packed = PackParticleColor(p, w.tint, w.rgba);

    const float W = w.imageWidth * p.width;
    const float H = w.imageHeight * p.height;

    // Centre, following the emitter by the attach factor.
    float centre[3];
    ParticleCentre(p, w.emitterPosition, w.attach, centre);

    float X[3], Y[3];
    if (w.billboard3D)
    {
        float row0[3] = {w.row0[0], w.row0[1], w.row0[2]};
        float row1[3] = {w.row1[0], w.row1[1], w.row1[2]};
        if (p.imageAngle != 0.0f && w.axisLength > 0.0f)
        {
            float axis[3];
            for (int k = 0; k < 3; ++k)
                axis[k] = w.axis[k] / w.axisLength;
            RotateAbout(row0, axis, p.imageAngle);
            RotateAbout(row1, axis, p.imageAngle);
        }
        for (int k = 0; k < 3; ++k)
        {
            X[k] = row0[k] * W;
            Y[k] = row1[k] * H;
        }
    }
    else
    {
        float c, s;
        AngleCosSin(p, c, s);
        X[0] = W * c;
        X[1] = W * s;
        X[2] = 0.0f;
        Y[0] = -H * s;
        Y[1] = H * c;
        Y[2] = 0.0f;
    }

    float O[3];
    for (int k = 0; k < 3; ++k)
        O[k] = centre[k] - w.anchor[0] * X[k] - w.anchor[1] * Y[k];
    if (w.stride == 28)
        w.transform ? StoreQuad<28, true>(out, O, X, Y, packed, w) : StoreQuad<28, false>(out, O, X, Y, packed, w);
    else
        w.transform ? StoreQuad<24, true>(out, O, X, Y, packed, w) : StoreQuad<24, false>(out, O, X, Y, packed, w);

    // A reference whose node the file lacks has no mesh to place.
    if (w.billboard3D && p.mesh && p.mesh->node)
    {
        // The mesh's world matrix: its rotation (axis and angle), scaled per axis, at the corner
        // origin.
        float rotation[3][3];
        const float* axis = p.meshAxis;
        const float c = std::cos(p.meshAngle), s = std::sin(p.meshAngle), t = 1.0f - c;
        rotation[0][0] = t * axis[0] * axis[0] + c;
        rotation[0][1] = t * axis[0] * axis[1] - s * axis[2];
        rotation[0][2] = t * axis[0] * axis[2] + s * axis[1];
        rotation[1][0] = t * axis[0] * axis[1] + s * axis[2];
        rotation[1][1] = t * axis[1] * axis[1] + c;
        rotation[1][2] = t * axis[1] * axis[2] - s * axis[0];
        rotation[2][0] = t * axis[0] * axis[2] - s * axis[1];
        rotation[2][1] = t * axis[1] * axis[2] + s * axis[0];
        rotation[2][2] = t * axis[2] * axis[2] + c;
        float matrix[12];
        for (int r = 0; r < 3; ++r)
        {
            for (int col = 0; col < 3; ++col)
                matrix[r * 4 + col] = rotation[r][col] * p.meshScale * p.mesh->scale[col];
            matrix[r * 4 + 3] = O[r];
        }
        VulkGraphics::IVulkGraphicsDevice* device = m_owner->GetLibrary()->GetDevice();
        device->SetTransform(matrix);
        static const float kZero[12] = {};
        device->SetTransform(kZero);
    }
}

} // namespace VulkParticles

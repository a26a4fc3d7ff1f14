/*
 * Evaluates a path of cubic Bezier segments, each running from a node's point over its outHandle
 * and the next node's inHandle to the next node's point. BuildLengthTable samples the segments and
 * stores the running length as a share of the whole; it has to run after the nodes change and
 * before LengthAtParam, ParamFromLength or PointAtLength read the table. The nearest-point search
 * and Flatten work on the curve itself and do not need the table. FitPathTransform stands apart:
 * it computes a 2D matrix that moves a list of nodes onto given target points.
 */
#include "engine/core/geometry/BezierPath.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace Geometry {

namespace {

constexpr float kSampleStep = 0.0625f; // 1 / kSamplesPerSegment

float DistanceSquared(const CVector3& a, const CVector3& b)
{
    return (a - b).LengthSquared();
}

} // namespace

// The four weights add up to 1 for every t. At t = 0 only a counts and at t = 1 only d, so a
// segment passes through its end points but in general not through b and c.
CVector3 CubicBezier(const CVector3& a, const CVector3& b, const CVector3& c, const CVector3& d, float t)
{
    const float s = 1.0f - t;
    const float wa = s * s * s;
    const float wb = 3.0f * t * s * s;
    const float wc = 3.0f * t * t * s;
    const float wd = t * t * t;
    return {wa * a.x + wb * b.x + wc * c.x + wd * d.x, wa * a.y + wb * b.y + wc * c.y + wd * d.y,
            wa * a.z + wb * b.z + wc * c.z + wd * d.z};
}

// The derivative written out in powers of t. It is not normalised: t = 0 gives 3 * (b - a) and t =
// 1 gives 3 * (d - c), so a handle lying on its end point gives a zero vector there.
CVector3 CubicBezierDerivative(const CVector3& a, const CVector3& b, const CVector3& c, const CVector3& d, float t)
{
    auto component = [t](float a, float b, float c, float d) {
        return 3.0f * (b - a) + 6.0f * t * (a - 2.0f * b + c) + 3.0f * t * t * (3.0f * b - a - 3.0f * c + d);
    };
    return {component(a.x, b.x, c.x, d.x), component(a.y, b.y, c.y, d.y), component(a.z, b.z, c.z, d.z)};
}

int CBezierPath::SegmentCount() const
{
    const int n = static_cast<int>(m_nodes.size());
    if (n == 0)
        return 0;
    // Four nodes make three segments when open and four when closed. A single closed node counts
    // as one segment from the node to itself.
    return m_closed ? n : n - 1;
}

// The modulo leads the last segment of a closed path back to node 0. The path must have at least
// one node.
const CBezierNode& CBezierPath::NodeAfter(int segment) const
{
    return m_nodes[(static_cast<size_t>(segment) + 1) % m_nodes.size()];
}

CVector3 CBezierPath::EvaluateSegment(int segment, float t) const
{
    const CBezierNode& n0 = m_nodes[segment];
    const CBezierNode& n1 = NodeAfter(segment);
    return CubicBezier(n0.point, n0.outHandle, n1.inHandle, n1.point, t);
}

CVector3 CBezierPath::EvaluateTangent(int segment, float t) const
{
    const CBezierNode& n0 = m_nodes[segment];
    const CBezierNode& n1 = NodeAfter(segment);
    return CubicBezierDerivative(n0.point, n0.outHandle, n1.inHandle, n1.point, t);
}

void CBezierPath::SegmentFromParam(float u, int& segment, float& t) const
{
    const int n = SegmentCount();
    const float x = u * static_cast<float>(n);
    segment = static_cast<int>(std::floor(x));
    // u = 1 lands exactly on n and becomes the last segment with t = 1. With four segments, u =
    // 0.625 gives x = 2.5, so segment 2 and t = 0.5. Only the upper end is limited here, so u must
    // not be negative.
    if (segment >= n)
        segment = n - 1;
    t = x - static_cast<float>(segment);
}

// Entry i * kSamplesPerSegment + k - 1 ends up holding the share of the path's length reached
// after k samples of segment i. Lengths are sums of straight chords, so a curved path measures
// slightly short.
void CBezierPath::BuildLengthTable()
{
    // Sized by nodes, not segments: an open path leaves the entries of its last node unused.
    m_lengthTable.resize(m_nodes.size() * kSamplesPerSegment, 0.0f);
    const int segments = SegmentCount();
    float total = 0.0f;
    for (int i = 0; i < segments; ++i)
    {
        CVector3 previous = m_nodes[i].point;
        float t = 0.0f;
        for (int k = 1; k <= kSamplesPerSegment; ++k)
        {
            // 0.0625 is exact in binary, so the sum reaches exactly 1 at the last sample and the
            // chords end on the next node.
            t += kSampleStep;
            const CVector3 p = EvaluateSegment(i, t);
            total += (p - previous).Length();
            previous = p;
            m_lengthTable[i * kSamplesPerSegment + k - 1] = total;
        }
    }
    // Keeps the absolute length, which the scaling below removes from the table; ParamFromLength
    // also consults it to choose its search.
    m_length = total;
    const int entries = segments * kSamplesPerSegment;
    if (entries == 0)
        return;
    if (total > 0.0f)
    {
        const float inv = 1.0f / total;
        for (int e = 0; e < entries; ++e)
            m_lengthTable[e] *= inv;
    }
    else
    {
        // A path without length (all points equal) would divide 0 by 0: spread the
        // normalised length evenly over the parameter instead.
        for (int e = 0; e < entries; ++e)
            m_lengthTable[e] = static_cast<float>(e + 1) / static_cast<float>(entries);
    }
    // total * (1 / total) may miss 1 by a rounding step; the end of the path is 1.
    m_lengthTable[entries - 1] = 1.0f;
}

// The result is a share of the whole path, interpolated linearly between two table entries. For
// segment 1 and t = 0.40625, 16 * t is 6.5, so index is 22 and f is 0.5: halfway between entries
// 21 and 22.
void CBezierPath::LengthAtParam(int segment, float t, float& length) const
{
    const int k = static_cast<int>(std::floor(16.0f * t));
    const int base = segment * kSamplesPerSegment;
    if (k >= kSamplesPerSegment)
    {
        // The end of the segment: its last entry (the next entry may not exist).
        length = m_lengthTable[base + kSamplesPerSegment - 1];
        return;
    }
    const int index = base + k;
    const float previous = index > 0 ? m_lengthTable[index - 1] : 0.0f;
    const float f = std::fmod(t, kSampleStep) * 16.0f;
    length = previous + (m_lengthTable[index] - previous) * f;
}

// The inverse of LengthAtParam: v is a share of the length, not a distance.
void CBezierPath::ParamFromLength(float v, int& segment, float& t) const
{
    if (m_closed)
    {
        // Closed paths go round: 1.25 becomes 0.25, -0.25 becomes 0.75, and 1 becomes 0, the same
        // point. Open paths stop at their ends instead.
        v = std::fmod(v, 1.0f);
        if (v < 0.0f)
            v += 1.0f;
    }
    else
    {
        v = std::clamp(v, 0.0f, 1.0f);
    }
    const int entries = SegmentCount() * kSamplesPerSegment;
    if (entries == 0)
    {
        segment = 0;
        t = 0.0f;
        return;
    }
    // The first entry that v does not exceed (the last one when there is none). With a length
    // and its inverse both finite and above zero, BuildLengthTable wrote a table that climbs,
    // all numbers, so halving finds the entry; otherwise (no length, or NaN in the table) the
    // entries are looked at one by one. A path sampled along its length would otherwise pay
    // for the whole table at every sample.
    int j = 0;
    if (std::isfinite(m_length) && m_length > 0.0f && std::isfinite(1.0f / m_length) && !std::isnan(v) &&
        m_lengthTable.size() >= static_cast<size_t>(entries))
    {
        const auto first = m_lengthTable.begin();
        // The last entry is left out of the search, so when no earlier entry reaches v the result
        // is entries - 1, a valid index.
        j = static_cast<int>(std::lower_bound(first, first + (entries - 1), v) - first);
    }
    else
    {
        while (j < entries - 1 && !(v <= m_lengthTable[j]))
            ++j;
    }
    const float e = m_lengthTable[j];
    const float d = j > 0 ? m_lengthTable[j - 1] : 0.0f;
    // A piece of zero length (a segment whose points coincide) maps to its start.
    const float f = e > d ? (v - d) / (e - d) : 0.0f;
    segment = j / kSamplesPerSegment;
    // With j = 22 and f = 0.5 this gives segment 1 and t = 0.03125 + 0.375 = 0.40625.
    t = f * kSampleStep + static_cast<float>(j % kSamplesPerSegment) * kSampleStep;
}

CVector3 CBezierPath::PointAtLength(float length) const
{
    int segment = 0;
    float t = 0.0f;
    ParamFromLength(length, segment, t);
    // Without segments there is no curve to evaluate: a lone open node answers with its own point.
    if (SegmentCount() == 0)
        return m_nodes.empty() ? CVector3{} : m_nodes.front().point;
    return EvaluateSegment(segment, t);
}

// Each pass tests six evenly spaced parameters and narrows the interval to one step either side of
// the best, so its width falls from 1 to at most 0.4, then 0.16. The first coarse pass decides
// which part of the curve is refined; where the curve comes close to the point twice, the nearer
// approach can be missed.
float CBezierPath::NearestParamOnSegment(int segment, const CVector3& point, float& distanceSquared) const
{
    float lo = 0.0f;
    float hi = 1.0f;
    float bestT = 0.0f;
    float previousBest = 0.0f;
    float best = 0.0f;
    for (int pass = 1; pass <= 10; ++pass)
    {
        const float step = (hi - lo) * 0.2f;
        for (int m = 0; m <= 5; ++m)
        {
            const float param = lo + static_cast<float>(m) * step;
            const float d = DistanceSquared(EvaluateSegment(segment, param), point);
            // Every pass starts its minimum afresh at m == 0, so best and bestT belong to the
            // current samples.
            if (m == 0 || d < best)
            {
                best = d;
                bestT = param;
            }
        }
        lo = std::max(bestT - step, 0.0f);
        hi = std::min(bestT + step, 1.0f);
        // Compares squared distances. previousBest starts at 0, so a first pass that comes within
        // 0.01 units of the point already ends the search.
        if (std::fabs(best - previousBest) <= 0.0001f)
            break;
        previousBest = best;
    }
    distanceSquared = best;
    return bestT;
}

void CBezierPath::FindNearest(const CVector3& point, int& segment, float& t) const
{
    segment = -1;
    t = 0.0f;
    float best = 0.0f;
    const int segments = SegmentCount();
    for (int i = 0; i < segments; ++i)
    {
        float distance = 0.0f;
        const float ti = NearestParamOnSegment(i, point, distance);
        // The strict comparison keeps the earlier segment on a tie, such as at a shared node.
        // Without segments the caller gets -1.
        if (segment < 0 || distance < best)
        {
            segment = i;
            t = ti;
            best = distance;
        }
    }
}

// Appends to output without clearing it. Each segment is tried with 1, 2, 3... pieces of equal
// parameter width until the error is small enough.
void CBezierPath::Flatten(CPolygon::PointList& output, float tolerance) const
{
    const float limit = tolerance * tolerance;
    const int segments = SegmentCount();
    std::vector<CVector3> polyline;
    for (int s = 0; s < segments; ++s)
    {
        const CVector3 start = m_nodes[s].point;
        const CVector3 end = NodeAfter(s).point;
        for (int i = 0;; ++i)
        {
            const int pieces = i + 1;
            polyline.clear();
            polyline.push_back(start);
            for (int j = 1; j <= i; ++j)
                polyline.push_back(EvaluateSegment(s, static_cast<float>(j) / static_cast<float>(pieces)));
            polyline.push_back(end);

            float error = 0.0f;
            for (int k = 0; k < pieces; ++k)
            {
                const CVector3 mid = (polyline[k] + polyline[k + 1]) * 0.5f;
                // The parameter in the middle of piece k: with two pieces, 1/4 and 3/4. The
                // squared gaps of all pieces are added up, so the limit applies to the segment as
                // a whole.
                const float param = static_cast<float>(2 * k + 1) / static_cast<float>(2 * pieces);
                error += DistanceSquared(mid, EvaluateSegment(s, param));
            }
            // A tolerance of 0 (or NaN) on a curved segment would never be met.
            if (error <= limit || pieces >= kMaxFlattenPieces)
                break;
        }
        // Drops the end point, because the next segment starts with it; a closed path therefore
        // does not repeat its first point.
        output.insert(output.end(), polyline.begin(), polyline.end() - 1);
    }
    if (!m_closed && segments > 0)
        output.push_back(m_nodes.back().point);
}

// Handles are positions like the points, so they take the full transform, translation included.
// The length table is not updated.
void CBezierPath::Transform(const CMatrix34& matrix)
{
    for (CBezierNode& node : m_nodes)
    {
        node.point = matrix.TransformPoint(node.point);
        node.inHandle = matrix.TransformPoint(node.inHandle);
        node.outHandle = matrix.TransformPoint(node.outHandle);
    }
}

// Maps the first node to f, the last to l and, from three nodes on, a middle node to m, looking at
// x and y only. Two nodes fix just a rotation, a uniform scale and a shift, so m is ignored then.
CMatrix23 FitPathTransform(const std::vector<CBezierNode>& nodes, const CVector2& f, const CVector2& m,
                           const CVector2& l)
{
    const size_t count = nodes.size();
    if (count < 2)
        return CMatrix23{};
    const CVector2 first{nodes.front().point.x, nodes.front().point.y};
    const CVector2 last{nodes.back().point.x, nodes.back().point.y};
    if (count == 2)
    {
        const CVector2 target = l - f;
        const CVector2 source = last - first;
        // A source of (1, 0) and a target of (0, 2) give a quarter turn and scale 2. The two nodes
        // must differ, or the scale divides by zero.
        const float angle = std::atan2(target.y, target.x) - std::atan2(source.y, source.x);
        const float scale = target.Length() / source.Length();
        const float c = std::cos(angle) * scale;
        const float s = std::sin(angle) * scale;
        CMatrix23 r;
        r.m[0][0] = c;
        r.m[0][1] = -s;
        r.m[1][0] = s;
        r.m[1][1] = c;
        // The shift is what remains after turning and scaling first, so that first lands exactly
        // on f.
        r.m[0][2] = f.x - (c * first.x - s * first.y);
        r.m[1][2] = f.y - (s * first.x + c * first.y);
        return r;
    }
    // Three or four nodes take index 1, five take index 2.
    const CBezierNode& middleNode = nodes[(count - 1) / 2];
    const CVector2 middle{middleNode.point.x, middleNode.point.y};
    // Builds the matrix that takes (0, 0) to origin, (1, 0) to u and (0, 1) to v.
    auto frame = [](const CVector2& origin, const CVector2& u, const CVector2& v) {
        CMatrix23 a;
        a.m[0][0] = u.x - origin.x;
        a.m[0][1] = v.x - origin.x;
        a.m[0][2] = origin.x;
        a.m[1][0] = u.y - origin.y;
        a.m[1][1] = v.y - origin.y;
        a.m[1][2] = origin.y;
        return a;
    };
    const CMatrix23 a = frame(first, middle, last);
    const CMatrix23 b = frame(f, m, l);
    CMatrix23 result;
    // Goes back from the path's points to the unit frame and from there to the targets. The three
    // path points must not lie on one line, since a then has no inverse.
    CMatrix23::Multiply(result, a.Inverse(), b);
    return result;
}

} // namespace Geometry
} // namespace Engine

/*
 * Computes the eased fraction for one-shot curves and manages a list of double curves. Each new
 * curve's constructor reaches OnChildAdded, which measures the list again, so its length can serve
 * as the next curve's start offset. GetCurrentCurve relies on creation order and on the times that
 * Update passed down.
 */
#include "engine/keyframer/OneTimeCurves.h"

namespace Engine::KeyFramer {

using CDoubleCurve = CBaseOneTimeCurve<double>;

double EaseInOut(double t, double easeIn, double easeOut)
{
    double a = easeIn;
    double b = easeOut;
    const double sum = a + b;
    if (sum == 0.0)
        return t;
    if (sum > 1.0)
    {
        // Fractions 0.9 and 0.6 become 0.6 and 0.4, which leaves no linear middle.
        a /= sum;
        b /= sum;
    }
    // With 0.25 and 0.25, v is 1 / 1.5; t = 0.5 then gives (1 - 0.25) / 1.5 = 0.5.
    const double v = 1.0 / (2.0 - a - b);
    if (t < a)
        return v * t * t / a;
    if (t < 1.0 - b)
        return v * (2.0 * t - a);
    // Avoids dividing by zero at t = 1 without an ease-out.
    if (b == 0.0)
        return 1.0;
    return 1.0 - v * (1.0 - t) * (1.0 - t) / b;
}

COneTimeCurveList<double>::COneTimeCurveList(const ref_ptr<CBaseTimeObject>& parent, double startOffset)
    : CBaseTimeSpan(parent, startOffset, 0.0)
{
}

void COneTimeCurveList<double>::OnChildAdded(CBaseTimeObject* /*child*/)
{
    UpdateLength();
}

void COneTimeCurveList<double>::UpdateLength()
{
    double length = 0.0;
    for (CBaseTimeObject* child : m_children)
    {
        const CDoubleCurve* curve = Engine::DynamicCast<CDoubleCurve>(child);
        if (!curve)
            continue;
        // Starts are absolute: a list starting at 10 with a curve at 12 of length 3 reaches 5.
        const double end = curve->GetStart() + curve->GetLength() - m_start;
        if (end > length)
            length = end;
    }
    m_length = length;
}

CDoubleCurve* COneTimeCurveList<double>::GetCurrentCurve()
{
    if (m_children.empty())
        return nullptr;
    CBaseTimeObject* first = m_children.front();
    if (first->GetStart() > first->GetTime())
        return Engine::DynamicCast<CDoubleCurve>(first);
    CBaseTimeObject* last = m_children.back();
    if (CDoubleCurve* curve = Engine::DynamicCast<CDoubleCurve>(last))
    {
        if (curve->GetStart() + curve->GetLength() < curve->GetTime())
            return curve;
    }
    for (CBaseTimeObject* child : m_children)
    {
        CDoubleCurve* curve = Engine::DynamicCast<CDoubleCurve>(child);
        if (!curve)
            continue;
        if (child == last)
            return curve;
        if (curve->GetStart() <= curve->GetTime() && curve->GetTime() <= curve->GetStart() + curve->GetLength())
            return curve;
    }
    return nullptr;
}

} // namespace Engine::KeyFramer

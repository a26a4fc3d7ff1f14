#pragma once
// One-shot curves: time spans that turn their current time into a value, `from` before
// they start, `to` once they are over, and in between a value eased from one to the other
// by an ease-in, a linear middle and an ease-out (EaseInOut). Game code runs fades, eased
// moves and timed sequences with them; the curve list strings double curves one after
// another under one parent.
//
//   CBaseOneTimeCurve<T>      a span with a value (GetValue, abstract)
//   CBaseOneTimeEasyCurve<T>  from, to; the value blends them by Ease (abstract)
//   COneTimeEasyCurve<T>      Ease = EaseInOut with the curve's ease-in and ease-out
//   COneTimeCurveList<double> a parent of double curves: its length reaches to the end of
//                             the last of them, and GetCurrentCurve picks the one that
//                             applies at the list's time
// each for T = float and T = double (the list for double only). The float and double
// chains share nothing below CBaseTimeSpan: a float curve is not a CBaseOneTimeCurve<double>,
// so a curve list ignores float curves hung below it.
//
// The float and double eased curves take their constructor arguments in different orders
// (callers rely on both): float (parent, from, to, start offset, length[, ease-in,
// ease-out]); double (parent, start offset, length, from, to[, ease-in, ease-out]).
//
// Building a list: create it without parent, Update it once with the current time and a
// step of 0, then create each curve below it with the list's current length as start
// offset; from then on update only the list.
#include <type_traits>

#include "engine/keyframer/TimeObjects.h"

namespace Engine::KeyFramer {

// The eased fraction of a linear fraction t of a span, with ease-in fraction a and ease-out
// fraction b: t itself when a + b is 0; otherwise (a and b scaled to add up to 1 when they
// add up to more) the speed of the linear middle is v = 1 / (2 - a - b), and the result is
// v t^2 / a before a, v (2t - a) up to 1 - b, and 1 - v (1 - t)^2 / b after (1 when b is 0).
// 0 at t = 0, 1 at t = 1, without a jump where the pieces meet.
double EaseInOut(double t, double easeIn, double easeOut);

template <class T>
class CBaseOneTimeCurve : public CBaseTimeSpan
{
    ORV_CLASS_DESC_BASE(CBaseOneTimeCurve, CBaseTimeSpan)

public:
    // A span, which below a live parent also tells the parent (OnChildAdded) once the
    // curve has taken its place in the parent's list.
    CBaseOneTimeCurve(const Engine::ref_ptr<CBaseTimeObject>& parent, double startOffset, double length)
        : CBaseTimeSpan(parent, startOffset, length)
    {
        if (IsValid(m_parent.Get()))
            m_parent->OnChildAdded(this);
    }

    // The value at the curve's current time.
    virtual T GetValue() = 0;
};

template <class T>
class CBaseOneTimeEasyCurve : public CBaseOneTimeCurve<T>
{
    ORV_CLASS_DESC_BASE(CBaseOneTimeEasyCurve, CBaseOneTimeCurve<T>)

public:
    CBaseOneTimeEasyCurve(const Engine::ref_ptr<CBaseTimeObject>& parent, float from, float to, double startOffset,
                          double length)
        requires std::is_same_v<T, float>
        : CBaseOneTimeCurve<T>(parent, startOffset, length), m_from(from), m_to(to)
    {
    }
    CBaseOneTimeEasyCurve(const Engine::ref_ptr<CBaseTimeObject>& parent, double startOffset, double length,
                          double from, double to)
        requires std::is_same_v<T, double>
        : CBaseOneTimeCurve<T>(parent, startOffset, length), m_from(from), m_to(to)
    {
    }

    // from up to and at the start, to after the end; in between from + (to - from) e, with
    // e = Ease of the fraction of the span passed (0 for a span of length 0), computed in
    // double and converted to T.
    T GetValue() override
    {
        if (this->m_start > this->m_time)
            return m_from;
        if (this->m_start + this->m_length < this->m_time)
            return m_to;
        const double u = this->m_length == 0.0 ? 0.0 : (this->m_time - this->m_start) / this->m_length;
        const T e = Ease(u);
        return static_cast<T>(double(m_from) + (double(m_to) - double(m_from)) * double(e));
    }
    // The eased fraction for a linear fraction u of the span, as a T.
    virtual T Ease(double u) = 0;

    T GetFrom() const { return m_from; }
    T GetTo() const { return m_to; }

protected:
    T m_from;
    T m_to;
};

template <class T>
class COneTimeEasyCurve : public CBaseOneTimeEasyCurve<T>
{
    ORV_CLASS_DESC_BASE(COneTimeEasyCurve, CBaseOneTimeEasyCurve<T>)

public:
    COneTimeEasyCurve(const Engine::ref_ptr<CBaseTimeObject>& parent, float from, float to, double startOffset,
                      double length, double easeIn, double easeOut)
        requires std::is_same_v<T, float>
        : CBaseOneTimeEasyCurve<T>(parent, from, to, startOffset, length), m_easeIn(easeIn), m_easeOut(easeOut)
    {
    }
    COneTimeEasyCurve(const Engine::ref_ptr<CBaseTimeObject>& parent, double startOffset, double length, double from,
                      double to, double easeIn, double easeOut)
        requires std::is_same_v<T, double>
        : CBaseOneTimeEasyCurve<T>(parent, startOffset, length, from, to), m_easeIn(easeIn), m_easeOut(easeOut)
    {
    }

    T Ease(double u) override { return static_cast<T>(EaseInOut(u, m_easeIn, m_easeOut)); }

    double GetEaseIn() const { return m_easeIn; }
    double GetEaseOut() const { return m_easeOut; }

private:
    double m_easeIn;
    double m_easeOut;
};

template <class T>
class COneTimeCurveList;

template <>
class COneTimeCurveList<double> : public CBaseTimeSpan
{
    ORV_CLASS_DESC_BASE(COneTimeCurveList, CBaseTimeSpan)

public:
    // A list of length 0.
    COneTimeCurveList(const Engine::ref_ptr<CBaseTimeObject>& parent, double startOffset);

    // Grows the length to cover the new curve. Removing a curve does not shorten the list.
    void OnChildAdded(CBaseTimeObject* child) override;
    // length = the largest end (start + length) of the double curves below, measured from
    // the list's start; 0 without any.
    void UpdateLength();
    // The double curve that applies at the list's time: the first child while the list's
    // time lies before it; the last child once it is over; otherwise the first whose span
    // holds the time, the last child when none does (between two curves that leave a gap).
    // Null without children, and where the child in question is not a double curve.
    CBaseOneTimeCurve<double>* GetCurrentCurve();
};

} // namespace Engine::KeyFramer

#pragma once
// Engine::Scene::CStdController: the base of every controller that evaluates over time from
// its own data (the key tables, the noise and point-list controllers). It owns two curve
// lists, made by its constructor and linked as its references: the ease curves, which
// remap the time before evaluation, and the multiplier curves, which are stored, saved,
// loaded and exposed for editing but applied by no evaluation.
//
// Evaluation (GetValue) at time t:
//   1. the time range of the keys;
//   2. t' = the eased time (ApplyEase; the last ease curve decides, evaluated at t);
//   3. a class registered with ISupportGetORTControllerValue evaluates t' with its own
//      out-of-range handling (GetORTValue, the key-table algorithm below); any other runs
//      the general out-of-range algorithm over Evaluate and Extrapolate.
//
// Sub-animations: 0 .. n-1 the controller's own (its reflected properties), then the e ease
// curves, then the m multiplier curves.
//
// Chunk 0x0C0B, version 0x101, after the controller's: the ease list, then the multiplier
// list, each as an object reference.
#include "engine/scene/controllers/Controller.h"

namespace Engine::Scene {

class CEaseCurveList;
class CMultCurveList;

class CStdController : public CController
{
    ORV_CLASS_DESC_BASE(CStdController, CController)

public:
    static constexpr int32_t kChunkId = 0x0C0B;

    CStdController();
    ~CStdController() override;

    // --- Sub-animations: own, then ease curves, then multiplier curves ---
    void StoreController(Engine::ref_ptr<CController> controller, int index) override;
    void RemoveSubAnim(int index) override;
    int GetSubAnimCount() override;
    Engine::ref_ptr<CAnimatable> GetSubAnim(int index) override;
    // A curve's name is its type name.
    void GetSubAnimName(Engine::CString& name, int index) override;
    // A curve's value type is float.
    Engine::Reflection::CType* GetSubAnimValueType(int index) override;

    // A float key table without keys (linear, constant, Bezier; not the step controllers)
    // first gets the keys (0, 0) and (100, 100), the identity on 0 .. 100. A null curve, or
    // one that reaches this controller already, is not added.
    void AddEaseCurve(Engine::ref_ptr<CController> curve) override;
    void GetValue(double t, Engine::Reflection::CValue& out) override;
    // SetValueAtTime at t itself: the ease curves are not applied.
    void SetValue(double t, const Engine::Reflection::CValue& value, int flag) override;
    bool Serialize(::CArchive& archive, int version) override;

    // --- Declared here ---
    using CAnimatable::Evaluate;
    // The plain evaluation at t.
    virtual void Evaluate(double t, Engine::Reflection::CValue& out) = 0;
    // Records a value at t; nothing here.
    virtual void SetValueAtTime(double t, const Engine::Reflection::CValue& value, int flag);
    // Evaluation with the controller's own out-of-range handling; nothing here.
    virtual void GetORTValue(double t, Engine::Reflection::CValue& out);
    // The slopes of out-of-range type 4; 0.0 in every controller.
    virtual double GetStartSlope();
    virtual double GetEndSlope();
    // Sets out to the eased time and returns it.
    virtual double ApplyEase(double& out, const double& t);
    // Out-of-range types 4 and 6 of the general algorithm; nothing in every controller.
    virtual void Extrapolate(CTimeRange range, double t, Engine::Reflection::CValue& out, int type);

    CEaseCurveList* GetEaseCurves() const { return m_easeCurves.Get(); }
    CMultCurveList* GetMultCurves() const { return m_multCurves.Get(); }

    // The key-table out-of-range algorithm over a plain evaluator E(t) that already holds
    // the first and last key values outside the keys. Allocates nothing; calls E at most
    // three times.
    template <class Evaluator>
    float KeyTableValue(double t, const Evaluator& evaluate);
    // The general out-of-range algorithm on an eased time, over Evaluate and Extrapolate.
    void GeneralValue(const CTimeRange& range, double t, Engine::Reflection::CValue& out);

    // The wrapped time of the key-table algorithm (step 5) and the number of periods passed.
    static double WrapKeyTableTime(const CTimeRange& range, double t, int type, double& periods);
    // Wrap and CycleIndex of the general algorithm.
    static double WrapTime(const CTimeRange& range, double t);
    static double CycleIndex(const CTimeRange& range, double t);

private:
    // Whether the class's registration names ISupportGetORTControllerValue.
    bool EvaluatesOutOfRangeItself() const;
    // Replaces a curve list by the one read, moving the link.
    template <class TList>
    void ReplaceCurveList(Engine::ref_ptr<TList>& list, const Engine::ref_ptr<CAnimatable>& read, const char* what);

    Engine::ref_ptr<CEaseCurveList> m_easeCurves;
    Engine::ref_ptr<CMultCurveList> m_multCurves;
};

template <class Evaluator>
float CStdController::KeyTableValue(double t, const Evaluator& evaluate)
{
    CTimeRange range;
    GetTimeRange(range, 1);
    const int type = GetOutOfRangeType(range.start >= t ? kBefore : kAfter);
    if (range.start == range.end)
        return evaluate(t);
    if (t <= range.start || t >= range.end)
    {
        const bool before = t <= range.start;
        const double bound = before ? range.start : range.end;
        if (type == kHold)
            return evaluate(bound);
        if (type == kOffset)
            return static_cast<float>(double(evaluate(bound)) - bound + t);
        if (type == kLinear)
            return static_cast<float>(double(evaluate(bound)) + (before ? GetStartSlope() : GetEndSlope()) * (t - bound));
    }
    double periods = 0.0;
    float value = evaluate(WrapKeyTableTime(range, t, type, periods));
    if (type == kRelativeRepeat)
        value = static_cast<float>(double(value) + periods * double(evaluate(range.end) - evaluate(range.start)));
    return value;
}

} // namespace Engine::Scene

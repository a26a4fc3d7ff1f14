/*
 * Turns a time into a value by easing the time and then dealing with times outside the key range,
 * while derived classes supply the plain evaluation. GetValue drives this and picks one of two
 * out-of-range paths by the registered type of the class. The two curve lists made in the
 * constructor are the shared state: the ease list bends the time, and the sub-animation methods
 * show both lists behind the controller's own entries under one running index. Loading swaps each
 * list together with its reference link.
 */
#include "engine/scene/controllers/StdController.h"

#include <cmath>

#include "engine/scene/ControllerInterfaces.h"
#include "engine/scene/SceneArchive.h"
#include "engine/scene/SceneException.h"
#include "engine/scene/controllers/CurveList.h"

namespace Engine::Scene {

using Reflection::CReflectionRegistry;
using Reflection::CType;
using Reflection::CValue;

namespace {

constexpr int32_t kStdControllerVersion = 0x101;

} // namespace

CStdController::CStdController()
    : m_easeCurves(new CEaseCurveList(nullptr)), m_multCurves(new CMultCurveList(nullptr))
{
    // The link is needed besides the pointer: ReplaceCurveList removes it when another list takes
    // over.
    AddReference(m_easeCurves, 0);
    AddReference(m_multCurves, 0);
}

CStdController::~CStdController() = default;

// --- Sub-animations ---------------------------------------------------------------------

void CStdController::StoreController(ref_ptr<CController> controller, int index)
{
    // The qualified call counts the controller's own entries only; the virtual GetSubAnimCount
    // would include the curves. With 1 own entry and 2 ease curves, index 0 is own, 1 and 2 become
    // ease curves 0 and 1, and 3 becomes multiplier curve 0. An index past the end also lands in
    // the multiplier list, reduced in the same way.
    const int own = CAnimatable::GetSubAnimCount();
    const int ease = m_easeCurves->GetSubAnimCount();
    if (index < own)
        CAnimatable::StoreController(std::move(controller), index);
    else if (index < own + ease)
        m_easeCurves->StoreController(std::move(controller), index - own);
    else
        m_multCurves->StoreController(std::move(controller), index - own - ease);
}

void CStdController::RemoveSubAnim(int index)
{
    const int own = CAnimatable::GetSubAnimCount();
    const int ease = m_easeCurves->GetSubAnimCount();
    if (index < own)
        CAnimatable::RemoveSubAnim(index);
    else if (index < own + ease)
        m_easeCurves->RemoveSubAnim(index - own);
    else
        m_multCurves->RemoveSubAnim(index - own - ease);
}

int CStdController::GetSubAnimCount()
{
    // Must remain the sum of the same three counts that the index methods subtract, or the last
    // indices would miss their curves.
    return CAnimatable::GetSubAnimCount() + m_easeCurves->GetSubAnimCount() + m_multCurves->GetSubAnimCount();
}

ref_ptr<CAnimatable> CStdController::GetSubAnim(int index)
{
    const int own = CAnimatable::GetSubAnimCount();
    const int ease = m_easeCurves->GetSubAnimCount();
    if (index < own)
        return CAnimatable::GetSubAnim(index);
    if (index < own + ease)
        return m_easeCurves->GetSubAnim(index - own);
    return m_multCurves->GetSubAnim(index - own - ease);
}

void CStdController::GetSubAnimName(CString& name, int index)
{
    if (index < CAnimatable::GetSubAnimCount())
    {
        CAnimatable::GetSubAnimName(name, index);
        return;
    }
    ref_ptr<CAnimatable> curve = GetSubAnim(index);
    if (curve.IsAlive())
        curve->GetTypeName(name);
    else
        name = CString();
}

CType* CStdController::GetSubAnimValueType(int index)
{
    if (index < CAnimatable::GetSubAnimCount())
        return CAnimatable::GetSubAnimValueType(index);
    return Reflection::TypeOf<float>();
}

// --- Evaluation ---------------------------------------------------------------------------

void CStdController::AddEaseCurve(ref_ptr<CController> curve)
{
    // This test has to come first, since the key checks below dereference the curve.
    if (!curve.IsAlive())
        return;
    // Step controllers are key tables too, but their class descriptors name CController, so
    // the cast leaves them as they are.
    if (curve->GetKeyCount() == 0 && curve->IsKeyTable() && Engine::DynamicCast<CStdController>(curve.Get()))
    {
        // AddKey hands back a key, whereas SetKeyValue wants an index, so the index is found again
        // from the key's time.
        curve->AddKey(0.0, 0);
        curve->SetKeyValue(curve->FindKeyByTime(0.0), 0.0f);
        curve->AddKey(100.0, 0);
        curve->SetKeyValue(curve->FindKeyByTime(100.0), 100.0f);
    }
    m_easeCurves->AppendCurve(std::move(curve));
}

bool CStdController::EvaluatesOutOfRangeItself() const
{
    // The interface type is the same for every controller and is looked up once; the type of the
    // controller's class is found anew on each call.
    CReflectionRegistry* registry = CReflectionRegistry::GetInstance();
    static const CType* const supportType = Reflection::TypeOf<ISupportGetORTControllerValue>();
    return registry->FindType(GetClassDescriptor())->IsDerivedFrom(supportType);
}

void CStdController::GetValue(double t, CValue& out)
{
    CTimeRange range;
    GetTimeRange(range, 1);
    // Starting from t gives evaluation a usable time even if ApplyEase writes nothing. The range
    // itself is not eased: the general algorithm compares the eased time with the plain key range.
    double eased = t;
    ApplyEase(eased, t);
    if (EvaluatesOutOfRangeItself())
        GetORTValue(eased, out);
    else
        GeneralValue(range, eased, out);
}

void CStdController::SetValue(double t, const CValue& value, int /*flag*/)
{
    SetValueAtTime(t, value, 1);
}

void CStdController::SetValueAtTime(double /*t*/, const CValue& /*value*/, int /*flag*/)
{
}

void CStdController::GetORTValue(double /*t*/, CValue& /*out*/)
{
}

double CStdController::GetStartSlope()
{
    return 0.0;
}

double CStdController::GetEndSlope()
{
    return 0.0;
}

double CStdController::ApplyEase(double& out, const double& t)
{
    return m_easeCurves->ApplyEase(out, t);
}

void CStdController::Extrapolate(CTimeRange /*range*/, double /*t*/, CValue& /*out*/, int /*type*/)
{
}

// --- Out-of-range algorithms --------------------------------------------------------------

double CStdController::WrapKeyTableTime(const CTimeRange& range, double t, int type, double& periods)
{
    // The range must have a length, because it divides below; KeyTableValue returns earlier when
    // start and end coincide.
    periods = 0.0;
    if (type == kHold)
        return t;
    const double elapsed = t - range.start;
    const double length = range.end - range.start;
    if (type == kPingPong)
    {
        // One period is a full trip there and back, so twice the length. For the range 0 .. 10, t
        // = 13 leaves rest 13 and gives 20 - 13 = 7; t = -3 has period -1, rest 17 and gives 3.
        periods = std::floor(elapsed / (2.0 * length));
        const double rest = elapsed - 2.0 * periods * length;
        return rest < length ? range.start + rest : range.start + 2.0 * length - rest;
    }
    // floor rather than truncation keeps the result in the range for times before the start. For 0
    // .. 10, t = 23 gives 3 with 2 periods, and t = -3 gives 7 with -1. KeyTableValue multiplies
    // the periods by the rise over one range for relative repeat.
    periods = std::floor(elapsed / length);
    return range.start + elapsed - periods * length;
}

double CStdController::WrapTime(const CTimeRange& range, double t)
{
    const double length = std::fabs(range.end - range.start);
    if (!(length > 0.0))
        return t;
    const double elapsed = t - range.start;
    // Truncation gives rest the sign of elapsed, so times before the start are counted back from
    // the end. For 0 .. 10, t = 23 gives 0 + 3 = 3 and t = -3 gives 10 - 3 = 7.
    const double rest = elapsed - std::trunc(elapsed / length) * length;
    return t >= range.start ? range.start + rest : range.end + rest;
}

double CStdController::CycleIndex(const CTimeRange& range, double t)
{
    const double length = std::fabs(range.end - range.start);
    if (!(length > 0.0))
        return 1.0;
    // Cycles are numbered from 1 outwards on either side, with 0 for the range itself. For 0 ..
    // 10, both t = 13 and t = -3 are in cycle 1, and t = 23 is in cycle 2.
    if (t < range.start)
        return std::trunc(std::fabs(t - range.start) / length + 1.0);
    if (t > range.end)
        return std::trunc(std::fabs(t - range.end) / length + 1.0);
    return 0.0;
}

void CStdController::GeneralValue(const CTimeRange& range, double t, CValue& out)
{
    const int type = GetOutOfRangeType(range.start >= t ? kBefore : kAfter);
    // Both ends count as inside, so a cycling controller gives its end value at range.end;
    // WrapTime would turn that time into range.start. A range without length evaluates t directly,
    // whatever the type.
    if (range.start == range.end || (range.start <= t && t <= range.end))
    {
        Evaluate(t, out);
        return;
    }
    switch (type)
    {
    case kHold:
        Evaluate(t < range.start ? range.start : range.end, out);
        break;
    case kCycle:
    case kLoop:
        Evaluate(WrapTime(range, t), out);
        break;
    case kPingPong:
    {
        // For 0 .. 10, t = 13 wraps to 3 in cycle 1 and is mirrored to 7, while t = 23 wraps to 3
        // in cycle 2 and stays there.
        double wrapped = WrapTime(range, t);
        // Odd cycles run backwards (fmod keeps huge indices free of integer overflow).
        if (std::fmod(CycleIndex(range, t), 2.0) != 0.0)
            wrapped = range.end - (wrapped - range.start);
        Evaluate(wrapped, out);
        break;
    }
    case kLinear:
    case kOffset:
        // The Extrapolate of this class is empty, so unless a derived class overrides it, out
        // keeps its previous content here.
        Extrapolate(range, t, out, type);
        break;
    default:
        // Relative repeat and unknown types leave the output as it was.
        break;
    }
}

// --- Scene data -------------------------------------------------------------------------

template <class TList>
void CStdController::ReplaceCurveList(ref_ptr<TList>& list, const ref_ptr<CAnimatable>& read, const char* what)
{
    // The raw pointer stays valid because read holds the object until list has taken its own
    // reference.
    TList* replacement = Engine::DynamicCast<TList>(read.Get());
    if (!read.IsAlive() || !replacement)
        throw CSceneException("CStdController::Serialize(...) : FAILED : No %s list where one is stored", what);
    if (replacement == list.Get())
        return;
    // A list whose curves reach this controller would make it evaluate itself.
    if (IsReachableFrom(replacement))
        throw CSceneException("CStdController::Serialize(...) : FAILED : The %s list holds its own controller", what);
    // The checks that throw are behind us, so a rejected list leaves the current one and its link
    // untouched. previous keeps the old list alive until its link is removed.
    ref_ptr<TList> previous = std::move(list);
    if (previous.IsAlive())
        RemoveReference(previous);
    list = replacement;
    AddReference(list, 0);
}

bool CStdController::Serialize(::CArchive& archive, int version)
{
    if (!CController::Serialize(archive, version))
        return false;
    if (archive.IsStoring())
    {
        archive.BeginChunk(kChunkId, kStdControllerVersion);
        WriteObjectRef(archive, version, m_easeCurves.Get());
        WriteObjectRef(archive, version, m_multCurves.Get());
        archive.EndChunk();
        return true;
    }
    // The returned header is dropped, so the lists are read the same way whatever version it
    // carries. They must be read in the order they were written.
    ReadExpectedChunk(archive, kChunkId, "CStdController::Serialize");
    ReplaceCurveList(m_easeCurves, ReadObjectRef(archive, version, nullptr), "ease curve");
    ReplaceCurveList(m_multCurves, ReadObjectRef(archive, version, nullptr), "multiplier curve");
    return true;
}

} // namespace Engine::Scene

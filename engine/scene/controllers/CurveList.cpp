/*
 * Keeps float curves in order, saves and loads them as one chunk and, for the ease list, turns a
 * time into an eased time. The chunk id that a derived list hands to the base constructor decides
 * which chunk is written or expected and which reader name error messages carry. Both direct
 * additions and loading go through AppendCurve, so its check for cycles covers curves read from a
 * file as well. Entries may be null, and evaluation passes over them.
 */
#include "engine/scene/controllers/CurveList.h"

#include "engine/scene/SceneArchive.h"
#include "engine/scene/SceneException.h"

namespace Engine::Scene {

using Reflection::CType;
using Reflection::CValue;

namespace {

constexpr int32_t kCurveListVersion = 0x101;

// Used for error messages only. An id other than the ease list's gets the multiplier list's name.
const char* ListReader(int32_t chunkId)
{
    return chunkId == CEaseCurveList::kChunkId ? "CEaseCurveList::Serialize" : "CMultCurveList::Serialize";
}

} // namespace

int CCurveList::GetSubAnimCount()
{
    return static_cast<int>(m_curves.size());
}

ref_ptr<CAnimatable> CCurveList::GetSubAnim(int index)
{
    if (index < 0 || index >= GetSubAnimCount())
        return nullptr;
    return m_curves[static_cast<size_t>(index)];
}

void CCurveList::StoreController(ref_ptr<CController> curve, int index)
{
    if (index < 0 || index >= GetSubAnimCount())
        return;
    m_curves[static_cast<size_t>(index)] = std::move(curve);
}

void CCurveList::RemoveSubAnim(int index)
{
    if (index < 0 || index >= GetSubAnimCount())
        return;
    // Holding the curve in a local reference keeps it until the function returns, after the entry
    // is gone and the dependents have been told.
    ref_ptr<CController> removed = std::move(m_curves[static_cast<size_t>(index)]);
    m_curves.erase(m_curves.begin() + index);
    NotifyDependents(kMessageDetached, true);
}

CType* CCurveList::GetSubAnimValueType(int /*index*/)
{
    return Reflection::TypeOf<float>();
}

bool CCurveList::AppendCurve(ref_ptr<CController> curve)
{
    // A null curve skips the check, as it leads nowhere.
    if (curve.IsAlive() && IsReachableFrom(curve.Get()))
        return false;
    m_curves.push_back(std::move(curve));
    return true;
}

bool CCurveList::Serialize(::CArchive& archive, int version)
{
    if (!CAnimatable::Serialize(archive, version))
        return false;
    const char* reader = ListReader(m_chunkId);
    if (archive.IsStoring())
    {
        archive.BeginChunk(m_chunkId, kCurveListVersion);
        archive.WriteInt(static_cast<int32_t>(m_curves.size()));
        // Copied: writing a curve must not lose it should the list change meanwhile.
        const std::vector<ref_ptr<CController>> curves = m_curves;
        for (const ref_ptr<CController>& curve : curves)
            WriteObjectRef(archive, version, curve.Get());
        archive.EndChunk();
        return true;
    }
    ReadExpectedChunk(archive, m_chunkId, reader);
    // Every curve takes at least the length byte of its class name.
    const int32_t count = ReadSceneCount(archive, 1, reader, "curves");
    // Reading appends, so the room is added to what the list already holds. The count has been
    // checked by then, which keeps a damaged one from asking for a huge allocation.
    m_curves.reserve(m_curves.size() + static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        ref_ptr<CAnimatable> object = ReadObjectRef(archive, version, nullptr);
        CController* curve = Engine::DynamicCast<CController>(object.Get());
        // A null reference is let through to keep its place, so later curves keep their indices.
        // Only a live object of another type fails.
        if (object.IsAlive() && !curve)
        {
            CString typeName;
            object->GetTypeName(typeName);
            throw CSceneException("%s(...) : FAILED : Object of type '%s' stored as a curve", reader, typeName.c_str());
        }
        if (!AppendCurve(curve))
            throw CSceneException("%s(...) : FAILED : Curve %d reaches its own list", reader, static_cast<int>(i));
    }
    return true;
}

CEaseCurveList::CEaseCurveList(PlaceSDK::CPlaceBaseObject* /*pTarget*/) : CCurveList(kChunkId)
{
}

void CEaseCurveList::GetName(CString& name)
{
    name = "EaseCurveList";
}

double CEaseCurveList::ApplyEase(double& out, const double& t)
{
    // Set first so that t passes through when there is no live curve. The caller may pass one
    // variable as both out and t, because t is not read again once the curve's value is stored.
    out = t;
    // Every curve is evaluated at the same time t, so the last live curve decides alone.
    // Evaluating only that one also keeps curves shared between levels of nested lists
    // from multiplying the work with every level.
    const std::vector<ref_ptr<CController>>& curves = GetCurves();
    // With the entries A, B, null the walk skips the null, evaluates B and stops, so A is not
    // evaluated.
    for (auto curve = curves.rbegin(); curve != curves.rend(); ++curve)
    {
        if (!curve->IsAlive())
            continue;
        CValue value;
        (*curve)->GetValue(t, value);
        out = value.ToFloat();
        break;
    }
    return out;
}

CMultCurveList::CMultCurveList(PlaceSDK::CPlaceBaseObject* /*pTarget*/) : CCurveList(kChunkId)
{
}

void CMultCurveList::GetName(CString& name)
{
    name = "MultCurveList";
}

} // namespace Engine::Scene

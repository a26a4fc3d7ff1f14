/*
 * Supplies the neutral behaviour that concrete controllers build on: time passes through
 * unchanged, the multiplier is 1, added curves are dropped and the time range is the no-time
 * sentinel. The state kept here is the pair of out-of-range types, which is stored and loaded
 * after the base class's data.
 */
#include "engine/scene/controllers/Controller.h"

#include "engine/scene/ControllerInterfaces.h"
#include "engine/scene/SceneArchive.h"

namespace Engine::Scene {

// The stream order, flags before time, differs from the member order and must stay the same in
// both branches.
void CTimeValue::Serialize(Engine::CArchive& archive)
{
    if (archive.IsStoring())
    {
        archive.WriteInt(flags);
        archive.WriteDouble(time);
    }
    else
    {
        archive.ReadInt(flags);
        archive.ReadDouble(time);
    }
}

void CController::GetName(CString& name)
{
    name = "Controller";
}

bool CController::Serialize(::CArchive& archive, int version)
{
    // The base class's data comes first in the stream; if it fails, the out-of-range types keep
    // their current values.
    if (!CAnimatable::Serialize(archive, version))
        return false;
    if (archive.IsStoring())
    {
        archive.BeginChunk(kChunkId, 1);
        archive.WriteInt(m_ortBefore);
        archive.WriteInt(m_ortAfter);
        archive.EndChunk();
    }
    else
    {
        ReadExpectedChunk(archive, kChunkId, "CController::Serialize");
        archive.ReadInt(m_ortBefore);
        archive.ReadInt(m_ortAfter);
    }
    return true;
}

void CController::MapTime(double& out, double t, int /*flags*/)
{
    out = t;
}

void CController::AddEaseCurve(ref_ptr<CController> /*curve*/)
{
}

double CController::GetMultiplier(double /*t*/)
{
    return 1.0;
}

void CController::AddMultCurve(ref_ptr<CController> /*curve*/)
{
}

Reflection::CType* CController::GetValueType()
{
    return GetControllerValueType(Reflection::CReflectionRegistry::GetInstance()->FindType(GetClassDescriptor()));
}

void CController::GetTimeRange(CTimeRange& range, int /*flags*/)
{
    range = {kNoTime, kNoTime};
}

void CController::SetOutOfRangeType(int type, int side)
{
    // The type is stored without a range check, so callers must pass one of the out-of-range
    // constants.
    if (side == kBefore)
        m_ortBefore = type;
    else if (side == kAfter)
        m_ortAfter = type;
}

int CController::GetOutOfRangeType(int side)
{
    if (side == kBefore)
        return m_ortBefore;
    if (side == kAfter)
        return m_ortAfter;
    return -1;
}

} // namespace Engine::Scene

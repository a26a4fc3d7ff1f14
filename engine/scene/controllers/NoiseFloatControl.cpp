/*
 * Produces a float from a smooth noise function of time, with no keys behind it. Evaluate only
 * wraps NoiseValue, which works from the member fields alone and changes none of them. Serialize
 * moves those same fields to or from the archive in one fixed order.
 */
#include "engine/scene/controllers/NoiseFloatControl.h"

#include "engine/core/geometry/Noise.h"
#include "engine/scene/SceneArchive.h"

namespace Engine::Scene {

using Reflection::CValue;

CNoiseFloatControl::CNoiseFloatControl(PlaceSDK::CPlaceBaseObject* /*pTarget*/)
{
    SetSelf(this);
    ResetSubAnims();
    // The first noise value builds the shared noise tables: let that happen now rather than
    // in the first frame that evaluates the controller.
    NoiseValue(0.0);
}

void CNoiseFloatControl::GetName(CString& name)
{
    name = "NoiseFloatControl";
}

void CNoiseFloatControl::GetTimeRange(CTimeRange& range, int /*flags*/)
{
    range = {kNoTime, kEndOfTime};
}

bool CNoiseFloatControl::IsInactive()
{
    return false;
}

float CNoiseFloatControl::NoiseValue(double t) const
{
    const float time = static_cast<float>(t);
    float noise = Geometry::Noise1(m_frequency * time + m_phase);
    if (m_positive)
        noise += 0.5f;
    float value = m_strength * noise;
    // Times below 0 and from the ramp's end onwards get the full strength. A quarter of the way
    // in, u = 0.25 and the factor is 2.5 x 0.0625 = 0.15625. The offset is added after this step,
    // so it is not faded.
    if (m_rampTime != 0.0f && 0.0f <= time && time < m_rampTime)
    {
        const float u = time / m_rampTime;
        value *= (3.0f - 2.0f * u) * u * u;
    }
    return m_offset + value;
}

void CNoiseFloatControl::Evaluate(double t, CValue& out)
{
    out = CValue(NoiseValue(t));
}

void CNoiseFloatControl::SetStrenght(float value)
{
    m_strength = value;
}

float CNoiseFloatControl::GetStrenght()
{
    return m_strength;
}

bool CNoiseFloatControl::Serialize(::CArchive& archive, int version)
{
    // The controller's chunk only: a noise controller stores no curve lists.
    if (!CController::Serialize(archive, version))
        return false;
    // Both directions walk this one table, so its order is the stored order; rearranging it would
    // misread existing scene data.
    float* const fields[] = {&m_phase, &m_frequency, &m_strength, &m_rampTime, &m_reserved};
    if (archive.IsStoring())
    {
        archive.BeginChunk(kChunkId, kChunkVersion);
        for (const float* field : fields)
            archive.WriteFloat(*field);
        archive.WriteBool(m_positive);
        archive.WriteFloat(m_offset);
        archive.EndChunk();
        return true;
    }
    const Engine::CArchive::CChunkHeader header = ReadExpectedChunk(archive, kChunkId, "CNoiseFloatControl::Serialize");
    for (float* field : fields)
        archive.ReadFloat(*field);
    archive.ReadBool(m_positive);
    // The version tested is the chunk's own, not the version argument.
    if (header.version > 0x101)
        archive.ReadFloat(m_offset);
    return true;
}

} // namespace Engine::Scene

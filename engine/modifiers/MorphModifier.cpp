/*
 * Blends several sets of vertex positions into one mesh. The modifier holds the shared triangles,
 * colours and texture coordinates, while each target holds positions and a weight. Update rebuilds
 * the mesh object's arrays from these on each call, so no blend result carries over to the next
 * one. Targets size their positions by the modifier's vertex count, so base vertices have to be in
 * place before target records are read. Adding and removing targets also tells the dependents of
 * the modifier's wrapper.
 */
#include "engine/modifiers/MorphModifier.h"

#include "engine/core/io/PlaceException.h"
#include "engine/place/PlaceFile.h"
#include "engine/scene/ReferenceTarget.h"

namespace PlaceSDK {

namespace {

// Shared by the modifier's chunk and its targets' chunks, so a wrong id in either gives the same
// text.
constexpr const char* kReadError = "Unable to deserialize morph modifier";

// The bytes of the smallest target record: its chunk header and the weight.
constexpr int32_t kSmallestTargetRecord = 16;

// Tells what depends on the modifier's wrapper (the scene) that its targets changed, while
// the wrapper is alive.
void NotifyWrapper(const CPlaceObjectLink& link, int message)
{
    // The local reference keeps the wrapper alive while its dependents run. A wrapper that is not
    // a CReferenceTarget is passed over silently.
    const Engine::ref_ptr<Engine::CReferenced> wrapper = link.GetObject();
    if (!wrapper || wrapper->GetRefCount() <= 0)
        return;
    if (auto* target = Engine::DynamicCast<Engine::Scene::CReferenceTarget>(wrapper.Get()))
        target->NotifyDependents(message, true);
}

} // namespace

// --- Targets --------------------------------------------------------------------------------------

void CPlaceMeshMorphTarget::Reset()
{
    const Engine::ref_ptr<Engine::CReferenced> ownerWrapper = m_owner->GetObject();
    if (!ownerWrapper.IsAlive())
        return;
    // The wrapper has to exist before it can be attached to the owner's.
    CreateObject();
    AttachWrapper(*ownerWrapper, *this);
}

bool CPlaceMeshMorphTarget::HasPositions() const
{
    // Compared with the owner's present count, so changing the number of base vertices takes a
    // target out of the blend until its positions match again. With no base vertices, an empty
    // target matches.
    return positions.size() == m_owner->GetVertexCount();
}

void CPlaceMeshMorphTarget::Serialize(::CArchive& archive, int32_t)
{
    if (archive.IsStoring()) {
        archive.BeginChunk(kChunkId, kChunkVersion);
        archive.WriteFloat(weight);
        // A target without positions is written at the origin: the record always holds them.
        for (size_t i = 0; i < m_owner->GetVertexCount(); ++i) {
            const Engine::Geometry::CVector3 p = HasPositions() ? positions[i] : Engine::Geometry::CVector3{};
            archive.WriteFloat(p.x);
            archive.WriteFloat(p.y);
            archive.WriteFloat(p.z);
        }
        archive.EndChunk();
        return;
    }
    ReadPlaceChunk(archive, kChunkId, kReadError);
    archive.ReadFloat(weight);
    // The record holds no position count of its own; for an owner with 3 vertices, 36 bytes of
    // positions follow the weight.
    positions.assign(m_owner->GetVertexCount(), Engine::Geometry::CVector3{0.0f, 0.0f, 0.0f});
    for (Engine::Geometry::CVector3& p : positions) {
        archive.ReadFloat(p.x);
        archive.ReadFloat(p.y);
        archive.ReadFloat(p.z);
    }
}

// --- Modifier -------------------------------------------------------------------------------------

CPlaceMeshMorphModifier::~CPlaceMeshMorphModifier()
{
    while (!m_targets.empty())
        RemoveFirstTarget();
}

CPlaceMeshMorphTarget* CPlaceMeshMorphModifier::AddTarget()
{
    // The target is in the list before the message goes out, so dependents already find it there.
    // The returned pointer survives growth of the vector, since the vector holds pointers, and
    // ends with the target's removal.
    m_targets.push_back(std::make_unique<CPlaceMeshMorphTarget>(this));
    NotifyWrapper(*this, Engine::Scene::kMessageAdded);
    return m_targets.back().get();
}

void CPlaceMeshMorphModifier::RemoveFirstTarget()
{
    if (m_targets.empty())
        return;
    // Moved into a local first, so the target outlives its place in the list: dependents see the
    // list without it, then its wrapper is detached, and it is destroyed on return.
    std::unique_ptr<CPlaceMeshMorphTarget> target = std::move(m_targets.front());
    m_targets.erase(m_targets.begin());
    NotifyWrapper(*this, Engine::Scene::kMessageDetached);
    target->Detach();
}

CPlaceMeshMorphTarget& CPlaceMeshMorphModifier::TargetAt(int32_t index) const
{
    if (index < 0 || size_t(index) >= m_targets.size())
        throw CPlaceException("Morph target index %d is out of range (%d targets)", index, int(m_targets.size()));
    return *m_targets[size_t(index)];
}

float CPlaceMeshMorphModifier::GetTargetWeight(int32_t index) const
{
    return TargetAt(index).weight;
}

void CPlaceMeshMorphModifier::SetTargetWeight(int32_t index, float weight)
{
    // No message is sent; the new weight shows at the next Update.
    TargetAt(index).weight = weight;
}

void CPlaceMeshMorphModifier::Serialize(::CArchive& archive, int32_t version)
{
    if (archive.IsStoring()) {
        archive.BeginChunk(kChunkId, kChunkVersion);
        SerializeSpriteId(archive, *this, sprite);
        archive.WriteInt(static_cast<int32_t>(baseVertices.size()));
        for (const CPlaceMorphBaseVertex& vertex : baseVertices) {
            archive.WriteInt(static_cast<int32_t>(vertex.color));
            archive.WriteFloat(vertex.u);
            archive.WriteFloat(vertex.v);
        }
        SerializeMeshIndices(archive, indices, baseVertices.size());
        archive.WriteInt(static_cast<int32_t>(m_targets.size()));
        for (const std::unique_ptr<CPlaceMeshMorphTarget>& target : m_targets)
            target->Serialize(archive, version);
        archive.EndChunk();
        return;
    }
    ReadPlaceChunk(archive, kChunkId, kReadError);
    SerializeSpriteId(archive, *this, sprite);
    // 12 is the size of one vertex record: colour, u and v at four bytes each.
    baseVertices.resize(size_t(ReadPlaceCount(archive, 12, "morph vertices")));
    for (CPlaceMorphBaseVertex& vertex : baseVertices) {
        archive.ReadInt(vertex.color);
        archive.ReadFloat(vertex.u);
        archive.ReadFloat(vertex.v);
    }
    SerializeMeshIndices(archive, indices, baseVertices.size());
    const int32_t count = ReadPlaceCount(archive, kSmallestTargetRecord, "morph targets");
    // The target is added before its record is read, so it starts with weight 1 and no positions
    // until Serialize fills it.
    for (int32_t i = 0; i < count; ++i)
        AddTarget()->Serialize(archive, version);
}

void CPlaceMeshMorphModifier::Update(double, double)
{
    CPlaceMeshObject& mesh = *GetMesh();
    // The range has to exist before the sprite is applied to range 0 and its section is written.
    SetDrawRangeCount(mesh, 1);
    const CMeshTextureRect rect = ApplySpriteToRange(sprite, *this, 0);
    if (int64_t(baseVertices.size()) > kMaxMeshVertices) {
        ClearMeshGeometry(mesh);
        mesh.sections[0].triangleCount = 0;
        return;
    }
    mesh.sections[0].triangleCount = static_cast<int32_t>(indices.size() / 3);
    mesh.vertices.resize(baseVertices.size());
    mesh.indices.assign(indices.begin(), indices.end());
    for (size_t i = 0; i < baseVertices.size(); ++i) {
        const CPlaceMorphBaseVertex& base = baseVertices[i];
        // Positions start at zero because the targets are summed into them below; u and v are
        // moved from 0 to 1 into the sprite's rectangle.
        mesh.vertices[i] = CPlaceMeshVertex{0.0f, 0.0f, 0.0f, base.color, rect.MapU(base.u), rect.MapV(base.v)};
    }

    // Targets without positions take no part, in the total or in the sum.
    float total = 0.0f;
    for (const std::unique_ptr<CPlaceMeshMorphTarget>& target : m_targets)
        if (target->HasPositions())
            total += target->weight;
    // Dividing by the total makes the weights shares: weights 1 and 3 give 0.25 and 0.75, so x
    // values 0 and 2 blend to 1.5. A total of zero gives factor 0, which skips the targets and
    // leaves the vertices at the origin.
    const float factor = total != 0.0f ? 1.0f / total : 0.0f;
    for (const std::unique_ptr<CPlaceMeshMorphTarget>& target : m_targets) {
        const float w = factor * target->weight;
        if (w == 0.0f || !target->HasPositions())
            continue;
        for (size_t j = 0; j < mesh.vertices.size(); ++j) {
            CPlaceMeshVertex& vertex = mesh.vertices[j];
            vertex.x += w * target->positions[j].x;
            vertex.y += w * target->positions[j].y;
            vertex.z += w * target->positions[j].z;
        }
    }
}

void CPlaceMeshMorphModifier::EnumerateReferences(IPlaceReferenceVisitor& visitor)
{
    VisitSpriteSlot(visitor, sprite, this);
}

} // namespace PlaceSDK

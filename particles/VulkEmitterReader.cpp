// The emitter and particle-layer records of a ".vulk" file, read into prototypes.
#include <memory>

#include "particles/VulkParticleEmitter.h"
#include "particles/VulkReader.h"

namespace VulkParticles {

namespace {

// Counts of particles made at once are not bounded by the file's size: a damaged one would
// make every update emit billions of particles.
int32_t ReadEmissionCount(CVulkReader& reader, const char* what)
{
    const int32_t count = reader.ReadInt();
    if (count < 0 || count > kVulkMaxEmittedAtOnce)
        throw CVulkException("Invalid or corrupted .vulk file: %s count %d", what, count);
    return count;
}

void ReadCurves(CVulkReader& reader, CVulkCurve* curves, std::initializer_list<int> roles)
{
    for (int role : roles)
        curves[role].Read(reader);
}

std::unique_ptr<SVulkLayerDesc> ReadLayer(CVulkReader& reader, CVulkParticleLibrary* library, CVulkFile* file,
                                          int depth)
{
    auto layer = std::make_unique<SVulkLayerDesc>();
    CVulkCurve* c = layer->curves;
    if (reader.ReadBool())
        layer->shape = file->FindShape(reader.ReadInt());
    reader.SkipString();
    layer->additive = reader.ReadBool();
    layer->angleMode = reader.ReadInt();
    layer->angleOffset = reader.ReadFloat();
    layer->flipHorizontal = reader.ReadBool();
    layer->flipVertical = reader.ReadBool();
    layer->flags = reader.ReadInt();
    layer->color.Read(reader);
    ReadCurves(reader, c,
               {LC_LIFE, LC_WIDTH, LC_SPIN, LC_VELOCITY, LC_RATE, LC_VISIBILITY, LC_MOTION_RANDOMNESS, LC_VAR_LIFE,
                LC_VAR_WIDTH, LC_VAR_RATE, LC_VAR_MOTION_RANDOMNESS, LC_VAR_VELOCITY, LC_OL_WIDTH,
                LC_OL_MOTION_RANDOMNESS, LC_OL_VELOCITY, LC_OL_SPIN});
    if (reader.GetVersion() >= 0x26000)
        ReadCurves(reader, c, {LC_HEIGHT, LC_VAR_HEIGHT, LC_OL_HEIGHT});
    else
    {
        c[LC_HEIGHT] = c[LC_WIDTH];
        c[LC_VAR_HEIGHT] = c[LC_VAR_WIDTH];
        c[LC_OL_HEIGHT] = c[LC_OL_WIDTH];
    }
    ReadCurves(reader, c,
               {LC_WEIGHT, LC_OL_WEIGHT, LC_VAR_WEIGHT, LC_FORCE_INFLUENCE, LC_VAR_FORCE_INFLUENCE,
                LC_OL_FORCE_INFLUENCE, LC_OL_VISIBILITY});
    layer->attach = reader.ReadFloat();
    layer->newestFirst = reader.ReadBool();
    ReadCurves(reader, c, {LC_SPARE, LC_VAR_SPARE, LC_OL_UNUSED});

    const int32_t childCount = reader.ReadCount("child emitter", 100);
    for (int32_t i = 0; i < childCount; ++i)
        layer->children.push_back(ReadEmitter(reader, library, file, depth + 1));

    layer->orientationMode = reader.ReadInt();
    for (float& angle : layer->orientationAngles)
        angle = reader.ReadFloat();
    ReadCurves(reader, c,
               {LC_POLAR_A, LC_POLAR_B, LC_ORBIT, LC_ATTRACTION, LC_VAR_UNUSED_1, LC_VAR_UNUSED_2, LC_OL_ORBIT,
                LC_OL_ATTRACTION, LC_VAR_SPIN});

    const int32_t meshCount = reader.ReadCount("mesh entry", 16);
    layer->meshes.resize(size_t(meshCount));
    for (SVulkMeshEntry& entry : layer->meshes)
    {
        entry.referenceId = reader.ReadInt();
        entry.reference = file->FindMeshReference(entry.referenceId);
        entry.weight = reader.ReadInt();
        layer->meshTotalWeight += entry.weight;
        entry.scale = reader.ReadFloat();
        entry.randomRotation = reader.ReadBool();
    }
    layer->sourceAlpha = reader.ReadBool();
    layer->burstCount = ReadEmissionCount(reader, "burst");
    ReadCurves(reader, c, {LC_MESH_SPIN, LC_VAR_MESH_SPIN, LC_OL_MESH_SPIN});
    layer->anchor[0] = reader.ReadFloat();
    layer->anchor[1] = reader.ReadFloat();
    return layer;
}

} // namespace

std::unique_ptr<CVulkParticleEmitter> ReadEmitter(CVulkReader& reader, CVulkParticleLibrary* library, CVulkFile* file,
                                                  int depth)
{
    if (depth >= kVulkMaxEmitterDepth)
        throw CVulkException("Invalid or corrupted .vulk file: child emitters nested deeper than %d",
                             kVulkMaxEmitterDepth);
    auto desc = std::make_unique<SVulkEmitterDesc>();
    CVulkCurve* c = desc->curves;
    ReadCurves(reader, c,
               {EC_LIFE, EC_SIZE, EC_RATE, EC_SPIN, EC_VELOCITY, EC_VISIBILITY, EC_MOTION_RANDOMNESS,
                EC_EMISSION_ANGLE, EC_EMISSION_RANGE, EC_WEIGHT, EC_ZOOM, EC_SHAPE_ANGLE, EC_SHAPE_WIDTH});
    if (reader.GetVersion() >= 0x25000)
        c[EC_SHAPE_HEIGHT].Read(reader);
    else
    {
        c[EC_SHAPE_WIDTH].ScaleValues(2.0f);
        c[EC_SHAPE_HEIGHT] = c[EC_SHAPE_WIDTH];
    }
    ReadCurves(reader, c, {EC_COLOR_MIX, EC_FORCE});
    desc->force[0] = reader.ReadFloat();
    desc->force[1] = reader.ReadFloat();
    desc->force[2] = 0.0f;
    c[EC_SPARE].Read(reader);

    const int32_t layerCount = reader.ReadCount("particle layer", 200);
    for (int32_t i = 0; i < layerCount; ++i)
        desc->layers.push_back(ReadLayer(reader, library, file, depth));

    desc->name = reader.ReadString();
    for (float& component : desc->color)
        component = reader.ReadFloat();
    desc->uniform = reader.ReadBool();
    desc->pointCount = ReadEmissionCount(reader, "emission point");
    desc->rowCount = reader.GetVersion() >= 0x25000 ? ReadEmissionCount(reader, "emission row") : desc->pointCount;
    desc->twoSidedA = reader.ReadBool();
    desc->twoSidedB = reader.ReadBool();
    desc->shapeKind = reader.ReadInt();
    desc->is3D = (reader.ReadInt() & 1) != 0;
    ReadCurves(reader, c, {EC_ORBIT, EC_ATTRACTION, EC_MESH_SPIN});
    desc->childTrigger = reader.ReadInt();
    desc->extraValue = reader.ReadFloat();
    return std::make_unique<CVulkParticleEmitter>(library, file, std::move(desc));
}

} // namespace VulkParticles

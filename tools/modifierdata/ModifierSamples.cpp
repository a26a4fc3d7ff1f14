/*
 * Builds sample mesh-modifier records and can read one back. A record is an in-memory archive
 * holding the class name and then whatever the modifier's Serialize writes, so the write and read
 * functions must keep the same order. MakeModifierSamples creates one mesh in a temporary document
 * and hands it to the Add functions, which append to a single list. They all share that mesh, so
 * the functions that give it a mask take the mask away again before returning.
 */
#include "tools/modifierdata/ModifierSamples.h"

#include <memory>

#include "engine/core/io/AbstractFile.h"
#include "engine/modifiers/EditableMeshModifier.h"
#include "engine/modifiers/HotelFlagModifier.h"
#include "engine/modifiers/MorphModifier.h"
#include "engine/modifiers/SplineHighlightModifier.h"
#include "engine/modifiers/SplineNoiseModifier.h"
#include "engine/modifiers/SplineRayModifier.h"
#include "engine/modifiers/WrapModifier.h"
#include "tools/placedata/PlaceSamples.h"

namespace Tools {

using namespace PlaceSDK;

std::vector<uint8_t> WriteModifierRecord(CPlaceBaseMeshModifier& modifier)
{
    Engine::CMemoryFile stream;
    ::CArchive archive(stream, true);
    archive.WriteString(GetModifierTypeName(modifier));
    // ReadModifierRecord passes the same 4145; change both together, or a record is read under a
    // different number than it was written with.
    modifier.Serialize(archive, 4145);
    // The stream is local, so its bytes are copied out before it goes away.
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetSize());
}

CPlaceBaseMeshModifier* ReadModifierRecord(CPlaceMeshObject& mesh, const std::vector<uint8_t>& bytes)
{
    // The input is const while the stream is given a mutable pointer, so it works on a private
    // copy. The copy is declared first and therefore outlives the stream and the archive that use
    // it.
    std::vector<uint8_t> copy(bytes);
    Engine::CMemoryFile stream(copy.data(), static_cast<int32_t>(copy.size()));
    ::CArchive archive(stream, false);
    Engine::CString typeName;
    archive.ReadString(typeName);
    // The modifier is made from the name just read, with the mesh as its one constructor argument.
    // The unique_ptr frees it if Serialize throws.
    std::unique_ptr<CPlaceBaseMeshModifier> modifier(
        CreateMeshModifier(typeName, Engine::Reflection::CValueList{Engine::Reflection::CValue(&mesh)}));
    modifier->Serialize(archive, 4145);
    // Ownership passes to the caller.
    return modifier.release();
}

namespace {

void AddFlags(CPlaceMeshObject& mesh, std::vector<CModifierSample>& samples)
{
    CPlaceMeshHotelFlagModifier defaults(&mesh);
    samples.push_back({"flag_defaults", WriteModifierRecord(defaults)});
    CPlaceMeshHotelFlagModifier waving(&mesh);
    waving.segments = {3, 2};
    waving.fixTop = false;
    waving.fixLeft = waving.fixBottom = true;
    waving.waveAmp = 0.25f;
    waving.speed = 2.0f;
    samples.push_back({"flag_fixed_edges", WriteModifierRecord(waving)});
}

void AddEditable(CPlaceMeshObject& mesh, std::vector<CModifierSample>& samples)
{
    CPlaceEditableMeshModifier empty(&mesh);
    samples.push_back({"editable_empty", WriteModifierRecord(empty)});
    CPlaceEditableMeshModifier square(&mesh);
    square.vertices = {CPlaceMeshVertex{0, 0, 0, 0xFFFFFFFFu, 0, 0}, CPlaceMeshVertex{1, 0, 0, 0xFF00FF00u, 1, 0},
                       CPlaceMeshVertex{0, 1, 0, 0xFF0000FFu, 0, 1}, CPlaceMeshVertex{1, 1, 0, 0xFFFF0000u, 1, 1}};
    // Two triangles share the diagonal from vertex 0 to vertex 3 and together cover the unit
    // square. Both wind the same way: 0, 3, 2 and 0, 1, 3 each turn from +x towards +y.
    square.indices = {0, 3, 2, 0, 1, 3};
    samples.push_back({"editable_square", WriteModifierRecord(square)});
}

void AddWraps(CPlaceMeshObject& mesh, std::vector<CModifierSample>& samples)
{
    CPlaceMeshWrapModifier fresh(&mesh);
    samples.push_back({"wrap_fresh", WriteModifierRecord(fresh)});
    CPlaceMeshWrapModifier bent(&mesh);
    bent.SetSegmentsX(2);
    bent.SetSegmentsY(1);
    bent.splitX = 2;
    bent.splitY = 3;
    bent.Points()[1].vectors[CPlaceMeshWrapModifier::CControlPoint::kPoint] = {0.6f, -0.1f};
    samples.push_back({"wrap_bent", WriteModifierRecord(bent)});
}

void AddMorphs(CPlaceMeshObject& mesh, std::vector<CModifierSample>& samples)
{
    CPlaceMeshMorphModifier none(&mesh);
    samples.push_back({"morph_no_targets", WriteModifierRecord(none)});
    CPlaceMeshMorphModifier two(&mesh);
    two.baseVertices = {{0xFFFFFFFFu, 0, 0}, {0xFFFFFFFFu, 1, 0}, {0xFFFFFFFFu, 0, 1}};
    two.indices = {0, 1, 2};
    // Each target is the base triangle scaled by its own weight, so the second has corners (0,0),
    // (3,0) and (0,3). Every target lists three positions, one for each base vertex.
    for (float weight : {1.0f, 3.0f}) {
        CPlaceMeshMorphTarget* target = two.AddTarget();
        target->weight = weight;
        target->positions = {{0, 0, 0}, {weight, 0, 0}, {0, weight, 0}};
    }
    samples.push_back({"morph_two_targets", WriteModifierRecord(two)});
}

void AddSplineNoise(CPlaceMeshObject& mesh, std::vector<CModifierSample>& samples)
{
    // Written while the mesh has no mask, so this must stay ahead of CreateMask below.
    CPlaceMeshSplineNoiseModifier fresh(&mesh);
    samples.push_back({"noise_fresh", WriteModifierRecord(fresh)});
    // A square outline refined once, with 3-D noise and one vertex held still.
    std::vector<Engine::Geometry::CBezierNode>& nodes = mesh.CreateMask()->Nodes();
    for (const auto& [x, y] : {std::pair{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}}) {
        // All three points of a node coincide, which leaves the curve no handles to bend it: the
        // edges between nodes are straight.
        const Engine::Geometry::CVector3 point{x, y, 0.0f};
        nodes.push_back({point, point, point});
    }
    mesh.GetMask()->SetClosed(true);
    CPlaceMeshSplineNoiseModifier square(&mesh);
    square.refinements = 1;
    square.optimizations = 1;
    square.noise3D = true;
    // Update runs after the settings and before the weights are touched, so the zero weight of
    // vertex 0 is laid over the state that the update leaves.
    square.Update(0.0, 0.0);
    square.GetVertexWeights()->SetWeight(0, 0.0f);
    samples.push_back({"noise_square", WriteModifierRecord(square)});
    // The record is already written, and the next function needs the mesh without a mask for its
    // "highlight_no_spline" sample. The nodes reference must not be used after this.
    mesh.DestroyMask();
}

void AddSplineRibbons(CPlaceMeshObject& mesh, std::vector<CModifierSample>& samples)
{
    CPlaceMeshSplineRayModifier ray(&mesh);
    samples.push_back({"ray_defaults", WriteModifierRecord(ray)});
    // The same object is reused, so "ray_particle" holds the defaults plus these five changes; the
    // defaults record has to be written first.
    ray.segments = 3;
    ray.offset = 0.75f;
    ray.showParticle = true;
    ray.normalizeSpline = false;
    ray.particleOffset = 0.5f;
    samples.push_back({"ray_particle", WriteModifierRecord(ray)});

    CPlaceMeshSplineHighlightModifier none(&mesh);
    samples.push_back({"highlight_no_spline", WriteModifierRecord(none)});
    // A ribbon along a line across the unit square, built and stored with the record.
    std::vector<Engine::Geometry::CBezierNode>& nodes = mesh.CreateMask()->Nodes();
    // Two nodes, (0, 0.5) and (1, 0.5). Unlike the square outline of the noise sample, this one is
    // not set closed.
    for (float x : {0.0f, 1.0f}) {
        const Engine::Geometry::CVector3 point{x, 0.5f, 0.0f};
        nodes.push_back({point, point, point});
    }
    CPlaceMeshSplineHighlightModifier line(&mesh);
    line.SetSegments(3);
    line.SetWidth(0.1f);
    line.bothDirections = false;
    samples.push_back({"highlight_line", WriteModifierRecord(line)});
    mesh.DestroyMask();
}

} // namespace

// The document and its mesh live only for this call; the result holds just names and bytes. Names
// must be unique and usable as file names, because modifiercorpus writes each sample to a file of
// that name and a repeated one would overwrite the earlier file.
std::vector<CModifierSample> MakeModifierSamples()
{
    CPlaceDocument document;
    CPlaceLayer* layer = document.File().AddLayer(Engine::CString("layer"));
    // The cast is unchecked: it relies on kPlaceMesh making a CPlaceMeshObject, so the kind and
    // the cast type must change together.
    auto& mesh = static_cast<CPlaceMeshObject&>(*document.File().AddObject(layer, kPlaceMesh, Engine::CString("mesh")));
    std::vector<CModifierSample> samples;
    AddFlags(mesh, samples);
    AddEditable(mesh, samples);
    AddWraps(mesh, samples);
    AddMorphs(mesh, samples);
    AddSplineNoise(mesh, samples);
    AddSplineRibbons(mesh, samples);
    return samples;
}

} // namespace Tools
